/*
 * Holds the purchase form as typed and turns it into new lists for storage: guardarFunc puts an
 * expense at the front of the purchases, guardarIng adds stock to an existing ingredient or
 * appends a new one and puts the matching purchase at the front. Neither touches storage; each
 * returns new lists, or nothing when the input is not valid, and on success clears the typed
 * figures and writes the toast text. IDs come from the millisecond clock, stepped past any already
 * taken. recientes turns the front of the purchases into display lines.
 */
#include "compras_state.h"

#include "model/clock.h"
#include "model/ids.h"
#include "model/money.h"
#include "model/recipe.h"
#include "picker_state.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace kelu {

double round4(double v)
{
    // Rounds to 4 decimals, halves up: 1.23456 becomes 1.2346.
    return std::floor(v * 10000 + 0.5) / 10000;
}

std::int64_t compraId(const Lista<Compra>& compras, std::int64_t now)
{
    QSet<std::int64_t> taken;
    taken.reserve(static_cast<qsizetype>(compras.size()));
    for (const auto& c : compras)
        taken.insert(c->id);
    // Starts at the current time and steps by one until free, so two purchases in the same
    // millisecond get now and now + 1.
    std::int64_t id = now;
    while (taken.contains(id))
        ++id;
    return id;
}

QString ingredienteCompraId(const Lista<Ingrediente>& ings, std::int64_t now)
{
    QSet<QString> taken;
    for (const auto& i : ings)
        taken.insert(i->id);
    std::int64_t ms = now;
    // The same stepping as compraId, on the ingredient ID built from each millisecond.
    while (taken.contains(compraIngredienteId(ms)))
        ++ms;
    return compraIngredienteId(ms);
}

ComprasState::ComprasState(const Lista<Ingrediente>& ings)
    : ingSel(ings.empty() ? NUEVO_INGREDIENTE : ings.front()->id)
{
}

bool ComprasState::esNuevo() const
{
    return ingSel == NUEVO_INGREDIENTE;
}

QString ComprasState::unidad(const Lista<Ingrediente>& ings) const
{
    if (esNuevo())
        return nUnit;
    if (const auto* i = findIngrediente(ings, ingSel))
        return i->unit;
    // An ingredient no longer in the list falls back to "g".
    return QStringLiteral("g");
}

QString ComprasState::cantidadCaption(const Lista<Ingrediente>& ings) const
{
    return QStringLiteral("¿Cuánto compraste? (") + unidad(ings) + QLatin1Char(')');
}

bool ComprasState::puedeFunc() const
{
    return !desc.trimmed().isEmpty() && readNumber(monto) > 0;
}

bool ComprasState::puedeIng() const
{
    // A new ingredient also needs a name; the cost stays optional.
    return readNumber(cantidad) > 0 && (!esNuevo() || !nName.trimmed().isEmpty());
}

std::optional<double> ComprasState::costoPorUnidad() const
{
    const double q = readNumber(cantidad);
    const double c = readNumber(costoTotal);
    // e.g. a total of 7.5 for 3 units gives 2.5 per unit.
    if (q > 0 && c > 0)
        return c / q;
    return std::nullopt;
}

std::optional<Lista<Compra>> ComprasState::guardarFunc(const Lista<Compra>& compras)
{
    if (!puedeFunc())
        return std::nullopt;
    const std::int64_t now = Clock::nowMs();
    Compra c;
    c.id = compraId(compras, now);
    c.ts = static_cast<double>(now);
    c.tipo = TIPO_FUNCIONAMIENTO;
    c.desc = desc.trimmed();
    c.monto = readNumber(monto);
    c.method = method;
    Lista<Compra> out;
    out.reserve(compras.size() + 1);
    // The new purchase goes first, keeping the list newest first, which recientes relies on.
    out.push_back(share(c));
    out.insert(out.end(), compras.begin(), compras.end());
    // The amount is named: a mistyped one shows before it is too late to notice.
    toast = QStringLiteral("Gasto registrado: ") + c.desc + QStringLiteral(" · $") + fmt(c.monto);
    desc.clear();
    monto.clear();
    return out;
}

