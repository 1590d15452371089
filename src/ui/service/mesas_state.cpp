/*
 * Derives a table card's contents from its Mesa record: the shown state, that state's label and
 * colour from the catalogue, the account total, the dish count and whether the account is open.
 * puestosText writes the seats line from that card.
 */
#include "mesas_state.h"

#include "comanda_state.h"
#include "model/catalogs.h"
#include "model/conteo.h"

namespace kelu {

QString estadoMostrado(const Mesa& m)
{
    if (m.cuenta.isEmpty())
        return QStringLiteral("libre");
    if (m.state == QLatin1String("por_cobrar"))
        return m.state;
    return QStringLiteral("ocupada");
}

MesaCard mesaCard(const Mesa& m)
{
    MesaCard c;
    c.estado = estadoMostrado(m);
    const MesaState& s = mesaState(c.estado);
    c.label = s.label;
    c.color = QString::fromLatin1(s.color);
    c.total = cuentaTotal(m);
    for (const auto& l : m.cuenta)
        c.platos += l.qty;
    c.abierta = !m.cuenta.isEmpty();
    return c;
}

QString puestosText(const Mesa& m, const MesaCard& c)
{
    QString out = conteo(m.seats, QStringLiteral("puesto"), QStringLiteral("puestos"));
    if (c.abierta)
        out += QStringLiteral(" · ") + conteo(c.platos, QStringLiteral("plato"), QStringLiteral("platos"));
    return out;
}

} // namespace kelu
