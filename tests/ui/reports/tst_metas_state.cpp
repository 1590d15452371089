/*
 * Checks MetasState, the model behind the goals section. It holds a list of fixed monthly costs
 * and the margin in use: the typed fin.margenManual when present, otherwise the real one from
 * in.ventasPeriodo and in.costoPeriodo. From these it derives the break-even, this month's
 * coverage, the sales needed for a wanted profit and the threshold legend. cuerpo() names which
 * body the section shows: SinMargen, MargenMalo or Equilibrio. The editing calls hand back a new
 * list or FinCfg, and the tests assign it back to fijos or fin before reading again.
 */
#include "model/money.h"
#include "ui/reports/metas_state.h"

#include <QTest>

using namespace kelu;

namespace {
Ptr<GastoFijo> fijo(std::int64_t id, const char* desc, double monto)
{
    GastoFijo g;
    g.id = id;
    g.desc = QString::fromUtf8(desc);
    g.monto = monto;
    return share(std::move(g));
}

// Builds a state with two fixed costs totalling 1200, a typed margin and this month's sales, with
// in.bcv at 40 so that converted amounts can be checked.
MetasState conMargen(const char* margen, double ventasMes = 0)
{
    MetasState s;
    s.fijos = {fijo(1, "Alquiler", 800), fijo(2, "Sueldos", 400)};
    s.fin.margenManual = QString::fromLatin1(margen);
    s.in.ventasMes = ventasMes;
    s.in.bcv = 40;
    return s;
}
} // namespace

class TstMetasState : public QObject
{
    Q_OBJECT
private slots:
    void noSalesNoMargin()
    {
        MetasState s;
        s.meta = QStringLiteral("500");
        // With no period sales and no typed margin there is no margin to use. So no goal figures
        // come out even with a goal of 500, the margin box is empty and the real-margin button
        // shows a dash.
        QCOMPARE(s.cuerpo(), MetasState::Cuerpo::SinMargen);
        QVERIFY(!s.mUsado());
        QVERIFY(!s.ventasNec());
        QCOMPARE(s.margenBox(), QString());
        QCOMPARE(s.usarRealText(), QStringLiteral("usar real (—%)"));
        QCOMPARE(s.totalBadge(), QStringLiteral("Total: $0.00/mes"));
    }

    void breakEvenProgress_data()
    {
        QTest::addColumn<double>("ventasMes");
        QTest::addColumn<int>("cobertura");
        QTest::addColumn<bool>("cubierto");
        QTest::addColumn<QString>("texto");
        // cobertura is this month's sales over the break-even in percent, capped at 100. 1800 /
        // 3000 is 60 with 1200 left, 3500 is over by 500, and 15 / 3000 = 0.5 rounds up to 1.
        QTest::addRow("on the way") << 1800.0 << 60 << false << "Llevas $1.800.00 este mes · te faltan $1.200.00";
        QTest::addRow("covered") << 3500.0 << 100 << true
                                 << "✅ Ya cubriste tu punto de equilibrio (+$500.00 de colchón)";
        QTest::addRow("exactly") << 3000.0 << 100 << true << "✅ Ya cubriste tu punto de equilibrio (+$0.00 de colchón)";
        QTest::addRow("half rounds up") << 15.0 << 1 << false << "Llevas $15.00 este mes · te faltan $2.985.00";
    }
    void breakEvenProgress()
    {
        QFETCH(double, ventasMes);
        QFETCH(int, cobertura);
        QFETCH(bool, cubierto);
        QFETCH(QString, texto);
        const MetasState s = conMargen("40", ventasMes);
        QCOMPARE(s.cuerpo(), MetasState::Cuerpo::Equilibrio);
        // Break-even is 1200 / 0.40 = 3000, and times in.bcv of 40 it is 120000. fmt writes both
        // the thousands and the decimals with dots.
        QCOMPARE(fmt(*s.pe()), QStringLiteral("3.000.00"));
        QCOMPARE(fmt(*s.pe() * s.in.bcv), QStringLiteral("120.000.00"));
        QCOMPARE(s.cobertura(), cobertura);
        QCOMPARE(s.cubierto(), cubierto);
        QCOMPARE(s.progresoText(), texto);
        QCOMPARE(s.totalBadge(), QStringLiteral("Total: $1.200.00/mes"));
    }

    void noFixedCosts()
    {
        MetasState s = conMargen("40", 250);
        s.fijos.clear();
        // With no fixed costs the break-even is 0 and coverage reports 0, yet the point counts as
        // covered and the whole 250 sold is surplus.
        QCOMPARE(*s.pe(), 0.0);
        QCOMPARE(s.cobertura(), 0);
        QVERIFY(s.cubierto());
        QCOMPARE(s.progresoText(), QStringLiteral("✅ Ya cubriste tu punto de equilibrio (+$250.00 de colchón)"));
    }

