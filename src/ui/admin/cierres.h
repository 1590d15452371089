#pragma once

#include "cierre.h"
#include "model/records/cierre_guardado.h"

#include <QDateTime>

namespace kelu {

// The closing of c as it is saved: its day, the moment of closing, its figures and the rate.
CierreGuardado guardarCierre(const Cierre& c, const QDateTime& at, double bcv);
// The figures of a saved closing, for the summary and the receipt, exactly as they were saved.
Cierre cierreDe(const CierreGuardado& g);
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

} // namespace kelu
