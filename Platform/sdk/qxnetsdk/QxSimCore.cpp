// Start-up, logins, the alarm thread and the simulation controls of the qx SDK stand-in.
#include "QxSimState.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fstream>

namespace qxsim {

namespace {

// Copies text into a fixed char field. snprintf writes at most size bytes, terminator included, so
// a longer text is cut: ten characters into a field of 8 leave seven and the zero. The "%s" format
// keeps percent signs in the text from being read as conversions.
void CopyText(char* target, size_t size, const std::string& text)
{
    std::snprintf(target, size, "%s", text.c_str());
}
} // namespace

int64_t NowSeconds()
{
    // A test process may drive the clock the way it drives the plug-ins'.
    using ClockFn = int64_t (*)();
    // The symbol is looked up once, on the first call, and the result is kept for the life of the
    // process. A host that wants to drive the clock must therefore have KelmarClockNow visible to
    // the dynamic linker before anything here asks for the time.
    static const ClockFn hostClock = reinterpret_cast<ClockFn>(::dlsym(RTLD_DEFAULT, "KelmarClockNow"));
    return hostClock ? hostClock() : static_cast<int64_t>(std::time(nullptr));
}

// DelayCall runs before the fault is taken, so a call that is about to fail goes through the delay
// as well. Both are keyed by the function's name.
uint32_t TakeFault(const char* function)
{
    DelayCall(function);
    return Sdk::Get().faults.Take(function);
}

// Tries the exact channel and sub pair first and then falls back to sub 0 of the same channel:
// with only {2, 0} loaded, a request for {2, 1} gets that sample. Null means that the channel has
// neither. The shared pointer keeps the sample alive for its user even after the device list is
// replaced.
std::shared_ptr<const Sample> Device::SampleFor(int32_t channel, int32_t sub) const
{
    auto it = samples.find({channel, sub});
    if (it == samples.end())
        it = samples.find({channel, 0});
    return it == samples.end() ? nullptr : it->second;
}

// Once a second without an alarm the schedule of the device file is looked at.
Sdk::Sdk()
    : events(simsupport::EventThread::Options{false, [] { RunScheduleUpTo(NowSeconds()); }, std::chrono::seconds(1)})
{
}

Sdk& Sdk::Get()
{
    static Sdk* sdk = new Sdk(); // never destroyed: SDK threads may outlive static destruction
    return *sdk;
}

// Reads the login table without locking, so the caller must hold the mutex. It gives null for an
// unknown handle and sets no error; it does not look at whether the device is on line, which is
// the difference from DeviceOfLogin.
Login* Sdk::FindLogin(int32_t handle)
{
    return simsupport::FindHandle(logins, handle);
}

// The usual gate for calls that need a reachable device. The checks run in a fixed order (SDK
// started, handle known, device on line), and the error is set before null is returned, so a
// caller just returns 0. The pointer leads into the devices vector, which AddDevices rebuilds: use
// it only while holding the mutex.
Device* Sdk::DeviceOfLogin(int32_t handle)
{
    if (!initialised)
        return Fail(QXNET_ERR_NOT_INITIALISED), nullptr;
    Login* login = FindLogin(handle);
    if (!login)
        return Fail(QXNET_ERR_HANDLE), nullptr;
    Device& device = devices[login->device];
    if (!device.online->load())
        return Fail(QXNET_ERR_NETWORK), nullptr;
    return &device;
}

// Port 0 matches whatever port the device has, and the first match in file order wins: with one
// address listed on ports 3000 and 3001, port 0 finds the 3000 entry. A null address or no match
// gives -1, which callers must test before using the result as an index.
int Sdk::FindDevice(const char* address, uint16_t port) const
{
    if (!address)
        return -1;
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].cfg.address == address && (port == 0 || devices[i].cfg.port == port))
            return static_cast<int>(i);
    return -1;
}

// Gives handles rather than pointers, so that an event job can carry them out of the locked
// section and hand them to callbacks after the mutex is released.
std::vector<int32_t> Sdk::LoginsOf(size_t device) const
{
    return simsupport::LoginsTo(logins, device);
}

