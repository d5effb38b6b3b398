#include "CloudAlarmQueue.h"

#include "CloudDeviceTable.h"
#include "Logger.h"
#include "PlusCallBack.h"
#include "ThreadSignalStack.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

namespace clouddevice {

namespace {

std::mutex g_queueMutex;
CloudAlarmQueue* g_queue = nullptr;

struct AlarmRow {
    int32_t cloudType;
    int32_t hostKind; // SDK_AlarmKind for plain reports, SDK_IMessageKind for events
    bool plain;
    int32_t code;
    int32_t subCode;
};

const AlarmRow kAlarmTable[] = {
    {1, SDK_IMSG_DIAGNOSIS, false, 650, 655},     {3, SDK_IMSG_ANALYSIS, false, 449, 449},
    {12, SDK_IMSG_DIAGNOSIS, false, 501, 501},    {10001, SDK_IMSG_ANALYSIS, false, 436, 436},
    {10003, SDK_IMSG_ANALYSIS, false, 446, 446},  {10006, SDK_ALARM_INPUT, true, 0, 0},
    {10008, SDK_IMSG_FACE, false, 201, 201},      {10010, SDK_IMSG_DIAGNOSIS, false, 650, 653},
    {10011, SDK_IMSG_DIAGNOSIS, false, 650, 654}, {11001, SDK_IMSG_ANALYSIS, false, 402, 402},
    {11005, SDK_IMSG_ANALYSIS, false, 435, 435},  {11006, SDK_IMSG_ANALYSIS, false, 408, 408},
    {11008, SDK_IMSG_DIAGNOSIS, false, 650, 655}, {11009, SDK_IMSG_ANALYSIS, false, 418, 418},
    {11010, SDK_IMSG_ANALYSIS, false, 428, 428},  {11011, SDK_IMSG_ANALYSIS, false, 430, 430},
    {11012, SDK_IMSG_ANALYSIS, false, 440, 440},  {11023, SDK_IMSG_ANALYSIS, false, 447, 447},
    {12002, SDK_IMSG_DIAGNOSIS, false, 650, 651}, {12003, SDK_IMSG_DIAGNOSIS, false, 650, 652},
    {13001, SDK_IMSG_DIAGNOSIS, false, 500, 500}, {20010, SDK_ALARM_DISK_ERROR, true, 0, 0},
    {20012, SDK_ALARM_DISK_FULL, true, 0, 0},
};

const AlarmRow* RowOf(int32_t cloudType)
{
    for (const AlarmRow& row : kAlarmTable)
        if (row.cloudType == cloudType)
            return &row;
    return nullptr;
}

void TimeText(int64_t seconds, char* out, size_t size)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    ::localtime_r(&t, &local);
    std::snprintf(out, size, "%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
}

// The head both event records share; every other byte zero.
template <typename Record>
void FillEvent(Record* out, const AlarmRow& row, int32_t channel, int32_t number, const char* timeText)
{
    std::memset(out, 0, sizeof *out);
    out->majorCode = row.code;
    out->minorCode = row.subCode;
    out->channel = channel;
    out->sequence = number;
    std::memcpy(out->eventTime, timeText, sizeof out->eventTime);
}

} // namespace

void TranslateCloudAlarm(const ZerUV_AlarmRecord& record)
{
    const AlarmRow* row = RowOf(record.eventType);
    if (!row)
        return;
    const std::string id(record.deviceId, strnlen(record.deviceId, sizeof record.deviceId));
    const int32_t login = CloudDeviceTable::Instance().LoginHandleOfDevice(id);
    kelmar::PlusCallBack* dispatcher = kelmar::PlusCallBack::Existing();
    if (!dispatcher)
        return;
    if (row->plain) {
        // One flag per channel; a channel outside the array sets none, and the report is
        // not made at all.
        if (record.channel < 0 || record.channel >= 256)
            return;
        uint8_t flags[256] = {};
        flags[record.channel] = 1;
        dispatcher->DispatchMessage(row->hostKind, login, flags, sizeof flags);
        return;
    }
    const int32_t number = dispatcher->NextEventNumber();
    char timeText[64] = {};
    TimeText(record.eventTime, timeText, sizeof timeText);
    if (row->hostKind == SDK_IMSG_ANALYSIS) {
        SDK_IntelliEventItem item;
        FillEvent(&item, *row, record.channel, number, timeText);
        dispatcher->DispatchIntelligent(row->hostKind, login, &item, sizeof item);
    } else {
        SDK_IntelliEvent event;
        FillEvent(&event, *row, record.channel, number, timeText);
        dispatcher->DispatchIntelligent(row->hostKind, login, &event, sizeof event);
    }
    if (record.pictureCount < 1)
        return;
    SDK_EventPicture picture;
    std::memset(&picture, 0, sizeof picture);
    picture.channel = record.channel;
    picture.sequence = number;
    std::memcpy(picture.eventTime, timeText, sizeof picture.eventTime);
    picture.pictureClass = 0;
    picture.pictureLength = 128;
    picture.isPath = 1;
    std::memcpy(picture.path, record.picture[0].path, sizeof record.picture[0].path);
    picture.path[sizeof record.picture[0].path - 1] = '\0';
    dispatcher->DispatchEventPicture(login, &picture, sizeof picture);
}

CloudAlarmQueue::CloudAlarmQueue() : m_thread([this] { Run(); }) {}

CloudAlarmQueue::~CloudAlarmQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
        m_queue.clear();
    }
    m_work.notify_all();
    m_thread.join();
}

void CloudAlarmQueue::Push(const ZerUV_AlarmRecord& record)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_queue.push_back(record);
    }
    m_work.notify_all();
}

void CloudAlarmQueue::Run()
{
    orvane::EnsureThreadSignalStack();
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_work.wait(lock, [&] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        std::deque<ZerUV_AlarmRecord> batch;
        batch.swap(m_queue);
        lock.unlock();
        for (const ZerUV_AlarmRecord& record : batch)
            TranslateCloudAlarm(record);
        lock.lock();
    }
}

void CloudAlarmQueue::Offer(const ZerUV_AlarmRecord& record)
{
    std::lock_guard<std::mutex> lock(g_queueMutex);
    if (g_queue)
        g_queue->Push(record);
}

bool CloudAlarmQueue::Create()
{
    std::lock_guard<std::mutex> lock(g_queueMutex);
    if (g_queue)
        return true;
    try {
        g_queue = new CloudAlarmQueue();
    } catch (const std::system_error& error) {
        // Out of threads: no queue, and SDK_Init says so rather than throwing into the host.
        KLOG(kelmar::LOG_FATAL, "alarm queue start failed: %s", error.what());
        return false;
    }
    return true;
}

void CloudAlarmQueue::Destroy()
{
    CloudAlarmQueue* queue = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        queue = g_queue;
        g_queue = nullptr;
    }
    delete queue;
}

} // namespace clouddevice
