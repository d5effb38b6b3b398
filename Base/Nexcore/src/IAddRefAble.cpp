#include "IAddRefAble.h"

#include "ThreadSignalStack.h"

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
    if (QThread::currentThread() != this)
        wait();
}
