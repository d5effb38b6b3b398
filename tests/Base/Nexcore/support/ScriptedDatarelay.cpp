/*
 * Plays the device transport in memory: logins, queries and settings are answered from scripted
 * devices and results, and calls are counted or remembered for the tests. One static State behind
 * one mutex serves both the relay methods and the relaydouble functions. Init stores the callbacks
 * and starts an event thread; Queue adds events, EventLoop delivers them in order, and
 * WaitEventsDelivered waits for the last one to finish. DeliverEvent skips the queue and calls
 * back on the caller's own thread. Client callbacks run without the mutex, so they may call the
 * relay again.
 */
#include "ScriptedDatarelay.h"

#include "IDatarelay.h"
#include "LiveRelay.h"
#include "DecoderRelay.h"
#include "FaceDeviceRelay.h"
#include "PlaybackRelay.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <memory>
#include <new>

namespace {

// Ties a handle to a place in State::devices. An index stays right when AddDevice makes the vector
// grow, where a pointer would not; it also means devices must not be removed or reordered while
// sessions exist.
struct Session {
    int handle = 0;
    std::size_t device = 0;
};

// Holds one of two things: a device event built from kind and data, or a ready-made call. When
// call is set, the other members are ignored.
struct PendingEvent {
    int32_t kind = 0;
    // False makes the callback receive a null data pointer, which differs from an event whose data
    // is merely empty.
    bool withData = true;
    std::vector<int32_t> data;
    // Set for a raised alarm callback: run on the event thread instead of a device event.
    std::function<void()> call;
};

// Shared by all ScriptedDatarelay objects, so there is one library, one event thread and one set
// of callbacks at a time. The mutex guards every member below it.
struct State {
    std::mutex mutex;
    std::vector<relaydouble::Device> devices;
    std::vector<Session> sessions;
    relaydouble::Counters counters;
    int nextHandle = 100;
    int initResult = 0;
    int searchResult = 0;
    int searchCount = 0;
    std::vector<std::vector<unsigned char>> searchEntries;
    int upgradeResult = 0;
    int cancelUpgradeResult = 0;
    int64_t clock = 0;
    int loginDelayMs = 0;
    int64_t lastTimeSet = 0;
    std::string lastFacePath;
    int lastFaceLibsHandle = 0;
    std::string lastUpgradePath;
    int lastSearchValue = 0;

    // Event thread of the initialised library.
    bool initialised = false;
    // Tells EventLoop to leave. Init clears it again before starting a new thread.
    bool stopping = false;
    DatarelayDeviceEventCallback deviceEvent = nullptr;
    void* user = nullptr;
    std::deque<PendingEvent> events;
    // Events queued plus the one being delivered. It drops only after the callback has returned,
    // so 0 means that nothing is waiting or running.
    int inFlight = 0;
    std::condition_variable eventArrived;
    std::condition_variable eventsDone;
    std::thread thread;
    std::thread::id threadId;

    // Alarm side.
    DatarelayAlarmDataCallback alarmData = nullptr;
    DatarelayAlarmDataCallback alarmData2 = nullptr;
    DatarelayAlarmVideoCallback alarmVideo = nullptr;
    relaydouble::AlarmCalls alarmCalls;
    std::vector<std::vector<unsigned char>> queryRecords;
    int queryResult = 0;
    // A value of -1 means no override; 0 is a real override that makes a query report no records.
    int queryCountOverride = -1;
    int faceTextResult = 0;
};

State& S()
{
    static State state;
    return state;
}

// Body of the event thread: waits for an event, takes it off the queue, releases the mutex, runs
// the callback, then locks again to count the event as done. Events are delivered one at a time in
// the order queued.
void EventLoop()
{
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        s.eventArrived.wait(lock, [&] { return s.stopping || !s.events.empty(); });
        // Stopping is tested before the queue, so events still waiting at Uninit are dropped
        // rather than delivered.
        if (s.stopping)
            break;
        PendingEvent pending = std::move(s.events.front());
        s.events.pop_front();
        // Callback and user pointer are copied while the mutex is held, because they are used
        // after it has been released.
        DatarelayDeviceEventCallback callback = s.deviceEvent;
        void* user = s.user;
        // Holding the mutex during the callback would deadlock as soon as the client called a
        // relay method from it.
        lock.unlock();
        if (pending.call) {
            pending.call();
            lock.lock();
            --s.inFlight;
            s.eventsDone.notify_all();
            continue;
        }
        // Padded so that readers of the registration layout stay inside the block.
        std::vector<int32_t> data = pending.data;
        // The division rounds down, so one word is added to cover a remainder: a size of 10 bytes
        // would give 10 / 4 + 1 = 3 words, or 12 bytes. Data that is already longer keeps its
        // length.
        data.resize(std::max<std::size_t>(data.size(), DATARELAY_REGISTER_EVENT_SIZE / 4 + 1), 0);
        DatarelayDeviceEvent event{};
        event.nKind = pending.kind;
        event.pData = pending.withData ? data.data() : nullptr;
        if (callback)
            callback(event, user);
        lock.lock();
        --s.inFlight;
        s.eventsDone.notify_all();
    }
}

