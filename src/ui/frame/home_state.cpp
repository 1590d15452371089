#include "home_state.h"

#include "model/dia_negocio.h"

#include <QDateTime>

namespace kelu {

HomeFigures HomeFigures::compute(const Lista<Ingrediente>& ings, const Lista<Venta>& ventas,
                                 const Lista<Mesa>& mesas, const QDate& today, int finDia)
{
    HomeFigures f;
    const qint64 start = inicioDia(today, finDia);
    const qint64 end = inicioDia(today.addDays(1), finDia);
    for (const auto& v : ventas) {
        // The list is newest first, but nothing guarantees it for restored data: look at every sale
        // cheaply by its stamp.
        if (v->ts < static_cast<double>(start) || v->ts >= static_cast<double>(end))
            continue;
        f.ventasHoy += v->total;
        f.gananciaHoy += v->total - v->cost;
        ++f.comandasHoy;
        for (const auto& l : v->items)
            f.platosVendidos += l.qty;
    }
    f.mesasTotal = static_cast<int>(mesas.size());
    for (const auto& m : mesas)
        if (m->state != QLatin1String("libre"))
            ++f.mesasActivas;
    for (const auto& i : ings)
        if (isLow(*i))
            f.bajos.append(i);
    return f;
}

} // namespace kelu
