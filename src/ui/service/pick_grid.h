#pragma once

#include "model/recipe.h"
#include "model/records/lista.h"
#include "model/records/plato.h"

#include <QWidget>

namespace kelu {

// The order screen's dish cards, painted: emoji, name, price and the availability badge; a
// sold-out dish is dimmed and cannot be pressed.
class PickGrid : public QWidget
{
    Q_OBJECT
public:
    struct Item
    {
        Ptr<Plato> plato;
        Porciones portions;
    };
    explicit PickGrid(QList<Item> items, QWidget* parent = nullptr);

    int count() const { return static_cast<int>(m_items.size()); }
    const Item& item(int i) const { return m_items[i]; }
    QRect cardRect(int i) const;
    // "Agotado", "2", or empty when there is no badge.
    static QString badge(const Porciones& p);
    // The name as a card shows it: wrapped into at most two lines of the width, the second ending
    // in "…" when the name goes on.
    static QStringList nameLines(const QString& name, qreal width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override { return {500, heightForWidth(500)}; }

signals:
    void picked(const kelu::Ptr<kelu::Plato>& plato);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;

private:
    int columns(int width) const;
    int at(const QPointF& pos) const;
    QList<Item> m_items;
    int m_hover = -1;
};

} // namespace kelu
