/*
 * Tests ReporteFiguras::compute and the formatting and chart-scale helpers of the reports screen.
 * The time is fixed at 15 March 2025, so the current month is March and the previous one February.
 * The local compute wrapper defaults to no purchases, no dishes and a six-month range. The figures
 * group sales and purchases into month buckets, oldest first. From these come the margins, cash
 * flow, positive streak, reserve, a fourteen-day series, payments by method and best-selling
 * dishes, which the text helpers turn into labels, tooltips and CSV.
 */
#include "model/json.h"
#include "money_fixture.h"
#include "ui/reports/reportes_figuras.h"

#include <QTest>
#include <cmath>

using namespace kelu;

namespace {
const QDateTime MARZO(QDate(2025, 3, 15), QTime(10, 0));

// Month labels in bucket order, so the whole window can be compared in one line.
QStringList labels(const QList<MesBucket>& meses)
{
    QStringList out;
    for (const auto& m : meses)
        out << m.label;
    return out;
}

ReporteFiguras compute(const Lista<Venta>& v, const Lista<Compra>& c = {}, const Lista<Plato>& p = {},
                       int range = 6)
{
    return ReporteFiguras::compute(v, c, p, range, MARZO);
}
} // namespace

class TstReportesFiguras : public QObject
{
    Q_OBJECT
private slots:
    void emptyReport()
    {
        const auto f = compute({});
        // With no data the window still has six labelled months, and every figure is zero.
        QCOMPARE(labels(f.meses), (QStringList{"Oct", "Nov", "Dic", "Ene", "Feb", "Mar"}));
        QCOMPARE(f.actual().neta(), 0.0);
        QCOMPARE(flujoText(f.flujo()), QStringLiteral("+$0.00"));
        QCOMPARE(montoText(f.ticket()), QStringLiteral("$0.00"));
        // No change badge is given while the previous value is zero.
        QVERIFY(!cambio(f.actual().neta(), f.anterior().neta()));
        QVERIFY(!cambio(f.actual().ventas, f.anterior().ventas));
        QVERIFY(f.metodos.isEmpty());
        QVERIFY(f.top.isEmpty());
        QCOMPARE(f.margenPct(), 0.0);
        QCOMPARE(f.foodPct(), 0.0);
        QCOMPARE(f.gastosPct(), 0.0);
        QCOMPARE(f.mesesPositivos(), 0);
        QCOMPARE(montoText(f.reserva()), QStringLiteral("$0.00"));
        // Fourteen days ending today, so the first one is 2 March.
        QCOMPARE(f.dias.size(), 14);
        QCOMPARE(f.dias.last().date, QDate(2025, 3, 15));
        // The CSV header spells Entro and Salio without accents, and every month gets a row even
        // when it is all zeros.
        QCOMPARE(reporteCsv(f.meses),
                 QStringLiteral("Mes,Ventas USD,Food cost USD,Gastos local USD,Compras ingredientes USD,Ganancia neta "
                                "USD,Entro USD,Salio USD\n"
                                "Oct,0,0,0,0,0,0,0\nNov,0,0,0,0,0,0,0\nDic,0,0,0,0,0,0,0\n"
                                "Ene,0,0,0,0,0,0,0\nFeb,0,0,0,0,0,0,0\nMar,0,0,0,0,0,0,0"));
        QCOMPARE(reporteCsvName(6), QStringLiteral("KELU-comida-reportes-6meses.csv"));
        QCOMPARE(reporteCsvName(12), QStringLiteral("KELU-comida-reportes-12meses.csv"));
    }

    void twelveMonthsCrossTheYear()
    {
        const auto f = compute({}, {}, {}, 12);
        QCOMPARE(labels(f.meses),
                 (QStringList{"Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dic", "Ene", "Feb", "Mar"}));
        // t0 is local midnight on the first day of the oldest month, in milliseconds since the
        // epoch.
        QCOMPARE(f.meses.first().t0, QDateTime(QDate(2024, 4, 1), QTime(0, 0)).toMSecsSinceEpoch());
    }

