/*
 * Qt Test checks for the dish editor. PlatoEditorState holds the form as text: a name, a price,
 * and one row per recipe line that holds either a chosen ingredient id or fields for a new
 * ingredient. It decides whether the form may be saved and what the save button says, previews
 * cost, margin and a traffic-light level, and guardar turns the form into a dish plus any new
 * ingredients. PickerState is the per-row ingredient search. init pins Clock before each slot and
 * cleanup restores it, because new ingredient ids embed the clock reading.
 */
#include "menu_fixture.h"
#include "model/clock.h"
#include "model/money.h"
#include "ui/menu/picker_state.h"
#include "ui/menu/plato_editor_state.h"

#include <QTest>

using namespace kelu;

class TstPlatoEditorState : public QObject
{
    Q_OBJECT
    Lista<Ingrediente> ings{mkIng("harina", "Harina", "g", 1000, 0.0015),
                            mkIng("queso_blanco", "Queso blanco", "g", 500, 0.007),
                            mkIng("azucar_x", "Azúcar", "g", 500, 0.002)};
    // Ids 4 and 2 are out of order, so a new dish getting 5 shows the id is one past the highest,
    // not past the count or the last entry.
    Lista<Plato> platos{mkPlato(4, "Arepa", "Entradas", 3, {{"harina", 100}}),
                        mkPlato(2, "Cachapa", "Platos fuertes", 5, {})};

  private slots:
    void init() { Clock::setFixed(1765800000000); }
    void cleanup() { Clock::useSystem(); }

    void createModeDefaults()
    {
        // nullptr as the dish selects create mode, and the empty braces take the default
        // thresholds.
        PlatoEditorState s(ings, platos, nullptr, {});
        QCOMPARE(s.title(), QStringLiteral("Nuevo plato 🍳"));
        QCOMPARE(s.emoji, QString::fromUtf8("\U0001F37D\uFE0F"));
        QCOMPARE(s.cat, QStringLiteral("Platos fuertes"));
        // Create mode starts with one blank row keyed 1.
        QCOMPARE(s.rows.size(), 1);
        QCOMPARE(s.rows[0].key, 1);
        QCOMPARE(s.rows[0].nEmoji, QStringLiteral("🥕"));
        QVERIFY(!s.puedeGuardar());
        QCOMPARE(s.saveText(), QStringLiteral("Completa nombre, precio e ingrediente"));
    }

    void newDishTrimmedWithNextId()
    {
        PlatoEditorState s(ings, platos, nullptr, {});
        // Surrounding spaces in the name are trimmed on save.
        s.name = QStringLiteral("  Arepa  ");
        s.price = QStringLiteral("3");
        s.pickInRow(0, QStringLiteral("harina"));
        s.rows[0].q = QStringLiteral("120");
        QVERIFY(s.puedeGuardar());
        QCOMPARE(s.saveText(), QStringLiteral("Guardar plato ✓"));
        const auto r = s.guardar();
        QCOMPARE(r->plato.name, QStringLiteral("Arepa"));
        QCOMPARE(r->plato.id, 5);
        QCOMPARE(r->plato.price, 3.0);
        QCOMPARE(r->plato.recipe.size(), 1);
        QVERIFY(r->nuevos.empty());
        // With no dishes at all the first id is 1. Setting rows[0].ing directly works here just as
        // pickInRow does.
        PlatoEditorState first(ings, {}, nullptr, {});
        first.name = QStringLiteral("X");
        first.price = QStringLiteral("1");
        first.rows[0].ing = QStringLiteral("harina");
        first.rows[0].q = QStringLiteral("1");
        QCOMPARE(first.guardar()->plato.id, 1);
    }

    void rowWithoutQuantityDoesNotCount()
    {
        PlatoEditorState s(ings, platos, nullptr, {});
        s.name = QStringLiteral("Arepa");
        s.price = QStringLiteral("3");
        s.pickInRow(0, QStringLiteral("harina"));
        // A row with an ingredient but an empty or non-numeric quantity counts neither toward
        // saving nor toward cost. Once another row is complete, saving is allowed and the
        // incomplete row is left out of the recipe.
        QVERIFY(!s.puedeGuardar());
        QCOMPARE(s.costoTotal(), 0.0);
        s.rows[0].q = QStringLiteral("abc");
        QVERIFY(!s.puedeGuardar());
        s.addRow();
        s.pickInRow(1, QStringLiteral("queso_blanco"));
        s.rows[1].q = QStringLiteral("100");
        QVERIFY(s.puedeGuardar());
        QCOMPARE(s.guardar()->plato.recipe.size(), 1); // the incomplete row is dropped
    }