// One call can reach three places: the log in memory, the device's own log file and the shared
// file chosen at Init. Only the file lines start with the time in seconds. Without a device the
// origin is written as "-", so a file line reads "1000 - Login ..." at second 1000.
void Sdk::Record(const Device* device, const std::string& line)
{
    const std::string who = device ? device->cfg.address + ":" + std::to_string(device->cfg.port) : "-";
    const std::string text = who + " " + line;
    callLog.Add(text);
    if (device && !device->cfg.callLog.empty())
        simsupport::AppendLine(device->cfg.callLog, std::to_string(NowSeconds()) + " " + text);
    if (!callLogFile.empty())
        simsupport::AppendLine(callLogFile, std::to_string(NowSeconds()) + " " + text);
}

// Replaces the device list instead of adding to it, and builds each device's running state from
// its configuration. Both callers hold the mutex while it runs.
void Sdk::AddDevices(std::vector<DeviceConfig> configs)
{
    devices.clear();
    for (auto& cfg : configs) {
        Device device;
        device.cfg = std::move(cfg);
        device.json = device.cfg.json;
        device.loadedAt = NowSeconds();
        // The entries are raised in the file's order: none falls due before those above it.
        int64_t due = device.loadedAt;
        for (const ScheduledAlarm& alarm : device.cfg.schedule) {
            // The running maximum keeps due times from going backwards. With a load at second 1000
            // and delays of 10, 5 and 20, the entries fall due at 1010, 1010 and 1020: the second
            // waits for the first instead of overtaking it.
            due = std::max(due, device.loadedAt + alarm.afterSeconds);
            device.schedule.Add(alarm, due);
        }
        // A stream whose sample does not load gets no entry in the map, so no null is stored and
        // SampleFor can still fall back to sub 0 of that channel.
        for (const auto& pair : device.cfg.streams)
            if (auto sample = LoadSample(pair.second))
                device.samples[pair.first] = sample;
        // The administrator's record opens the user table.
        std::vector<uint8_t> admin(QXNET_USER_RECORD_SIZE, 0);
        // -1 sets all 32 bits of the rights word at offset 4. The name goes to offset 8 and the
        // password to offset 40, each in a field of 32 bytes that holds at most 31 characters and
        // the terminator; the rest of the record stays zero.
        const int32_t rights = -1;
        std::memcpy(admin.data() + 4, &rights, 4);
        std::snprintf(reinterpret_cast<char*>(admin.data()) + 8, 32, "%s", device.cfg.user.c_str());
        std::snprintf(reinterpret_cast<char*>(admin.data()) + 40, 32, "%s", device.cfg.password.c_str());
        device.users.push_back(admin);
        for (const std::string& name : device.cfg.faceGroups) {
            std::vector<uint8_t> group(QXNET_FACE_GROUP_SIZE, 0);
            // The generated id is both the map key and the text at the start of the record, so the
            // two must stay equal. The configured name follows at offset 36. The counter advances
            // per group, which lets two groups share a name and still be told apart.
            const std::string id = "g" + std::to_string(device.faces.nextId++);
            std::snprintf(reinterpret_cast<char*>(group.data()), 32, "%s", id.c_str());
            std::snprintf(reinterpret_cast<char*>(group.data()) + 36, 32, "%s", name.c_str());
            device.faces.groups[id] = group;
        }
        // Runs after the loop above, when the device's groups are already in place. The device is
        // still a local object here and enters the list only once it is fully built.
        LoadFacePersons(device);
        SeedBlocks(device);
        devices.push_back(std::move(device));
    }
}

