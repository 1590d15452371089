#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <functional>

namespace kelu {

// Print jobs run one after another on a thread of their own, so a printer that is off never holds
// up the screen. Each job answers with "" when it printed, else a phrase for a notice.
class PrinterQueue : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrinterQueue)

  public:
    ~PrinterQueue() override; // waits for the job being run, if any; the rest are dropped

  signals:
    void sent(quint64 job, const QString& reason);

  protected:
    PrinterQueue(const QString& threadName, QObject* parent);
    // Queues the job and returns its number, which `sent` reports.
    quint64 post(std::function<QString()> job);

  private:
    QThread m_thread;
    QObject* m_worker = nullptr;
    quint64 m_next = 0;
};

} // namespace kelu
