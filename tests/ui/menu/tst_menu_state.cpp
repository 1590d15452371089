/*
 * Qt Test checks, run without a GUI, for the menu screen's state objects. MenuState groups dishes
 * into category sections, builds each dish card (recipe cost, margin percent, ingredient chips,
 * stock badge) and saves or deletes dishes. InventarioState filters ingredients by a query and
 * restocks one ingredient at a time. Every slot builds its own fixtures with mkPlato and mkIng and
 * a fresh state object.
 */
#include "menu_fixture.h"
#include "model/ids.h"
#include "ui/menu/inventario_state.h"
#include "ui/menu/menu_state.h"

#include <QTest>

using namespace kelu;

class TstMenuState : public QObject
{
    Q_OBJECT
private slots:
    void sectionsByCategory()
    {
        // "Raro" is filed under "Sopas" and must appear in no section. "Entradas" must come before
        // "Bebidas" even though the first dish is a drink, and within a section the input order
        // holds, so "Empanada" is second.
        const Lista<Plato> platos{mkPlato(1, "Jugo", "Bebidas", 2, {}), mkPlato(2, "Arepa", "Entradas", 3, {}),
                                  mkPlato(3, "Raro", "Sopas", 3, {}), mkPlato(4, "Empanada", "Entradas", 2, {})};
        const auto s = MenuState::sections(platos);
        QCOMPARE(s.size(), 2);
        QCOMPARE(s[0].first, QStringLiteral("Entradas"));
        QCOMPARE(s[0].second.size(), 2u);
        QCOMPARE(s[0].second[1]->name, QStringLiteral("Empanada"));
        QCOMPARE(s[1].first, QStringLiteral("Bebidas"));
        QVERIFY(MenuState::sections({}).isEmpty());
    }