    void previewFigures()
    {
        PlatoEditorState s(ings, platos, nullptr, {});
        s.price = QStringLiteral("6");
        // A new ingredient costs its typed unit cost times the quantity, 1 × 1.59. Against a price
        // of 6 the margin is 4.41, which is 73.5 % and shows as 74 %.
        s.pickInRow(0, NUEVO_INGREDIENTE);
        s.rows[0].nName = QStringLiteral("Carne");
        s.rows[0].q = QStringLiteral("1");
        s.rows[0].nCost = QStringLiteral("1.59");
        QCOMPARE(s.costoTotal(), 1.59);
        QCOMPARE(fmt(s.margen()), QStringLiteral("4.41"));
        QCOMPARE(semaforoText(*s.semaforo()), QStringLiteral("74% · margen sano"));
        s.price = QStringLiteral("");
        // With no price there is no level at all, and a price below cost gives a negative margin.
        QVERIFY(!s.semaforo());
        s.price = QStringLiteral("1");
        QVERIFY(s.margen() < 0);
        QCOMPARE(fmt(s.margen()), QStringLiteral("-0.59"));
    }

    void thresholdsFromSettings()
    {
        // 2000 × 0.0015 is 3.00 of cost against a price of 10, a 70 % margin. With thresholds 80
        // and 90 that is red, whereas the default thresholds rated 74 % as healthy.
        PlatoEditorState s(ings, platos, nullptr, SemaforoCfg{80, 90});
        s.price = QStringLiteral("10");
        s.rows[0].ing = QStringLiteral("harina");
        s.rows[0].q = QStringLiteral("2000"); // 3.00 of cost: 70 %
        QCOMPARE(s.semaforo()->nivel, QStringLiteral("rojo"));
    }

    void newIngredientMatchesExistingName()
    {
        PlatoEditorState s(ings, platos, nullptr, {});
        s.name = QStringLiteral("Tequeños");
        s.price = QStringLiteral("5");
        s.pickInRow(0, NUEVO_INGREDIENTE);
        // The typed name, once trimmed and compared without regard to case, matches "Queso
        // blanco". The recipe therefore points at queso_blanco, and no ingredient is created.
        s.rows[0].nName = QStringLiteral(" queso blanco ");
        s.rows[0].nUnit = QStringLiteral("und");
        s.rows[0].nCost = QStringLiteral("9");
        s.rows[0].q = QStringLiteral("90");
        const auto r = s.guardar();
        QVERIFY(r->nuevos.empty());
        QCOMPARE(r->plato.recipe[0].i, QStringLiteral("queso_blanco"));
        QCOMPARE(r->plato.recipe[0].q, 90.0);
    }