    void monthBoundary()
    {
        // A sale at 1 March 00:00:00.000 belongs to March, and one a millisecond earlier belongs
        // to February.
        const auto f = compute({venta(at(2025, 3, 1, 0, 0, 0, 0), 7), venta(at(2025, 2, 28, 23, 59, 59, 999), 5)});
        QCOMPARE(f.actual().ventas, 7.0);
        QCOMPARE(f.anterior().ventas, 5.0);
        QCOMPARE(f.actual().nVentas, 1);
    }

    void badges_data()
    {
        QTest::addColumn<double>("prev");
        QTest::addColumn<double>("cur");
        QTest::addColumn<QString>("badge"); // empty: none
        QTest::addColumn<bool>("sube");
        // The percentage is the change over the size of the previous value. From 100 to −50 is
        // −150 / 100 = −150 %, and from −100 to −50 is +50 / 100 = +50 % and rising. From 200 to
        // 201 is 0.5 %, shown as 1 %. An equal value still gets a rising badge.
        QTest::addRow("profit to loss") << 100.0 << -50.0 << "▼ -150%" << false;
        QTest::addRow("smaller loss") << -100.0 << -50.0 << "▲ +50%" << true;
        QTest::addRow("no previous") << 0.0 << 80.0 << "" << true;
        QTest::addRow("equal") << 40.0 << 40.0 << "▲ +0%" << true;
        QTest::addRow("half rounds up") << 200.0 << 201.0 << "▲ +1%" << true;
    }
    void badges()
    {
        QFETCH(double, prev);
        QFETCH(double, cur);
        QFETCH(QString, badge);
        QFETCH(bool, sube);
        // cambio takes the current value first and then the previous one.
        const auto c = cambio(cur, prev);
        QCOMPARE(c.has_value(), !badge.isEmpty());
        if (c) {
            QCOMPARE(c->badge(), badge);
            QCOMPARE(c->sube, sube);
        }
    }

    void monthFigures()
    {
        // Sales 1000, food cost 300, expenses 200 and an ingredient purchase of 150.
        const auto f = compute({venta(at(2025, 3, 2), 600, 200), venta(at(2025, 3, 3), 400, 100)},
                               {compra(at(2025, 3, 4), "funcionamiento", 200), compra(at(2025, 3, 5), "ingrediente", 150),
                                compra(at(2025, 3, 6), "otro", 999)});
        const MesBucket& m = f.actual();
        // Money in is sales, 1000. Money out is expenses plus ingredient purchases, 200 + 150 =
        // 350. The net is 1000 − 300 − 200 = 500, which leaves the purchase out. The "otro"
        // purchase of 999 counts in none of these.
        QCOMPARE(m.entro(), 1000.0);
        QCOMPARE(m.salio(), 350.0);
        QCOMPARE(m.neta(), 500.0);
        // Margin, food cost and expenses are shares of sales: 500, 300 and 200 of 1000. The ticket
        // is 1000 over two sales, and the flow is 1000 − 350.
        QCOMPARE(f.margenPct(), 50.0);
        QCOMPARE(f.foodPct(), 30.0);
        QCOMPARE(f.gastosPct(), 20.0);
        QCOMPARE(montoText(f.ticket()), QStringLiteral("$500.00"));
        QCOMPARE(flujoText(f.flujo()), QStringLiteral("+$650.00"));
    }

    void negativeFlow()
    {
        const auto f = compute({venta(at(2025, 3, 2), 100)}, {compra(at(2025, 3, 4), "ingrediente", 150)});
        // A negative flow is written with the minus sign "−" before the dollar sign.
        QCOMPARE(flujoText(f.flujo()), QStringLiteral("−$50.00"));
    }

    void positiveStreak()
    {
        // Nets of the last four months, oldest first: 10, -5, 20, 30.
        const auto f = compute({venta(at(2024, 12, 5), 10), venta(at(2025, 1, 5), 0, 5), venta(at(2025, 2, 5), 20),
                                venta(at(2025, 3, 5), 30)});
        // Counted back from March until the first month that is not positive: March and February
        // count, and January's −5 stops the streak.
        QCOMPARE(f.mesesPositivos(), 2);
        // A sale with no amount but a cost of 1 makes March's net −1, so there is no streak.
        QCOMPARE(compute({venta(at(2025, 3, 5), 0, 1)}).mesesPositivos(), 0);
    }

