/*
 * Paints the printable menu's dish list and turns mouse and keyboard input into toggled signals.
 * The constructor lays out fixed-height heading and dish rows once from the builder state's
 * groups, and rowAt maps a y coordinate back to a row index. Two indices drive the highlight:
 * m_hover follows the mouse and m_current is the keyboard cursor. The widget never changes which
 * dishes are included. It emits toggled and reads incluido from the state again on each paint, so
 * the tick appears only once the state has been updated.
 */
#include "menu_ticks.h"

#include "model/money.h"
#include "ui/frame/paint.h"
#include "ui/frame/theme.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kelu {

namespace {
constexpr int kPad = 6;
constexpr int kBox = 18;

// A dish without an emoji shows just its name, with no leading space.
QString dishText(const Plato& p)
{
    return p.emoji.isEmpty() ? p.name : p.emoji + QLatin1Char(' ') + p.name;
}
} // namespace

MenuTicks::MenuTicks(const MenuBuilderState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("menuTicks"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Rows are stacked from the top: a group with two dishes puts its heading at 0, its dishes at
    // 34 and 72, and the total height at 110.
    int y = 0;
    for (const auto& g : m_state.grupos()) {
        m_rows.append(Row{g.cat, nullptr, y, HEADING_HEIGHT});
        y += HEADING_HEIGHT;
        for (const auto& p : g.platos) {
            m_rows.append(Row{QString(), p, y, ROW_HEIGHT});
            y += ROW_HEIGHT;
        }
    }
    m_height = y;
    // The height is fixed because rows are never added after construction.
    setFixedHeight(m_height);
    // The keyboard cursor starts on the first dish row, skipping headings. It stays -1 when there
    // are no dishes.
    for (int i = 0; i < m_rows.size() && m_current < 0; ++i)
        if (m_rows[i].plato)
            m_current = i;
}

QRect MenuTicks::rowRect(std::int64_t id) const
{
    for (const auto& r : m_rows)
        if (r.plato && r.plato->id == id)
            return QRect(0, r.top, width(), r.height);
    return {};
}

QStringList MenuTicks::texts() const
{
    QStringList out;
    for (const auto& r : m_rows) {
        if (!r.plato) {
            out << r.heading;
            continue;
        }
        // The inclusion mark is read from the state at call time, so the text matches what the
        // next paint would show.
        out << (m_state.incluido(r.plato->id) ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + dishText(*r.plato) +
                   QStringLiteral(" | $") + fmt(r.plato->price);
    }
    return out;
}

int MenuTicks::rowAt(int y) const
{
    // Linear search over the rows. Returns -1 above the first row, below the last one, or when
    // there are no rows.
    for (int i = 0; i < m_rows.size(); ++i)
        if (y >= m_rows[i].top && y < m_rows[i].top + m_rows[i].height)
            return i;
    return -1;
}

void MenuTicks::mouseMoveEvent(QMouseEvent* e)
{
    int row = rowAt(static_cast<int>(e->position().y()));
    // Heading rows are not hover targets, so pointing at one counts as no row.
    if (row >= 0 && !m_rows[row].plato)
        row = -1;
    paint::hover(this, m_hover, row, row >= 0);
}

void MenuTicks::leaveEvent(QEvent*)
{
    // Clears the hover highlight when the pointer leaves the widget.
    m_hover = -1;
    update();
}

void MenuTicks::mouseReleaseEvent(QMouseEvent* e)
{
    // Only a left-button release toggles. Headings and the space outside any row are ignored.
    if (e->button() != Qt::LeftButton)
        return;
    const int row = rowAt(static_cast<int>(e->position().y()));
    if (row < 0 || !m_rows[row].plato)
        return;
    // A click also moves the keyboard cursor, so Space afterwards toggles the same dish.
    m_current = row;
    emit toggled(m_rows[row].plato->id);
    update();
}

void MenuTicks::moveCurrent(int step)
{
    // Steps past heading rows and stops at either end without wrapping. When no dish lies that
    // way, m_current keeps its value.
    for (int i = m_current + step; i >= 0 && i < m_rows.size(); i += step)
        if (m_rows[i].plato) {
            m_current = i;
            update();
            return;
        }
}

void MenuTicks::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Up:
        moveCurrent(-1);
        break;
    case Qt::Key_Down:
        moveCurrent(1);
        break;
    case Qt::Key_Space:
        // m_current is only ever set to a dish row, so plato is non-null here.
        if (m_current >= 0) {
            emit toggled(m_rows[m_current].plato->id);
            update();
        }
        break;
    default:
        // Other keys go to the base class, which lets Tab and other shortcuts propagate.
        QWidget::keyPressEvent(e);
    }
}

