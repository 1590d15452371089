/*
 * Works out the check-out of one table without widgets. montos() derives every figure from the
 * table's account, the tax and packaging settings and this bill's switches, and recibo(), costo(),
 * cobrable() and cobrar() all go through it, so the printed bill, the check and the stored sale
 * agree. devolver() and cobrar() never touch the lists handed in: each returns a copy of the table
 * list with the one table replaced by a changed copy, plus the new record, for the caller to
 * store. Of the two, only cobrar() changes this state, by setting reciboData, which ends the bill.
 */
#include "cierre_mesa_state.h"

#include "comanda_state.h"
#include "model/clock.h"
#include "model/ids.h"
#include "model/money.h"
#include "model/recipe.h"

#include <QSet>
#include <cmath>

namespace kelu {

// The IVA and service switches start from the settings; later changes to the settings do not reach
// them.
CierreMesaState::CierreMesaState(std::int64_t mesaId, const TaxCfg& tax)
    : mesaId(mesaId), iva(tax.ivaOn), serv(tax.servOn)
{
}

const Mesa* CierreMesaState::mesa(const Lista<Mesa>& mesas) const
{
    // Linear search by id. The result is null when the table is no longer in the list, and callers
    // take that as nothing to do.
    for (const auto& m : mesas)
        if (m->id == mesaId) return m.get();
    return nullptr;
}

void CierreMesaState::setPropinaTexto(const QString& text)
{
    propina = decimalPoint(text);
}

void CierreMesaState::propinaPreset(int pct, const Mesa& m)
{
    if (pct <= 0) {
        propina.clear();
        return;
    }
    // The amount itself is stored as text, not the percentage, so the tip field shows a figure
    // that later typing starts from.
    propina = shortestText(porcentaje(cuentaTotal(m), pct));
}

bool CierreMesaState::presetActivo(int pct, const Mesa& m) const
{
    const double p = propN();
    if (pct <= 0) return p == 0;
    // The preset lights up when the tip is within a cent of that share of the current subtotal.
    // For example, with a subtotal of 30, 15 % is 4.5, so a hand-typed 4.50 lights it too. A
    // return that lowers the subtotal turns the preset off.
    return p > 0 && std::fabs(p - cuentaTotal(m) * pct / 100.0) < 0.01;
}

double CierreMesaState::propN() const
{
    return std::max(0.0, readNumber(propina));
}

CierreMontos CierreMesaState::montos(const Mesa& m, const TaxCfg& tax, const EmpaqueCfg& cfg) const
{
    CierreMontos x;
    x.subtotal = cuentaTotal(m);
    // IVA and service are each taken on the subtotal alone and never compound. A subtotal of 100
    // at 16 % and 10 % gives 16 and 10.
    x.ivaM = iva ? x.subtotal * tax.ivaPct.value() / 100 : 0;
    x.servM = serv ? x.subtotal * tax.servPct.value() / 100 : 0;
    x.empUnit = cfg.precio.value();
    x.empCobrar = cfg.cobrar();
    // A mode that is neither (an odd stored value) neither charges nor costs anything.
    if (x.empCobrar)
        x.empCobrado = emp * x.empUnit;
    else if (cfg.costo())
        x.empCosto = emp * x.empUnit;
    x.propN = propN();
    // The tip is added after the taxes and is not taxed itself.
    x.total = x.subtotal + x.ivaM + x.servM + x.empCobrado + x.propN;
    // menosPersona keeps personas at 1 or more, so the split never divides by zero; with 1 person
    // the share is the whole total.
    x.porPersona = personas > 1 ? x.total / personas : x.total;
    return x;
}

double CierreMesaState::costo(const Mesa& m, const Lista<Plato>& platos, const Lista<Ingrediente>& ings,
                              const EmpaqueCfg& cfg) const
{
    double sum = 0;
    for (const auto& l : m.cuenta)
        if (const auto* p = findPlato(platos, l.id)) sum += platoCost(*p, ings) * static_cast<double>(l.qty);
    // An empty TaxCfg is enough here, because only empCosto is read and it does not depend on tax.
    return sum + montos(m, TaxCfg{}, cfg).empCosto;
}

bool CierreMesaState::cobrable(const Mesa& m, const Lista<Plato>& platos, const Lista<Ingrediente>& ings,
                               const TaxCfg& tax, const EmpaqueCfg& cfg) const
{
    const CierreMontos x = montos(m, tax, cfg);
    // The cost is checked as well, since the sale stores it.
    return std::isfinite(x.total) && std::isfinite(x.ivaM) && std::isfinite(x.servM) &&
           std::isfinite(x.subtotal) && std::isfinite(costo(m, platos, ings, cfg));
}

ReciboVentaData CierreMesaState::recibo(const Mesa& m, const TaxCfg& tax, const EmpaqueCfg& cfg) const
{
    const CierreMontos x = montos(m, tax, cfg);
    ReciboVentaData r;
    r.origen = m.name;
    // The timestamp is taken at each call, so an unpaid bill printed later carries the time it was
    // printed.
    r.ts = static_cast<double>(Clock::nowMs());
    for (const auto& l : m.cuenta)
        r.items.append(LineaRecibo{l.name, static_cast<double>(l.qty), l.price});
    // Charged packaging shows as its own line only when emp > 0. Packaging kept at cost never
    // shows to the customer.
    if (x.empCobrar && emp > 0)
        r.items.append(LineaRecibo{ComandaState::empaqueNombre(cfg), static_cast<double>(emp), x.empUnit});
    r.subtotal = x.subtotal;
    r.iva = x.ivaM;
    r.serv = x.servM;
    r.empaque = x.empCobrado;
    r.propina = x.propN;
    r.personas = personas;
    r.total = x.total;
    r.ivaPct = tax.ivaPct.value();
    r.servPct = tax.servPct.value();
    return r;
}

ReciboVentaData CierreMesaState::cuenta(const Mesa& m, const TaxCfg& tax, const EmpaqueCfg& cfg) const
{
    ReciboVentaData r = recibo(m, tax, cfg);
    // recibo() leaves pagado at its default, so only this path marks the bill as unpaid.
    r.pagado = false;
    return r;
}

QString devolucionIdUnico(std::int64_t ms, std::int64_t dishId, const Lista<Devolucion>& devoluciones)
{
    QSet<QString> taken;
    const QString tail = QLatin1Char('-') + QString::number(dishId);
    for (const auto& d : devoluciones)
        if (d->id.endsWith(tail)) taken.insert(d->id);
    QString id = devolucionId(ms, dishId);
    // Only stored ids that end in "-<dish id>" can clash, and the candidate steps one ms at a
    // time. If "1000-7" and "1001-7" are stored, a return at ms 1000 gets "1002-7".
    while (taken.contains(id))
        id = devolucionId(++ms, dishId);
    return id;
}

std::optional<CierreMesaState::DevolucionResult>
CierreMesaState::devolver(std::int64_t dishId, const Lista<Mesa>& mesas, const Lista<Plato>& platos,
                          const Lista<Ingrediente>& ings, const Lista<Devolucion>& devoluciones) const
{
    const Mesa* m = mesa(mesas);
    // A bill already charged refuses returns.
    if (!m || hecho()) return std::nullopt;
    int line = -1;
    // Only the first line of the dish in the account is taken from.
    for (int i = 0; i < m->cuenta.size(); ++i)
        if (m->cuenta[i].id == dishId) {
            line = i;
            break;
        }
    if (line < 0) return std::nullopt;
    const LineaCuenta& l = m->cuenta[line];
    const Plato* p = findPlato(platos, dishId);

    Devolucion d;
    d.id = devolucionIdUnico(Clock::nowMs(), dishId, devoluciones);
    d.ts = static_cast<double>(Clock::nowMs());
    d.name = l.name;
    d.emoji = l.emoji;
    // One portion per call, at the line's price. Its cost is the recipe cost now, or 0 for a dish
    // no longer on the menu.
    d.qty = 1;
    d.price = l.price;
    d.cost = p ? platoCost(*p, ings) : 0;
    d.origen = m->name;

    Mesa changed = *m;
    // The line is dropped when its quantity reaches 0, and the table is set free once its account
    // is empty.
    if (--changed.cuenta[line].qty <= 0) changed.cuenta.removeAt(line);
    if (changed.cuenta.isEmpty()) changed.state = QStringLiteral("libre");

    DevolucionResult r;
    r.devolucion = share(std::move(d));
    r.mesas = mesas;
    // The table is found in the copied list by pointer, because m points at an element that the
    // copy shares.
    for (auto& x : r.mesas)
        if (x.get() == m) {
            x = share(std::move(changed));
            break;
        }
    return r;
}

std::optional<CierreMesaState::CobroResult>
CierreMesaState::cobrar(const Lista<Mesa>& mesas, const Lista<Plato>& platos, const Lista<Ingrediente>& ings,
                        const TaxCfg& tax, const EmpaqueCfg& cfg, double bcv)
{
    const Mesa* m = mesa(mesas);
    // A charge needs a nonempty account, a chosen method and finite figures.
    if (hecho() || !m || m->cuenta.isEmpty() || !method || !cobrable(*m, platos, ings, tax, cfg))
        return std::nullopt;
    const CierreMontos x = montos(*m, tax, cfg);

    Venta v;
    v.id = newTimeId();
    v.ts = static_cast<double>(Clock::nowMs());
    for (const auto& l : m->cuenta)
        v.items.append(LineaVenta{l.name, l.qty, {}});
    // Unlike the receipt, the sale lists packaging whenever emp > 0, charged or at cost. v.empaque
    // holds the count, not an amount.
    if (emp > 0) v.items.append(LineaVenta{ComandaState::empaqueNombre(cfg), emp, {}});
    v.total = x.total;
    v.cost = costo(*m, platos, ings, cfg);
    v.method = *method;
    v.origen = m->name;
    v.subtotal = x.subtotal;
    v.iva = x.ivaM;
    v.serv = x.servM;
    v.propina = x.propN;
    v.empaque = emp;
    v.bcv = bcv;

    ReciboVentaData r = recibo(*m, tax, cfg);
    r.method = *method;

    Mesa libre = *m;
    libre.state = QStringLiteral("libre");
    libre.cuenta.clear();

    CobroResult out;
    out.venta = share(std::move(v));
    out.mesas = mesas;
    for (auto& t : out.mesas)
        if (t.get() == m) {
            t = share(std::move(libre));
            break;
        }
    // reciboData is set last, after everything else is built. hecho() therefore turns true only
    // when the charge succeeds, and every later call returns none.
    reciboData = std::move(r);
    return out;
}

} // namespace kelu
