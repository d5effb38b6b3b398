#include "GateSessionCloser.h"

#include <utility>

GateSessionCloser::GateSessionCloser(Logout logout)
    : m_logout(std::move(logout))
    , m_thread([this] { run(); })
{
}

GateSessionCloser::~GateSessionCloser()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

QString GateSessionCloser::terminalOf(const QString& ip, int port)
{
    return ip + QLatin1Char(':') + QString::number(port);
}

void GateSessionCloser::close(int64_t handle, const QString& terminal)
{
    if (handle <= 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back({handle, terminal});
        ++m_pending[terminal];
    }
    m_changed.notify_all();
}

void GateSessionCloser::waitForTerminal(const QString& terminal)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_pending.find(terminal) == m_pending.end(); });
}

void GateSessionCloser::waitForAll()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_jobs.empty() && m_running == 0; });
}

void GateSessionCloser::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return;  // stopping, with nothing left to end
        const Job job = m_jobs.front();
        m_jobs.pop_front();
        ++m_running;
        lock.unlock();
        m_logout(job.handle);
        lock.lock();
        --m_running;
        if (--m_pending[job.terminal] == 0)
            m_pending.erase(job.terminal);
        m_changed.notify_all();
    }
}
