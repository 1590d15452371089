#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

namespace kelu {

// PNG bytes of an image; empty when encoding failed.
using PngEncoder = std::function<QByteArray(const QImage&)>;
QByteArray encodePng(const QImage& image);

// The logo as the profile stores it: the picture drawn at logoSize on a transparent canvas, as a
// PNG data URL; the file's own bytes with its own media type when PNG encoding fails. None when
// the bytes are not a picture that can be read. The reader is asked for the small size, which a
// JPEG decodes straight at by its own scaling; a picture too large to decode within the reader's
// allocation limit (a 12,000-pixel PNG) is refused from its header, like a file that is no picture.
// Slow for a large file: call it off the interface thread.
std::optional<QString> logoDataUrl(const QByteArray& bytes, const QString& fileName,
                                   const PngEncoder& encode = encodePng);
// The same from a file on disk.
std::optional<QString> cargarLogo(const QString& path, const PngEncoder& encode = encodePng);

// The picture of a stored logo (a data URL) at most maxSide on its longer side; null when it
// cannot be read.
QImage logoPreview(const QString& dataUrl, int maxSide);

} // namespace kelu
