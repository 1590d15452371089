/*
 * Shows the saved closings on the admin screen. CierresLista paints them as rows of ROW_HEIGHT px,
 * tracks a hovered row and a keyboard-current row, and emits abrir with a row index on click,
 * Enter or Space. CierresCard builds every row with filaDe, but hands the list either the first
 * SHOWN rows or all of them, as its toggle button decides. With no closings, it shows only the
 * empty message. The rows shown are always a prefix of m_filas, so an index from abrir is also the
 * index in the full list.
 */
#include "cierres_view.h"

#include "ui/frame/paint.h"
#include "ui/frame/theme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace kelu {

CierresLista::CierresLista(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cierresLista"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void CierresLista::setFilas(QList<CierreFila> filas)
{
    m_filas = std::move(filas);
    // The row count may have changed, so hover is dropped and the current row is clamped into
    // range, to 0 when the list is empty.
    m_hover = -1;
    m_current = std::clamp(m_current, 0, std::max(0, static_cast<int>(m_filas.size()) - 1));
    // The widget is exactly as tall as its rows, so an enclosing layout or scroll area sees the
    // whole list.
    setFixedHeight(static_cast<int>(m_filas.size()) * ROW_HEIGHT);
    update();
}

int CierresLista::rowAt(const QPointF& pos) const
{
    // Integer division truncates toward zero, so a y just above the top would give row 0; the y >=
    // 0 test rules that case out.
    const int row = static_cast<int>(pos.y()) / ROW_HEIGHT;
    return pos.y() >= 0 && row < m_filas.size() ? row : -1;
}

void CierresLista::mouseMoveEvent(QMouseEvent* e)
{
    const int row = rowAt(e->position());
    paint::hover(this, m_hover, row, row >= 0);
}

void CierresLista::leaveEvent(QEvent*)
{
    m_hover = -1;
    update();
}

void CierresLista::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (const int row = rowAt(e->position()); row >= 0) {
        m_current = row;
        emit abrir(row);
    }
}

void CierresLista::keyPressEvent(QKeyEvent* e)
{
    const int last = static_cast<int>(m_filas.size()) - 1;
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (last >= 0) {
            // Up and Down stop at the first and last rows without wrapping, and only move the
            // highlight; nothing is opened.
            m_current = std::clamp(m_current + (e->key() == Qt::Key_Up ? -1 : 1), 0, last);
            update();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // This fails only on an empty list, where last is -1 and m_current is 0.
        if (m_current <= last)
            emit abrir(m_current);
        break;
    default:
        QWidget::keyPressEvent(e);
    }
}

void CierresLista::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // The current row's highlight depends on hasFocus, so a change of focus needs a repaint.
    update();
}

void CierresLista::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

