#pragma once

#include "cierre.h"
#include "model/records/cierre_guardado.h"
#include "model/xlsx.h"

#include <QDateTime>

namespace kelu {

// The closing of c as it is saved: its day, the moment of closing, its figures, the rate and the
// business data its receipt prints at the head (without the logo).
CierreGuardado guardarCierre(const Cierre& c, const QDateTime& at, double bcv, const Perfil& perfil);
// The figures of a saved closing, for the summary and the receipt, exactly as they were saved.
Cierre cierreDe(const CierreGuardado& g);
// The receipt of a saved closing: its figures and, when it kept them, the business data printed
// when it was closed.
CierreData imprimibleDe(const CierreGuardado& g);
// The saved closings with c in: a closing of the same day is replaced where it stands, another
// day goes in its place by day, newest first.
Lista<CierreGuardado> conCierre(const Lista<CierreGuardado>& list, Ptr<CierreGuardado> c);

// One row of "Cierres anteriores".
struct CierreFila
{
    QString fecha;   // "Lunes, 15 de enero de 2024"
    QString detalle; // "Cerrado a las 21:05 · 3 comandas"
    QString ventas;  // "$15.50"
    QString neta;    // "$-2.00"
    bool negativa = false;
};
CierreFila filaDe(const CierreGuardado& g);

// The saved closings as a spreadsheet, newest first: one row each, with a column for each payment
// method that took money on any of them.
Hoja cierresHoja(const Lista<CierreGuardado>& cierres);
QString cierresXlsxName(); // "KELU-cierres.xlsx"

} // namespace kelu