    void reserve()
    {
        // Money out 1200 over six months, two of them before the business began.
        const auto f = compute({}, {compra(at(2025, 1, 2), "ingrediente", 700), compra(at(2025, 3, 2), "funcionamiento", 500)});
        QCOMPARE(f.reserva(), 600.0);
    }

    void periodFiguresFollowTheRange()
    {
        const Lista<Venta> v{venta(at(2025, 3, 2), 100, 40), venta(at(2024, 6, 2), 100, 90)};
        // Period totals cover only the months in the range. The June 2024 sale lies outside six
        // months but inside twelve, so sales are 100 or 200, and cost 40 or 40 + 90.
        QCOMPARE(compute(v).ventasPeriodo(), 100.0);
        QCOMPARE(compute(v).costoPeriodo(), 40.0);
        QCOMPARE(compute(v, {}, {}, 12).ventasPeriodo(), 200.0);
        QCOMPARE(compute(v, {}, {}, 12).costoPeriodo(), 130.0);
    }

    void outsideTheRange()
    {
        // A sale in the future and one with no time fall in no month.
        Venta sinTs;
        sinTs.total = 50;
        sinTs.hasTs = false;
        // Of the three sales, only the one at 1 March 00:00 lands in a month.
        const auto f = compute({venta(at(2025, 4, 2), 80), share(sinTs), venta(at(2025, 3, 1, 0, 0), 3)});
        double all = 0;
        for (const auto& m : f.meses)
            all += m.ventas;
        QCOMPARE(all, 3.0);
    }

    void dailySeries()
    {
        // The window runs from 2 to 15 March. Sales at 1 March 23:59:59.999 and at 16 March 00:00
        // are left out, and the two on the 15th add up to 10.
        const auto f = compute({venta(at(2025, 3, 15, 0, 0), 4), venta(at(2025, 3, 15, 9, 0), 6),
                                venta(at(2025, 3, 2, 0, 0), 7), venta(at(2025, 3, 1, 23, 59, 59, 999), 100),
                                venta(at(2025, 3, 16, 0, 0), 100)});
        QCOMPARE(f.dias.first().date, QDate(2025, 3, 2));
        QCOMPARE(f.dias.first().total, 7.0);
        QCOMPARE(f.dias.last().total, 10.0);
        // The tooltip shows the day as day/month without padding, then the amount.
        QCOMPARE(tipDia(f.dias.first()), QStringLiteral("2/3 · $7.00"));
    }

    void methodsByAmount()
    {
        // Only March sales with an amount count, so binance at 0 and the February pdv sale are
        // dropped. That leaves 50, of which zelle has 30 (60 %) and efectivo 10 (20 %).
        const auto f = compute({venta(at(2025, 3, 2), 10, 0, "efectivo"), venta(at(2025, 3, 3), 30, 0, "zelle"),
                                venta(at(2025, 3, 4), 10, 0, "pm"), venta(at(2025, 3, 4), 0, 0, "binance"),
                                venta(at(2025, 2, 4), 500, 0, "pdv")});
        QCOMPARE(f.metodos.size(), 3);
        QCOMPARE(f.metodos[0].key, QStringLiteral("zelle"));
        QCOMPARE(f.metodos[0].pct, 60);
        QCOMPARE(f.metodos[1].key, QStringLiteral("pm")); // equal amounts keep the catalogue order
        QCOMPARE(f.metodos[2].key, QStringLiteral("efectivo"));
        QCOMPARE(f.metodos[2].pct, 20);
    }

