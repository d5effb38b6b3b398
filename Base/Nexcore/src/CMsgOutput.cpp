#include "CMsgOutput.h"

CMsgOutput::CMsgOutput() : m_queue(false) {}

CMsgOutput::~CMsgOutput()
{
    stopAndJoin();
}

bool CMsgOutput::processNext()
{
    std::unique_ptr<ProtoRecord> record = m_queue.tryTake();
    if (!record)
        return false;
    handleMessage(*record);
    return true;
}

void CMsgOutput::stop()
{
    m_queue.setStopped(true);
}

int CMsgOutput::postMessage(const ProtoRecord& record)
{
    if (record.nSync == 0 && m_queue.pushUnlessStopped(record))
        return 0;
    ProtoRecord copy = record;
    handleMessage(copy);
    return 0;
}

void CMsgOutput::startQueue()
{
    m_queue.setStopped(false);
    if (!isRunning())
        start(QThread::InheritPriority);
}

void CMsgOutput::stopAndJoin()
{
    m_queue.setStopped(true);
    if (QThread::currentThread() != this)
        wait();
    m_queue.clear();
}

void CMsgOutput::run()
{
    while (m_queue.waitForWork())
        processNext();
    m_queue.setStopped(true);
}
