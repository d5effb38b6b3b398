#include "PendingRecords.h"

#include "CCommon.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

#include <deque>

namespace {

struct Queue
{
    QMutex pendingRecordLock;
    std::deque<std::unique_ptr<PendingRecord>> pendingRecords;
    unsigned long long dropped = 0;
};

Queue& queue()
{
    static Queue q;
    return q;
}

}  // namespace

PendingRecord::~PendingRecord()
{
    if ((record.nMsgId == LOT_DataCenter_SearchDevice || record.nMsgId == LOT_DataCenter_SearchCloudDevice) &&
        record.nParam4 != 0) {
        freeNexcoreBlock(reinterpret_cast<void*>(record.nParam4));
    }
}

namespace PendingRecords {

void append(std::unique_ptr<PendingRecord> record)
{
    Queue& q = queue();
    unsigned long long droppedNow = 0;
    {
        QMutexLocker lock(&q.pendingRecordLock);
        q.pendingRecords.push_back(std::move(record));
        while (q.pendingRecords.size() > static_cast<size_t>(CCommon::kMaxPendingRecords)) {
            q.pendingRecords.pop_front();
            ++q.dropped;
            droppedNow = q.dropped;
        }
    }
    if (droppedNow != 0 && (droppedNow == 1 || droppedNow % 1000 == 0)) {
        qWarning() << "CCommon: notice queue full, oldest records dropped:" << droppedNow;
    }
}

std::vector<std::unique_ptr<PendingRecord>> takeAll()
{
    Queue& q = queue();
    std::vector<std::unique_ptr<PendingRecord>> taken;
    QMutexLocker lock(&q.pendingRecordLock);
    taken.reserve(q.pendingRecords.size());
    for (auto& record : q.pendingRecords) {
        taken.push_back(std::move(record));
    }
    q.pendingRecords.clear();
    return taken;
}

void putBackFront(std::vector<std::unique_ptr<PendingRecord>>& records, size_t from)
{
    Queue& q = queue();
    QMutexLocker lock(&q.pendingRecordLock);
    for (size_t i = records.size(); i > from; --i) {
        if (records[i - 1]) {
            q.pendingRecords.push_front(std::move(records[i - 1]));
        }
    }
}

int count()
{
    Queue& q = queue();
    QMutexLocker lock(&q.pendingRecordLock);
    return static_cast<int>(q.pendingRecords.size());
}

unsigned long long dropped()
{
    Queue& q = queue();
    QMutexLocker lock(&q.pendingRecordLock);
    return q.dropped;
}

#ifdef ORVANE_TEST_HOOKS
void clear()
{
    Queue& q = queue();
    QMutexLocker lock(&q.pendingRecordLock);
    q.pendingRecords.clear();
}
#endif

}  // namespace PendingRecords
