#pragma once
// Orders a thread that holds a database's write lock and a writer on another connection, so
// that the write is made while the lock is held, every run: the holder takes the lock, the
// writer starts, and the holder lets go only once the write has returned (a writer that does
// not wait fails at once) or, for a writer that waits as it should, a second after it started.
#include <chrono>
#include <condition_variable>
#include <mutex>

class LockHolder
{
public:
    // Holder: the lock is taken; returns when the write is done or has waited a second.
    void holdWhileTheOtherWrites()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_locked = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_writing; });
        m_changed.wait_for(lock, std::chrono::seconds(1), [this] { return m_written; });
    }
    // Holder: done (also when the lock could not be taken).
    void released()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_givenUp = true;
        m_changed.notify_all();
    }
    // Writer: waits until the lock is held; false when the holder gave up or 30 s passed.
    bool waitUntilLocked()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_locked || m_givenUp; });
        return m_locked;
    }
    void writing()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_writing = true;
        m_changed.notify_all();
    }
    void written()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_written = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_locked = false;
    bool m_writing = false;
    bool m_written = false;
    bool m_givenUp = false;
};
