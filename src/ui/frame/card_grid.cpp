/*
 * Computes the grid's card boxes from the subclass's card heights with a fixed 14-pixel gap. It
 * keeps the height for the one width last asked until the cards change or a different width is
 * asked.
 */
#include "card_grid.h"

#include "paint.h"

namespace kelu {

namespace {
constexpr qreal kGap = 14;
} // namespace

CardGrid::CardGrid(const QString& objectName, qreal minColumn, bool stretch, QWidget* parent)
    : QWidget(parent), m_minColumn(minColumn), m_stretch(stretch)
{
    setObjectName(objectName);
    setMouseTracking(true);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

QList<QRectF> CardGrid::cardBoxes(int width) const
{
    return paint::cardBoxes(
        cardCount(), width, m_minColumn, kGap, [this](int i, qreal colW) { return cardHeight(i, colW); },
        m_stretch);
}

int CardGrid::heightForWidth(int w) const
{
    // One width is cached, since layouts often ask the same width several times in a row.
    if (m_hfw.first != w)
        m_hfw = {w, paint::boxesHeight(cardBoxes(w))};
    return m_hfw.second;
}

void CardGrid::cardsChanged()
{
    // -1 matches no real width, so the next height request measures again.
    m_hfw = {-1, 0};
    updateGeometry();
    relayout();
}

void CardGrid::resizeEvent(QResizeEvent*)
{
    relayout();
}

} // namespace kelu
