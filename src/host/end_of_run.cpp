#include "end_of_run.h"

#include "main_window.h"
#include "store/persistence.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace kelu {

EndOfRun::EndOfRun(Persistence& persistence, MainWindow& window, QuitSignals& quitSignals, QObject* parent)
    : QObject(parent), m_persistence(persistence)
{
    connect(&window, &MainWindow::closing, this, &EndOfRun::finish);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &EndOfRun::finish);
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        // The session may still be cancelled and the program go on, so this backup does not count
        // as the last one.
        connect(gui, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { takeLastBackup(); });
    connect(&quitSignals, &QuitSignals::received, this, &EndOfRun::quitNow);
}

void EndOfRun::finish()
{
    if (m_finished) return;
    m_finished = true;
    takeLastBackup();
}

void EndOfRun::takeLastBackup()
{
    // Waited for: at a session end the program may be stopped as soon as this returns.
    m_persistence.finalBackup();
}

void EndOfRun::quitNow()
{
    m_quitting = true;
    finish();
    // exit() rather than quit(): it also ends a modal dialog's loop, and closes nothing that
    // could refuse.
    QCoreApplication::exit(0);
}

} // namespace kelu