// Finds the device behind a login handle, or null when the handle is not logged in. The caller
// must hold the mutex and stop using the pointer before releasing it, since AddDevice can move the
// devices.
const relaydouble::Device* SessionDevice(State& s, int handle)
{
    for (const Session& session : s.sessions) {
        if (session.handle == handle && handle > 0)
            return &s.devices[session.device];
    }
    return nullptr;
}

class ScriptedDatarelay final : public FaceDeviceRelayBase {
public:
    // Stops the event thread if one is running; otherwise Uninit merely returns its error, which
    // is ignored. As the state is shared, this ends the initialised library whichever object
    // started it.
    ~ScriptedDatarelay() override { Uninit(); }

    // Registers the callbacks and starts the event thread. A scripted negative result is returned
    // before anything is stored, and a second Init without Uninit is refused with the first
    // registration left in place.
    int Init(DatarelayDeviceEventCallback deviceEvent, DatarelayAlarmDataCallback alarmData,
             DatarelayAlarmDataCallback alarmData2, DatarelayAlarmVideoCallback alarmVideo, void* user) override
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.initResult < 0)
            return s.initResult;
        if (s.initialised)
            return DATARELAY_ERR_PARAM;
        s.deviceEvent = deviceEvent;
        s.alarmData = alarmData;
        s.alarmData2 = alarmData2;
        s.alarmVideo = alarmVideo;
        s.user = user;
        s.stopping = false;
        s.initialised = true;
        // Started with the mutex held, so EventLoop cannot look at the state until this method has
        // finished setting it up.
        s.thread = std::thread(EventLoop);
        s.threadId = s.thread.get_id();
        return 0;
    }

    // Shuts down in three steps: set the flags and take the thread out under the mutex, join it
    // unlocked, then clear what is left. A callback already running is allowed to finish, and no
    // further queued one starts once the flag is set.
    int Uninit() override
    {
        State& s = S();
        std::thread thread;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (!s.initialised)
                return DATARELAY_ERR_NOT_INITIALISED;
            s.stopping = true;
            // Cleared before the join, so Queue and DeliverEvent turn new events away while the
            // thread is winding down.
            s.initialised = false;
            thread = std::move(s.thread);
        }
        // Wakes the loop in case it is asleep on an empty queue; the join below would otherwise
        // not return.
        s.eventArrived.notify_all();
        // Joined without the mutex, because EventLoop has to take it once more before it can
        // leave.
        if (thread.joinable())
            thread.join();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.deviceEvent = nullptr;
        s.user = nullptr;
        s.events.clear();
        // Dropped events will not be counted down by the loop, so the count is zeroed here and
        // waiters in WaitEventsDelivered are released.
        s.inFlight = 0;
        s.eventsDone.notify_all();
        return 0;
    }

    // Looks for the first device with the given address and port, then checks reachability before
    // the credentials, so an unreachable device gives kUnreachable even with a wrong password.
    // Repeated logins to one device get separate handles, such as 100 and 101. *error is written
    // only when user or password is wrong.
    int LoginDevice(const DeviceLoginInfo* info, int* error) override
    {
        State& s = S();
        int delayMs = 0;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            delayMs = s.loginDelayMs;
        }
        // Sleeps without the mutex, so other calls and events go on during a slow login.
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        std::lock_guard<std::mutex> lock(s.mutex);
        // Counted after the delay and before the checks, so failed logins are included but one
        // still waiting is not.
        ++s.counters.login;
        if (!info)
            return DATARELAY_ERR_PARAM;
        for (std::size_t i = 0; i < s.devices.size(); ++i) {
            const relaydouble::Device& d = s.devices[i];
            if (d.address != info->szAddress || d.port != info->nPort)
                continue;
            if (!d.reachable)
                return relaydouble::kUnreachable;
            if (d.user != info->szUser || d.password != info->szPassword) {
                if (error)
                    *error = 1;
                return relaydouble::kBadPassword;
            }
            const int handle = s.nextHandle++;
            s.sessions.push_back({handle, i});
            return handle;
        }
        return relaydouble::kUnreachable;
    }

    // A handle can be logged out once; a second try gives kUnknownHandle but is still counted.
    int LogoutDevice(int handle, int*) override
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.counters.logout;
        auto it = std::find_if(s.sessions.begin(), s.sessions.end(), [&](const Session& x) { return x.handle == handle; });
        if (it == s.sessions.end())
            return relaydouble::kUnknownHandle;
        s.sessions.erase(it);
        return 0;
    }

    // Copies the scripted values of the logged-in device. Texts too long for their buffers are cut
    // and still terminated, and for an unknown handle no output is written.
    int GetDeviceInfo(int handle, int*, char* model, int* channelCount, int* secondCount, char* serial, int* value3,
                      int* value1, int* value2) override
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.counters.info;
        const relaydouble::Device* d = SessionDevice(s, handle);
        if (!d)
            return relaydouble::kUnknownHandle;
        std::snprintf(model, DATARELAY_MODEL_TEXT_SIZE, "%s", d->model.c_str());
        std::snprintf(serial, DATARELAY_SERIAL_TEXT_SIZE, "%s", d->serial.c_str());
        *channelCount = d->channels;
        *secondCount = d->secondCount;
        *value1 = d->value1;
        *value2 = d->value2;
        *value3 = d->value3;
        return 0;
    }

    // Fills count fixed-size records, the third starting at 2 * DATARELAY_CHANNEL_INFO_SIZE, so
    // the buffer must hold count of them. The number is not checked against the device's channels.
    // One error code covers an unknown handle, a null buffer, a count below 1 and a device
    // scripted not to answer.
    int GetChannelInfo(int handle, int count, void* buffer) override
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.counters.channelInfo;
        const relaydouble::Device* d = SessionDevice(s, handle);
        if (!d || !buffer || count < 1 || !d->channelInfoAnswers)
            return relaydouble::kUnknownHandle;
        // Each record names its channel, so a reader can tell the records apart.
        auto* bytes = static_cast<char*>(buffer);
        for (int i = 0; i < count; ++i)
            std::snprintf(bytes + i * DATARELAY_CHANNEL_INFO_SIZE, DATARELAY_CHANNEL_INFO_SIZE, "%s/ch%d",
                          d->address.c_str(), i);
        return 0;
    }

    int DeviceAction(int handle) override
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        return SessionDevice(s, handle) ? 7 : relaydouble::kUnknownHandle;
    }

    // Reports the scripted clock, which is shared by all devices and does not advance by itself.
    int GetDeviceTime(int handle, int64_t* seconds) override
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!SessionDevice(s, handle))
            return relaydouble::kUnknownHandle;
        *seconds = s.clock;
        return 0;
    }

    int SetDeviceTime(int handle, int64_t seconds) override
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!SessionDevice(s, handle))
            return relaydouble::kUnknownHandle;
        // Kept apart from the clock, so a time set here does not change what GetDeviceTime
        // reports.
        s.lastTimeSet = seconds;
        return 0;
    }

    // On entry *count is the room in entries, on return the number written. A negative scripted
    // result leaves both outputs alone. Scripted entries take precedence over the plain count;
    // without them, a count of 5 and room for 3 produce found-0 to found-2.
    int SearchDevices(int searchValue, void* entries, int* count) override
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.lastSearchValue = searchValue;
        if (s.searchResult < 0)
            return s.searchResult;
        auto* bytes = static_cast<unsigned char*>(entries);
        if (!s.searchEntries.empty()) {
            // Scripted entries: those of the searched manufacturer code (word 0).
            int written = 0;
            for (const auto& entry : s.searchEntries) {
                int32_t maker = 0;
                // The first four bytes are read without a length check, so a scripted entry must
                // have at least that many.
                std::memcpy(&maker, entry.data(), sizeof maker);
                // For entries with codes 1, 2 and 1, a search for 1 finds two, or just the first
                // when there is room for one.
                if (maker != searchValue || written >= *count)
                    continue;
                // A short entry fills only the front of its slot; the bytes behind it stay as the
                // caller passed them.
                std::memcpy(bytes + written * DATARELAY_SEARCH_ENTRY_SIZE, entry.data(),
                            std::min<size_t>(entry.size(), DATARELAY_SEARCH_ENTRY_SIZE));
                ++written;
            }
            *count = written;
            return s.searchResult;
        }
        const int written = std::min(s.searchCount, *count);
        for (int i = 0; i < written; ++i)
            std::snprintf(reinterpret_cast<char*>(bytes + i * DATARELAY_SEARCH_ENTRY_SIZE), 32, "found-%d", i);
        *count = written;
        return s.searchResult;
    }

    int UpgradeDevice(int handle, const char* path) override
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.counters.upgrade;
        // Noted before the handle is checked, so the path is available even for a refused upgrade.
        // A null path is stored as an empty string.
        s.lastUpgradePath = path ? path : "";
        return SessionDevice(s, handle) ? s.upgradeResult : relaydouble::kUnknownHandle;
    }

    // Device links are not supported here, as in the transport's skeleton; the stop is recorded.
    int StopDeviceLink(int linkHandle) override
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.counters.linkStop;
        s.counters.lastLinkHandle = linkHandle;
        return DATARELAY_ERR_NOT_SUPPORTED;
    }

    int CancelUpgradeDevice(int handle, int) override
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        return SessionDevice(s, handle) ? s.cancelUpgradeResult : relaydouble::kUnknownHandle;
    }

    int SetFaceComparePath(const char* folder) override
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.lastFacePath = folder ? folder : "";
        return 0;
    }

    // The arguments are recorded before the handle check, which lets a test see what was asked on
    // a handle that is not logged in.
    int SetAlarmOutput(int handle, int output, int value) override
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.alarmCalls.alarmOutput;
        s.alarmCalls.lastOutputHandle = handle;
        s.alarmCalls.lastOutput = output;
        s.alarmCalls.lastOutputValue = value;
        return SessionDevice(s, handle) ? 0 : relaydouble::kUnknownHandle;
    }

    // Copies scripted records into the caller's array and notes the arguments first, even when a
    // negative result is scripted. The handle is recorded but not looked up, so no login is
    // needed.
    int QueryRecords(int handle, int channel, int kind, RecordQuery query, int* sequence, void* records,
                     int* count) override
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.alarmCalls.query;
        s.alarmCalls.lastQueryHandle = handle;
        s.alarmCalls.lastQueryChannel = channel;
        s.alarmCalls.lastQueryKind = kind;
        s.alarmCalls.lastQuery.assign(query.data, query.data + sizeof(query.data));
        s.alarmCalls.lastQuerySequence = sequence ? *sequence : 0;
        if (s.queryResult < 0)
            return s.queryResult;
        int capacity = 0;
        // The room comes from the query block at offset 60, not from *count, which is used for
        // output only. With five records and a room of 3, three are copied and *count becomes 3.
        std::memcpy(&capacity, query.data + 60, 4);
        const int n = std::min<int>(static_cast<int>(s.queryRecords.size()), capacity);
        for (int i = 0; i < n; ++i)
            std::memcpy(static_cast<unsigned char*>(records) + static_cast<std::size_t>(i) * relaydouble::kAlarmRecordSize,
                        s.queryRecords[i].data(), relaydouble::kAlarmRecordSize);
        // An override changes the reported number but not the copying: with an override of 10 in
        // that example, *count says 10 while three records were written.
        if (count)
            *count = s.queryCountOverride >= 0 ? s.queryCountOverride : n;
        return 0;
    }

    int FaceTextRequest(int handle, const char* reference) override
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Request and text are recorded first, so they can be read back even when the handle is
        // unknown.
        ++s.alarmCalls.faceText;
        s.alarmCalls.lastFaceText = reference ? reference : "";
        if (!SessionDevice(s, handle))
            return relaydouble::kUnknownHandle;
        return s.faceTextResult;
    }

    // Answers in one of two ways: with no scripted libraries it reports a fixed count of 3 and
    // leaves libs untouched, otherwise the base class fills them in. The inner block ends before
    // the base call, so that call runs without this mutex.
    int GetFaceLibs(int handle, void* libs, int capacity, int* count, int timeoutMs) override
    {
        {
            State& s = S();
            std::lock_guard<std::mutex> lock(s.mutex);
            s.lastFaceLibsHandle = handle;
            if (!SessionDevice(s, handle))
                return relaydouble::kUnknownHandle;
            if (!facedevice::HasLibraries()) {
                if (count)
                    *count = 3;
                return 0;
            }
        }
        return FaceDeviceRelayBase::GetFaceLibs(handle, libs, capacity, count, timeoutMs);
    }
};

}  // namespace

