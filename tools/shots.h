#pragma once

#include <QString>

class QWidget;

namespace kelu {
class App;
class MainWindow;
} // namespace kelu

// Screenshots of each area, one file per area: the main program calls every area once per theme
// and layout, with the sample restaurant loaded, the owner lock closed and home showing.
namespace kelu::shots {

extern QString g_out;
void settle();
void save(QWidget* w, const QString& name); // g_out/name.png

struct Context
{
    App& app;
    MainWindow& window;
    QString theme;  // "dark" | "light"
    QString layout; // "wide" | "narrow"
    bool narrow;
    QString name(const QString& base) const; // base-theme-layout
    void save(QWidget* w, const QString& base) const;
};

void mesas(const Context& c);
void admin(const Context& c);
void backups(const Context& c);
void kitchen(const Context& c);
void money(const Context& c);

// Printed documents, once per run (theme-free), written as PNG/PDF under g_out.
void mesasDocuments(App& app);
void kitchenDocuments(App& app);
void moneyDocuments(App& app);

} // namespace kelu::shots
