// The alarm and intelligent-event path: plain alarms go straight to the host; intelligent
// events are summarised on the SDK's thread, queued, and formatted by one worker per group,
// which joins them with pictures that arrive before or after them.
#include "Logger.h"
#include "PluginClock.h"
#include "PlusCallBack.h"
#include "QxEventTables.h"
#include "QxFaceRecord.h"
#include "QxState.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

using kelmar::PlusCallBack;

namespace qx {

namespace {

constexpr int kQueueCount = 16;
constexpr int64_t kJoinSeconds = 30;

struct PictureSlot {
    int32_t pictureClass = 0;
    int32_t channel = 0;
    std::vector<uint8_t> bytes;
};

struct QxEventSummary {
    uint32_t sequence = 0;
    uint32_t packedTime = 0;
    uint16_t code = 0;
    uint8_t channel = 0;
    int32_t objectCount = 0;
    int32_t boxes[10][4] = {};
    PictureSlot slots[8];
};

struct QueueItem {
    int32_t login = 0;
    intptr_t user = 0;
    std::unique_ptr<QxEventSummary> summary;
    std::unique_ptr<uint8_t[]> face; // kFaceCompareSize bytes, or null
};

struct QxPendingPicture {
    int32_t login;
    int32_t channel;
    std::string name;
    std::vector<uint8_t> bytes;
    int64_t arrival;
};

struct QxPictureWaiter {
    int32_t login;
    int32_t channel;
    std::string name;
    std::string timeText;
    uint32_t sequence;
    int state; // 0 new, 1 processed by its worker
    int64_t time;
};

class QxEventQueue {
public:
    void Push(QueueItem item)
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            items_.push_back(std::move(item));
        }
        cv_.notify_all();
    }
    // Takes the whole content; waits for work (or a stop) instead of polling.
    bool TakeAll(std::vector<QueueItem>* out)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return stop_ || !items_.empty(); });
        out->swap(items_);
        return !stop_ || !out->empty();
    }
    void Stop()
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
    }
    void Reset()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stop_ = false;
        items_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<QueueItem> items_;
    bool stop_ = false;
};

QxEventQueue g_queues[kQueueCount];
std::thread g_workers[kGroupCount];
int g_groupCounters[kGroupCount] = {};
std::mutex g_counterMutex;

std::mutex g_pendingMutex;
std::list<QxPendingPicture> g_pending;
std::mutex g_waitMutex;
std::list<QxPictureWaiter> g_waiters;

std::thread g_sweeper;
std::mutex g_sweepMutex;
std::condition_variable g_sweepCv;
bool g_sweepStop = true;

uint32_t PackTime(const int32_t* fields)
{
    const uint32_t year = static_cast<uint32_t>(fields[0] - 2000) & 63u;
    return (year << 26) | ((static_cast<uint32_t>(fields[1]) & 15u) << 22) | ((static_cast<uint32_t>(fields[2]) & 31u) << 17) |
           ((static_cast<uint32_t>(fields[3]) & 31u) << 12) | ((static_cast<uint32_t>(fields[4]) & 63u) << 6) |
           (static_cast<uint32_t>(fields[5]) & 63u);
}

bool FormatTime(uint32_t packed, char* out, size_t size)
{
    const uint32_t month = (packed >> 22) & 15u, day = (packed >> 17) & 31u;
    if (month == 0 || day == 0) {
        out[0] = '\0';
        return false;
    }
    std::snprintf(out, size, "%04u-%02u-%02u %02u:%02u:%02u", (packed >> 26) + 2000u, month, day, (packed >> 12) & 31u,
                  (packed >> 6) & 63u, packed & 63u);
    return true;
}

int32_t Read32(const uint8_t* record, size_t offset)
{
    int32_t value;
    std::memcpy(&value, record + offset, 4);
    return value;
}