namespace relaydouble {

// Restores the scripted answers and forgets devices, sessions and recorded calls. The event
// thread, the registered callbacks and queued events are left alone, so an initialised library
// stays initialised. Devices and sessions are cleared under one lock because sessions index into
// the devices.
void Reset()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.devices.clear();
    s.sessions.clear();
    s.counters = {};
    s.nextHandle = 100;
    s.initResult = 0;
    s.searchResult = 0;
    s.searchCount = 0;
    s.searchEntries.clear();
    s.upgradeResult = 0;
    s.cancelUpgradeResult = 0;
    s.clock = 0;
    s.loginDelayMs = 0;
    s.lastTimeSet = 0;
    s.lastFacePath.clear();
    s.lastFaceLibsHandle = 0;
    s.lastUpgradePath.clear();
    s.lastSearchValue = 0;
    s.alarmCalls = {};
    s.queryRecords.clear();
    s.queryResult = 0;
    s.faceTextResult = 0;
    // These resets run with this mutex held, so they must not call a function that locks it again.
    decoderdouble::Reset();
    facedouble::Reset();
    facedevice::Reset();
    s.queryCountOverride = -1;
}

void AddDevice(const Device& device)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Duplicates are accepted; for the same address and port LoginDevice uses the one added first.
    s.devices.push_back(device);
}

