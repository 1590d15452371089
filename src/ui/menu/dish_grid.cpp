/*
 * Paints a grid of dish cards and maps clicks on them to signals. The constructor measures every
 * chip once; cardHeight turns those widths into a height per card, CardGrid's cardBoxes places the
 * cards, and layoutFor derives each card's footer buttons, cached in m_geo by relayout or lazily
 * by paintEvent. hitRect and hitAt read that cache, and paintCard walks the same vertical steps as
 * cardHeight, so the two must change together. Which card shows the delete confirmation is fixed
 * at construction.
 */
#include "dish_grid.h"

#include "model/bcv.h"
#include "model/money.h"
#include "ui/frame/paint.h"
#include "ui/frame/theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace kelu {

namespace {
constexpr qreal kPad = 16;
constexpr qreal kChipH = 24;
constexpr qreal kChipGap = 6;
constexpr qreal kFooterH = 36;

QString gananciaText(const DishCard& c)
{
    return QStringLiteral("Ganancia $") + fmt(c.margen) + QStringLiteral(" (") + c.margPct +
           QStringLiteral("%)");
}

// Rows the chips need at this inner width.
int chipRows(const QList<qreal>& widths, qreal inner)
{
    // With no chips the card gets no chip block, not even its 8 px top gap.
    if (widths.isEmpty())
        return 0;
    int rows = 1;
    qreal x = 0;
    for (const qreal w : widths) {
        // The first chip of a row is placed even when wider than inner, so a row never stays
        // empty. The gap is added after each chip, so the test includes it: widths 100, 100, 100
        // at inner 218 give x 0, 106, then 212 + 100 > 218, so 2 rows.
        if (x > 0 && x + w > inner) {
            ++rows;
            x = 0;
        }
        x += w + kChipGap;
    }
    return rows;
}
} // namespace

DishGrid::DishGrid(QList<Item> items, bool mostrarNum, std::optional<std::int64_t> confirmDel, QWidget* parent)
    : CardGrid(QStringLiteral("dishGrid"), 250, true, parent), m_items(std::move(items)), m_mostrarNum(mostrarNum),
      m_confirmDel(confirmDel)
{
    for (const auto& it : m_items) {
        QList<qreal> widths;
        for (const auto& chip : it.card.chips)
            widths.append(paint::chipWidth(chip));
        m_chipWidths.append(widths);
    }
}

qreal DishGrid::cardHeight(int index, qreal width) const
{
    // Fixed part: 16 pad, 40 emoji row, 6, 24 name, 4, 30 price, 120 in all; the tail adds 12, 1
    // and 10 around the rule, the 36 footer and 14 below, 73 more. Two chip rows without numbers:
    // 120 + 8 + 48 + 6 + 73 = 255.
    qreal h = kPad + 40 + 6 + 24 + 4 + 30;
    if (m_mostrarNum)
        h += 24;
    // Wraps at the same inner width paintCard uses, so the counted rows match the painted ones.
    const int rows = chipRows(m_chipWidths[index], width - 2 * kPad);
    if (rows)
        h += 8 + rows * kChipH + (rows - 1) * kChipGap;
    return h + 12 + 1 + 10 + kFooterH + 14;
}

QList<DishGrid::Geo> DishGrid::layoutFor(int width) const
{
    QList<Geo> out;
    for (const QRectF& box : cardBoxes(width)) {
        Geo g;
        g.card = box;
        // The footer row sits 14 px above the card's bottom. Editar/Eliminar and Sí/No share it;
        // hitRect and paintCard pick one pair by the confirmation state.
        const qreal fy = g.card.bottom() - 14 - kFooterH;
        g.del = QRectF(g.card.right() - kPad - 40, fy, 40, kFooterH);
        // Editar stretches from the left padding to 8 px before the 40 px trash button: on a 250
        // px card it is 250 − 16 − 40 − 8 − 16 = 170 wide.
        g.edit = QRectF(g.card.left() + kPad, fy, g.del.left() - 8 - (g.card.left() + kPad), kFooterH);
        g.no = QRectF(g.card.right() - kPad - 48, fy, 48, kFooterH);
        g.si = QRectF(g.no.left() - 8 - 104, fy, 104, kFooterH);
        out.append(g);
    }
    return out;
}