namespace {

// A message or an alarm-information record for every login of the device that listens.
void PostMessage(size_t deviceIndex, int32_t type, int32_t channel, int32_t on)
{
    Sdk& sdk = Sdk::Get();
    // The job only queues here and runs later on the event thread. It must not run in place:
    // RunScheduleUpTo and QXSIM_RaiseMessage call this while holding the mutex that the job locks.
    // It carries the device's index, not a pointer, and looks up handler and logins at delivery
    // time.
    sdk.events.Post([deviceIndex, type, channel, on] {
        Sdk& s = Sdk::Get();
        QXNET_MessageFn fn;
        intptr_t user;
        std::vector<int32_t> logins;
        {
            // Handler, user value and logins are copied under the lock, and the callbacks run
            // after it is released. The mutex is not recursive, so a callback that called back
            // into the SDK with the lock held would block for good.
            std::lock_guard<std::mutex> guard(s.mutex);
            fn = s.messageFn;
            user = s.messageUser;
            for (int32_t login : s.LoginsOf(deviceIndex))
                if (s.logins[login].alarmListen)
                    logins.push_back(login);
        }
        if (!fn)
            return;
        // One byte per channel, with only the raised channel set: channel 3 switched on gives
        // flags[3] = 1 and zeros elsewhere. A channel outside 0 to 255 leaves every byte zero, but
        // the message is still delivered. The array lives on the stack, so a handler must copy
        // what it wants to keep.
        uint8_t flags[256] = {};
        if (channel >= 0 && channel < 256)
            flags[channel] = on ? 1 : 0;
        for (int32_t login : logins)
            fn(type, login, flags, sizeof flags, user);
    });
}

void FillAlarmTime(std::vector<uint8_t>& record, const Device& device)
{
    // The device's clock offset is added, so the record carries the time the device believes it
    // is: an offset of 60 at second 1000 stamps 1060.
    const QXNET_Time now = FromEpoch(NowSeconds() + device.clockOffset);
    std::memcpy(record.data() + QXNET_ALARM_TIME, &now, sizeof now);
}

} // namespace

void PostAlarmRecord(size_t deviceIndex, std::vector<uint8_t> record)
{
    // The job owns its copy of the record, and mutable makes record.data() a writable pointer for
    // the handler. Unlike PostMessage, this does not look at alarmListen: each login of the device
    // gets the record, one after another from the same buffer.
    Sdk::Get().events.Post([deviceIndex, record]() mutable {
        Sdk& s = Sdk::Get();
        QXNET_AlarmInfoFn fn;
        intptr_t user;
        std::vector<int32_t> logins;
        {
            std::lock_guard<std::mutex> guard(s.mutex);
            fn = s.alarmFn;
            user = s.alarmUser;
            logins = s.LoginsOf(deviceIndex);
        }
        if (!fn)
            return;
        for (int32_t login : logins)
            fn(login, record.data(), user);
    });
}

std::vector<uint8_t> AlarmRecord(const Device& device, int32_t channel, int32_t action, int32_t type,
                                 const char* eventName)
{
    // Starting from zeros means that whatever is not written below reads as zero, and a null
    // eventName leaves an empty name. The name field takes 32 bytes, so at most 31 characters
    // survive.
    std::vector<uint8_t> record(QXNET_ALARM_INFO_SIZE, 0);
    std::memcpy(record.data() + QXNET_ALARM_CHANNEL, &channel, 4);
    std::memcpy(record.data() + QXNET_ALARM_ACTION, &action, 4);
    std::memcpy(record.data() + QXNET_ALARM_TYPE, &type, 4);
    if (eventName)
        std::snprintf(reinterpret_cast<char*>(record.data() + QXNET_ALARM_EVENT_NAME), 32, "%s", eventName);
    FillAlarmTime(record, device);
    return record;
}

// Called from the event thread's idle tick and from QXSIM_RunSchedule. It locks the mutex itself,
// so no caller may hold it. Before Init or after Cleanup it returns without touching the
// schedules, and their entries stay for a later run.
void RunScheduleUpTo(int64_t now)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    if (!sdk.initialised)
        return;
    for (size_t i = 0; i < sdk.devices.size(); ++i) {
        Device& device = sdk.devices[i];
        for (const ScheduledAlarm& alarm : device.schedule.TakeDue(now)) {
            sdk.Record(&device, "Schedule channel=" + std::to_string(alarm.channel) +
                                    " type=" + std::to_string(alarm.type));
            // For a message entry the action shrinks to an on/off flag, where any value above 0 is
            // on. For the other kind the action travels unchanged in an alarm record.
            if (alarm.message)
                PostMessage(i, alarm.type, alarm.channel, alarm.action > 0);
            else
                PostAlarmRecord(i, AlarmRecord(device, alarm.channel, alarm.action, alarm.type, "scheduled"));
        }
    }
}

} // namespace qxsim

