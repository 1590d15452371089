#pragma once

#include "model/records/compra.h"
#include "model/records/lista.h"
#include "model/records/plato.h"
#include "model/records/venta.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace kelu {

// Month labels, indexed by calendar month 1..12; they carry no year.
QString MESES3(int month);

// One month of the report, local time: records with t0 <= ts < t1, from the start of its first
// business day to the start of the next month's.
struct MesBucket
{
    QString label;
    std::int64_t t0 = 0;
    std::int64_t t1 = 0;
    double ventas = 0;
    double foodCost = 0;
    double gastosFunc = 0;
    double comprasIng = 0;
    int nVentas = 0;

    double entro() const { return ventas; }
    double salio() const { return gastosFunc + comprasIng; }
    double neta() const { return ventas - foodCost - gastosFunc; }
};

// The month buckets ending with the current one (the month of now's business day), oldest first,
// empty of figures. finDia: when the business day ends, in minutes after midnight.
QList<MesBucket> mesBuckets(int range, const QDateTime& now, int finDia = 0);

// A change badge: "▲ +50%" rising, "▼ -150%" falling.
struct Cambio
{
    QString text; // "+50%", "-150%"
    bool sube = true;
    QString badge() const { return (sube ? QStringLiteral("▲ ") : QStringLiteral("▼ ")) + text; }
};
// None when the previous value is 0.
std::optional<Cambio> cambio(double actual, double anterior);

struct MetodoMonto
{
    QString key;
    double monto = 0;
    int pct = 0; // share of the month's sales
};

struct TopPlato
{
    QString name;
    double valor = 0;
    std::int64_t unidades = 0;
};

struct DiaVenta
{
    std::int64_t t0 = 0;
    QDate date;
    double total = 0;
};

// Every figure of the reports screen, computed in one pass over each list.
struct ReporteFiguras
{
    int range = 6;
    QList<MesBucket> meses; // oldest first; the last is the current month
    QList<DiaVenta> dias;   // the last 14 days, oldest first; the last is today
    QList<MetodoMonto> metodos;
    QList<TopPlato> top;

    const MesBucket& actual() const { return meses.last(); }
    const MesBucket& anterior() const { return meses[meses.size() - 2]; }

    double flujo() const { return actual().entro() - actual().salio(); }
    double ticket() const { return actual().nVentas > 0 ? actual().ventas / actual().nVentas : 0; }

    // Health summary.
    double margenPct() const;   // neta / ventas × 100, unrounded (0 without sales)
    double foodPct() const;
    double gastosPct() const;
    int mesesPositivos() const; // consecutive positive months back from the current one
    double reserva() const;     // 3 × the average money out, rounded to whole dollars

    // For the goals section.
    double ventasPeriodo() const;
    double costoPeriodo() const;
    double ventasMes() const { return actual().ventas; }

    static ReporteFiguras compute(const Lista<Venta>& ventas, const Lista<Compra>& compras,
                                  const Lista<Plato>& platos, int range, const QDateTime& now,
                                  int finDia = 0);
};

// Texts of the tiles and the composition.
QString flujoText(double flujo); // "+$10.00", "−$50.00"
QString montoText(double v);     // "$" + fmt

// Axis label: "$999", "$1k", "$1.3k", "$12k", "$-1500".
QString rKm(double amount);

// A chart's vertical scale and the values of its grid lines, bottom up.
struct Escala
{
    double lo = 0;
    double hi = 1;
    QList<double> grid;
};
Escala escalaFlujo(const QList<MesBucket>& meses); // 0 .. 1.12 × max, five lines
Escala escalaNeta(const QList<MesBucket>& meses);  // min(0, lowest) .. max(1, highest), five lines
Escala escalaDiaria(const QList<DiaVenta>& dias);  // 0 .. 1.14 × max, four lines

// Hover texts.
QString tipFlujo(const MesBucket& m, bool entro); // "Mar · Entró $1.200.00"
QString tipNeta(const MesBucket& m);              // "Mar · Ganancia neta $300.00"
QString tipDia(const DiaVenta& d);                // "3/2 · $45.00"

// The monthly figures as CSV: header and one row per month, oldest first, no final line feed.
QString reporteCsv(const QList<MesBucket>& meses);
QString reporteCsvName(int range); // "KELU-comida-reportes-6meses.csv"
// Shortest decimal that reads back the same double, no exponent: 12, 12.5, 3.1800000000000002.
QString csvNumber(double v);

} // namespace kelu