std::optional<ComprasState::Ingreso> ComprasState::guardarIng(const Lista<Ingrediente>& ings,
                                                             const Lista<Compra>& compras)
{
    const double q = readNumber(cantidad);
    // The quantity must read above 0.
    if (!(q > 0))
        return std::nullopt;
    // A cost that is not above 0 (blank, unreadable or negative) is no cost: the old one stays.
    const double total = readNumber(costoTotal);
    const bool hasCost = total > 0;
    // e.g. a total of 10 for 3 units gives 3.3333 per unit after round4.
    const double costUnit = hasCost ? round4(total / q) : 0;
    const std::int64_t now = Clock::nowMs();

    Ingreso out;
    Ingrediente bought;
    if (esNuevo()) {
        const QString name = nName.trimmed();
        if (name.isEmpty())
            return std::nullopt;
        bought.id = ingredienteCompraId(ings, now);
        bought.name = name;
        bought.emoji = nEmoji;
        bought.unit = nUnit;
        bought.stock = q;
        // With no cost given, a new ingredient starts at cost 0.
        bought.cost = costUnit;
        out.ings = ings;
        out.ings.push_back(share(bought));
    } else {
        out.ings = ings;
        auto it = std::find_if(out.ings.begin(), out.ings.end(), [this](const auto& p) { return p->id == ingSel; });
        if (it == out.ings.end())
            return std::nullopt; // gone meanwhile: nothing happens
        // bought is edited as a copy and put back into out.ings as a new share.
        bought = **it;
        bought.stock += q;
        if (hasCost)
            bought.cost = costUnit;
        *it = share(bought);
    }

    Compra c;
    c.id = compraId(compras, now);
    c.ts = static_cast<double>(now);
    c.tipo = TIPO_INGREDIENTE;
    // The description joins the name, the quantity and the unit, with no space between the last
    // two.
    c.desc = bought.name + QStringLiteral(" +") + fmt(q) + bought.unit;
    // A purchase with no cost is recorded with monto 0, which recientes shows as a dash.
    c.monto = hasCost ? total : 0;
    c.method = method;
    c.ingId = bought.id;
    c.cantidad = q;
    c.unit = bought.unit;
    out.compras.reserve(compras.size() + 1);
    out.compras.push_back(share(c));
    out.compras.insert(out.compras.end(), compras.begin(), compras.end());

    toast = bought.name + QStringLiteral(": +") + fmt(q) + QLatin1Char(' ') + bought.unit +
            QStringLiteral(" al inventario") + (hasCost ? QStringLiteral(" · $") + fmt(total) : QString());
    cantidad.clear();
    costoTotal.clear();
    nName.clear(); // after a new ingredient the form stays on a new one, with an empty name
    return out;
}

QList<ComprasState::Linea> ComprasState::recientes(const Lista<Compra>& compras)
{
    QList<Linea> out;
    // At most COMPRAS_RECIENTES lines, taken from the front, where the newest purchases are.
    const std::size_t n = std::min<std::size_t>(compras.size(), COMPRAS_RECIENTES);
    for (std::size_t i = 0; i < n; ++i) {
        const Compra& c = *compras[i];
        const bool ing = c.tipo == TIPO_INGREDIENTE;
        Linea l;
        l.icon = ing ? QStringLiteral("🥘") : QStringLiteral("🧴");
        l.desc = c.desc;
        l.method = c.method;
        l.sub = ing ? QStringLiteral("al inventario") : QStringLiteral("gasto del local");
        l.monto = c.monto > 0 ? QStringLiteral("$") + fmt(c.monto) : QStringLiteral("—");
        out.append(l);
    }
    return out;
}

} // namespace kelu
