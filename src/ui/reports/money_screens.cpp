/*
 * Builds the two money screens from the app's data and narrow-screen setting; the balance also
 * gets the app's printing.
 */
#include "ui/frame/screens.h"

#include "ui/frame/app.h"
#include "ui/reports/balance.h"
#include "ui/reports/reportes.h"

namespace kelu {

QWidget* makeReportesScreen(App& app)
{
    return new ReportesComida(app.data(), app.frame().narrowScreens(), &app);
}

QWidget* makeBalanceScreen(App& app)
{
    return new Balance(app.data(), app.print(), app.frame().narrowScreens(), &app);
}

} // namespace kelu
