/*
 * Holds the inventory screen's logic without any widget. It filters ingredients by name against
 * the stored query, builds the count and no-results texts, and returns a copy of the list with one
 * ingredient's stock raised.
 */
#include "inventario_state.h"

#include "text_match.h"

namespace kelu {

QList<int> InventarioState::shown(const Lista<Ingrediente>& ings) const
{
    QList<int> out;
    // Each index is kept in list order, so callers can map it straight back onto rows built in the
    // same order.
    for (int i = 0; i < static_cast<int>(ings.size()); ++i)
        if (matchesSearch(ings[static_cast<std::size_t>(i)]->name, m_q))
            out.append(i);
    return out;
}

QString InventarioState::countLine(int shown, int total) const
{
    if (m_q.isEmpty())
        return {};
    return QString::number(shown) + QStringLiteral(" de ") + QString::number(total) + QStringLiteral(" ingredientes");
}

QString InventarioState::noResultsLine() const
{
    return QStringLiteral("Ningún ingrediente coincide con “") + m_q + QStringLiteral("”.");
}

Lista<Ingrediente> InventarioState::reabastecer(const Lista<Ingrediente>& ings, const QString& id, double qty)
{
    // The ingredient is not edited in place; a changed copy takes its slot in out.
    Lista<Ingrediente> out = ings;
    for (auto& p : out)
        if (p->id == id) {
            Ingrediente changed = *p;
            changed.stock += qty;
            p = share(std::move(changed));
        }
    // A finished restock also closes the open row.
    m_adding.clear();
    return out;
}

QList<int> InventarioState::quickAmounts(const QString& unit)
{
    // "und" gets small counts; any other unit gets 50, 100 and 500.
    if (unit == QLatin1String("und"))
        return {5, 10, 20};
    return {50, 100, 500};
}

} // namespace kelu