    void newIngredientIds()
    {
        PlatoEditorState s(ings, platos, nullptr, {});
        s.name = QStringLiteral("Postre");
        s.price = QStringLiteral("4");
        s.rows.clear();
        // Each call appends a row set to a new ingredient with quantity 10. Clearing nEmoji makes
        // the saved ingredient take the default emoji checked below.
        auto addNew = [&](const char* name, const char* stock = "") {
            s.addRow();
            s.pickInRow(static_cast<int>(s.rows.size()) - 1, NUEVO_INGREDIENTE);
            s.rows.last().nName = QString::fromUtf8(name);
            s.rows.last().q = QStringLiteral("10");
            s.rows.last().nStock = QString::fromUtf8(stock);
            s.rows.last().nEmoji.clear();
        };
        // Ids come from the name in lower case, with accents dropped and spaces turned into
        // underscores, so "Ají dulce" gives aji_dulce. A slug already taken gets "_" plus the
        // clock reading plus the row index (2 here). A name with no usable characters gets "ing_",
        // the clock reading, "_" and the row index (3).
        addNew("Azucar", "2000"); // Azúcar exists, but the names differ: a new one
        addNew("Ají dulce");
        addNew("Ají dulce"); // same new name twice: two ingredients
        addNew("★★");        // nothing to slug
        const auto r = s.guardar();
        QCOMPARE(r->nuevos.size(), 4u);
        QCOMPARE(r->nuevos[0]->id, QStringLiteral("azucar"));
        QCOMPARE(r->nuevos[0]->stock, 2000.0);
        QCOMPARE(r->nuevos[0]->emoji, QStringLiteral("🧺"));
        QCOMPARE(r->nuevos[1]->id, QStringLiteral("aji_dulce"));
        QCOMPARE(r->nuevos[2]->id, QStringLiteral("aji_dulce_17658000000002"));
        QCOMPARE(r->nuevos[2]->name, QStringLiteral("Ají dulce"));
        QCOMPARE(r->nuevos[3]->id, QStringLiteral("ing_1765800000000_3"));
        QCOMPARE(r->plato.recipe.size(), 4);
        QCOMPARE(r->plato.recipe[2].i, QStringLiteral("aji_dulce_17658000000002"));

        // A slug already taken by a stored ingredient.
        Lista<Ingrediente> withAzucar = ings;
        withAzucar.push_back(mkIng("azucar", "Azúcar morena", "g", 1, 1));
        PlatoEditorState t(withAzucar, platos, nullptr, {});
        t.name = QStringLiteral("Té");
        t.price = QStringLiteral("1");
        t.pickInRow(0, NUEVO_INGREDIENTE);
        t.rows[0].nName = QStringLiteral("Azucar");
        t.rows[0].q = QStringLiteral("5");
        // The clash here is with a stored ingredient's id, and the row is 0, so the suffix is the
        // clock reading followed by 0.
        QCOMPARE(t.guardar()->nuevos[0]->id, QStringLiteral("azucar_17658000000000"));
    }

    void editModeKeepsIdAndMissingIngredient()
    {
        const auto dish = mkPlato(7, "Pabellón", "Platos fuertes", 8.5, {{"harina", 50}, {"borrado", 30}});
        // Edit mode fills the fields from the dish: the price as "8.5" and one row per recipe
        // line. That includes "borrado", which has no unit and no cost but is saved back with its
        // id and quantity under the dish's own id 7.
        PlatoEditorState s(ings, platos, dish, {});
        QCOMPARE(s.title(), QStringLiteral("Editar plato"));
        QCOMPARE(s.price, QStringLiteral("8.5"));
        QCOMPARE(s.rows.size(), 2);
        QCOMPARE(s.rowUnit(s.rows[1]), QString());
        QCOMPARE(s.rowCost(s.rows[1]), 0.0);
        QCOMPARE(s.saveText(), QStringLiteral("Guardar cambios ✓"));
        const auto r = s.guardar();
        QCOMPARE(r->plato.id, 7);
        QCOMPARE(r->plato.recipe[1].i, QStringLiteral("borrado"));
        QCOMPARE(r->plato.recipe[1].q, 30.0);
        // Removing both rows leaves nothing to save.
        s.removeRow(0);
        s.removeRow(0);
        QVERIFY(!s.puedeGuardar());
    }

    // "4,5" read as 0 blocked the save, and a new ingredient's cost "0,003" was stored as 0.
    void decimalCommaReadsInEveryField()
    {
        // Every numeric field accepts a comma as the decimal mark: price, quantity, new cost and
        // new stock.
        PlatoEditorState s(ings, platos, nullptr, {});
        s.name = QStringLiteral("Tocineta frita");
        s.price = QStringLiteral("4,5");
        s.pickInRow(0, NUEVO_INGREDIENTE);
        s.rows[0].nName = QStringLiteral("Tocineta");
        s.rows[0].q = QStringLiteral("0,5");
        s.rows[0].nCost = QStringLiteral("0,003");
        s.rows[0].nStock = QStringLiteral("1500,5");
        QCOMPARE(s.precioN(), 4.5);
        QCOMPARE(s.costoTotal(), 0.5 * 0.003);
        QVERIFY(s.puedeGuardar());
        const auto r = s.guardar();
        QCOMPARE(r->plato.price, 4.5);
        QCOMPARE(r->plato.recipe[0].q, 0.5);
        QCOMPARE(r->nuevos[0]->cost, 0.003);
        QCOMPARE(r->nuevos[0]->stock, 1500.5);
    }