std::string EventName(const uint8_t* record)
{
    const char* p = reinterpret_cast<const char*>(record + QXNET_ALARM_EVENT_NAME);
    return std::string(p, strnlen(p, 32));
}

void SendText(int32_t kind, int32_t login, const void* record, int32_t length)
{
    SDK_IMessageCallback fn = Global().textFn.load();
    PlusCallBack* dispatcher = PlusCallBack::Existing();
    if (!fn || !dispatcher || kind < 12 || kind > 18)
        return;
    const int32_t hostId = dispatcher->HostIdOf(login);
    if (hostId > 0)
        fn(kind, hostId, record, length, nullptr);
}

void SendPicture(int32_t login, int32_t channel, uint32_t sequence, const char* timeText, int32_t pictureClass,
                 int32_t type, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return;
    SDK_IMessageCallback fn = Global().pictureFn.load();
    PlusCallBack* dispatcher = PlusCallBack::Existing();
    if (!fn || !dispatcher)
        return;
    const int32_t hostId = dispatcher->HostIdOf(login);
    if (hostId <= 0)
        return;
    SDK_EventPicture picture;
    std::memset(&picture, 0, sizeof picture);
    picture.channel = channel;
    picture.sequence = static_cast<int32_t>(sequence);
    std::snprintf(picture.eventTime, sizeof picture.eventTime, "%s", timeText);
    picture.pictureClass = pictureClass;
    picture.pictureType = type;
    picture.picture = bytes.data();
    picture.pictureLength = static_cast<int32_t>(bytes.size());
    fn(SDK_IMSG_PICTURE, hostId, &picture, static_cast<int32_t>(sizeof picture), nullptr);
}

void FillItem(SDK_IntelliEventItem& item, int32_t code, const QxEventSummary& s, const char* timeText)
{
    item.majorCode = code;
    item.minorCode = code;
    item.channel = s.channel;
    item.sequence = static_cast<int32_t>(s.sequence);
    std::snprintf(item.eventTime, sizeof item.eventTime, "%s", timeText);
    std::snprintf(item.sequenceText, sizeof item.sequenceText, "%ld", static_cast<long>(static_cast<int32_t>(s.sequence)));
}

// Sends the event's pictures after its text (steps of the join rule).
void SendEventPictures(const QueueItem& item, const char* timeText, bool withJoin, bool allSteps)
{
    const QxEventSummary& s = *item.summary;
    bool sent = false;
    for (const PictureSlot& slot : s.slots)
        if (slot.channel == s.channel && slot.pictureClass == 0 && !slot.bytes.empty()) {
            SendPicture(item.login, s.channel, s.sequence, timeText, 0, 0, slot.bytes);
            sent = true;
            break;
        }
    std::string name;
    bool haveName = false;
    {
        std::lock_guard<std::mutex> guard(g_waitMutex);
        for (QxPictureWaiter& w : g_waiters)
            if (w.login == item.login && w.channel == s.channel && w.sequence == s.sequence) {
                w.state = 1;
                w.time = kelmar::NowSeconds();
                name = w.name;
                haveName = true;
                break;
            }
    }
    if (!sent && withJoin && haveName) {
        const int64_t now = kelmar::NowSeconds();
        std::lock_guard<std::mutex> guard(g_pendingMutex);
        for (const QxPendingPicture& p : g_pending)
            if (p.login == item.login && p.channel == s.channel && p.name == name && now - p.arrival <= kJoinSeconds) {
                SendPicture(item.login, s.channel, s.sequence, timeText, 0, 0, p.bytes);
                break;
            }
    }
    if (!allSteps)
        return;
    for (const PictureSlot& slot : s.slots)
        if (slot.channel == s.channel && slot.pictureClass == 1 && !slot.bytes.empty()) {
            SendPicture(item.login, s.channel, s.sequence, timeText, 1, 0, slot.bytes);
            break;
        }
    for (const PictureSlot& slot : s.slots)
        if (slot.channel != s.channel && slot.pictureClass == 0 && !slot.bytes.empty()) {
            SendPicture(item.login, s.channel, s.sequence, timeText, 2, 0, slot.bytes);
            break;
        }
}

