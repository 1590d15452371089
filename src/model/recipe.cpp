/*
 * Looks up ingredients and dishes by id with linear scans, and derives from a dish's recipe lines
 * its cost per portion and how many whole portions the current stock allows. Both walk
 * plato.recipe and resolve each line's ingredient through findIngrediente, so a line naming an
 * absent id adds no cost but caps the portions at 0.
 */
#include "recipe.h"

#include <algorithm>
#include <cmath>

namespace kelu {

const Ingrediente* findIngrediente(const Lista<Ingrediente>& ings, const QString& id)
{
    for (const auto& i : ings)
        if (i->id == id)
            return i.get();
    return nullptr;
}

const Plato* findPlato(const Lista<Plato>& platos, std::int64_t id)
{
    for (const auto& p : platos)
        if (p->id == id)
            return p.get();
    return nullptr;
}

double platoCost(const Plato& plato, const Lista<Ingrediente>& ings)
{
    double sum = 0;
    for (const auto& r : plato.recipe)
        if (const auto* ing = findIngrediente(ings, r.i))
            sum += ing->cost * r.q;
    return sum;
}

Porciones maxPreparable(const Plato& plato, const Lista<Ingrediente>& ings)
{
    Porciones best;
    for (const auto& r : plato.recipe) {
        const auto* ing = findIngrediente(ings, r.i);
        // The negated test also skips negative and NaN quantities, which would otherwise give a
        // negative or NaN count.
        if (ing && !(r.q > 0))
            continue; // a zero quantity uses nothing and limits nothing
        std::int64_t n = 0; // a missing ingredient allows none
        if (ing) {
            // Example: stock 1000 and q 300 give floor(3.33) = 3; a negative stock gives 0;
            // quotients above 9e15 are capped so the cast stays within int64.
            const double f = std::floor(ing->stock / r.q);
            n = f <= 0 ? 0 : (f >= 9e15 ? std::int64_t(9e15) : static_cast<std::int64_t>(f));
        }
        // The first counted line seeds best and later lines keep the minimum: limits 3 and 5 give
        // 3.
        best = best ? std::min(*best, n) : n;
    }
    return best;
}

} // namespace kelu
