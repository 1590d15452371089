/*
 * Qt Test suite checking that what another terminal changes reaches the screens and dialogs open
 * here without throwing away what is being typed or chosen. Each test replaces a list in AppData
 * and then emits cambiosDeOtroEquipo with the changed keys, the same signal the store emits. It
 * then reads the visible labels, the grids and the dialog state. init fills in two ingredients,
 * two dishes and two tables before every test, and cleanup stops the app after it. The last test
 * uses a real PostgreSQL database, with a second Store and AppData acting as the other terminal.
 */
#include "../menu/menu_fixture.h"
#include "pg_cluster.h"
#include "store/key_catalog.h"
#include "store/store_db.h"
#include "ui/app_fixture.h"
#include "ui/frame/guardado.h"
#include "ui/frame/home.h"
#include "ui/menu/compras_recientes.h"
#include "ui/menu/dish_grid.h"
#include "ui/menu/ingredient_rows.h"
#include "ui/menu/menu.h"
#include "ui/menu/plato_modal.h"
#include "ui/service/cierre_mesa.h"
#include "ui/service/comanda.h"
#include "ui/service/cuenta_rows.h"
#include "ui/service/mesa_grid.h"
#include "ui/service/mesas.h"
#include "ui/service/pick_grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

using namespace kelu;

namespace {
// Every line gets the same emoji and an empty last field, so tests differ only in id, name, unit
// price and quantity.
LineaCuenta linea(std::int64_t id, const char* name, double price, std::int64_t qty)
{
    return LineaCuenta{id, QString::fromUtf8(name), QStringLiteral("🫓"), price, qty, {}};
}
// A table with no lines is "libre" and one with lines is "ocupada", so mesa(1) alone gives a free
// table and mesa(1, {…}) an occupied one.
Ptr<Mesa> mesa(std::int64_t id, QList<LineaCuenta> cuenta = {})
{
    Mesa m;
    m.id = id;
    m.name = QStringLiteral("Mesa %1").arg(id);
    m.state = cuenta.isEmpty() ? QStringLiteral("libre") : QStringLiteral("ocupada");
    m.cuenta = std::move(cuenta);
    return share(m);
}
// The warning the check-out must show whenever table 1 changed elsewhere, whether or not its
// account has been reloaded.
const QString MESA_CAMBIO = QStringLiteral("Esta mesa cambió en otro equipo; revisa la cuenta");
} // namespace

// What another terminal changed shows on the screen and dialog open here, without losing what
// is being composed; the data layer is driven as the store drives it.
class TstOtroEquipo : public QObject, public AppFixture
{
    Q_OBJECT

    AppData& data() { return app().data(); }
    // A dialog's old view lingers hidden until deleted: only what is shown counts.
    QString textOf(const QString& name)
    {
        // The first visible label with the name wins, and an empty string comes back when none is
        // visible.
        for (auto* l : all<QLabel>(name))
            if (l->isVisible()) return l->text();
        return {};
    }
    bool shown(const QString& name)
    {
        const auto ws = all(name);
        return std::any_of(ws.begin(), ws.end(), [](QWidget* w) { return w->isVisible(); });
    }
    // Another terminal put a line in table 1's account.
    void otroEquipoSumaAMesa1()
    {
        // Adds 3 Papelón at 1.5 to the 2 Cachapas at 6, so table 1's subtotal goes from 12 to 12 +
        // 4.5 = 16.5.
        data().mesas.set({mesa(1, {linea(1, "Cachapa", 6, 2), linea(2, "Papelón", 1.5, 3)}), mesa(2)});
        // Setting the list alone does not tell the screens; checkOutChargesOnlyTheAccountSeen
        // leaves out this emit on purpose to model news not yet arrived.
        emit data().cambiosDeOtroEquipo({QString(keys::mesas)});
    }
    CierreMesa* openCierre()
    {
        // Goes through the tables screen because the check-out is opened from it; null comes back
        // if that screen is not found.
        app().go(QStringLiteral("mesas"));
        auto* s = find<Mesas>(QStringLiteral("mesasScreen"));
        if (!s) return nullptr;
        s->abrirCierre(1);
        // Picks cash. The charge totals expected later are the subtotal times 1.26, e.g. 16.50 ×
        // 1.26 = 20.79.
        click(QStringLiteral("metodoButton"), QStringLiteral("method"), QStringLiteral("efectivo"));
        return s->cierre();
    }

private slots:
    void init()
    {
        start();
        data().ings.set({mkIng("maiz", "Maíz", "g", 5000, 0.01), mkIng("papelon", "Papelón", "g", 5000, 0.005)});
        data().platos.set({mkPlato(1, "Cachapa", "Platos fuertes", 6, {{"maiz", 100}}),
                           mkPlato(2, "Papelón", "Bebidas", 1.5, {{"papelon", 40}})});
        // Table 1 starts with 2 × 6 = $12.00 and table 2 starts free, so one of two tables is
        // occupied.
        data().mesas.set({mesa(1, {linea(1, "Cachapa", 6, 2)}), mesa(2)});
    }
    void cleanup() { stop(); }

