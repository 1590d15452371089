#pragma once

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QTextLayout;

namespace kelu::print {

// Text on paper and in PDFs. A colour emoji is painted as a picture made at the device's
// resolution: PDF viewers and printers show nothing for a colour font's glyphs, and asking Qt for
// the outline of one (which printing and PDF writing do with text) leaves the shared emoji face
// without a size, so every emoji on screen loses its picture and width until the program restarts.

// Lays text out in a width, breaking between words and, for a word longer than the width,
// anywhere; paints it with its top left at origin when p is given. Returns the height.
qreal wrapped(QPainter* p, const QString& text, const QFont& font, QPointF origin, qreal width,
              Qt::Alignment align = Qt::AlignLeft);
// One line that never wraps, its top left at origin; returns its width.
qreal line(QPainter& p, const QString& text, const QFont& font, QPointF origin);
// Paints a laid-out text at origin, its emoji as pictures.
void draw(QPainter& p, const QTextLayout& layout, QPointF origin);

// The business logo stored as a data URL; a null image when there is none or it cannot be read.
QImage logoImage(const QString& dataUrl);

// A PDF at print resolution, titled, made by KELU.
void setUpPdf(QPdfWriter& writer, const QString& title);
// Begins painting on the device's printable area in units of which unitsPerInch make an inch
// (254: tenths of a millimetre; 96: CSS pixels).
bool beginPage(QPainter& p, QPagedPaintDevice& device, qreal unitsPerInch);

} // namespace kelu::print
