#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kelu {

// One background thread that runs jobs in the order they were posted.
class SerialWorker
{
public:
    SerialWorker();
    ~SerialWorker(); // runs what is queued, then stops
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void post(std::function<void()> job);
    // Runs the job after everything posted before it, and waits for it.
    void run(const std::function<void()>& job);
    void waitIdle();

private:
    void loop();
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace kelu
