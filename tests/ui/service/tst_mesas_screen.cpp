/*
 * Drives the table map (Mesas with its MesaGrid) and the check-out dialog (CierreMesa) through the
 * app fixture. init starts the app, replaces the print backend with one that collects each
 * Documento into m_printed, and seeds two dishes and three tables. Tests open the map, click hit
 * zones of grid cards, then check card texts, dialog labels, printed documents and the text the
 * store holds under a key after a flush. Each test relies on init's seed, except where it replaces
 * the tables first.
 */
#include "../menu/menu_fixture.h"
#include "model/bcv.h"
#include "model/money.h"
#include "store/key_catalog.h"
#include "ui/app_fixture.h"
#include "ui/frame/widgets.h"
#include "ui/service/cierre_mesa.h"
#include "ui/service/comanda.h"
#include "ui/service/cuenta_rows.h"
#include "ui/service/mesa_grid.h"
#include "ui/service/mesas.h"
#include "ui/service/pick_grid.h"
#include "ui/print/print_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace kelu;

namespace {
// Builds a shared table named "Mesa <id>", free with an empty account unless told otherwise.
Ptr<Mesa> mesa(std::int64_t id, QList<LineaCuenta> cuenta = {}, const char* state = "libre")
{
    Mesa m;
    m.id = id;
    m.name = QStringLiteral("Mesa %1").arg(id);
    m.state = QString::fromLatin1(state);
    m.cuenta = std::move(cuenta);
    return share(m);
}
// Fields in order: dish id, name, emoji, unit price, quantity.
LineaCuenta linea(std::int64_t id, const char* name, double price, std::int64_t qty)
{
    return LineaCuenta{id, QString::fromUtf8(name), QStringLiteral("🫓"), price, qty, {}};
}
} // namespace

class TstMesasScreen : public QObject, public AppFixture
{
    Q_OBJECT
    QList<Documento> m_printed;

    Mesas* screen() { return find<Mesas>(QStringLiteral("mesasScreen")); }
    // Null when the map screen is not shown.
    MesaGrid* grid()
    {
        auto* s = screen();
        return s ? s->grid() : nullptr;
    }
    CierreMesa* cierre() { return find<CierreMesa>(QStringLiteral("cierreMesa")); }
    QString textOf(const QString& name)
    {
        auto* l = find<QLabel>(name);
        return l ? l->text() : QString();
    }
    void showMap()
    {
        app().go(QStringLiteral("mesas"));
        QTRY_VERIFY(grid() && grid()->width() > 0);
    }
    // Fails if the card has no such hit zone, for example Cobrar on an empty table. Otherwise it
    // clicks the zone's center.
    void clickCard(int card, MesaGrid::Hit hit)
    {
        const QRect r = grid()->hitRect(card, hit);
        QVERIFY(!r.isEmpty());
        QTest::mouseClick(grid(), Qt::LeftButton, {}, r.center());
    }
    void openCierre(int card)
    {
        clickCard(card, MesaGrid::Hit::Cobrar);
        QTRY_VERIFY(cierre() && cierre()->isVisible());
    }
    // Flushes first, so the text read is what the store has written.
    std::string stored(const QString& key)
    {
        m_p->store().flush();
        return *m_p->store().text(key);
    }

private slots:
    void init()
    {
        start();
        m_printed.clear();
        // Printing only records the document, so tests can check titles and text.
        app().print().setBackend([this](const Documento& d) { m_printed.append(d); });
        app().data().ings.set({mkIng("maiz", "Maíz", "g", 5000, 0.01), mkIng("papelon", "Papelón", "g", 5000, 0.005)});
        app().data().platos.set({mkPlato(1, "Cachapa", "Platos fuertes", 6, {{"maiz", 100}}),
                                 mkPlato(2, "Papelón", "Bebidas", 1.5, {{"papelon", 40}})});
        // Mesa 1 holds 2×6 + 1×1.5 = 13.50. Mesa 2 is stored as occupied but is empty. Mesa 3 is
        // stored as free but has a line.
        app().data().mesas.set({mesa(1, {linea(1, "Cachapa", 6, 2), linea(2, "Papelón", 1.5, 1)}, "ocupada"),
                                mesa(2, {}, "ocupada"), mesa(3, {linea(2, "Papelón", 1.5, 1)}, "libre")});
    }
    void cleanup() { stop(); }

