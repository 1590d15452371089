/*
 * Paints text laid out by Qt onto printers and PDFs. Glyph runs whose font family fonts::EMOJI
 * contains go through drawEmoji, which paints each glyph into a picture at the painter's device
 * resolution and places it; other runs are drawn as glyphs. wrapped and line build a QTextLayout,
 * place its lines and hand it to draw; wrapped only measures when given no painter. logoImage
 * decodes a base64 data URL, and setUpPdf and beginPage prepare a PDF writer and a painter whose
 * units make a chosen fraction of an inch.
 */
#include "ui/print/print_text.h"

#include "ui/frame/theme.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>

namespace kelu::print {

namespace {

// The family name is compared case-insensitively, so any face fonts::EMOJI contains takes the
// picture path.
bool isEmojiFace(const QRawFont& font)
{
    return fonts::EMOJI.contains(font.familyName(), Qt::CaseInsensitive);
}

// Device pixels per unit of the painter's coordinates.
qreal deviceScale(const QPainter& p)
{
    // Each axis's length after the transform gives pixels per unit; the larger is kept so a
    // rotated or unevenly scaled painter still gets enough pixels.
    const QTransform t = p.deviceTransform();
    return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

// Each glyph of an emoji run drawn into a picture at the device's resolution, then the picture
// placed where the glyph goes.
void drawEmoji(QPainter& p, const QGlyphRun& run, QPointF origin)
{
    const QRawFont font = run.rawFont();
    const qreal scale = deviceScale(p);
    // A degenerate transform gives 0; nothing is drawn rather than sizing a picture by zero.
    if (scale <= 0) return;
    QRawFont big = font;
    // The copy is sized in device pixels: a 12-unit face at scale 2.36 renders at about 28.3 px.
    big.setPixelSize(font.pixelSize() * scale);
    const auto glyphs = run.glyphIndexes();
    const auto positions = run.positions();
    const auto advances = font.advancesForGlyphIndexes(glyphs);
    // The picture covers the line's height and a little more than the advance, for glyphs
    // whose ink runs past it.
    const qreal ascent = font.ascent(), descent = font.descent();
    // A tenth of the pixel size on each side: a 12-unit face gets 1.2 units left and right.
    const qreal pad = font.pixelSize() * 0.1;
    for (int i = 0; i < glyphs.size(); ++i) {
        // The box is in painter units relative to the run, its top at the baseline minus the
        // ascent.
        const QRectF box(positions[i].x() - pad, positions[i].y() - ascent, advances[i].x() + 2 * pad,
                         ascent + descent);
        // A variation selector or joiner takes no room and has nothing to show.
        if (advances[i].x() <= 0 || box.height() <= 0) continue;
        // Rounded up so the picture never falls short of the box: 14.4 units at scale 2.36 is
        // 33.98, so 34 px.
        const QSize pixels(static_cast<int>(std::ceil(box.width() * scale)),
                           static_cast<int>(std::ceil(box.height() * scale)));
        QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
        // Transparent so the padding does not cover what is already on the page.
        img.fill(Qt::transparent);
        {
            // This painter is destroyed at the end of the block, which ends painting before img is
            // drawn below.
            QPainter ip(&img);
            ip.setRenderHint(QPainter::SmoothPixmapTransform);
            QGlyphRun one;
            one.setRawFont(big);
            one.setGlyphIndexes({glyphs[i]});
            // Offsets scaled by the same factor, so the glyph's baseline sits in the picture where
            // it sits in the box.
            one.setPositions({QPointF(pad * scale, ascent * scale)});
            ip.drawGlyphRun(QPointF(0, 0), one);
        }
        // drawImage stretches the picture onto the box, which maps back to about one image pixel
        // per device pixel.
        p.drawImage(box.translated(origin), img);
    }
}

} // namespace

void draw(QPainter& p, const QTextLayout& layout, QPointF origin)
{
    // Run positions are relative to the layout, so origin shifts every run alike.
    const auto runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs) {
        if (isEmojiFace(run.rawFont()))
            drawEmoji(p, run, origin);
        else
            p.drawGlyphRun(origin, run);
    }
}

qreal wrapped(QPainter* p, const QString& text, const QFont& font, QPointF origin, qreal width,
              Qt::Alignment align)
{
    QTextLayout layout(text, font);
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal h = 0;
    // Leading is added after every line, the last included: three lines of height 14 with leading
    // 1 give 45.
    const qreal leading = QFontMetricsF(font).leading();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(width);
        l.setPosition(QPointF(0, h));
        h += l.height() + leading;
    }
    layout.endLayout();
    // Empty text is given one font line's height, whatever the layout reported.
    if (text.isEmpty()) h = QFontMetricsF(font).height();
    // With a null painter the layout is still built, so the height can be measured before
    // painting.
    if (p) draw(*p, layout, origin);
    return h;
}

qreal line(QPainter& p, const QString& text, const QFont& font, QPointF origin)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine l = layout.createLine();
    // Placed at 0,0 so origin is the line's top left; the width returned is 0 when no line was
    // made.
    if (l.isValid()) l.setPosition(QPointF(0, 0));
    layout.endLayout();
    draw(p, layout, origin);
    return l.isValid() ? l.naturalTextWidth() : 0;
}

QImage logoImage(const QString& dataUrl)
{
    const auto comma = dataUrl.indexOf(QLatin1Char(','));
    // Needs the "data:" prefix and a comma; the media type before the comma is ignored and
    // QImage::fromData detects the format, giving a null image on bad data.
    if (!dataUrl.startsWith(QLatin1String("data:")) || comma < 0) return {};
    return QImage::fromData(QByteArray::fromBase64(dataUrl.mid(comma + 1).toLatin1()));
}

void setUpPdf(QPdfWriter& writer, const QString& title)
{
    writer.setResolution(600);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("KELU"));
}

bool beginPage(QPainter& p, QPagedPaintDevice& device, qreal unitsPerInch)
{
    if (!p.begin(&device)) return false;
    // Maps units to device pixels: at 1200 dpi and 254 units per inch, one unit is about 4.72
    // pixels.
    p.scale(device.logicalDpiX() / unitsPerInch, device.logicalDpiY() / unitsPerInch);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    return true;
}

} // namespace kelu::print