using namespace qxsim;

QXNET_API QXBOOL QXNET_Init(QXNET_DisconnectFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        // The devices stay from one Init to the next (their state is the devices' own, not the
        // SDK's), unless the environment now names another file: the devices of the file it names
        // are the ones a caller expects to find, not those of whatever file came before.
        const char* path = std::getenv("ORVANE_QXNETSDK_DEVICES");
        // Example: Init with file A, Cleanup and Init with A again keeps the devices and what was
        // changed on them; Init with file B replaces them. With the variable unset or empty,
        // devices put in by QXSIM_LoadDeviceFile stay.
        if (path && *path && (sdk.devices.empty() || sdk.devicesFile != path)) {
            std::vector<DeviceConfig> configs;
            std::string error;
            // The file is read into a local list first, so a failed load leaves the earlier
            // devices, the handler and the initialised flag as they were.
            if (!LoadDeviceFile(path, &configs, &error)) {
                std::fprintf(stderr, "qxnetsdk: %s\n", error.c_str());
                return Fail(QXNET_ERR_PARAMETER);
            }
            sdk.AddDevices(std::move(configs));
            sdk.devicesFile = path;
        }
        sdk.disconnectFn = fn;
        sdk.disconnectUser = user;
        sdk.initialised = true;
        // The first spelling wins whenever it is set, even to an empty text, which turns the file
        // log off without a look at the second. The variables are read again at each successful
        // Init.
        const char* log = std::getenv("ORVANE_QXNETSDK_CALLLOG");
        if (!log)
            log = std::getenv("ORVANE_QXNETSDK_CALL_LOG");
        sdk.callLogFile = log ? log : "";
    }
    // Started after initialised is set and the lock is released, since the thread's idle tick
    // takes the same mutex and does nothing until the flag is on.
    sdk.events.Start();
    StartDriver();
    Succeed();
    return 1;
}

QXNET_API QXBOOL QXNET_Cleanup(void)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::vector<std::shared_ptr<Stream>> streams;
    std::vector<std::shared_ptr<Listener>> listeners;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        if (!sdk.initialised)
            return Fail(QXNET_ERR_NOT_INITIALISED);
        // The shared pointers are moved into local lists before the maps are emptied: no other
        // call can find the streams and listeners any more, yet the objects live until they have
        // been stopped below, outside the lock. The devices are left alone on purpose, as Init
        // explains.
        for (auto& pair : sdk.streams)
            streams.push_back(pair.second);
        for (auto& pair : sdk.listeners)
            listeners.push_back(pair.second);
        sdk.streams.clear();
        sdk.listeners.clear();
        // A registration is a device's connection to a listener, and the listeners close here:
        // none may carry a login after the SDK is started again, nor count against the bound.
        sdk.registered.clear();
        sdk.talks.clear();
        sdk.logins.clear();
        sdk.historySearches.clear();
        // Jobs still waiting in the event queue read these handlers when they run, so a null here
        // makes them end without a callback. The handlers set per login went with the login table.
        sdk.disconnectFn = nullptr;
        sdk.messageFn = nullptr;
        sdk.alarmFn = nullptr;
        sdk.initialised = false;
    }
    // Woken after the state has changed, so that a call waiting for an answer sees a stopped SDK
    // when it checks again.
    sdk.answers.notify_all();
    StopDriver();
    for (auto& stream : streams)
        StopStream(stream);
    for (auto& listener : listeners)
        CloseListener(listener);
    sdk.events.Stop();
    Succeed();
    return 1;
}

QXNET_API uint32_t QXNET_GetLastError(void)
{
    return simsupport::ThreadError<Sdk>::Value();
}

