#pragma once

#include "menu_state.h"
#include "ui/frame/card_grid.h"

#include <optional>

namespace kelu {

// One menu section's dish cards, painted in a grid of columns at least 250 px wide. Painting
// them, instead of a dozen widgets per card, keeps a 300-dish menu instant.
class DishGrid : public CardGrid
{
    Q_OBJECT
public:
    struct Item
    {
        Ptr<Plato> plato;
        DishCard card;
    };
    enum class Hit
    {
        None,
        Editar,
        Eliminar,
        Si,
        No
    };

    DishGrid(QList<Item> items, bool mostrarNum, std::optional<std::int64_t> confirmDel, QWidget* parent = nullptr);

    int count() const { return static_cast<int>(m_items.size()); }
    const Item& item(int i) const { return m_items[i]; }
    // Where a card's button is, in this widget; empty when the card does not show it.
    QRect hitRect(int card, Hit hit) const;
    // The texts a card shows, top to bottom (for tests and accessibility).
    QStringList texts(int card) const;

    QSize minimumSizeHint() const override { return {260, 0}; }

signals:
    void editar(const kelu::Ptr<kelu::Plato>& plato);
    void pedirEliminar(std::int64_t id);
    void eliminar(std::int64_t id);
    void cancelarEliminar();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;
    int cardCount() const override { return count(); }
    qreal cardHeight(int index, qreal width) const override;
    void relayout() override;

private:
    struct Geo
    {
        QRectF card, edit, del, si, no;
        int chipRows = 0;
    };
    QList<Geo> layoutFor(int width) const;
    std::pair<int, Hit> hitAt(const QPointF& pos) const;
    void paintCard(QPainter& p, int i) const;

    QList<Item> m_items;
    QList<QList<qreal>> m_chipWidths; // measured once
    bool m_mostrarNum;
    std::optional<std::int64_t> m_confirmDel;
    QList<Geo> m_geo;
    std::pair<int, Hit> m_hover{-1, Hit::None};
};

} // namespace kelu