    void topDishes()
    {
        const Lista<Plato> platos{plato(1, "Arepa", 3), plato(2, "Jugo", 2), plato(3, "Pabellón", 8),
                                  plato(4, "Jugo", 2.5)};
        // Only March lines count, so the February Pabellón × 9 is left out. Arepa sells 5 + 1 = 6
        // at 3 each, for 18. The blank line is not listed, which leaves five entries.
        const auto f = compute({venta(at(2025, 3, 5), 0, 0, "pm", {linea("Jugo", 2), linea("Empaque para llevar", 3)}),
                                venta(at(2025, 3, 4), 0, 0, "pm", {linea("Arepa", 5), linea("Cachapa vieja", 1)}),
                                venta(at(2025, 3, 3), 0, 0, "pm", {linea("Pabellón", 1), linea("Arepa", 1)}),
                                venta(at(2025, 3, 2), 0, 0, "pm", {LineaVenta{}}),
                                venta(at(2025, 2, 2), 0, 0, "pm", {linea("Pabellón", 9)})},
                               {}, platos);
        QCOMPARE(f.top.size(), 5);
        QCOMPARE(f.top[0].name, QStringLiteral("Arepa"));
        QCOMPARE(f.top[0].valor, 18.0);
        QCOMPARE(f.top[0].unidades, 6);
        QCOMPARE(f.top[1].name, QStringLiteral("Pabellón"));
        QCOMPARE(f.top[2].name, QStringLiteral("Jugo")); // the later dish of that name gives the price
        // Two units at the price of 2.5.
        QCOMPARE(f.top[2].valor, 5.0);
        // Nothing on the menu by these names: $0.00 with their units, more units first.
        QCOMPARE(f.top[3].name, QStringLiteral("Empaque para llevar"));
        QCOMPARE(f.top[3].valor, 0.0);
        QCOMPARE(f.top[3].unidades, 3);
        QCOMPARE(f.top[4].name, QStringLiteral("Cachapa vieja"));
        QCOMPARE(f.top[4].unidades, 1);
    }

    void tiesKeepTheFirstMet()
    {
        const Lista<Plato> platos{plato(1, "A", 2), plato(2, "B", 2)};
        // Both dishes earn 2. B comes first because its sale comes first in the list, even though
        // A's date is earlier.
        const auto f = compute({venta(at(2025, 3, 5), 0, 0, "pm", {linea("B", 1)}),
                                venta(at(2025, 3, 4), 0, 0, "pm", {linea("A", 1)})},
                               {}, platos);
        QCOMPARE(f.top[0].name, QStringLiteral("B"));
        QCOMPARE(f.top[1].name, QStringLiteral("A"));
    }

    void missingFields()
    {
        // A sale with no total and an item with no fields, and a purchase with no amount.
        const Venta v = Venta::fromJson(parseJson(R"({"id":1,"ts":)" +
                                                  std::to_string(static_cast<long long>(at(2025, 3, 3))) +
                                                  R"(,"items":[{}],"method":"pm"})"));
        const Compra c = Compra::fromJson(parseJson(R"({"id":1,"ts":)" +
                                                    std::to_string(static_cast<long long>(at(2025, 3, 3))) +
                                                    R"(,"tipo":"funcionamiento"})"));
        const auto f = compute({share(v)}, {share(c)}, {plato(1, "Plato", 4)});
        QCOMPARE(f.actual().nVentas, 1);
        // The sale still counts as an order, with 0 in sales, and the purchase adds 0 to money
        // out.
        QCOMPARE(f.actual().ventas, 0.0);
        QCOMPARE(f.actual().salio(), 0.0);
        // The item with no fields counts as one unit of "Plato", priced at 4 from the menu.
        QCOMPARE(f.top[0].name, QStringLiteral("Plato"));
        QCOMPARE(f.top[0].unidades, 1);
        QCOMPARE(f.top[0].valor, 4.0);
    }