namespace {
// Applies f to each device with this address and port, and does nothing when there is none. It
// runs under the mutex, so f must not call a function that takes it.
template <typename F>
void ForDevice(const std::string& address, int port, F f)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (Device& d : s.devices) {
        if (d.address == address && d.port == port)
            f(d);
    }
}
}  // namespace

// Affects later logins; sessions already open stay open and keep answering.
void SetReachable(const std::string& address, int port, bool reachable)
{
    ForDevice(address, port, [&](Device& d) { d.reachable = reachable; });
}

void SetPassword(const std::string& address, int port, const std::string& password)
{
    ForDevice(address, port, [&](Device& d) { d.password = password; });
}

void SetInitResult(int result)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.initResult = result;
}

void SetSearchResult(int result, int count)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.searchResult = result;
    s.searchCount = count;
}

// A list that is not empty takes over from the count given to SetSearchResult; an empty one brings
// that count back into use.
void SetSearchEntries(const std::vector<std::vector<unsigned char>>& entries)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.searchEntries = entries;
}

void SetUpgradeResult(int result)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.upgradeResult = result;
}

void SetCancelUpgradeResult(int result)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.cancelUpgradeResult = result;
}

void SetDeviceClock(int64_t secondsSince1970)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.clock = secondsSince1970;
}