    void homeFiguresFollow()
    {
        auto figure = [this] {
            auto* c = find(QStringLiteral("mesasCard"));
            auto* v = c ? c->findChild<QLabel*>(QStringLiteral("valueLabel")) : nullptr;
            return v ? v->text() : QString();
        };
        app().go(QStringLiteral("mesas"));
        app().go(QStringLiteral("home"));
        // QTRY because the home screen may not be built yet; afterwards the update is expected
        // right after the emit, with plain QCOMPARE.
        QTRY_COMPARE(figure(), QStringLiteral("1/2"));
        data().mesas.set({mesa(1, {linea(1, "Cachapa", 6, 2)}), mesa(2, {linea(2, "Papelón", 1.5, 1)})});
        emit data().cambiosDeOtroEquipo({QString(keys::mesas)});
        QCOMPARE(figure(), QStringLiteral("2/2"));
    }

    void tableMapFollows()
    {
        app().go(QStringLiteral("mesas"));
        Mesas* screen = nullptr;
        QTRY_VERIFY((screen = find<Mesas>(QStringLiteral("mesasScreen"))));
        MesaGrid* grid = screen->grid();
        // card(1) is table 2, free at first; the change frees table 1 and fills table 2.
        QCOMPARE(grid->card(1).label, QStringLiteral("Libre"));
        data().mesas.set({mesa(1), mesa(2, {linea(2, "Papelón", 1.5, 1)})});
        emit data().cambiosDeOtroEquipo({QString(keys::mesas)});
        QCOMPARE(grid->card(0).label, QStringLiteral("Libre"));
        QCOMPARE(grid->card(1).label, QStringLiteral("Ocupada"));
    }

