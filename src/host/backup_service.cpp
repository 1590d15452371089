/*
 * Keeps backups as files in one folder, reached only through names reduced by safeName, so every
 * path is folder() plus a filtered name, built in filePath(). A write goes to a randomly named
 * dot-prefixed temporary file that is flushed and synced, then renamed over the final name, and
 * the folder entry is synced after. removeStaleTemps clears temporaries an interrupted write left
 * behind, and backup_list hides them. Reads go through backup_read_with, with backup_read_utf8
 * adding a size cap and a UTF-8 check; call() runs the list, write, read and delete operations by
 * command name with text arguments.
 */
#include "backup_service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUtf8StringView>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kelu {

namespace fs = std::filesystem;

BackupService::BackupService(QString folderOverride) : m_override(std::move(folderOverride)) {}

// Filters rather than rejects: "a/b" becomes "ab", and "../a b.txt" keeps "..ab.txt", which starts
// with "." and so gives empty. Slashes and backslashes are always dropped, so the result names an
// entry directly inside the folder.
QString BackupService::safeName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool keep = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                          u == u'-' || u == u'.' || u == u'_';
        if (keep)
            out.append(c);
    }
    // A leading dot is refused, so no name from a caller can equal a kTempPrefix file or the "."
    // and ".." entries.
    if (out.isEmpty() || out.startsWith(QLatin1Char('.')))
        return {};
    return out;
}

// The override is used as given; otherwise "/copias" is added to the per-user data location. The
// folder is created on every call, and create_directories does nothing when it already exists, so
// callers never get a path into a missing folder.
Answer<QString> BackupService::folder() const
{
    QString base = m_override;
    if (base.isEmpty()) {
        base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (base.isEmpty())
            return Answer<QString>::fail(QStringLiteral("unknown path"));
        base += QStringLiteral("/copias");
    }
    std::error_code ec;
    fs::create_directories(fs::path(base.toStdU16String()), ec);
    if (ec)
        return Answer<QString>::fail(QString::fromLocal8Bit(ec.message()));
    return Answer<QString>::ok(base);
}

// A folder failure is returned before the name is checked, so an invalid name in an unusable
// folder reports the folder error, not kInvalidName.
Answer<QString> BackupService::filePath(const QString& name) const
{
    const auto dir = folder();
    if (!dir.isOk())
        return dir;
    const QString safe = safeName(name);
    if (safe.isEmpty())
        return Answer<QString>::fail(QLatin1String(kInvalidName));
    return Answer<QString>::ok(dir.value() + QLatin1Char('/') + safe);
}

Answer<Nothing> BackupService::backup_write(const QString& name, const QString& contents) const
{
    return backup_write_utf8(name, contents.toUtf8());
}

Answer<Nothing> BackupService::backup_write_utf8(const QString& name, const QByteArray& bytes) const
{
    // Succeeds only when write() reports every byte written; a short write makes backup_write_with
    // fail and remove its temporary file.
    return backup_write_with(name, [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); });
}