    void goal()
    {
        MetasState s = conMargen("40");
        s.meta = QStringLiteral("600");
        s.in.diasMes = 30;
        // Sales needed are (fixed costs + goal) / margin, (1200 + 600) / 0.40 = 4500. The daily
        // goal splits that over in.diasMes: 150 over 30 days, 145.16 over 31.
        QCOMPARE(fmt(*s.ventasNec()), QStringLiteral("4.500.00"));
        QCOMPARE(fmt(*s.metaDiaria()), QStringLiteral("150.00"));
        s.in.diasMes = 31;
        QCOMPARE(fmt(*s.metaDiaria()), QStringLiteral("145.16"));
        s.meta = QStringLiteral("600 al mes");
        // gDeseada reads only the leading number, so trailing words are ignored. Text with no
        // number, or an empty box, gives no sales figure.
        QCOMPARE(s.gDeseada(), 600.0);
        s.meta = QStringLiteral("abc");
        QVERIFY(!s.ventasNec());
        s.meta = QString();
        QVERIFY(!s.ventasNec());
        // Any leading number counts, however large; a run of digits beyond a double's range reads none.
        s.meta = QStringLiteral("2000000000");
        QCOMPARE(s.gDeseada(), 2e9);
        QCOMPARE(*s.ventasNec(), (1200 + 2e9) / 0.4);
        // A run of 400 nines reads as 0, and with that goal no sales figure is given.
        s.meta = QString(400, QLatin1Char('9'));
        QCOMPARE(s.gDeseada(), 0.0);
        QVERIFY(!s.ventasNec());
    }

    void badMargins_data()
    {
        QTest::addColumn<QString>("margen");
        QTest::addColumn<int>("cuerpo");
        QTest::addColumn<QString>("pe");
        // Zero, negative, unreadable and blank margins all show the red body with no break-even.
        // 100 gives a break-even equal to the fixed costs, and a comma is read as the decimal
        // point, 1200 / 0.375 = 3200.
        QTest::addRow("zero") << "0" << int(MetasState::Cuerpo::MargenMalo) << "";
        QTest::addRow("negative") << "-5" << int(MetasState::Cuerpo::MargenMalo) << "";
        QTest::addRow("letters") << "abc" << int(MetasState::Cuerpo::MargenMalo) << "";
        QTest::addRow("blanks") << "  " << int(MetasState::Cuerpo::MargenMalo) << "";
        QTest::addRow("all of it") << "100" << int(MetasState::Cuerpo::Equilibrio) << "1.200.00";
        QTest::addRow("comma") << "37,5" << int(MetasState::Cuerpo::Equilibrio) << "3.200.00";
    }
    void badMargins()
    {
        QFETCH(QString, margen);
        QFETCH(int, cuerpo);
        QFETCH(QString, pe);
        MetasState s = conMargen(margen.toUtf8().constData());
        s.meta = QStringLiteral("600");
        QCOMPARE(int(s.cuerpo()), cuerpo);
        QCOMPARE(s.pe() ? fmt(*s.pe()) : QString(), pe);
        QCOMPARE(s.ventasNec().has_value(), !pe.isEmpty());
        QVERIFY(s.mUsado().has_value()); // a typed margin: no "define your margin" hint
    }

    void realMarginAndOverride()
    {
        MetasState s;
        s.in.ventasPeriodo = 1000;
        s.in.costoPeriodo = 375; // 62.5 %
        QCOMPARE(s.margenBox(), QStringLiteral("63"));
        QCOMPARE(*s.mUsado(), 62.5); // unrounded for the formulas
        // conMargen returns a changed copy of fin that is assigned back. A typed 30 overrides the
        // real 62.5, whose rounded 63 then shows on the button.
        s.fin = s.conMargen(QStringLiteral("30"));
        QVERIFY(s.overridden());
        QCOMPARE(s.margenBox(), QStringLiteral("30"));
        QCOMPARE(s.usarRealText(), QStringLiteral("usar real (63%)"));
        s.fin = s.conMargen(QString()); // clearing the box ends the override
        QVERIFY(!s.overridden());
        QCOMPARE(s.margenBox(), QStringLiteral("63"));
        s.fin = s.conMargen(QStringLiteral("30"));
        // usarReal drops the typed margin altogether, leaving margenManual empty.
        s.fin = s.usarReal();
        QVERIFY(!s.fin.margenManual.has_value());
        // A real margin at or below 0 is the red message, with no goal figures and no hint.
        s.in.costoPeriodo = 1200;
        // A cost of 1200 against sales of 1000 is a real margin of −20.
        QCOMPARE(s.cuerpo(), MetasState::Cuerpo::MargenMalo);
        s.meta = QStringLiteral("100");
        QVERIFY(!s.ventasNec());
        QVERIFY(s.mUsado().has_value());
    }

