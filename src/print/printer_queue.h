#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace kelu {

// Print jobs run on threads of their own, so a printer that is off never holds up the screen. Jobs
// for one printer (one lane) run one after another; each printer has its own thread, so one that
// is off never holds up another. Each job answers once with "" when it printed, else a phrase for
// a notice.
class PrinterQueue : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrinterQueue)

  public:
    // The answer of a job the program ended before it printed.
    static QString noImpreso();

    // Asks the job being run to give up soon and waits for it; the jobs not started are not run.
    // Every job not answered yet is answered here, before the queue is gone: its own answer when it
    // ended, else noImpreso().
    ~PrinterQueue() override;

    // Jobs given and not answered yet.
    int pendientes() const { return static_cast<int>(m_sinRespuesta.size()); }

  signals:
    void sent(quint64 job, const QString& reason);

  protected:
    // A job may watch `parar`: set when the queue is being destroyed, it asks the job to end soon.
    using Job = std::function<QString(const std::atomic_bool& parar)>;

    PrinterQueue(const QString& threadName, QObject* parent);
    // Queues the job behind the lane's earlier ones and returns its number, which `sent` reports.
    quint64 post(const QString& lane, Job job);

  private:
    struct Lane;
    void answerDone();

    QString m_threadName;
    std::atomic_bool m_parar = false;
    std::map<QString, std::unique_ptr<Lane>> m_lanes;
    QMutex m_mutex;
    QHash<quint64, QString> m_done; // answers from the lanes not yet given, under m_mutex
    QSet<quint64> m_sinRespuesta;
    quint64 m_next = 0;
};

} // namespace kelu
