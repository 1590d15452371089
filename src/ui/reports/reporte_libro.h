#pragma once

#include "balance_state.h"
#include "model/xlsx.h"
#include "reportes_figuras.h"

namespace kelu {

// The reports as a spreadsheet: the months, this month's collection per method and the dishes that
// bring in most, one sheet each, with the figures as numbers.
Libro reporteLibro(const ReporteFiguras& f);
QString reporteXlsxName(int range); // "KELU-comida-reportes-6meses.xlsx"

// The balance's periods, newest first, as on screen.
Hoja balanceHoja(const BalanceState& s);
QString balanceXlsxName(BalanceState::Modo modo); // "KELU-balance-por-dia.xlsx"

} // namespace kelu
