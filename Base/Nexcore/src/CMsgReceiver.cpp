#include "CMsgReceiver.h"

#include "ThreadSignalStack.h"

CMsgReceiver::CMsgReceiver(bool stopped) : m_queue(stopped) {}

CMsgReceiver::~CMsgReceiver()
{
    // Subclasses stop the thread in their own destructors, before their handler goes away;
    // this is the last line of defence.
    stopAndJoin();
}

int CMsgReceiver::postMessage(const ProtoRecord& record)
{
    if (record.nSync == 0 && m_queue.pushUnlessStopped(record))
        return 0;
    ProtoRecord copy = record;
    return handleMessage(copy);
}

bool CMsgReceiver::processNext()
{
    std::unique_ptr<ProtoRecord> record = m_queue.tryTake();
    if (!record)
        return false;
    handleMessage(*record);
    return true;
}

void CMsgReceiver::stop()
{
    m_queue.setStopped(true);
}

void CMsgReceiver::startQueue()
{
    m_queue.setStopped(false);
    if (!isRunning())
        start(QThread::InheritPriority);
}

void CMsgReceiver::stopAndJoin()
{
    m_queue.setStopped(true);
    if (QThread::currentThread() != this)
        wait();
    m_queue.clear();
}

void CMsgReceiver::run()
{
    orvane::EnsureThreadSignalStack();
    // One record at a time, in arrival order; the thread sleeps while the queue is empty.
    while (m_queue.waitForWork())
        processNext();
    m_queue.setStopped(true);
}
