#include "printer_queue.h"

namespace kelu {

PrinterQueue::PrinterQueue(const QString& threadName, QObject* parent) : QObject(parent)
{
    m_thread.setObjectName(threadName);
    m_worker = new QObject; // deleted on its own thread when the thread ends
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

PrinterQueue::~PrinterQueue()
{
    m_thread.quit();
    m_thread.wait();
}

quint64 PrinterQueue::post(std::function<QString()> job)
{
    const quint64 n = ++m_next;
    QMetaObject::invokeMethod(
        m_worker,
        [this, n, job = std::move(job)] {
            const QString reason = job();
            QMetaObject::invokeMethod(
                this, [this, n, reason] { emit sent(n, reason); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return n;
}

} // namespace kelu
