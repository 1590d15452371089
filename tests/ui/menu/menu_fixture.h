/*
 * Builders that make shared Ingrediente and Plato records from plain C strings for the menu tests.
 * Each string is converted as UTF-8, so accented names and emoji survive. mkIng defaults the icon
 * to a cheese emoji. mkPlato gives every dish the same icon and turns each (ingredient id,
 * quantity) pair into a recipe line, in the order given.
 */
#pragma once

#include "model/records/ingrediente.h"
#include "model/records/lista.h"
#include "model/records/plato.h"

#include <initializer_list>
#include <utility>

// Small builders for menu tests.
inline kelu::Ptr<kelu::Ingrediente> mkIng(const char* id, const char* name, const char* unit, double stock,
                                          double cost, const char* emoji = "🧀")
{
    kelu::Ingrediente i;
    i.id = QString::fromUtf8(id);
    i.name = QString::fromUtf8(name);
    i.unit = QString::fromUtf8(unit);
    i.stock = stock;
    i.cost = cost;
    i.emoji = QString::fromUtf8(emoji);
    return kelu::share(i);
}

inline kelu::Ptr<kelu::Plato> mkPlato(std::int64_t id, const char* name, const char* cat, double price,
                                      std::initializer_list<std::pair<const char*, double>> recipe)
{
    kelu::Plato p;
    p.id = id;
    p.name = QString::fromUtf8(name);
    p.cat = QString::fromUtf8(cat);
    p.emoji = QStringLiteral("🫓");
    p.price = price;
    for (const auto& [i, q] : recipe)
        p.recipe.append(kelu::LineaReceta{QString::fromUtf8(i), q, {}});
    return kelu::share(p);
}
