#pragma once

#include "model/records/compra.h"
#include "model/records/ingrediente.h"
#include "model/records/lista.h"
#include "model/records/plato.h"
#include "model/records/venta.h"

namespace kelu::bench {

// A busy restaurant: 40 dishes on 60 ingredients, 200 sales and a few purchases a day.
struct History
{
    Lista<Ingrediente> ings;
    Lista<Plato> platos;
    Lista<Venta> ventas;   // newest first
    Lista<Compra> compras; // newest first
};

History makeHistory(int sales, std::int64_t endMs);
Ptr<Venta> makeSale(const History& h, std::int64_t ts, int seed);

} // namespace kelu::bench
