/*
 * Factories for the Compras and Precios screens, built from the app's data and its narrow-screen
 * setting; only Compras gets the app as its parent.
 */
#include "compras.h"
#include "precios.h"
#include "ui/frame/app.h"
#include "ui/frame/screens.h"

namespace kelu {

QWidget* makeComprasScreen(App& app)
{
    return new Compras(app.data(), app.frame().narrowScreens(), &app);
}

QWidget* makePreciosScreen(App& app)
{
    return new Precios(app.data(), app.frame().narrowScreens());
}

} // namespace kelu
