/*
 * Turns the report figures and the balance's periods into spreadsheet data. reporteLibro gives
 * three sheets: the months, this month's collection per method and the top dishes. balanceHoja
 * gives one sheet of days or months, depending on the balance mode. Each value goes in as a typed
 * cell (money, whole number, month or day), so the sheet keeps numbers as numbers. The file names
 * are built from the range or the mode.
 */
#include "reporte_libro.h"

#include "model/catalogs.h"

#include <QDateTime>

namespace kelu {

namespace {

QDate mesDe(const MesBucket& m)
{
    // A month bucket's start time becomes a local date, which sets the month cell.
    return QDateTime::fromMSecsSinceEpoch(m.t0).date();
}

} // namespace

Libro reporteLibro(const ReporteFiguras& f)
{
    Libro libro;
    Hoja meses;
    meses.nombre = QStringLiteral("Meses");
    meses.titulo = QStringLiteral("Cifras de los últimos %1 meses").arg(f.range);
    meses.columnas = {QStringLiteral("Mes"),
                      QStringLiteral("Ventas USD"),
                      QStringLiteral("Food cost USD"),
                      QStringLiteral("Gastos local USD"),
                      QStringLiteral("Compras ingredientes USD"),
                      QStringLiteral("Ganancia neta USD"),
                      QStringLiteral("Entró USD"),
                      QStringLiteral("Salió USD"),
                      QStringLiteral("Comandas")};
    // Net profit, money in and money out come from the bucket's own methods, not from the stored
    // columns.
    for (const MesBucket& m : f.meses)
        meses.filas.append({Celda::mes(mesDe(m)), Celda::dinero(m.ventas), Celda::dinero(m.foodCost),
                            Celda::dinero(m.gastosFunc), Celda::dinero(m.comprasIng), Celda::dinero(m.neta()),
                            Celda::dinero(m.entro()), Celda::dinero(m.salio()), Celda::entero(m.nVentas)});
    libro.hojas.append(meses);

    // The titles of the other two sheets carry the current month's label.
    const QString mes = mesLabel(mesDe(f.actual()));
    Hoja metodos;
    metodos.nombre = QStringLiteral("Recaudación por método");
    metodos.titulo = QStringLiteral("Cómo te pagaron · ") + mes;
    metodos.columnas = {QStringLiteral("Método"), QStringLiteral("Monto USD"),
                        QStringLiteral("% de las ventas")};
    for (const MetodoMonto& m : f.metodos) {
        // A method key with no catalog entry is written as the raw key.
        const PayMethod* pm = payMethod(m.key);
        metodos.filas.append(
            {Celda::text(pm ? pm->name : m.key), Celda::dinero(m.monto), Celda::entero(m.pct)});
    }
    libro.hojas.append(metodos);

    Hoja top;
    top.nombre = QStringLiteral("Lo que más deja");
    top.titulo = QStringLiteral("Platos con más ingresos · ") + mes;
    top.columnas = {QStringLiteral("Plato"), QStringLiteral("Vendidos"), QStringLiteral("Ingresos USD")};
    for (const TopPlato& t : f.top)
        top.filas.append({Celda::text(t.name), Celda::entero(t.unidades), Celda::dinero(t.valor)});
    libro.hojas.append(top);
    return libro;
}

QString reporteXlsxName(int range)
{
    return QStringLiteral("KELU-comida-reportes-%1meses.xlsx").arg(range);
}

Hoja balanceHoja(const BalanceState& s)
{
    const bool dia = s.modo() == BalanceState::Modo::Dia;
    Hoja h;
    h.nombre = dia ? QStringLiteral("Balance por día") : QStringLiteral("Balance por mes");
    h.titulo = dia ? QStringLiteral("Ventas por día") : QStringLiteral("Ventas por mes");
    h.columnas = {dia ? QStringLiteral("Día") : QStringLiteral("Mes"),
                  QStringLiteral("Comandas"),
                  QStringLiteral("Ventas USD"),
                  QStringLiteral("Costo ingredientes USD"),
                  QStringLiteral("Devoluciones USD"),
                  QStringLiteral("Ganancia USD")};
    for (const Periodo& p : s.periodos()) {
        // Day keys split by digits into year (key / 10000), month and day; month keys into year
        // (key / 100) and month, with the day fixed at 1.
        const Celda fecha = dia ? Celda::dia(QDate(p.key / 10000, p.key / 100 % 100, p.key % 100))
                                : Celda::mes(QDate(p.key / 100, p.key % 100, 1));
        h.filas.append({fecha, Celda::entero(p.count), Celda::dinero(p.total), Celda::dinero(p.costo),
                        Celda::dinero(p.devol), Celda::dinero(p.ganancia())});
    }
    return h;
}

QString balanceXlsxName(BalanceState::Modo modo)
{
    // The file name depends only on the mode.
    return modo == BalanceState::Modo::Dia ? QStringLiteral("KELU-balance-por-dia.xlsx")
                                           : QStringLiteral("KELU-balance-por-mes.xlsx");
}

} // namespace kelu