    // A dish stored at 1e308 could be saved again as it was, then sold for an infinite total.
    void hugeStoredPriceIsNotSavedAgain()
    {
        // The stored 1e308 lands in the price field as text that does not read as a number.
        // precioN therefore gives 0 and guardar refuses, yielding an empty result.
        const auto dish = mkPlato(7, "Caro", "Platos fuertes", 1e308, {{"harina", 50}});
        PlatoEditorState s(ings, platos, dish, {});
        QVERIFY(!readsAsNumber(s.price)); // its field is marked
        QCOMPARE(s.precioN(), 0.0);
        QVERIFY(!s.puedeGuardar());
        QVERIFY(!s.guardar());
    }

    // Stored figures start as plain decimals: an exponent's "e" could not be typed over.
    void editModeFieldsArePlainDecimals_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("q");
        QTest::addColumn<QString>("priceText");
        QTest::addColumn<QString>("qText");
        // Neither value may start in exponent form: 100000 and 0.0000001 appear as plain digits,
        // stay typeable, and save back to exactly the same doubles.
        QTest::addRow("hundred thousand") << 100000.0 << 250.0 << "100000"
                                          << "250";
        QTest::addRow("tiny quantity") << 8.5 << 0.0000001 << "8.5"
                                       << "0.0000001";
    }
    void editModeFieldsArePlainDecimals()
    {
        QFETCH(double, price);
        QFETCH(double, q);
        QFETCH(QString, priceText);
        QFETCH(QString, qText);
        const auto dish = mkPlato(7, "Plato", "Platos fuertes", price, {{"harina", q}});
        PlatoEditorState s(ings, platos, dish, {});
        QCOMPARE(s.price, priceText);
        QCOMPARE(s.rows[0].q, qText);
        QVERIFY(mayTypeNumber(s.price) && mayTypeNumber(s.rows[0].q));
        const auto r = s.guardar();
        QCOMPARE(r->plato.price, price);
        QCOMPARE(r->plato.recipe[0].q, q);
    }

    void pickingKeepsTypedFields()
    {
        PlatoEditorState s(ings, platos, nullptr, {});
        // Switching a row between a new and an existing ingredient keeps the typed name and
        // quantity, and only the nuevo flag changes. Going back to new clears the chosen id.
        s.pickInRow(0, NUEVO_INGREDIENTE);
        s.rows[0].nName = QStringLiteral("Tocineta");
        s.rows[0].q = QStringLiteral("30");
        s.pickInRow(0, QStringLiteral("harina"));
        QVERIFY(!s.rows[0].nuevo);
        QCOMPARE(s.rows[0].ing, QStringLiteral("harina"));
        QCOMPARE(s.rows[0].nName, QStringLiteral("Tocineta"));
        QCOMPARE(s.rows[0].q, QStringLiteral("30"));
        s.pickInRow(0, NUEVO_INGREDIENTE);
        QVERIFY(s.rows[0].ing.isEmpty());
    }

    void picker()
    {
        // With no chosen id the picker shows the search face listing every ingredient. The query
        // matches without regard to case and yields indices.
        PickerState p(&ings, QString(), false);
        QVERIFY(!p.showsChip());
        QCOMPARE(p.matches().size(), 3);
        p.setQuery(QStringLiteral("QUESO"));
        QCOMPARE(p.matches(), QList<int>{1});
        p.setQuery(QStringLiteral("pollo"));
        QVERIFY(p.matches().isEmpty());
        QCOMPARE(p.noMatchLine(), QStringLiteral("Sin coincidencias para “pollo”."));
        // pick returns the id it was given and empties the query.
        QCOMPARE(p.pick(QStringLiteral("harina")), QStringLiteral("harina"));
        QCOMPARE(p.query(), QString());
        // A chosen id that exists shows a chip with the ingredient's emoji and name, and change()
        // returns to searching. The third argument shows the new-ingredient chip instead.
        PickerState chosen(&ings, QStringLiteral("harina"), false);
        QVERIFY(chosen.showsChip());
        QCOMPARE(chosen.chipText(), QStringLiteral("🧀 Harina"));
        chosen.change();
        QVERIFY(!chosen.showsChip());
        PickerState nuevo(&ings, QString(), true);
        QVERIFY(nuevo.showsChip());
        QCOMPARE(nuevo.chipText(), QStringLiteral("＋ Nuevo ingrediente"));
        // A chosen id that is not in the list shows the search face.
        PickerState gone(&ings, QStringLiteral("borrado"), false);
        QVERIFY(!gone.showsChip());
    }
};

QTEST_GUILESS_MAIN(TstPlatoEditorState)
#include "tst_plato_editor_state.moc"
