#pragma once

#include "model/records/ingrediente.h"
#include "model/records/lista.h"
#include "model/records/mesa.h"
#include "model/records/venta.h"

#include <QDate>
#include <QList>

namespace kelu {

// The home dashboard's figures for one business day (the calendar day when it ends at midnight).
struct HomeFigures
{
    double ventasHoy = 0;
    double gananciaHoy = 0;
    int comandasHoy = 0;
    std::int64_t platosVendidos = 0;
    int mesasActivas = 0;
    int mesasTotal = 0;
    QList<Ptr<Ingrediente>> bajos; // every low ingredient, in list order

    bool operator==(const HomeFigures&) const = default;

    static HomeFigures compute(const Lista<Ingrediente>& ings, const Lista<Venta>& ventas,
                               const Lista<Mesa>& mesas, const QDate& today, int finDia = 0);
};

} // namespace kelu
