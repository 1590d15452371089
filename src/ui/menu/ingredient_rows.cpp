/*
 * Paints the inventory rows for a chosen subset of an ingredient list and turns clicks into
 * signals. setShown takes indices into the list and sets the widget's height to one 66 px row
 * each; setAdding names the row whose Reponer button is swapped for three quick-amount buttons and
 * a close button. hitRect is the single source of button geometry: hitAt, mouseReleaseEvent and
 * paintEvent all read it, so painted and clickable areas match.
 */
#include "ingredient_rows.h"

#include "inventario_state.h"
#include "model/money.h"
#include "ui/frame/paint.h"
#include "ui/frame/theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace kelu {

namespace {
constexpr int kPad = 14;
constexpr int kButtonH = 34;
constexpr int kAmountW = 58;
constexpr int kCloseW = 38;
constexpr int kReponerW = 92;
// Width of the open row's controls: three 58 px amounts, the 38 px close and three 6 px gaps, 230
// px.
constexpr int kControlW = 3 * kAmountW + kCloseW + 3 * 6;
} // namespace

// m_ings is a reference, so the list must outlive this widget; rows read it on every paint.
IngredientRows::IngredientRows(const Lista<Ingrediente>& ings, QWidget* parent) : QWidget(parent), m_ings(ings)
{
    setObjectName(QStringLiteral("ingredientRows"));
    setMouseTracking(true);
}

void IngredientRows::setShown(QList<int> indices)
{
    m_shown = std::move(indices);
    // Height is fixed to the rows: 10 shown rows give 660 px.
    setFixedHeight(static_cast<int>(m_shown.size()) * ROW_HEIGHT);
    update();
}

void IngredientRows::setAdding(const QString& id)
{
    // Only the row whose id equals this one is open; an id matching no row leaves all closed.
    m_adding = id;
    update();
}

QRect IngredientRows::hitRect(int row, Hit hit, int amount) const
{
    if (row < 0 || row >= m_shown.size())
        return {};
    const Ingrediente& ing = ingAt(row);
    const bool open = ing.id == m_adding;
    // Buttons are centred in the row: (66 − 34) / 2 = 16 px below its top.
    const int top = row * ROW_HEIGHT + (ROW_HEIGHT - kButtonH) / 2;
    const int right = width() - kPad;
    switch (hit) {
    case Hit::Reponer:
        return open ? QRect() : QRect(right - kReponerW, top, kReponerW, kButtonH);
    case Hit::Cerrar:
        return open ? QRect(right - kCloseW, top, kCloseW, kButtonH) : QRect();
    case Hit::Amount:
        if (!open || amount < 0 || amount > 2)
            return {};
        // Amount buttons step 64 px from the control's left edge; amount 2 ends at right − 44, 6
        // px before the close button.
        return QRect(right - kControlW + amount * (kAmountW + 6), top, kAmountW, kButtonH);
    case Hit::None:
        break;
    }
    return {};
}

QStringList IngredientRows::texts(int row) const
{
    const Ingrediente& ing = ingAt(row);
    QStringList out{ing.emoji + QLatin1Char(' ') + ing.name, QStringLiteral("$") + fmtUnitario(ing.cost) + QStringLiteral(" / ") + ing.unit,
                    fmt(ing.stock), ing.unit};
    if (isLow(ing))
        out << QStringLiteral("● bajo");
    return out;
}

IngredientRows::HitAt IngredientRows::hitAt(const QPointF& pos) const
{
    // Rows all have the same height, so the row is the y divided by 66.
    const int row = static_cast<int>(pos.y()) / ROW_HEIGHT;
    if (row < 0 || row >= m_shown.size())
        return {};
    const QPoint pt = pos.toPoint();
    if (hitRect(row, Hit::Reponer).contains(pt))
        return {row, Hit::Reponer, 0};
    if (hitRect(row, Hit::Cerrar).contains(pt))
        return {row, Hit::Cerrar, 0};
    for (int a = 0; a < 3; ++a)
        if (hitRect(row, Hit::Amount, a).contains(pt))
            return {row, Hit::Amount, a};
    return {row, Hit::None, 0};
}

void IngredientRows::mouseMoveEvent(QMouseEvent* e)
{
    const HitAt h = hitAt(e->position());
    paint::hover(this, m_hover, h, h.hit != Hit::None);
}

void IngredientRows::leaveEvent(QEvent*)
{
    m_hover = {};
    update();
}