    void orderScreenFollowsKeepingTheOrder_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addRow("stock") << QString(keys::ings);
        QTest::addRow("menu") << QString(keys::platos);
    }
    void orderScreenFollowsKeepingTheOrder()
    {
        QFETCH(QString, clave);
        app().irComanda();
        Comanda* c = nullptr;
        // Waits until the grid has a width, because cardRect would not give a point inside a card
        // before layout.
        QTRY_VERIFY((c = find<Comanda>(QStringLiteral("comandaScreen"))) && c->grid() && c->grid()->width() > 0);
        click(QStringLiteral("origenButton"), QStringLiteral("origen"), QStringLiteral("Para llevar"));
        QTRY_VERIFY(c->grid() && c->grid()->isVisible());
        QTest::mouseClick(c->grid(), Qt::LeftButton, {}, c->grid()->cardRect(0).center()); // Cachapa
        QTRY_COMPARE(c->state().cart.size(), 1);
        // With 5000 g of corn at 100 g per Cachapa, no badge shows; with 200 g, 200 / 100 gives
        // the badge "2" below.
        QCOMPARE(PickGrid::badge(c->grid()->item(0).portions), QString());

        // Elsewhere the corn ran low, or the dish got dearer.
        if (clave == keys::ings)
            data().ings.set({mkIng("maiz", "Maíz", "g", 200, 0.01), mkIng("papelon", "Papelón", "g", 5000, 0.005)});
        else
            data().platos.set({mkPlato(1, "Cachapa", "Platos fuertes", 9, {{"maiz", 100}}),
                               mkPlato(2, "Papelón", "Bebidas", 1.5, {{"papelon", 40}})});
        emit data().cambiosDeOtroEquipo({clave});
        if (clave == keys::ings)
            QCOMPARE(PickGrid::badge(c->grid()->item(0).portions), QStringLiteral("2"));
        else
            QCOMPARE(c->grid()->item(0).plato->price, 9.0);
        // The order being taken is as it was.
        QCOMPARE(c->state().cart.size(), 1);
        QCOMPARE(c->state().cart[0].qty, 1);
        // The cart keeps the 6 it was added at, even after the menu price becomes 9, and the total
        // stays 1 × 6 = $6.00.
        QCOMPARE(c->state().cart[0].price, 6.0);
        QCOMPARE(c->state().origen, std::optional<QString>(QStringLiteral("Para llevar")));
        QCOMPARE(textOf(QStringLiteral("totalLabel")), QStringLiteral("$6.00"));
    }

    void menuFollows()
    {
        app().go(QStringLiteral("menu"));
        // One DishGrid per category here: two categories at first, three once "Entradas" arrives.
        QTRY_COMPARE(all<DishGrid>(QString()).size(), 2);
        data().platos.set({mkPlato(1, "Cachapa", "Platos fuertes", 6, {{"maiz", 100}}),
                           mkPlato(2, "Papelón", "Bebidas", 1.5, {{"papelon", 40}}),
                           mkPlato(3, "Tequeños", "Entradas", 5, {{"maiz", 10}})});
        emit data().cambiosDeOtroEquipo({QString(keys::platos)});
        QCOMPARE(all<DishGrid>(QString()).size(), 3);
    }

    // A dish being created while another terminal adds one: the editor says so and keeps what is
    // typed; saved, the new dish takes the next id and the other's stays.
    void dishEditorKeepsTheFormAndTheOtherDish()
    {
        app().go(QStringLiteral("menu"));
        Menu* menu = nullptr;
        QTRY_VERIFY((menu = find<Menu>(QStringLiteral("menuScreen"))));
        menu->abrirCrear();
        auto* modal = find<PlatoModal>(QStringLiteral("platoModal"));
        QVERIFY(modal);
        QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("nombreEdit")), "Arepa");
        QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("precioEdit")), "3");
        // The ingredient row is set through the modal's state, so rebuildRows is needed for the
        // widgets to show it.
        modal->state().pickInRow(0, QStringLiteral("maiz"));
        modal->state().rows[0].q = QStringLiteral("120");
        modal->rebuildRows();
        // No warning before the change, so the one checked below comes from the emit.
        QVERIFY(!shown(QStringLiteral("cambioAviso")));

        data().platos.set({mkPlato(1, "Cachapa", "Platos fuertes", 6, {{"maiz", 100}}),
                           mkPlato(2, "Papelón", "Bebidas", 1.5, {{"papelon", 40}}),
                           mkPlato(3, "Tequeños", "Entradas", 5, {{"maiz", 10}})});
        emit data().cambiosDeOtroEquipo({QString(keys::platos)});
        QVERIFY(shown(QStringLiteral("cambioAviso")));
        QCOMPARE(textOf(QStringLiteral("cambioLabel")), QStringLiteral("Los datos cambiaron en otro equipo"));
        QVERIFY(shown(QStringLiteral("actualizarButton")));
        QCOMPARE(modal->findChild<QLineEdit*>(QStringLiteral("nombreEdit"))->text(), QStringLiteral("Arepa"));

        // Ids 1–3 are taken, including the other terminal's Tequeños, so the new dish gets 4 and
        // goes after it.
        click(QStringLiteral("guardarPlatoButton"));
        QTRY_VERIFY(!find(QStringLiteral("platoModal")));
        const auto& platos = data().platos.value();
        QCOMPARE(platos.size(), 4u);
        QCOMPARE(platos[2]->name, QStringLiteral("Tequeños"));
        QCOMPARE(platos[3]->name, QStringLiteral("Arepa"));
        QCOMPARE(platos[3]->id, 4);
    }

    void purchasesFollowKeepingTheForm()
    {
        app().lock().open();
        app().go(QStringLiteral("compras"));
        QLineEdit* desc = nullptr;
        QTRY_VERIFY((desc = find<QLineEdit>(QStringLiteral("descEdit"))));
        QTest::keyClicks(desc, "Servill");
        auto* recientes = find<ComprasRecientes>(QStringLiteral("comprasRecientes"));
        // No purchases at first, so the single line after the emit is the other terminal's.
        QCOMPARE(recientes->lineas().size(), 0);
        Compra c;
        c.id = 100;
        c.ts = 100;
        c.tipo = QStringLiteral("funcionamiento");
        c.desc = QStringLiteral("Agua");
        c.monto = 2;
        c.method = QStringLiteral("pm");
        data().compras.set({share(c)});
        emit data().cambiosDeOtroEquipo({QString(keys::compras)});
        QCOMPARE(recientes->lineas().size(), 1);
        QVERIFY(recientes->isVisible());
        // The same field, not one built again.
        QVERIFY(desc->isVisible());
        QCOMPARE(desc->text(), QStringLiteral("Servill"));
    }

    void inventoryFollowsKeepingTheSearch()
    {
        app().lock().open();
        app().go(QStringLiteral("inventario"));
        QLineEdit* search = nullptr;
        QTRY_VERIFY((search = find<QLineEdit>(QStringLiteral("buscarEdit"))));
        QTest::keyClicks(search, "pa");
        auto* rows = find<IngredientRows>(QStringLiteral("ingredientRows"));
        // Of the first two ingredients only Papelón matches "pa"; Papa adds a second match, listed
        // second.
        QCOMPARE(rows->shown().size(), 1);
        data().ings.set({mkIng("maiz", "Maíz", "g", 5000, 0.01), mkIng("papelon", "Papelón", "g", 5000, 0.005),
                         mkIng("papa", "Papa", "g", 300, 0.002)});
        emit data().cambiosDeOtroEquipo({QString(keys::ings)});
        QCOMPARE(rows->shown().size(), 2);
        QCOMPARE(rows->texts(1).first(), QStringLiteral("🧀 Papa"));
        QCOMPARE(search->text(), QStringLiteral("pa"));
    }

    // The check-out says the table changed and waits for "Actualizar"; what was chosen stays.
    void checkOutTellsOfAChangedTable()
    {
        CierreMesa* c = openCierre();
        QVERIFY(c);
        // 2 Cachapas × 6 = $12.00 before any change.
        QCOMPARE(textOf(QStringLiteral("subtotalLabel")), QStringLiteral("$12.00"));
        QVERIFY(!shown(QStringLiteral("cambioAviso")));
        // A change to sales only does not count as a change to the table being closed.
        emit data().cambiosDeOtroEquipo({QString(keys::ventas)});
        QVERIFY(!shown(QStringLiteral("cambioAviso")));

        otroEquipoSumaAMesa1();
        QVERIFY(shown(QStringLiteral("cambioAviso")));
        QCOMPARE(textOf(QStringLiteral("cambioLabel")), MESA_CAMBIO);
        // The account shown stays until asked for.
        QCOMPARE(c->rows()->count(), 1);
        QCOMPARE(textOf(QStringLiteral("subtotalLabel")), QStringLiteral("$12.00"));

        // Reloading takes the other terminal's line: 2 rows, 12 + 4.5 = $16.50, and Cobrar shows
        // 16.50 × 1.26 = $20.79.
        click(QStringLiteral("actualizarButton"));
        QCOMPARE(c->rows()->count(), 2);
        QCOMPARE(textOf(QStringLiteral("subtotalLabel")), QStringLiteral("$16.50"));
        QVERIFY(!shown(QStringLiteral("cambioAviso")));
        QCOMPARE(btn(QStringLiteral("cobrarButton"))->text(), QStringLiteral("Cobrar $20.79"));

        // Charged over there: the empty account says where it went.
        data().mesas.set({mesa(1), mesa(2)});
        emit data().cambiosDeOtroEquipo({QString(keys::mesas)});
        click(QStringLiteral("actualizarButton"));
        // Once the table is emptied and reloaded, the empty view keeps the warning and has no
        // reload button left to press.
        QCOMPARE(c->vista(), CierreMesa::Vista::Vacia);
        QCOMPARE(textOf(QStringLiteral("cambioLabel")), MESA_CAMBIO);
        QVERIFY(!shown(QStringLiteral("actualizarButton")));
    }

    // "Cobrar" on an account that is no longer the table's charges nothing: the new account is
    // shown, and the next press charges it.
    void checkOutChargesOnlyTheAccountSeen_data()
    {
        QTest::addColumn<bool>("avisado");
        QTest::addRow("told first") << true;
        QTest::addRow("not told yet") << false;
    }
    void checkOutChargesOnlyTheAccountSeen()
    {
        // With avisado the change is announced; without it the data changes silently and only the
        // press on Cobrar can find it.
        QFETCH(bool, avisado);
        CierreMesa* c = openCierre();
        QVERIFY(c);
        if (avisado)
            otroEquipoSumaAMesa1();
        else
            data().mesas.set({mesa(1, {linea(1, "Cachapa", 6, 2), linea(2, "Papelón", 1.5, 3)}), mesa(2)});
        // The account on screen (1 line) no longer matches the table (2 lines), so this press
        // records no sale and loads the new account instead.
        click(QStringLiteral("cobrarButton"));
        QCOMPARE(data().ventas.value().size(), 0u);
        QCOMPARE(c->vista(), CierreMesa::Vista::Cuenta);
        QVERIFY(shown(QStringLiteral("cambioAviso")));
        QCOMPARE(textOf(QStringLiteral("cambioLabel")), MESA_CAMBIO);
        // The new account is already shown, so there is nothing left for Actualizar to do.
        QVERIFY(!shown(QStringLiteral("actualizarButton")));
        QCOMPARE(c->rows()->count(), 2);
        QCOMPARE(btn(QStringLiteral("cobrarButton"))->text(), QStringLiteral("Cobrar $20.79"));

        // The second press charges what is now on screen: 16.5 × 1.26.
        click(QStringLiteral("cobrarButton"));
        QTRY_COMPARE(c->vista(), CierreMesa::Vista::Hecha);
        QCOMPARE(data().ventas.value().size(), 1u);
        QCOMPARE(data().ventas.value()[0]->total, 16.5 * 1.26);
    }

    void bannerWhileTheServerDoesNotAnswer_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addRow("wide") << QSize(1280, 800);
        QTest::addRow("narrow") << QSize(700, 600);
    }
    void bannerWhileTheServerDoesNotAnswer()
    {
        QFETCH(QSize, size);
        app().resize(size);
        // Widths under 860 give the mobile frame: 1280 is wide and 700 is narrow.
        QTRY_COMPARE(app().frame().isMobile(), size.width() < 860);
        QVERIFY(!shown(QStringLiteral("sinServidorBanner")));
        emit data().store().serverReachable(false);
        QVERIFY(shown(QStringLiteral("sinServidorBanner")));
        QCOMPARE(textOf(QStringLiteral("sinServidorLabel")),
                 QStringLiteral("Sin conexión con el servidor de datos · reintentando"));
        // It stays over a new frame and a new screen, and sits above the screen's content.
        app().toggleTheme();
        app().go(QStringLiteral("mesas"));
        QTRY_VERIFY(shown(QStringLiteral("sinServidorBanner")));
        auto* banner = find(QStringLiteral("sinServidorBanner"));
        auto* scroll = find(QStringLiteral("screenScroll"));
        // The banner's bottom edge sits exactly at the scroll area's top, so it covers none of the
        // screen's content.
        QCOMPARE(banner->mapTo(&app(), QPoint(0, banner->height())).y(), scroll->mapTo(&app(), QPoint()).y());
        QCOMPARE(banner->width(), scroll->width());
        emit data().store().serverReachable(true);
        QVERIFY(!shown(QStringLiteral("sinServidorBanner")));
    }

    // Two terminals on one shared database: this one charges a table the other has just added to.
    // The server refuses; the check-out shows the new account, not a failure to store.
    void checkOutChargeRefusedForAChangedTable()
    {
        test::PgTestDb db;
        if (!db.ok())
            QSKIP(qPrintable(db.why()));
        // Both terminals use this same location, so they share one database.
        const QString where = serverLocation(db.conninfo());
        Store otraStore(where);
        AppData otro(otraStore);
        otro.mesas.set({mesa(1, {linea(1, "Cachapa", 6, 2)}), mesa(2)});
        // flush makes sure the table is in the database before this terminal starts and reads it.
        otraStore.flush();
        // This terminal goes before the other and the database.
        const auto parar = qScopeGuard([this] { stop(); });

        // Drops the app that init built on the fixture's own data and builds one on the shared
        // database instead.
        stop();
        m_p = std::make_unique<Persistence>(where, nullptr);
        m_app = std::make_unique<App>(*m_p);
        m_app->resize(1280, 800);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        // Waits for the first read, so the check-out opens on the table the other terminal wrote.
        QTRY_VERIFY(data().listsRead());
        CierreMesa* c = openCierre();
        QVERIFY(c);
        QCOMPARE(c->rows()->count(), 1);

        // The other terminal adds to the table; this one charges before it has heard of it.
        otro.mesas.set({mesa(1, {linea(1, "Cachapa", 6, 2), linea(2, "Papelón", 1.5, 3)}), mesa(2)});
        // The addition reaches the database before this terminal charges, so its charge is made
        // against a changed table.
        otraStore.flush();
        QSignalSpy cambiada(&data(), &AppData::mesaCambiada);
        // Called directly, so the charge goes out before any news of the change can arrive.
        c->cobrar();
        QTRY_COMPARE(cambiada.size(), 1);
        QTRY_VERIFY(!c->guardado());
        QCOMPARE(c->vista(), CierreMesa::Vista::Cuenta);
        QVERIFY(shown(QStringLiteral("cambioAviso")));
        QCOMPARE(textOf(QStringLiteral("cambioLabel")), MESA_CAMBIO);
        // The refusal must not show up as a failure to store.
        QVERIFY(!shown(QStringLiteral("noGuardadoLabel")));
        QVERIFY(data().ventas.value().empty());
        // The table is put back as this terminal last heard of it; the other's line follows with
        // the next news from the server, and is taken when asked for.
        QTRY_VERIFY(c->rows()->count() == 2 || shown(QStringLiteral("actualizarButton")));
        if (c->rows()->count() != 2)
            click(QStringLiteral("actualizarButton"));
        QCOMPARE(c->rows()->count(), 2);
        QCOMPARE(btn(QStringLiteral("cobrarButton"))->text(), QStringLiteral("Cobrar $20.79"));

        // Seen, it is charged; the other terminal has the sale.
        click(QStringLiteral("cobrarButton"));
        QTRY_COMPARE(c->vista(), CierreMesa::Vista::Hecha);
        // The sale reaches the other terminal through the database, so it is waited for.
        QTRY_COMPARE(otro.ventas.value().size(), 1u);
        QCOMPARE(otro.ventas.value()[0]->total, 16.5 * 1.26);
    }
};

// Runs every private slot as a test, with init before it and cleanup after it.
QTEST_MAIN(TstOtroEquipo)
#include "tst_otro_equipo.moc"
