#pragma once

#include "quit_signals.h"

#include <QObject>

namespace kelu {

class MainWindow;
class Persistence;

// Every normal way the program ends takes the last backup, after every pending store write: the
// window closed; the application quitting (aboutToQuit, also when no window was closed); the
// desktop session ending (commitDataRequest: at a Windows shutdown or log-off the program may be
// ended without its window ever closing); and on Unix SIGTERM, SIGINT or SIGHUP, which end the
// event loops as a normal quit does so that everything is released (the lock file too).
class EndOfRun : public QObject
{
    Q_OBJECT
  public:
    // quitSignals is made by the caller as early as possible, so that a signal before this exists
    // already ends the program normally.
    EndOfRun(Persistence& persistence, MainWindow& window, QuitSignals& quitSignals, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(EndOfRun)

    // The last backup; once per run, as the window's close and the quit that follows both ask.
    void finish();
    // A termination signal: the last backup, then every running event loop ends.
    void quitNow();
    // True once a signal asked to quit; a caller about to enter an event loop should not.
    bool quitting() const { return m_quitting; }

  private:
    void takeLastBackup();
    Persistence& m_persistence;
    bool m_finished = false;
    bool m_quitting = false;
};

} // namespace kelu
