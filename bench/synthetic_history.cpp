/*
 * Builds synthetic restaurant data in a fixed order. makeHistory makes 60 ingredients and 40
 * dishes, then sales 200 a day back from endMs and one purchase per 40 sales. Each sale comes from
 * makeSale seeded with its index, so the same arguments always give the same history. makeSale
 * draws from h.platos and h.ings, so these must be filled before it is called.
 */
#include "synthetic_history.h"

#include "model/catalogs.h"
#include "model/recipe.h"

#include <random>

namespace kelu::bench {

namespace {
const char* const kDishes[] = {"Arepa reina pepiada", "Cachapa con queso", "Pabellón criollo", "Tequeños",
                               "Empanada de carne", "Hallaca", "Asado negro", "Patacón", "Quesillo",
                               "Papelón con limón", "Chicha", "Tizana"};
const char* const kEmojis[] = {"🫓", "🌽", "🍛", "🧀", "🥟", "🫔", "🥩", "🍌", "🍮", "🍋", "🥛", "🍹"};
} // namespace

Ptr<Venta> makeSale(const History& h, std::int64_t ts, int seed)
{
    // A separate generator per sale keeps each sale independent of the order in which sales are
    // made.
    std::mt19937 rng(static_cast<unsigned>(seed));
    Venta v;
    v.id = ts;
    v.ts = static_cast<double>(ts);
    // From 1 to 4 lines, each of 1 to 3 units.
    const int lines = 1 + static_cast<int>(rng() % 4);
    double subtotal = 0, cost = 0;
    for (int l = 0; l < lines; ++l) {
        const auto& p = *h.platos[rng() % h.platos.size()];
        const int qty = 1 + static_cast<int>(rng() % 3);
        v.items.append(LineaVenta{p.name, qty, {}});
        subtotal += p.price * qty;
        cost += platoCost(p, h.ings) * qty;
    }
    v.subtotal = subtotal;
    v.total = subtotal;
    v.cost = cost;
    v.method = QString::fromLatin1(PAY()[rng() % PAY().size()].key);
    // rng() % 3 is nonzero two times in three, so two thirds of sales are takeaway.
    v.origen = rng() % 3 ? QStringLiteral("Para llevar") : QStringLiteral("Delivery");
    v.bcv = 92.47;
    return share(v);
}

History makeHistory(int sales, std::int64_t endMs)
{
    History h;
    for (int i = 0; i < 60; ++i) {
        Ingrediente g;
        g.id = QStringLiteral("ing_%1").arg(i);
        g.name = QStringLiteral("Ingrediente %1").arg(i);
        g.emoji = QStringLiteral("🥕");
        g.unit = UNIDADES()[i % 3];
        g.stock = 50000;
        g.cost = 0.0015 + 0.0001 * i;
        h.ings.push_back(share(g));
    }
    for (int i = 0; i < 40; ++i) {
        Plato p;
        p.id = i + 1;
        // The suffix keeps repeated names apart: i = 13 gives "Cachapa con queso 2".
        p.name = QString::fromUtf8(kDishes[i % 12]) + QStringLiteral(" %1").arg(i / 12 + 1);
        p.cat = CATS()[i % 4];
        p.emoji = QString::fromUtf8(kEmojis[i % 12]);
        // Prices run from 3.5 to 9.5 in steps of 0.75; i = 8 gives 9.5.
        p.price = 3.5 + (i % 9) * 0.75;
        for (int r = 0; r < 4; ++r)
            p.recipe.append(LineaReceta{h.ings[(i * 7 + r * 3) % 60]->id, 20.0 + r * 15, {}});
        h.platos.push_back(share(p));
    }
    // One day in milliseconds over 200 sales: 432,000 ms between sales.
    const std::int64_t step = 86400000 / 200;
    h.ventas.reserve(static_cast<std::size_t>(sales));
    for (int i = 0; i < sales; ++i)
        h.ventas.push_back(makeSale(h, endMs - i * step, i));
    // Purchases are 40 sales apart; 220,000 sales give 5,500 purchases.
    for (int i = 0; i < sales / 40; ++i) {
        Compra c;
        c.id = endMs - i * step * 40;
        c.ts = static_cast<double>(c.id);
        c.tipo = QStringLiteral("ingrediente");
        c.desc = QStringLiteral("Harina +1.000.00g");
        c.monto = 2.5;
        c.method = QStringLiteral("efectivo");
        c.ingId = h.ings[i % 60]->id;
        c.cantidad = 1000;
        c.unit = QStringLiteral("g");
        h.compras.push_back(share(c));
    }
    return h;
}

} // namespace kelu::bench