    void addFixedCost_data()
    {
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("monto");
        QTest::addColumn<bool>("added");
        QTest::addRow("trimmed") << "  Alquiler del local " << "350" << true;
        QTest::addRow("comma") << "Luz" << "12,5" << true;
        QTest::addRow("zero") << "Luz" << "0" << false;
        QTest::addRow("negative") << "Luz" << "-1" << false;
        QTest::addRow("letters") << "Luz" << "abc" << false;
        QTest::addRow("blank amount") << "Luz" << "" << false;
        QTest::addRow("blank description") << "   " << "20" << false;
    }
    void addFixedCost()
    {
        QFETCH(QString, desc);
        QFETCH(QString, monto);
        QFETCH(bool, added);
        MetasState s;
        s.fijos = {fijo(1, "Sueldos", 400)};
        // agregar takes the description, the typed amount and the current millisecond, and returns
        // the new list for the caller to store. It returns nothing when the trimmed description is
        // blank or the amount is not above 0.
        const auto next = s.agregar(desc, monto, 1765800000000);
        QCOMPARE(next.has_value(), added);
        if (next) {
            QCOMPARE(next->size(), 2u);
            QCOMPARE(next->back()->desc, desc.trimmed());
            QCOMPARE(next->back()->id, 1765800000000);
            QCOMPARE(next->back()->monto, readNumber(monto));
            QCOMPARE(next->front(), s.fijos.front()); // the others are the same records
        }
    }

    void fixedCostsAddedInOneMillisecondGetTheirOwnIds()
    {
        const std::int64_t ms = 1765800000000;
        MetasState s;
        s.fijos = {fijo(ms, "Sueldos", 400), fijo(ms + 1, "Luz", 30)};
        // Ids ms and ms + 1 are taken, so the new one gets ms + 2 and the next one ms + 3. The
        // list is assigned back between calls so that each call sees the earlier additions.
        auto next = s.agregar(QStringLiteral("Alquiler"), QStringLiteral("800"), ms);
        QVERIFY(next);
        QCOMPARE(next->back()->id, ms + 2); // the next free millisecond
        s.fijos = *next;
        next = s.agregar(QStringLiteral("Gas"), QStringLiteral("20"), ms);
        QVERIFY(next);
        QCOMPARE(next->back()->id, ms + 3);
        // Removing one removes only that one.
        s.fijos = *next;
        // quitar returns the list without the given id and keeps the others in their order.
        const auto left = s.quitar(ms + 2);
        QCOMPARE(left.size(), 3u);
        QCOMPARE(left[2]->desc, QStringLiteral("Gas"));
        // A free millisecond is taken as it is.
        QCOMPARE(s.agregar(QStringLiteral("Agua"), QStringLiteral("5"), ms + 10)->back()->id, ms + 10);
    }

    void removeFixedCost()
    {
        MetasState s;
        s.fijos = {fijo(1, "A", 1), fijo(2, "B", 2), fijo(3, "C", 3)};
        const auto next = s.quitar(2);
        QCOMPARE(next.size(), 2u);
        QCOMPARE(next[0]->desc, QStringLiteral("A"));
        QCOMPARE(next[1]->desc, QStringLiteral("C"));
    }

    void thresholds()
    {
        MetasState s;
        // The default thresholds are 55 and 65.
        QCOMPARE(s.leyenda(), QStringLiteral("Bajo 55% = 🔴 · 55–65% = 🟡 · sobre 65% = 🟢"));
        s.fin = s.conAmarillo(QStringLiteral("50"));
        s.fin = s.conVerde(QStringLiteral("62,5"));
        // A comma amount such as 62,5 is read as 62.5 and written in the legend with a dot.
        QCOMPARE(s.leyenda(), QStringLiteral("Bajo 50% = 🔴 · 50–62.5% = 🟡 · sobre 62.5% = 🟢"));
        s.fin = s.conMargen(QStringLiteral("40"));
        // An empty amber box stores 0, and each con* call changes only its own field.
        s.fin = s.conAmarillo(QString());
        QCOMPARE(s.fin.amarillo, 0.0);
        QCOMPARE(s.fin.verde, 62.5);
        QCOMPARE(*s.fin.margenManual, QStringLiteral("40")); // the other fields stay
        // Unreadable text also stores 0.
        s.fin = s.conVerde(QStringLiteral("abc"));
        QCOMPARE(s.fin.verde, 0.0);
    }
};

QTEST_GUILESS_MAIN(TstMetasState)
#include "tst_metas_state.moc"
