/*
 * Paints the table map as cards on a CardGrid. setMesas pairs each table record with its derived
 * MesaCard, reuses the pair when the same record sits at the same index, and trims the saved
 * scroll offsets. The grid asks cardCount and cardHeight. relayout then turns the boxes from
 * cardBoxes into per-card Geo rects for the account rows and the two buttons. hitAt reads those
 * rects for hover, for clicks that emit tomarComanda or abrirCierre, and for wheel scrolling of
 * long accounts. Offsets are stored by table id, so they follow a table when its index changes.
 */
#include "mesa_grid.h"

#include "cuenta_rows.h"
#include "model/money.h"
#include "ui/frame/paint.h"
#include "ui/frame/theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace kelu {

namespace {
// Heights of a card's vertical bands, in pixels. cardHeight, layoutFor and paintCard must add them
// in the same order, or the buttons' hit rects drift away from where they are drawn.
constexpr qreal kPad = 16;
constexpr qreal kTopH = 34;
constexpr qreal kNameH = 26;
constexpr qreal kSubH = 20;
constexpr qreal kSectionH = 24;
constexpr qreal kCuentaH = 34;
constexpr qreal kButtonH = 38;

const QString SECTION = QStringLiteral("LO QUE VA EN LA MESA");
const QString TOMAR = QStringLiteral("Tomar comanda");
const QString COBRAR = QStringLiteral("💵 Cuenta / Cobrar / Editar");

qreal linesHeight(const Mesa& m)
{
    // The account box grows by LINE_H per line up to LINES_MAX_H; 4 lines take 112 px, and 7 lines
    // (196 px) are held to 150.
    return std::min(MesaGrid::LINES_MAX_H, MesaGrid::LINE_H * static_cast<qreal>(m.cuenta.size()));
}
} // namespace

// Each card as tall as its own content, top-aligned in its row: a free table is short.
MesaGrid::MesaGrid(QWidget* parent) : CardGrid(QStringLiteral("mesaGrid"), 260, false, parent) {}

void MesaGrid::setMesas(const Lista<Mesa>& mesas)
{
    QList<Item> next;
    next.reserve(static_cast<qsizetype>(mesas.size()));
    for (std::size_t i = 0; i < mesas.size(); ++i) {
        const auto& m = mesas[i];
        const auto k = static_cast<qsizetype>(i);
        // Matching is by index, so a table inserted near the front forces every card after it to
        // be rebuilt.
        if (k < m_items.size() && m_items[k].mesa == m)
            next.append(m_items[k]); // the very same record: nothing to work out again
        else
            next.append(Item{m, mesaCard(*m)});
    }
    m_items = std::move(next);
    // A shorter account (after returns) scrolls no further than its rows go; a table gone keeps
    // nothing.
    QHash<std::int64_t, qreal> offsets;
    for (int i = 0; i < m_items.size(); ++i)
        if (const qreal o = std::min(m_offsets.value(m_items[i].mesa->id, 0), linesMaxOffset(i)); o > 0)
            offsets.insert(m_items[i].mesa->id, o);
    m_offsets = std::move(offsets);
    // Indices may refer to other tables now, so the hover is cleared.
    m_hover = {-1, Hit::None};
    cardsChanged();
}

qreal MesaGrid::cardHeight(int i, qreal) const
{
    const Item& it = m_items[i];
    // The header bands, 16 + 34 + 6 + 26 + 20.
    qreal h = kPad + kTopH + 6 + kNameH + kSubH;
    if (it.card.abierta)
        h += 12 + kSectionH + linesHeight(*it.mesa) + 6 + kCuentaH;
    h += 14 + kButtonH;
    if (it.card.abierta)
        h += 8 + kButtonH;
    // A free table comes to 170 px. An open one with 3 lines adds 160, plus 46 for the second
    // button, for 376 px.
    return h + kPad;
}

QList<MesaGrid::Geo> MesaGrid::layoutFor(int width) const
{
    QList<Geo> out;
    out.reserve(m_items.size());
    const auto boxes = cardBoxes(width);
    for (int i = 0; i < boxes.size(); ++i) {
        Geo g;
        g.card = boxes[i];
        const qreal inner = g.card.width() - 2 * kPad;
        const qreal left = g.card.left() + kPad;
        const bool open = m_items[i].card.abierta;
        if (open) {
            // The same sum paintCard reaches after the header and the section title.
            const qreal top = g.card.top() + kPad + kTopH + 6 + kNameH + kSubH + 12 + kSectionH;
            g.lines = QRectF(left, top, inner, linesHeight(*m_items[i].mesa));
        }
        // The buttons are placed upward from the bottom padding: Cobrar at the bottom and Tomar 8
        // px above it. A free card has only Tomar there, and its cobrar and lines rects stay
        // empty.
        const qreal bottom = g.card.bottom() - kPad;
        if (open) {
            g.cobrar = QRectF(left, bottom - kButtonH, inner, kButtonH);
            g.tomar = QRectF(left, g.cobrar.top() - 8 - kButtonH, inner, kButtonH);
        } else {
            g.tomar = QRectF(left, bottom - kButtonH, inner, kButtonH);
        }
        out.append(g);
    }
    return out;
}

