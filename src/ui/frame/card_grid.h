#pragma once

#include <QWidget>

namespace kelu {

// Cards painted in as many equal columns as fit, each column at least `minColumn` wide: the
// subclass measures, places and paints each card. The grid's height follows its width, so that a
// scrolled page gives it all the room its cards need.
class CardGrid : public QWidget
{
    Q_OBJECT
public:
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override { return {600, heightForWidth(600)}; }

protected:
    // With `stretch` every card takes its row's height; else each keeps its own, top-aligned.
    CardGrid(const QString& objectName, qreal minColumn, bool stretch, QWidget* parent);

    virtual int cardCount() const = 0;
    // Card i's own height in a column this wide.
    virtual qreal cardHeight(int i, qreal columnWidth) const = 0;
    // Places every card's parts for the current width and repaints.
    virtual void relayout() = 0;

    // Where each card goes at this width.
    QList<QRectF> cardBoxes(int width) const;
    // The cards were replaced: measure them again.
    void cardsChanged();
    void resizeEvent(QResizeEvent*) override;

private:
    qreal m_minColumn;
    bool m_stretch;
    mutable QPair<int, int> m_hfw{-1, 0}; // the last width asked and its height
};

} // namespace kelu