// There is one alarm handler for the whole SDK, and the first argument plays no part. It may be
// set before Init, which leaves it in place, but Cleanup drops it. Function and user value change
// under one lock, so a job never pairs a new function with an old value.
QXNET_API QXBOOL QXNET_SetAlarmInfoCallBack(int32_t, QXNET_AlarmInfoFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.alarmFn = fn;
    sdk.alarmUser = user;
    Succeed();
    return 1;
}

QXNET_API QXBOOL QXNET_SetMessCallBack(QXNET_MessageFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.messageFn = fn;
    sdk.messageUser = user;
    Succeed();
    return 1;
}

QXNET_API int32_t QXNET_Login(const char* address, uint16_t port, const char* user, const char* password, int32_t mode,
                              const char* extra, QXNET_DeviceInfo* info, int32_t* error)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    // Reports a refusal in both places a caller may look, the optional error argument and the last
    // error, and yields 0 as the handle that means no login.
    auto refuse = [&](uint32_t code) {
        if (error)
            *error = static_cast<int32_t>(code);
        return Fail(code), 0;
    };
    if (!sdk.initialised)
        return refuse(QXNET_ERR_NOT_INITIALISED);
    // A nonzero code ends the login before any device is looked up, and so before a line is
    // recorded.
    if (const int32_t code = TakeLoginCode())
        return refuse(static_cast<uint32_t>(code));
    int index = -1;
    if (mode == QXNET_LOGIN_REGISTERED || mode == QXNET_LOGIN_LAST_REGISTERED) {
        sdk.Record(nullptr, "Login mode=" + std::to_string(mode) + " user=" + (user ? user : ""));
        // Reached through a registration: the device must have registered first.
        const Registered* found = nullptr;
        // The loop has no break, so the last match counts. With registrations from A, B and A
        // again, extra = A picks the third entry, and the last-registered mode takes whichever
        // entry stands at the end.
        for (const Registered& r : sdk.registered)
            if (mode == QXNET_LOGIN_LAST_REGISTERED || (extra && r.address == extra))
                found = &r;
        if (!found)
            return refuse(QXNET_ERR_NETWORK);
        index = sdk.FindDevice(found->address.c_str(), found->port);
    } else {
        index = sdk.FindDevice(address, port);
    }
    // An unknown address and a device that is off line give the same network error, so a caller
    // cannot tell one from the other by the code.
    if (index < 0 || !sdk.devices[static_cast<size_t>(index)].online->load())
        return refuse(QXNET_ERR_NETWORK);
    Device& device = sdk.devices[static_cast<size_t>(index)];
    // Recorded before the account checks, so refused attempts show in the log too. The registered
    // modes wrote their line above, before a device was known. The password is not part of either
    // line.
    if (mode == QXNET_LOGIN_DIRECT)
        sdk.Record(&device, "Login mode=" + std::to_string(mode) + " user=" + (user ? user : ""));
    if (device.cfg.locked)
        return refuse(QXNET_ERR_LOCKED);
    // The order decides which error is seen: locked, then user, then password. The last-registered
    // mode skips the user name but still has to give the right password.
    if (mode != QXNET_LOGIN_LAST_REGISTERED && (!user || device.cfg.user != user))
        return refuse(QXNET_ERR_USER);
    if (!password || device.cfg.password != password)
        return refuse(QXNET_ERR_PASSWORD);
    Login login;
    login.handle = sdk.nextHandle++;
    // The login keeps the device's position in the list. DeviceOfLogin and the event jobs use that
    // index to get from a handle to its device and back.
    login.device = static_cast<size_t>(index);
    sdk.logins[login.handle] = login;
    if (info) {
        std::memset(info, 0, sizeof *info);
        CopyText(info->serial, sizeof info->serial, device.cfg.serial);
        info->alarmInputs = 4;
        info->alarmOutputs = 2;
        info->disks = device.cfg.kind == DeviceKind::Recorder ? 1 : 0;
        info->deviceType = static_cast<uint8_t>(device.cfg.kind);
        info->channels = static_cast<uint8_t>(device.cfg.channels);
    }
    if (error)
        *error = 0;
    Succeed();
    return login.handle;
}

