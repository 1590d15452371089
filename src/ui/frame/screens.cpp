/*
 * Maps screen ids to the factories that build each screen from the App. makeRegisteredScreen scans
 * the table in order, calls the first factory whose id matches, and returns nullptr for an id the
 * table lacks. The local factories also connect screen signals to App navigation.
 */
#include "screens.h"

#include "app.h"
#include "home.h"
#include "ui/menu/inventario.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_builder.h"
#include "ui/service/comanda.h"

namespace kelu {

namespace {

// Both callbacks capture app by reference, so app must outlive the Home widget.
QWidget* home(App& app)
{
    // The figures are read when shown, from the lists of the moment.
    auto* w = new Home(
        [&app](const QDate& today) {
            AppData& d = app.data();
            return HomeFigures::compute(d.ings.value(), d.ventasDelDia(today), d.mesas.value(), today,
                                        d.finDia());
        },
        [&app] { return app.data().finDia(); }, app.lock().unlocked(), app.frame().isMobile());
    // app is the context object, so these connections end when app is destroyed.
    QObject::connect(w, &Home::nuevaComanda, &app, [&app] { app.irComanda(); });
    QObject::connect(w, &Home::verInventario, &app, [&app] { app.go(QStringLiteral("inventario")); });
    return w;
}

QWidget* comanda(App& app)
{
    return new Comanda(app.data(), app.print(), app.frame().comandaMesa(), app.frame().narrowScreens(), &app);
}

QWidget* menu(App& app)
{
    auto* w = new Menu(app.data(), app.lock(), &app);
    QObject::connect(w, &Menu::generarMenu, &app, [&app] { abrirMenuBuilder(app); });
    return w;
}

QWidget* inventario(App& app)
{
    // The callback writes the edited ingredient list back into the app's data with set.
    return new Inventario(app.data().ings.value(),
                          [&app](Lista<Ingrediente> l) { app.data().ings.set(std::move(l)); });
}

struct Registered
{
    const char* id;
    QWidget* (*make)(App&);
};

// The first matching entry wins, so a duplicated id would hide every later entry.
const Registered SCREENS[] = {
    {"home", &home},
    {"comanda", &comanda},
    {"menu", &menu},
    {"inventario", &inventario},
    {"mesas", &makeMesasScreen},
    {"compras", &makeComprasScreen},
    {"precios", &makePreciosScreen},
    {"balance", &makeBalanceScreen},
    {"reportes", &makeReportesScreen},
    {"admin", &makeAdminScreen},
};

} // namespace

QWidget* makeRegisteredScreen(App& app, const QString& id)
{
    // Linear scan with a Latin-1 comparison.
    for (const auto& s : SCREENS)
        if (id == QLatin1String(s.id))
            return s.make(app);
    return nullptr;
}

} // namespace kelu
