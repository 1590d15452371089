/*
 * Holds the order screen's logic apart from its widgets: cart edits, totals, packaging, stock
 * deduction, and the two ways an order leaves the screen. Every operation reads the catalog lists
 * it is given and returns changed copies in its result, so the caller decides what gets stored.
 * Adding to a table merges the cart into that table's account and clears the cart. A direct charge
 * builds the sale and the done-view data, keeps them in pendiente marked Guardando, and freezes
 * the cart. confirmar() then either shows the done view or marks the charge Rechazado, and
 * reintentar() sets a refused charge waiting again.
 */
#include "comanda_state.h"

#include "model/catalogs.h"
#include "model/clock.h"
#include "model/ids.h"
#include "model/recipe.h"
#include "ui/menu/menu_state.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace kelu {

// Sums price × qty over the table's account, so an empty account gives 0; a huge price can make
// the sum infinite, which cabeEnCuenta checks for.
double cuentaTotal(const Mesa& m)
{
    double sum = 0;
    for (const auto& l : m.cuenta)
        sum += l.price * static_cast<double>(l.qty);
    return sum;
}

void ComandaState::agregar(const Plato& p)
{
    // While a charge waits for the store, the cart is frozen, so the stored sale matches what is
    // on screen.
    if (enEspera()) return;
    // The same dish raises its existing line instead of adding a second one: adding it twice gives
    // one line with qty 2.
    for (auto& l : cart)
        if (l.id == p.id) {
            ++l.qty;
            return;
        }
    cart.append(LineaCuenta{p.id, p.name, p.emoji, p.price, 1, {}});
}

void ComandaState::mas(int line)
{
    if (!enEspera() && line >= 0 && line < cart.size()) ++cart[line].qty;
}

void ComandaState::menos(int line)
{
    if (enEspera() || line < 0 || line >= cart.size()) return;
    // Removing the last unit drops the line, and later lines shift down one index.
    if (--cart[line].qty <= 0) cart.removeAt(line);
}

const Mesa* ComandaState::mesa(const Lista<Mesa>& mesas) const
{
    // Tables are matched by name; an origin that names no table gives nullptr, and that is the
    // case cobrar() charges directly.
    if (!origen) return nullptr;
    for (const auto& m : mesas)
        if (m->name == *origen) return m.get();
    return nullptr;
}

double ComandaState::total() const
{
    double sum = 0;
    for (const auto& l : cart)
        sum += l.price * static_cast<double>(l.qty);
    return sum;
}

double ComandaState::costo(const Lista<Plato>& platos, const Lista<Ingrediente>& ings) const
{
    double sum = 0;
    for (const auto& l : cart)
        if (const auto* p = findPlato(platos, l.id)) sum += platoCost(*p, ings) * static_cast<double>(l.qty);
    return sum;
}

ComandaState::Empaque ComandaState::empaque(const EmpaqueCfg& cfg, bool mesaOrder) const
{
    Empaque e;
    e.unit = cfg.precio.value();
    e.cobrar = cfg.cobrar();
    // Table orders carry no packaging, so their count is 0 and both amounts stay 0; with emp 3 and
    // unit 0.5 in a charging mode, cobrado is 1.5.
    e.count = mesaOrder ? 0 : emp;
    // A mode that is neither (an odd stored value) neither charges nor costs anything.
    if (e.cobrar)
        e.cobrado = e.count * e.unit;
    else if (cfg.costo())
        e.costo = e.count * e.unit;
    return e;
}

QString ComandaState::empaqueNombre(const EmpaqueCfg& cfg)
{
    if (cfg.cobrar())
        return QStringLiteral("Empaque para llevar");
    return cfg.costo() ? QStringLiteral("Empaque (costo interno)") : QStringLiteral("Empaque (sin cobro ni costo)");
}

QString ComandaState::empaqueSinEfecto()
{
    return QStringLiteral("No se cobra ni suma al costo: elige el modo en 🔒 Administrador");
}

double ComandaState::totalCobrar(const EmpaqueCfg& cfg, bool mesaOrder) const
{
    return total() + empaque(cfg, mesaOrder).cobrado;
}