QXNET_API QXBOOL QXNET_Logout(int32_t login)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::vector<std::shared_ptr<Stream>> streams;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        // Checks only that the handle exists, so a login to a device that is off line can still be
        // closed.
        if (!sdk.logins.erase(login))
            return Fail(QXNET_ERR_HANDLE);
        // Taking the streams out under the lock and stopping them after it mirrors Cleanup. erase
        // returns the next position, which is why the iterator advances only in the other branch.
        for (auto it = sdk.streams.begin(); it != sdk.streams.end();) {
            if (it->second->login == login) {
                streams.push_back(it->second);
                it = sdk.streams.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& stream : streams)
        StopStream(stream);
    Succeed();
    return 1;
}

QXNET_API QXBOOL QXNET_GetDevAbility(int32_t login, void* record, int32_t length, int32_t)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(login);
    if (!device)
        return 0;
    if (!record || length < QXNET_ABILITY_SIZE)
        return Fail(QXNET_ERR_BUFFER_SMALL);
    auto* bytes = static_cast<uint8_t*>(record);
    // Clears the full length the caller gave, not just the ability size, so the buffer must really
    // be that long. After that the word at offset 0 tells whether the device can talk (0 for a
    // decoder) and byte 7 whether it is intelligent.
    std::memset(bytes, 0, static_cast<size_t>(length));
    const int32_t talk = device->cfg.kind == DeviceKind::Decoder ? 0 : 1;
    std::memcpy(bytes, &talk, 4);
    bytes[7] = device->cfg.intelligent ? 1 : 0;
    Succeed();
    return 1;
}

namespace {
// Shared by the setters below. apply runs with the mutex held, so it may only store values and
// must not call anything that locks. The device's on-line state is not checked: handlers can be
// set while it is away.
template <typename Fn>
QXBOOL SetLoginHandler(int32_t login, Fn apply)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Login* entry = sdk.FindLogin(login);
    if (!entry)
        return Fail(QXNET_ERR_HANDLE);
    apply(*entry);
    Succeed();
    return 1;
}
} // namespace

QXNET_API QXBOOL QXNET_SetPictureCallBack(int32_t login, QXNET_PictureFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    return SetLoginHandler(login, [&](Login& l) {
        l.pictureFn = fn;
        l.pictureUser = user;
    });
}

QXNET_API QXBOOL QXNET_SetIntelliDataCallBack(int32_t login, QXNET_IntelliDataFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    return SetLoginHandler(login, [&](Login& l) {
        l.intelliFn = fn;
        l.intelliUser = user;
    });
}

QXNET_API QXBOOL QXNET_SetRevlinkCallBack(int32_t login, QXNET_RevlinkFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    return SetLoginHandler(login, [&](Login& l) {
        l.revlinkFn = fn;
        l.revlinkUser = user;
    });
}

QXNET_API QXBOOL QXNET_StartAlarmListen(int32_t login)
{
    QXSIM_ENTER(0);
    // Sets the flag that PostMessage tests for each login. QXNET_StartListen sets the same one, so
    // the two starts do not add up and a single QXNET_StopListen ends both.
    return SetLoginHandler(login, [](Login& l) { l.alarmListen = true; });
}

QXNET_API QXBOOL QXNET_StartListen(int32_t login)
{
    QXSIM_ENTER(0);
    return SetLoginHandler(login, [](Login& l) { l.alarmListen = true; });
}

QXNET_API QXBOOL QXNET_StopListen(int32_t login)
{
    QXSIM_ENTER(0);
    return SetLoginHandler(login, [](Login& l) { l.alarmListen = false; });
}

// ---- Simulation controls --------------------------------------------------------------------

QXNET_API int32_t QXSIM_LoadDeviceFile(const char* path, char* error, int32_t errorLength)
{
    std::vector<DeviceConfig> configs;
    std::string why;
    // The file is read before the lock is taken, so other calls wait only for the swap. A null
    // path fails with an empty error text, because nothing has filled it.
    if (!path || !LoadDeviceFile(path, &configs, &why)) {
        if (error && errorLength > 0)
            std::snprintf(error, static_cast<size_t>(errorLength), "%s", why.c_str());
        return -1;
    }
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.AddDevices(std::move(configs));
    // Remembered so that a later Init with the same path in the environment keeps these devices
    // instead of loading them afresh.
    sdk.devicesFile = path;
    sdk.registered.clear();
    sdk.lastHistoryCondition.clear();
    return 0;
}

