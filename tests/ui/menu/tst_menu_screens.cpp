/*
 * Drives the menu editor, dish grid, ingredient picker and inventory screens through simulated
 * clicks and typing, then checks what they show and what the app's data and store hold afterwards.
 * Each test slot starts the app fixture in init and stops it in cleanup, so every test begins
 * without ingredients or dishes. Most tests call seed to load three ingredients and two dishes,
 * navigate with go, then locate widgets by object name. Grid and inventory rows are clicked at the
 * rectangles returned by hitRect, and their content is read back through texts.
 */
#include "menu_fixture.h"
#include "store/key_catalog.h"
#include "ui/app_fixture.h"
#include "ui/frame/pin.h"
#include "ui/menu/dish_grid.h"
#include "ui/menu/ingredient_rows.h"
#include "ui/menu/ingrediente_picker.h"
#include "ui/menu/inventario.h"
#include "ui/menu/menu.h"
#include "ui/menu/plato_modal.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace kelu;

class TstMenuScreens : public QObject, public AppFixture
{
    Q_OBJECT

    void click(QWidget* w)
    {
        QVERIFY(w);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    // Types into the line edit with this object name; the name is the failure message when no such
    // edit exists.
    void type(const QString& name, const QString& text)
    {
        auto* f = find<QLineEdit>(name);
        QVERIFY2(f, qPrintable(name));
        QTest::keyClicks(f, text);
    }
    QList<DishGrid*> grids() { return all<DishGrid>(QStringLiteral("dishGrid")); }
    // Total dish cards, summed over every dishGrid that find returns.
    int cardCount()
    {
        int n = 0;
        for (auto* g : grids())
            n += g->count();
        return n;
    }
    // Clicks the centre of a hit rectangle; an empty rectangle means that target is not drawn in
    // the current state, so the helper fails instead of clicking at the origin.
    void clickAt(QWidget* w, const QRect& r)
    {
        QVERIFY(w->isVisible());
        QVERIFY(!r.isEmpty());
        QTest::mouseClick(w, Qt::LeftButton, {}, r.center());
    }
    // Harina stock 1000 at 0.0015 and queso 250 at 0.007 back the figures the tests expect: Arepa
    // costs 120 × 0.0015 + 100 × 0.007 = 0.88, and the queso limits it to 250 / 100 = 2 servings.
    // Jugo has an empty recipe.
    void seed()
    {
        m_app->data().ings.set({mkIng("harina", "Harina", "g", 1000, 0.0015, "🌽"),
                                mkIng("queso", "Queso blanco", "g", 250, 0.007),
                                mkIng("aguacate", "Aguacate", "und", 12, 0.45, "🥑")});
        m_app->data().platos.set({mkPlato(1, "Arepa", "Entradas", 6, {{"harina", 120}, {"queso", 100}}),
                                  mkPlato(2, "Jugo", "Bebidas", 2, {})});
    }

    // Opens the create-dish editor from the menu screen and returns it, or null when no platoModal
    // exists.
    PlatoModal* openCreate()
    {
        m_app->go(QStringLiteral("menu"));
        QTest::mouseClick(find<QPushButton>(QStringLiteral("agregarPlatoButton")), Qt::LeftButton);
        return find<PlatoModal>(QStringLiteral("platoModal"));
    }
    // The recipe rows' pickers, top to bottom.
    static QList<IngredientePicker*> pickers(QWidget* modal)
    {
        // Hidden pickers are dropped, and the rest are sorted by their vertical position inside
        // the modal. Index 0 is therefore the top row whatever order findChildren returns.
        auto list = modal->findChildren<IngredientePicker*>(QStringLiteral("ingredientePicker"));
        list.removeIf([](QWidget* w) { return !w->isVisible(); });
        std::sort(list.begin(), list.end(), [modal](QWidget* a, QWidget* b) {
            return a->mapTo(modal, QPoint()).y() < b->mapTo(modal, QPoint()).y();
        });
        return list;
    }
    // Only the visible pick buttons count, because the picker hides entries that do not match the
    // search.
    static QStringList shownItems(IngredientePicker* picker)
    {
        QStringList out;
        for (auto* b : picker->findChildren<QPushButton*>(QStringLiteral("pickItemButton")))
            if (b->isVisible())
                out.append(b->text());
        return out;
    }

private slots:
    void init() { start(); }
    void cleanup() { stop(); }

    // The generate button stays disabled with no dishes, while adding a dish is always possible.
    void emptyMenu()
    {
        m_app->go(QStringLiteral("menu"));
        QVERIFY(find(QStringLiteral("menuScreen")));
        QVERIFY(!find<QPushButton>(QStringLiteral("generarMenuButton"))->isEnabled());
        QVERIFY(find<QPushButton>(QStringLiteral("agregarPlatoButton"))->isEnabled());
        QCOMPARE(cardCount(), 0);
        // An empty menu says what the first step is.
        QCOMPARE(find<QLabel>(QStringLiteral("menuVacioLabel"))->text(),
                 QStringLiteral("Crea tu primer plato con “+ Agregar plato”: ponle nombre, precio y los "
                                "ingredientes de su receta, que se descuentan solos al vender."));
        // The data is seeded after the screen has been shown, so the test leaves and reopens the
        // menu and then waits for both cards and for the empty-state card to go away.
        seed();
        m_app->go(QStringLiteral("home"));
        m_app->go(QStringLiteral("menu"));
        QTRY_COMPARE(cardCount(), 2);
        QTRY_VERIFY(!find(QStringLiteral("menuVacioCard")));
    }

    // With no ingredient yet the picker's list said 'Sin coincidencias para "".'
    void emptyPickerSaysThereAreNoIngredients()
    {
        // A fresh app has no ingredients, so the editor's only picker shows the no-ingredients
        // message together with the create button.
        auto* picker = openCreate()->findChild<IngredientePicker*>(QStringLiteral("ingredientePicker"));
        auto* none = picker->findChild<QLabel*>(QStringLiteral("sinCoincidenciasLabel"));
        QVERIFY(none && none->isVisible());
        QCOMPARE(none->text(), QStringLiteral("Aún no tienes ingredientes: crea el primero con “Nuevo ingrediente…”."));
        QVERIFY(picker->findChild<QPushButton*>(QStringLiteral("nuevoIngredienteButton"))->isVisible());
    }

    void cashierSeesNoCostsUntilPin()
    {
        seed();
        m_app->go(QStringLiteral("menu"));
        QCOMPARE(cardCount(), 2);
        // Before the PIN is entered, no text on the first card mentions a cost.
        QVERIFY(!grids()[0]->texts(0).join(u'|').contains(QStringLiteral("Costo")));
        auto* ver = find<QPushButton>(QStringLiteral("verCostosButton"));
        QCOMPARE(ver->text(), QStringLiteral("Ver costos y ganancias"));
        QVERIFY(find<QPushButton>(QStringLiteral("generarMenuButton"))->isEnabled());
        click(ver);
        auto* modal = find(QStringLiteral("pinModal"));
        QVERIFY(modal);
        // Entering this PIN unlocks the app, as the check on lock() just below confirms.
        QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("pinEdit")), QStringLiteral("0735"));
        click(modal->findChild<QPushButton*>(QStringLiteral("pinButton")));
        QVERIFY(m_app->lock().unlocked());
        // Arepa: cost 0.88, profit 6 − 0.88 = 5.12, and 5.12 / 6 ≈ 85%.
        QTRY_VERIFY(!grids().isEmpty() && grids()[0]->texts(0).contains(QStringLiteral("Costo $0.88")));
        QVERIFY(grids()[0]->texts(0).contains(QStringLiteral("Ganancia $5.12 (85%)")));
        // Hiding costs lasts only while the screen is shown.
        click(find<QPushButton>(QStringLiteral("verCostosButton")));
        QTRY_VERIFY(!grids()[0]->texts(0).contains(QStringLiteral("Costo $0.88")));
        QCOMPARE(find<QPushButton>(QStringLiteral("verCostosButton"))->text(),
                 QStringLiteral("👁 Mostrar costos"));
        // Unlocking persists across navigation, while the hidden-costs toggle resets when the menu
        // screen is shown again.
        m_app->go(QStringLiteral("home"));
        m_app->go(QStringLiteral("menu"));
        QVERIFY(grids()[0]->texts(0).contains(QStringLiteral("Costo $0.88")));
    }

    void cardShowsAvailabilityAndChips()
    {
        seed();
        m_app->go(QStringLiteral("menu"));
        const QStringList arepa = grids()[0]->texts(0);
        // The first four texts are availability, name, price in dollars and price in bolívares.
        // "Alcanza p/ 2" is the smaller of 1000 / 120 = 8 and 250 / 100 = 2.
        QCOMPARE(arepa.mid(0, 4), (QStringList{"Alcanza p/ 2", "Arepa", "$6.00", "Bs 554.82"}));
        QVERIFY(arepa.contains(QStringLiteral("🌽 120 g")));
        QVERIFY(arepa.contains(QStringLiteral("🧀 100 g")));
        QVERIFY(!grids()[1]->texts(0).first().contains(QStringLiteral("Agotado"))); // no recipe, no limit
        // Two categories in the seed give one section label each, and the first is shown
        // upper-cased.
        const auto sections = all<QLabel>(QStringLiteral("seccionLabel"));
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections[0]->text(), QStringLiteral("ENTRADAS"));
    }

    void deleteAsksFirst()
    {
        seed();
        m_app->go(QStringLiteral("menu"));
        // Delete opens a confirmation on the card instead of removing the dish.
        clickAt(grids()[0], grids()[0]->hitRect(0, DishGrid::Hit::Eliminar));
        QTRY_VERIFY(grids()[0]->texts(0).contains(QStringLiteral("¿Eliminar este plato?")));
        // While the confirmation is shown, the card offers no edit target.
        QVERIFY(grids()[0]->hitRect(0, DishGrid::Hit::Editar).isEmpty());
        clickAt(grids()[0], grids()[0]->hitRect(0, DishGrid::Hit::No));
        QTRY_VERIFY(!grids()[0]->texts(0).contains(QStringLiteral("¿Eliminar este plato?")));
        // Answering No keeps both dishes.
        QCOMPARE(m_app->data().platos.value().size(), 2u);
        clickAt(grids()[0], grids()[0]->hitRect(0, DishGrid::Hit::Eliminar));
        QTRY_VERIFY(!grids()[0]->hitRect(0, DishGrid::Hit::Si).isEmpty());
        clickAt(grids()[0], grids()[0]->hitRect(0, DishGrid::Hit::Si));
        QCOMPARE(m_app->data().platos.value().size(), 1u);
        QTRY_COMPARE(cardCount(), 1);
        // The store is flushed before it is read back, so the check sees the persisted dish list
        // and not a pending write.
        m_p->store().flush();
        QVERIFY(m_p->store().text(keys::platos)->find("Arepa") == std::string::npos);
    }

    void createDishWithNewIngredient()
    {
        seed();
        m_app->go(QStringLiteral("menu"));
        // The finanzas key is absent until the editor opens.
        QVERIFY(!m_p->store().text(keys::finanzas));
        click(find<QPushButton>(QStringLiteral("agregarPlatoButton")));
        auto* modal = find<PlatoModal>(QStringLiteral("platoModal"));
        QVERIFY(modal);
        m_p->store().flush();
        QVERIFY(m_p->store().text(keys::finanzas)); // read when the editor opens, and written back
        QCOMPARE(modal->findChild<QLabel*>(QStringLiteral("editorTitleLabel"))->text(),
                 QStringLiteral("Nuevo plato 🍳"));
        auto* save = modal->findChild<QPushButton*>(QStringLiteral("guardarPlatoButton"));
        // With no name, price or ingredient, save is disabled and its label lists what is missing.
        QVERIFY(!save->isEnabled());
        QCOMPARE(save->text(), QStringLiteral("Completa nombre, precio e ingrediente"));
        type(QStringLiteral("nombreEdit"), QStringLiteral("Cachapa"));
        type(QStringLiteral("precioEdit"), QStringLiteral("6"));
        // The picker: search, nothing found, then a new ingredient.
        type(QStringLiteral("pickerSearchEdit"), QStringLiteral("maiz"));
        QCOMPARE(modal->findChild<QLabel*>(QStringLiteral("sinCoincidenciasLabel"))->text(),
                 QStringLiteral("Sin coincidencias para “maiz”."));
        click(modal->findChild<QPushButton*>(QStringLiteral("nuevoIngredienteButton")));
        QTRY_VERIFY(modal->findChild<QLineEdit*>(QStringLiteral("nuevoNombreEdit")));
        // What was searched for is the new ingredient's name, to complete rather than type again.
        auto* nuevoNombre = modal->findChild<QLineEdit*>(QStringLiteral("nuevoNombreEdit"));
        QCOMPARE(nuevoNombre->text(), QStringLiteral("maiz"));
        // The name prefilled from the search is selected, so the typing below replaces it.
        nuevoNombre->selectAll();
        type(QStringLiteral("nuevoNombreEdit"), QStringLiteral("Maiz tierno"));
        type(QStringLiteral("nuevoCantidadEdit"), QStringLiteral("180"));
        type(QStringLiteral("nuevoCostoEdit"), QStringLiteral("0.0031"));
        type(QStringLiteral("nuevoStockEdit"), QStringLiteral("2000"));
        // 180 × 0.0031 = 0.558, shown as $0.56. The margin is (6 − 0.558) / 6 ≈ 91%.
        QCOMPARE(modal->findChild<QLabel*>(QStringLiteral("costoRecetaLabel"))->text(),
                 QStringLiteral("$0.56"));
        QCOMPARE(modal->findChild<QLabel*>(QStringLiteral("semaforoLabel"))->text(),
                 QStringLiteral("● 91% · margen sano"));
        QVERIFY(save->isEnabled());
        QCOMPARE(save->text(), QStringLiteral("Guardar plato ✓"));
        click(save);
        QTRY_VERIFY(!find(QStringLiteral("platoModal")));
        QCOMPARE(m_app->data().platos.value().size(), 3u);
        const auto& dish = *m_app->data().platos.value().back();
        // New dish ids follow the highest existing id, here 2. The recipe refers to the new
        // ingredient by an id the test expects to be built from its name.
        QCOMPARE(dish.id, 3);
        QCOMPARE(dish.recipe[0].i, QStringLiteral("maiz_tierno"));
        QCOMPARE(m_app->data().ings.value().back()->stock, 2000.0);
        QTRY_COMPARE(cardCount(), 3);
        // New in "Platos fuertes", the last section: highlighted, then after 2.2 s back to its count.
        QTRY_COMPARE(grids()[1]->texts(0).first(), QStringLiteral("✓ guardado"));
        QVERIFY(grids()[1]->item(0).card.justSaved);
        // 2000 / 180 = 11 servings once the "guardado" highlight has passed. The longer timeout
        // covers its 2.2 s duration.
        QTRY_COMPARE_WITH_TIMEOUT(grids()[1]->texts(0).first(), QStringLiteral("Alcanza p/ 11"), 4000);
    }

    // "4,5" and "0,003" as typed on a Venezuelan keyboard; letters never get in. The dish and the
    // new ingredient it brings are stored in one write.
    void decimalCommaInTheDishEditor()
    {
        seed();
        m_app->go(QStringLiteral("menu"));
        click(find<QPushButton>(QStringLiteral("agregarPlatoButton")));
        auto* modal = find<PlatoModal>(QStringLiteral("platoModal"));
        QVERIFY(modal);
        type(QStringLiteral("nombreEdit"), QStringLiteral("Cachapa"));
        type(QStringLiteral("precioEdit"), QStringLiteral("4,5 dolares"));
        // Letters are refused as they are typed; the comma and the space are kept.
        QCOMPARE(modal->findChild<QLineEdit*>(QStringLiteral("precioEdit"))->text(), QStringLiteral("4,5 "));
        type(QStringLiteral("pickerSearchEdit"), QStringLiteral("maiz"));
        click(modal->findChild<QPushButton*>(QStringLiteral("nuevoIngredienteButton")));
        QTRY_VERIFY(modal->findChild<QLineEdit*>(QStringLiteral("nuevoNombreEdit")));
        type(QStringLiteral("nuevoNombreEdit"), QStringLiteral("Maiz tierno"));
        type(QStringLiteral("nuevoCantidadEdit"), QStringLiteral("180"));
        type(QStringLiteral("nuevoCostoEdit"), QStringLiteral("0,003"));
        // Pending writes are flushed and events processed before the spy is attached, so only the
        // save's own write is counted.
        m_p->store().flush();
        QCoreApplication::processEvents();
        QSignalSpy written(&m_p->store(), &Store::written);
        click(modal->findChild<QPushButton*>(QStringLiteral("guardarPlatoButton")));
        QTRY_VERIFY(!find(QStringLiteral("platoModal")));
        QCOMPARE(m_app->data().platos.value().back()->price, 4.5);
        QCOMPARE(m_app->data().ings.value().back()->cost, 0.003);
        QTRY_COMPARE(written.count(), 1);
        // The written signal's first argument lists the keys of one write. They are sorted because
        // their order is not fixed.
        QStringList keysWritten = written.at(0).at(0).toStringList();
        keysWritten.sort();
        QCOMPARE(keysWritten, (QStringList{keys::ings, keys::platos}));
    }

    void editorClosesWithoutSaving()
    {
        seed();
        m_app->go(QStringLiteral("menu"));
        clickAt(grids()[0], grids()[0]->hitRect(0, DishGrid::Hit::Editar));
        auto* modal = find<PlatoModal>(QStringLiteral("platoModal"));
        QCOMPARE(modal->findChild<QLabel*>(QStringLiteral("editorTitleLabel"))->text(),
                 QStringLiteral("Editar plato"));
        const auto rows = modal->findChildren<QWidget*>(QStringLiteral("recetaRow"));
        QCOMPARE(rows.size(), 2);
        // Removing every recipe row disables save. Cancel must then leave the stored dish
        // untouched.
        for (auto* x : modal->findChildren<QPushButton*>(QStringLiteral("quitarFilaButton")))
            x->click();
        QTRY_VERIFY(modal->findChildren<QWidget*>(QStringLiteral("recetaRow")).isEmpty());
        QVERIFY(!modal->findChild<QPushButton*>(QStringLiteral("guardarPlatoButton"))->isEnabled());
        click(modal->findChild<QPushButton*>(QStringLiteral("cancelarButton")));
        QTRY_VERIFY(!find(QStringLiteral("platoModal")));
        QCOMPARE(m_app->data().platos.value()[0]->recipe.size(), 2);
    }

    // The picker deleted and built every entry of its list again at each keystroke.
    void pickerRebuiltListOnEveryKeystroke()
    {
        seed();
        auto* picker = openCreate()->findChild<IngredientePicker*>(QStringLiteral("ingredientePicker"));
        // QPointer entries become null if a widget is deleted, which is how this test detects a
        // rebuilt list.
        QList<QPointer<QPushButton>> entries;
        for (auto* b : picker->findChildren<QPushButton*>(QStringLiteral("pickItemButton")))
            entries.append(b);
        entries.append(picker->findChild<QPushButton*>(QStringLiteral("nuevoIngredienteButton")));
        // Three seeded ingredients plus the new-ingredient button.
        QCOMPARE(entries.size(), 4);
        auto* search = picker->findChild<QLineEdit*>(QStringLiteral("pickerSearchEdit"));
        // The search ignores case: "QUE" matches only Queso blanco.
        QTest::keyClicks(search, QStringLiteral("QUE"));
        QCOMPARE(shownItems(picker), QStringList{QStringLiteral("🧀  Queso blanco")});
        QTest::keyClicks(search, QStringLiteral("zz"));
        QVERIFY(shownItems(picker).isEmpty());
        QPointer<QLabel> none = picker->findChild<QLabel*>(QStringLiteral("sinCoincidenciasLabel"));
        QVERIFY(none && none->isVisible());
        QCOMPARE(none->text(), QStringLiteral("Sin coincidencias para “QUEzz”."));
        search->clear();
        // Clearing the search shows all three entries again and hides the no-match label.
        QCOMPARE(shownItems(picker).size(), 3);
        QVERIFY(none && !none->isVisible());
        for (const auto& e : entries)
            QVERIFY(e); // the same entries, shown or hidden
        QVERIFY(entries.last()->isVisible());
    }

    // The list was about 72 px tall: two entries, and "Nuevo ingrediente…" out of sight.
    void pickerListHidNuevoIngrediente_data()
    {
        // Each row sets how many ingredients exist before the editor opens.
        QTest::addColumn<int>("count");
        QTest::addRow("three ingredients fit") << 3;
        QTest::addRow("twelve scroll") << 12;
    }
    void pickerListHidNuevoIngrediente()
    {
        QFETCH(int, count);
        Lista<Ingrediente> ings;
        // Ids i0, i1, … and distinct names, each in grams.
        for (int i = 0; i < count; ++i)
            ings.push_back(mkIng(QByteArray("i" + QByteArray::number(i)).constData(),
                                 QByteArray("Ingrediente " + QByteArray::number(i)).constData(), "g", 100,
                                 0.01));
        m_app->data().ings.set(ings);
        auto* picker = openCreate()->findChild<IngredientePicker*>(QStringLiteral("ingredientePicker"));
        auto* scroll = picker->findChild<QScrollArea*>();
        auto* nuevo = picker->findChild<QPushButton*>(QStringLiteral("nuevoIngredienteButton"));
        QTRY_VERIFY(scroll->isVisible() && nuevo->isVisible());
        // 172 px is the list's maximum height. Shorter content sizes the list to fit and keeps the
        // new-ingredient button fully in the viewport; longer content caps the height and scrolls.
        QVERIFY(scroll->height() <= 172);
        const int content = scroll->widget()->sizeHint().height();
        if (content <= 172) {
            QCOMPARE(scroll->height(), content);
            const QRect r(nuevo->mapTo(scroll->viewport(), QPoint()), nuevo->size());
            QVERIFY(scroll->viewport()->rect().contains(r));
        } else {
            QCOMPARE(scroll->height(), 172);
            QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        }
        // The checks above only prove something if three ingredients fit under the cap and twelve
        // exceed it.
        QCOMPARE(content > 172, count > 3);
    }

    // Any change of one row built every row again, so an open picker lost what was typed in it.
    void openPickerLostSearchWhenAnotherRowChanged()
    {
        seed();
        auto* modal = openCreate();
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("agregarFilaButton")),
                          Qt::LeftButton);
        // The editor starts with one recipe row, and the added row gives two pickers.
        QTRY_COMPARE(pickers(modal).size(), 2);
        auto* second = pickers(modal)[1];
        QTest::keyClicks(second->findChild<QLineEdit*>(QStringLiteral("pickerSearchEdit")),
                         QStringLiteral("agua"));
        // "agua" matches only Aguacate.
        QCOMPARE(shownItems(second).size(), 1);
        // The first row picks Harina, then a third row is added.
        auto* first = pickers(modal)[0];
        // Picking Harina in the top row turns it into a chip.
        QTest::mouseClick(first->findChildren<QPushButton*>(QStringLiteral("pickItemButton"))[0],
                          Qt::LeftButton);
        QTRY_VERIFY(pickers(modal)[0]->state().showsChip());
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("agregarFilaButton")),
                          Qt::LeftButton);
        QTRY_COMPARE(pickers(modal).size(), 3);
        // With three rows, the second from the top is still the row that was being searched, and
        // its text and filter survive the change.
        auto* kept = pickers(modal)[1];
        QCOMPARE(kept->findChild<QLineEdit*>(QStringLiteral("pickerSearchEdit"))->text(),
                 QStringLiteral("agua"));
        QCOMPARE(shownItems(kept), QStringList{QStringLiteral("🥑  Aguacate")});
    }

    // A row with no ingredient chosen showed a "Cant." field.
    void quantityFieldOnRowWithoutIngredient_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("field");
        QTest::addColumn<QString>("unit");
        // Data rows: no ingredient picked gives no quantity field; a picked ingredient shows its
        // unit; a recipe that names an unknown ingredient id keeps the field but has no unit to
        // show.
        QTest::addRow("empty row") << "empty" << false << "";
        QTest::addRow("ingredient chosen") << "chosen" << true << "g";
        QTest::addRow("ingredient missing from the list") << "missing" << true << "";
    }
    void quantityFieldOnRowWithoutIngredient()
    {
        QFETCH(QString, row);
        QFETCH(bool, field);
        QFETCH(QString, unit);
        seed();
        PlatoModal* modal = nullptr;
        if (row == QLatin1String("missing")) {
            // The only dish refers to an id that is not among the seeded ingredients.
            m_app->data().platos.set({mkPlato(1, "Arepa", "Entradas", 6, {{"gone", 120}})});
            m_app->go(QStringLiteral("menu"));
            clickAt(grids()[0], grids()[0]->hitRect(0, DishGrid::Hit::Editar));
            modal = find<PlatoModal>(QStringLiteral("platoModal"));
        } else {
            modal = openCreate();
            if (row == QLatin1String("chosen"))
                QTest::mouseClick(modal->findChildren<QPushButton*>(QStringLiteral("pickItemButton"))[0],
                                  Qt::LeftButton);
        }
        QVERIFY(modal);
        QTRY_COMPARE(modal->findChildren<QWidget*>(QStringLiteral("recetaRow")).size(), 1);
        // QTRY because the row may be rebuilt after the pick click.
        QTRY_COMPARE(bool(modal->findChild<QLineEdit*>(QStringLiteral("cantidadEdit"))), field);
        if (field) {
            auto* u = modal->findChild<QLabel*>(QStringLiteral("unidadLabel"));
            QVERIFY(u);
            QCOMPARE(u->text(), unit);
        }
    }

    void inventoryScreen()
    {
        seed();
        // The inventory screen is opened only after the lock is opened.
        m_app->lock().open();
        m_app->go(QStringLiteral("inventario"));
        QVERIFY(find(QStringLiteral("inventarioScreen")));
        auto* rows = find<IngredientRows>(QStringLiteral("ingredientRows"));
        QCOMPARE(rows->shown().size(), 3);
        auto* count = find<QLabel>(QStringLiteral("countLabel"));
        // The count label is hidden while no search is active.
        QVERIFY(count->isHidden());
        type(QStringLiteral("buscarEdit"), QStringLiteral("QUESO"));
        QCOMPARE(count->text(), QStringLiteral("1 de 3 ingredientes"));
        QVERIFY(!find(QStringLiteral("limpiarButton"))->isHidden());
        // shown() returns indices into the ingredient list, and Queso blanco is index 1.
        QCOMPARE(rows->shown(), QList<int>{1});
        // The edit is cleared before typing, because type appends to the text.
        find<QLineEdit>(QStringLiteral("buscarEdit"))->clear();
        type(QStringLiteral("buscarEdit"), QStringLiteral("zzz"));
        QCOMPARE(find<QLabel>(QStringLiteral("sinResultadosLabel"))->text(),
                 QStringLiteral("Ningún ingrediente coincide con “zzz”."));
        QVERIFY(!find(QStringLiteral("sinResultadosCard"))->isHidden());
        click(find<QPushButton>(QStringLiteral("limpiarButton")));
        QCOMPARE(find<QLineEdit>(QStringLiteral("buscarEdit"))->text(), QString());
        QCOMPARE(rows->shown().size(), 3);

        // Quick restock of the cheese (250 g, low) by 500.
        QCOMPARE(rows->texts(1), (QStringList{"🧀 Queso blanco", "$0.007 / g", "250.00", "g", "● bajo"}));
        // Amount buttons exist only while a row's restock panel is open.
        QVERIFY(rows->hitRect(1, IngredientRows::Hit::Amount, 2).isEmpty());
        clickAt(rows, rows->hitRect(1, IngredientRows::Hit::Reponer));
        // The open panel replaces the row's Reponer target.
        QVERIFY(rows->hitRect(1, IngredientRows::Hit::Reponer).isEmpty());
        clickAt(rows, rows->hitRect(0, IngredientRows::Hit::Reponer)); // opening another closes the first
        QVERIFY(!rows->hitRect(1, IngredientRows::Hit::Reponer).isEmpty());
        clickAt(rows, rows->hitRect(0, IngredientRows::Hit::Cerrar));
        // Closing a panel without choosing an amount leaves stock unchanged.
        QCOMPARE(m_app->data().ings.value()[0]->stock, 1000.0);
        clickAt(rows, rows->hitRect(1, IngredientRows::Hit::Reponer));
        clickAt(rows, rows->hitRect(1, IngredientRows::Hit::Amount, 2));
        // 250 + 500 = 750 g. The cost per unit stays the same and the "bajo" badge disappears.
        QCOMPARE(m_app->data().ings.value()[1]->stock, 750.0);
        QCOMPARE(m_app->data().ings.value()[1]->cost, 0.007);
        QCOMPARE(rows->texts(1), (QStringList{"🧀 Queso blanco", "$0.007 / g", "750.00", "g"}));
        QVERIFY(rows->hitRect(1, IngredientRows::Hit::Cerrar).isEmpty()); // closed again
        // A quick restock changes stock only and records no purchase.
        QVERIFY(m_app->data().compras.value().empty());
        // Pieces restock by 5, 10, 20.
        clickAt(rows, rows->hitRect(2, IngredientRows::Hit::Reponer));
        clickAt(rows, rows->hitRect(2, IngredientRows::Hit::Amount, 2));
        // 12 + 20 = 32 units.
        QCOMPARE(m_app->data().ings.value()[2]->stock, 32.0);
    }

    // With no ingredient at all the screen said 'Ningún ingrediente coincide con "".'
    void emptyInventorySaysWhereIngredientsComeFrom()
    {
        // With no ingredients at all, the empty state explains where ingredients are added.
        m_app->lock().open();
        m_app->go(QStringLiteral("inventario"));
        QCOMPARE(find<QLabel>(QStringLiteral("sinResultadosTitleLabel"))->text(),
                 QStringLiteral("Aún no tienes ingredientes"));
        QCOMPARE(find<QLabel>(QStringLiteral("sinResultadosLabel"))->text(),
                 QStringLiteral("Los ingredientes se agregan desde Menú, al crear un plato con su receta, o desde "
                                "Compras, al registrar lo que compras."));
        // Once ingredients exist, an unmatched search switches the title and text to the
        // no-results wording.
        seed();
        QTest::keyClicks(find<QLineEdit>(QStringLiteral("buscarEdit")), QStringLiteral("zz"));
        QTRY_COMPARE(find<QLabel>(QStringLiteral("sinResultadosTitleLabel"))->text(), QStringLiteral("Sin resultados"));
        QCOMPARE(find<QLabel>(QStringLiteral("sinResultadosLabel"))->text(),
                 QStringLiteral("Ningún ingrediente coincide con “zz”."));
    }
};

// Creates the application object that the widget tests need and runs every private slot, calling
// init before and cleanup after each one.
QTEST_MAIN(TstMenuScreens)
#include "tst_menu_screens.moc"
