#include "RecordQueue.h"

bool RecordQueue::pushUnlessStopped(const ProtoRecord& record)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
            return false;
        m_records.push_back(std::make_unique<ProtoRecord>(record));
    }
    m_arrived.notify_one();
    return true;
}

std::unique_ptr<ProtoRecord> RecordQueue::tryTake()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_records.empty())
        return nullptr;
    std::unique_ptr<ProtoRecord> record = std::move(m_records.front());
    m_records.pop_front();
    return record;
}

bool RecordQueue::waitForWork()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_arrived.wait(lock, [this] { return m_stop || !m_records.empty(); });
    return !m_stop;
}

void RecordQueue::setStopped(bool stopped)
{
    // Notified under the lock: whoever takes the lock next (a stop that then frees the queue)
    // is sure the thread has finished with the condition variable.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = stopped;
    m_arrived.notify_all();
}

bool RecordQueue::stopped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}

void RecordQueue::clear()
{
    std::deque<std::unique_ptr<ProtoRecord>> dropped;
    std::lock_guard<std::mutex> lock(m_mutex);
    dropped.swap(m_records);
}
