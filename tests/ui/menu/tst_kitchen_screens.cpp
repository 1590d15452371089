/*
 * Widget tests that drive the purchases screen, the price calculator and the menu builder through
 * the running app from AppFixture. Widgets are found by object name and clicked or typed into as a
 * user would. init starts the app and routes menu printing to a backend that only appends each
 * MenuImprimible to m_printed; cleanup stops the app and restores the system clock. Locked screens
 * need m_app->lock().open() before go() shows them, and seed() fills the ingredient and dish lists
 * that several tests compute from. The last two tests build MenuImprimible documents directly and
 * check how MenuPainter lays sections onto A4 pages and writes a PDF.
 */
#include "menu_fixture.h"
#include "model/clock.h"
#include "store/key_catalog.h"
#include "ui/app_fixture.h"
#include "ui/frame/overlay.h"
#include "ui/menu/compras.h"
#include "ui/menu/compras_recientes.h"
#include "ui/menu/menu_builder.h"
#include "ui/menu/menu_ticks.h"
#include "ui/menu/precios.h"
#include "ui/print/menu_painter.h"
#include "ui/print/print_service.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace kelu;

class TstKitchenScreens : public QObject, public AppFixture
{
    Q_OBJECT

    QList<MenuImprimible> m_printed;

    // QVERIFY2 inside this helper returns from the helper only. The failure is still recorded for
    // the test, and the message names the button.
    void click(const QString& name)
    {
        auto* b = find<QPushButton>(name);
        QVERIFY2(b, qPrintable(name));
        QVERIFY2(b->isVisible(), qPrintable(name));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // keyClicks types at the cursor and adds to whatever the field already holds; it does not
    // clear it.
    void type(const QString& name, const QString& text)
    {
        auto* f = find<QLineEdit>(name);
        QVERIFY2(f, qPrintable(name));
        QTest::keyClicks(f, text);
    }
    QString labelText(const QString& name)
    {
        auto* l = find<QLabel>(name);
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Harina at 0.0075 per g and aguacate at 1.38 per unit make the Arepa's recipe cost 120 ×
    // 0.0075 + 0.5 × 1.38 = 0.90 + 0.69 = 1.59, the figure the calculator shows.
    void seed()
    {
        m_app->data().ings.set({mkIng("harina", "Harina pan", "g", 200, 0.0075, "🌽"),
                                mkIng("carne", "Carne molida", "g", 500, 0.01, "🥩"),
                                mkIng("aguacate", "Aguacate", "und", 12, 1.38, "🥑")});
        m_app->data().platos.set({mkPlato(1, "Arepa", "Entradas", 3, {{"harina", 120}, {"aguacate", 0.5}}),
                                  mkPlato(2, "Jugo", "Bebidas", 2, {})});
    }
    // compras is a locked screen, so the lock is opened before going there.
    void openCompras()
    {
        m_app->lock().open();
        m_app->go(QStringLiteral("compras"));
        QVERIFY(find<Compras>(QStringLiteral("comprasScreen")));
    }
    // Finds the live toasts by name. A count of one after a second message means it replaced the
    // first instead of stacking.
    QList<Notice*> toasts() { return m_app->findChildren<Notice*>(QStringLiteral("toastCompras")); }

private slots:
    void init()
    {
        start();
        m_printed.clear();
        // Nothing reaches a printer or a dialog; each printed document is kept for comparison.
        m_app->print().setMenuBackend([this](const MenuImprimible& d) { m_printed.append(d); });
    }
    void cleanup()
    {
        stop();
        Clock::useSystem();
    }

    void lockedScreensShowThePinCard_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("screen");
        QTest::addRow("compras") << "compras" << "comprasScreen";
        QTest::addRow("precios") << "precios" << "preciosScreen";
    }
    void lockedScreensShowThePinCard()
    {
        QFETCH(QString, id);
        QFETCH(QString, screen);
        // With the lock closed, the PIN gate shows instead of the screen. After opening the lock,
        // the test goes home and back, so the screen is checked on a fresh go().
        m_app->go(id);
        QVERIFY(find(QStringLiteral("gate")));
        QVERIFY(!find(screen));
        m_app->lock().open();
        m_app->go(QStringLiteral("home"));
        m_app->go(id);
        QVERIFY(find(screen));
    }

    void expenseIsRecordedWithAToast()
    {
        openCompras();
        QCOMPARE(labelText(QStringLiteral("sinComprasLabel")), QStringLiteral("Aún no has registrado compras."));
        auto* save = find<QPushButton>(QStringLiteral("registrarGastoButton"));
        QVERIFY(!save->isEnabled());
        // A description of spaces with a valid amount keeps the button disabled. The later
        // keyClicks adds "Servilletas" after those spaces, and the toast shows the saved text
        // trimmed.
        type(QStringLiteral("descEdit"), QStringLiteral("   "));
        type(QStringLiteral("montoEdit"), QStringLiteral("3,5"));
        QVERIFY(!save->isEnabled()); // blanks only
        type(QStringLiteral("descEdit"), QStringLiteral("Servilletas"));
        QVERIFY(save->isEnabled());
        click(QStringLiteral("metodo_zelleButton"));
        QTest::mouseClick(save, Qt::LeftButton);
        const auto& compras = m_app->data().compras.value();
        QCOMPARE(compras.size(), 1u);
        QCOMPARE(compras[0]->monto, 3.5);
        QCOMPARE(compras[0]->method, QStringLiteral("zelle"));
        QTRY_COMPARE(toasts().size(), 1); // once it is on disk
        QCOMPARE(toasts()[0]->findChild<QLabel*>(QStringLiteral("toastLabel"))->text(),
                 QStringLiteral("Gasto registrado: Servilletas · $3.50"));
        QCOMPARE(find<QLineEdit>(QStringLiteral("descEdit"))->text(), QString());
        QCOMPARE(find<QLineEdit>(QStringLiteral("montoEdit"))->text(), QString());
        QVERIFY(!find<QPushButton>(QStringLiteral("registrarGastoButton"))->isEnabled());
        auto* list = find<ComprasRecientes>(QStringLiteral("comprasRecientes"));
        QVERIFY(list->isVisible());
        QCOMPARE(list->lineas().size(), 1);
        QCOMPARE(list->lineas()[0].monto, QStringLiteral("$3.50"));
        QVERIFY(!find(QStringLiteral("sinComprasLabel"))->isVisible());

        // A second message replaces the first; the pill then goes by itself.
        type(QStringLiteral("descEdit"), QStringLiteral("Agua"));
        type(QStringLiteral("montoEdit"), QStringLiteral("1"));
        click(QStringLiteral("registrarGastoButton"));
        // The value stays empty unless exactly one toast exists, so QTRY keeps waiting until the
        // second message has replaced the first.
        QTRY_COMPARE(toasts().size() == 1 ? toasts()[0]->findChild<QLabel*>(QStringLiteral("toastLabel"))->text()
                                          : QString(),
                     QStringLiteral("Gasto registrado: Agua · $1.00"));
        QCOMPARE(m_app->data().compras.value()[0]->method, QStringLiteral("zelle")); // the method stays
        // The pill must disappear by itself within five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(toasts().isEmpty(), 5000);
    }

    // "1.250" was stored as $1.25 without a word and "1.250,50" refused: the line under the amount
    // says how it reads before the button is pressed, without moving the button, and the toast
    // names what was stored.
    void typedAmountIsReadAsShownAndNamed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<double>("monto");
        QTest::addColumn<QString>("toast");
        // A single point followed by three digits is read as a decimal point, so 1.250 becomes
        // 1.25 and the line warns. With a comma, or with several points, the points group
        // thousands and no warning shows.
        QTest::addRow("lone point") << "1.250" << "se registrará como 1,25 — ¿querías 1.250? escribe 1250" << 1.25
                                    << "Gasto registrado: Gas · $1.25";
        QTest::addRow("plain") << "1250" << "" << 1250.0 << "Gasto registrado: Gas · $1.250.00";
        QTest::addRow("thousands, decimal comma") << "1.250,50" << "" << 1250.5 << "Gasto registrado: Gas · $1.250.50";
        QTest::addRow("several dots") << "1.250.000" << "" << 1250000.0 << "Gasto registrado: Gas · $1.250.000.00";
    }
    void typedAmountIsReadAsShownAndNamed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, aviso);
        QFETCH(double, monto);
        QFETCH(QString, toast);
        openCompras();
        type(QStringLiteral("descEdit"), QStringLiteral("Gas"));
        auto* save = find<QPushButton>(QStringLiteral("registrarGastoButton"));
        auto* line = find<QLabel>(QStringLiteral("lecturaAvisoLabel"));
        QVERIFY(line);
        QCOMPARE(line->text(), QString());
        // Posted layout events are delivered first, so the button's position is measured after
        // layout settles, both before and after typing.
        QCoreApplication::sendPostedEvents();
        const int before = save->mapTo(save->window(), QPoint()).y();
        type(QStringLiteral("montoEdit"), typed);
        QCOMPARE(line->text(), aviso);
        QVERIFY(line->isVisible());
        QVERIFY(!find<QLineEdit>(QStringLiteral("montoEdit"))->property("invalid").toBool());
        QCoreApplication::sendPostedEvents();
        // The button must stay at the same height after the warning gets its text.
        QCOMPARE(save->mapTo(save->window(), QPoint()).y(), before);
        // heightForWidth gives the height the wrapped warning needs at the label's width; the
        // label must be at least that tall.
        QVERIFY(line->height() >= line->heightForWidth(line->width())); // the whole line fits
        click(QStringLiteral("registrarGastoButton"));
        QCOMPARE(m_app->data().compras.value()[0]->monto, monto);
        QTRY_COMPARE(toasts().size(), 1);
        QCOMPARE(toasts()[0]->findChild<QLabel*>(QStringLiteral("toastLabel"))->text(), toast);
    }

    void switchingKindsKeepsWhatWasTyped()
    {
        seed();
        openCompras();
        type(QStringLiteral("descEdit"), QStringLiteral("Jabon"));
        // Switching the kind rebuilds the form, so fields are looked up again after QTRY waits for
        // them to exist.
        click(QStringLiteral("tipoIngredienteButton"));
        QTRY_VERIFY(find<QLineEdit>(QStringLiteral("cantidadEdit")));
        QCOMPARE(find(QStringLiteral("ingredientePicker"))->findChild<QLabel*>(QStringLiteral("pickerChipLabel"))->text(),
                 QStringLiteral("🌽 Harina pan"));
        type(QStringLiteral("cantidadEdit"), QStringLiteral("12"));
        click(QStringLiteral("tipoFuncionamientoButton"));
        QTRY_VERIFY(find<QLineEdit>(QStringLiteral("descEdit")));
        QCOMPARE(find<QLineEdit>(QStringLiteral("descEdit"))->text(), QStringLiteral("Jabon"));
        click(QStringLiteral("tipoIngredienteButton"));
        QTRY_VERIFY(find<QLineEdit>(QStringLiteral("cantidadEdit")));
        QCOMPARE(find<QLineEdit>(QStringLiteral("cantidadEdit"))->text(), QStringLiteral("12"));
    }

    // The stock and its purchase record reach the store in one write, never one without the other.
    void purchaseIsOneWriteOfStockAndRecord()
    {
        seed();
        openCompras();
        // Pending writes and events are cleared first, so the spy below sees only the purchase's
        // write.
        persistence().store().flush();
        QCoreApplication::processEvents();
        auto* screen = find<Compras>(QStringLiteral("comprasScreen"));
        // The state is set directly, and rebuild() redraws the form from it instead of going
        // through the picker.
        screen->state().tipo = QStringLiteral("ingrediente");
        screen->state().ingSel = QStringLiteral("carne");
        screen->rebuild();
        QCOMPARE(labelText(QStringLiteral("cantidadLabel")), QStringLiteral("¿Cuánto compraste? (g)"));
        QVERIFY(!find<QPushButton>(QStringLiteral("cargarInventarioButton"))->isEnabled());
        type(QStringLiteral("cantidadEdit"), QStringLiteral("3000"));
        QVERIFY(!find(QStringLiteral("costoPorLabel"))->isVisible());
        type(QStringLiteral("costoTotalEdit"), QStringLiteral("18"));
        QVERIFY(find(QStringLiteral("costoPorLabel"))->isVisible());
        // The unit cost 18 / 3000 = 0.006 sits inside markup, hence the angle brackets around it.
        QVERIFY(labelText(QStringLiteral("costoPorLabel")).contains(QStringLiteral(">$0.006<")));
        QVERIFY(labelText(QStringLiteral("costoPorLabel")).startsWith(QStringLiteral("Costo por g: ")));
        QSignalSpy written(&persistence().store(), &Store::written);
        click(QStringLiteral("cargarInventarioButton"));
        QTRY_COMPARE(written.count(), 1);
        // The signal's first argument lists the keys written together; sorted, it must be exactly
        // the purchases key and the ingredients key.
        QStringList keys = written.at(0).at(0).toStringList();
        keys.sort();
        QCOMPARE(keys, (QStringList{keys::compras, keys::ings}));
        // Index 1 is carne: 500 + 3000 = 3500 g, at the new cost of 0.006.
        QCOMPARE(m_app->data().ings.value()[1]->stock, 3500.0);
        QCOMPARE(m_app->data().ings.value()[1]->cost, 0.006);
        QCOMPARE(m_app->data().compras.value()[0]->desc, QStringLiteral("Carne molida +3.000.00g"));
        QCOMPARE(toasts()[0]->findChild<QLabel*>(QStringLiteral("toastLabel"))->text(),
                 QStringLiteral("Carne molida: +3.000.00 g al inventario · $18.00"));
        QCOMPARE(find<QLineEdit>(QStringLiteral("cantidadEdit"))->text(), QString());
        // Focus goes back to the quantity field, ready for the next purchase.
        QVERIFY(find<QLineEdit>(QStringLiteral("cantidadEdit"))->hasFocus());
    }

    void emptyPantryStartsOnANewIngredient()
    {
        // Nothing is seeded, so the pantry is empty and the picker starts on a new ingredient.
        openCompras();
        click(QStringLiteral("tipoIngredienteButton"));
        QTRY_VERIFY(find(QStringLiteral("nuevoIngredientePanel")));
        QVERIFY(find(QStringLiteral("nuevoIngredientePanel"))->isVisible());
        QCOMPARE(find(QStringLiteral("ingredientePicker"))->findChild<QLabel*>(QStringLiteral("pickerChipLabel"))->text(),
                 QStringLiteral("＋ Nuevo ingrediente"));
        auto* save = find<QPushButton>(QStringLiteral("cargarInventarioButton"));
        type(QStringLiteral("cantidadEdit"), QStringLiteral("2,5"));
        QVERIFY(!save->isEnabled()); // no name yet
        type(QStringLiteral("nuevoNombreEdit"), QStringLiteral("Tocineta"));
        // Choosing a unit updates the quantity caption; "2,5" is read as 2.5.
        find<QComboBox>(QStringLiteral("unidadCombo"))->setCurrentText(QStringLiteral("und"));
        QCOMPARE(labelText(QStringLiteral("cantidadLabel")), QStringLiteral("¿Cuánto compraste? (und)"));
        QVERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_app->data().ings.value().size(), 1u);
        const auto& n = *m_app->data().ings.value()[0];
        QCOMPARE(n.name, QStringLiteral("Tocineta"));
        QCOMPARE(n.stock, 2.5);
        // No total was typed, so the cost is 0 and the purchase amount is 0, shown as a dash in
        // the history.
        QCOMPARE(n.cost, 0.0);
        QCOMPARE(n.unit, QStringLiteral("und"));
        // Still on a new ingredient, with the name emptied (once on disk) and the unit kept.
        QTRY_COMPARE(find<QLineEdit>(QStringLiteral("nuevoNombreEdit"))->text(), QString());
        QVERIFY(find(QStringLiteral("nuevoIngredientePanel"))->isVisible());
        QCOMPARE(find<QComboBox>(QStringLiteral("unidadCombo"))->currentText(), QStringLiteral("und"));
        QCOMPARE(m_app->data().compras.value()[0]->monto, 0.0);
        QCOMPARE(find<ComprasRecientes>(QStringLiteral("comprasRecientes"))->lineas()[0].monto, QStringLiteral("—"));
    }

    void purchaseOfAnIngredientGoneMeanwhileDoesNothing()
    {
        seed();
        openCompras();
        auto* screen = find<Compras>(QStringLiteral("comprasScreen"));
        // The selection defaults to the first ingredient, Harina pan.
        screen->state().tipo = QStringLiteral("ingrediente");
        screen->rebuild();
        type(QStringLiteral("cantidadEdit"), QStringLiteral("100"));
        // Replacing the list behind the screen's back leaves the form holding an id no longer
        // present, so the save must write nothing and show no toast.
        m_app->data().ings.set({m_app->data().ings.value()[1]}); // Harina pan is gone
        screen->guardarIng();
        QVERIFY(m_app->data().compras.value().empty());
        QCOMPARE(m_app->data().ings.value().size(), 1u);
        QVERIFY(toasts().isEmpty());
    }

    void calculatorAppliesTheSuggestedPrice()
    {
        seed();
        m_app->lock().open();
        m_app->go(QStringLiteral("precios"));
        // The two seeded dishes plus the manual-cost entry, which comes last.
        QCOMPARE(find<QComboBox>(QStringLiteral("platoCombo"))->count(), 3);
        QCOMPARE(find<QComboBox>(QStringLiteral("platoCombo"))->itemText(2), QStringLiteral("✏️ Ingresar costo manual"));
        QCOMPARE(labelText(QStringLiteral("gastoMensualLabel")), QStringLiteral("$600.00"));
        QCOMPARE(labelText(QStringLiteral("porPlatoLabel")), QStringLiteral("$1.00"));
        QCOMPARE(labelText(QStringLiteral("costoIngredientesLabel")), QStringLiteral("$1.59"));
        // The suggested price is ingredients plus the share of monthly expenses, times (1 +
        // mark-up): (1.59 + 1.00) × 1.70 = 4.403, shown as $4.40. Food cost is 1.59 / 4.40 ≈ 36%,
        // and profit is 4.40 − 1.59 − 1.00 = 1.81.
        QCOMPARE(labelText(QStringLiteral("precioSugeridoLabel")), QStringLiteral("$4.40"));
        QCOMPARE(labelText(QStringLiteral("foodCostLabel")), QStringLiteral("36%"));
        QCOMPARE(labelText(QStringLiteral("gananciaLabel")), QStringLiteral("$1.81"));
        QCOMPARE(labelText(QStringLiteral("precioActualLabel")), QStringLiteral("Precio actual: $3.00"));
        // One cost line for each ingredient in the Arepa's recipe, harina and aguacate.
        const auto lines = m_app->findChildren<QLabel*>(QStringLiteral("lineaCostoLabel"));
        QCOMPARE(lines.size(), 2);
        QVERIFY(find<QPushButton>(QStringLiteral("preset70Button"))->property("chosen").toBool());
        click(QStringLiteral("aplicarButton"));
        // Applying writes the rounded suggestion into the first dish's price. The button confirms,
        // then takes back its usual text within five seconds.
        QCOMPARE(m_app->data().platos.value()[0]->price, 4.4);
        QCOMPARE(find<QPushButton>(QStringLiteral("aplicarButton"))->text(), QStringLiteral("✓ Aplicado al menú"));
        QCOMPARE(labelText(QStringLiteral("precioActualLabel")), QStringLiteral("Precio actual: $4.40"));
        QTRY_COMPARE_WITH_TIMEOUT(find<QPushButton>(QStringLiteral("aplicarButton"))->text(),
                                  QStringLiteral("Aplicar este precio al plato"), 5000);

        // A preset and the slider move the mark-up in steps of 5.
        click(QStringLiteral("preset100Button"));
        QCOMPARE(find<QSlider>(QStringLiteral("margenSlider"))->value(), 100);
        // (1.59 + 1.00) × 2 = 5.18.
        QCOMPARE(labelText(QStringLiteral("precioSugeridoLabel")), QStringLiteral("$5.18"));
        find<QSlider>(QStringLiteral("margenSlider"))->setValue(33);
        // 33 snaps to 35, the nearest step of 5, and no preset stays chosen.
        QCOMPARE(find<QSlider>(QStringLiteral("margenSlider"))->value(), 35);
        QVERIFY(!find<QPushButton>(QStringLiteral("preset100Button"))->property("chosen").toBool());

        // Every keystroke recomputes; a decimal comma is a decimal point.
        auto* platosMes = find<QLineEdit>(QStringLiteral("platosMesEdit"));
        platosMes->clear();
        // With 0 dishes a month, the expense share shows $0.00 instead of failing on a division by
        // zero.
        QTest::keyClicks(platosMes, QStringLiteral("0"));
        QCOMPARE(labelText(QStringLiteral("porPlatoLabel")), QStringLiteral("$0.00"));
        auto* combo = find<QComboBox>(QStringLiteral("platoCombo"));
        combo->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the
        // test emits it to reach the screen's handler.
        emit combo->activated(2);
        QTRY_VERIFY(find<QLineEdit>(QStringLiteral("manualEdit")));
        QVERIFY(!find(QStringLiteral("aplicarButton"))->isVisible());
        QVERIFY(!find(QStringLiteral("costoIngredientesPanel")));
        type(QStringLiteral("manualEdit"), QStringLiteral("2,5"));
        QCOMPARE(labelText(QStringLiteral("precioSugeridoLabel")), QStringLiteral("$3.38")); // 2.5 × 1.35
    }

    void calculatorWithoutDishesIsManualOnly()
    {
        m_app->lock().open();
        m_app->go(QStringLiteral("precios"));
        QCOMPARE(find<QComboBox>(QStringLiteral("platoCombo"))->count(), 1);
        QVERIFY(find<QLineEdit>(QStringLiteral("manualEdit")));
        QVERIFY(!find(QStringLiteral("aplicarButton"))->isVisible());
        type(QStringLiteral("manualEdit"), QStringLiteral("2"));
        // With no dishes only the manual entry exists: (2 + 1.00) × 1.70 = 5.10.
        QCOMPARE(labelText(QStringLiteral("precioSugeridoLabel")), QStringLiteral("$5.10"));
    }

    void menuBuilderPrintsTheTickedDishes()
    {
        seed();
        m_app->go(QStringLiteral("menu")); // open to the cashier too
        click(QStringLiteral("generarMenuButton"));
        auto* builder = find<MenuBuilder>(QStringLiteral("menuBuilder"));
        QVERIFY(builder);
        auto* print = find<QPushButton>(QStringLiteral("imprimirMenuButton"));
        // The count in the label is the number of ticked dishes; both start ticked.
        QCOMPARE(print->text(), QStringLiteral("🖨️ Imprimir / Guardar PDF (2)"));
        auto* ticks = find<MenuTicks>(QStringLiteral("menuTicks"));
        QCOMPARE(ticks->texts(), (QStringList{"Entradas", "[x] 🫓 Arepa | $3.00", "Bebidas", "[x] 🫓 Jugo | $2.00"}));
        // Row 0 is the Entradas heading, so row 1 is the Arepa, and clicking it unticks it.
        QTest::mouseClick(ticks, Qt::LeftButton, {}, ticks->rowRect(1).center());
        QCOMPARE(ticks->texts()[1], QStringLiteral("[ ] 🫓 Arepa | $3.00"));
        QCOMPARE(print->text(), QStringLiteral("🖨️ Imprimir / Guardar PDF (1)"));
        ticks->setFocus();
        // Down then Space unticks the remaining dish, leaving nothing to print, so the button
        // disables. A second Space ticks it again.
        QTest::keyClick(ticks, Qt::Key_Down);
        QTest::keyClick(ticks, Qt::Key_Space);
        QVERIFY(!print->isEnabled());
        QTest::keyClick(ticks, Qt::Key_Space);
        QVERIFY(print->isEnabled());
        click(QStringLiteral("moneda_bsButton"));
        auto* titulo = find<QLineEdit>(QStringLiteral("tituloEdit"));
        titulo->clear();
        QTest::mouseClick(print, Qt::LeftButton);
        QTRY_COMPARE(m_printed.size(), 1);
        QVERIFY(!find<MenuBuilder>(QStringLiteral("menuBuilder")) ||
                find<MenuBuilder>(QStringLiteral("menuBuilder"))->closing());
        // Only Jugo is printed, priced in bolívares at the 92.47 rate: 2 × 92.47 = 184.94.
        QCOMPARE(m_printed[0].text(), (QStringList{"Menú", "Carta", "BEBIDAS", "🫓 Jugo | Bs 184.94",
                                                   "Tasa del día: Bs 92.47/$ · Precios sujetos a cambio."}));
        // The next opening starts again with every dish and dollars.
        QTRY_VERIFY(!find<MenuBuilder>(QStringLiteral("menuBuilder")));
        click(QStringLiteral("generarMenuButton"));
        QCOMPARE(find<QPushButton>(QStringLiteral("imprimirMenuButton"))->text(),
                 QStringLiteral("🖨️ Imprimir / Guardar PDF (2)"));
        QVERIFY(find<QPushButton>(QStringLiteral("moneda_usdButton"))->property("chosen").toBool());
        click(QStringLiteral("cerrarButton"));
        QTRY_VERIFY(!find<MenuBuilder>(QStringLiteral("menuBuilder")));
        // Closing without printing adds nothing to m_printed.
        QCOMPARE(m_printed.size(), 1);
    }

    // Sections flow down the pages whole; 300 dishes and a 200-character name included.
    void printedMenuNeverSplitsASection()
    {
        Lista<Plato> platos;
        const QStringList cats{"Entradas", "Platos fuertes", "Postres", "Bebidas"};
        for (int d = 0; d < 300; ++d) {
            Plato p = *mkPlato(d + 1, "x", "", 3 + d % 12, {});
            // Dish 7 gets a 200-character name so that it must wrap.
            p.name = d == 7 ? QString(200, QLatin1Char('n')) : QStringLiteral("Plato de la casa %1").arg(d);
            // The first 40 dishes fall ten each into the four base categories. From dish 40 on,
            // each group of ten gets its own numbered category, which gives many sections.
            p.cat = cats[(d / 10) % 4] + (d < 40 ? QString() : QStringLiteral(" %1").arg(d / 10)); // 10 each
            // Every fifth dish has no emoji.
            p.emoji = d % 5 ? QStringLiteral("🍛") : QString();
            platos.push_back(share(p));
        }
        Perfil perfil;
        perfil.nombre = QStringLiteral("Arepera Doña Rosa");
        const MenuImprimible doc = menuImprimible(perfil, platos, MONEDA_AMBOS, 92.47, QStringLiteral("Carta"));
        const MenuPainter painter(doc, MenuPainter::a4Area());
        QVERIFY(painter.pageCount() > 2);
        QCOMPARE(painter.columnWidth(), 198 * MenuPainter::PX_PER_MM); // A4 less the margins, under 200 mm
        QList<int> seen(doc.secciones.size(), 0);
        // Every block must lie within the page height. A section block must hold all of its lines,
        // from 0 to the section's line count, and each section must appear exactly once across all
        // pages.
        for (const auto& page : painter.pages())
            for (const auto& b : page) {
                QVERIFY(b.y >= 0);
                QVERIFY(b.y + b.height <= MenuPainter::a4Area().height());
                if (b.kind == MenuPainter::Bloque::Kind::Section) {
                    ++seen[b.section];
                    QCOMPARE(b.from, 0);
                    QCOMPARE(b.to, doc.secciones[b.section].lineas.size());
                }
            }
        for (int s = 0; s < seen.size(); ++s)
            QCOMPARE(seen[s], 1);
        // The header opens the first page, and the footer closes the last.
        QCOMPARE(painter.pages().first().first().kind, MenuPainter::Bloque::Kind::Header);
        QCOMPARE(painter.pages().last().last().kind, MenuPainter::Bloque::Kind::Footer);

        // The long name wraps onto more lines; the price stays on one.
        auto sectionHeight = [&perfil](const Ptr<Plato>& p) {
            const MenuImprimible one = menuImprimible(perfil, {p}, MONEDA_AMBOS, 92.47, {});
            // Block 1 of the first page is the only section of a one-dish document, coming after
            // the header.
            return MenuPainter(one, MenuPainter::a4Area()).pages().first().at(1).height;
        };
        // The wrapped 200-character name adds more than 20 px to its section compared with a
        // short-named dish.
        QVERIFY(sectionHeight(platos[7]) > sectionHeight(platos[6]) + 20);

        // It paints and writes a PDF of as many pages.
        QImage img = painter.pageImage(0, 2);
        QVERIFY(!img.isNull());
        bool ink = false;
        for (int y = 0; y < img.height() && !ink; y += 3)
            for (int x = 0; x < img.width() && !ink; x += 3)
                ink = img.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY(ink);
        const QString pdf = m_tmp.filePath(QStringLiteral("menu.pdf"));
        const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, {});
        // writePdf must report success and produce a file of more than 1000 bytes.
        QVERIFY(MenuPainter::writePdf(doc, pdf, a4));
        QVERIFY(QFileInfo(pdf).size() > 1000);
    }

    void aSectionTallerThanAPageBreaksBetweenLines()
    {
        Lista<Plato> platos;
        // 120 dishes in one section are too tall for a single page, so that section is split
        // across pages by line ranges.
        for (int d = 0; d < 120; ++d)
            platos.push_back(mkPlato(d + 1, "Plato", "Entradas", 2, {}));
        const MenuImprimible doc = menuImprimible({}, platos, MONEDA_USD, 92.47, {});
        const MenuPainter painter(doc, MenuPainter::a4Area());
        QVERIFY(painter.pageCount() >= 2);
        int lines = 0;
        for (const auto& page : painter.pages())
            for (const auto& b : page)
                if (b.kind == MenuPainter::Bloque::Kind::Section) {
                    QVERIFY(b.to > b.from);
                    QVERIFY(b.y + b.height <= MenuPainter::a4Area().height());
                    lines += b.to - b.from;
                }
        // The sizes of all the line ranges must add up to the 120 dishes.
        QCOMPARE(lines, 120);
    }
};

QTEST_MAIN(TstKitchenScreens)
#include "tst_kitchen_screens.moc"
