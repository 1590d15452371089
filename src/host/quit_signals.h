#pragma once

#include <QObject>

class QSocketNotifier;

namespace kelu {

// SIGTERM (a shutdown, a service manager), SIGINT (Ctrl+C) and SIGHUP (the session's terminal
// going away) reach the event loop as received() instead of ending the program on the spot. The
// handler only writes the signal's number into a pipe, which is all a signal handler may safely
// do. After the first one the system's default comes back, so a second signal ends at once. Only
// one instance may exist; elsewhere than on Unix it does nothing.
class QuitSignals : public QObject
{
    Q_OBJECT
  public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    Q_DISABLE_COPY_MOVE(QuitSignals)

signals:
    void received(int signal);

  private:
    void readPipe();
    void restoreDefaults();
    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
};

} // namespace kelu
