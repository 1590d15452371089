/*
 * Runs posted jobs one at a time on a single thread, in posting order, with one mutex guarding the
 * queue and the busy and stop flags. post queues a job and wakes the loop, run posts one and
 * blocks until it has finished, and waitIdle blocks until the queue is empty and no job is
 * running.
 */
#include "serial_worker.h"

#include <future>

namespace kelu {

SerialWorker::SerialWorker() : m_thread([this] { loop(); }) {}

SerialWorker::~SerialWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

void SerialWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_cv.notify_one();
}

void SerialWorker::run(const std::function<void()>& job)
{
    // Called from a job, waiting on the queue would deadlock on itself, so the job runs in place.
    if (std::this_thread::get_id() == m_thread.get_id()) {
        job();
        return;
    }
    std::promise<void> done;
    auto fut = done.get_future();
    // The job and promise are taken by reference; fut.get() keeps this frame alive until the
    // promise is set.
    post([&job, &done] {
        try {
            job();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    fut.get(); // a job's failure is the caller's, on the caller's thread
}

void SerialWorker::waitIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void SerialWorker::loop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            // A stop is honoured only once the queue is empty, so the destructor lets every queued
            // job run first.
            if (m_jobs.empty()) {
                m_idle.notify_all();
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_busy = true;
        }
        try {
            job();
        } catch (...) {
            // A failing job fails alone: jobs report their own failures, and the thread and the
            // jobs queued behind it go on.
        }
        {
            std::lock_guard lock(m_mutex);
            m_busy = false;
            if (m_jobs.empty())
                m_idle.notify_all();
        }
    }
}

} // namespace kelu
