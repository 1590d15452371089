#pragma once

#include "mesas_state.h"
#include "model/records/lista.h"
#include "ui/frame/card_grid.h"

#include <QHash>

namespace kelu {

// The table map's cards, painted in a grid of columns at least 260 px wide: a map of forty busy
// tables is a few thousand texts, which widgets would take far too long to build.
class MesaGrid : public CardGrid
{
    Q_OBJECT
public:
    enum class Hit
    {
        None,
        Tomar,
        Cobrar,
    };
    static constexpr qreal LINES_MAX_H = 150; // the account rows scroll beyond this
    static constexpr qreal LINE_H = 28;

    explicit MesaGrid(QWidget* parent = nullptr);
    // Only the cards whose table changed are measured again.
    void setMesas(const Lista<Mesa>& mesas);

    int count() const { return static_cast<int>(m_items.size()); }
    const Ptr<Mesa>& mesa(int i) const { return m_items[i].mesa; }
    const MesaCard& card(int i) const { return m_items[i].card; }
    QRect cardRect(int i) const;
    // Where a card's button is; empty when the card does not show it.
    QRect hitRect(int card, Hit hit) const;
    // The texts a card shows, top to bottom.
    QStringList texts(int card) const;
    // How far a card's account rows are scrolled, and how far they can be.
    qreal linesOffset(int card) const;
    qreal linesMaxOffset(int card) const;

    QSize minimumSizeHint() const override { return {240, 0}; }

signals:
    void tomarComanda(const kelu::Ptr<kelu::Mesa>& mesa);
    void abrirCierre(std::int64_t mesaId);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void leaveEvent(QEvent*) override;
    int cardCount() const override { return count(); }
    qreal cardHeight(int i, qreal) const override;
    void relayout() override;

private:
    struct Item
    {
        Ptr<Mesa> mesa;
        MesaCard card;
    };
    struct Geo
    {
        QRectF card, lines, tomar, cobrar;
    };
    QList<Geo> layoutFor(int width) const;
    std::pair<int, Hit> hitAt(const QPointF& pos) const;
    void paintCard(QPainter& p, int i) const;

    QList<Item> m_items;
    QList<Geo> m_geo;
    QHash<std::int64_t, qreal> m_offsets; // by table id
    std::pair<int, Hit> m_hover{-1, Hit::None};
};

} // namespace kelu
