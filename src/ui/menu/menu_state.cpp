/*
 * Derives what the menu screen shows from the dish and ingredient lists, and produces the new
 * lists after a dish is saved or deleted. sections groups dishes by category, card builds one
 * dish's cost, margin, stock badge and ingredient chips, and chip formats a single recipe line.
 * guardarPlato and eliminarPlato never modify their inputs; they return new lists and update the
 * screen's nuevoId and confirmDel.
 */
#include "menu_state.h"

#include "model/catalogs.h"
#include "model/money.h"
#include "ui/reports/finance.h"

namespace kelu {

QList<QPair<QString, Lista<Plato>>> MenuState::sections(const Lista<Plato>& platos)
{
    // Walks CATS() in its order and collects each category's dishes in list order, so a dish whose
    // category is not in CATS() appears in no section.
    QList<QPair<QString, Lista<Plato>>> out;
    for (const auto& cat : CATS()) {
        Lista<Plato> dishes;
        for (const auto& p : platos)
            if (p->cat == cat)
                dishes.push_back(p);
        if (!dishes.empty())
            out.append({cat, dishes});
    }
    return out;
}

QString MenuState::chip(const LineaReceta& e, const Ingrediente& i)
{
    // The quantity is written by shortestText and the unit is appended, except for "und". For
    // example, 150 of a gram ingredient reads as its emoji, then "150 g".
    QString text = i.emoji + QLatin1Char(' ') + shortestText(e.q);
    if (i.unit != QLatin1String("und"))
        text += QLatin1Char(' ') + i.unit;
    return text;
}

DishCard MenuState::card(const Plato& p, const Lista<Ingrediente>& ings) const
{
    DishCard c;
    c.cost = platoCost(p, ings);
    c.margen = p.price - c.cost;
    // With price 10 and cost 4 the margin is 6, which gives 60 percent. A zero price gives 0
    // rather than dividing by zero.
    c.margPct = pctText(p.price != 0 ? c.margen / p.price * 100 : 0);
    c.max = maxPreparable(p, ings);
    // The dish last saved through guardarPlato gets the saved badge, which takes precedence over
    // any stock badge.
    c.justSaved = nuevoId && *nuevoId == p.id;
    if (c.justSaved) {
        c.badge = QStringLiteral("✓ guardado");
        c.badgeColor = "#2ED8A3";
    } else if (!c.max) {
        // No recipe: never sold out, and no count to give.
        c.badge = QStringLiteral("Sin receta");
        c.badgeColor = "#6B7688";
    } else if (*c.max == 0) {
        c.badge = QStringLiteral("Agotado");
        c.badgeColor = "#E1663F";
    } else {
        c.badge = QStringLiteral("Alcanza p/ ") + QString::number(*c.max);
        // Three portions or fewer get the low-stock colour, and more than three get the regular
        // one.
        c.badgeColor = *c.max <= 3 ? "#F5A623" : "#2ED8A3";
    }
    // Only a count of zero dims the card. A dish without a recipe (no count) stays undimmed.
    c.dimmed = c.max && *c.max == 0;
    // Recipe lines whose ingredient id is not in ings get no chip.
    for (const auto& e : p.recipe)
        if (const auto* i = findIngrediente(ings, e.i))
            c.chips.append(chip(e, *i));
    return c;
}

MenuState::Saved MenuState::guardarPlato(const Lista<Ingrediente>& ings, const Lista<Plato>& platos,
                                         const Plato& plato, const Lista<Ingrediente>& nuevos)
{
    Saved out{ings, platos};
    // New ingredients are added only when their id is not already in the list, so an id present in
    // both keeps the existing entry.
    for (const auto& n : nuevos)
        if (!findIngrediente(out.ings, n->id))
            out.ings.push_back(n);
    bool replaced = false;
    // A dish with the same id is replaced in place, keeping its position. Otherwise the dish is
    // appended at the end.
    for (auto& p : out.platos)
        if (p->id == plato.id) {
            p = share(plato);
            replaced = true;
            break;
        }
    if (!replaced)
        out.platos.push_back(share(plato));
    // Remembered so that card() marks this dish as just saved.
    nuevoId = plato.id;
    return out;
}

Lista<Plato> MenuState::eliminarPlato(const Lista<Plato>& platos, std::int64_t id)
{
    Lista<Plato> out;
    // Every dish with the id is dropped. An unknown id returns an equal list.
    for (const auto& p : platos)
        if (p->id != id)
            out.push_back(p);
    // The pending delete confirmation is cleared whether or not a dish was removed.
    confirmDel.reset();
    return out;
}

} // namespace kelu