void IngredientRows::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const HitAt h = hitAt(e->position());
    if (h.row < 0)
        return;
    const Ingrediente& ing = ingAt(h.row);
    switch (h.hit) {
    case Hit::Reponer:
        emit reponer(ing.id);
        break;
    case Hit::Cerrar:
        emit cerrar();
        break;
    case Hit::Amount:
        // The index picks from quickAmounts, the same list paintEvent labels the buttons from, so
        // the sum matches the label shown.
        emit sumar(ing.id, InventarioState::quickAmounts(ing.unit)[h.amount]);
        break;
    case Hit::None:
        break;
    }
}

void IngredientRows::paintEvent(QPaintEvent* e)
{
    const Tokens& t = Theme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only rows crossing the dirty rect are painted, which keeps a long list cheap to redraw.
    const int first = std::max(0, e->rect().top() / ROW_HEIGHT);
    const int last = std::min(static_cast<int>(m_shown.size()) - 1, e->rect().bottom() / ROW_HEIGHT);
    // Fonts are built once per paint, not once per row.
    const QFont emojiFont = paint::emojiFont(24);
    const QFont nameFont = paint::bodyFont(14, QFont::DemiBold);
    const QFont smallFont = paint::bodyFont(12);
    const QFont stockFont = paint::headingFont(17, QFont::Bold);
    for (int row = first; row <= last; ++row) {
        const Ingrediente& ing = ingAt(row);
        const int top = row * ROW_HEIGHT;
        if (row > 0) {
            p.setPen(QPen(t.line, 1));
            // A rule above every row but the first separates them; the half pixel keeps the 1 px
            // line sharp.
            p.drawLine(QPointF(kPad, top + 0.5), QPointF(width() - kPad, top + 0.5));
        }
        p.setFont(emojiFont);
        p.setPen(t.text);
        p.drawText(QRect(kPad, top, 36, ROW_HEIGHT), Qt::AlignCenter, ing.emoji);
        const bool open = ing.id == m_adding;
        // The stock column ends 14 px before whichever control the row shows, so opening a row
        // shifts its stock left.
        const int controlLeft = width() - kPad - (open ? kControlW : kReponerW);
        const int stockRight = controlLeft - 14;
        const bool low = isLow(ing);

        // Stock, right-aligned before the control.
        p.setFont(smallFont);
        const qreal unitW = QFontMetricsF(smallFont).horizontalAdvance(ing.unit);
        p.setPen(t.text3);
        p.drawText(QRectF(stockRight - unitW, top + 10, unitW + 1, 26), Qt::AlignLeft | Qt::AlignBottom, ing.unit);
        p.setFont(stockFont);
        p.setPen(low ? colors::CORAL : t.text);
        const QString stock = fmt(ing.stock);
        const qreal stockW = QFontMetricsF(stockFont).horizontalAdvance(stock);
        p.drawText(QRectF(stockRight - unitW - 5 - stockW, top + 8, stockW + 1, 28), Qt::AlignRight | Qt::AlignBottom, stock);
        // The unit is drawn first so the stock figure can sit 5 px to its left; the name column
        // ends 12 px before the figure.
        qreal textRight = stockRight - unitW - 5 - stockW - 12;
        if (low) {
            p.setFont(paint::bodyFont(12, QFont::DemiBold));
            p.setPen(colors::CORAL);
            p.drawText(QRectF(stockRight - 120, top + 36, 120, 20), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("● bajo"));
        }

        // Name and unit cost.
        const qreal textLeft = kPad + 48;
        // A wide stock figure still leaves the name at least 40 px.
        const qreal textW = std::max<qreal>(40, textRight - textLeft);
        p.setFont(nameFont);
        p.setPen(t.text);
        p.drawText(QRectF(textLeft, top + 12, textW, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(nameFont).elidedText(ing.name, Qt::ElideRight, textW));
        p.setFont(smallFont);
        p.setPen(t.text4);
        p.drawText(QRectF(textLeft, top + 34, textW, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("$") + fmtUnitario(ing.cost) + QStringLiteral(" / ") + ing.unit);

        // Matching the amount index too lights only the hovered one of the three.
        const auto hovered = [&](Hit h, int a = 0) { return m_hover.row == row && m_hover.hit == h && m_hover.amount == a; };
        if (!open) {
            paint::button(p, hitRect(row, Hit::Reponer), QStringLiteral("Reponer"), paint::ButtonKind::Accent,
                          hovered(Hit::Reponer));
            continue;
        }
        const QList<int> amounts = InventarioState::quickAmounts(ing.unit);
        for (int a = 0; a < 3; ++a)
            paint::button(p, hitRect(row, Hit::Amount, a), QStringLiteral("+") + QString::number(amounts[a]),
                          paint::ButtonKind::Tint, hovered(Hit::Amount, a));
        paint::button(p, hitRect(row, Hit::Cerrar), QStringLiteral("✕"), paint::ButtonKind::Ghost, hovered(Hit::Cerrar));
    }
}

} // namespace kelu
