#include "CMsgOutput.h"

#include "ThreadSignalStack.h"

#include <cstdlib>

namespace {

// A device-search reply hands its result buffer to the main program, which frees it. A reply
// that dies in the queue at shut-down never reaches the main program, so the buffer is ours.
void ReleaseUndeliveredMemory(const ProtoRecord& record)
{
    const int32_t code = record.proto.nMsgId;
    const bool handsOutSearch = code == LOT_DataCenter_SearchDevice || code == LOT_DataCenter_SearchCloudDevice;
    if (handsOutSearch && record.nDstCategory == PROTO_CATEGORY_HOST && record.proto.nParam4 != 0)
        std::free(reinterpret_cast<void*>(record.proto.nParam4));
}

// A login or modify reply carries its own malloc'd copy of the channel names, valid while the
// main program's callback runs (it copies what it keeps); freed once the record is handled.
void ReleaseDeliveredMemory(const ProtoRecord& record)
{
    const int32_t code = record.proto.nMsgId;
    const bool carriesNames = code == LOT_DataCenter_LoginDevice || code == LOT_DataCenter_ModifyDevice;
    if (carriesNames && record.nDstCategory == PROTO_CATEGORY_HOST && record.proto.nParam5 != 0)
        std::free(reinterpret_cast<void*>(record.proto.nParam5));
}

}  // namespace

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
    ReleaseDeliveredMemory(*record);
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
    ReleaseDeliveredMemory(record);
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
    while (std::unique_ptr<ProtoRecord> record = m_queue.tryTake()) {
        ReleaseUndeliveredMemory(*record);
        ReleaseDeliveredMemory(*record);
    }
}

void CMsgOutput::run()
{
    orvane::EnsureThreadSignalStack();
    while (m_queue.waitForWork())
        processNext();
    m_queue.setStopped(true);
}
