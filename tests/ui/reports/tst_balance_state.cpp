/*
 * Checks BalanceState, which groups sales and returns into day or month periods around a fixed
 * NOW, along with the free helpers diaLabel, mesLabel and itemsText. Each test builds sale and
 * return lists with the fixture's venta, devolucion and at helpers and calls build. It then reads
 * the period list, the current period with its cost, margin and bar percentages, the split by
 * payment method, the recent sales and the printable summary. elegir picks a period by key for the
 * reads that follow, and setModo forgets that choice. The tests call build again after changing
 * the mode or the lists, before reading periods.
 */
#include "money_fixture.h"
#include "model/json.h"
#include "ui/reports/balance_state.h"

#include <QTest>

using namespace kelu;

namespace {
// Wednesday 5 February 2025, mid-morning.
const QDateTime NOW(QDate(2025, 2, 5), QTime(10, 0));

// Turns the built periods into their key texts in the order periodos() returns them, so one
// comparison checks both the grouping and the newest-first order.
QStringList keys(const BalanceState& s)
{
    QStringList out;
    for (const auto& p : s.periodos())
        out << s.keyText(p);
    return out;
}
} // namespace

class TstBalanceState : public QObject
{
    Q_OBJECT
private slots:
    void empty()
    {
        BalanceState s;
        s.build({}, {}, NOW);
        QVERIFY(s.periodos().isEmpty());
        QCOMPARE(s.actualLabel(), QStringLiteral("—"));
        QCOMPARE(s.actual().total, 0.0);
        QCOMPARE(s.costoPct(), 0);
        QCOMPARE(s.margenPct(), 0);
        QVERIFY(s.porMetodo().isEmpty());
        QVERIFY(s.recientes().isEmpty());
        const BalanceData d = s.imprimible();
        QCOMPARE(d.periodo, QStringLiteral("—"));
        QCOMPARE(d.total, 0.0);
        QCOMPARE(d.ganancia, 0.0);
        QCOMPARE(d.count, 0);
    }

    void grouping()
    {
        // Two sales sit one millisecond apart on either side of midnight between 4 and 5 February
        // and must land on different days. venta's second and third numbers are the total and the
        // cost, as the sums below show.
        const Lista<Venta> ventas{venta(at(2025, 2, 5, 0, 0), 10, 4), venta(at(2025, 2, 4, 23, 59, 59, 999), 20, 5),
                                  venta(at(2025, 2, 4, 8), 30, 6), venta(at(2025, 1, 31, 20), 40, 8),
                                  venta(at(2024, 12, 3), 5, 1)};
        BalanceState s;
        s.build(ventas, {}, NOW);
        // Four day periods, newest first. 4 February holds the 20 and 30 sales, so its total is
        // 50, its cost 5 + 6 = 11 and its count 2.
        QCOMPARE(keys(s), (QStringList{"2025-02-05", "2025-02-04", "2025-01-31", "2024-12-03"}));
        QCOMPARE(s.periodos()[1].total, 50.0);
        QCOMPARE(s.periodos()[1].costo, 11.0);
        QCOMPARE(s.periodos()[1].count, 2);
        // barPct scales against the largest period total: 50 gives 100, and today's 10 gives 10 /
        // 50 = 20.
        QCOMPARE(s.barPct(s.periodos()[1]), 100);
        QCOMPARE(s.barPct(s.periodos()[0]), 20);
        QCOMPARE(s.actualLabel(), QStringLiteral("Hoy"));
        // After switching to months the lists are built again. February then sums 10 + 20 + 30 =
        // 60, and month labels name the month and the year.
        s.setModo(BalanceState::Modo::Mes);
        s.build(ventas, {}, NOW);
        QCOMPARE(keys(s), (QStringList{"2025-02", "2025-01", "2024-12"}));
        QCOMPARE(s.periodos()[0].total, 60.0);
        QCOMPARE(s.actualLabel(), QStringLiteral("Febrero de 2025"));
        QCOMPARE(s.label(s.periodos()[2]), QStringLiteral("Diciembre de 2024"));
    }

