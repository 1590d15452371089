// Renders the built screens from a sample restaurant to PNG files, in both themes and both layouts.
#include "host/main_window.h"
#include "model/clock.h"
#include "sample_restaurant.h"
#include "shots.h"
#include "store/persistence.h"
#include "ui/frame/app.h"
#include "ui/frame/pin.h"
#include "ui/frame/pin_card.h"
#include "ui/frame/bcv_editor.h"
#include "ui/frame/widgets.h"
#include "ui/menu/menu.h"
#include "ui/menu/picker_state.h"
#include "ui/menu/plato_modal.h"
#include "ui/service/comanda.h"
#include "ui/print/document_painter.h"
#include "ui/service/pick_grid.h"
#include "ui/print/print_service.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>

using namespace kelu;

namespace kelu::shots {
// Output folder for every image; main sets it before anything is saved.
QString g_out;

// Five rounds of event processing, each followed by a 20 ms wait, give layouts and deferred
// repaints about 100 ms to land before a grab.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

// Settles first, then grabs the widget's own rendering into name.png under g_out and prints the
// path on standard output.
void save(QWidget* w, const QString& name)
{
    settle();
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    w->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// For example, "mesas" in the dark wide pass becomes "mesas-dark-wide".
QString Context::name(const QString& base) const
{
    return base + QLatin1Char('-') + theme + QLatin1Char('-') + layout;
}

void Context::save(QWidget* w, const QString& base) const
{
    shots::save(w, name(base));
}
} // namespace kelu::shots

using namespace kelu::shots;

int main(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("com.kelu.pos"));
    QApplication qapp(argc, argv);
    // The first argument is the output folder; without it, images go to "screenshots" under the
    // working directory.
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    // The wide layout's window, "1280x800" unless given (the smallest is "900x600").
    QSize wide(1280, 800);
    if (argc > 2) {
        // A size such as "1440x900" splits into two positive numbers and replaces the default.
        // Anything else, like "1440" or "0x900", keeps 1280x800.
        const QStringList wh = QString::fromLatin1(argv[2]).split(QLatin1Char('x'));
        if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0)
            wide = QSize(wh[0].toInt(), wh[1].toInt());
    }
    QDir().mkpath(g_out);
    // The store lives in a temporary folder that is removed at exit, so every run starts from an
    // empty store.
    QTemporaryDir tmp;
    // Fixing the clock at 20:15 today keeps the times shown the same on every run that day. The
    // sample sales end one minute before it.
    Clock::setFixed(QDateTime(QDate::currentDate(), QTime(20, 15)).toMSecsSinceEpoch());

    // No backup service is given to this store.
    Persistence persistence(tmp.filePath(QStringLiteral("kelu.db")), nullptr);
    MainWindow window;
    window.setMinimumSize(300, 300); // the narrow layout only shows below the window's minimum width
    auto* app = new App(persistence);
    window.setCentralWidget(app);
    // The sample data is filled through the App's own data. The print backend is replaced and
    // restart is called before the window is shown.
    fillSampleRestaurant(app->data(), Clock::nowMs());
    app->print().setBackend([](const Documento&) {}); // never open a dialog here
    app->restart();
    window.show();

    // Dark goes first. toggleTheme flips the theme, so it is called only when the current theme
    // differs from the wanted one.
    for (const bool light : {false, true}) {
        const QString theme = light ? QStringLiteral("light") : QStringLiteral("dark");
        if (app->data().lightTheme() != light)
            app->toggleTheme();
        for (const bool narrow : {false, true}) {
            const QString layout = narrow ? QStringLiteral("narrow") : QStringLiteral("wide");
            window.resize(narrow ? QSize(820, 900) : wide);
            settle();
            // Each screen set starts locked at home, so every pass takes its shots from the same
            // state.
            app->lock().bloquear();
            app->go(QStringLiteral("home"));
            save(&window, QStringLiteral("home-locked-%1-%2").arg(theme, layout));
            app->go(QStringLiteral("inventario"));
            save(&window, QStringLiteral("pin-create-%1-%2").arg(theme, layout));
            // The drawer exists only in the narrow layout. It is opened, saved once per theme and
            // closed again.
            if (narrow) {
                app->frame().toggleMenu();
                save(&window, QStringLiteral("drawer-%1").arg(theme));
                app->frame().toggleMenu();
            }
            app->lock().open();
            app->go(QStringLiteral("home"));
            save(&window, QStringLiteral("home-unlocked-%1-%2").arg(theme, layout));
            app->lock().bloquear();
            // A hashed PIN is set so the admin screen asks for it. It is cleared below, so later
            // shots and the next pass start with no PIN.
            app->data().setPinText(pin::hashed(QStringLiteral("2580")));
            app->go(QStringLiteral("admin"));
            save(&window, QStringLiteral("pin-entry-%1-%2").arg(theme, layout));
            auto* modal = new PinModal(app->lock(), app);
            save(&window, QStringLiteral("pin-modal-%1-%2").arg(theme, layout));
            modal->close();
            app->data().setPinText(QString());

            // Menu, dish editor and inventory, as the owner sees them.
            app->lock().open();
            app->go(QStringLiteral("menu"));
            save(&window, QStringLiteral("menu-%1-%2").arg(theme, layout));
            // After go("menu") the current screen widget is the Menu, whose editor opens on the
            // first dish.
            auto* menu = qobject_cast<Menu*>(app->screenWidget());
            menu->abrirEditar(app->data().platos.value()[0]);
            save(&window, QStringLiteral("editor-%1-%2").arg(theme, layout));
            auto* editor = app->findChild<PlatoModal*>();
            editor->state().addRow();
            // After addRow the new row is the last one, at index rows.size() - 1. Its fields are
            // filled as typed text, and rebuildRows is called through the meta-object system, so
            // it must stay a slot or invokable.
            editor->state().pickInRow(static_cast<int>(editor->state().rows.size()) - 1, NUEVO_INGREDIENTE);
            editor->state().rows.last().nName = QStringLiteral("Tocineta");
            editor->state().rows.last().q = QStringLiteral("30");
            editor->state().rows.last().nCost = QStringLiteral("0.012");
            QMetaObject::invokeMethod(editor, "rebuildRows");
            settle();
            if (auto* scroll = editor->findChild<QScrollArea*>())
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            save(&window, QStringLiteral("editor-nuevo-ingrediente-%1-%2").arg(theme, layout));
            // The dishes changed on another terminal meanwhile.
            if (auto* scroll = editor->findChild<QScrollArea*>())
                scroll->verticalScrollBar()->setValue(0);
            // The editor is scrolled back to the top before being told of the change, so that shot
            // shows its first rows.
            editor->datosCambiados(app->data().ings.value(), app->data().platos.value());
            save(&window, QStringLiteral("editor-otro-equipo-%1-%2").arg(theme, layout));
            editor->close();
            app->go(QStringLiteral("inventario"));
            save(&window, QStringLiteral("inventario-%1-%2").arg(theme, layout));
            app->lock().bloquear();

            // Order screen: empty, with a cart for take-away, and the done view.
            app->irComanda();
            save(&window, QStringLiteral("comanda-vacia-%1-%2").arg(theme, layout));
            auto* comanda = qobject_cast<Comanda*>(app->screenWidget());
            // The cart holds two of the first dish and one of the seventh, for take-away, paid by
            // "pm". rebuild is called by name so the screen redraws from this state.
            comanda->state().origen = QStringLiteral("Para llevar");
            comanda->state().agregar(*app->data().platos.value()[0]);
            comanda->state().agregar(*app->data().platos.value()[0]);
            comanda->state().agregar(*app->data().platos.value()[6]);
            comanda->state().emp = 1;
            comanda->state().method = QStringLiteral("pm");
            QMetaObject::invokeMethod(comanda, "rebuild");
            save(&window, QStringLiteral("comanda-carrito-%1-%2").arg(theme, layout));
            comanda->cobrar();
            // QTest::qWaitFor gives up after its default timeout and its result is ignored, so the
            // shot is saved even if the done view never appears.
            static_cast<void>(QTest::qWaitFor([app] { return app->findChild<QWidget*>(QStringLiteral("doneView")) != nullptr; }));
            save(&window, QStringLiteral("comanda-cobrada-%1-%2").arg(theme, layout));
            app->go(QStringLiteral("home"));

            // Each area function saves its own shots with this context. Relocking and going home
            // after each one gives the next area the same starting point.
            const Context ctx{*app, window, theme, layout, narrow};
            for (auto* area : {&mesas, &admin, &backups, &kitchen, &money}) {
                area(ctx);
                app->lock().bloquear();
                app->go(QStringLiteral("home"));
            }
        }
        // The change-PIN form and the rate editor as the settings screen will hold them.
        QWidget panel;
        panel.setObjectName(QStringLiteral("app"));
        panel.setAutoFillBackground(true);
        auto* box = new QVBoxLayout(&panel);
        box->setContentsMargins(24, 24, 24, 24);
        auto* card = new Card(&panel);
        card->body()->addWidget(label(QStringLiteral("🔐 Clave del dueño"), "h2", card));
        card->body()->addWidget(new CambiarPin(app->lock(), card));
        box->addWidget(card);
        auto* rate = new Card(&panel);
        // Rate changes made in this editor are discarded.
        rate->body()->addWidget(new BcvEditor(app->data().bcv(), [](double) {}, rate));
        box->addWidget(rate);
        panel.resize(460, 720);
        panel.show();
        save(&panel, QStringLiteral("cambiar-pin-%1").arg(theme));
    }
    // The printed documents, as the printer gets them.
    ReciboVentaData recibo;
    // The figures agree: 2*8.5 + 2*1.5 = 20, 16% of 20 is 3.2, 10% is 2, and 20 + 3.2 + 2 + 2
    // (tip) = 27.2.
    recibo.origen = QStringLiteral("Mesa 2");
    recibo.items = {{QStringLiteral("Pabellón criollo"), 2, 8.5}, {QStringLiteral("Papelón con limón"), 2, 1.5}};
    recibo.subtotal = 20;
    recibo.iva = 3.2;
    recibo.serv = 2;
    recibo.propina = 2;
    recibo.personas = 3;
    recibo.ivaPct = 16;
    recibo.servPct = 10;
    recibo.total = 27.2;
    recibo.method = QStringLiteral("pm");
    const Perfil perfil = app->data().perfil.value();
    DocumentPainter(reciboVenta(recibo, perfil, app->data().bcv())).image().save(g_out + QStringLiteral("/doc-recibo.png"));
    // The same data with pagado false is saved as the unpaid account.
    recibo.pagado = false;
    DocumentPainter(reciboVenta(recibo, perfil, app->data().bcv())).image().save(g_out + QStringLiteral("/doc-cuenta.png"));
    ComandaData ticket;
    ticket.origen = QStringLiteral("Mesa 2");
    ticket.items = {{QStringLiteral("Pabellón criollo"), 2, 0}, {QStringLiteral("Tequeños (6)"), 1, 0}};
    DocumentPainter(comandaCocina(ticket)).image().save(g_out + QStringLiteral("/doc-comanda.png"));
    // The closing figures agree: 2200 + 200.75 + 100 = 2500.75 in sales, split 1500.75 + 1000 by
    // method, and 2500.75 - 800 - 120 = 1580.75 net.
    CierreData z;
    z.fecha = QStringLiteral("15/12/2026");
    z.nComandas = 12;
    z.tVentas = 2500.75;
    z.tSub = 2200;
    z.tIva = 200.75;
    z.tServ = 100;
    z.tCogs = 800;
    z.gFunc = 120;
    z.neta = 1580.75;
    z.porMetodo = {{QStringLiteral("pm"), QStringLiteral("Pago Móvil"), QStringLiteral("phone"), QStringLiteral("#2ED8A3"),
                    1500.75},
                   {QStringLiteral("zelle"), QStringLiteral("Zelle"), QStringLiteral("banknote"), QStringLiteral("#6C5CE7"),
                    1000}};
    DocumentPainter(reciboCierre(z, perfil)).image().save(g_out + QStringLiteral("/doc-cierre.png"));
    BalanceData bal;
    bal.periodo = QStringLiteral("Diciembre 2026");
    bal.count = 320;
    bal.total = 4800;
    bal.costo = 1700;
    // Profit is total minus cost: 4800 - 1700 = 3100.
    bal.ganancia = 3100;
    DocumentPainter(reciboBalance(bal, perfil)).image().save(g_out + QStringLiteral("/doc-balance.png"));
    // The same closing report is also written as a PDF.
    DocumentPainter(reciboCierre(z, perfil)).writePdf(g_out + QStringLiteral("/doc-cierre.pdf"));
    std::printf("%s/doc-*.png\n", qPrintable(g_out));
    for (auto* area : {&mesasDocuments, &kitchenDocuments, &moneyDocuments})
        area(*app);
    return 0;
}
