/*
 * Qt Test checks for the price calculator. PreciosState keeps the selected dish id as text (or
 * PRECIO_MANUAL), the monthly overhead fields and the dish count as typed text, and a mark-up
 * percent on cost. figuras derives the overhead per dish, food cost, total, profit, suggested
 * price and the food share of that price, and lineas lists the recipe's costed lines. aplicar
 * writes the price, rounded as shown, into a new list and sets aplicado, which choosing another
 * dish clears.
 */
#include "menu_fixture.h"
#include "model/money.h"
#include "ui/menu/precios_state.h"

#include <QTest>

using namespace kelu;

class TstPreciosState : public QObject
{
    Q_OBJECT
    // A dish whose recipe costs 1.59: 120 g × 0.0075 + 0.5 und × 1.38.
    Lista<Ingrediente> ings{mkIng("harina", "Harina", "g", 1000, 0.0075, "🌽"),
                            mkIng("aguacate", "Aguacate", "und", 12, 1.38, "🥑")};
    // The "borrado" line matches no ingredient and adds nothing to the 1.59.
    Lista<Plato> platos{mkPlato(3, "Arepa", "Entradas", 4, {{"harina", 120}, {"aguacate", 0.5}, {"borrado", 10}}),
                        mkPlato(7, "Jugo", "Bebidas", 2, {})};

private slots:
    void startsWithTheFirstDish()
    {
        PreciosState s(platos);
        // With no dishes the calculator opens in manual mode.
        QCOMPARE(s.sel, QStringLiteral("3"));
        QCOMPARE(s.margen, 70);
        QCOMPARE(s.platosMes, QStringLiteral("600"));
        QVERIFY(!s.aplicado);
        QCOMPARE(PreciosState(Lista<Plato>{}).sel, PRECIO_MANUAL);
    }

    // The worked example: $600 a month over 600 dishes, 1.59 of ingredients, 70 % on cost.
    void workedExample()
    {
        PreciosState s(platos);
        const auto f = s.figuras(platos, ings);
        // Overhead of 600 over 600 dishes is 1.00 a dish, and with 1.59 of food the cost is 2.59.
        // 70 % of that is 1.813 of profit, so the price is 4.403, and 1.59 / 4.403 gives a food
        // share of 36 %.
        QCOMPARE(f.overhead, 600.0);
        QCOMPARE(f.opPorPlato, 1.0);
        QCOMPARE(f.foodCost, 1.59);
        QCOMPARE(f.costoTotal, 2.59);
        QVERIFY(qFuzzyCompare(f.gananciaUSD, 1.813));
        QVERIFY(qFuzzyCompare(f.precio, 4.403));
        QCOMPARE(f.foodPct, 36);
        const auto lineas = s.lineas(platos, ings);
        QCOMPARE(lineas.size(), 2); // the missing ingredient has no line and costs 0
        QCOMPARE(lineas[0].ingrediente, QStringLiteral("🌽 Harina"));
        // Grams show their unit after the quantity, while "und" shows the bare quantity.
        QCOMPARE(lineas[0].cantidad, QStringLiteral("×120g"));
        QCOMPARE(lineas[0].costo, 0.9);
        QCOMPARE(lineas[1].cantidad, QStringLiteral("×0.5"));

        const auto out = s.aplicar(platos, ings);
        QVERIFY(out);
        // Only the selected dish changes, and its recipe is kept whole, including the missing
        // line.
        QCOMPARE(out->front()->price, 4.4); // 4.403 to the cent
        QCOMPARE(out->front()->name, QStringLiteral("Arepa"));
        QCOMPARE(out->front()->recipe.size(), 3);
        QCOMPARE(out->at(1), platos[1]); // no other dish changes
        QVERIFY(s.aplicado);
        s.elegir(QStringLiteral("7"));
        QVERIFY(!s.aplicado);
    }