    void mapCards()
    {
        showMap();
        MesaGrid* g = grid();
        QCOMPARE(g->count(), 3);
        // "3 platos" counts units (2 + 1), and the account is 12.00 + 1.50.
        QCOMPARE(g->texts(0), (QStringList{"🪑", "Ocupada", "Mesa 1", "4 puestos · 3 platos", "LO QUE VA EN LA MESA",
                                           "🫓 2× Cachapa $12.00", "🫓 1× Papelón $1.50", "Cuenta $13.50",
                                           "Tomar comanda", "💵 Cuenta / Cobrar / Editar"}));
        QVERIFY(!g->hitRect(0, MesaGrid::Hit::Cobrar).isEmpty());
        // An empty account is free whatever is stored, and offers only a new order.
        QCOMPARE(g->texts(1), (QStringList{"🪑", "Libre", "Mesa 2", "4 puestos", "Tomar comanda"}));
        QVERIFY(g->hitRect(1, MesaGrid::Hit::Cobrar).isEmpty());
        QCOMPARE(g->card(1).color, QStringLiteral("#2ED8A3"));
        // Stored free with lines: busy.
        QCOMPARE(g->card(2).label, QStringLiteral("Ocupada"));
        QCOMPARE(g->card(2).color, QStringLiteral("#F5A623"));
    }

    void noTablesNothingFollowsTheHeading()
    {
        app().data().mesas.set({});
        app().go(QStringLiteral("mesas"));
        QTRY_VERIFY(screen());
        // With no tables the grid is hidden.
        QVERIFY(!grid()->isVisible());
    }