void DishGrid::relayout()
{
    m_geo = layoutFor(width());
    update();
}

QRect DishGrid::hitRect(int card, Hit hit) const
{
    if (card < 0 || card >= m_items.size() || width() <= 0)
        return {};
    const bool confirming = m_confirmDel && *m_confirmDel == m_items[card].plato->id;
    // Falls back to a fresh layout when the cache is out of step with the items, as before the
    // first paint.
    const Geo g = m_geo.size() == m_items.size() ? m_geo[card] : layoutFor(width())[card];
    switch (hit) {
    case Hit::Editar:
        return confirming ? QRect() : g.edit.toRect();
    case Hit::Eliminar:
        return confirming ? QRect() : g.del.toRect();
    case Hit::Si:
        return confirming ? g.si.toRect() : QRect();
    case Hit::No:
        return confirming ? g.no.toRect() : QRect();
    case Hit::None:
        break;
    }
    return {};
}

QStringList DishGrid::texts(int card) const
{
    const auto& it = m_items[card];
    const auto& c = it.card;
    QStringList out{c.badge, it.plato->name, QStringLiteral("$") + fmt(it.plato->price),
                    QStringLiteral("Bs ") + fmt(it.plato->price * BCV())};
    if (m_mostrarNum)
        out << QStringLiteral("Costo $") + fmt(c.cost) << gananciaText(c);
    out << c.chips;
    if (m_confirmDel && *m_confirmDel == it.plato->id)
        out << QStringLiteral("¿Eliminar este plato?") << QStringLiteral("Sí, eliminar") << QStringLiteral("No");
    else
        out << QStringLiteral("Editar");
    return out;
}

std::pair<int, DishGrid::Hit> DishGrid::hitAt(const QPointF& pos) const
{
    // Takes the first card whose box holds the point, then its buttons in a fixed order; hitRect
    // empties the pair that card does not show. Inside a card but off every button gives None with
    // the card index; outside all cards gives -1.
    for (int i = 0; i < m_geo.size(); ++i) {
        if (!m_geo[i].card.contains(pos))
            continue;
        for (const Hit h : {Hit::Editar, Hit::Eliminar, Hit::Si, Hit::No})
            if (hitRect(i, h).contains(pos.toPoint()))
                return {i, h};
        return {i, Hit::None};
    }
    return {-1, Hit::None};
}

void DishGrid::mouseMoveEvent(QMouseEvent* e)
{
    const auto h = hitAt(e->position());
    paint::hover(this, m_hover, h, h.second != Hit::None);
}

void DishGrid::leaveEvent(QEvent*)
{
    m_hover = {-1, Hit::None};
    update();
}

void DishGrid::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const auto [i, hit] = hitAt(e->position());
    if (i < 0)
        return;
    const auto plato = m_items[i].plato;
    switch (hit) {
    case Hit::Editar:
        emit editar(plato);
        break;
    // Eliminar only asks for confirmation; the grid never changes its own confirmDel, so Sí/No
    // appear once the owner builds it again with this id.
    case Hit::Eliminar:
        emit pedirEliminar(plato->id);
        break;
    case Hit::Si:
        emit eliminar(plato->id);
        break;
    case Hit::No:
        emit cancelarEliminar();
        break;
    case Hit::None:
        break;
    }
}

void DishGrid::paintEvent(QPaintEvent* e)
{
    // Lays out on demand when the items and cache disagree; only cards touching the dirty rect are
    // painted.
    if (m_geo.size() != m_items.size())
        m_geo = layoutFor(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < m_geo.size(); ++i)
        if (m_geo[i].card.toAlignedRect().intersects(e->rect()))
            paintCard(p, i);
}

