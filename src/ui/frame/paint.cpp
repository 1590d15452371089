/*
 * Paints the shared pieces of the hand-drawn screens with a QPainter: the window background with
 * its dithered accent glow, cards with a stepped shadow, badges, chips and buttons. Colours come
 * from Theme::current(), except for the background, which takes its tokens as an argument. The
 * card, badge, chip and button painters save and restore the painter, so the caller's pen, brush
 * and font survive. cardBoxes only computes rectangles; the caller paints into them and sizes its
 * widget with boxesHeight.
 */
#include "paint.h"

#include "icons.h"
#include "theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kelu::paint {

namespace {
// The glow: the accent at 13 % over bg at its centre, 120 px in from the right edge and 60 px
// down, fading linearly to nothing at 560 px.
constexpr int GLOW_RIGHT = 120;
constexpr int GLOW_TOP = 60;
constexpr int GLOW_RADIUS = 560;
// 33 of 255, about the 13 % named above.
constexpr double GLOW_ALPHA = 33.0 / 255.0;

// 8 × 8 ordered-dither thresholds.
constexpr int BAYER[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};

// So faint a gradient steps one 8-bit level every 20 px or so, and those steps show as rings
// on the light background. Each pixel is rounded up or down by an ordered dither instead, so the
// steps dissolve into a fine grain no eye picks out. The tile covers the glow's part of any window.
QImage glowTile(const QColor& bg, const QColor& accent, qreal dpr)
{
    // Logical size 680 × 620. Drawn flush with the right edge, the centre (x = GLOW_RADIUS in the
    // tile) lands GLOW_RIGHT in from it, and the tile reaches the circle's full extent to the left
    // and below.
    const QSize logical(GLOW_RADIUS + GLOW_RIGHT, GLOW_TOP + GLOW_RADIUS);
    // The buffer is in device pixels, so at dpr 2 it holds 1360 × 1240.
    QImage img(logical * dpr, QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    const double from[3] = {double(bg.red()), double(bg.green()), double(bg.blue())};
    const double delta[3] = {accent.red() - from[0], accent.green() - from[1], accent.blue() - from[2]};
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // (y + 0.5) / dpr maps a device pixel's centre back to logical units, so the glow has the
        // same logical size at every density.
        const double dy = (y + 0.5) / dpr - GLOW_TOP;
        for (int x = 0; x < img.width(); ++x) {
            const double dx = (x + 0.5) / dpr - GLOW_RADIUS;
            const double dist = std::sqrt(dx * dx + dy * dy);
            // The falloff is linear: a is GLOW_ALPHA at the centre, half of it at 280 px, and 0
            // from GLOW_RADIUS on.
            const double a = dist < GLOW_RADIUS ? GLOW_ALPHA * (1 - dist / GLOW_RADIUS) : 0;
            // The threshold lies strictly between 0 and 1. Adding it before floor rounds a channel
            // up where its fraction exceeds the cell's threshold. For 200.25, 16 of the 64 cells
            // give 201, so each 8 × 8 block averages the exact level.
            const double threshold = (BAYER[y & 7][x & 7] + 0.5) / 64;
            int c[3];
            for (int i = 0; i < 3; ++i)
                c[i] = std::clamp(int(std::floor(from[i] + delta[i] * a + threshold)), 0, 255);
            line[x] = qRgb(c[0], c[1], c[2]);
        }
    }
    return img;
}
} // namespace

void background(QPainter& p, const QRect& area, const Tokens& t)
{
    // The plain fill covers what the tile does not reach, to its left and below it.
    p.fillRect(area, t.bg);
    // One tile per theme and screen density, made once.
    struct Cached
    {
        QRgb bg, accent;
        qreal dpr;
        QImage tile;
    };
    // One cache is shared by every call, keyed by bg, accent and dpr. It holds at most four tiles
    // and drops the oldest when a fifth is needed.
    static std::vector<Cached> cache;
    const qreal dpr = p.device()->devicePixelRatioF();
    auto it = std::find_if(cache.begin(), cache.end(), [&](const Cached& c) {
        return c.bg == t.bg.rgb() && c.accent == t.accent.rgb() && c.dpr == dpr;
    });
    if (it == cache.end()) {
        if (cache.size() >= 4) cache.erase(cache.begin());
        cache.push_back({t.bg.rgb(), t.accent.rgb(), dpr, glowTile(t.bg, t.accent, dpr)});
        it = cache.end() - 1;
    }
    // deviceIndependentSize is the logical size. QRect::right() is inclusive, hence the + 1, which
    // puts the tile's right edge on the area's edge.
    const QSizeF size = it->tile.deviceIndependentSize();
    p.drawImage(QPointF(area.right() + 1 - size.width(), area.top()), it->tile);
}