QXNET_API int32_t QXSIM_RaiseMessage(const char* address, uint16_t port, int32_t type, int32_t channel, int32_t on)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    const int index = sdk.FindDevice(address, port);
    if (index < 0)
        return 0;
    // The return value 1 means queued, not delivered. A caller that needs the callback to have run
    // follows with QXSIM_Flush.
    PostMessage(static_cast<size_t>(index), type, channel, on);
    return 1;
}

QXNET_API int32_t QXSIM_RaiseAlarmInfo(const char* address, uint16_t port, int32_t channel, int32_t action,
                                       int32_t type, const char* eventName)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    const int index = sdk.FindDevice(address, port);
    if (index < 0)
        return 0;
    Device& device = sdk.devices[static_cast<size_t>(index)];
    std::vector<uint8_t> record = AlarmRecord(device, channel, action, type, eventName);
    if (type == 133 || type == 134) {
        // A face match without picture: the recognition record travels with the alarm and
        // joins the history.
        FaceEvent event;
        event.kind = type == 133 ? FaceEvent::Match : FaceEvent::Stranger;
        event.channel = channel;
        event.similarity = type == 133 ? 92 : 35;
        // The time already written into the alarm record is passed on, so the history entry and
        // the alarm agree on the moment. That is why AlarmRecord must come first. Type 133 becomes
        // a match with similarity 92, type 134 a stranger with 35.
        const std::vector<uint8_t> face = RecordFaceEvent(device, event, record.data() + QXNET_ALARM_TIME);
        std::memcpy(record.data() + QXNET_ALARM_FACE_BLOCK, face.data(), face.size());
    }
    PostAlarmRecord(static_cast<size_t>(index), std::move(record));
    return 1;
}

QXNET_API int32_t QXSIM_RaiseAlarmRecord(const char* address, uint16_t port, const void* record, int32_t length)
{
    if (!record || length <= 0 || length > QXNET_ALARM_INFO_SIZE)
        return 0;
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    const int index = sdk.FindDevice(address, port);
    if (index < 0)
        return 0;
    // A shorter record is padded with zeros to the full size, so handlers always get a complete
    // one. Its bytes are passed on as given: no time is filled in, unlike in QXSIM_RaiseAlarmInfo.
    std::vector<uint8_t> copy(QXNET_ALARM_INFO_SIZE, 0);
    std::memcpy(copy.data(), record, static_cast<size_t>(length));
    PostAlarmRecord(static_cast<size_t>(index), std::move(copy));
    return 1;
}

QXNET_API int32_t QXSIM_RaisePicture(const char* address, uint16_t port, int32_t channel, const char* eventName,
                                     int32_t type, const void* data, int32_t length)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    const int index = sdk.FindDevice(address, port);
    if (index < 0 || length < 0 || (length > 0 && !data))
        return 0;
    // The picture is copied before the call returns, so the caller may free its buffer at once.
    // The pointer handed to the handlers leads into the job's own copy and holds only during the
    // callback.
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    std::string name = eventName ? eventName : "";
    const size_t deviceIndex = static_cast<size_t>(index);
    sdk.events.Post([deviceIndex, channel, name, type, bytes] {
        Sdk& s = Sdk::Get();
        std::vector<std::pair<int32_t, std::pair<QXNET_PictureFn, intptr_t>>> targets;
        {
            std::lock_guard<std::mutex> g(s.mutex);
            for (int32_t login : s.LoginsOf(deviceIndex)) {
                const Login& l = s.logins[login];
                if (l.pictureFn)
                    targets.push_back({login, {l.pictureFn, l.pictureUser}});
            }
        }
        QXNET_EventPicture picture{};
        picture.data = bytes.data();
        picture.length = static_cast<int32_t>(bytes.size());
        picture.channel = channel;
        std::snprintf(picture.eventName, sizeof picture.eventName, "%s", name.c_str());
        picture.type = type;
        for (auto& target : targets)
            target.second.first(target.first, &picture, target.second.second);
    });
    return 1;
}

