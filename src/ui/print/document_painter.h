#pragma once

#include "print/documento.h"

#include <QImage>
#include <QSizeF>

class QPainter;
class QPagedPaintDevice;

namespace kelu {

// Paints a printed document on the 76 mm receipt column (2 mm inner margin), black on white, in
// a monospace face. Units are tenths of a millimetre.
class DocumentPainter
{
public:
    static constexpr qreal COLUMN = 760;   // 76 mm
    static constexpr qreal INNER = 20;     // 2 mm
    static constexpr qreal PAGE_MARGIN = 60; // 6 mm

    explicit DocumentPainter(const Documento& doc);

    // Height of the laid-out column.
    qreal height() const;
    // Paints with the painter's origin at the column's top left, in tenths of a millimetre.
    void paint(QPainter& p) const;

    // On a page of the receipt's size with the 6 mm margin; false when the device cannot be
    // painted on (a PDF that cannot be written).
    bool writePdf(const QString& path) const;
    bool print(QPagedPaintDevice& device) const;
    QImage image(qreal pxPerMm = 8) const;

private:
    qreal layout(QPainter* p) const; // paints when p is given; returns the height
    const Documento& m_doc;
};

} // namespace kelu