std::pair<Lista<Ingrediente>, QList<Deduccion>> ComandaState::deducir(const QList<LineaCuenta>& cart,
                                                                      const Lista<Plato>& platos,
                                                                      const Lista<Ingrediente>& ings)
{
    // Ingredients are kept in the order first met, so the stable sort below leaves equal
    // quantities in that order.
    QList<QString> order;
    QHash<QString, double> need;
    for (const auto& l : cart) {
        const auto* p = findPlato(platos, l.id);
        if (!p) continue;
        for (const auto& e : p->recipe) {
            if (!need.contains(e.i)) order.append(e.i);
            // Two lines of qty 2 and 1 whose dishes each use 0.1 of an ingredient give a need of
            // 0.3.
            need[e.i] += e.q * static_cast<double>(l.qty);
        }
    }
    QList<Deduccion> deducciones;
    for (const auto& id : order)
        if (const auto* ing = findIngrediente(ings, id))
            deducciones.append(Deduccion{ing->emoji, ing->name, ing->unit, need.value(id)});
    std::stable_sort(deducciones.begin(), deducciones.end(),
                     [](const Deduccion& a, const Deduccion& b) { return a.qty > b.qty; });
    Lista<Ingrediente> out = ings;
    if (!need.isEmpty())
        for (auto& p : out)
            if (const auto it = need.constFind(p->id); it != need.constEnd()) {
                Ingrediente changed = *p;
                // With stock 0.2 and need 0.3, faltante becomes 0.1 and stock becomes 0. Only the
                // changed entries are new objects; the rest are shared with ings.
                changed.faltante = std::max(0.0, *it - changed.stock);
                changed.stock = std::max(0.0, changed.stock - *it);
                p = share(std::move(changed));
            }
    return {std::move(out), std::move(deducciones)};
}

std::optional<ComandaState::MesaResult> ComandaState::agregarAMesa(const Lista<Plato>& platos,
                                                                   const Lista<Ingrediente>& ings,
                                                                   const Lista<Mesa>& mesas)
{
    const Mesa* m = mesa(mesas);
    if (!m || cart.isEmpty() || !cabeEnCuenta(mesas)) return std::nullopt;
    MesaResult r;
    r.ings = deducir(cart, platos, ings).first;
    // Taken from the table before the merge, so the notice shows the earlier account plus this
    // cart.
    const double before = cuentaTotal(*m);
    r.mesas = mesas;
    // The table is found by pointer, so only the chosen entry is replaced in the copied list.
    for (auto& p : r.mesas)
        if (p.get() == m) {
            p = share(conCarrito(*m));
            break;
        }
    r.aviso = AvisoMesa{*origen, before + total()};
    // Built before the cart is cleared, because comandaCocina reads the cart.
    r.cocina = comandaCocina(platos);
    cart.clear();
    return r;
}

std::optional<ComandaState::CobroResult>
ComandaState::cobrar(const Lista<Plato>& platos, const Lista<Ingrediente>& ings, const Lista<Venta>& ventas,
                     const Lista<Mesa>& mesas, const EmpaqueCfg& cfg, double bcv)
{
    // Charges through the overload that gives only the new sale, then builds the full list with
    // the new sale first and the earlier sales after it.
    auto nueva = cobrar(platos, ings, mesas, cfg, bcv);
    if (!nueva)
        return std::nullopt;
    CobroResult r;
    r.ings = std::move(nueva->ings);
    r.ventas.reserve(ventas.size() + 1);
    r.ventas.push_back(std::move(nueva->venta));
    r.ventas.insert(r.ventas.end(), ventas.begin(), ventas.end());
    return r;
}