QXNET_API int32_t QXSIM_RaiseIntelliData(const char* address, uint16_t port, intptr_t value, const void* data,
                                         int32_t length)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    const int index = sdk.FindDevice(address, port);
    if (index < 0 || length < 0)
        return 0;
    std::vector<uint8_t> bytes;
    if (data && length > 0)
        bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    const size_t deviceIndex = static_cast<size_t>(index);
    // Taken when the data is raised, not when it is delivered, so a backlog in the event queue
    // does not shift the time. The device's clock offset is not applied here.
    const QXNET_Time now = FromEpoch(NowSeconds());
    sdk.events.Post([deviceIndex, value, bytes, now] {
        Sdk& s = Sdk::Get();
        std::vector<std::pair<int32_t, std::pair<QXNET_IntelliDataFn, intptr_t>>> targets;
        {
            std::lock_guard<std::mutex> g(s.mutex);
            for (int32_t login : s.LoginsOf(deviceIndex)) {
                const Login& l = s.logins[login];
                if (l.intelliFn)
                    targets.push_back({login, {l.intelliFn, l.intelliUser}});
            }
        }
        // Static, so the address in the record stays valid after the job has ended.
        static const int kContext = 1;
        QXNET_IntelliData record{};
        record.data = bytes.empty() ? nullptr : bytes.data();
        record.length = static_cast<int32_t>(bytes.size());
        record.context = &kContext;
        record.value = value;
        const int32_t fields[6] = {now.year, now.month, now.day, now.hour, now.minute, now.second};
        std::memcpy(record.time, fields, sizeof fields);
        for (auto& target : targets)
            target.second.first(target.first, &record, target.second.second);
    });
    return 1;
}

QXNET_API int32_t QXSIM_SetOnline(const char* address, uint16_t port, int32_t online)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    const int index = sdk.FindDevice(address, port);
    if (index < 0)
        return 0;
    Device& device = sdk.devices[static_cast<size_t>(index)];
    // exchange gives the previous state, so only the step from on line to off line raises a
    // disconnect. Setting off line twice reports once, and coming back raises nothing. The logins
    // stay in the table: their calls fail with a network error meanwhile and work again with the
    // same handles afterwards.
    const bool was = device.online->exchange(online != 0);
    if (was && !online) {
        sdk.answers.notify_all(); // a call waiting for the device's answer learns it is gone
        const size_t deviceIndex = static_cast<size_t>(index);
        const std::string deviceAddress = device.cfg.address;
        const int32_t devicePort = device.cfg.port;
        sdk.events.Post([deviceIndex, deviceAddress, devicePort] {
            Sdk& s = Sdk::Get();
            QXNET_DisconnectFn fn;
            intptr_t user;
            std::vector<int32_t> logins;
            {
                std::lock_guard<std::mutex> g(s.mutex);
                fn = s.disconnectFn;
                user = s.disconnectUser;
                logins = s.LoginsOf(deviceIndex);
            }
            if (fn)
                for (int32_t login : logins)
                    fn(login, deviceAddress.c_str(), devicePort, user);
        });
    }
    return 1;
}

QXNET_API int32_t QXSIM_CallLog(char* out, int32_t capacity)
{
    return Sdk::Get().callLog.CopyTo(out, capacity);
}

QXNET_API void QXSIM_ClearCallLog(void)
{
    Sdk::Get().callLog.Clear();
}

QXNET_API void QXSIM_FailNext(const char* function, uint32_t error)
{
    Sdk::Get().faults.FailNext(function, error);
}

QXNET_API int32_t QXSIM_Flush(int32_t timeoutMs)
{
    return Sdk::Get().events.Flush(timeoutMs) ? 1 : 0;
}

QXNET_API int32_t QXSIM_RunSchedule(int64_t now)
{
    // now may lie ahead of the real clock, which lets a test bring entries due without waiting.
    // The callbacks are only queued at this point; QXSIM_Flush waits for them.
    RunScheduleUpTo(now);
    return 1;
}
