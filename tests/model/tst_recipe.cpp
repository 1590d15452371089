/*
 * Tests recipe arithmetic, id making and the fixed catalogues of the model. Two helpers build
 * gram-measured ingredients and a dish with id 1 from ingredient/quantity pairs. Each slot checks
 * one group of free functions against hand-worked numbers.
 */
#include "model/catalogs.h"
#include "model/ids.h"
#include "model/recipe.h"

#include <QTest>

using namespace kelu;

namespace {
// Builds an ingredient measured in grams and passes it to share, giving the Ptr form that a Lista
// holds.
Ptr<Ingrediente> ing(const char* id, double stock, double cost)
{
    Ingrediente i;
    i.id = QString::fromLatin1(id);
    i.unit = QStringLiteral("g");
    i.stock = stock;
    i.cost = cost;
    return share(i);
}
Plato plato(std::initializer_list<std::pair<const char*, double>> recipe)
{
    Plato p;
    p.id = 1;
    for (const auto& [i, q] : recipe)
        p.recipe.append(LineaReceta{QString::fromLatin1(i), q, {}});
    return p;
}
} // namespace

class TstRecipe : public QObject
{
    Q_OBJECT
private slots:
    void costSumsExistingIngredients()
    {
        const Lista<Ingrediente> ings{ing("harina", 1000, 0.0015), ing("queso", 1000, 0.007)};
        const Plato p = plato({{"harina", 120}, {"queso", 100}});
        // 120 g × 0.0015 = 0.18 plus 100 g × 0.007 = 0.70 gives 0.88; comparing at two decimals
        // keeps floating-point noise out of the check.
        QCOMPARE(QString::number(platoCost(p, ings), 'f', 2), QStringLiteral("0.88"));
        const Lista<Ingrediente> missing{ing("harina", 1000, 0.0015)};
        // With queso absent from the list its line adds nothing, leaving only the 0.18 of harina;
        // an empty recipe costs exactly 0.
        QCOMPARE(QString::number(platoCost(p, missing), 'f', 2), QStringLiteral("0.18"));
        QCOMPARE(platoCost(plato({}), ings), 0.0);
    }

    void portionsFromStock()
    {
        const Lista<Ingrediente> ings{ing("queso", 150, 0.01)};
        // 150 g of stock over 100 g per portion floors to 1; an ingredient not in the list allows
        // 0, and the smallest line decides, so one missing ingredient zeroes the whole dish.
        QCOMPARE(maxPreparable(plato({{"queso", 100}}), ings), Porciones(1));
        QCOMPARE(maxPreparable(plato({{"nada", 100}}), ings), Porciones(0));
        QCOMPARE(maxPreparable(plato({{"queso", 100}, {"nada", 1}}), ings), Porciones(0));
        // Each entry by itself: two of 100 g against 150 g still allow one.
        QCOMPARE(maxPreparable(plato({{"queso", 100}, {"queso", 100}}), ings), Porciones(1));
        // No recipe, no limit: never sold out.
        QVERIFY(!maxPreparable(plato({}), ings).has_value());
    }

    void dishIdReusesDeletedHighest()
    {
        Lista<Plato> list;
        // An empty list starts at 1; with ids 1 and 2 the next is 3, and after dropping 2 it is 2
        // again, so the result is the current highest id plus one, not a running counter.
        QCOMPARE(nextId(list), 1);
        Plato a;
        a.id = 1;
        Plato b;
        b.id = 2;
        list = {share(a), share(b)};
        QCOMPARE(nextId(list), 3);
        list.pop_back();
        QCOMPARE(nextId(list), 2);
    }

    void otherIds()
    {
        // The return id joins its two numbers with a hyphen; the purchase id puts ing_ before the
        // number.
        QCOMPARE(devolucionId(1700000000000, 4), QStringLiteral("1700000000000-4"));
        QCOMPARE(compraIngredienteId(17), QStringLiteral("ing_17"));
    }

    void catalogues()
    {
        // Pins payment methods, categories, origins, units and a table-state label to their exact
        // text and order, so any edit to a catalogue shows here.
        QCOMPARE(PAY().size(), 5u);
        QCOMPARE(PAY()[0].name, QStringLiteral("Pago Móvil"));
        QCOMPARE(QString::fromLatin1(PAY()[4].key), QStringLiteral("efectivo"));
        QCOMPARE(CATS().join(u'|'), QStringLiteral("Entradas|Platos fuertes|Postres|Bebidas"));
        QCOMPARE(ORIGENES().join(u'|'), QStringLiteral("Para llevar|Delivery"));
        QCOMPARE(UNIDADES().join(u'|'), QStringLiteral("g|ml|und"));
        QCOMPARE(mesaState(QStringLiteral("por_cobrar")).label, QStringLiteral("Por cobrar"));
        QCOMPARE(DIA_MS, 86400000);
    }
};

QTEST_GUILESS_MAIN(TstRecipe)
#include "tst_recipe.moc"
