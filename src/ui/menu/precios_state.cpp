/*
 * Keeps the calculator's inputs as typed text and computes its figures from them again on every
 * call, with readNumber for the fields and platoCost for a dish. Nothing is cached, so the figures
 * always follow the dish and ingredient lists passed in. The chosen dish is found each time by
 * reading sel as a number and matching it against the ids. aplicar returns a new list instead of
 * changing the one it is given.
 */
#include "precios_state.h"

#include "model/money.h"
#include "model/recipe.h"

#include <cmath>

namespace kelu {

PreciosState::PreciosState(const Lista<Plato>& platos)
    : sel(platos.empty() ? PRECIO_MANUAL : QString::number(platos.front()->id))
{
}

void PreciosState::elegir(const QString& idOrManual)
{
    sel = idOrManual;
    aplicado = false;
}

Ptr<Plato> PreciosState::plato(const Lista<Plato>& platos) const
{
    if (manual())
        return nullptr;
    bool ok = false;
    // Text that does not read as an integer resolves to no dish.
    const std::int64_t id = sel.toLongLong(&ok);
    if (!ok)
        return nullptr;
    for (const auto& p : platos)
        if (p->id == id)
            return p;
    return nullptr;
}

PreciosState::Figuras PreciosState::figuras(const Lista<Plato>& platos, const Lista<Ingrediente>& ings) const
{
    Figuras f;
    f.overhead = readNumber(alquiler) + readNumber(sueldos) + readNumber(servicios) + readNumber(gas) +
                 readNumber(otros);
    const double n = readNumber(platosMes);
    // With the defaults, 200 + 300 + 50 + 30 + 20 = 600, spread over 600 dishes, gives $1.00 per
    // dish. A count of 0 or below gives 0 instead of dividing.
    f.opPorPlato = n > 0 ? f.overhead / n : 0;
    if (manual()) {
        f.foodCost = readNumber(manualFood);
    } else if (const auto p = plato(platos)) {
        f.foodCost = platoCost(*p, ings);
    }
    f.costoTotal = f.foodCost + f.opPorPlato;
    // Example: food 2.00 + operating 1.00 = 3.00 at a 70 mark-up gives a profit of 2.10 and a
    // price of 5.10. The food share is 2 / 5.10 × 100 = 39.2, shown as 39.
    f.gananciaUSD = f.costoTotal * margen / 100.0;
    f.precio = f.costoTotal + f.gananciaUSD;
    const double pct = f.precio != 0 ? f.foodCost / f.precio * 100 : 0;
    // A figure beyond any count (a huge typed cost) shows as 0 rather than overflow the int.
    f.foodPct = std::isfinite(pct) && std::fabs(pct) < 1e9 ? static_cast<int>(std::floor(pct + 0.5)) : 0;
    return f;
}

QList<PreciosState::LineaCosto> PreciosState::lineas(const Lista<Plato>& platos,
                                                    const Lista<Ingrediente>& ings) const
{
    QList<LineaCosto> out;
    const auto p = plato(platos);
    if (!p)
        return out;
    for (const auto& r : p->recipe) {
        const Ingrediente* i = findIngrediente(ings, r.i);
        // Recipe entries whose ingredient is not found are skipped, so they add no line.
        if (!i)
            continue;
        LineaCosto l;
        l.ingrediente = i->emoji + QLatin1Char(' ') + i->name;
        // Ingredients measured in "und" show the bare count, e.g. "×1". Other units follow the
        // number, e.g. "×150g".
        l.cantidad = QStringLiteral("×") + shortestText(r.q) + (i->unit == QLatin1String("und") ? QString() : i->unit);
        l.costo = i->cost * r.q;
        out.append(l);
    }
    return out;
}

bool PreciosState::puedeAplicar(const Lista<Plato>& platos, const Lista<Ingrediente>& ings) const
{
    return plato(platos) && round2(figuras(platos, ings).precio) > 0;
}

std::optional<Lista<Plato>> PreciosState::aplicar(const Lista<Plato>& platos, const Lista<Ingrediente>& ings)
{
    const auto chosen = plato(platos);
    if (!chosen)
        return std::nullopt;
    // The price shown, to the cent of its exact value (3.885 is stored below 3.885 and shows 3.88).
    const double precio = round2(figuras(platos, ings).precio);
    if (!(precio > 0))
        return std::nullopt; // a dish is never priced at $0.00
    Lista<Plato> out = platos;
    // Dishes are compared by pointer. Only the chosen entry is replaced by a copy with the new
    // price; the others stay shared with the input list.
    for (auto& p : out)
        if (p == chosen) {
            Plato changed = *p;
            changed.price = precio;
            p = share(std::move(changed));
        }
    aplicado = true;
    return out;
}

const QList<int>& PreciosState::presets()
{
    static const QList<int> list{50, 70, 100, 150};
    return list;
}

} // namespace kelu
