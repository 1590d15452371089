#pragma once

#include "answer.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QIODevice;

namespace kelu {

// A file's size and last change: a copy that shows other ones was changed since it was read.
struct BackupFileState
{
    qint64 size = -1;
    qint64 modifiedMs = 0;
    bool operator==(const BackupFileState&) const = default;
};

// Text files in one fixed folder, <per-user data>/com.kelu.pos/copias. Every name is reduced to a
// safe name, so nothing outside the folder is ever touched. Holds no state, so any thread may call
// it; automatic backups call it from their own thread, one command at a time.
class BackupService
{
public:
    // folderOverride is for tests; empty means the per-user data folder.
    explicit BackupService(QString folderOverride = {});

    Answer<Nothing> backup_write(const QString& name, const QString& contents) const;
    // The same with the contents already in UTF-8, for large backups.
    Answer<Nothing> backup_write_utf8(const QString& name, const QByteArray& contents) const;
    // The same, the contents written by write() straight into the file (no copy of a large backup
    // in memory); write answers false to give up.
    Answer<Nothing> backup_write_with(const QString& name, const std::function<bool(QIODevice&)>& write) const;
    Answer<QString> backup_read(const QString& name) const;
    // The same as UTF-8 bytes, without a second copy of a large backup.
    Answer<QByteArray> backup_read_utf8(const QString& name) const;
    // The same, refusing (kTooLarge) a file of more than maxBytes without reading it whole.
    Answer<QByteArray> backup_read_utf8(const QString& name, qint64 maxBytes) const;
    // The file handed to read() to go through in pieces; fails when it cannot be opened or read()
    // answers false.
    Answer<Nothing> backup_read_with(const QString& name, const std::function<bool(QIODevice&)>& read) const;
    Answer<QStringList> backup_list() const;
    Answer<BackupFileState> backup_state(const QString& name) const;
    Answer<Nothing> backup_delete(const QString& name) const;

    // Deletes what an interrupted write left behind (files named kTempPrefix…); call at start.
    void removeStaleTemps() const;

    // The commands by name with named text arguments; a missing or non-text argument is refused.
    Answer<QVariant> call(const QString& command, const QVariantMap& args) const;

    // Keeps ASCII letters, digits, "-", "." and "_"; empty when nothing valid is left.
    static QString safeName(const QString& name);
    Answer<QString> folder() const;

private:
    Answer<QString> filePath(const QString& name) const;
    QString m_override;
};

inline const char* const kInvalidName = "nombre de copia invalido";
inline const char* const kTooLarge = "copia demasiado grande";
// Unfinished writes; the leading "." keeps them out of every safe name.
inline const char* const kTempPrefix = ".tmp-";

} // namespace kelu
