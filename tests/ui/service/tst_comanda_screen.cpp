/*
 * Drives the order-taking screen end to end through the running application. Each test starts the
 * app and replaces the print backend with one that records every document. It seeds two
 * ingredients, one dish and one table, then clicks widgets found by object name. It checks
 * captions, cart state, saved data and the store's flushed JSON, so a change to a caption, a money
 * format or an object name breaks these tests. The QTRY_ macros poll for results that appear only
 * after later event-loop passes.
 */
#include "../menu/menu_fixture.h"
#include "model/bcv.h"
#include "model/money.h"
#include "store/key_catalog.h"
#include "ui/app_fixture.h"
#include "ui/frame/icons.h"
#include "ui/service/comanda.h"
#include "ui/service/pick_grid.h"
#include "ui/print/print_service.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace kelu;

class TstComandaScreen : public QObject, public AppFixture
{
    Q_OBJECT
    QList<Documento> m_printed;

    // Looked up by object name on every call, so it follows whatever screen is current and gives
    // null while none is shown; a cached pointer would miss a rebuild.
    Comanda* comanda() { return find<Comanda>(QStringLiteral("comandaScreen")); }
    // Clicks the first button with this object name whose property `prop` reads as `value`; with
    // no property given, the first button found is clicked. When nothing matches, the current test
    // fails with the name and value.
    void clickButton(const QString& name, const QString& prop = {}, const QString& value = {})
    {
        for (auto* b : all<QPushButton>(name))
            if (prop.isEmpty() || b->property(prop.toLatin1().constData()).toString() == value) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no button ") + name + QLatin1Char(' ') + value));
    }
    // An absent label gives an empty string, so a comparison fails with a readable mismatch
    // instead of a null dereference.
    QString textOf(const QString& name)
    {
        auto* l = find<QLabel>(name);
        return l ? l->text() : QString();
    }
    // Clicks the centre of card `card`. It first waits for the grid to be visible with a real
    // width, because cardRect depends on layout geometry and a click before layout would land in
    // the wrong place.
    void pick(int card)
    {
        QTRY_VERIFY(comanda() && comanda()->grid());
        PickGrid* g = comanda()->grid();
        QTRY_VERIFY(g->isVisible() && g->width() > 0);
        QTest::mouseClick(g, Qt::LeftButton, {}, g->cardRect(card).center());
    }

private slots:
    // Seeds 150 g of cheese, and each Tequeños needs 100 g, so exactly one portion can be
    // prepared. The grid badge later reads "1", and "Agotado" after the sale.
    void init()
    {
        start();
        m_printed.clear();
        app().print().setBackend([this](const Documento& d) { m_printed.append(d); });
        app().data().ings.set(
            {mkIng("queso", "Queso", "g", 150, 0.01), mkIng("harina", "Harina", "g", 1000, 0.002)});
        app().data().platos.set({mkPlato(1, "Tequeños", "Entradas", 5, {{"queso", 100}, {"harina", 50}})});
        Mesa m;
        m.id = 1;
        m.name = QStringLiteral("Mesa 1");
        app().data().mesas.set({share(m)});
    }
    // Stops the app so the next test starts from a fresh instance.
    void cleanup() { stop(); }

    // Resizing the window past the width where the cards stack rebuilt the screen and dropped the
    // order being taken.
    void orderSurvivesAResizeThatStacksTheCards()
    {
        app().irComanda();
        // Two picks of the same dish merge into one cart line with qty 2.
        pick(0);
        pick(0);
        QTRY_COMPARE(comanda()->state().cart.size(), 1);
        clickButton(QStringLiteral("origenButton"), QStringLiteral("origen"), QStringLiteral("Para llevar"));
        // A QPointer goes null if the screen is deleted, so it catches a rebuild even when a new
        // Comanda reuses the same address.
        QPointer<Comanda> before = comanda();
        for (const QSize size : {QSize(900, 600), QSize(1366, 768), QSize(1024, 700)}) {
            app().resize(size);
            // Of these sizes only 1366 wide is expected to be wide enough to lay the cards out
            // unstacked.
            QTRY_COMPARE(app().frame().narrowScreens(), size.width() != 1366);
            QVERIFY(before);
            QCOMPARE(comanda(), before.data());
            QCOMPARE(comanda()->state().cart.size(), 1);
            QCOMPARE(comanda()->state().cart[0].qty, 2);
            QCOMPARE(comanda()->state().origen, std::optional<QString>(QStringLiteral("Para llevar")));
            QTRY_VERIFY(find(QStringLiteral("cobrarButton")));
        }
    }

