/*
 * Paints the dishes to pick from as a grid of cards at least kMinW wide with kGap gaps. Each card
 * is kH tall, and the widget's height follows its width. A card shows the emoji, a portions badge,
 * the name on at most two lines and the price. A dish with zero portions is sold out: it is drawn
 * at half opacity, gets no hover and emits nothing. A left release on any other card emits picked
 * with its dish.
 */
#include "pick_grid.h"

#include "model/money.h"
#include "ui/frame/paint.h"
#include "ui/frame/theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace kelu {

namespace {
constexpr int kMinW = 150;
constexpr int kGap = 10;
constexpr int kH = 118;

QFont nameFont()
{
    return paint::bodyFont(13, QFont::DemiBold);
}

bool soldOut(const Porciones& p)
{
    // An empty Porciones means no count is kept, so that dish is never sold out.
    return p && *p == 0;
}
} // namespace

PickGrid::PickGrid(QList<Item> items, QWidget* parent) : QWidget(parent), m_items(std::move(items))
{
    setObjectName(QStringLiteral("pickGrid"));
    setMouseTracking(true);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

QString PickGrid::badge(const Porciones& p)
{
    // No count gives no badge, zero gives "Agotado", 1 to 3 show the number, and more than 3 show
    // nothing.
    if (!p)
        return {};
    if (*p == 0)
        return QStringLiteral("Agotado");
    return *p <= 3 ? QString::number(*p) : QString();
}

QStringList PickGrid::nameLines(const QString& name, qreal width)
{
    const QFont font = nameFont();
    QTextLayout layout(name, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere); // a long word breaks too
    layout.setTextOption(opt);
    layout.beginLayout();
    QStringList out;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // At most two lines: once one line is taken, the second takes all the remaining text,
        // elided to the width.
        if (out.size() == 1) {
            // The last line takes the rest of the name, and elides it.
            out.append(QFontMetricsF(font).elidedText(name.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        // Trimmed so a space left at a wrap point does not shift the text.
        out.append(name.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return out;
}

int PickGrid::columns(int width) const
{
    // Each column needs kMinW plus a gap; width 480 gives 490 / 160 = 3 columns, and any width
    // below 310 gives 1.
    return std::max(1, (width + kGap) / (kMinW + kGap));
}

int PickGrid::heightForWidth(int w) const
{
    // Rows are rounded up, so 7 items in 3 columns take 3 rows: 3 × 118 + 2 × 10 + 6 = 380. With
    // no items the height is 0.
    const int rows = (static_cast<int>(m_items.size()) + columns(w) - 1) / columns(w);
    return rows == 0 ? 0 : rows * kH + (rows - 1) * kGap + 6;
}

QRect PickGrid::cardRect(int i) const
{
    const int cols = columns(width());
    // Columns share the width left after the gaps equally, so 480 px in 3 columns gives 153 px
    // each; the integer remainder stays unused at the right.
    const int w = (width() - (cols - 1) * kGap) / cols;
    return QRect((i % cols) * (w + kGap), (i / cols) * (kH + kGap), w, kH);
}

int PickGrid::at(const QPointF& pos) const
{
    // Points in the gaps match no card and give −1.
    for (int i = 0; i < m_items.size(); ++i)
        if (cardRect(i).contains(pos.toPoint()))
            return i;
    return -1;
}

void PickGrid::mouseMoveEvent(QMouseEvent* e)
{
    const int i = at(e->position());
    paint::hover(this, m_hover, i, i >= 0 && !soldOut(m_items[i].portions));
}

void PickGrid::leaveEvent(QEvent*)
{
    m_hover = -1;
    update();
}

void PickGrid::mouseReleaseEvent(QMouseEvent* e)
{
    const int i = at(e->position());
    if (e->button() == Qt::LeftButton && i >= 0 && !soldOut(m_items[i].portions))
        emit picked(m_items[i].plato);
}

void PickGrid::paintEvent(QPaintEvent* e)
{
    const Tokens& t = Theme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_items.size(); ++i) {
        const QRect r = cardRect(i);
        if (!r.intersects(e->rect()))
            continue;
        const Item& it = m_items[i];
        p.save();
        if (soldOut(it.portions))
            p.setOpacity(0.5);
        // The card is inset 2 px at the sides, 1 at the top and 5 at the bottom, and gets the
        // accent colour only when hovered and available.
        paint::card(p, QRectF(r).adjusted(2, 1, -2, -5), m_hover == i && !soldOut(it.portions) ? t.accent : QColor());
        p.setFont(paint::emojiFont(28));
        p.setPen(t.text);
        p.drawText(QRectF(r.left() + 14, r.top() + 10, 50, 38), Qt::AlignLeft | Qt::AlignVCenter, it.plato->emoji);
        const QString b = badge(it.portions);
        if (!b.isEmpty()) {
            // Coral marks sold out, amber marks a low count.
            const QColor c = soldOut(it.portions) ? colors::CORAL : colors::AMBER;
            const qreal bw = paint::badgeWidth(b);
            paint::badge(p, QRectF(r.right() - 12 - bw, r.top() + 12, bw, 20), b, c);
        }
        const QFont name = nameFont();
        p.setFont(name);
        const qreal lineH = QFontMetricsF(name).lineSpacing();
        // The name starts 52 px below the card's top, under the emoji row.
        qreal y = r.top() + 52;
        for (const QString& line : nameLines(it.plato->name, r.width() - 28)) {
            p.drawText(QRectF(r.left() + 14, y, r.width() - 28, lineH), Qt::AlignLeft | Qt::AlignTop, line);
            y += lineH;
        }
        p.setFont(paint::headingFont(16, QFont::ExtraBold));
        p.setPen(colors::CORAL);
        // The price is anchored 32 px above the card's bottom, whatever the number of name lines.
        p.drawText(QRectF(r.left() + 14, r.bottom() - 32, r.width() - 28, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("$") + fmt(it.plato->price));
        p.restore();
    }
}

} // namespace kelu