void Format(EventGroup group, const QueueItem& item)
{
    const QxEventSummary& s = *item.summary;
    char timeText[64];
    if (!FormatTime(s.packedTime, timeText, sizeof timeText)) {
        return;
    }
    switch (group) {
    case kBehaviour: {
        int32_t major = 0, minor = 0;
        if (!BehaviourCodes(s.code, &major, &minor)) {
            return;
        }
        SDK_IntelliEvent event;
        std::memset(&event, 0, sizeof event);
        event.majorCode = major;
        event.minorCode = minor;
        event.channel = s.channel;
        event.sequence = static_cast<int32_t>(s.sequence);
        std::snprintf(event.eventTime, sizeof event.eventTime, "%s", timeText);
        std::snprintf(event.sequenceText, sizeof event.sequenceText, "%ld", static_cast<long>(event.sequence));
        const int32_t count = std::max(0, std::min(s.objectCount, 10));
        std::vector<int32_t> boxes(static_cast<size_t>(count) * 4 + 1, 0);
        for (int32_t i = 0; i < count; ++i)
            std::memcpy(&boxes[static_cast<size_t>(i) * 4], s.boxes[i], 16);
        event.boxCount = count;
        event.boxes = boxes.data();
        SendText(major == 650 ? SDK_IMSG_DIAGNOSIS : SDK_IMSG_INTELLIGENT, item.login, &event, 348);
        SendEventPictures(item, timeText, true, true);
        return;
    }
    case kObject:
    case kAnalysis: {
        const int32_t count = std::max(1, std::min(s.objectCount, 10));
        const int32_t code = group == kObject ? ObjectCode(s.code) : AnalysisCode(s.code);
        std::vector<SDK_IntelliEventItem> items(static_cast<size_t>(count) + 1);
        std::memset(items.data(), 0, items.size() * sizeof(SDK_IntelliEventItem));
        for (int32_t i = 0; i < count; ++i) {
            FillItem(items[static_cast<size_t>(i)], code, s, timeText);
            std::memcpy(items[static_cast<size_t>(i)].box, s.boxes[i], 16);
        }
        const int32_t length = count * static_cast<int32_t>(sizeof(SDK_IntelliEventItem)) + (group == kObject ? 1 : 0);
        SendText(group == kObject ? SDK_IMSG_OBJECT : SDK_IMSG_ANALYSIS, item.login, items.data(), length);
        SendEventPictures(item, timeText, true, true);
        return;
    }
    case kFace: {
        int32_t major = 0, minor = 0;
        if (!FaceCodes(s.code, &major, &minor)) {
            return;
        }
        SDK_IntelliEvent event;
        std::memset(&event, 0, sizeof event);
        event.majorCode = major;
        event.minorCode = minor;
        event.channel = s.channel;
        event.sequence = static_cast<int32_t>(s.sequence);
        std::snprintf(event.eventTime, sizeof event.eventTime, "%s", timeText);
        std::snprintf(event.sequenceText, sizeof event.sequenceText, "%ld", static_cast<long>(event.sequence));
        event.faceCompare = item.face.get();
        SendText(SDK_IMSG_FACE, item.login, &event, 348);
        SendEventPictures(item, timeText, true, false);
        return;
    }
    default:
        return;
    }
}

void WorkerLoop(EventGroup group)
{
    QxEventQueue& queue = g_queues[kGroupQueue[group]];
    std::vector<QueueItem> items;
    while (queue.TakeAll(&items)) {
        for (const QueueItem& item : items)
            Format(group, item);
        items.clear();
    }
}

