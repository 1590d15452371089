#pragma once

#include "store_op.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace kelu {

class PgLink;

// Where a store lives: a SQLite file's path, or a shared PostgreSQL database named by a libpq
// connection string (without a password) behind this prefix.
inline constexpr QLatin1StringView kServerPrefix{"kelu-pg:"};
inline QString serverLocation(const QString& conninfo)
{
    return kServerPrefix + conninfo;
}
inline bool isServerLocation(const QString& where)
{
    return where.startsWith(kServerPrefix);
}

// The physical store: one SQLite file, mirrored in memory. Use from one thread only.
// Long lists are mirrored by their element sizes and row order only; their texts are read from
// the file when asked for.
//
// The mirror holds what the program last asked to store; the file holds what it accepted. They
// differ only for keys whose last write was refused or is waiting (over capacity, disk full,
// another program holding the file), which are written again at their next change or retry, and
// which backups take from the mirror. A list that waits only for some rows (a new sale, the stock
// it used) is retried as those rows; any other key that waits is written whole.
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
        Conflict, // a change made from a record that is no longer what it was made from: nothing
                  // of the write is kept
    };

    // One edit of a list's elements: `remove` elements at `pos` replaced by `items`.
    struct Edit
    {
        std::size_t pos = 0;
        std::size_t remove = 0;
        std::vector<std::string> items;
    };

    struct Entry
    {
        bool list = false;
        // A list whose element texts are read from the file when needed rather than kept here
        // (three years of sales are tens of megabytes): the file's rows of the key, then `edits`.
        bool cold = false;
        std::string text;                  // text keys
        std::vector<std::string> items;    // list keys kept in memory
        std::vector<std::uint32_t> sizes;  // every list's element lengths
        std::uint64_t itemBytes = 0;       // their sum
        std::vector<std::int64_t> seqs;    // row order of the items in the file
        std::vector<Edit> edits;           // a cold list's edits the file does not have yet
        std::size_t size() const;          // length of the stored text
        std::string assembled() const;     // only for an entry kept in memory
        // Applies an edit: to the texts when they are here, else remembered for the file's rows.
        void edit(std::size_t pos, std::size_t remove, const std::vector<std::string>& texts);
        void setItems(std::vector<std::string> texts);
    };

    // The file as it was at one moment, on a connection of its own: a read transaction that writes
    // made afterwards do not disturb. Usable from any one thread at a time.
    class FileView
    {
    public:
        explicit FileView(const QString& path);
        ~FileView();
        Q_DISABLE_COPY_MOVE(FileView)
        sqlite3* handle() const { return m_db; }

    private:
        sqlite3* m_db = nullptr;
    };

    // The kelu_ entries as they are now, shared, never changed afterwards: taking one costs no copy.
    // The element texts of cold lists are read from the file as it was when it was taken.
    struct Snapshot
    {
        std::vector<std::pair<QString, std::shared_ptr<const Entry>>> entries;
        std::shared_ptr<const FileView> file;
        auto begin() const { return entries.begin(); }
        auto end() const { return entries.end(); }
        std::size_t size() const { return entries.size(); }
        bool empty() const { return entries.empty(); }
        // Calls fn with each element text of a list entry in order (fn returns false to stop);
        // false when the file could not be read.
        bool eachItem(const QString& key, const Entry& e, const std::function<bool(std::string_view)>& fn) const;
        // Feeds the entry's stored text to sink piece by piece, never assembling a whole list.
        bool eachPiece(const QString& key, const Entry& e, const std::function<void(std::string_view)>& sink) const;
    };

    StoreDb(QString path, std::uint64_t capacity);
    ~StoreDb();
    Q_DISABLE_COPY_MOVE(StoreDb)

    OpenState open();
    QString movedTo() const { return m_movedTo; }
    QString openError() const { return m_openError; }

    // Applies the ops together: all are stored, or none is (and the keys wait in memory).
    Applied apply(std::vector<StoreOp> ops);
    // The same, but a change that is not stored at once (refused, or waiting for the file) is
    // undone in memory too: afterwards the store holds all of it or exactly what it held before.
    Applied applyAll(std::vector<StoreOp> ops);
    // Writes the keys that wait in memory; Ok when nothing waits any more. An op that changes
    // nothing, on a key that waits, writes what waits for that key.
    Applied retryPending();
    bool hasPending() const;
    QStringList pendingKeys() const;
    // After a job failed half-way: the key is written whole next time.
    void markPending(const QString& key)
    {
        m_dirty.insert(key);
        m_rowsBehind.erase(key);
    }
    // The rows of a list that wait to be written (0 when it waits whole or not at all).
    std::size_t rowsBehind(const QString& key) const
    {
        const auto it = m_rowsBehind.find(key);
        return it == m_rowsBehind.end() ? 0 : it->second.size();
    }

    QStringList keys() const;
    const Entry* entry(const QString& key) const;
    std::optional<std::string> text(const QString& key) const;
    Snapshot snapshot(QLatin1StringView prefix) const;
    // Each element text of a list key in order, from memory or the file (fn returns false to
    // stop); false when the file could not be read or the key holds no list.
    bool eachItem(const QString& key, const std::function<bool(std::string_view)>& fn) const;
    std::uint64_t storedSize() const { return m_storedTotal; }
    std::uint64_t capacity() const { return m_capacity; }
    bool isDirty(const QString& key) const;
    // Bytes the store takes on disk now: the file and its write-ahead log.
    std::uint64_t diskSize() const;

    // A change another terminal made, as this store took it in: record `id` now `text`, before
    // record `next` ("" for last), or gone; or the whole key read again.
    struct Pulled
    {
        QString key;
        bool whole = false;
        struct Record
        {
            bool gone = false;
            bool added = false; // new on the server: put in, never taken for a record with its id
            std::string id, next, text;
        };
        std::vector<Record> records;
    };
    // The shared database only: takes in what other terminals announced (and, after the server
    // was gone, everything) and says what changed. Sends first what this terminal still owes.
    std::vector<Pulled> pullElsewhere();
    // Reads these keys again whole from the server (all of them when empty).
    std::vector<Pulled> pullKeys(const QStringList& keys);
    // These records of a list as memory holds them now, each with the one after it.
    Pulled recordsNow(const QString& key, const std::vector<std::string>& ids);
    bool isServer() const { return m_pg != nullptr; }
    // Whether the server answered at the last attempt.
    bool serverUp() const;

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
    // Row changes the file does not have yet: by row number, the new text, or nothing for a
    // deleted row.
    using Rows = std::map<std::int64_t, std::optional<std::string>>;
    struct Pending;
    Applied writeWork(std::vector<Pending>& work);
    // Joins to each write what already waits for its key: the rows, or the whole key.
    void gather(std::vector<Pending>& work);
    // After a write that did not reach the file: its keys wait, with their rows where they have them.
    void leaveBehind(std::vector<Pending>& work);
    bool fits(const std::vector<Pending>& work, std::uint64_t& total, std::map<QString, std::size_t>& sizes) const;
    bool exec(const QString& sql);
    sqlite3* handle() const;
    // The text of a list's element at pos: from memory, or the file's row for a cold list.
    std::optional<std::string> itemText(const QString& key, std::size_t pos);
    // Where the record with this id is in a list: at the hint when it is there, else the first
    // one with that id.
    std::optional<std::size_t> findRecord(const QString& key, const std::string& id, std::size_t hint);
    // A record change as the splice of the list it is now; false when it is a strict change of a
    // record that moved on.
    bool toSplice(StoreOp& op);
    // The shared database: the server takes the write first, memory follows what it stored.
    OpenState openServer();
    // Reads these keys (every key when empty) from the server into memory, whole.
    bool readServer(const QStringList& keys, std::vector<Pulled>& out, QString* why);
    Applied applyServer(std::vector<StoreOp> ops, bool allOrNothing);
    Applied sendUnsent();
    void applyToMirror(StoreOp op);
    // Brings a cold list's texts into memory (the file's rows, then its edits).
    bool warm(Entry& e, const QString& key);
    // After a write: a list the file now holds exactly needs no texts in memory.
    void cool(const QString& key);

    QString m_path;
    QString m_conn;
    std::uint64_t m_capacity;
    QSqlDatabase m_db;
    std::map<QString, std::shared_ptr<Entry>> m_mirror;
    bool m_coldLists = false; // lists live in the file (not for a store kept in memory)
    std::map<QString, std::size_t> m_storedSize; // per key, what the file holds
    std::uint64_t m_storedTotal = 0;
    std::set<QString> m_dirty;
    std::map<QString, Rows> m_rowsBehind; // waiting lists whose rows alone differ from the file
    bool m_waiting = false; // another program held the file at the last write
    QString m_movedTo;
    QString m_openError;
    std::unique_ptr<PgLink> m_pg;
    // Writes the server has not confirmed, in order, each under its own id: sent again as they are.
    std::vector<std::pair<QByteArray, std::vector<StoreOp>>> m_unsent;
    bool m_wasDown = false;   // the connection was lost: everything is read again once it is back
    // What the server holds where it differs from what this terminal asked (a change carried onto
    // a newer record, a refused write): handed to the frame at the next look.
    std::vector<Pulled> m_toTell;
    bool m_dropped = false; // a waiting write was refused as made from records that moved on
    void tellServerHas(const QStringList& keys);
    bool alreadyNearFront(const QString& key, const std::string& text) const;
    std::int64_t m_nextTry = 0; // when to try the server again (ms since epoch)
};

} // namespace kelu