    void figures_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("margen");
        QTest::addColumn<QString>("manual");
        QTest::addColumn<double>("opPorPlato");
        QTest::addColumn<double>("precio");
        QTest::addColumn<int>("foodPct");
        // manual mode with 2 of ingredients unless stated
        QTest::addRow("no dishes a month") << "platosMes" << "0" << 70 << "2" << 0.0 << 3.4 << 59;
        QTest::addRow("blank dishes a month") << "platosMes" << "" << 100 << "2" << 0.0 << 4.0 << 50;
        QTest::addRow("mark-up 0") << "" << "" << 0 << "2" << 1.0 << 3.0 << 67;
        QTest::addRow("mark-up 100 doubles") << "" << "" << 100 << "2" << 1.0 << 6.0 << 33;
        // "230,5" raises overhead to 630.5 over 600 dishes, 1.0508 a dish. With 0.5 of food the
        // total of 1.5508 doubles to 3.1017, a 16 % food share.
        QTest::addRow("decimal comma") << "alquiler" << "230,5" << 100 << "0,5" << 1.0508333333333333 << 3.1016666666666666
                                       << 16;
        // Unreadable "abc" counts as 0 and halves the overhead share to 0.5, so the price is (2 +
        // 0.5) × 2 = 5.
        QTest::addRow("letters count 0") << "sueldos" << "abc" << 100 << "2" << 0.5 << 5.0 << 40;
        QTest::addRow("manual blank") << "" << "" << 100 << "" << 1.0 << 2.0 << 0;
    }
    void figures()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, margen);
        QFETCH(QString, manual);
        QFETCH(double, opPorPlato);
        QFETCH(double, precio);
        QFETCH(int, foodPct);
        PreciosState s(platos);
        s.elegir(PRECIO_MANUAL);
        if (field == "platosMes")
            s.platosMes = value;
        else if (field == "alquiler")
            s.alquiler = value;
        else if (field == "sueldos")
            s.sueldos = value;
        s.margen = margen;
        s.manualFood = manual;
        const auto f = s.figuras(platos, ings);
        // qFuzzyCompare cannot compare against zero, so 1 is added to both sides.
        QVERIFY(qFuzzyCompare(1 + f.opPorPlato, 1 + opPorPlato));
        QVERIFY(qFuzzyCompare(1 + f.precio, 1 + precio));
        QCOMPARE(f.foodPct, foodPct);
        // Manual mode applies nothing.
        QVERIFY(!s.puedeAplicar(platos, ings));
        QVERIFY(!s.aplicar(platos, ings));
        QVERIFY(!s.aplicado);
    }

    void everyFieldZeroGivesZero()
    {
        PreciosState s(platos);
        // With every overhead field and the dish count at "0", a dish without a recipe prices at
        // 0, and a zero price cannot be applied.
        for (QString* f : {&s.alquiler, &s.sueldos, &s.servicios, &s.gas, &s.otros, &s.platosMes})
            *f = QStringLiteral("0");
        s.elegir(QStringLiteral("7")); // a dish with no recipe
        const auto f = s.figuras(platos, ings);
        QCOMPARE(f.precio, 0.0);
        QCOMPARE(f.foodPct, 0);
        // A dish is never priced at $0.00.
        QVERIFY(!s.puedeAplicar(platos, ings));
        QVERIFY(!s.aplicar(platos, ings));
    }

    void aDishGoneMeanwhileCostsNothing()
    {
        PreciosState s(platos);
        // A selection missing from the given list costs 0, lists no lines and cannot be applied.
        const auto f = s.figuras({}, ings);
        QCOMPARE(f.foodCost, 0.0);
        QVERIFY(s.lineas({}, ings).isEmpty());
        QVERIFY(!s.aplicar({}, ings));
    }

    // "$3.88" was shown and 3.89 stored: the dish gets the price the calculator shows.
    void storesThePriceShown_data()
    {
        QTest::addColumn<double>("precio"); // the suggested price, unrounded
        QTest::addColumn<double>("stored");
        QTest::addRow("4.403") << 4.403 << 4.4;
        QTest::addRow("4.4049") << 4.4049 << 4.4;
        QTest::addRow("4.406") << 4.406 << 4.41;
        QTest::addRow("half") << 2.125 << 2.13;
        // With no overhead and a mark-up of 0, the price equals the ingredient's unit cost. 3.885
        // and 2.675 are held as doubles just under the half cent and round down, matching their
        // displayed text, while 2.125 is exact and rounds up.
        QTest::addRow("3.885 lies below half") << 3.885 << 3.88;
        QTest::addRow("2.675 lies below half") << 2.675 << 2.67;
    }
    void storesThePriceShown()
    {
        QFETCH(double, precio);
        QFETCH(double, stored);
        // One unit of an ingredient that costs the price itself, nothing else on top.
        const Lista<Ingrediente> one{mkIng("x", "X", "und", 10, precio, "🥑")};
        const Lista<Plato> dish{mkPlato(1, "Plato", "Entradas", 1, {{"x", 1}})};
        PreciosState s(dish);
        s.platosMes = QStringLiteral("0");
        s.margen = 0;
        const double shown = s.figuras(dish, one).precio;
        QCOMPARE(shown, precio);
        const auto out = s.aplicar(dish, one);
        QVERIFY(out);
        QCOMPARE(out->front()->price, stored);
        QCOMPARE(fmt(out->front()->price), fmt(shown));
    }
};

QTEST_GUILESS_MAIN(TstPreciosState)
#include "tst_precios_state.moc"
