/*
 * Paints the lines given to setLineas, one row of ROW_HEIGHT pixels per purchase: an emoji on the
 * left, the description cut to the room the amount leaves, a payment icon and sub-line beneath it,
 * and the amount on the right. The fixed height follows the number of lines, so the card around it
 * grows and shrinks with the list.
 */
#include "compras_recientes.h"

#include "model/catalogs.h"
#include "ui/frame/icons.h"
#include "ui/frame/paint.h"
#include "ui/frame/theme.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

namespace kelu {

ComprasRecientes::ComprasRecientes(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("comprasRecientes"));
}

void ComprasRecientes::setLineas(QList<ComprasState::Linea> lineas)
{
    m_lineas = std::move(lineas);
    // Height is rows times 58: twelve lines give 696 pixels, none give 0.
    setFixedHeight(static_cast<int>(m_lineas.size()) * ROW_HEIGHT);
    update();
}

void ComprasRecientes::paintEvent(QPaintEvent*)
{
    const Tokens& t = Theme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont emoji = paint::emojiFont(20);
    const QFont descFont = paint::bodyFont(14, QFont::DemiBold);
    const QFont subFont = paint::bodyFont(12);
    const QFont amountFont = paint::headingFont(15, QFont::Bold);
    for (int i = 0; i < m_lineas.size(); ++i) {
        const auto& l = m_lineas[i];
        const qreal top = i * ROW_HEIGHT;
        if (i > 0) {
            p.setPen(QPen(t.line, 1));
            p.drawLine(QPointF(0, top + 0.5), QPointF(width(), top + 0.5));
        }
        p.setFont(emoji);
        p.setPen(t.text);
        p.drawText(QRectF(0, top, 34, ROW_HEIGHT), Qt::AlignCenter, l.icon);

        p.setFont(amountFont);
        const qreal amountW = QFontMetricsF(amountFont).horizontalAdvance(l.monto);
        // An amount not starting with "$" is the dash of a purchase with no cost, drawn in the
        // muted text4 colour.
        p.setPen(l.monto.startsWith(QLatin1Char('$')) ? t.text : t.text4);
        p.drawText(QRectF(width() - amountW - 2, top, amountW + 2, ROW_HEIGHT), Qt::AlignRight | Qt::AlignVCenter,
                   l.monto);

        const qreal left = 44;
        // The text column is what remains after the 44-pixel left edge, the amount and 14 pixels
        // of gap, never below 30.
        const qreal textW = std::max<qreal>(30, width() - amountW - 14 - left);
        p.setFont(descFont);
        p.setPen(t.text);
        p.drawText(QRectF(left, top + 9, textW, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(descFont).elidedText(l.desc, Qt::ElideRight, textW));
        qreal x = left;
        // An unknown method key draws no icon, and the sub-line then starts at the left of the
        // text column.
        if (const auto* pm = payMethod(l.method)) {
            const QPixmap icon = iconPixmap(QString::fromLatin1(pm->icon), QColor(QString::fromLatin1(pm->color)), 13,
                                            2, devicePixelRatioF());
            p.drawPixmap(QPointF(x, top + 33), icon);
            x += 18;
        }
        p.setFont(subFont);
        p.setPen(t.text3);
        p.drawText(QRectF(x, top + 29, textW - (x - left), 20), Qt::AlignLeft | Qt::AlignVCenter, l.sub);
    }
}

} // namespace kelu
