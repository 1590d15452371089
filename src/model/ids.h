#pragma once

#include "records/lista.h"
#include "records/mesa.h"
#include "records/plato.h"

#include <QString>
#include <algorithm>

namespace kelu {

// Dishes and tables: 1 + the largest id, so a deleted highest id is given again.
template <class T> std::int64_t nextId(const Lista<T>& list)
{
    std::int64_t top = 0;
    for (const auto& r : list)
        top = std::max(top, r->id);
    return top + 1;
}

// Sales, purchases and fixed costs take the clock's epoch ms.
std::int64_t newTimeId();
// A return: "<ms>-<dish id>".
QString devolucionId(std::int64_t ms, std::int64_t dishId);
// An ingredient created on the purchase screen.
QString compraIngredienteId(std::int64_t ms);

} // namespace kelu
