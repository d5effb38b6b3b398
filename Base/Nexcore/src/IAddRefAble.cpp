#include "IAddRefAble.h"

#include "ThreadSignalStack.h"

IAddRefAble::IAddRefAble()
{
    // Both run on the object's own thread, before its loop and after it.
    connect(this, &QThread::started, [this] {
        m_ended.store(false);
        m_began.store(true);
    });
    connect(this, &QThread::finished, [this] { m_ended.store(true, std::memory_order_release); });
}

IAddRefAble::~IAddRefAble()
{
    StopThread();
}

int IAddRefAble::AddRef()
{
    std::lock_guard<std::mutex> lock(m_countMutex);
    return ++m_count;
}

int IAddRefAble::Release()
{
    std::unique_lock<std::mutex> lock(m_countMutex);
    const int count = m_count - 1;
    if (count == 0) {
        m_count = 0;
        lock.unlock();
        delete this;
        return 0;
    }
    m_count = count < 0 ? 0 : count;
    return count;
}

int IAddRefAble::RefCount() const
{
    std::lock_guard<std::mutex> lock(m_countMutex);
    return m_count;
}

void IAddRefAble::run()
{
    orvane::EnsureThreadSignalStack();
    while (!m_stop.load()) {
        WorkStep();
        QThread::msleep(1);
    }
}

void IAddRefAble::StopThread()
{
    m_stop.store(true);
    // The loop sees the flag within a millisecond; looking again every 50 ms keeps the stopping
    // thread from depending on anything but the flag. The object's own thread cannot outwait
    // itself and returns at once.
    if (QThread::currentThread() == this)
        return;
    while (isRunning() || (m_began.load() && !m_ended.load(std::memory_order_acquire)))
        QThread::msleep(50);
}
