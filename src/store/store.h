#pragma once

#include "model/json.h"
#include "serial_worker.h"
#include "store_db.h"
#include "store_op.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kelu {

// The key-value store as the user interface sees it. Writes return at once and are made durable
// on a background thread, in order; reads wait for the writes before them. Every accepted write
// emits written(), every refused one refused(). A write that finds the file held by another
// program waits in memory (busy(true)) and is retried every second until it is stored.
class Store : public QObject
{
    Q_OBJECT
public:
    static constexpr std::uint64_t kDefaultCapacity = 1ull << 30; // 1 GiB of stored text

    explicit Store(const QString& path, std::uint64_t capacity = kDefaultCapacity, QObject* parent = nullptr);
    ~Store() override; // everything pending is written first
    Q_DISABLE_COPY_MOVE(Store)

    StoreDb::OpenState openState() const { return m_openState; }
    QString movedTo() const { return m_movedTo; }
    QString openError() const { return m_openError; }
    // Damaged stores moved aside beside this one (kelu-danado-….db), oldest first, and their stamps.
    QStringList damagedFiles() const;
    QStringList damagedStamps() const;

    // The value under key, or the fallback when absent, not JSON, null or of another JSON type.
    Json get(const QString& key, const Json& fallback);
    std::optional<std::string> text(const QString& key);
    QStringList keys();

    void set(const QString& key, const Json& value);
    void setText(const QString& key, std::string text);
    void del(const QString& key);
    // All these ops are stored together or not at all. done, when given, gets on this object's
    // thread whether every key of the write is now on disk: false for a refusal; a write that
    // waits for the file answers when the wait ends.
    void write(std::vector<StoreOp> ops, std::function<void(bool)> done = {});
    // All stored at once, or nothing changes (not even in memory, so no later write stores them);
    // done gets the outcome on this object's thread. Only a stored change emits written().
    void writeAll(std::vector<StoreOp> ops, std::function<void(bool)> done);
    std::uint64_t capacity() const { return m_capacity; }
    // Called with every write's ops before it is queued, on the caller's thread: lets the owner of
    // lists put in what must travel with any next write. One owner at a time: a new one replaces
    // the last, and an owner going away clears the hook only while it is still its own.
    void setBeforeWrite(const void* owner, std::function<void(std::vector<StoreOp>&)> hook)
    {
        m_beforeWriteOwner = owner;
        m_beforeWrite = std::move(hook);
    }
    void clearBeforeWrite(const void* owner)
    {
        if (m_beforeWriteOwner != owner)
            return;
        m_beforeWriteOwner = nullptr;
        m_beforeWrite = {};
    }

    void flush();
    // Runs fn on the store's thread after everything already posted, and waits for it.
    void withDb(const std::function<void(StoreDb&)>& fn);
    // Posts fn to run on the store's thread after everything already posted.
    void post(std::function<void(StoreDb&)> fn);

    // Defaults the path to <per-user data>/kelu.db.
    static QString defaultPath();

    static constexpr int kRetryMs = 1000;
    static constexpr int kListenMs = 100;
    bool isServer() const { return m_server; }

signals:
    void written(const QStringList& keys);
    void refused(const QStringList& keys);
    // A write that failed half-way (out of memory): what the store holds of these keys may not be
    // what was asked, so their holder hands them over whole again. refused() follows.
    void lost(const QStringList& keys);
    // Another program holds the file: changes wait in memory (true) or are all stored again (false).
    void busy(bool waiting);
    // A write that waits in memory for the file.
    void held(const QStringList& keys);
    // Changes other terminals made, already in the store (the shared database only).
    void changedElsewhere(const std::vector<StoreDb::Pulled>& changes);
    // The shared database stopped or started answering.
    void serverReachable(bool up);
    // A write made from a record another terminal changed since: nothing of it was kept.
    void conflicted(const QStringList& keys);

private:
    void report(StoreDb::Applied result, const QStringList& keys);
    void answer(StoreDb::Applied result, bool durable, std::function<void(bool)> done);
    void retry();
    void listen();

    QString m_path;
    std::uint64_t m_capacity;
    bool m_server = false;
    std::function<void(std::vector<StoreOp>&)> m_beforeWrite;
    const void* m_beforeWriteOwner = nullptr;
    std::unique_ptr<StoreDb> m_db;
    QTimer m_retry;
    QTimer m_listen; // the shared database: other terminals' changes, and the server coming back
    bool m_listening = false;
    bool m_serverUp = true;
    bool m_busy = false;
    std::vector<std::function<void(bool)>> m_waitingDone; // answers owed once the file is free again
    std::unique_ptr<SerialWorker> m_worker;
    StoreDb::OpenState m_openState = StoreDb::OpenState::Ok;
    QString m_movedTo;
    QString m_openError;
};

bool sameJsonKind(const Json& a, const Json& b);

} // namespace kelu
