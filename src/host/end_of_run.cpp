#include "end_of_run.h"

#include "main_window.h"
#include "store/persistence.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QTimer>
#include <memory>

namespace kelu {

EndOfRun::EndOfRun(Persistence& persistence, MainWindow& window, QObject* parent)
    : QObject(parent), m_persistence(persistence)
{
    connect(&window, &MainWindow::closing, this, &EndOfRun::finish);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &EndOfRun::finish);
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        // The session may still be cancelled and the program go on, so this backup does not count
        // as the last one.
        connect(gui, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { takeLastBackup(); });
    connect(&m_signals, &QuitSignals::received, this, &EndOfRun::quitNow);
}

void EndOfRun::finish()
{
    if (m_finished) return;
    m_finished = true;
    takeLastBackup();
}

void EndOfRun::takeLastBackup()
{
    // Waited for: at a session end the program may be stopped as soon as this returns. Only the
    // backup's answer is awaited here, no input; a backup that never answers is given up on.
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    auto answered = std::make_shared<bool>(false);
    m_persistence.backups().doBackup([answered, waiting](bool) {
        *answered = true;
        if (waiting) waiting->quit();
    });
    m_persistence.store().flush();
    if (*answered) return;
    QTimer::singleShot(LAST_BACKUP_WAIT_MS, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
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