    void axisLabels_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // Below 1000 the label is whole dollars. 999.6 rounds to 1000 and switches to thousands
        // with at most one decimal, so 1250 gives 1.3k. Negative amounts are not shortened, and
        // NaN reads as zero.
        QTest::addRow("999.4") << 999.4 << "$999";
        QTest::addRow("999.6") << 999.6 << "$1k";
        QTest::addRow("1000") << 1000.0 << "$1k";
        QTest::addRow("1250") << 1250.0 << "$1.3k";
        QTest::addRow("12000") << 12000.0 << "$12k";
        QTest::addRow("-1500") << -1500.0 << "$-1500";
        QTest::addRow("0") << 0.0 << "$0";
        QTest::addRow("not a number") << std::nan("") << "$0";
    }
    void axisLabels()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(rKm(amount), text);
    }

    void scales()
    {
        QList<MesBucket> meses(3);
        // Three months: a sale of 100, expenses of 250 and a food cost of 400, giving nets of 100,
        // −250 and −400.
        meses[0].ventas = 100;
        meses[1].gastosFunc = 250;
        meses[2].foodCost = 400; // a loss of 400
        const Escala f = escalaFlujo(meses);
        // The flow scale tops the largest money in or out, 250, by 12 %, giving 280, with five
        // lines from 0. The food cost does not count as money out.
        QCOMPARE(f.hi, 280.0);
        QCOMPARE(f.grid, (QList<double>{0, 70, 140, 210, 280}));
        const Escala n = escalaNeta(meses);
        // The net scale spans the lowest to the highest net with no margin, in four steps of 125.
        QCOMPARE(n.lo, -400.0);
        QCOMPARE(n.hi, 100.0);
        QCOMPARE(n.grid, (QList<double>{-400, -275, -150, -25, 100}));
        // With all-zero months the flow scale tops at 1.12 and the net scale at 1.
        QCOMPARE(escalaFlujo(QList<MesBucket>(6)).hi, 1.12);
        QCOMPARE(escalaNeta(QList<MesBucket>(6)).hi, 1.0);
        QList<DiaVenta> dias(14);
        // The daily scale adds 14 % and has four grid values; with a 300 day it tops at 342.
        QCOMPARE(escalaDiaria(dias).hi, 1.14);
        QCOMPARE(escalaDiaria(dias).grid.size(), 4);
        dias[3].total = 300;
        QCOMPARE(escalaDiaria(dias).hi, 1.14 * 300);
    }

    void tips()
    {
        MesBucket m;
        m.label = QStringLiteral("Mar");
        m.ventas = 1200;
        m.comprasIng = 45.5;
        m.foodCost = 1300;
        // Thousands are grouped with a point, as shown. Money out here is the ingredient purchase
        // of 45.50, and the net is 1200 − 1300.
        QCOMPARE(tipFlujo(m, true), QStringLiteral("Mar · Entró $1.200.00"));
        QCOMPARE(tipFlujo(m, false), QStringLiteral("Mar · Salió $45.50"));
        QCOMPARE(tipNeta(m), QStringLiteral("Mar · Ganancia neta $-100.00"));
    }

    void csvText()
    {
        // Figures are written unrounded: 0.1 + 0.2 as food cost, and March's net as 12.5 −
        // 0.30000000000000004 − 20. January shows the 0.1 purchase as money out, with a net of 0.
        const auto f = compute({venta(at(2025, 3, 2), 12.5, 0.1 + 0.2), venta(at(2025, 2, 2), 12)},
                               {compra(at(2025, 3, 4), "funcionamiento", 20), compra(at(2025, 1, 4), "ingrediente", 0.1)});
        const QString csv = reporteCsv(f.meses);
        QCOMPARE(csv,
                 QStringLiteral("Mes,Ventas USD,Food cost USD,Gastos local USD,Compras ingredientes USD,Ganancia neta "
                                "USD,Entro USD,Salio USD\n"
                                "Oct,0,0,0,0,0,0,0\nNov,0,0,0,0,0,0,0\nDic,0,0,0,0,0,0,0\n"
                                "Ene,0,0,0,0.1,0,0,0.1\n"
                                "Feb,12,0,0,0,12,12,0\n"
                                "Mar,12.5,0.30000000000000004,20,0,-7.800000000000001,12.5,20"));
        // The last row has no line break after it.
        QVERIFY(!csv.endsWith(QLatin1Char('\n')));
    }
};

QTEST_GUILESS_MAIN(TstReportesFiguras)
#include "tst_reportes_figuras.moc"