void SetLoginDelay(int milliseconds)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.loginDelayMs = milliseconds;
}

Counters GetCounters()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.counters;
}

bool Initialised()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.initialised;
}

// Gives the oldest session still open for the address and port. After logins 100 and 101 it
// returns 100 until that one is logged out. 0 means none, which cannot clash with a handle since
// they start at 100.
int SessionOf(const std::string& address, int port)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const Session& session : s.sessions) {
        const Device& d = s.devices[session.device];
        if (d.address == address && d.port == port)
            return session.handle;
    }
    return 0;
}

int64_t LastTimeSet()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lastTimeSet;
}

std::string LastFaceComparePath()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lastFacePath;
}

int LastFaceLibsHandle()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lastFaceLibsHandle;
}

std::string LastUpgradePath()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lastUpgradePath;
}

int LastSearchValue()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lastSearchValue;
}

namespace {
// Adds an event for the event thread, or returns false and drops it when the library is not
// initialised.
bool Queue(PendingEvent event)
{
    State& s = S();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.initialised)
            return false;
        s.events.push_back(std::move(event));
        // Raised under the same lock as the push, so WaitEventsDelivered cannot see a queued event
        // that is not yet counted.
        ++s.inFlight;
    }
    s.eventArrived.notify_all();
    return true;
}
}  // namespace

bool RaiseEvent(int32_t kind, const std::vector<int32_t>& data)
{
    return Queue({kind, true, data, {}});
}

