/*
 * Builds one fixed demo data set and installs it into the given AppData: fourteen ingredients,
 * eight dishes whose recipes name those ingredients by id, six tables, thirty-six past sales and a
 * business profile. The helpers ing and plato only fill a value and wrap it with share. The
 * tables' open accounts and the sales take their names and prices from the dish list, and each
 * sale's cost comes from platoCost over the same ingredient list. Nothing reaches AppData until
 * every list is built.
 */
#include "sample_restaurant.h"

#include "model/recipe.h"

namespace kelu {

namespace {
// Stock and cost are stored exactly as given, in whatever unit the unit text names.
Ptr<Ingrediente> ing(const char* id, const char* name, const char* emoji, const char* unit, double stock,
                     double cost)
{
    Ingrediente i;
    i.id = QString::fromUtf8(id);
    i.name = QString::fromUtf8(name);
    i.emoji = QString::fromUtf8(emoji);
    i.unit = QString::fromUtf8(unit);
    i.stock = stock;
    i.cost = cost;
    return share(i);
}

// Each recipe pair becomes a LineaReceta holding the ingredient id text and its quantity, with the
// third field left empty.
Ptr<Plato> plato(std::int64_t id, const char* name, const char* cat, const char* emoji, double price,
                 std::initializer_list<std::pair<const char*, double>> recipe)
{
    Plato p;
    p.id = id;
    p.name = QString::fromUtf8(name);
    p.cat = QString::fromUtf8(cat);
    p.emoji = QString::fromUtf8(emoji);
    p.price = price;
    for (const auto& [i, q] : recipe)
        p.recipe.append(LineaReceta{QString::fromUtf8(i), q, {}});
    return share(p);
}
} // namespace

void fillSampleRestaurant(AppData& data, std::int64_t nowMs)
{
    const Lista<Ingrediente> ings{
        ing("harina_pan", "Harina PAN", "🌽", "g", 8200, 0.0016),
        ing("queso_blanco", "Queso blanco", "🧀", "g", 540, 0.0072),
        ing("queso_de_mano", "Queso de mano", "🧀", "g", 2300, 0.0085),
        ing("pollo", "Pollo desmechado", "🍗", "g", 3100, 0.0064),
        ing("aguacate", "Aguacate", "🥑", "und", 9, 0.45),
        ing("carne_mechada", "Carne mechada", "🥩", "g", 2600, 0.0098),
        ing("caraotas", "Caraotas negras", "🫘", "g", 4100, 0.0021),
        ing("platano", "Plátano maduro", "🍌", "und", 30, 0.25),
        ing("maiz_tierno", "Maíz tierno", "🌽", "g", 450, 0.0031),
        ing("leche", "Leche", "🥛", "ml", 700, 0.0012),
        ing("huevos", "Huevos", "🥚", "und", 60, 0.14),
        ing("papelon", "Papelón", "🟫", "g", 2000, 0.0022),
        ing("limon", "Limón", "🍋", "und", 11, 0.08),
        ing("parchita", "Parchita", "🥭", "und", 40, 0.2),
    };
    const Lista<Plato> platos{
        plato(1, "Arepa reina pepiada", "Platos fuertes", "🫓", 4.5,
              {{"harina_pan", 120}, {"pollo", 90}, {"aguacate", 0.5}}),
        plato(2, "Cachapa con queso de mano", "Platos fuertes", "🥞", 6, {{"maiz_tierno", 180}, {"queso_de_mano", 100}}),
        plato(3, "Pabellón criollo", "Platos fuertes", "🍛", 8.5,
              {{"carne_mechada", 150}, {"caraotas", 120}, {"platano", 1}}),
        plato(4, "Tequeños (6)", "Entradas", "🧀", 5, {{"harina_pan", 60}, {"queso_blanco", 90}}),
        plato(5, "Empanada de carne", "Entradas", "🥟", 2, {{"harina_pan", 70}, {"carne_mechada", 50}}),
        plato(6, "Quesillo", "Postres", "🍮", 3, {{"leche", 150}, {"huevos", 2}}),
        plato(7, "Papelón con limón", "Bebidas", "🍋", 1.5, {{"papelon", 40}, {"limon", 1}}),
        plato(8, "Jugo de parchita", "Bebidas", "🥤", 2, {{"parchita", 1}, {"papelon", 20}}),
    };
    Lista<Mesa> mesas;
    for (int i = 1; i <= 6; ++i) {
        Mesa m;
        m.id = i;
        m.name = QStringLiteral("Mesa %1").arg(i);
        // Only tables 2 and 5 are occupied, each holding an account of two of the first dish at
        // that dish's price.
        if (i == 2 || i == 5) {
            m.state = QStringLiteral("ocupada");
            m.cuenta.append(LineaCuenta{1, platos[0]->name, platos[0]->emoji, platos[0]->price, 2, {}});
        }
        mesas.push_back(share(m));
    }
    Lista<Venta> ventas;
    const char* methods[] = {"pm", "pdv", "zelle", "binance", "efectivo"};
    for (int n = 0; n < 36; ++n) {
        // With eight dishes, n = 0 pairs dishes 0 and 1, and n = 1 pairs dish 5 (two of them) with
        // dish 4, since (1*5)%8 = 5 and (1*3+1)%8 = 4.
        const auto& p = *platos[static_cast<std::size_t>((n * 5) % platos.size())];
        const auto& q = *platos[static_cast<std::size_t>((n * 3 + 1) % platos.size())];
        Venta v;
        // The id is also the time stamp: n = 0 is one minute before nowMs and n = 35 is seventy
        // hours and one minute earlier, so the sales span about three days.
        v.id = nowMs - static_cast<std::int64_t>(n) * 2 * 3600 * 1000 - 60000;
        v.ts = static_cast<double>(v.id);
        // The first dish's quantity alternates 1, 2, 1, ... For n = 1 that gives 3*2 + 2 = 8 as
        // the subtotal, and the total equals it because no tax or service is added.
        const int qa = 1 + n % 2;
        v.items = {LineaVenta{p.name, qa, {}}, LineaVenta{q.name, 1, {}}};
        v.subtotal = p.price * qa + q.price;
        v.total = *v.subtotal;
        v.cost = platoCost(p, ings) * qa + platoCost(q, ings);
        v.method = QString::fromLatin1(methods[n % 5]);
        // A nonzero remainder means take-away, so n = 0, 3, 6, ... are the delivery sales.
        v.origen = n % 3 ? QStringLiteral("Para llevar") : QStringLiteral("Delivery");
        v.bcv = data.bcv();
        ventas.push_back(share(v));
    }
    data.ings.set(ings);
    data.platos.set(platos);
    data.mesas.set(mesas);
    data.ventas.set(ventas);
    Perfil perfil;
    perfil.nombre = QStringLiteral("Arepera Doña Rosa");
    perfil.rif = QStringLiteral("J-40123456-7");
    perfil.dir = QStringLiteral("Av. Bolívar, Valencia");
    perfil.tel = QStringLiteral("0414-555-0101");
    data.perfil.set(perfil);
}

} // namespace kelu
