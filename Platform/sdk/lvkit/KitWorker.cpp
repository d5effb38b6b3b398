#include "KitWorker.h"

#include <algorithm>

namespace lvkit {

KitWorker::KitWorker() : m_thread([this] { Run(); }) {}

KitWorker::~KitWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void KitWorker::Post(const void* tag, int delayMs, std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, delayMs)),
                           m_sequence++, tag, std::move(task)});
    }
    m_wake.notify_all();
}

void KitWorker::WaitIdleLocked(std::unique_lock<std::mutex>& lock, const void* tag)
{
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    m_idle.wait(lock, [&] { return m_running != tag; });
}

void KitWorker::Cancel(const void* tag)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(), [&](const Task& t) { return t.tag == tag; }),
                  m_tasks.end());
    WaitIdleLocked(lock, tag);
}

void KitWorker::WaitIdle(const void* tag)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    WaitIdleLocked(lock, tag);
}

void KitWorker::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (m_tasks.empty()) {
            m_wake.wait(lock);
            continue;
        }
        auto next = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        });
        if (next->due > std::chrono::steady_clock::now()) {
            // A copy: the wait reads its deadline again after waking, and a Post meanwhile may
            // have moved the tasks.
            const auto due = next->due;
            m_wake.wait_until(lock, due);
            continue;
        }
        Task task = std::move(*next);
        m_tasks.erase(next);
        m_running = task.tag;
        lock.unlock();
        task.run();
        task.run = nullptr;
        lock.lock();
        m_running = nullptr;
        m_idle.notify_all();
    }
}

KitWorker& Worker()
{
    static KitWorker worker;
    return worker;
}

} // namespace lvkit