    void dayLabels_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("label");
        // Today and the day before get words. Every other date, even one in another year or one
        // after NOW, gets the short weekday, the day and the month, with no year.
        QTest::addRow("today") << QDate(2025, 2, 5) << "Hoy";
        QTest::addRow("yesterday") << QDate(2025, 2, 4) << "Ayer";
        QTest::addRow("monday") << QDate(2025, 2, 3) << "Lun, 3 feb";
        QTest::addRow("saturday") << QDate(2025, 2, 1) << "Sáb, 1 feb";
        QTest::addRow("last year") << QDate(2024, 12, 25) << "Mié, 25 dic";
        QTest::addRow("tomorrow") << QDate(2025, 2, 6) << "Jue, 6 feb";
    }
    void dayLabels()
    {
        QFETCH(QDate, date);
        QFETCH(QString, label);
        QCOMPARE(diaLabel(date, NOW), label);
    }

    void yesterdayJustAfterMidnight()
    {
        // Five seconds past midnight on 1 March, 28 February still counts as yesterday across the
        // month end of a non-leap year.
        const QDateTime now(QDate(2025, 3, 1), QTime(0, 0, 5));
        QCOMPARE(diaLabel(QDate(2025, 2, 28), now), QStringLiteral("Ayer"));
        QCOMPARE(mesLabel(QDate(2025, 3, 1)), QStringLiteral("Marzo de 2025"));
    }

    void returns()
    {
        BalanceState s;
        // One sale on 4 February and a 1.2 return on each of 4 and 5 February. The return alone is
        // enough to open a period for today.
        s.build({venta(at(2025, 2, 4, 13), 10, 4)}, {devolucion(at(2025, 2, 5, 9), 1.2), devolucion(at(2025, 2, 4, 14), 1.2)},
                NOW);
        QCOMPARE(keys(s), (QStringList{"2025-02-05", "2025-02-04"}));
        // A day with only a return.
        const Periodo& hoy = s.actual();
        // With no sale the count is 0 and the profit is just minus the return, while the margin
        // and bar percentages stay at 0.
        QCOMPARE(hoy.count, 0);
        QCOMPARE(hoy.ganancia(), -1.2);
        QCOMPARE(s.margenPct(), 0);
        QCOMPARE(s.barPct(hoy), 0);
        // Choosing yesterday by its key: profit is total minus cost minus returns, 10 − 4 − 1.2 =
        // 4.8. So cost is 4 / 10 = 40%, margin is 4.8 / 10 = 48%, and the printable summary
        // follows the choice.
        s.elegir(s.periodos()[1].key);
        QCOMPARE(s.actual().devol, 1.2);
        QCOMPARE(s.actual().ganancia(), 10 - 4 - 1.2);
        QCOMPARE(s.costoPct(), 40);
        QCOMPARE(s.margenPct(), 48);
        QCOMPARE(s.imprimible().devol, 1.2);
        QCOMPARE(s.imprimible().periodo, QStringLiteral("Ayer"));
    }

    void chosenPeriod()
    {
        Lista<Venta> ventas{venta(at(2025, 2, 5), 10), venta(at(2025, 2, 3), 20), venta(at(2025, 1, 9), 30)};
        BalanceState s;
        s.build(ventas, {}, NOW);
        // elegir takes the numeric key of a day, here 3 February as yyyymmdd, while keyText shows
        // the same day as 2025-02-03.
        s.elegir(20250203);
        QCOMPARE(s.actual().total, 20.0);
        QCOMPARE(s.actualLabel(), QStringLiteral("Lun, 3 feb"));
        // The chosen day is gone from the lists: the newest again.
        ventas.erase(ventas.begin() + 1);
        // After rebuilding, no period has the chosen key, so actual() falls back to the newest
        // period, today's 10.
        s.build(ventas, {}, NOW);
        QCOMPARE(s.actual().total, 10.0);
        // A new mode forgets the choice.
        s.build(ventas, {}, NOW);
        s.elegir(20250109);
        // Choosing 9 January and then switching to months clears the choice at once, before any
        // build, so the month view opens on February.
        s.setModo(BalanceState::Modo::Mes);
        QVERIFY(!s.elegido());
        s.build(ventas, {}, NOW);
        QCOMPARE(s.actualLabel(), QStringLiteral("Febrero de 2025"));
    }

    void methodsAndRecent()
    {
        BalanceState s;
        Lista<Venta> ventas{venta(at(2025, 2, 5, 9), 5, 0, "zelle"), venta(at(2025, 2, 5, 8), 10, 0, "pm"),
                            venta(at(2025, 2, 5, 7), 0, 0, "binance"), venta(at(2025, 2, 5, 6), 3, 0, "raro")};
        s.build(ventas, {}, NOW);
        const auto m = s.porMetodo();
        // The binance sale is 0 and "raro" is not a named method, so only two rows appear, Pago
        // Móvil ahead of Zelle although Zelle came first. Percentages still divide by the whole
        // 18, so 10 / 18 rounds to 56 and 5 / 18 to 28, and the rows need not add up to 100.
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[0].name, QStringLiteral("Pago Móvil"));
        QCOMPARE(m[0].pct, 56); // 10 of 18
        QCOMPARE(m[1].name, QStringLiteral("Zelle"));
        QCOMPARE(m[1].pct, 28);
        // With only these two sales the base is 15: 10 / 15 rounds to 67 and 5 / 15 to 33. The
        // printable summary carries the same rows with their amounts.
        s.build({ventas[0], ventas[1]}, {}, NOW);
        QCOMPARE(s.porMetodo()[0].pct, 67);
        QCOMPARE(s.porMetodo()[1].pct, 33);
        QCOMPARE(s.imprimible().porMetodo.size(), 2);
        QCOMPARE(s.imprimible().porMetodo[1].name, QStringLiteral("Zelle"));
        QCOMPARE(s.imprimible().porMetodo[1].monto, 5.0);

        // Six newest by time, whatever the list order.
        Lista<Venta> many;
        // For h = 1 to 8 the hours come out as 1, 7, 3, 5, 5, 3, 7, 1. The list is out of time
        // order, and the newest time, 7:00, is neither first nor last.
        for (int h = 1; h <= 8; ++h)
            many.push_back(venta(at(2025, 2, 5, h % 2 ? h : 9 - h), h));
        s.build(many, {}, NOW);
        const auto r = s.recientes();
        QCOMPARE(r.size(), 6);
        for (int i = 1; i < r.size(); ++i)
            QVERIFY(r[i - 1]->ts >= r[i]->ts);
        QCOMPARE(r[0]->ts, at(2025, 2, 5, 7));
    }

    void missingTimeIsNow()
    {
        Venta v;
        v.total = 7;
        // A sale without a time, stored with ts 0, is placed in today's period and not at the
        // epoch.
        v.hasTs = false;
        v.ts = 0;
        v.items = {linea("Arepa", 2), linea("Jugo de parchita", 1)};
        BalanceState s;
        s.build({share(v)}, {}, NOW);
        QCOMPARE(s.actualLabel(), QStringLiteral("Hoy"));
        // itemsText writes each line as quantity, ×, then name, and joins the lines with a comma
        // and a space.
        QCOMPARE(itemsText(*s.recientes()[0]), QStringLiteral("2× Arepa, 1× Jugo de parchita"));
    }

    void returnWithoutTimeIsNow_data()
    {
        QTest::addColumn<bool>("porMes");
        QTest::addColumn<QStringList>("keys");
        QTest::addRow("by day") << false << QStringList{"2025-02-05", "2025-02-03"};
        QTest::addRow("by month") << true << QStringList{"2025-02"};
    }
    void returnWithoutTimeIsNow()
    {
        QFETCH(bool, porMes);
        QFETCH(QStringList, keys);
        // As stored: no "ts" at all. It joins the current period, never one of 1970.
        const Devolucion sinTs = Devolucion::fromJson(parseJson(R"({"id":"x-1","cost":1.2,"qty":2})"));
        QVERIFY(!sinTs.hasTs);
        BalanceState s;
        s.setModo(porMes ? BalanceState::Modo::Mes : BalanceState::Modo::Dia);
        s.build({venta(at(2025, 2, 3, 13), 10, 4)}, {share(sinTs)}, NOW);
        // ::keys names the file-scope helper, since the fetched QStringList called keys hides it
        // here.
        QCOMPARE(::keys(s), keys);
        // The return counts cost times qty, 1.2 × 2 = 2.4. By day it opens today's period beside
        // the sale's 3 February, and by month both fall in February.
        QCOMPARE(s.actual().devol, 2.4);
        QCOMPARE(s.actualLabel(), porMes ? QStringLiteral("Febrero de 2025") : QStringLiteral("Hoy"));
    }
};

QTEST_GUILESS_MAIN(TstBalanceState)
#include "tst_balance_state.moc"