bool RaiseEventWithoutData(int32_t kind)
{
    return Queue({kind, false, {}, {}});
}

// Queues a call to one of the two alarm data callbacks. Which function that is gets looked up when
// the event runs, not when it is raised.
bool RaiseAlarmData(int kind, int handle, const std::vector<unsigned char>& payload, bool second)
{
    // Owned by the queued call, so the caller's vector may go away at once. Sharing the bytes also
    // keeps copies of the function object cheap.
    auto bytes = std::make_shared<std::vector<unsigned char>>(payload);
    PendingEvent event;
    event.call = [kind, handle, bytes, second]() {
        State& s = S();
        DatarelayAlarmDataCallback callback;
        void* user;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            callback = second ? s.alarmData2 : s.alarmData;
            user = s.user;
        }
        // An empty payload is passed as null with length 0, and a callback registered as null is
        // passed over while the event still counts as delivered.
        if (callback)
            callback(kind, handle, bytes->empty() ? nullptr : bytes->data(), static_cast<int>(bytes->size()), user);
    };
    return Queue(std::move(event));
}

bool RaiseAlarmVideo(int handle, int flag, int channel, const std::string& timeText, int value,
                     const std::vector<unsigned char>& data)
{
    auto bytes = std::make_shared<std::vector<unsigned char>>(data);
    PendingEvent event;
    // Captures by value, so the time text is copied too and its pointer remains good for the whole
    // callback.
    event.call = [=]() {
        State& s = S();
        DatarelayAlarmVideoCallback callback;
        void* user;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            callback = s.alarmVideo;
            user = s.user;
        }
        if (callback)
            callback(handle, flag, channel, timeText.c_str(), value, bytes->empty() ? nullptr : bytes->data(),
                     static_cast<int>(bytes->size()), user);
    };
    return Queue(std::move(event));
}

// A result of 0 or more lets QueryRecords copy the records; a negative one is returned in their
// place.
void SetQueryRecords(int result, const std::vector<std::vector<unsigned char>>& records)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queryResult = result;
    s.queryRecords = records;
    // Short records are filled with zeros and long ones cut, because QueryRecords copies
    // kAlarmRecordSize bytes from each.
    for (auto& r : s.queryRecords)
        r.resize(kAlarmRecordSize, 0);
}

void SetQueryCountOverride(int count)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queryCountOverride = count;
}

void SetFaceTextResult(int result)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.faceTextResult = result;
}

AlarmCalls GetAlarmCalls()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.alarmCalls;
}

// Returns at once when nothing is queued or running. It must not be called from a callback on the
// event thread: that event is itself still counted, so the wait would not end.
void WaitEventsDelivered()
{
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.eventsDone.wait(lock, [&] { return s.inFlight == 0; });
}

std::thread::id EventThreadId()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Set by Init and not cleared by Uninit, so it can still be compared after the thread has
    // ended.
    return s.threadId;
}

}  // namespace relaydouble

DATARELAY_API int InitDatarelay()
{
    return 0;
}

// Returns null when memory runs out instead of throwing. The caller owns the object and hands it
// back through DestroyDatarelay.
DATARELAY_API IDatarelay* CreateDatarelay()
{
    return new (std::nothrow) ScriptedDatarelay();
}

DATARELAY_API int DestroyDatarelay(IDatarelay* relay)
{
    // Deleting runs the destructor and with it Uninit, so the event thread has ended when this
    // returns. A null pointer is accepted.
    delete relay;
    return 0;
}

DATARELAY_API int UninitDatarelay()
{
    return 0;
}

namespace relaydouble {

// Calls the device event callback directly and returns after it has finished. The data pointer is
// passed on unchanged, without the padding that EventLoop adds, so it must point to a block laid
// out for this kind. Queued events are neither waited for nor counted, and the callback may run at
// the same time as one on the event thread.
bool DeliverEvent(int32_t kind, void* data)
{
    State& s = S();
    DatarelayDeviceEventCallback callback;
    void* user;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.initialised)
            return false;
        callback = s.deviceEvent;
        user = s.user;
    }
    DatarelayDeviceEvent event{};
    event.nKind = kind;
    event.pData = data;
    // The mutex has been released by now, so the callback may start or stop playbacks and use
    // other relay methods.
    if (callback)
        callback(event, user);
    return true;
}

}  // namespace relaydouble