void MesaGrid::relayout()
{
    // Geometry is cached for the current width; hit tests and painting read m_geo, not the live
    // layout.
    m_geo = layoutFor(width());
    update();
}

QRect MesaGrid::cardRect(int i) const
{
    return i >= 0 && i < m_geo.size() ? m_geo[i].card.toRect() : QRect();
}

QRect MesaGrid::hitRect(int card, Hit hit) const
{
    if (card < 0 || card >= m_geo.size())
        return {};
    switch (hit) {
    case Hit::Tomar:
        return m_geo[card].tomar.toRect();
    case Hit::Cobrar:
        return m_geo[card].cobrar.toRect();
    case Hit::None:
        break;
    }
    return {};
}

QStringList MesaGrid::texts(int card) const
{
    const Item& it = m_items[card];
    const Mesa& m = *it.mesa;
    QStringList out{QStringLiteral("🪑"), it.card.label, m.name, puestosText(m, it.card)};
    if (it.card.abierta) {
        out << SECTION;
        for (const auto& l : m.cuenta)
            out << l.emoji + QLatin1Char(' ') + QString::number(l.qty) + QStringLiteral("× ") + l.name +
                       QStringLiteral(" $") + fmt(l.price * static_cast<double>(l.qty));
        out << QStringLiteral("Cuenta $") + fmt(it.card.total);
    }
    out << TOMAR;
    if (it.card.abierta)
        out << COBRAR;
    return out;
}

qreal MesaGrid::linesOffset(int card) const
{
    // Keyed by the table's id; a table never scrolled reads 0.
    return card >= 0 && card < m_items.size() ? m_offsets.value(m_items[card].mesa->id, 0) : 0;
}

qreal MesaGrid::linesMaxOffset(int card) const
{
    if (card < 0 || card >= m_items.size())
        return 0;
    const Mesa& m = *m_items[card].mesa;
    // How far the rows reach past the box; 7 lines give 196 − 150 = 46, and 5 or fewer give 0.
    return std::max<qreal>(0, LINE_H * static_cast<qreal>(m.cuenta.size()) - linesHeight(m));
}

std::pair<int, MesaGrid::Hit> MesaGrid::hitAt(const QPointF& pos) const
{
    // The first card containing the point wins; a point between cards hits nothing.
    for (int i = 0; i < m_geo.size(); ++i) {
        if (!m_geo[i].card.contains(pos))
            continue;
        if (m_geo[i].tomar.contains(pos))
            return {i, Hit::Tomar};
        // Cobrar is tested only on open cards.
        if (m_items[i].card.abierta && m_geo[i].cobrar.contains(pos))
            return {i, Hit::Cobrar};
        return {i, Hit::None};
    }
    return {-1, Hit::None};
}

void MesaGrid::mouseMoveEvent(QMouseEvent* e)
{
    const auto h = hitAt(e->position());
    // A button under the pointer counts as the active hover; a bare card does not.
    paint::hover(this, m_hover, h, h.second != Hit::None);
}

void MesaGrid::leaveEvent(QEvent*)
{
    m_hover = {-1, Hit::None};
    update();
}

void MesaGrid::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const auto [i, hit] = hitAt(e->position());
    if (i < 0)
        return;
    const Ptr<Mesa> m = m_items[i].mesa;
    // A click on the card outside both buttons emits nothing.
    if (hit == Hit::Tomar)
        emit tomarComanda(m);
    else if (hit == Hit::Cobrar)
        emit abrirCierre(m->id);
}

void MesaGrid::wheelEvent(QWheelEvent* e)
{
    // Over a card's account rows that go on beyond their box, the wheel scrolls those rows until
    // they end; then the page scrolls as usual.
    for (int i = 0; i < m_geo.size(); ++i) {
        if (!m_geo[i].lines.contains(e->position()))
            continue;
        const qreal max = linesMaxOffset(i);
        const qreal now = linesOffset(i);
        // One wheel notch is 120 units and scrolls two lines, so a notch toward the user (−120)
        // moves the rows down by 56 px.
        const qreal step = -e->angleDelta().y() / 120.0 * LINE_H * 2;
        const qreal next = std::clamp(now + step, 0.0, max);
        // At either end the clamp leaves the offset as it was. The event then goes on to be
        // ignored, so the page scrolls instead.
        if (max > 0 && next != now) {
            m_offsets[m_items[i].mesa->id] = next;
            // Only the rows box, plus 4 px around it, is repainted.
            update(m_geo[i].lines.toAlignedRect().adjusted(-4, -4, 4, 4));
            e->accept();
            return;
        }
        // Only the first card whose rows box holds the point is considered.
        break;
    }
    e->ignore();
}

