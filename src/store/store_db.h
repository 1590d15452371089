#pragma once

#include "store_op.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelu {

// The physical store: one SQLite file, mirrored in memory. Use from one thread only.
//
// The mirror holds what the program last asked to store; the file holds what it accepted. They
// differ only for keys whose last write was refused (over capacity, disk full), which are
// written whole again at their next change, and which backups take from the mirror.
class StoreDb
{
public:
    enum class OpenState
    {
        Ok,
        Damaged,     // the old file was moved aside; this is a fresh store
        Unavailable, // nothing could be opened on disk; the store lives in memory for this run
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

    StoreDb(QString path, std::uint64_t capacity);
    ~StoreDb();
    Q_DISABLE_COPY_MOVE(StoreDb)

    OpenState open();
    QString movedTo() const { return m_movedTo; }
    QString openError() const { return m_openError; }

    // Applies the ops together: all are stored, or none is and false is returned.
    bool apply(const std::vector<StoreOp>& ops);

    QStringList keys() const;
    const Entry* entry(const QString& key) const;
    std::optional<std::string> text(const QString& key) const;
    std::uint64_t storedSize() const { return m_storedTotal; }
    std::uint64_t capacity() const { return m_capacity; }
    bool isDirty(const QString& key) const { return m_dirty.count(key) > 0; }

private:
    bool openAt(const QString& path);
    bool load();
    void applyToMirror(const StoreOp& op, std::map<QString, Entry>& mirror) const;
    bool writeKey(const QString& key, const Entry* e, const Entry* before, const StoreOp* op);
    bool exec(const QString& sql);

    QString m_path;
    QString m_conn;
    std::uint64_t m_capacity;
    QSqlDatabase m_db;
    std::map<QString, Entry> m_mirror;
    std::map<QString, std::size_t> m_storedSize; // per key, what the file holds
    std::uint64_t m_storedTotal = 0;
    std::set<QString> m_dirty;
    QString m_movedTo;
    QString m_openError;
};

} // namespace kelu
