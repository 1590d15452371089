/*
 * Places items left to right at their size hints and wraps to a new line when the next item would
 * pass the right edge. arrange() serves both setGeometry(), which places the items, and any caller
 * that only needs the height.
 */
#include "flow_layout.h"

#include <QWidget>

namespace kelu {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items, so each one taken out is deleted here.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize FlowLayout::minimumSize() const
{
    QSize s;
    for (const auto* item : m_items)
        s = s.expandedTo(item->minimumSize());
    return s;
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (auto* item : m_items) {
        const QSize hint = item->sizeHint();
        // A line wraps only once it holds an item, so an item wider than the rect sits alone on
        // its line. Example: with the rect at x 0, width 100 (right 99) and gap 8, an item 60 wide
        // ends the line at x 68, and the next item, 50 wide, needs 118 > 100, so it goes below.
        if (x + hint.width() > rect.right() + 1 && lineHeight > 0) {
            x = rect.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_gap;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // The height runs from the rect's top to the bottom of the last line, and is 0 with no items.
    return y + lineHeight - rect.y();
}

} // namespace kelu