    void badges_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("dimmed");
        // The recipe takes 100 g per dish, so stock divided by 100 gives the count: 99 makes less
        // than one dish and is sold out, 300 makes 3 and 400 makes 4, and the color differs
        // between those two.
        QTest::addRow("sold out") << 99.0 << "Agotado" << "#E1663F" << true;
        QTest::addRow("three") << 300.0 << "Alcanza p/ 3" << "#F5A623" << false;
        QTest::addRow("four") << 400.0 << "Alcanza p/ 4" << "#2ED8A3" << false;
    }
    void badges()
    {
        QFETCH(double, stock);
        QFETCH(QString, badge);
        QFETCH(QString, color);
        QFETCH(bool, dimmed);
        MenuState m;
        const Lista<Ingrediente> ings{mkIng("q", "Queso", "g", stock, 0.01)};
        const auto c = m.card(*mkPlato(1, "T", "Entradas", 5, {{"q", 100}}), ings);
        QCOMPARE(c.badge, badge);
        QCOMPARE(QString::fromLatin1(c.badgeColor), color);
        QCOMPARE(c.dimmed, dimmed);
    }

    void cardFigures()
    {
        MenuState m;
        const Lista<Ingrediente> ings{mkIng("h", "Harina", "g", 1000, 0.0015, "🌽"), mkIng("a", "Aguacate", "und", 5, 0.45, "🥑")};
        const auto c = m.card(*mkPlato(1, "Arepa", "Entradas", 4.5, {{"h", 120}, {"a", 0.5}, {"borrado", 3}}), ings);
        // 120 × 0.0015 is 0.18 and 0.5 × 0.45 is 0.225, giving 0.405, while "borrado" matches no
        // ingredient and adds nothing. The margin (4.5 − 0.405) / 4.5 is 0.91, shown as "91".
        QCOMPARE(c.cost, 0.0015 * 120 + 0.45 * 0.5);
        QCOMPARE(c.margPct, QStringLiteral("91"));
        QCOMPARE(c.chips, (QStringList{"🌽 120 g", "🥑 0.5"})); // the missing ingredient gets no chip
        // Harina covers 8 dishes and Aguacate 10, so only the line for the missing ingredient can
        // make this card sold out.
        QCOMPARE(c.badge, QStringLiteral("Agotado"));
        // No recipe: never sold out, never a count.
        const auto empty = m.card(*mkPlato(2, "Agua", "Bebidas", 1, {}), ings);
        QVERIFY(!empty.dimmed);
        QVERIFY(!empty.badge.contains(QStringLiteral("Agotado")));
        QVERIFY(!empty.badge.contains(QStringLiteral("Alcanza")));
        // A zero price yields "0" rather than the result of a division by zero.
        QCOMPARE(m.card(*mkPlato(3, "Gratis", "Bebidas", 0, {}), ings).margPct, QStringLiteral("0"));
        // A loss far beyond any whole number type still shows as a loss, never wrapped around.
        const QString huge = m.card(*mkPlato(4, "Caro", "Bebidas", 1e-9, {{"h", 1e12}}), ings).margPct;
        QVERIFY2(huge.startsWith(QLatin1Char('-')) && !huge.contains(QStringLiteral("922337")), qPrintable(huge));
        // Numbers show only when the argument is true and verCostos is set, and verCostos starts
        // out true.
        QVERIFY(!m.mostrarNum(false));
        QVERIFY(m.mostrarNum(true));
        m.verCostos = false;
        QVERIFY(!m.mostrarNum(true));
    }

    void saveAndDelete()
    {
        MenuState m;
        const Lista<Ingrediente> ings{mkIng("h", "Harina", "g", 1000, 0.0015)};
        Lista<Plato> platos{mkPlato(1, "A", "Entradas", 1, {}), mkPlato(2, "B", "Entradas", 1, {}),
                            mkPlato(3, "C", "Entradas", 1, {})};
        // Edited dish keeps its place; a new ingredient whose id exists is skipped.
        const auto edited = mkPlato(2, "B2", "Postres", 2, {});
        // Dish 2 is replaced in place at index 1. Of the extra ingredients, "h" is dropped because
        // Harina already has that id, so only "n" is appended. nuevoId records the saved dish's
        // id, which makes its card report justSaved and show "✓ guardado" in place of the stock
        // badge.
        const auto s1 = m.guardarPlato(ings, platos, *edited, {mkIng("h", "Otra", "g", 1, 1), mkIng("n", "Nueva", "g", 1, 1)});
        QCOMPARE(s1.platos[1]->name, QStringLiteral("B2"));
        QCOMPARE(s1.platos.size(), 3u);
        QCOMPARE(s1.ings.size(), 2u);
        QCOMPARE(s1.ings[0]->name, QStringLiteral("Harina"));
        QCOMPARE(*m.nuevoId, 2);
        QVERIFY(m.card(*s1.platos[1], s1.ings).justSaved);
        QCOMPARE(m.card(*s1.platos[1], s1.ings).badge, QStringLiteral("✓ guardado"));
        // Deleting the highest id gives it again to the next dish.
        m.confirmDel = 3;
        // eliminarPlato clears confirmDel. With ids 1 and 2 left, nextId is 3 again, and saving a
        // dish whose id is not in the list appends it at the end.
        const auto afterDelete = m.eliminarPlato(s1.platos, 3);
        QVERIFY(!m.confirmDel);
        QCOMPARE(afterDelete.size(), 2u);
        QCOMPARE(nextId(afterDelete), 3);
        const auto s2 = m.guardarPlato(s1.ings, afterDelete, *mkPlato(3, "Nuevo", "Bebidas", 1, {}), {});
        QCOMPARE(s2.platos.back()->name, QStringLiteral("Nuevo"));
    }

    void inventorySearchAndRestock()
    {
        InventarioState s;
        const Lista<Ingrediente> ings{mkIng("a", "Azúcar", "g", 599.5, 0.0015), mkIng("b", "Queso", "und", 12, 0.25),
                                      mkIng("c", "Leche", "ml", 801, 0.001)};
        // An empty query shows every index and no count line. A blank query still matches
        // everything but does show the count line.
        QCOMPARE(s.shown(ings).size(), 3);
        QCOMPARE(s.countLine(3, 3), QString());
        s.setQuery(QStringLiteral("   "));
        QCOMPARE(s.shown(ings).size(), 3);
        QCOMPARE(s.countLine(3, 3), QStringLiteral("3 de 3 ingredientes"));
        // Matching ignores case but not accents: "azucar" misses "Azúcar", while "QUE" finds Queso
        // at index 1.
        s.setQuery(QStringLiteral("azucar"));
        QVERIFY(s.shown(ings).isEmpty());
        QCOMPARE(s.noResultsLine(), QStringLiteral("Ningún ingrediente coincide con “azucar”."));
        s.setQuery(QStringLiteral("QUE"));
        QCOMPARE(s.shown(ings), QList<int>{1});

        QVERIFY(isLow(*ings[0]));
        s.openRestock(QStringLiteral("a"));
        // Opening a second restock replaces the first, and reabastecer closes whichever one is
        // open, even when called for a different id.
        s.openRestock(QStringLiteral("b")); // only one open
        QCOMPARE(s.adding(), QStringLiteral("b"));
        const auto next = s.reabastecer(ings, QStringLiteral("a"), 50);
        QVERIFY(s.adding().isEmpty());
        // Only the restocked record is new (599.5 + 50 = 649.5, cost unchanged). The other entries
        // are the same pointers, and the input list is left untouched.
        QCOMPARE(next[0]->stock, 649.5);
        QCOMPARE(next[0]->cost, 0.0015);
        QVERIFY(!isLow(*next[0]));
        QCOMPARE(next[1], ings[1]); // the others are the very same records
        QCOMPARE(ings[0]->stock, 599.5);
        // "kg" falls into the same 50, 100, 500 amounts as "ml".
        QCOMPARE(InventarioState::quickAmounts(QStringLiteral("und")), (QList<int>{5, 10, 20}));
        QCOMPARE(InventarioState::quickAmounts(QStringLiteral("ml")), (QList<int>{50, 100, 500}));
        QCOMPARE(InventarioState::quickAmounts(QStringLiteral("kg")), (QList<int>{50, 100, 500}));
    }
};

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstMenuState)
#include "tst_menu_state.moc"