void MenuTicks::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // Repaints because the cursor outline is drawn only while the widget has focus.
    update();
}

void MenuTicks::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

void MenuTicks::paintEvent(QPaintEvent* e)
{
    const Tokens& t = Theme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont headingFont = paint::bodyFont(13, QFont::Bold);
    const QFont nameFont = paint::bodyFont(14);
    const QFont priceFont = paint::bodyFont(13);
    const QRect clip = e->rect();
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows[i];
        // Rows entirely outside the exposed area are skipped.
        if (r.top + r.height < clip.top() || r.top > clip.bottom())
            continue;
        if (!r.plato) {
            p.setFont(headingFont);
            p.setPen(t.text3);
            // The heading text starts 8 pixels below the row's top, leaving a gap above each
            // category.
            p.drawText(QRect(kPad, r.top + 8, width() - 2 * kPad, r.height - 8), Qt::AlignLeft | Qt::AlignVCenter,
                       r.heading);
            continue;
        }
        const QRectF row(0, r.top, width(), r.height);
        // The background is drawn for the hovered row and for the focused cursor row. Only the
        // focused cursor row gets the accent outline.
        if (i == m_hover || (hasFocus() && i == m_current)) {
            p.setPen(i == m_current && hasFocus() ? QPen(t.accent, 1) : Qt::NoPen);
            p.setBrush(t.surface2);
            p.drawRoundedRect(row.adjusted(0.5, 1.5, -0.5, -1.5), radius::CHIP, radius::CHIP);
        }
        const bool on = m_state.incluido(r.plato->id);
        // The box is vertically centred: with a row height of 38 and a box of 18, it starts 10
        // pixels below the row's top.
        const QRectF box(kPad + 4, r.top + (r.height - kBox) / 2.0, kBox, kBox);
        p.setPen(on ? Qt::NoPen : QPen(t.text4, 1.5));
        p.setBrush(on ? t.accent : Qt::transparent);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        if (on) {
            QPainterPath tick;
            tick.moveTo(box.left() + 4.5, box.center().y() + 0.5);
            tick.lineTo(box.left() + 7.8, box.bottom() - 5);
            tick.lineTo(box.right() - 4, box.top() + 5);
            p.setPen(QPen(colors::INK, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
        // The price is measured first because its width decides how much space the name has.
        const QString price = QStringLiteral("$") + fmt(r.plato->price);
        p.setFont(priceFont);
        const qreal priceW = QFontMetricsF(priceFont).horizontalAdvance(price);
        p.setPen(t.text3);
        p.drawText(QRectF(width() - kPad - 4 - priceW, r.top, priceW + 1, r.height), Qt::AlignRight | Qt::AlignVCenter,
                   price);
        const qreal textLeft = box.right() + 12;
        // The name fills the space between the box and the price, never narrower than 20, and is
        // elided on the right when it is too long.
        const qreal textW = std::max<qreal>(20, width() - kPad - 4 - priceW - 12 - textLeft);
        p.setFont(nameFont);
        p.setPen(on ? t.text : t.text3);
        p.drawText(QRectF(textLeft, r.top, textW, r.height), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(nameFont).elidedText(dishText(*r.plato), Qt::ElideRight, textW));
    }
}

} // namespace kelu
