#pragma once

#include "records/ingrediente.h"
#include "records/lista.h"
#include "records/plato.h"

#include <limits>
#include <optional>

namespace kelu {

// Recipe cost of one portion at the current ingredient costs; a missing ingredient costs 0.
double platoCost(const Plato& plato, const Lista<Ingrediente>& ings);

// Whole portions the stock allows; nullopt means no limit (an empty recipe), which is never
// sold out and never printed as a count.
using Porciones = std::optional<std::int64_t>;
Porciones maxPreparable(const Plato& plato, const Lista<Ingrediente>& ings);

const Ingrediente* findIngrediente(const Lista<Ingrediente>& ings, const QString& id);
const Plato* findPlato(const Lista<Plato>& platos, std::int64_t id);

} // namespace kelu
