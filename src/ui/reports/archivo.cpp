/*
 * Writes the bytes to a hidden file beside the target, named with a random base-36 suffix, checks
 * that all of them went out, then renames it over the target with std::filesystem.
 */
#include "archivo.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>
#include <system_error>

namespace kelu {

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // Same directory so the rename stays within one filesystem; the random suffix keeps two writes
    // to the same path apart.
    const QString tmp = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tmp-") +
                        QString::number(QRandomGenerator::global()->generate64(), 36);
    {
        QFile f(tmp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // A short write, a failed flush or an error on close all remove the temporary file.
        const bool ok = f.write(bytes) == bytes.size() && f.flush();
        f.close();
        if (!ok || f.error() != QFileDevice::NoError) {
            QFile::remove(tmp);
            return false;
        }
    }
    std::error_code ec;
    // UTF-16 strings carry non-ASCII names into std::filesystem::path without a narrow encoding.
    std::filesystem::rename(std::filesystem::path(tmp.toStdU16String()),
                            std::filesystem::path(info.absoluteFilePath().toStdU16String()), ec);
    if (ec) {
        QFile::remove(tmp);
        return false;
    }
    return true;
}

} // namespace kelu