std::optional<ComandaState::NuevaVenta> ComandaState::cobrar(const Lista<Plato>& platos,
                                                              const Lista<Ingrediente>& ings,
                                                              const Lista<Mesa>& mesas, const EmpaqueCfg& cfg,
                                                              double bcv)
{
    // An origin that names a table is refused here; those orders go through agregarAMesa. A
    // payment method and finite amounts are also required.
    if (enEspera() || !origen || mesa(mesas) || cart.isEmpty() || !method || !cobrable(platos, ings, cfg))
        return std::nullopt;
    const Empaque e = empaque(cfg, false);
    const double costoFinal = costo(platos, ings) + e.costo;
    const double cobrar = total() + e.cobrado;
    auto [newIngs, deducciones] = deducir(cart, platos, ings);

    Venta v;
    v.id = newTimeId();
    v.ts = static_cast<double>(Clock::nowMs());
    for (const auto& l : cart)
        v.items.append(LineaVenta{l.name, l.qty, {}});
    // The sale records packages whenever any were counted, even when they are not charged, under
    // the name empaqueNombre gives; the receipt below lists them only when they are charged.
    if (e.count > 0)
        v.items.append(LineaVenta{empaqueNombre(cfg), e.count, {}});
    v.total = cobrar;
    v.cost = costoFinal;
    v.method = *method;
    v.origen = *origen;
    v.subtotal = total();
    v.iva = 0;
    v.serv = 0;
    v.empaque = e.count;
    v.bcv = bcv;

    ComandaDone d;
    d.total = cobrar;
    d.method = *method;
    d.ganancia = cobrar - costoFinal;
    d.deducciones = deducciones;
    d.origen = *origen;
    d.recibo.origen = *origen;
    // The clock is read again here, so the receipt's time can differ slightly from the sale's.
    d.recibo.ts = static_cast<double>(Clock::nowMs());
    for (const auto& l : cart)
        d.recibo.items.append(LineaRecibo{l.name, static_cast<double>(l.qty), l.price});
    if (e.cobrar && e.count > 0)
        d.recibo.items.append(
            LineaRecibo{QStringLiteral("Empaque para llevar"), static_cast<double>(e.count), e.unit});
    d.recibo.subtotal = total();
    d.recibo.empaque = e.cobrado;
    d.recibo.total = cobrar;
    d.recibo.method = *method;
    d.cocina = comandaCocina(platos);

    NuevaVenta r;
    r.ings = std::move(newIngs);
    r.venta = share(std::move(v));
    // From here enEspera() is true, so the cart stays as charged until the store answers through
    // confirmar().
    pendiente = std::move(d);
    guardado = Guardado::Guardando;
    return r;
}

void ComandaState::confirmar(bool ok)
{
    // With no pending charge, the answer is ignored.
    if (!pendiente) return;
    if (!ok) {
        guardado = Guardado::Rechazado;
        return;
    }
    // On success the done view takes the charge, and the cart, method and packaging count reset;
    // origen stays until nuevaComanda().
    done = std::move(pendiente);
    pendiente.reset();
    guardado.reset();
    cart.clear();
    method.reset();
    emp = 0;
}

bool ComandaState::reintentar()
{
    // Only a refused charge can be retried; true means it is waiting again and the caller must
    // store it again.
    if (guardado != Guardado::Rechazado) return false;
    guardado = Guardado::Guardando;
    return true;
}

bool ComandaState::cobrable(const Lista<Plato>& platos, const Lista<Ingrediente>& ings,
                            const EmpaqueCfg& cfg) const
{
    const Empaque e = empaque(cfg, false);
    // A price of 1e308 sold twice makes the total infinite, so the charge is refused.
    return std::isfinite(total() + e.cobrado) && std::isfinite(costo(platos, ings) + e.costo);
}

bool ComandaState::cabeEnCuenta(const Lista<Mesa>& mesas) const
{
    const Mesa* m = mesa(mesas);
    return m && std::isfinite(total()) && std::isfinite(cuentaTotal(conCarrito(*m)));
}

Mesa ComandaState::conCarrito(const Mesa& m) const
{
    Mesa changed = m;
    for (const auto& l : cart) {
        bool merged = false;
        for (auto& a : changed.cuenta)
            if (a.id == l.id) {
                a.qty += l.qty; // the account keeps its own price, name and emoji
                merged = true;
                break;
            }
        // A dish the account lacks is added with the cart's own price, name and emoji.
        if (!merged) changed.cuenta.append(l);
    }
    changed.state = QStringLiteral("ocupada");
    return changed;
}

void ComandaState::nuevaComanda()
{
    done.reset();
    origen.reset();
}

ComandaData ComandaState::comandaCocina(const Lista<Plato>& platos) const
{
    ComandaData d;
    d.origen = origen.value_or(QString());
    d.ts = static_cast<double>(Clock::nowMs());
    for (const auto& l : cart) {
        const Plato* p = findPlato(platos, l.id);
        d.items.append(LineaRecibo{l.name, static_cast<double>(l.qty), l.price, p ? p->cat : QString()});
    }
    return d;
}

QList<QPair<QString, Lista<Plato>>> ComandaState::grid(const Lista<Plato>& platos) const
{
    // Any other category gives one section with an empty title, which is empty when no dish has
    // that category.
    if (cat == QLatin1String("Todos")) return MenuState::sections(platos);
    Lista<Plato> only;
    for (const auto& p : platos)
        if (p->cat == cat) only.push_back(p);
    return {{QString(), only}};
}

} // namespace kelu