QFont bodyFont(int px, QFont::Weight weight)
{
    QFont f(fonts::BODY);
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

QFont headingFont(int px, QFont::Weight weight)
{
    QFont f(fonts::HEADING);
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

QFont emojiFont(int px)
{
    QFont f(fonts::BODY);
    f.setPixelSize(px);
    return f;
}

void card(QPainter& p, const QRectF& r, const QColor& border, qreal borderWidth)
{
    const Tokens& t = Theme::current();
    p.save();
    p.setPen(Qt::NoPen);
    // A cheap soft shadow: a few widening translucent outlines below the card.
    for (int i = 4; i >= 1; --i) {
        QColor s = t.shadowFar;
        s.setAlphaF(s.alphaF() / (2 * i));
        p.setBrush(s);
        p.drawRoundedRect(r.adjusted(-i + 1, i, i - 1, i + 1), radius::CARD + i, radius::CARD + i);
    }
    p.setBrush(t.card);
    p.setPen(QPen(border.isValid() ? border : t.line, borderWidth));
    // The half-pixel inset puts a 1 px pen on pixel centres, inside r.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius::CARD, radius::CARD);
    p.restore();
}

qreal badgeWidth(const QString& text)
{
    // Built once, on the first call; 18 px of padding is added to the text's advance.
    static const QFontMetricsF fm(bodyFont(11, QFont::Bold));
    return fm.horizontalAdvance(text) + 18;
}

void badge(QPainter& p, const QRectF& r, const QString& text, const QColor& color)
{
    p.save();
    QColor bg = color;
    bg.setAlpha(0x1F);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(r, radius::CHIP, radius::CHIP);
    p.setPen(color);
    p.setFont(bodyFont(11, QFont::Bold));
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
}

qreal chipWidth(const QString& text)
{
    static const QFontMetricsF fm(bodyFont(12));
    return fm.horizontalAdvance(text) + 18;
}

void chip(QPainter& p, const QRectF& r, const QString& text)
{
    const Tokens& t = Theme::current();
    p.save();
    p.setPen(QPen(t.line, 1));
    p.setBrush(t.surface2);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius::CHIP, radius::CHIP);
    p.setPen(t.text2);
    p.setFont(bodyFont(12));
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
}

void button(QPainter& p, const QRectF& r, const QString& text, ButtonKind kind, bool hover,
            const QString& icon, const QColor& iconColor)
{
    const Tokens& t = Theme::current();
    p.save();
    QColor fill = Qt::transparent, border = Qt::transparent, fg = t.text;
    switch (kind) {
    case ButtonKind::Secondary:
        fill = t.surface2;
        border = hover ? t.accent : t.line;
        break;
    case ButtonKind::Accent:
        fill = hover ? QColor(225, 102, 63, 30) : Qt::transparent;
        border = t.accent;
        fg = t.accent;
        break;
    case ButtonKind::Tint:
        fill = QColor(225, 102, 63, hover ? 60 : 31);
        fg = colors::CORAL;
        break;
    case ButtonKind::Danger:
        fill = colors::CORAL;
        fg = colors::INK;
        break;
    case ButtonKind::Ghost:
        fill = hover ? t.surface2 : Qt::transparent;
        border = t.line;
        fg = hover ? t.text : t.text2;
        break;
    }
    // A fully transparent border draws no pen at all.
    p.setPen(border.alpha() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.setFont(bodyFont(13, QFont::Bold));
    // Measured with the font just set, so the centring matches what is drawn.
    const qreal textW = QFontMetricsF(p.font()).horizontalAdvance(text);
    qreal x = r.center().x() - textW / 2;
    if (!icon.isEmpty()) {
        const QPixmap pm =
            iconPixmap(icon, iconColor.isValid() ? iconColor : fg, 14, 2, p.device()->devicePixelRatioF());
        // With an icon, the icon (14 px), a 6 px gap and the text are centred as one group; with
        // no text, only the icon is centred. x += 20 then steps past the icon and gap.
        const qreal total = 14 + (text.isEmpty() ? 0 : 6 + textW);
        x = r.center().x() - total / 2;
        p.drawPixmap(QPointF(x, r.center().y() - 7), pm);
        x += 20;
    }
    p.setPen(fg);
    // The rect is 2 px wider than the measured text, as slack.
    p.drawText(QRectF(x, r.top(), textW + 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.restore();
}

QList<QRectF> cardBoxes(int count, qreal width, qreal minColumn, qreal gap,
                        const std::function<qreal(int, qreal)>& heightOf, bool stretch)
{
    QList<QRectF> out;
    out.reserve(count);
    // For example, width 1000, minColumn 300 and gap 20 give 1020 / 320 = 3 columns, each (1000 -
    // 40) / 3 = 320 wide.
    const int columns = std::max(1, static_cast<int>((width + gap) / (minColumn + gap)));
    const qreal colW = (width - (columns - 1) * gap) / columns;
    // Holds the own heights of the current row only; it is overwritten for each row.
    QList<qreal> own(columns);
    qreal y = 0;
    for (int start = 0; start < count; start += columns) {
        const int end = std::min(start + columns, count);
        qreal rowH = 0;
        for (int i = start; i < end; ++i)
            rowH = std::max(rowH, own[i - start] = heightOf(i, colW));
        for (int i = start; i < end; ++i)
            out.append(QRectF((i - start) * (colW + gap), y, colW, stretch ? rowH : own[i - start]));
        y += rowH + gap;
    }
    return out;
}

int boxesHeight(const QList<QRectF>& boxes)
{
    qreal bottom = 0;
    for (const auto& b : boxes)
        bottom = std::max(bottom, b.bottom());
    // The lowest bottom is rounded up, plus 8 px. The gap after the last row is not counted.
    return boxes.isEmpty() ? 0 : static_cast<int>(std::ceil(bottom)) + 8;
}

} // namespace kelu::paint