namespace {
// Forces the written bytes (or a folder entry) to the disk, so that after a power cut a backup name
// never stands for an empty or partial file.
bool syncToDisk(int fd)
{
#ifdef _WIN32
    return _commit(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

void syncFolder(const QString& dir)
{
#ifndef _WIN32
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(dir)
#endif
}
} // namespace

Answer<Nothing> BackupService::backup_write_with(const QString& name,
                                                 const std::function<bool(QIODevice&)>& write) const
{
    const auto path = filePath(name);
    if (!path.isOk())
        return Answer<Nothing>::fail(path.error());
    // Written whole under a name no backup can have (it starts with "."), forced to disk, then put
    // in place, so a backup is never left half-written under its final name.
    const QString dir = QFileInfo(path.value()).absolutePath();
    // A random 64-bit value in base 36 makes two writes to the same backup name use different
    // temporary files, so neither overwrites the other's half-written bytes.
    const QString tmp = dir + QLatin1Char('/') + QLatin1String(kTempPrefix) +
                        QString::number(QRandomGenerator::global()->generate64(), 36);
    {
        QFile f(tmp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Answer<Nothing>::fail(f.errorString());
        // If any of the three steps fails, the temporary file is removed. The error text is the
        // file's own error when there is one, otherwise a fixed text, which covers a write
        // callback that answered false.
        if (!write(f) || !f.flush() || !syncToDisk(f.handle())) {
            const QString err = f.error() != QFileDevice::NoError ? f.errorString()
                                                                  : QStringLiteral("no se pudo escribir la copia");
            f.close();
            QFile::remove(tmp);
            return Answer<Nothing>::fail(err);
        }
        f.close();
    }
    std::error_code ec;
    // rename replaces an existing file under the final name; if it fails, the temporary is removed
    // and any earlier backup under that name is left as it was.
    fs::rename(fs::path(tmp.toStdU16String()), fs::path(path.value().toStdU16String()), ec);
    if (ec) {
        QFile::remove(tmp);
        return Answer<Nothing>::fail(QString::fromLocal8Bit(ec.message()));
    }
    // Syncs the folder so the rename itself survives a power cut; on Windows this does nothing.
    syncFolder(dir);
    return Answer<Nothing>::ok({});
}

// Errors are ignored: an unusable folder or an iteration error ends the sweep quietly, and a file
// that cannot be removed stays until the next call. Only regular files whose names start with
// kTempPrefix are removed.
void BackupService::removeStaleTemps() const
{
    const auto dir = folder();
    if (!dir.isOk())
        return;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(dir.value().toStdU16String()), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const QString n = QString::fromStdU16String(it->path().filename().u16string());
        std::error_code rm;
        if (n.startsWith(QLatin1String(kTempPrefix)) && it->is_regular_file(rm))
            fs::remove(it->path(), rm);
    }
}

// With qint64's maximum as the bound, only the UTF-8 check can refuse the file.
Answer<QByteArray> BackupService::backup_read_utf8(const QString& name) const
{
    return backup_read_utf8(name, std::numeric_limits<qint64>::max());
}

Answer<QByteArray> BackupService::backup_read_utf8(const QString& name, qint64 maxBytes) const
{
    QByteArray bytes;
    bool tooLarge = false;
    const auto read = backup_read_with(name, [&](QIODevice& f) {
        // A file already larger than the bound is refused before any byte is read, e.g. maxBytes
        // 10 and a 12-byte file fail at once.
        tooLarge = f.size() > maxBytes;
        if (tooLarge)
            return false;
        // Read in pieces: a file that grows meanwhile still stops at the bound.
        bytes.reserve(f.size());
        for (;;) {
            const QByteArray piece = f.read(1 << 20);
            if (piece.isEmpty())
                return true;
            // Written as a subtraction so the sum cannot overflow. With maxBytes 3 MiB and 2.5 MiB
            // already read, a further 1 MiB piece exceeds the 0.5 MiB left, and reading stops.
            tooLarge = piece.size() > maxBytes - bytes.size();
            if (tooLarge)
                return false;
            bytes.append(piece);
        }
    });
    // tooLarge is tested first, so an oversize file reports kTooLarge rather than the general
    // failure backup_read_with gives when the callback answers false.
    if (tooLarge)
        return Answer<QByteArray>::fail(QLatin1String(kTooLarge));
    if (!read.isOk())
        return Answer<QByteArray>::fail(read.error());
    // The check runs only after the whole content is read; an empty file is valid UTF-8 and
    // succeeds with empty bytes.
    if (!QUtf8StringView(bytes).isValidUtf8())
        return Answer<QByteArray>::fail(QStringLiteral("stream did not contain valid UTF-8"));
    return Answer<QByteArray>::ok(std::move(bytes));
}

Answer<Nothing> BackupService::backup_read_with(const QString& name,
                                                const std::function<bool(QIODevice&)>& read) const
{
    const auto path = filePath(name);
    if (!path.isOk())
        return Answer<Nothing>::fail(path.error());
    QFile f(path.value());
    if (!f.open(QIODevice::ReadOnly))
        return Answer<Nothing>::fail(f.errorString());
    // The device error is checked even when read() answered true, because QIODevice::read returns
    // an empty array both at end of file and on error.
    if (!read(f) || f.error() != QFileDevice::NoError)
        return Answer<Nothing>::fail(f.error() != QFileDevice::NoError ? f.errorString()
                                                                       : QStringLiteral("no se pudo leer la copia"));
    return Answer<Nothing>::ok({});
}

Answer<QString> BackupService::backup_read(const QString& name) const
{
    const auto bytes = backup_read_utf8(name);
    if (!bytes.isOk())
        return Answer<QString>::fail(bytes.error());
    return Answer<QString>::ok(QString::fromUtf8(bytes.value()));
}

Answer<QStringList> BackupService::backup_list() const
{
    const auto dir = folder();
    if (!dir.isOk())
        return Answer<QStringList>::fail(dir.error());
    std::error_code ec;
    fs::directory_iterator it(fs::path(dir.value().toStdU16String()), ec);
    if (ec)
        return Answer<QStringList>::fail(QString::fromLocal8Bit(ec.message()));
    // Subfolders and names outside safeName's set are listed too; only kTempPrefix names and, off
    // Windows, names that are not UTF-8 are left out. An iteration error ends the loop, and the
    // names gathered so far are still returned as success.
    std::vector<QByteArray> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
#ifdef _WIN32
        const QByteArray utf8 = QString::fromStdWString(it->path().filename().wstring()).toUtf8();
#else
        const std::string raw = it->path().filename().string();
        const QByteArray utf8(raw.data(), static_cast<qsizetype>(raw.size()));
        if (!QUtf8StringView(utf8).isValidUtf8())
            continue; // a name that is not UTF-8 text is skipped
#endif
        if (utf8.startsWith(kTempPrefix))
            continue; // our own unfinished writes are not backups
        names.push_back(utf8);
    }
    // Byte order of UTF-8 follows code point order, so "B" comes before "a".
    std::sort(names.begin(), names.end()); // byte order of the UTF-8 text
    QStringList out;
    out.reserve(static_cast<qsizetype>(names.size()));
    for (const auto& n : names)
        out.append(QString::fromUtf8(n));
    return Answer<QStringList>::ok(out);
}

// Fails with "no existe" when the name is missing or is not a regular file. The state pairs the
// size with the last change time in milliseconds since the epoch.
Answer<BackupFileState> BackupService::backup_state(const QString& name) const
{
    const auto path = filePath(name);
    if (!path.isOk())
        return Answer<BackupFileState>::fail(path.error());
    const QFileInfo info(path.value());
    if (!info.isFile())
        return Answer<BackupFileState>::fail(QStringLiteral("no existe"));
    return Answer<BackupFileState>::ok({info.size(), info.lastModified().toMSecsSinceEpoch()});
}

Answer<Nothing> BackupService::backup_delete(const QString& name) const
{
    const auto path = filePath(name);
    if (!path.isOk())
        return Answer<Nothing>::fail(path.error());
    const fs::path p(path.value().toStdU16String());
    std::error_code ec;
    // symlink_status looks at the entry itself, so a symbolic link is removed rather than its
    // target, and an entry that does not exist counts as already deleted.
    const auto st = fs::symlink_status(p, ec);
    if (!fs::exists(st))
        return Answer<Nothing>::ok({});
    if (fs::is_directory(st))
        return Answer<Nothing>::fail(QStringLiteral("Is a directory"));
    // remove returns false without an error when the entry vanished in between; that counts as
    // success.
    if (!fs::remove(p, ec) && ec)
        return Answer<Nothing>::fail(QString::fromLocal8Bit(ec.message()));
    return Answer<Nothing>::ok({});
}

// An argument is taken only when its variant holds a QString; a number or byte array under "name"
// is reported as missing, not converted.
Answer<QVariant> BackupService::call(const QString& command, const QVariantMap& args) const
{
    const auto text = [&args](const char* key) -> std::optional<QString> {
        const auto it = args.find(QLatin1String(key));
        if (it == args.end() || it->metaType().id() != QMetaType::QString)
            return std::nullopt;
        return it->toString();
    };
    const auto missing = [](const char* key) {
        return Answer<QVariant>::fail(QStringLiteral("falta el argumento de texto ") + QLatin1String(key));
    };
    const auto wrap = [](const auto& a, QVariant v) {
        return a.isOk() ? Answer<QVariant>::ok(std::move(v)) : Answer<QVariant>::fail(a.error());
    };
    if (command == QLatin1String("backup_list")) {
        const auto a = backup_list();
        return wrap(a, a.isOk() ? QVariant(a.value()) : QVariant());
    }
    // name is looked up before the command is matched, but only the commands that use it check it.
    // For backup_write, a missing name is reported before missing contents.
    const auto name = text("name");
    if (command == QLatin1String("backup_write")) {
        const auto contents = text("contents");
        if (!name)
            return missing("name");
        if (!contents)
            return missing("contents");
        return wrap(backup_write(*name, *contents), QVariant());
    }
    if (command == QLatin1String("backup_read")) {
        if (!name)
            return missing("name");
        const auto a = backup_read(*name);
        return wrap(a, a.isOk() ? QVariant(a.value()) : QVariant());
    }
    if (command == QLatin1String("backup_delete")) {
        if (!name)
            return missing("name");
        return wrap(backup_delete(*name), QVariant());
    }
    // Only the four commands above are reachable by name; backup_state and the _utf8 and _with
    // forms end here as unknown.
    return Answer<QVariant>::fail(QStringLiteral("orden desconocida: ") + command);
}

} // namespace kelu
