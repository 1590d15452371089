#pragma once

#include "model/records/ingrediente.h"
#include "model/records/lista.h"

#include <QWidget>

namespace kelu {

// The inventory's rows, painted: a thousand ingredients filter as fast as one.
class IngredientRows : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ROW_HEIGHT = 66;
    enum class Hit
    {
        None,
        Reponer,
        Amount, // with an index 0..2
        Cerrar,
    };

    explicit IngredientRows(const Lista<Ingrediente>& ings, QWidget* parent = nullptr);

    void setShown(QList<int> indices);
    void setAdding(const QString& id);
    const QList<int>& shown() const { return m_shown; }
    // A button of the row at this position among the shown ones; empty when not shown.
    QRect hitRect(int row, Hit hit, int amount = 0) const;
    // What a shown row says: name, cost line, stock, unit, and "● bajo" when low.
    QStringList texts(int row) const;

    QSize sizeHint() const override { return {600, static_cast<int>(m_shown.size()) * ROW_HEIGHT}; }

signals:
    void reponer(const QString& id);
    void cerrar();
    void sumar(const QString& id, double qty);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;

private:
    struct HitAt
    {
        int row = -1;
        Hit hit = Hit::None;
        int amount = 0;
        bool operator==(const HitAt&) const = default;
    };
    HitAt hitAt(const QPointF& pos) const;
    const Ingrediente& ingAt(int row) const { return *m_ings[static_cast<std::size_t>(m_shown[row])]; }

    const Lista<Ingrediente>& m_ings;
    QList<int> m_shown;
    QString m_adding;
    HitAt m_hover;
};

} // namespace kelu
