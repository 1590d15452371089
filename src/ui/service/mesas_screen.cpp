/*
 * Builds the table map screen, passing a card's new-order action on to App::irComanda.
 */
#include "mesas.h"
#include "ui/frame/app.h"
#include "ui/frame/screens.h"

namespace kelu {

QWidget* makeMesasScreen(App& app)
{
    return new Mesas(
        app.data(), app.print(), [&app](const Ptr<Mesa>& m) { app.irComanda(m); }, app.frame().narrowScreens(), &app);
}

} // namespace kelu