    void directCharge()
    {
        app().irComanda();
        QVERIFY(comanda());
        QCOMPARE(textOf(QStringLiteral("vacioLabel")), QStringLiteral("Toca un plato para agregarlo 👆"));
        // 150 g of cheese at 100 g per portion gives one preparable portion.
        QCOMPARE(PickGrid::badge(comanda()->grid()->item(0).portions), QStringLiteral("1"));
        pick(0);
        pick(0);
        QTRY_COMPARE(comanda()->state().cart.size(), 1);
        QTRY_COMPARE(comanda()->state().cart[0].qty, 2);
        QTRY_VERIFY(find(QStringLiteral("elegirOrigenLabel")));
        clickButton(QStringLiteral("origenButton"), QStringLiteral("origen"), QStringLiteral("Para llevar"));
        QTRY_VERIFY(find(QStringLiteral("cobrarButton")));
        // With an origin chosen but no payment method, the charge button stays disabled and asks
        // for a method.
        QVERIFY(!find<QPushButton>(QStringLiteral("cobrarButton"))->isEnabled());
        QCOMPARE(find<QPushButton>(QStringLiteral("cobrarButton"))->text(),
                 QStringLiteral("Elige el método de pago"));
        clickButton(QStringLiteral("empaqueMasButton"));
        QTRY_COMPARE(textOf(QStringLiteral("empaqueNotaLabel")), QStringLiteral("+$0.50 al total"));
        clickButton(QStringLiteral("imprimirCocinaButton"));
        QTRY_COMPARE(m_printed.size(), 1);
        QCOMPARE(m_printed[0].nombre, QStringLiteral("COMANDA"));
        clickButton(QStringLiteral("metodoButton"), QStringLiteral("method"), QStringLiteral("zelle"));
        // 2 × 5.00 for the dishes plus one 0.50 package gives 10.50.
        QTRY_COMPARE(find<QPushButton>(QStringLiteral("cobrarButton"))->text(),
                     QStringLiteral("Cobrar $10.50 →"));
        clickButton(QStringLiteral("cobrarButton"));
        QTRY_VERIFY(find(QStringLiteral("doneView")));
        QCOMPARE(textOf(QStringLiteral("cobradoLabel")), QStringLiteral("$10.50"));
        // Bs, the method with its icon, the origin.
        auto* icon = find<Icon>(QStringLiteral("metodoIcon"));
        QVERIFY(icon && icon->isVisible());
        QCOMPARE(icon->name(), QStringLiteral("banknote"));
        // The bolívar figure is the dollar total times the BCV() rate, formatted by fmt.
        QCOMPARE(textOf(QStringLiteral("doneBsLabel")),
                 QStringLiteral("Bs ") + fmt(10.5 * BCV()) + QStringLiteral(" •"));
        QCOMPARE(textOf(QStringLiteral("metodoLabel")), QStringLiteral("Zelle • Para llevar"));
        QCOMPARE(textOf(QStringLiteral("descontadoLabel")), QStringLiteral("🧀 Queso"));
        QCOMPARE(app().data().ventas.value().size(), 1u);
        // Two portions need 200 g of cheese against 150 g in stock, so stock ends clamped at 0
        // rather than negative.
        QCOMPARE(app().data().ings.value()[0]->stock, 0.0);
        // Flushes first so the stored text reflects the sale just made.
        m_p->store().flush();
        QVERIFY(m_p->store().text(keys::ventas)->find("\"method\":\"zelle\"") != std::string::npos);
        // The trailing comma pins the value to exactly 0, not a number that merely starts with 0.
        QVERIFY(m_p->store().text(keys::ings)->find("\"stock\":0,") != std::string::npos);
        clickButton(QStringLiteral("imprimirReciboButton"));
        QTRY_COMPARE(m_printed.size(), 2);
        QCOMPARE(m_printed[1].titulo, QStringLiteral("Recibo de consumo"));
        QVERIFY(m_printed[1].text().contains(QStringLiteral("1x Empaque para llevar | 0.50")));
        clickButton(QStringLiteral("nuevaComandaButton"));
        QTRY_VERIFY(find(QStringLiteral("vacioLabel")));
        QVERIFY(!comanda()->state().origen);
        // The grid recomputes from the deducted stock, so the dish now shows as sold out.
        QCOMPARE(PickGrid::badge(comanda()->grid()->item(0).portions), QStringLiteral("Agotado"));
    }

