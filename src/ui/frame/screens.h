#pragma once

#include <QString>

class QWidget;

namespace kelu {

class App;

// The screens the frame can show, each built by one factory from what the frame hands it.
// Adding a screen is one factory and one line in the table (screens.cpp). Returns nullptr for
// an id with no screen yet. The frame puts the owner lock in front of locked screens itself.
QWidget* makeRegisteredScreen(App& app, const QString& id);

// Factories defined with their screens; nullptr while a screen is not built.
QWidget* makeMesasScreen(App& app);
QWidget* makeAdminScreen(App& app);
QWidget* makeComprasScreen(App& app);
QWidget* makePreciosScreen(App& app);
QWidget* makeReportesScreen(App& app);
QWidget* makeBalanceScreen(App& app);

} // namespace kelu
