#include "escpos_logo.h"

#include "ui/print/print_text.h"

#include <QImage>
#include <QPainter>

namespace kelu {

QByteArray logoEscPos(const QString& dataUrl, Papel papel)
{
    QImage logo = print::logoImage(dataUrl);
    if (logo.isNull()) return {};
    if (logo.width() > puntos(papel)) logo = logo.scaledToWidth(puntos(papel), Qt::SmoothTransformation);
    QImage flat(logo.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, logo);
    }
    const QImage gray = flat.convertToFormat(QImage::Format_Grayscale8);
    QByteArray levels;
    levels.reserve(qsizetype(gray.width()) * gray.height());
    for (int y = 0; y < gray.height(); ++y)
        levels.append(reinterpret_cast<const char*>(gray.constScanLine(y)), gray.width());
    return rasterEscPos(levels, gray.width(), gray.height());
}

} // namespace kelu