void DishGrid::paintCard(QPainter& p, int i) const
{
    const Tokens& t = Theme::current();
    const Item& it = m_items[i];
    const DishCard& c = it.card;
    const Geo& g = m_geo[i];
    // save/restore keep this card's opacity and pens from reaching the next card.
    p.save();
    if (c.dimmed)
        p.setOpacity(0.65);
    // A just-saved card gets a translucent 6 px green halo 2 px outside its box, then a 2 px green
    // border.
    if (c.justSaved) {
        p.setPen(QPen(QColor(46, 216, 163, 64), 6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(g.card.adjusted(-2, -2, 2, 2), radius::CARD + 2, radius::CARD + 2);
    }
    paint::card(p, g.card, c.justSaved ? colors::GREEN : QColor(), c.justSaved ? 2 : 1);

    const qreal left = g.card.left() + kPad;
    const qreal inner = g.card.width() - 2 * kPad;
    qreal y = g.card.top() + kPad;
    p.setFont(paint::emojiFont(30));
    p.setPen(t.text);
    p.drawText(QRectF(left, y, 60, 40), Qt::AlignLeft | Qt::AlignVCenter, it.plato->emoji);
    const qreal bw = paint::badgeWidth(c.badge);
    paint::badge(p, QRectF(g.card.right() - kPad - bw, y + 4, bw, 22), c.badge, QColor(QString::fromLatin1(c.badgeColor)));
    y += 40 + 6;

    p.setFont(paint::headingFont(17, QFont::Bold));
    p.setPen(t.text);
    p.drawText(QRectF(left, y, inner, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(it.plato->name, Qt::ElideRight, inner));
    y += 24 + 4;

    p.setFont(paint::headingFont(22, QFont::ExtraBold));
    p.setPen(colors::CORAL);
    const QString price = QStringLiteral("$") + fmt(it.plato->price);
    const qreal pw = QFontMetricsF(p.font()).horizontalAdvance(price);
    p.drawText(QRectF(left, y, pw + 2, 30), Qt::AlignLeft | Qt::AlignVCenter, price);
    p.setFont(paint::bodyFont(12));
    p.setPen(t.text4);
    p.drawText(QRectF(left + pw + 8, y + 4, inner - pw - 8, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Bs ") + fmt(it.plato->price * BCV()));
    y += 30;

    if (m_mostrarNum) {
        p.setFont(paint::bodyFont(13));
        p.setPen(t.text2);
        p.drawText(QRectF(left, y, inner, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Costo $") + fmt(c.cost));
        p.setPen(colors::GREEN);
        p.drawText(QRectF(left, y, inner, 24), Qt::AlignRight | Qt::AlignVCenter, gananciaText(c));
        y += 24;
    }
    if (!c.chips.isEmpty()) {
        y += 8;
        qreal x = left;
        for (int k = 0; k < c.chips.size(); ++k) {
            const QString& chipText = c.chips[k];
            const qreal w = m_chipWidths[i][k];
            if (x > left && x + w > left + inner) {
                x = left;
                y += kChipH + kChipGap;
            }
            paint::chip(p, QRectF(x, y, w, kChipH), chipText);
            x += w + kChipGap;
        }
    }

    // The rule sits 10.5 px above the footer; the half pixel centres the 1 px pen on a pixel row.
    const qreal ruleY = g.edit.top() - 10.5;
    p.setPen(QPen(t.line, 1));
    p.drawLine(QPointF(left, ruleY), QPointF(g.card.right() - kPad, ruleY));
    const bool confirming = m_confirmDel && *m_confirmDel == it.plato->id;
    const auto hovered = [&](Hit h) { return m_hover.first == i && m_hover.second == h; };
    if (confirming) {
        p.setFont(paint::bodyFont(13, QFont::DemiBold));
        p.setPen(colors::CORAL);
        p.drawText(QRectF(left, g.si.top(), g.si.left() - left - 6, kFooterH), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                   QStringLiteral("¿Eliminar este plato?"));
        paint::button(p, g.si, QStringLiteral("Sí, eliminar"), paint::ButtonKind::Danger, hovered(Hit::Si));
        paint::button(p, g.no, QStringLiteral("No"), paint::ButtonKind::Ghost, hovered(Hit::No));
    } else {
        paint::button(p, g.edit, QStringLiteral("Editar"), paint::ButtonKind::Secondary, hovered(Hit::Editar),
                      QStringLiteral("pencil"), t.text2);
        paint::button(p, g.del, QString(), paint::ButtonKind::Secondary, hovered(Hit::Eliminar), QStringLiteral("trash"),
                      colors::CORAL);
    }
    p.restore();
}

} // namespace kelu