void CierresLista::paintEvent(QPaintEvent* e)
{
    const Tokens& t = Theme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont fechaFont = paint::bodyFont(14, QFont::DemiBold);
    const QFont smallFont = paint::bodyFont(12);
    const QFont amountFont = paint::headingFont(15, QFont::Bold);
    const QFontMetricsF amountM(amountFont), smallM(smallFont), fechaM(fechaFont);
    // Only the rows that meet the exposed rectangle are painted.
    const int first = std::max(0, e->rect().top() / ROW_HEIGHT);
    const int last = std::min(static_cast<int>(m_filas.size()) - 1, e->rect().bottom() / ROW_HEIGHT);
    // Two columns of amounts at the right, as wide as the widest amount shown (at least their caption).
    const QString ventasCap = QStringLiteral("Ventas"), netaCap = QStringLiteral("Ganancia neta");
    qreal ventasW = smallM.horizontalAdvance(ventasCap), netaW = smallM.horizontalAdvance(netaCap);
    // The widths come from every row, not just the painted ones, so the columns stay in place
    // across partial repaints.
    for (const auto& f : m_filas) {
        ventasW = std::max(ventasW, amountM.horizontalAdvance(f.ventas));
        netaW = std::max(netaW, amountM.horizontalAdvance(f.neta));
    }
    const qreal pad = 10, gap = 18;
    const qreal netaX = width() - pad - netaW;
    const qreal ventasX = netaX - gap - ventasW;
    // The date and detail keep at least 40 px, even if that runs them under the amounts.
    const qreal textW = std::max<qreal>(40, ventasX - gap - pad);
    for (int i = first; i <= last; ++i) {
        const CierreFila& f = m_filas[i];
        const QRectF r = rowRect(i);
        const bool chosen = hasFocus() && i == m_current;
        const auto marked = [&](int row) { return row == m_hover || (hasFocus() && row == m_current); };
        if (marked(i)) {
            p.setPen(chosen ? QPen(t.accent, 1) : Qt::NoPen);
            p.setBrush(t.surface2);
            p.drawRoundedRect(r.adjusted(0.5, 2.5, -0.5, -2.5), radius::CHIP, radius::CHIP);
        } else if (i > 0 && !marked(i - 1)) {
            p.setPen(QPen(t.line, 1));
            p.drawLine(QPointF(pad, r.top() + 0.5), QPointF(width() - pad, r.top() + 0.5));
        }
        p.setFont(fechaFont);
        p.setPen(t.text);
        p.drawText(QRectF(pad, r.top() + 9, textW, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   fechaM.elidedText(f.fecha, Qt::ElideRight, textW));
        p.setFont(smallFont);
        p.setPen(t.text3);
        p.drawText(QRectF(pad, r.top() + 30, textW, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   smallM.elidedText(f.detalle, Qt::ElideRight, textW));
        auto column = [&](qreal x, qreal w, const QString& caption, const QString& amount, const QColor& color) {
            p.setFont(smallFont);
            p.setPen(t.text3);
            p.drawText(QRectF(x, r.top() + 8, w, 18), Qt::AlignRight | Qt::AlignVCenter, caption);
            p.setFont(amountFont);
            p.setPen(color);
            p.drawText(QRectF(x, r.top() + 27, w, 22), Qt::AlignRight | Qt::AlignVCenter, amount);
        };
        column(ventasX, ventasW, ventasCap, f.ventas, t.text);
        // A negative net is coral and every other net green, as in the closing's own card.
        column(netaX, netaW, netaCap, f.neta, f.negativa ? colors::CORAL : colors::GREEN);
    }
}

CierresCard::CierresCard(QWidget* parent) : Card(parent)
{
    setObjectName(QStringLiteral("cierresCard"));
    body()->setSpacing(8);
    m_vacio = label(QStringLiteral("Aún no hay cierres guardados. Cada vez que cierras el día, su reporte Z "
                                   "queda aquí para verlo y reimprimirlo."),
                    "sub", this);
    m_vacio->setObjectName(QStringLiteral("cierresVacioLabel"));
    body()->addWidget(m_vacio);
    // The hint, and at its right the spreadsheet of every closing.
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    m_hint = label(QStringLiteral("Toca un cierre para verlo tal como se cerró y reimprimirlo."), "sub", this);
    top->addWidget(m_hint, 1);
    m_excelB = button(QStringLiteral("Exportar Excel"), "secondary", this);
    m_excelB->setObjectName(QStringLiteral("cierresExcelButton"));
    m_excelB->setToolTip(QStringLiteral("Guardar una hoja de cálculo con todos los cierres guardados"));
    top->addWidget(m_excelB, 0, Qt::AlignVCenter);
    body()->addLayout(top);
    m_lista = new CierresLista(this);
    body()->addWidget(m_lista);
    m_todosB = button(QString(), "secondary", this);
    m_todosB->setObjectName(QStringLiteral("verTodosCierresButton"));
    body()->addWidget(m_todosB, 0, Qt::AlignLeft);
    connect(m_lista, &CierresLista::abrir, this, &CierresCard::abrir);
    connect(m_excelB, &QPushButton::clicked, this, &CierresCard::exportar);
    connect(m_todosB, &QPushButton::clicked, this, [this] {
        // Toggling only flips between the short list and the full one; refresh redraws from the
        // rows already built.
        m_todos = !m_todos;
        refresh();
    });
}

void CierresCard::setCierres(const Lista<CierreGuardado>& cierres)
{
    // Rows are rebuilt from every closing, and m_todos stays as it was.
    m_filas.clear();
    for (const auto& g : cierres)
        m_filas.append(filaDe(*g));
    refresh();
}

void CierresCard::refresh()
{
    const bool vacio = m_filas.isEmpty();
    m_vacio->setVisible(vacio);
    m_hint->setVisible(!vacio);
    m_excelB->setVisible(!vacio);
    m_lista->setVisible(!vacio);
    // mid gives the first SHOWN rows, or all of them when there are fewer.
    m_lista->setFilas(m_todos ? m_filas : m_filas.mid(0, SHOWN));
    // The toggle appears only when there are more than SHOWN closings; its text gives the full
    // count or offers the short list back.
    m_todosB->setVisible(m_filas.size() > SHOWN);
    m_todosB->setText(m_todos ? QStringLiteral("Ver solo los últimos %1").arg(SHOWN)
                              : QStringLiteral("Ver todos (%1)").arg(m_filas.size()));
}

} // namespace kelu
