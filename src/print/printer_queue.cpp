/*
 * Runs each lane's jobs in order on a thread created the first time that lane gets a job, and
 * reports answers on the owner's thread. A lane thread pops jobs under the lane's mutex, runs them
 * unlocked, puts the answer in m_done under m_mutex and queues answerDone, which emits sent in
 * job-number order. The destructor sets m_parar, drops unstarted jobs, joins every thread, then
 * answers what is left.
 */
#include "printer_queue.h"

#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>
#include <algorithm>
#include <deque>

namespace kelu {

struct PrinterQueue::Lane
{
    std::unique_ptr<QThread> thread;
    QMutex mutex;
    QWaitCondition wake;
    std::deque<std::pair<quint64, Job>> jobs; // under mutex
    bool quit = false;                        // under mutex
};

QString PrinterQueue::noImpreso()
{
    return QStringLiteral("el programa se cerró antes de imprimirlo");
}

PrinterQueue::PrinterQueue(const QString& threadName, QObject* parent)
    : QObject(parent), m_threadName(threadName)
{
}

PrinterQueue::~PrinterQueue()
{
    m_parar = true;
    for (auto& [name, lane] : m_lanes) {
        const QMutexLocker lock(&lane->mutex);
        lane->quit = true;
        lane->jobs.clear();
        lane->wake.wakeAll();
    }
    for (auto& [name, lane] : m_lanes)
        lane->thread->wait();
    // Answers from jobs that finished before the join are emitted first; every number still left
    // after that gets noImpreso().
    answerDone();
    QList<quint64> left(m_sinRespuesta.begin(), m_sinRespuesta.end());
    std::sort(left.begin(), left.end());
    m_sinRespuesta.clear();
    for (const quint64 job : left)
        emit sent(job, noImpreso());
}

quint64 PrinterQueue::post(const QString& lane, Job job)
{
    auto& l = m_lanes[lane];
    if (!l) {
        l = std::make_unique<Lane>();
        Lane* me = l.get();
        l->thread.reset(QThread::create([this, me] {
            for (;;) {
                std::pair<quint64, Job> next;
                {
                    const QMutexLocker lock(&me->mutex);
                    while (!me->quit && me->jobs.empty())
                        me->wake.wait(&me->mutex);
                    // quit is checked before a job is taken, so jobs still in the deque are never
                    // run once quit is set.
                    if (me->quit) return;
                    next = std::move(me->jobs.front());
                    me->jobs.pop_front();
                }
                const QString reason = next.second(m_parar);
                {
                    const QMutexLocker lock(&m_mutex);
                    m_done.insert(next.first, reason);
                }
                QMetaObject::invokeMethod(this, &PrinterQueue::answerDone, Qt::QueuedConnection);
            }
        }));
        l->thread->setObjectName(lane.isEmpty() ? m_threadName : m_threadName + QLatin1Char(' ') + lane);
        l->thread->start();
    }
    // Numbers start at 1 and rise by one with each post, across all lanes.
    const quint64 n = ++m_next;
    m_sinRespuesta.insert(n);
    const QMutexLocker lock(&l->mutex);
    l->jobs.emplace_back(n, std::move(job));
    l->wake.wakeOne();
    return n;
}

void PrinterQueue::answerDone()
{
    QHash<quint64, QString> done;
    {
        const QMutexLocker lock(&m_mutex);
        done.swap(m_done);
    }
    QList<quint64> jobs = done.keys();
    std::sort(jobs.begin(), jobs.end());
    for (const quint64 job : jobs)
        if (m_sinRespuesta.remove(job)) emit sent(job, done.value(job));
}

} // namespace kelu
