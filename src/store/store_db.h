#pragma once

#include "store_op.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelu {

// The physical store: one SQLite file, mirrored in memory. Use from one thread only.
//
// The mirror holds what the program last asked to store; the file holds what it accepted. They
// differ only for keys whose last write was refused or is waiting (over capacity, disk full,
// another program holding the file), which are written whole again at their next change or
// retry, and which backups take from the mirror.
class StoreDb
{
public:
    enum class OpenState
    {
        Ok,
        Damaged,     // the old file was not a database or corrupt: moved aside; this is a fresh store
        Unavailable, // there was no store and none can be made on disk; it lives in memory this run
        Failed,      // the store exists but cannot be opened now (busy, locked, I/O, full, memory)
    };

    // What became of a write.
    enum class Applied
    {
        Ok,
        Refused, // will not fit: capacity, full disk, I/O error
        Busy,    // another program holds the file: the change waits in memory and is retried
    };

    struct Entry
    {
        bool list = false;
        std::string text;               // text keys
        std::vector<std::string> items; // list keys
        std::vector<std::int64_t> seqs; // row order of the items in the file
        std::size_t size() const;       // length of the stored text
        std::string assembled() const;
    };
    // The kelu_ entries as they are now, shared, never changed afterwards: taking one costs no copy.
    using Snapshot = std::vector<std::pair<QString, std::shared_ptr<const Entry>>>;

    StoreDb(QString path, std::uint64_t capacity);
    ~StoreDb();
    Q_DISABLE_COPY_MOVE(StoreDb)

    OpenState open();
    QString movedTo() const { return m_movedTo; }
    QString openError() const { return m_openError; }

    // Applies the ops together: all are stored, or none is (and the keys wait in memory).
    Applied apply(const std::vector<StoreOp>& ops);
    // The same, but a change that is not stored at once (refused, or waiting for the file) is
    // undone in memory too: afterwards the store holds all of it or exactly what it held before.
    Applied applyAll(const std::vector<StoreOp>& ops);
    // Writes the keys that wait in memory; Ok when nothing waits any more.
    Applied retryPending();
    bool hasPending() const { return !m_dirty.empty(); }
    QStringList pendingKeys() const;
    // After a job failed half-way: the key is written whole next time.
    void markPending(const QString& key) { m_dirty.insert(key); }

    QStringList keys() const;
    const Entry* entry(const QString& key) const;
    std::optional<std::string> text(const QString& key) const;
    Snapshot snapshot(QLatin1StringView prefix) const;
    std::uint64_t storedSize() const { return m_storedTotal; }
    std::uint64_t capacity() const { return m_capacity; }
    bool isDirty(const QString& key) const { return m_dirty.count(key) > 0; }
    // Bytes the store takes on disk now: the file and its write-ahead log.
    std::uint64_t diskSize() const;

    // SQLite's primary result code for an error, 0 when there is none.
    static int sqliteCode(const class QSqlError& e);
    static QString errorText(const class QSqlError& e);

private:
    enum class OpenResult
    {
        Ok,
        Damaged,
        Failed
    };
    OpenResult openAt(const QString& path);
    void closeDb();
    bool load(QSqlError* err = nullptr);
    Entry& mutableEntry(const QString& key);
    struct Pending;
    Applied writeWork(const std::vector<Pending>& work);
    bool fits(const std::vector<Pending>& work, std::uint64_t& total, std::map<QString, std::size_t>& sizes) const;
    bool exec(const QString& sql);

    QString m_path;
    QString m_conn;
    std::uint64_t m_capacity;
    QSqlDatabase m_db;
    std::map<QString, std::shared_ptr<Entry>> m_mirror;
    std::map<QString, std::size_t> m_storedSize; // per key, what the file holds
    std::uint64_t m_storedTotal = 0;
    std::set<QString> m_dirty;
    bool m_waiting = false; // another program held the file at the last write
    QString m_movedTo;
    QString m_openError;
};

} // namespace kelu
