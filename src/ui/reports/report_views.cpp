/*
 * Three painted widgets for the report. KpiTiles lays its tiles in one row, or in rows of two when
 * narrow. Filas stacks rows of varying height and gives a height for a width, so layouts size it
 * to its content. Composicion fills a rounded bar with three shares side by side. Each widget
 * keeps what its setter was given and paints only from that.
 */
#include "report_views.h"

#include "ui/frame/icons.h"
#include "ui/frame/paint.h"
#include "ui/frame/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace kelu {

namespace {
// Tile height and the gap between tiles; the constructor, sizeHint and paintEvent all use them.
constexpr int TILE_H = 118;
constexpr int TILE_GAP = 14;
// A one-line row, and a row with a bar or a sub line; a dashed rule adds 10 px to either, both in
// rowHeight and in paintEvent.
constexpr int ROW_H = 40;
constexpr int ROW_BAR_H = 52;

// An invalid colour means the theme's text colour.
QColor orText(const QColor& c)
{
    return c.isValid() ? c : Theme::current().text;
}
} // namespace

// ---- KPI tiles

KpiTiles::KpiTiles(bool narrow, QWidget* parent) : QWidget(parent), m_narrow(narrow)
{
    setObjectName(QStringLiteral("kpiTiles"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Narrow: two rows of tiles and the gap between them, 2×118+14+6 = 256 px; wide: 124 px.
    setFixedHeight(narrow ? 2 * TILE_H + TILE_GAP + 6 : TILE_H + 6);
}

void KpiTiles::setTiles(const QList<Tile>& tiles)
{
    m_tiles = tiles;
    update();
}

QSize KpiTiles::sizeHint() const
{
    // Gives the same height as the fixed height set in the constructor.
    return {600, m_narrow ? 2 * TILE_H + TILE_GAP + 6 : TILE_H + 6};
}

void KpiTiles::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Tokens& t = Theme::current();
    // Wide puts every tile on one row; the max of 1 avoids dividing by zero when there are no
    // tiles.
    const int perRow = m_narrow ? 2 : std::max<int>(1, static_cast<int>(m_tiles.size()));
    // Worked example: a width of 600 with 4 tiles gives (600 − 42) / 4 = 139.5 per tile.
    const double w = (width() - TILE_GAP * (perRow - 1.0)) / perRow;
    for (int i = 0; i < m_tiles.size(); ++i) {
        const Tile& tile = m_tiles[i];
        // Tiles fill row by row, e.g. narrow tile 3 lands in column 1 of row 1.
        const QRectF r((w + TILE_GAP) * (i % perRow), (TILE_H + TILE_GAP) * (i / perRow), w, TILE_H);
        paint::card(p, r);
        const QRectF in = r.adjusted(16, 14, -16, -14);
        // The badge sits at the top right, on the label's line.
        double badgeW = 0;
        if (tile.badge) {
            badgeW = paint::badgeWidth(*tile.badge);
            paint::badge(p, QRectF(in.right() - badgeW, in.top() - 1, badgeW, 20), *tile.badge,
                         tile.sube ? t.green : colors::RED);
            // Leaves 6 px between the label and the badge.
            badgeW += 6;
        }
        p.setPen(t.text3);
        p.setFont(paint::bodyFont(12, QFont::DemiBold));
        const QFontMetricsF lm(p.font());
        p.drawText(QRectF(in.left(), in.top(), in.width() - badgeW, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   lm.elidedText(tile.label, Qt::ElideRight, in.width() - badgeW));
        // The value shrinks to fit its tile rather than being cut.
        int px = 28;
        QFont vf = paint::headingFont(px, QFont::ExtraBold);
        // Steps down 2 px at a time from 28 to 14; at 14 a long value may still overflow.
        while (px > 14 && QFontMetricsF(vf).horizontalAdvance(tile.value) > in.width()) {
            px -= 2;
            vf = paint::headingFont(px, QFont::ExtraBold);
        }
        p.setFont(vf);
        p.setPen(orText(tile.valueColor));
        p.drawText(QRectF(in.left(), in.top() + 26, in.width(), 40), Qt::AlignLeft | Qt::AlignVCenter, tile.value);
        p.setPen(t.text4);
        p.setFont(paint::bodyFont(12));
        p.drawText(QRectF(in.left(), in.bottom() - 18, in.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(p.font()).elidedText(tile.small, Qt::ElideRight, in.width()));
    }
}

// ---- Rows

Filas::Filas(QWidget* parent) : QWidget(parent)
{
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void Filas::setFilas(const QList<Fila>& filas, const QString& empty)
{
    m_filas = filas;
    m_empty = empty;
    updateGeometry();
    update();
}

int Filas::rowHeight(const Fila& f) const
{
    // This has to match the step paintEvent takes for each row, or heightForWidth would differ
    // from what is painted.
    return (f.bar >= 0 || !f.sub.isEmpty() ? ROW_BAR_H : ROW_H) + (f.rule ? 10 : 0);
}

int Filas::heightForWidth(int w) const
{
    if (m_filas.isEmpty()) {
        const QFontMetrics fm(paint::bodyFont(14));
        // The empty message wraps, so its height depends on the width, which is floored at 50; the
        // extra 8 px cover the 4 px offset it is drawn at.
        return fm.boundingRect(QRect(0, 0, std::max(50, w), 1000), Qt::TextWordWrap, m_empty).height() + 8;
    }
    int h = 0;
    for (const auto& f : m_filas)
        h += rowHeight(f);
    return h;
}

QSize Filas::sizeHint() const
{
    // Before the first layout the width is 0, so 300 is assumed.
    return {300, heightForWidth(width() > 0 ? width() : 300)};
}

void Filas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Tokens& t = Theme::current();
    if (m_filas.isEmpty()) {
        p.setPen(t.text3);
        p.setFont(paint::bodyFont(14));
        p.drawText(rect().adjusted(0, 4, 0, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_empty);
        return;
    }
    double y = 0;
    const QFont nameFont = paint::bodyFont(14, QFont::DemiBold);
    const QFont strongFont = paint::bodyFont(14, QFont::Bold);
    const QFont noteFont = paint::bodyFont(12);
    const QFont valueFont = paint::headingFont(15, QFont::Bold);
    for (const auto& f : m_filas) {
        if (f.rule) {
            QPen pen(t.line, 1, Qt::DashLine);
            p.setPen(pen);
            p.drawLine(QPointF(0, y + 4.5), QPointF(width(), y + 4.5));
            y += 10;
        }
        const bool twoLines = f.bar >= 0 || !f.sub.isEmpty();
        const double h = twoLines ? ROW_BAR_H : ROW_H;
        // A two-line row puts the name line near its top; a one-line row centres the 22 px line.
        const double lineY = twoLines ? y + 6 : y + (h - 22) / 2;
        double x = 0;
        // When there is a sub line, the icon moves down onto it and the name line gets neither
        // icon nor square.
        const bool iconOnSub = !f.icon.isEmpty() && !f.sub.isEmpty();
        if (!f.icon.isEmpty() && !iconOnSub) {
            const qreal dpr = devicePixelRatioF();
            const QPixmap px = iconPixmap(f.icon, f.square.isValid() ? f.square : t.text2, 16, 2, dpr);
            p.drawPixmap(QPointF(0, lineY + 3), px);
            x = 24;
        } else if (f.square.isValid()) {
            p.setPen(Qt::NoPen);
            p.setBrush(f.square);
            p.drawRoundedRect(QRectF(0, lineY + 6, 10, 10), 3, 3);
            x = 18;
        }
        // Value at the right (with its note beside it, small).
        p.setFont(valueFont);
        const double vw = QFontMetricsF(valueFont).horizontalAdvance(f.value);
        p.setFont(noteFont);
        // The note's width includes 8 px of spacing before the value.
        const double nw = f.valueNote.isEmpty() ? 0 : QFontMetricsF(noteFont).horizontalAdvance(f.valueNote) + 8;
        const double right = width();
        p.setPen(t.text4);
        if (nw > 0)
            p.drawText(QRectF(right - nw, lineY, nw, 22), Qt::AlignRight | Qt::AlignVCenter, f.valueNote);
        p.setFont(valueFont);
        p.setPen(orText(f.valueColor));
        p.drawText(QRectF(right - nw - vw - 2, lineY, vw + 2, 22), Qt::AlignRight | Qt::AlignVCenter, f.value);
        // Name and its note, cut before the value.
        const double room = std::max(20.0, right - nw - vw - 14 - x);
        p.setFont(f.strong ? strongFont : nameFont);
        const QFontMetricsF nm(p.font());
        const QString name = nm.elidedText(f.name, Qt::ElideRight, room);
        p.setPen(t.text);
        p.drawText(QRectF(x, lineY, room, 22), Qt::AlignLeft | Qt::AlignVCenter, name);
        if (!f.note.isEmpty()) {
            const double used = nm.horizontalAdvance(name);
            p.setFont(noteFont);
            p.setPen(t.text4);
            // The note is cut to the room the name leaves.
            const QString note = QFontMetricsF(noteFont).elidedText(f.note, Qt::ElideRight, room - used);
            p.drawText(QRectF(x + used, lineY, room - used, 22), Qt::AlignLeft | Qt::AlignVCenter, note);
        }
        if (!f.sub.isEmpty()) {
            double sx = x;
            if (iconOnSub) {
                const QPixmap px =
                    iconPixmap(f.icon, f.square.isValid() ? f.square : t.text2, 14, 2, devicePixelRatioF());
                p.drawPixmap(QPointF(sx, y + 30), px);
                sx += 20;
            }
            p.setFont(noteFont);
            p.setPen(t.text3);
            p.drawText(QRectF(sx, y + 28, std::max(20.0, right - sx), 18), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(noteFont).elidedText(f.sub, Qt::ElideRight, std::max(20.0, right - sx)));
        } else if (f.bar >= 0) {
            const QRectF track(0, y + 34, width(), 8);
            p.setPen(Qt::NoPen);
            p.setBrush(t.surface2);
            p.drawRoundedRect(track, 4, 4);
            if (f.bar > 0) {
                p.setOpacity(f.barOpacity);
                p.setBrush(f.barColor);
                // Bars above 1 are drawn full length; the minimum of 8 px keeps a tiny share
                // visible.
                p.drawRoundedRect(QRectF(0, track.top(), std::max(8.0, track.width() * std::min(1.0, f.bar)), 8), 4, 4);
                p.setOpacity(1);
            }
        }
        y += h;
    }
}

// ---- Composition bar

Composicion::Composicion(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("composicionBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(16);
}

void Composicion::setBar(std::optional<std::array<double, 3>> shares)
{
    m_shares = shares;
    // Hidden with no shares, and sizeHint then gives 0 height.
    setVisible(shares.has_value());
    update();
}

void Composicion::paintEvent(QPaintEvent*)
{
    if (!m_shares)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Tokens& t = Theme::current();
    const QColor colores[3] = {t.warm, colors::RED, t.green};
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 7, 7);
    p.setClipPath(clip);
    p.fillRect(rect(), t.surface2);
    double x = 0;
    for (int i = 0; i < 3; ++i) {
        // A non-finite share counts as 0, and each share is clamped to 0..1; anything past the
        // right edge is cut off by the rounded clip.
        const double share = std::isfinite((*m_shares)[i]) ? std::clamp((*m_shares)[i], 0.0, 1.0) : 0;
        const double w = share * width();
        p.fillRect(QRectF(x, 0, w, height()), colores[i]);
        x += w;
    }
}

} // namespace kelu
