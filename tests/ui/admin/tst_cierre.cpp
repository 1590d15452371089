#include "model/clock.h"
#include "model/local_zone.h"
#include "model/json.h"
#include "ui/admin/cierre.h"
#include "ui/frame/home_state.h"
#include "ui/reports/balance_state.h"
#include "ui/reports/reportes_figuras.h"

#include <QTest>
#include <ctime>

using namespace kelu;

namespace {
const QDate HOY(2024, 1, 15);

double at(const QDate& d, int h, int m)
{
    return static_cast<double>(QDateTime(d, QTime(h, m)).toMSecsSinceEpoch());
}

// Records as they are stored, so that missing fields are really missing.
Ptr<Venta> venta(const char* json)
{
    return share(Venta::fromJson(parseJson(json)));
}

Ptr<Venta> venta(double ts, double total, const QString& method = QStringLiteral("efectivo"))
{
    Venta v;
    v.ts = ts;
    v.total = total;
    v.subtotal = total;
    v.method = method;
    return share(v);
}

Ptr<Compra> compra(double ts, const QString& tipo, double monto)
{
    Compra c;
    c.ts = ts;
    c.tipo = tipo;
    c.monto = monto;
    return share(c);
}

std::string stamp(double ts)
{
    return std::to_string(static_cast<long long>(ts));
}

} // namespace

class TstCierre : public QObject
{
    Q_OBJECT
private slots:
    void emptyDayIsAllZero()
    {
        const Cierre c = Cierre::compute({}, {}, {}, HOY);
        for (double v : {c.tVentas, c.tSub, c.tIva, c.tServ, c.tCogs, c.tDevol, c.gFunc, c.invIng, c.neta})
            QCOMPARE(v, 0.0);
        QCOMPARE(c.nComandas, 0);
        QVERIFY(c.porMetodo.isEmpty());
        QVERIFY(!c.netaNegativa()); // 0.00 is shown in green
        QCOMPARE(CierreState().badgeTexto(c.nComandas), QStringLiteral("0 comandas"));
    }