void MesaGrid::paintEvent(QPaintEvent* e)
{
    // Rebuilt here when the number of items no longer matches the cached geometry, for example
    // after setMesas and before the grid calls relayout.
    if (m_geo.size() != m_items.size())
        m_geo = layoutFor(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < m_geo.size(); ++i)
        if (m_geo[i].card.toAlignedRect().adjusted(-4, -4, 4, 6).intersects(e->rect()))
            paintCard(p, i);
}

void MesaGrid::paintCard(QPainter& p, int i) const
{
    const Tokens& t = Theme::current();
    const Item& it = m_items[i];
    const Mesa& m = *it.mesa;
    const Geo& g = m_geo[i];
    const QColor tone(it.card.color);
    QColor border = tone;
    // The border is the state colour at alpha 0x66, about 40 %.
    border.setAlpha(0x66);
    paint::card(p, g.card, border, 1.5);

    const qreal left = g.card.left() + kPad;
    const qreal inner = g.card.width() - 2 * kPad;
    qreal y = g.card.top() + kPad;
    paintEmoji(p, QRectF(left, y, 44, kTopH), QStringLiteral("🪑"), 26);
    const qreal bw = paint::badgeWidth(it.card.label);
    paint::badge(p, QRectF(g.card.right() - kPad - bw, y + 6, bw, 22), it.card.label, tone);
    y += kTopH + 6;

    p.setFont(paint::headingFont(18, QFont::Bold));
    p.setPen(t.text);
    p.drawText(QRectF(left, y, inner, kNameH), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(m.name, Qt::ElideRight, inner));
    y += kNameH;
    p.setFont(paint::bodyFont(13));
    p.setPen(t.text3);
    p.drawText(QRectF(left, y, inner, kSubH), Qt::AlignLeft | Qt::AlignVCenter, puestosText(m, it.card));
    y += kSubH;

    if (it.card.abierta) {
        y += 12;
        p.setFont(paint::bodyFont(11, QFont::Bold));
        p.setPen(t.text4);
        QFont f = p.font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        p.setFont(f);
        p.drawText(QRectF(left, y, inner, kSectionH - 6), Qt::AlignLeft | Qt::AlignVCenter, SECTION);
        y += kSectionH;

        const qreal offset = m_offsets.value(m.id, 0);
        const qreal max = linesMaxOffset(i);
        p.save();
        p.setClipRect(g.lines);
        // When the rows overflow they are drawn 8 px narrower, leaving room for the 3 px bar at
        // the right.
        const qreal rowsW = max > 0 ? inner - 8 : inner;
        // Drawing starts at the first row the offset leaves visible; an offset of 60 gives row 2
        // at top + 56 − 60 = top − 4, partly cut by the clip.
        const int first = static_cast<int>(offset / LINE_H);
        for (int k = first; k < m.cuenta.size(); ++k) {
            const qreal ry = g.lines.top() + k * LINE_H - offset;
            // Rows starting below the box are skipped by stopping the loop.
            if (ry > g.lines.bottom())
                break;
            paintLineaCuenta(p, QRectF(left, ry, rowsW, LINE_H), m.cuenta[k], 13);
        }
        p.restore();
        if (max > 0) {
            // A thin bar tells that the rows go on.
            const qreal h = g.lines.height();
            // The thumb's height is h² / (h + max), at least 18 px; h 150 and max 46 give about
            // 115 px.
            const qreal barH = std::max<qreal>(18, h * h / (h + max));
            // The thumb moves in proportion to offset / max: at the top when the offset is 0, at
            // the bottom when it is max.
            const qreal barY = g.lines.top() + (h - barH) * (offset / max);
            p.setPen(Qt::NoPen);
            p.setBrush(t.line);
            p.drawRoundedRect(QRectF(g.lines.right() - 3, g.lines.top(), 3, h), 1.5, 1.5);
            p.setBrush(t.text4);
            p.drawRoundedRect(QRectF(g.lines.right() - 3, barY, 3, barH), 1.5, 1.5);
        }
        // The total line is placed from the rows box's bottom, not from y, so it matches
        // layoutFor.
        y = g.lines.bottom() + 6;
        p.setPen(QPen(t.line, 1));
        p.drawLine(QPointF(left, y + 0.5), QPointF(left + inner, y + 0.5));
        p.setFont(paint::bodyFont(14, QFont::DemiBold));
        p.setPen(t.text2);
        p.drawText(QRectF(left, y, inner, kCuentaH), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Cuenta"));
        p.setFont(paint::headingFont(19, QFont::ExtraBold));
        p.setPen(colors::CORAL);
        p.drawText(QRectF(left, y, inner, kCuentaH), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("$") + fmt(it.card.total));
    }

    // A button shows hovered only when both the card index and the button match.
    const auto hovered = [&](Hit h) { return m_hover.first == i && m_hover.second == h; };
    paint::button(p, g.tomar, TOMAR, paint::ButtonKind::Secondary, hovered(Hit::Tomar), QStringLiteral("plus"),
                  t.text2);
    if (it.card.abierta)
        paint::button(p, g.cobrar, COBRAR, paint::ButtonKind::Tint, hovered(Hit::Cobrar));
}

} // namespace kelu
