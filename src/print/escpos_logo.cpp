#include "escpos_logo.h"

#include "ui/print/print_text.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace kelu {

QByteArray logoEscPos(const QString& dataUrl, Papel papel)
{
    QImage logo = print::logoImage(dataUrl);
    if (logo.isNull()) return {};
    // The size it has on a printed receipt: its own size at 96 pixels per inch, in the printer's 8
    // dots per millimetre, shrunk into the 40 × 18 mm logo box (and the paper), never enlarged.
    const QSizeF natural = QSizeF(logo.size()) * (25.4 / 96 * 8);
    const QSizeF box(std::min(320, puntos(papel)), 144);
    const QSize fit = (natural.width() <= box.width() && natural.height() <= box.height()
                           ? natural
                           : natural.scaled(box, Qt::KeepAspectRatio))
                          .toSize()
                          .expandedTo({1, 1});
    if (fit != logo.size()) logo = logo.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