void QxPictureSweeper()
{
    std::unique_lock<std::mutex> lock(g_sweepMutex);
    while (!g_sweepStop) {
        g_sweepCv.wait_for(lock, std::chrono::seconds(1), [] { return g_sweepStop; });
        if (g_sweepStop)
            break;
        lock.unlock();
        SweepExpired(kelmar::NowSeconds());
        lock.lock();
    }
}

} // namespace

void SweepExpired(int64_t now)
{
    {
        std::lock_guard<std::mutex> guard(g_pendingMutex);
        g_pending.remove_if([now](const QxPendingPicture& p) { return now - p.arrival > kJoinSeconds; });
    }
    // Every expired waiter goes, processed or not: an event that never reached its worker's
    // formatter must not keep its waiter for ever.
    std::lock_guard<std::mutex> guard(g_waitMutex);
    g_waiters.remove_if([now](const QxPictureWaiter& w) { return now - w.time > kJoinSeconds; });
}

#ifdef ORVANE_TEST_HOOKS
size_t PendingPictureCount()
{
    std::lock_guard<std::mutex> guard(g_pendingMutex);
    return g_pending.size();
}

size_t WaiterCount()
{
    std::lock_guard<std::mutex> guard(g_waitMutex);
    return g_waiters.size();
}
#endif

bool StartEventWorkers()
{
    try {
        for (int g = 0; g < kGroupCount; ++g) {
            if (g_workers[g].joinable())
                continue;
            g_queues[kGroupQueue[g]].Reset();
            g_workers[g] = std::thread(WorkerLoop, static_cast<EventGroup>(g));
        }
        std::lock_guard<std::mutex> guard(g_sweepMutex);
        if (!g_sweeper.joinable()) {
            g_sweepStop = false;
            g_sweeper = std::thread(QxPictureSweeper);
        }
    } catch (const std::system_error& error) {
        // Out of threads: the workers that did start are stopped again, so the plug-in is
        // left as it was and SDK_Init reports the failure instead of letting the exception
        // reach the host.
        KLOG(kelmar::LOG_FATAL, "event worker start failed: %s", error.what());
        StopEventWorkers();
        return false;
    }
    return true;
}

void StopEventWorkers()
{
    for (int g = 0; g < kGroupCount; ++g) {
        g_queues[kGroupQueue[g]].Stop();
        if (g_workers[g].joinable())
            g_workers[g].join();
    }
    {
        std::lock_guard<std::mutex> guard(g_sweepMutex);
        g_sweepStop = true;
    }
    g_sweepCv.notify_all();
    if (g_sweeper.joinable())
        g_sweeper.join();
    std::lock_guard<std::mutex> pending(g_pendingMutex);
    g_pending.clear();
    std::lock_guard<std::mutex> waiting(g_waitMutex);
    g_waiters.clear();
}

int32_t OnQxMessage(int32_t type, int32_t login, const void* buffer, int32_t length, intptr_t)
{
    static const char* const kTexts[] = {"", "video lost", "external", "motion", "block", "disk full", "disk error"};
    const int32_t kind = MessageKindOf(type);
    PlusCallBack* dispatcher = PlusCallBack::Existing();
    if (kind == 0 || !dispatcher)
        return 0;
    KLOG(kelmar::LOG_WARN, "OnQxMessage: %s alarm!", kTexts[kind]);
    return dispatcher->DispatchMessage(kind, login, buffer, length) ? 1 : 0;
}