    // The notice's timer belonged to the screen: leaving within 2.8 s left the notice on top of
    // every later screen, and later notices stacked on it.
    // A dish priced at the edge of a double, sold twice, gave "$0.00" and a sale stored with null
    // amounts; now the charge is not offered and says why.
    void chargeBeyondAnyAmountIsNotOffered()
    {
        // Two portions at 1e308 overflow a double to infinity.
        app().data().platos.set({mkPlato(1, "Caviar", "Entradas", 1e308, {})});
        app().irComanda();
        QVERIFY(comanda());
        pick(0);
        pick(0);
        QTRY_COMPARE(comanda()->state().cart.size(), 1);
        QTRY_VERIFY(find(QStringLiteral("elegirOrigenLabel")));
        clickButton(QStringLiteral("origenButton"), QStringLiteral("origen"), QStringLiteral("Para llevar"));
        QTRY_VERIFY(find(QStringLiteral("cobrarButton")));
        // A method is chosen so that the disabled button is caused by the amount alone, not by a
        // missing method.
        clickButton(QStringLiteral("metodoButton"), QStringLiteral("method"), QStringLiteral("pm"));
        QTRY_COMPARE(find<QPushButton>(QStringLiteral("cobrarButton"))->text(), QStringLiteral("Importe fuera de rango"));
        QVERIFY(!find<QPushButton>(QStringLiteral("cobrarButton"))->isEnabled());
        QVERIFY(app().data().ventas.value().empty());
    }

    void tableNoticeOutlivedItsScreen()
    {
        // Counts only visible notices, since a hidden one may still exist briefly.
        auto shownNotices = [this] {
            int n = 0;
            for (auto* w : all(QStringLiteral("avisoMesa")))
                n += w->isVisible() ? 1 : 0;
            return n;
        };
        // Two rounds are run so that a notice surviving the first round would show up as a second,
        // stacked notice.
        for (int round = 0; round < 2; ++round) {
            // Restocked each round because adding to the table deducts cheese, leaving too little
            // for another portion.
            app().data().ings.set(
                {mkIng("queso", "Queso", "g", 150, 0.01), mkIng("harina", "Harina", "g", 1000, 0.002)});
            app().irComanda(app().data().mesas.value()[0]);
            pick(0);
            QTRY_VERIFY(find(QStringLiteral("agregarCuentaButton")));
            clickButton(QStringLiteral("agregarCuentaButton"));
            QTRY_COMPARE(shownNotices(), 1);
            app().go(QStringLiteral("mesas"));
            // The notice must hide at once on leaving, then be deleted, without waiting for its
            // timer.
            QCOMPARE(shownNotices(), 0);
            QTRY_VERIFY(all(QStringLiteral("avisoMesa")).isEmpty());
        }
    }

    void tableAccount()
    {
        app().irComanda(app().data().mesas.value()[0]);
        QTRY_VERIFY(comanda());
        // A table order takes the table's name as its origin.
        QCOMPARE(*comanda()->state().origen, QStringLiteral("Mesa 1"));
        pick(0);
        QTRY_VERIFY(find(QStringLiteral("agregarCuentaButton")));
        // Table orders offer only "add to account", never a direct charge.
        QVERIFY(!find(QStringLiteral("cobrarButton")));
        QCOMPARE(find<QPushButton>(QStringLiteral("agregarCuentaButton"))->text(),
                 QStringLiteral("Agregar a la cuenta de Mesa 1"));
        clickButton(QStringLiteral("agregarCuentaButton"));
        QTRY_VERIFY(find(QStringLiteral("avisoMesa")));
        QCOMPARE(textOf(QStringLiteral("avisoLabel")), QStringLiteral("Agregado a Mesa 1 · cuenta"));
        // One Tequeños at 5.00.
        QCOMPARE(textOf(QStringLiteral("avisoMontoLabel")), QStringLiteral("$5.00"));
        QCOMPARE(app().data().mesas.value()[0]->state, QStringLiteral("ocupada"));
        QCOMPARE(app().data().mesas.value()[0]->cuenta.size(), 1);
        // Adding to an account records no sale; the amount stays on the table.
        QVERIFY(app().data().ventas.value().empty());
        QTRY_VERIFY(find(QStringLiteral("vacioLabel")));
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("avisoMesa")), 4000); // gone after 2.8 s
        // Leaving the screen drops a half-built order.
        app().go(QStringLiteral("home"));
        // After the table took 100 g only 50 g of cheese remains, which is not enough for a
        // portion, so stock is raised to make the dish pickable.
        app().data().ings.set(
            {mkIng("queso", "Queso", "g", 1500, 0.01), mkIng("harina", "Harina", "g", 1000, 0.002)});
        app().irComanda();
        pick(0);
        QTRY_COMPARE(comanda()->state().cart.size(), 1);
        app().go(QStringLiteral("home"));
        app().irComanda();
        QTRY_VERIFY(comanda());
        // The order picked before leaving is not restored on return.
        QVERIFY(comanda()->state().cart.isEmpty());
    }
};

QTEST_MAIN(TstComandaScreen)
#include "tst_comanda_screen.moc"
