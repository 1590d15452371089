#pragma once

#include "model/records/devolucion.h"
#include "model/records/lista.h"
#include "model/records/venta.h"
#include "print/documento.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace kelu {

// Sales and returns of one day or one month.
struct Periodo
{
    int key = 0; // yyyymmdd by day, yyyymm by month; larger is newer
    QDate date;  // of the first record met, for the label
    double total = 0;
    double costo = 0;
    double devol = 0;
    int count = 0;
    QList<const Venta*> ventas; // in list order

    double ganancia() const { return total - costo - devol; }
};

struct MetodoBalance
{
    QString key;
    QString name;
    double monto = 0;
    int pct = 0;
};

// The period balance: periods built in one pass over each list, a chosen one and its figures.
class BalanceState
{
public:
    enum class Modo
    {
        Dia,
        Mes
    };

    Modo modo() const { return m_modo; }
    // Changing the mode forgets the chosen period.
    void setModo(Modo m);
    void elegir(int key) { m_elegido = key; }
    std::optional<int> elegido() const { return m_elegido; }

    // Rebuilds the periods from the lists; now decides "today" and stands for a missing sale time.
    // A record's day is its business day (finDia: when it ends, in minutes after midnight), and its
    // month the month of that day.
    void build(const Lista<Venta>& ventas, const Lista<Devolucion>& devoluciones, const QDateTime& now,
               int finDia = 0);

    const QList<Periodo>& periodos() const { return m_periodos; } // newest first
    // The chosen period, else the newest, else an empty one labelled "—".
    const Periodo& actual() const;
    QString label(const Periodo& p) const;
    QString actualLabel() const;
    QString keyText(const Periodo& p) const; // "2025-02-03", "2025-02"

    int barPct(const Periodo& p) const; // share of the largest period, whole percent
    int costoPct() const;
    int margenPct() const;
    QList<MetodoBalance> porMetodo() const; // catalogue order, amounts above 0
    QList<const Venta*> recientes() const;  // the six newest of the chosen period

    BalanceData imprimible() const;

private:
    Modo m_modo = Modo::Dia;
    std::optional<int> m_elegido;
    QList<Periodo> m_periodos;
    QDateTime m_now;
    int m_finDia = 0;
    Lista<Venta> m_ventas;
    Lista<Devolucion> m_devoluciones;
    double m_maxTotal = 1;
    Periodo m_vacio;
};

// "Hoy", "Ayer", "Lun, 3 feb" (Spanish short names, first letter up); today is now's business day.
QString diaLabel(const QDate& d, const QDateTime& now, int finDia = 0);
// "Febrero de 2025".
QString mesLabel(const QDate& d);
// "2 × Arepa, 1 × Jugo".
QString itemsText(const Venta& v);

} // namespace kelu
