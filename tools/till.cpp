/*
 * Builds a small fixed restaurant and drives sales and table orders through the order state into
 * AppData, plus a check that the stored stock agrees with what was sold. seedMenu has to run
 * before the others: charge and orderToTable return early without dishes, and addHistory's random
 * dish pick needs a non-empty menu. Each charge or table order deducts stock through ComandaState
 * and commits the new stock together with the sale or accounts. stockMismatch later rebuilds the
 * expected stock from kStartStock and the stored sales and accounts, and reports the first
 * ingredient that differs.
 */
#include "till.h"

#include "model/catalogs.h"
#include "model/clock.h"
#include "ui/service/comanda_state.h"

#include <QHash>
#include <cmath>

namespace kelu::till {

namespace {

// A dish row; each recipe pair is an ingredient id from ingredients() and its quantity. An id may
// appear on more than one line, and stockMismatch adds every line.
struct DishSpec
{
    const char* name;
    const char* cat;
    double price;
    std::vector<std::pair<const char*, double>> recipe;
};

// Built once on first call and returned by reference, so each seeding reads the same rows.
const std::vector<DishSpec>& dishes()
{
    static const std::vector<DishSpec> d{
        {"Arepa reina", "Platos fuertes", 4.5, {{"harina", 120}, {"pollo", 90}, {"aguacate", 40}}},
        {"Cachapa", "Platos fuertes", 6, {{"maiz", 200}, {"queso", 80}}},
        {"Tequeños", "Entradas", 3.25, {{"harina", 60}, {"queso", 60}}},
        {"Pabellón", "Platos fuertes", 8.75, {{"caraotas", 150}, {"carne", 180}, {"arroz", 120}}},
        {"Quesillo", "Postres", 2.5, {{"huevo", 2}, {"leche", 150}}},
        {"Papelón con limón", "Bebidas", 1.5, {{"papelon", 50}, {"limon", 1}, {"papelon", 25}}},
    };
    return d;
}

// cost is per unit of unit.
struct IngSpec
{
    const char* id;
    const char* name;
    const char* unit;
    double cost;
};

const std::vector<IngSpec>& ingredients()
{
    static const std::vector<IngSpec> i{
        {"harina", "Harina", "g", 0.0015}, {"pollo", "Pollo", "g", 0.007},   {"aguacate", "Aguacate", "g", 0.004},
        {"maiz", "Maíz", "g", 0.002},      {"queso", "Queso", "g", 0.009},   {"caraotas", "Caraotas", "g", 0.003},
        {"carne", "Carne", "g", 0.011},    {"arroz", "Arroz", "g", 0.0012},  {"huevo", "Huevo", "und", 0.2},
        {"leche", "Leche", "ml", 0.0016},  {"papelon", "Papelón", "g", 0.002}, {"limon", "Limón", "und", 0.1},
    };
    return i;
}

// Sale ids are the clock's milliseconds: two charges never share one.
void nextMillisecond(const Lista<Venta>& ventas)
{
    if (ventas.empty())
        return;
    // Spins until the clock is past the id of the first sale in the list.
    while (Clock::nowMs() <= ventas.front()->id) {
    }
}

} // namespace

void seedMenu(AppData& data)
{
    // A store that already has dishes is left untouched, so calling this again does nothing.
    if (!data.platos.value().empty())
        return;
    Lista<Ingrediente> ings;
    for (const auto& s : ingredients()) {
        Ingrediente i;
        i.id = QString::fromUtf8(s.id);
        i.name = QString::fromUtf8(s.name);
        i.emoji = QStringLiteral("🥕");
        i.unit = QString::fromUtf8(s.unit);
        // The huge start stock keeps deductions from ever being clamped, so stockMismatch can work
        // out exactly what was sold.
        i.stock = kStartStock;
        i.cost = s.cost;
        ings.push_back(share(std::move(i)));
    }
    Lista<Plato> platos;
    std::int64_t id = 0;
    for (const auto& s : dishes()) {
        Plato p;
        // Ids run 1 to 6 in table order; stockMismatch matches open account lines by these ids.
        p.id = ++id;
        p.name = QString::fromUtf8(s.name);
        p.cat = QString::fromUtf8(s.cat);
        p.emoji = QStringLiteral("🍽️");
        p.price = s.price;
        for (const auto& [i, q] : s.recipe)
            p.recipe.append(LineaReceta{QString::fromUtf8(i), q, {}});
        platos.push_back(share(std::move(p)));
    }
    Lista<Mesa> mesas;
    for (int n = 1; n <= 4; ++n) {
        Mesa m;
        m.id = n;
        m.name = QStringLiteral("Mesa %1").arg(n);
        mesas.push_back(share(std::move(m)));
    }
    // One write, so that a cut never leaves a menu without its ingredients or tables.
    data.store().write(joinOps(data.ings.change(std::move(ings)), data.platos.change(std::move(platos)),
                               data.mesas.change(std::move(mesas))));
}

// A past of `n` sales charged through the order state, stored in one write, so that every backup
// has some weight and takes a while to write.
void addHistory(AppData& data, int n, QRandomGenerator& rng)
{
    // Skipped when n is not positive or sales already exist, so a store gets a past only once.
    if (n <= 0 || !data.ventas.value().empty())
        return;
    Lista<Ingrediente> ings = data.ings.value();
    Lista<Venta> ventas;
    // 86400000 ms is one day, so this starts 400 days ago.
    const std::int64_t start = Clock::nowMs() - 86400000LL * 400;
    for (int i = 0; i < n; ++i) {
        // One sale at a time on lists that hold only it, so the history costs no list copies.
        ComandaState st(QStringLiteral("Para llevar"));
        const auto& platos = data.platos.value();
        for (int k = 0, lines = 1 + static_cast<int>(rng.bounded(3)); k < lines; ++k)
            st.agregar(*platos[rng.bounded(static_cast<quint32>(platos.size()))]);
        st.method = QStringLiteral("efectivo");
        auto r = st.cobrar(platos, ings, {}, {}, data.empaque.value(), data.bcv());
        // A sale that fails to charge is dropped, so fewer than n sales may be stored.
        if (!r)
            continue;
        Venta v = *r->ventas.front();
        // Ids step one minute apart and count down. For n = 3, i = 0 gives start + 180000 and i =
        // 2 gives start + 60000, so the first sale is the newest and no two ids are equal.
        v.id = start + static_cast<std::int64_t>(n - i) * 60000;
        v.ts = static_cast<double>(v.id);
        ventas.push_back(share(std::move(v)));
        // The stock left by this sale is the starting stock for the next.
        ings = std::move(r->ings);
    }
    data.commitVenta(std::move(ings), std::move(ventas));
}

std::optional<std::int64_t> charge(AppData& data, QRandomGenerator& rng, AppData::Hecho done)
{
    const auto& platos = data.platos.value();
    if (platos.empty())
        return std::nullopt;
    ComandaState st(rng.bounded(2) ? QStringLiteral("Para llevar") : QStringLiteral("Delivery"));
    const int lines = 1 + static_cast<int>(rng.bounded(3));
    for (int i = 0; i < lines; ++i)
        st.agregar(*platos[rng.bounded(static_cast<quint32>(platos.size()))]);
    static const char* methods[] = {"pm", "pdv", "zelle", "binance", "efectivo"};
    st.method = QString::fromLatin1(methods[rng.bounded(5)]);
    // Waits before charging so the new sale's id cannot equal the newest stored one.
    nextMillisecond(data.ventas.value());
    auto r = st.cobrar(platos, data.ings.value(), data.mesas.value(), data.empaque.value(), data.bcv());
    if (!r)
        return std::nullopt;
    // The id is read before the sale is moved into the commit.
    const std::int64_t id = r->venta->id;
    data.commitNuevaVenta(std::move(r->venta), std::move(r->ings), std::move(done));
    return id;
}

bool orderToTable(AppData& data, QRandomGenerator& rng)
{
    const auto& platos = data.platos.value();
    const auto& mesas = data.mesas.value();
    if (platos.empty() || mesas.empty())
        return false;
    ComandaState st(mesas[rng.bounded(static_cast<quint32>(mesas.size()))]->name);
    const int lines = 1 + static_cast<int>(rng.bounded(2));
    for (int i = 0; i < lines; ++i)
        st.agregar(*platos[rng.bounded(static_cast<quint32>(platos.size()))]);
    auto r = st.agregarAMesa(platos, data.ings.value(), mesas);
    if (!r)
        return false;
    // The deducted stock and the updated accounts are stored together.
    data.commitMesa(std::move(r->ings), std::move(r->mesas));
    return true;
}

QString stockMismatch(const Lista<Ingrediente>& ings, const Lista<Plato>& platos, const Lista<Venta>& ventas,
                      const Lista<Mesa>& mesas)
{
    // Sale lines carry dish names and account lines carry dish ids, so both lookups are needed.
    QHash<QString, const Plato*> byName;
    QHash<std::int64_t, const Plato*> byId;
    for (const auto& p : platos) {
        byName.insert(p->name, p.get());
        byId.insert(p->id, p.get());
    }
    QHash<QString, double> used;
    auto take = [&used](const Plato* p, std::int64_t qty) {
        if (p)
            for (const auto& e : p->recipe)
                used[e.i] += e.q * static_cast<double>(qty);
    };
    for (const auto& v : ventas)
        for (const auto& l : v->items) {
            const Plato* p = byName.value(l.name);
            // Lines named Empaque… are packaging with no recipe and are not reported; any other
            // unknown name is reported.
            if (!p && !l.name.startsWith(QLatin1String("Empaque")))
                return QStringLiteral("la venta %1 nombra un plato desconocido: %2").arg(v->id).arg(l.name);
            take(p, l.qty);
        }
    for (const auto& m : mesas)
        for (const auto& l : m->cuenta)
            take(byId.value(l.id), l.qty);
    for (const auto& i : ings) {
        const double expected = kStartStock - used.value(i->id);
        // Exact comparison works because whole-number quantities subtracted from 1e12 stay exact
        // in a double. For example, one Arepa reina leaves harina at 1e12 − 120.
        if (i->stock != expected)
            return QStringLiteral("%1: existencia %2, las ventas y cuentas dejan %3")
                .arg(i->id)
                .arg(i->stock, 0, 'f', 0)
                .arg(expected, 0, 'f', 0);
    }
    // Empty means every ingredient matched.
    return {};
}

} // namespace kelu::till
