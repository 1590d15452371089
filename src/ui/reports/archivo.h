#pragma once

#include <QByteArray>
#include <QString>

namespace kelu {

// Writes bytes to path whole: first under a temporary name beside it, then renamed into place,
// so the path never holds half a file (an older file there stays intact until the rename).
// False on any failure, with the temporary file removed.
bool writeWhole(const QString& path, const QByteArray& bytes);

} // namespace kelu
