#pragma once

#include "model/records/mesa.h"

#include <QString>

namespace kelu {

// What a table's card on the map shows, derived from its stored record.
struct MesaCard
{
    QString estado; // the shown state: a key of MESA_STATE
    QString label;
    QString color; // "#RRGGBB"
    double total = 0;
    std::int64_t platos = 0;
    bool abierta = false; // the account holds lines: it can be charged
};

// An empty account is free whatever is stored; an open one stored as free (or as a state the
// program does not know) is busy.
QString estadoMostrado(const Mesa& m);
MesaCard mesaCard(const Mesa& m);
// " puestos", and the dish count when the account is open.
QString puestosText(const Mesa& m, const MesaCard& c);

} // namespace kelu
