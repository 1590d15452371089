/*
 * Turns image bytes into the data URL the profile stores, and reads such a URL back for display.
 * logoDataUrl decodes through readScaled at logoSize, redraws the picture on a transparent ARGB
 * canvas and hands it to the encoder. An empty encoder result makes it wrap the original bytes
 * with the media type found from the file name and content instead. cargarLogo reads a file and
 * then does the same; logoPreview decodes the base64 part after the first comma.
 */
#include "logo.h"

#include "admin_state.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>

namespace kelu {

QByteArray encodePng(const QImage& image)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    // A failed save returns an empty array, which logoDataUrl takes as the signal to fall back to
    // the original bytes.
    if (!image.save(&buf, "PNG"))
        return {};
    return out;
}

namespace {

QString dataUrl(const QString& mime, const QByteArray& bytes)
{
    return QStringLiteral("data:") + mime + QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64());
}

QImage readScaled(const QByteArray& bytes)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    // Orientation metadata is applied while reading, so the picture is scaled as it will appear.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // When the header gives the size, the reader decodes straight at the target size.
    if (size.isValid())
        reader.setScaledSize(logoSize(size));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    const QSize target = logoSize(image.size()); // the size the header did not tell
    // The target from logoSize is taken as given, so no aspect ratio is kept here.
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

std::optional<QString> logoDataUrl(const QByteArray& bytes, const QString& fileName, const PngEncoder& encode)
{
    const QImage picture = readScaled(bytes);
    if (picture.isNull())
        return std::nullopt;
    QImage canvas(picture.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QPoint(0, 0), picture);
    }
    const QByteArray png = encode(canvas);
    if (!png.isEmpty())
        return dataUrl(QStringLiteral("image/png"), png);
    // The fallback keeps the file untouched, labelled with the type detected from its name and
    // content.
    const QString mime = QMimeDatabase().mimeTypeForFileNameAndData(fileName, bytes).name();
    return dataUrl(mime, bytes);
}

std::optional<QString> cargarLogo(const QString& path, const PngEncoder& encode)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return logoDataUrl(f.readAll(), path, encode);
}

QImage logoPreview(const QString& url, int maxSide)
{
    const qsizetype comma = url.indexOf(QLatin1Char(','));
    // The media type part before the comma is not checked; the reader detects the format from the
    // decoded bytes.
    if (!url.startsWith(QLatin1String("data:")) || comma < 0)
        return {};
    QBuffer buf;
    buf.setData(QByteArray::fromBase64(QStringView(url).mid(comma + 1).toLatin1()));
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    const QSize size = reader.size();
    // Only shrinks: for example, a 400×200 picture with maxSide 108 is read at 108×54, while an
    // 80×40 one stays 80×40.
    if (size.isValid() && std::max(size.width(), size.height()) > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace kelu
