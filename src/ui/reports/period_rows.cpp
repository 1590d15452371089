/*
 * Paints one fixed-height row for each of BalanceState's periods, showing its label, its count,
 * its total and a bar, and emits elegido with the key of the row pressed. refresh sizes the widget
 * from the row count, so a scroll area shows only part of it. paintEvent then draws only the rows
 * that cross the exposed rectangle. Hover is kept in m_hover, and only the old and new hovered
 * rows are repainted. The state is held by reference and must outlive the widget.
 */
#include "period_rows.h"

#include "model/money.h"
#include "ui/frame/paint.h"
#include "ui/frame/theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace kelu {

PeriodRows::PeriodRows(const BalanceState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("periodRows"));
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    refresh();
}

void PeriodRows::refresh()
{
    // At least 1 px high, even with no periods.
    setFixedHeight(std::max(1, rowCount() * ROW_HEIGHT));
    update();
}

void PeriodRows::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Tokens& t = Theme::current();
    const auto& periodos = m_state.periodos();
    const int chosen = m_state.actual().key;
    // Rows come from the exposed rectangle, e.g. top 120 and bottom 260 give rows 2 to 5.
    const int first = std::max(0, e->rect().top() / ROW_HEIGHT);
    const int last = std::min(rowCount() - 1, e->rect().bottom() / ROW_HEIGHT);
    const QFont name = paint::bodyFont(14, QFont::DemiBold);
    const QFont bold = paint::bodyFont(14, QFont::Bold);
    const QFont small = paint::bodyFont(12);
    const QFont amount = paint::headingFont(15, QFont::Bold);
    // Counts only the rows drawn in this pass, for paintedRows.
    m_painted = 0;
    for (int i = first; i <= last; ++i) {
        ++m_painted;
        const Periodo& per = periodos[i];
        const bool sel = per.key == chosen;
        const QRectF r = rowRect(i).adjusted(4, 2, -4, -2);
        if (sel || i == m_hover) {
            p.setPen(Qt::NoPen);
            QColor bg = sel ? t.accent : t.surface2;
            // The chosen row gets a faint tint of the accent colour; a hovered row gets the plain
            // surface colour.
            if (sel)
                bg.setAlpha(0x14);
            p.setBrush(bg);
            p.drawRoundedRect(r, 10, 10);
        }
        const QRectF in = r.adjusted(10, 5, -10, -6);
        const QString total = QStringLiteral("$") + fmt(per.total);
        p.setFont(amount);
        // The 2 px of slack keep the bold total from being clipped.
        const double aw = QFontMetricsF(amount).horizontalAdvance(total) + 2;
        p.setPen(sel ? colors::CORAL : t.text);
        p.drawText(QRectF(in.right() - aw, in.top(), aw, 22), Qt::AlignRight | Qt::AlignVCenter, total);
        const QString lbl = m_state.label(per);
        p.setFont(sel ? bold : name);
        const QFontMetricsF nm(p.font());
        const double lw = nm.horizontalAdvance(lbl);
        p.setPen(t.text);
        p.drawText(QRectF(in.left(), in.top(), lw + 2, 22), Qt::AlignLeft | Qt::AlignVCenter, lbl);
        p.setFont(small);
        p.setPen(t.text4);
        // The count takes the room left between the label and the total; its width never goes
        // below 0.
        p.drawText(QRectF(in.left() + lw + 2, in.top(), std::max(0.0, in.width() - lw - aw - 8), 22),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral(" · ") + QString::number(per.count));
        const QRectF track(in.left(), in.bottom() - 8, in.width(), 6);
        p.setPen(Qt::NoPen);
        p.setBrush(t.surface2);
        p.drawRoundedRect(track, 3, 3);
        const int pct = m_state.barPct(per);
        if (pct > 0) {
            // At least 6 px wide, so a small but nonzero share stays visible.
            const QRectF fill(track.left(), track.top(), std::max(6.0, track.width() * pct / 100.0), track.height());
            if (sel) {
                QLinearGradient g(fill.topLeft(), fill.topRight());
                g.setColorAt(0, colors::CORAL);
                g.setColorAt(1, colors::CORAL_LIGHT);
                p.setBrush(g);
            } else {
                p.setBrush(t.text4);
            }
            p.drawRoundedRect(fill, 3, 3);
        }
    }
}

void PeriodRows::mouseMoveEvent(QMouseEvent* e)
{
    const int row = static_cast<int>(e->position().y()) / ROW_HEIGHT;
    // A position outside the rows clears the hover.
    const int hover = row >= 0 && row < rowCount() ? row : -1;
    if (hover != m_hover) {
        if (m_hover >= 0)
            update(rowRect(m_hover));
        m_hover = hover;
        if (m_hover >= 0)
            update(rowRect(m_hover));
    }
}

void PeriodRows::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int row = static_cast<int>(e->position().y()) / ROW_HEIGHT;
    // A press below the last row chooses nothing.
    if (row >= 0 && row < rowCount())
        emit elegido(m_state.periodos()[row].key);
}

void PeriodRows::leaveEvent(QEvent*)
{
    if (m_hover >= 0)
        update(rowRect(m_hover));
    // Leaving the widget repaints the old hovered row and clears the hover.
    m_hover = -1;
}

} // namespace kelu
