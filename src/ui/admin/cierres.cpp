#include "cierres.h"

#include "model/conteo.h"
#include "model/money.h"

namespace kelu {

CierreGuardado guardarCierre(const Cierre& c, const QDateTime& at, double bcv)
{
    CierreGuardado g;
    g.dia = c.dia.toString(Qt::ISODate);
    g.ts = static_cast<double>(at.toMSecsSinceEpoch());
    g.hora = horaCierre(at.time());
    g.fecha = c.fecha;
    g.nComandas = c.nComandas;
    g.tVentas = c.tVentas;
    g.tSub = c.tSub;
    g.tIva = c.tIva;
    g.tServ = c.tServ;
    g.tCogs = c.tCogs;
    g.tDevol = c.tDevol;
    g.gFunc = c.gFunc;
    g.invIng = c.invIng;
    g.neta = c.neta;
    for (const auto& m : c.porMetodo)
        g.porMetodo.append({m.k, m.name, m.icon, m.color, m.monto, {}});
    g.bcv = bcv;
    return g;
}

Cierre cierreDe(const CierreGuardado& g)
{
    Cierre c;
    c.dia = QDate::fromString(g.dia, Qt::ISODate);
    c.fecha = g.fecha;
    c.nComandas = static_cast<int>(g.nComandas);
    c.tVentas = g.tVentas;
    c.tSub = g.tSub;
    c.tIva = g.tIva;
    c.tServ = g.tServ;
    c.tCogs = g.tCogs;
    c.tDevol = g.tDevol;
    c.gFunc = g.gFunc;
    c.invIng = g.invIng;
    c.neta = g.neta;
    for (const auto& m : g.porMetodo)
        c.porMetodo.append({m.k, m.name, m.icon, m.color, m.monto});
    return c;
}

Lista<CierreGuardado> conCierre(const Lista<CierreGuardado>& list, Ptr<CierreGuardado> c)
{
    Lista<CierreGuardado> out;
    out.reserve(list.size() + 1);
    // Days written as ISO dates order as text does.
    for (const auto& g : list) {
        if (c && g->dia == c->dia) {
            out.push_back(std::move(c));
            continue;
        }
        if (c && g->dia < c->dia)
            out.push_back(std::move(c));
        out.push_back(g);
    }
    if (c)
        out.push_back(std::move(c));
    return out;
}

CierreFila filaDe(const CierreGuardado& g)
{
    CierreFila f;
    f.fecha = capitalizar(g.fecha);
    f.detalle = QStringLiteral("Cerrado a las ") + g.hora + QStringLiteral(" · ") +
                conteo(static_cast<int>(g.nComandas), QStringLiteral("comanda"), QStringLiteral("comandas"));
    f.ventas = QStringLiteral("$") + fmt(g.tVentas);
    f.neta = QStringLiteral("$") + fmt(g.neta);
    f.negativa = g.neta < 0;
    return f;
}

} // namespace kelu
