/*
 * Moves a closing between its live form, Cierre, and its saved form, CierreGuardado, and presents
 * saved closings as list rows and as a spreadsheet. guardarCierre and cierreDe copy the same
 * figures in opposite directions, and imprimibleDe builds on cierreDe to add the header that was
 * saved. conCierre keeps the saved list newest first by its ISO day text. cierresHoja builds the
 * columns first, both the fixed ones and one for each payment method found, and then one row per
 * closing.
 */
#include "cierres.h"

#include "model/catalogs.h"
#include "model/conteo.h"
#include "model/money.h"

#include <algorithm>

namespace kelu {

CierreGuardado guardarCierre(const Cierre& c, const QDateTime& at, double bcv, const Perfil& perfil)
{
    CierreGuardado g;
    g.dia = c.dia.toString(Qt::ISODate);
    // The moment is stored as milliseconds since the epoch, held as a double; hora keeps the same
    // moment's time as text.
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
    // A copy of the profile is saved with its logo and src emptied, so the stored header never
    // carries them.
    Perfil cabecera = perfil;
    cabecera.logo.clear();
    cabecera.src.clear();
    g.perfil = std::move(cabecera);
    return g;
}

Cierre cierreDe(const CierreGuardado& g)
{
    Cierre c;
    // A day that is not a valid ISO date gives an invalid QDate.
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

CierreData imprimibleDe(const CierreGuardado& g)
{
    CierreData d = cierreDe(g).data();
    // The header saved with the closing replaces the one that data() produced.
    d.cabecera = g.perfil;
    return d;
}

Lista<CierreGuardado> conCierre(const Lista<CierreGuardado>& list, Ptr<CierreGuardado> c)
{
    Lista<CierreGuardado> out;
    out.reserve(list.size() + 1);
    // Days written as ISO dates order as text does.
    for (const auto& g : list) {
        // A closing of the same day takes the old one's place. Once moved, c is empty, so every
        // later check fails and the rest is copied unchanged.
        if (c && g->dia == c->dia) {
            out.push_back(std::move(c));
            continue;
        }
        // The list runs newest first, so c goes in just before the first older day. With days D3
        // and D1 saved, a closing of D2 lands between them.
        if (c && g->dia < c->dia)
            out.push_back(std::move(c));
        out.push_back(g);
    }
    // c is still held only when the list is empty or every saved day is newer; it then goes at the
    // end.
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

Hoja cierresHoja(const Lista<CierreGuardado>& cierres)
{
    // The methods' columns in the catalogue's order, then any the catalogue no longer has, as met.
    QStringList keys, names;
    // A catalogue method gets a column only if at least one closing has an amount under its key;
    // break stops it being added twice.
    for (const auto& p : PAY())
        for (const auto& g : cierres)
            if (std::any_of(g->porMetodo.cbegin(), g->porMetodo.cend(),
                            [&p](const MetodoCierre& m) { return m.k == QLatin1String(p.key); })) {
                keys << QString::fromLatin1(p.key);
                names << p.name;
                break;
            }
    // Keys the catalogue lacks follow in the order first met; a missing name falls back to the key
    // itself.
    for (const auto& g : cierres)
        for (const auto& m : g->porMetodo)
            if (!keys.contains(m.k)) {
                keys << m.k;
                names << (m.name.isEmpty() ? m.k : m.name);
            }

    Hoja h;
    h.nombre = QStringLiteral("Cierres");
    h.titulo = QStringLiteral("Cierres del día guardados");
    h.columnas = QStringList{QStringLiteral("Día"),
                             QStringLiteral("Cerrado el"),
                             QStringLiteral("Ventas USD"),
                             QStringLiteral("Subtotal USD"),
                             QStringLiteral("IVA USD"),
                             QStringLiteral("Servicio USD"),
                             QStringLiteral("Costo ingredientes USD"),
                             QStringLiteral("Devoluciones USD"),
                             QStringLiteral("Gastos de funcionamiento USD"),
                             QStringLiteral("Ganancia neta USD"),
                             QStringLiteral("Compras ingredientes USD"),
                             QStringLiteral("Comandas"),
                             QStringLiteral("Tasa BCV (Bs por $)")};
    for (const QString& n : names)
        h.columnas << n + QStringLiteral(" USD");
    for (const auto& p : cierres) {
        const CierreGuardado& g = *p;
        // A closing without its moment still shows the time it was closed.
        const Celda cerrado = g.ts > 0 && g.ts < 8.64e15 ? Celda::momento(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(g.ts)))
                                       : Celda::text(g.hora);
        QList<Celda> fila{Celda::dia(QDate::fromString(g.dia, Qt::ISODate)),
                          cerrado,
                          Celda::dinero(g.tVentas),
                          Celda::dinero(g.tSub),
                          Celda::dinero(g.tIva),
                          Celda::dinero(g.tServ),
                          Celda::dinero(g.tCogs),
                          Celda::dinero(g.tDevol),
                          Celda::dinero(g.gFunc),
                          Celda::dinero(g.neta),
                          Celda::dinero(g.invIng),
                          Celda::entero(g.nComandas),
                          Celda::dinero(g.bcv)};
        for (const QString& k : keys) {
            // Every entry under the column's key is summed; a closing without that method gets 0
            // rather than an empty cell.
            double monto = 0;
            for (const auto& m : g.porMetodo)
                if (m.k == k)
                    monto += m.monto;
            fila << Celda::dinero(monto);
        }
        h.filas.append(std::move(fila));
    }
    return h;
}

QString cierresXlsxName()
{
    return QStringLiteral("KELU-cierres.xlsx");
}

} // namespace kelu
