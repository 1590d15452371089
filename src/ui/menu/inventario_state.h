#pragma once

#include "model/records/ingrediente.h"
#include "model/records/lista.h"

#include <QList>
#include <QString>

namespace kelu {

// The inventory screen without its widget: search, the one open restock row, and restocking.
class InventarioState
{
public:
    const QString& query() const { return m_q; }
    void setQuery(const QString& q) { m_q = q; }
    const QString& adding() const { return m_adding; }
    void openRestock(const QString& id) { m_adding = id; }
    void closeRestock() { m_adding.clear(); }

    // Indices of the ingredients shown, in list order.
    QList<int> shown(const Lista<Ingrediente>& ings) const;
    // "3 de 17 ingredientes", while the search field is not empty.
    QString countLine(int shown, int total) const;
    QString noResultsLine() const;
    // With no ingredient at all the card says where they come from instead.
    static QString sinIngredientesTitle() { return QStringLiteral("Aún no tienes ingredientes"); }
    static QString sinIngredientesLine()
    {
        return QStringLiteral("Los ingredientes se agregan desde Menú, al crear un plato con su receta, o desde "
                              "Compras, al registrar lo que compras.");
    }

    // The list with that ingredient's stock raised by qty; closes the restock row.
    Lista<Ingrediente> reabastecer(const Lista<Ingrediente>& ings, const QString& id, double qty);

    static QList<int> quickAmounts(const QString& unit);

private:
    QString m_q;
    QString m_adding;
};

} // namespace kelu