    void expensesAndPurchases_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<double>("gFunc");
        QTest::addColumn<double>("invIng");
        QTest::addColumn<double>("neta");
        QTest::addRow("a lone expense") << "funcionamiento" << 12.0 << 0.0 << -12.0;
        QTest::addRow("an ingredient purchase") << "ingrediente" << 0.0 << 50.0 << 0.0;
    }
    void expensesAndPurchases()
    {
        QFETCH(QString, tipo);
        QFETCH(double, gFunc);
        QFETCH(double, invIng);
        QFETCH(double, neta);
        const Cierre c = Cierre::compute({}, {compra(at(HOY, 10, 0), tipo, gFunc + invIng)}, {}, HOY);
        QCOMPARE(c.gFunc, gFunc);
        QCOMPARE(c.invIng, invIng);
        QCOMPARE(c.neta, neta);
        QCOMPARE(c.netaNegativa(), neta < 0);
    }

    void returnsCountCostTimesQuantity()
    {
        const std::string t = stamp(at(HOY, 12, 0));
        Lista<Devolucion> devs{
            share(Devolucion::fromJson(parseJson("{\"ts\":" + t + ",\"cost\":1.5,\"qty\":2}"))),
            // no qty: one unit; no cost: nothing
            share(Devolucion::fromJson(parseJson("{\"ts\":" + t + ",\"cost\":0.25}"))),
            share(Devolucion::fromJson(parseJson("{\"ts\":" + t + ",\"qty\":4}"))),
        };
        const Cierre c = Cierre::compute({}, {}, devs, HOY);
        QCOMPARE(c.tDevol, 3.25);
        QCOMPARE(c.neta, -3.25);
    }

    void saleFieldsMissing()
    {
        const std::string t = stamp(at(HOY, 13, 0));
        const Cierre c = Cierre::compute({venta(("{\"ts\":" + t + ",\"total\":8,\"method\":\"pm\"}").c_str())}, {},
                                         {}, HOY);
        QCOMPARE(c.tSub, 8.0); // no subtotal: the total
        QCOMPARE(c.tIva, 0.0);
        QCOMPARE(c.tServ, 0.0);
        QCOMPARE(c.tCogs, 0.0);
        QCOMPARE(c.nComandas, 1);
        // No ts: the epoch, never today.
        QCOMPARE(Cierre::compute({venta("{\"total\":8}")}, {}, {}, HOY).nComandas, 0);
    }

    void tableSaleWithCharges()
    {
        const std::string t = stamp(at(HOY, 20, 0));
        const Cierre c = Cierre::compute(
            {venta(("{\"ts\":" + t + ",\"total\":14.6,\"subtotal\":10,\"iva\":1.6,\"serv\":1,\"propina\":2,\"cost\":4,"
                                     "\"method\":\"zelle\"}")
                       .c_str())},
            {}, {}, HOY);
        QCOMPARE(c.tVentas, 14.6);
        QCOMPARE(c.tSub, 10.0);
        QCOMPARE(c.tIva, 1.6);
        QCOMPARE(c.tServ, 1.0);
        QCOMPARE(c.tCogs, 4.0);
        QCOMPARE(c.neta, 14.6 - 4);
    }

    void dayBoundsAreLocalMidnight()
    {
        // Four hours behind UTC: a day taken from UTC midnights would count 23:59 of yesterday
        // (03:59 UTC today) and miss 00:00 of today.
        const LocalZone zone("America/Caracas");
        QCOMPARE(QDateTime(HOY, QTime(0, 0)).offsetFromUtc(), -4 * 3600);
        const Cierre c = Cierre::compute({venta(at(HOY.addDays(-1), 23, 59), 5), venta(at(HOY, 0, 0), 7),
                                          venta(at(HOY.addDays(1), 0, 0), 11)},
                                         {}, {}, HOY);
        QCOMPARE(c.nComandas, 1);
        QCOMPARE(c.tVentas, 7.0);
    }

    // In Cuba clocks went back from 01:00 to 00:00 on 2015-11-01: that day's midnight happened
    // twice, and the closing, home and the reports started the day at the second one, dropping the
    // sales of the first hour.
    void dayStartsAtTheFirstOfTwoMidnights()
    {
        const LocalZone zone("America/Havana");
        const QDate day(2015, 11, 1);
        const qint64 hour = 3600 * 1000;
        const qint64 utc = QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(utc + 4 * hour).time(), QTime(0, 0)); // UTC−4
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(utc + 5 * hour).time(), QTime(0, 0)); // UTC−5
        QCOMPARE(dayStart(day), utc + 4 * hour);
        QCOMPARE(dayStart(day.addDays(1)), utc + 29 * hour);

        auto sale = [](qint64 ms, double total) { return venta(static_cast<double>(ms), total); };
        const Lista<Venta> ventas{sale(utc + 29 * hour, 64),    // tomorrow's first instant
                                  sale(utc + 29 * hour - 1, 32), sale(utc + 5 * hour + 1800000, 16),
                                  sale(utc + 4 * hour + 1800000, 8), sale(utc + 4 * hour, 4),
                                  sale(utc + 4 * hour - 1, 2)}; // yesterday's last instant
        const Cierre c = Cierre::compute(ventas, {}, {}, day);
        QCOMPARE(c.nComandas, 4);
        QCOMPARE(c.tVentas, 60.0);

        const HomeFigures home = HomeFigures::compute({}, ventas, {}, day);
        QCOMPARE(home.comandasHoy, 4);
        QCOMPARE(home.ventasHoy, 60.0);

        const QDateTime noon = QDateTime::fromMSecsSinceEpoch(utc + 17 * hour);
        const ReporteFiguras r = ReporteFiguras::compute(ventas, {}, {}, 6, noon);
        QCOMPARE(r.dias.last().date, day);
        QCOMPARE(r.dias.last().total, 60.0);
        QCOMPARE(r.dias[12].total, 2.0);

        BalanceState balance;
        balance.build(ventas, {}, noon);
        QCOMPARE(balance.periodos().size(), 3);
        QCOMPARE(balance.periodos()[1].date, day);
        QCOMPARE(balance.periodos()[1].count, 4);
        QCOMPARE(balance.periodos()[1].total, 60.0);
    }

    void methodsInCatalogueOrder()
    {
        const double t = at(HOY, 9, 0);
        const Cierre c = Cierre::compute({venta(t, 5, QStringLiteral("efectivo")), venta(t, 3, QStringLiteral("pm")),
                                          venta(t, 7.5, QStringLiteral("efectivo")),
                                          venta(t, 4, QStringLiteral("trueque"))},
                                         {}, {}, HOY);
        QCOMPARE(c.porMetodo.size(), 2);
        QCOMPARE(c.porMetodo[0].name, QStringLiteral("Pago Móvil"));
        QCOMPARE(c.porMetodo[0].monto, 3.0);
        QCOMPARE(c.porMetodo[0].k, QStringLiteral("pm"));
        QCOMPARE(c.porMetodo[1].name, QStringLiteral("Efectivo $"));
        QCOMPARE(c.porMetodo[1].monto, 12.5);
        // The unknown method counts in the totals only.
        QCOMPARE(c.tVentas, 19.5);
        QCOMPARE(c.nComandas, 4);
    }

    void printedRecord()
    {
        const double t = at(HOY, 9, 0);
        const Cierre c = Cierre::compute({venta(t, 5, QStringLiteral("pdv")), venta(t, 2.25, QStringLiteral("zelle"))},
                                         {compra(t, QStringLiteral("funcionamiento"), 1),
                                          compra(t, QStringLiteral("ingrediente"), 9)},
                                         {}, HOY);
        const CierreData d = c.data();
        QCOMPARE(d.fecha, QStringLiteral("lunes, 15 de enero de 2024"));
        QCOMPARE(d.nComandas, 2);
        QCOMPARE(d.tVentas, 7.25);
        QCOMPARE(d.gFunc, 1.0);
        QCOMPARE(d.neta, 6.25);
        // Each entry: the method's key, name, icon and colour from the catalogue, and its amount.
        QCOMPARE(d.porMetodo.size(), 2);
        const CierreMetodo& pdv = d.porMetodo[0];
        QCOMPARE(pdv.k, QStringLiteral("pdv"));
        QCOMPARE(pdv.name, QStringLiteral("Punto de venta"));
        QCOMPARE(pdv.icon, QStringLiteral("card"));
        QCOMPARE(pdv.color, QStringLiteral("#0984E3"));
        QCOMPARE(pdv.monto, 5.0);
        const CierreMetodo& zelle = d.porMetodo[1];
        QCOMPARE(zelle.k, QStringLiteral("zelle"));
        QCOMPARE(zelle.name, QStringLiteral("Zelle"));
        QCOMPARE(zelle.icon, QStringLiteral("banknote"));
        QCOMPARE(zelle.color, QStringLiteral("#6C5CE7"));
        QCOMPARE(zelle.monto, 2.25);
    }

    void longSpanishDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addRow("monday") << QDate(2024, 1, 15) << "lunes, 15 de enero de 2024" << "Lunes, 15 de enero de 2024";
        QTest::addRow("accents") << QDate(2025, 8, 6) << "miércoles, 6 de agosto de 2025"
                                 << "Miércoles, 6 de agosto de 2025";
        QTest::addRow("saturday") << QDate(2026, 12, 19) << "sábado, 19 de diciembre de 2026"
                                  << "Sábado, 19 de diciembre de 2026";
    }
    void longSpanishDate()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(fechaLarga(date), text);
        QCOMPARE(capitalizar(fechaLarga(date)), shown);
    }

    void countsTakeTheSingularForOne_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("badge");
        QTest::addRow("none") << 0 << "0 comandas";
        QTest::addRow("one") << 1 << "1 comanda";
        QTest::addRow("two") << 2 << "2 comandas";
    }
    void countsTakeTheSingularForOne()
    {
        QFETCH(int, n);
        QFETCH(QString, badge);
        QCOMPARE(CierreState().badgeTexto(n), badge);
    }

    void laterClosingTimeWins()
    {
        CierreState s;
        QVERIFY(!s.cerrado());
        QCOMPARE(s.botonTexto(), QStringLiteral("Cerrar día y generar Z"));
        QCOMPARE(s.badgeTexto(7), QStringLiteral("7 comandas"));
        s.cerrar(QTime(21, 5));
        QVERIFY(s.zModal());
        QCOMPARE(*s.zHora(), QStringLiteral("21:05"));
        s.cerrarModal();
        QVERIFY(!s.zModal());
        s.cerrar(QTime(21, 40, 59));
        QVERIFY(s.zModal());
        // Closed once the closing is on disk.
        QCOMPARE(s.badgeTexto(7), GUARDANDO_TEXT);
        QCOMPARE(s.botonTexto(), GUARDANDO_TEXT);
        s.guardadoEn(true);
        QCOMPARE(s.badgeTexto(7), QStringLiteral("✓ Día cerrado · 21:40"));
        QCOMPARE(s.botonTexto(), QStringLiteral("Regenerar cierre Z"));
        s.cerrar(QTime(9, 3));
        QCOMPARE(*s.zHora(), QStringLiteral("09:03"));
    }

    // A closing the store refused does not show the day closed; its retry does, once stored.
    void refusedClosingStaysOpenUntilStored()
    {
        CierreState s;
        s.cerrar(QTime(21, 5));
        s.guardadoEn(false);
        QCOMPARE(s.guardado(), std::optional(Guardado::Rechazado));
        QCOMPARE(s.badgeTexto(7), QStringLiteral("7 comandas"));
        QCOMPARE(s.botonTexto(), REINTENTAR_TEXT);
        s.guardadoEn(true); // an answer nobody waits for changes nothing
        QCOMPARE(s.guardado(), std::optional(Guardado::Rechazado));
        s.reintentando();
        QCOMPARE(s.badgeTexto(7), GUARDANDO_TEXT);
        s.guardadoEn(true);
        QVERIFY(!s.guardado());
        QCOMPARE(s.badgeTexto(7), QStringLiteral("✓ Día cerrado · 21:05"));
    }
};

QTEST_GUILESS_MAIN(TstCierre)
#include "tst_cierre.moc"
