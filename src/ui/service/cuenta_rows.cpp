/*
 * Draws the lines of a table's account and the check-out's list of those lines. paintEmoji renders
 * each emoji once into a pixmap, keyed by emoji, size and screen density, and reuses it.
 * paintLineaCuenta lays a row out from the right: the amount, then an optional "−" button, then
 * from the left the emoji, the bold quantity and the name, shortened to fit what is left.
 * CuentaRows keeps the lines and paints each one in a ROW_H band. In edit mode it maps the pointer
 * to a row's "−" for hover, cursor and tooltip, and a left release there emits devolver with that
 * line's id.
 */
#include "cuenta_rows.h"

#include "model/money.h"
#include "ui/frame/paint.h"
#include "ui/frame/theme.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QHash>
#include <QPixmap>
#include <cmath>

namespace kelu {

namespace {
QString qtyText(const LineaCuenta& l)
{
    // The count followed by "×"; a quantity of 3 reads "3×".
    return QString::number(l.qty) + QStringLiteral("×");
}
QString amountText(const LineaCuenta& l)
{
    // The line total is price times quantity, so a price of 2.5 with quantity 4 formats 10.
    return QStringLiteral("$") + fmt(l.price * static_cast<double>(l.qty));
}
} // namespace

void paintEmoji(QPainter& p, const QRectF& box, const QString& emoji, int px)
{
    // A colour emoji is a large bitmap scaled at every draw; a map of busy tables draws hundreds,
    // so each one is scaled once per size and screen density.
    const qreal dpr = p.device()->devicePixelRatioF();
    // The size and the device pixel ratio are part of the key, so the same emoji at 16 px on a 1×
    // screen and on a 2× screen gets two entries.
    const QString key = emoji + QLatin1Char('/') + QString::number(px) + QLatin1Char('/') + QString::number(dpr);
    // Function-static, so it lives for the whole program and is shared by every caller, including
    // the map and the check-out.
    static QHash<QString, QPixmap> cache;
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        // The cache is bounded by dropping every entry once it holds more than 400, not one at a
        // time; entries are then rebuilt as they are drawn.
        if (cache.size() > 400)
            cache.clear();
        const QFont f = paint::emojiFont(px);
        const QFontMetricsF fm(f);
        // The width is the text advance rounded up plus 2 px so the glyph's edge is not cut off;
        // the height is the font's full height rounded up.
        const QSizeF size(std::ceil(fm.horizontalAdvance(emoji)) + 2, std::ceil(fm.height()));
        // The pixmap is sized in device pixels and tagged with the ratio so it paints at logical
        // size; a 20×18 box at ratio 2 is 40×36 pixels.
        QPixmap pm((size * dpr).toSize());
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter q(&pm);
        q.setRenderHint(QPainter::TextAntialiasing);
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        q.setFont(f);
        q.setPen(Theme::current().text);
        q.drawText(QRectF(QPointF(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter, emoji);
        q.end();
        it = cache.insert(key, pm);
    }
    // The logical size, so the vertical centring below is in widget units whatever the ratio.
    const QSizeF s = it->deviceIndependentSize();
    // Drawn at the box's left edge and centred on its middle; the box's width does not clip it.
    p.drawPixmap(QPointF(box.left(), box.center().y() - s.height() / 2), *it);
}

void paintLineaCuenta(QPainter& p, const QRectF& row, const LineaCuenta& l, int px, const QRectF& minus,
                      bool minusHover)
{
    const Tokens& t = Theme::current();
    p.save();
    const QString amount = amountText(l);
    p.setFont(paint::bodyFont(px, QFont::Bold));
    // The amount's width in the bold row font, plus 2 px; the amount is right-aligned in that
    // width at the row's right edge.
    const qreal aw = QFontMetricsF(p.font()).horizontalAdvance(amount) + 2;
    p.setPen(t.text);
    p.drawText(QRectF(row.right() - aw, row.top(), aw, row.height()), Qt::AlignRight | Qt::AlignVCenter, amount);
    // The name may reach 10 px short of the amount; a shown "−" moves this limit to 10 px left of
    // the button.
    qreal right = row.right() - aw - 10;
    if (!minus.isEmpty()) {
        QColor fill = colors::CORAL;
        // A stronger tint under the pointer (alpha 60) than at rest (alpha 31).
        fill.setAlpha(minusHover ? 60 : 31);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(minus, 8, 8);
        p.setPen(colors::CORAL);
        p.setFont(paint::bodyFont(16, QFont::Bold));
        p.drawText(minus, Qt::AlignCenter, QStringLiteral("−"));
        right = minus.left() - 10;
    }
    qreal x = row.left();
    // The emoji box is px + 10 wide and the emoji is drawn 3 px larger than the text. The quantity
    // starts px + 12 in, so at px 14 it starts 26 px from the row's left.
    paintEmoji(p, QRectF(x, row.top(), px + 10, row.height()), l.emoji, px + 3);
    x += px + 12;
    p.setPen(t.text);
    p.setFont(paint::bodyFont(px, QFont::Bold));
    const QString qty = qtyText(l);
    const qreal qw = QFontMetricsF(p.font()).horizontalAdvance(qty);
    p.drawText(QRectF(x, row.top(), qw + 2, row.height()), Qt::AlignLeft | Qt::AlignVCenter, qty);
    // The name starts 6 px after the quantity's measured width.
    x += qw + 6;
    p.setFont(paint::bodyFont(px));
    p.setPen(t.text2);
    // Clamped at zero, so on a very narrow row the elided name is empty instead of getting a
    // negative width.
    const qreal nameW = std::max<qreal>(0, right - x);
    p.drawText(QRectF(x, row.top(), nameW, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(l.name, Qt::ElideRight, nameW));
    // Restoring undoes the font, pen and brush changes, so the caller's painter is left as it was.
    p.restore();
}

CuentaRows::CuentaRows(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cuentaRows"));
    // Tracking lets mouseMoveEvent run with no button pressed, which the hover highlight needs.
    setMouseTracking(true);
    // A fixed vertical policy keeps the height at sizeHint, count() × ROW_H.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CuentaRows::setLineas(QList<LineaCuenta> lineas)
{
    m_lineas = std::move(lineas);
    // The old hover index could now point at a different line or past the end, so it is cleared.
    m_hover = -1;
    // The height depends on the number of lines, so the layout is asked to size the widget again.
    updateGeometry();
    update();
}

void CuentaRows::setEditMode(bool on)
{
    m_edit = on;
    // Switching modes adds or removes the buttons, so any hover is stale.
    m_hover = -1;
    update();
}

QRect CuentaRows::minusRect(int row) const
{
    // An empty rect outside edit mode or for an out-of-range row; minusAt then never matches,
    // which turns off hover, clicks and the tooltip.
    if (!m_edit || row < 0 || row >= count())
        return {};
    const QString amount = amountText(m_lineas[row]);
    // Measured with the same 14 px bold font that paintEvent passes on, so the hit area lines up
    // with the drawn amount.
    const qreal aw = QFontMetricsF(paint::bodyFont(14, QFont::Bold)).horizontalAdvance(amount) + 2;
    const int size = 30;
    // The button is square and centred in its row. With width 400 and aw 60, x = 400 − 60 − 10 −
    // 30 = 300 and y = row × 40 + 5.
    return QRect(static_cast<int>(width() - aw - 10 - size), row * ROW_H + (ROW_H - size) / 2, size, size);
}

QStringList CuentaRows::texts(int row) const
{
    // row must be in range. The four strings come in the order the row paints them.
    const auto& l = m_lineas[row];
    return {l.emoji, qtyText(l), l.name, amountText(l)};
}

int CuentaRows::minusAt(const QPoint& pos) const
{
    // Integer division picks the row band; y = 85 falls in row 2. The rect test then rejects
    // points outside that row's button.
    const int row = pos.y() / ROW_H;
    return minusRect(row).contains(pos) ? row : -1;
}

void CuentaRows::paintEvent(QPaintEvent*)
{
    const Tokens& t = Theme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count(); ++i) {
        const QRectF row(0, i * ROW_H, width(), ROW_H);
        // The separator is drawn only between rows, never above the first one.
        if (i > 0) {
            p.setPen(QPen(t.line, 1));
            // Offset by half a pixel so the 1 px line covers one pixel row under antialiasing.
            p.drawLine(QPointF(0, row.top() + 0.5), QPointF(width(), row.top() + 0.5));
        }
        // Painted at 14 px. Outside edit mode minusRect is empty, so no button is drawn.
        paintLineaCuenta(p, row, m_lineas[i], 14, QRectF(minusRect(i)), m_hover == i);
    }
}

void CuentaRows::mouseMoveEvent(QMouseEvent* e)
{
    const int h = minusAt(e->position().toPoint());
    // The widget repaints and the cursor changes only when the hovered button changes, not on
    // every move.
    if (h != m_hover) {
        m_hover = h;
        setCursor(h < 0 ? Qt::ArrowCursor : Qt::PointingHandCursor);
        update();
    }
}

void CuentaRows::leaveEvent(QEvent*)
{
    // Cleared on leave so the highlight does not stay after the pointer exits.
    m_hover = -1;
    update();
}

void CuentaRows::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The button is found again at release time, so pressing on one button and releasing off it
    // does nothing.
    const int row = minusAt(e->position().toPoint());
    if (row >= 0)
        emit devolver(m_lineas[row].id);
}

bool CuentaRows::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        // The tooltip shows only over a "−"; anywhere else a tooltip already showing is hidden.
        if (minusAt(help->pos()) >= 0)
            QToolTip::showText(help->globalPos(), QStringLiteral("Devolver uno"), this);
        else
            QToolTip::hideText();
        // The event is consumed in both cases so the base class does not show a tooltip of its
        // own.
        return true;
    }
    return QWidget::event(e);
}

} // namespace kelu