int32_t OnQxAlarmInfo(int32_t login, const void* record, intptr_t user)
{
    if (!record || login < 1)
        return 0;
    const auto* r = static_cast<const uint8_t*>(record);
    const int32_t channel = Read32(r, QXNET_ALARM_CHANNEL);
    const int32_t action = Read32(r, QXNET_ALARM_ACTION);
    const int32_t type = Read32(r, QXNET_ALARM_TYPE);
    int32_t date[6];
    std::memcpy(date, r + QXNET_ALARM_TIME, sizeof date);
    char line[256];
    std::snprintf(line, sizeof line, "recv alarm info action = %d, channel = %d, len = %d, %04d-%02d-%02d %02d:%02d:%02d \r\n",
                  action, channel, type, date[0], date[1], date[2], date[3], date[4], date[5]);
    DebugFileLine("alarmvideo.log", line);
    if (action <= 0)
        return 0;

    if (const int32_t kind = PlainAlarmKindOf(type)) {
        PlusCallBack* dispatcher = PlusCallBack::Existing();
        if (!dispatcher || !dispatcher->HasMessageCallback())
            return -1;
        // A channel outside the 256-byte flag buffer names no channel the host knows.
        if (channel < 0 || channel > 255)
            return 0;
        uint8_t flags[256] = {};
        flags[channel] = 1;
        dispatcher->DispatchMessage(kind, login, flags, sizeof flags);
        return 0;
    }

    EventGroup group;
    int32_t code = 0;
    if (!EventCodeOf(type, Read32(r, QXNET_ALARM_SUB_KIND), &group, &code))
        return 0;
    const uint8_t eventChannel = static_cast<uint8_t>(channel & 0xFF);
    const std::string name = EventName(r);
    auto summary = std::make_unique<QxEventSummary>();
    bool joined = false;
    {
        const int64_t now = kelmar::NowSeconds();
        std::lock_guard<std::mutex> guard(g_pendingMutex);
        for (const QxPendingPicture& p : g_pending)
            if (p.login == login && p.channel == eventChannel && p.name == name && now - p.arrival <= kJoinSeconds) {
                summary->slots[0] = PictureSlot{0, eventChannel, p.bytes};
                joined = true;
                break;
            }
    }
    summary->sequence = NextSequence();
    summary->packedTime = PackTime(date);
    summary->code = static_cast<uint16_t>(code);
    summary->channel = eventChannel;
    QueueItem item;
    item.login = login;
    item.user = user;
    if (type == 133 || type == 134) {
        item.face.reset(new uint8_t[kFaceCompareSize]);
        ConvertFaceRecord(r + QXNET_ALARM_FACE_BLOCK, item.face.get());
    }
    if (!joined) {
        char timeText[64];
        FormatTime(summary->packedTime, timeText, sizeof timeText);
        std::lock_guard<std::mutex> guard(g_waitMutex);
        g_waiters.push_back(QxPictureWaiter{login, eventChannel, name, timeText, summary->sequence, 0, kelmar::NowSeconds()});
    }
    item.summary = std::move(summary);
    {
        std::lock_guard<std::mutex> guard(g_counterMutex);
        g_groupCounters[group] = (g_groupCounters[group] + 1) % 300;
    }
    g_queues[kGroupQueue[group]].Push(std::move(item));
    return 0;
}

void OnQxEventPicture(int32_t login, const QXNET_EventPicture* picture, intptr_t)
{
    if (!picture || picture->ignore)
        return;
    const std::string name(picture->eventName, strnlen(picture->eventName, sizeof picture->eventName));
    if (name.empty())
        return;
    std::vector<uint8_t> bytes;
    if (picture->data && picture->length > 0)
        bytes.assign(picture->data, picture->data + picture->length);
    {
        std::lock_guard<std::mutex> guard(g_waitMutex);
        for (const QxPictureWaiter& w : g_waiters)
            if (w.login == login && w.channel == picture->channel && w.name == name && w.state == 1) {
                const int32_t type = picture->type == 1 ? 2 : picture->type == 2 ? 1 : 0;
                SendPicture(login, w.channel, w.sequence, w.timeText.c_str(), 0, type, bytes);
                return;
            }
    }
    std::lock_guard<std::mutex> guard(g_pendingMutex);
    g_pending.push_back(QxPendingPicture{login, picture->channel, name, std::move(bytes), kelmar::NowSeconds()});
}

} // namespace qx