    void longAccountScrollsInsideItsCard()
    {
        QList<LineaCuenta> many;
        // 25 lines with quantities cycling 1, 2, 3, more than a card can show at once.
        for (int i = 0; i < 25; ++i)
            many.append(linea(100 + i, "Plato con un nombre bastante largo", 2, 1 + i % 3));
        app().data().mesas.set({mesa(1, many, "ocupada")});
        showMap();
        MesaGrid* g = grid();
        QVERIFY(g->linesMaxOffset(0) > 0);
        QCOMPARE(g->linesOffset(0), 0.0);
        const QRect card = g->cardRect(0);
        // The card is shorter than the 25 rows it holds, so the rows must scroll.
        QVERIFY(card.height() < 25 * MesaGrid::LINE_H);
        // The rows box is the part above the "Cuenta" row: the wheel there scrolls the rows.
        const QPoint over(card.center().x(), g->hitRect(0, MesaGrid::Hit::Tomar).top() - 120);
        // A delta of −120 is one wheel notch toward the end of the list.
        QWheelEvent wheel(over, g->mapToGlobal(over), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(g, &wheel);
        QVERIFY(g->linesOffset(0) > 0);
    }

    void scrolledRowsFollowAShorterAccount()
    {
        QList<LineaCuenta> many;
        for (int i = 0; i < 25; ++i)
            many.append(linea(100 + i, "Plato", 2, 1));
        app().data().mesas.set({mesa(1, many, "ocupada")});
        showMap();
        MesaGrid* g = grid();
        const QPoint over(g->cardRect(0).center().x(), g->hitRect(0, MesaGrid::Hit::Tomar).top() - 120);
        // Twenty notches are enough to reach the end, so the offset stops at its maximum.
        for (int i = 0; i < 20; ++i) {
            QWheelEvent wheel(over, g->mapToGlobal(over), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(g, &wheel);
        }
        QCOMPARE(g->linesOffset(0), g->linesMaxOffset(0));
        // Returns leave seven rows, then three: the rows shown are the last ones there are, then all.
        g->setMesas({mesa(1, many.mid(0, 7), "ocupada")});
        // Seven rows overflow the box by 7·LINE_H − LINES_MAX_H, and the offset is clamped to that
        // value.
        QCOMPARE(g->linesMaxOffset(0), 7 * MesaGrid::LINE_H - MesaGrid::LINES_MAX_H);
        QCOMPARE(g->linesOffset(0), g->linesMaxOffset(0));
        // Three rows fit, so the maximum offset and the offset both drop to 0.
        g->setMesas({mesa(1, many.mid(0, 3), "ocupada")});
        QCOMPARE(g->linesMaxOffset(0), 0.0);
        QCOMPARE(g->linesOffset(0), 0.0);
    }

    void tomarComandaOpensTheOrderForThisTable()
    {
        showMap();
        // Card 1 is Mesa 2, so the new order takes that table as its origin.
        clickCard(1, MesaGrid::Hit::Tomar);
        Comanda* c = nullptr;
        QTRY_VERIFY((c = find<Comanda>(QStringLiteral("comandaScreen"))));
        QCOMPARE(c->state().origen, std::optional<QString>(QStringLiteral("Mesa 2")));
    }

    // A resize past the width where the cards stack built the screen afresh and closed the
    // check-out in the cashier's hands.
    void resizeKeepsTheOpenCheckOut()
    {
        showMap();
        openCierre(0);
        QPointer<CierreMesa> open = cierre();
        QPointer<Mesas> map = screen();
        // 1024 px wide is narrow enough for the frame to switch to narrow screens.
        app().resize(1024, 700);
        QTRY_VERIFY(app().frame().narrowScreens());
        // Leaves time for any rebuild the resize would trigger before checking that the dialog and
        // the map survived.
        QTest::qWait(50);
        QVERIFY(open && open->isVisible());
        QCOMPARE(screen(), map.data());
        // Once the dialog is gone the map takes the narrow arrangement.
        QTest::keyClick(open, Qt::Key_Escape);
        // Once the dialog is closed, the old map is replaced, so the guarded pointer turns null.
        QTRY_VERIFY(!map);
        QTRY_VERIFY(screen() && grid() && grid()->width() > 0);
    }

    // A typed "1.250" tip was taken as $1.25 without a word.
    void typedTipSaysHowItReads()
    {
        showMap();
        openCierre(0);
        auto* line = cierre()->findChild<QLabel*>(QStringLiteral("lecturaAvisoLabel"));
        QVERIFY(line);
        QCOMPARE(line->text(), QString());
        QTest::keyClicks(find<QLineEdit>(QStringLiteral("propinaEdit")), "1.250");
        // The tip field reads "1.250" as 1.25, and the notice says so.
        QCOMPARE(line->text(), QStringLiteral("se registrará como 1,25 — ¿querías 1.250? escribe 1250"));
        QCOMPARE(textOf(QStringLiteral("propinaLabel")), QStringLiteral("$1.25"));
    }

    void chargeFreesTheTableAndRecordsOneSale()
    {
        showMap();
        openCierre(0);
        QCOMPARE(textOf(QStringLiteral("cierreTitleLabel")), QStringLiteral("Cuenta · Mesa 1"));
        QCOMPARE(cierre()->rows()->count(), 2);
        QCOMPARE(textOf(QStringLiteral("subtotalLabel")), QStringLiteral("$13.50"));
        // 2.16 is 16% and 1.35 is 10% of 13.50.
        QCOMPARE(textOf(QStringLiteral("totalLabel")), QStringLiteral("$17.01")); // 13.50 + 2.16 + 1.35
        QVERIFY(!btn(QStringLiteral("cobrarButton"))->isEnabled());
        QCOMPARE(btn(QStringLiteral("cobrarButton"))->text(), QStringLiteral("Elige el método de pago"));

        // IVA off for this bill only, a typed tip with a comma, three persons.
        QTest::mouseClick(find<Toggle>(QStringLiteral("ivaToggle")), Qt::LeftButton);
        QCOMPARE(textOf(QStringLiteral("ivaLabel")), QStringLiteral("—"));
        auto* tip = find<QLineEdit>(QStringLiteral("propinaEdit"));
        QTest::keyClicks(tip, "2,5");
        // A typed comma is shown as a dot.
        QCOMPARE(tip->text(), QStringLiteral("2.5"));
        QCOMPARE(textOf(QStringLiteral("propinaLabel")), QStringLiteral("$2.50"));
        // A typed tip deselects the 0% preset.
        QVERIFY(!btn(QStringLiteral("propinaButton"), QStringLiteral("pct"), QStringLiteral("0"))
                     ->property("chosen")
                     .toBool());
        click(QStringLiteral("personasMasButton"));
        click(QStringLiteral("personasMasButton"));
        // With IVA off, the total is 13.50 + 1.35 + 2.50. Split three ways, 17.35 / 3 = 5.783 is
        // shown as 5.78.
        QCOMPARE(textOf(QStringLiteral("totalLabel")), QStringLiteral("$17.35")); // 13.50 + 1.35 + 2.50
        QCOMPARE(textOf(QStringLiteral("porPersonaLabel")), QStringLiteral("$5.78 c/u · 3 personas"));
        QCOMPARE(textOf(QStringLiteral("personasSubLabel")), QStringLiteral("$5.78 por persona"));
        // The bolívar line is the same total times BCV().
        QCOMPARE(textOf(QStringLiteral("bsLabel")), QStringLiteral("Bs ") + fmt(17.35 * BCV()));

        // The unpaid bill.
        click(QStringLiteral("cuentaButton"));
        QTRY_COMPARE(m_printed.size(), 1);
        QCOMPARE(m_printed[0].titulo, QStringLiteral("Cuenta"));
        QVERIFY(m_printed[0].text().contains(QStringLiteral("[ — PENDIENTE DE PAGO — ]")));
        QVERIFY(m_printed[0].text().contains(QStringLiteral("Dividir entre 3 | $5.78 c/u")));

        // Two quick presses record one sale.
        click(QStringLiteral("metodoButton"), QStringLiteral("method"), QStringLiteral("efectivo"));
        QCOMPARE(btn(QStringLiteral("cobrarButton"))->text(), QStringLiteral("Cobrar $17.35"));
        QPointer<QPushButton> cobrarBtn = btn(QStringLiteral("cobrarButton"));
        // Both presses are queued before the first is handled, as a fast double click is.
        QMetaObject::invokeMethod(cobrarBtn, "click", Qt::QueuedConnection);
        QMetaObject::invokeMethod(cobrarBtn, "click", Qt::QueuedConnection);
        QCoreApplication::processEvents();
        // A third direct call after the two queued clicks. All three together must record exactly
        // one sale.
        cierre()->cobrar();
        QCOMPARE(app().data().ventas.value().size(), 1u);
        QTRY_COMPARE(cierre()->vista(), CierreMesa::Vista::Hecha);
        QTRY_VERIFY(find(QStringLiteral("hechoView")));
        QCOMPARE(textOf(QStringLiteral("cobradoLabel")), QStringLiteral("$17.35"));
        QCOMPARE(textOf(QStringLiteral("metodoLabel")), QStringLiteral("Efectivo $"));
        QCOMPARE(textOf(QStringLiteral("libreLabel")), QStringLiteral("Mesa 1 quedó libre ✓"));

        // Stored: the sale and the freed table; the settings untouched.
        const std::string ventas = stored(keys::ventas);
        // The sale is stored with iva 0, while the tax settings below still have IVA on, so the
        // toggle applied to this bill only.
        QVERIFY(ventas.find("\"origen\":\"Mesa 1\",\"subtotal\":13.5,\"iva\":0,\"serv\":1.35,\"propina\":2.5,"
                            "\"empaque\":0") != std::string::npos);
        QVERIFY(stored(keys::mesas).find("{\"id\":1,\"name\":\"Mesa 1\",\"seats\":4,\"state\":\"libre\",\"cuenta\":[]}") !=
                std::string::npos);
        QVERIFY(stored(keys::taxcfg).find("\"ivaOn\":true") != std::string::npos);
        // The card behind is free at once.
        QCOMPARE(grid()->card(0).label, QStringLiteral("Libre"));
        QVERIFY(grid()->hitRect(0, MesaGrid::Hit::Cobrar).isEmpty());

        // The receipt, after the table is free, as often as asked.
        click(QStringLiteral("imprimirReciboButton"));
        QTRY_COMPARE(m_printed.size(), 2);
        QCOMPARE(m_printed[1].titulo, QStringLiteral("Recibo de consumo"));
        QVERIFY(m_printed[1].text().contains(QStringLiteral("2x Cachapa | 12.00")));
        QVERIFY(m_printed[1].text().contains(QStringLiteral("TOTAL | $17.35")));
        click(QStringLiteral("listoButton"));
        QTRY_VERIFY(!cierre());
        // Closing the done view adds no sale.
        QCOMPARE(app().data().ventas.value().size(), 1u);
    }

    void returnsShowAtOnceAndEmptyTheTable()
    {
        showMap();
        openCierre(0);
        // Edit mode relabels the button "✓ Listo" and shows the return hint.
        click(QStringLiteral("editarButton"));
        QCOMPARE(btn(QStringLiteral("editarButton"))->text(), QStringLiteral("✓ Listo"));
        QVERIFY(find<QLabel>(QStringLiteral("devolverHintLabel"))->isVisible());
        CuentaRows* rows = cierre()->rows();
        QTRY_VERIFY(!rows->minusRect(0).isEmpty());
        QTest::mouseClick(rows, Qt::LeftButton, {}, rows->minusRect(0).center());
        QTRY_COMPARE(rows->texts(0), (QStringList{"🫓", "1×", "Cachapa", "$6.00"}));
        // One Cachapa returned: 6.00 + 1.50 = 7.50.
        QCOMPARE(textOf(QStringLiteral("subtotalLabel")), QStringLiteral("$7.50"));
        QCOMPARE(app().data().devoluciones.value().size(), 1u);
        QVERIFY(stored(keys::devoluciones).find("\"qty\":1,\"price\":6,\"cost\":1,\"origen\":\"Mesa 1\"") !=
                std::string::npos);
        // The card behind the dialog already counts 2 units.
        QCOMPARE(grid()->texts(0)[3], QStringLiteral("4 puestos · 2 platos"));

        // Two more returns empty the table. Each waits until the previous one is no longer saving
        // and rows remain.
        for (int i = 0; i < 2; ++i) {
            QTRY_VERIFY(cierre()->rows() && cierre()->rows()->count() > 0 && !cierre()->guardado());
            rows = cierre()->rows();
            QTest::mouseClick(rows, Qt::LeftButton, {}, rows->minusRect(0).center());
        }
        QTRY_COMPARE(cierre()->vista(), CierreMesa::Vista::Vacia);
        QTRY_COMPARE(textOf(QStringLiteral("vaciaLabel")), QStringLiteral("No queda nada en la mesa"));
        QVERIFY(!btn(QStringLiteral("cobrarButton")));
        // Three returns in all, one per unit removed.
        QCOMPARE(app().data().devoluciones.value().size(), 3u);
        QVERIFY(stored(keys::mesas).find("\"state\":\"libre\",\"cuenta\":[]") != std::string::npos);
        QCOMPARE(grid()->card(0).label, QStringLiteral("Libre"));
        QVERIFY(grid()->hitRect(0, MesaGrid::Hit::Cobrar).isEmpty());
        click(QStringLiteral("cerrarVaciaButton"));
        QTRY_VERIFY(!cierre());
    }

    void presetsAndPackaging()
    {
        app().data().mesas.set({mesa(1, {linea(1, "Cachapa", 13.33, 1)}, "ocupada")});
        showMap();
        openCierre(0);
        // 15% of 13.33 is 1.9995, which fills the field as "2" and shows $2.00.
        click(QStringLiteral("propinaButton"), QStringLiteral("pct"), QStringLiteral("15"));
        QCOMPARE(find<QLineEdit>(QStringLiteral("propinaEdit"))->text(), QStringLiteral("2"));
        QVERIFY(btn(QStringLiteral("propinaButton"), QStringLiteral("pct"), QStringLiteral("15"))->property("chosen").toBool());
        QCOMPARE(textOf(QStringLiteral("propinaLabel")), QStringLiteral("$2.00"));
        // One press adds $0.50 of packaging.
        click(QStringLiteral("empaqueMasButton"));
        QCOMPARE(textOf(QStringLiteral("empaqueNotaLabel")), QStringLiteral("+$0.50 al total"));
        QCOMPARE(textOf(QStringLiteral("empaqueLabel")), QStringLiteral("$0.50"));
        // The 0% preset clears the typed tip and hides its label.
        click(QStringLiteral("propinaButton"), QStringLiteral("pct"), QStringLiteral("0"));
        QCOMPARE(find<QLineEdit>(QStringLiteral("propinaEdit"))->text(), QString());
        QVERIFY(!find<QLabel>(QStringLiteral("propinaLabel"))->isVisible());
        // Closing without charging records no sale.
        click(QStringLiteral("cerrarButton"));
        QTRY_VERIFY(!cierre());
        QCOMPARE(app().data().ventas.value().size(), 0u);
    }

    // The order screen's charge, pressed twice before the screen shows its done view.
    void orderScreenChargesOnceOnADoublePress()
    {
        app().irComanda();
        Comanda* c = nullptr;
        QTRY_VERIFY((c = find<Comanda>(QStringLiteral("comandaScreen"))));
        c->state().origen = QStringLiteral("Para llevar");
        c->state().agregar(*app().data().platos.value()[0]);
        // Setting fields directly, then calling rebuild by name through the meta-object, makes the
        // charge button enabled.
        c->state().method = QStringLiteral("pm");
        QMetaObject::invokeMethod(c, "rebuild");
        auto* b = find<QPushButton>(QStringLiteral("cobrarButton"));
        QVERIFY(b && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        QTest::mouseClick(b, Qt::LeftButton);
        // Two real clicks plus a direct call must still record a single sale.
        c->cobrar();
        QTRY_VERIFY(find(QStringLiteral("doneView")));
        QCOMPARE(app().data().ventas.value().size(), 1u);
    }
};

QTEST_MAIN(TstMesasScreen)
#include "tst_mesas_screen.moc"
