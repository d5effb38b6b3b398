// Driving the simulated devices from outside the program: the control FIFO, alarms that a
// device repeats while they are on, and the alarm schedule of the device file.
#include "SimState.h"
#include "SimFileBytes.h"

#include "SimAlarmSchedule.h"
#include "SimControlFifo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

namespace hcsim {

namespace {

using Clock = std::chrono::steady_clock;

// The limit is inclusive: a picture of exactly 16777216 bytes is still sent. It is checked after
// the file has been read.
constexpr size_t kMaxPicture = 16 * 1024 * 1024;

// An alarm that is on. SwitchAlarm keeps at most one entry for each address, port, kind and
// channel, and RaiseRecordOf sets next, the time of the coming repeat.
struct ActiveAlarm {
    std::string address;
    uint16_t port = 0;
    uint32_t kind = 0;
    int32_t channel = 0;
    int32_t repeatMs = 1000;
    Clock::time_point next;
};

// Names its device by address and port instead of pointing to it, since the device list can be
// replaced while the entry waits.
struct PendingEntry {
    std::string address;
    uint16_t port = 0;
    ScheduledAlarm alarm;
};

// After Start, the alarms, the schedule and the manual clock are touched only from the hooks of
// fifo_, so they have no lock of their own. The shared Sdk is used from other threads too and is
// locked at each access.
class Driver {
public:
    // manualClock: the schedule runs on a clock that only "advance MS" moves, from start.
    Driver(std::string fifoPath, bool manualClock, Clock::time_point start)
        : fifoPath_(std::move(fifoPath)), manualClock_(manualClock), start_(start)
    {
    }
    ~Driver() { fifo_.Stop(); }

    // The schedule must be in place before fifo_.Start, because the hooks may use it from then on.
    // They capture this, so the object must not move; g_driver holds it by pointer.
    bool Start(simsupport::AlarmSchedule<PendingEntry> schedule)
    {
        schedule_ = std::move(schedule);
        simsupport::ControlFifo::Hooks hooks;
        hooks.line = [this](const std::string& line) { Execute(line); };
        hooks.due = [this] { return RunDue(); };
        hooks.refused = [](bool, const std::string& what) { Log("refused control FIFO " + what); };
        return fifo_.Start(fifoPath_, std::move(hooks), simsupport::ControlFifo::Options{4096, 65536});
    }

private:
    // Takes sdk.mutex, so it must not be called with that mutex held. Raise, which already holds
    // it, calls Record directly.
    static void Log(const std::string& line)
    {
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        sdk.Record("control " + line);
    }

    // Raises what is due; how long until the next alarm or schedule entry falls due.
    int RunDue()
    {
        const Clock::time_point now = Clock::now();
        RaiseDue(now);
        int timeout = manualClock_ ? -1 : schedule_.MsUntilNext(now, 60000);
        for (const auto& alarm : active_) {
            // The cast drops fractions, so one is added to avoid waking just too early: 2.7 ms
            // left becomes 2, then 3. The wait is held between 0 for overdue alarms and 60000.
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(alarm.next - now).count() + 1;
            const int wait = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(ms, 60000)));
            // A negative timeout is "no limit", not the smallest value, so it has to be replaced
            // rather than passed to min.
            timeout = timeout < 0 ? wait : std::min(timeout, wait);
        }
        return timeout;
    }

    // Schedule entries are switched before repeats are checked. An alarm started here gets a next
    // in the future, so it isn't raised twice in one pass. Repeats follow the real clock even if
    // the schedule runs on the manual one.
    void RaiseDue(Clock::time_point now)
    {
        // Entries due together keep the order of the device file.
        for (const PendingEntry& entry :
             schedule_.TakeDue(manualClock_ ? start_ + std::chrono::milliseconds(manualMs_) : now))
            SwitchAlarm(entry.address, entry.port, entry.alarm.kind, entry.alarm.channel, entry.alarm.start, now,
                        "schedule");
        for (auto& alarm : active_) {
            if (alarm.next > now)
                continue;
            // This moves next for every alarm that shares the record, so the later ones in this
            // loop are no longer due and the record goes out once.
            RaiseRecordOf(alarm, now);
        }
    }

    // A device reports a kind of alarm as the state of all its channels (or disks): one record
    // sets every channel of the kind that is in alarm, so the record of one channel never
    // reads as the end of another's alarm. Alarm inputs go one input to a record, by number.
    static bool SameRecord(const ActiveAlarm& a, const ActiveAlarm& b)
    {
        return a.address == b.address && a.port == b.port && a.kind == b.kind &&
               (a.kind != kAlarmInput || a.channel == b.channel);
    }

    // Raises the record that carries `alarm` and every alarm that shares it; all of them are
    // repeated from now on.
    void RaiseRecordOf(const ActiveAlarm& alarm, Clock::time_point now)
    {
        std::vector<int32_t> channels;
        for (auto& other : active_) {
            if (!SameRecord(other, alarm))
                continue;
            channels.push_back(other.channel);
            other.next = now + std::chrono::milliseconds(other.repeatMs);
        }
        Raise(alarm, channels);
    }

    // The device a command names: its address, or "address:port".
    static bool FindDevice(const std::string& name, std::string* address, uint16_t* port, int32_t* repeatMs,
                           std::string* serial)
    {
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        std::string wantedAddress = name;
        long wantedPort = -1;
        const auto colon = name.rfind(':');
        if (colon != std::string::npos) {
            wantedAddress = name.substr(0, colon);
            char* end = nullptr;
            wantedPort = std::strtol(name.c_str() + colon + 1, &end, 10);
            if (*end != '\0')
                return false;
        }
        for (const Device& device : sdk.devices) {
            if (device.cfg.address != wantedAddress || (wantedPort >= 0 && device.cfg.port != wantedPort))
                continue;
            *address = device.cfg.address;
            *port = device.cfg.port;
            if (repeatMs)
                *repeatMs = device.cfg.alarmRepeatMs;
            if (serial)
                *serial = device.cfg.serial;
            return true;
        }
        return false;
    }

    // Digits only, so signs and spaces are refused. The empty test is needed because all_of is
    // true for an empty string. Callers limit the length before converting, to keep the value in
    // range.
    static bool IsNumber(const std::string& text)
    {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    // Splits the line at white space, so no argument can contain a blank, a picture path included.
    // Commands are logged as given, and refused ones with the reason.
    void Execute(const std::string& line)
    {
        std::istringstream in(line);
        std::vector<std::string> words{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
        if (words.empty())
            return;
        auto refuse = [&](const std::string& why) { Log("refused \"" + line + "\": " + why); };
        if (words[0] == "advance") {
            // Moves the schedule's clock when the test runs it by hand.
            if (!manualClock_)
                return refuse("the schedule runs on the real clock");
            if (words.size() != 2 || !IsNumber(words[1]) || words[1].size() > 9)
                return refuse("advance MS takes milliseconds");
            // Advances add up: "advance 500" twice puts the schedule 1000 ms after its start. What
            // became due is raised at once, before the next command is read.
            manualMs_ += std::atoll(words[1].c_str());
            Log(line);
            RaiseDue(Clock::now());
            return;
        }
        std::string address;
        uint16_t port = 0;
        int32_t repeatMs = 1000;
        std::string serial;
        if (words.size() < 2 || !FindDevice(words[1], &address, &port, &repeatMs, &serial))
            return refuse("no such device");
        const std::string& verb = words[0];
        if ((verb == "offline" || verb == "online") && words.size() == 2) {
            HCSIM_SetOnline(address.c_str(), port, verb == "online");
            Log(line);
        } else if (verb == "linklost" && words.size() == 2) {
            HCSIM_RaiseException(address.c_str(), port, HCSDK_EXCEPTION_LINK_LOST, -1);
            Log(line);
        } else if (verb == "alarm" && words.size() == 5 && (words[4] == "start" || words[4] == "end")) {
            // CHANNEL and KIND are taken in either order: a kind is a word or a small number.
            std::string kindText = words[2], channelText = words[3];
            // Only a number followed by a word is swapped. With two numbers the first is the kind,
            // so "2 3" is kind 2 on channel 3.
            if (IsNumber(words[2]) && !IsNumber(words[3]))
                std::swap(kindText, channelText);
            uint32_t kind = 0;
            if (!ParseAlarmKind(kindText, &kind))
                return refuse("unknown alarm kind");
            if (!IsNumber(channelText) || channelText.size() > 4)
                return refuse("bad channel");
            const int32_t channel = std::atoi(channelText.c_str());
            if (!ChannelFits(address, port, kind, channel))
                return refuse("no such channel");
            // Logged before the switch, so the command stands ahead of the "raised alarm" line it
            // causes.
            Log(line);
            SwitchAlarm(address, port, kind, channel, words[4] == "start", Clock::now(), nullptr);
        } else if (verb == "event" && words.size() == 5) {
            std::string typeText = words[2], channelText = words[3];
            if (!IsNumber(typeText) || !IsNumber(channelText) || typeText.size() > 9 || channelText.size() > 4)
                return refuse("event DEV TYPE CHANNEL PICTURE takes numbers");
            std::vector<char> picture;
            if (!simsupport::ReadFileBytes(words[4], &picture))
                return refuse("picture can not be read");
            if (picture.size() > kMaxPicture)
                return refuse("picture too large");
            HCSDK_EventRecord header{};
            header.size = sizeof header;
            header.eventType = static_cast<uint32_t>(std::strtoul(typeText.c_str(), nullptr, 10));
            header.channel = std::atoi(channelText.c_str());
            header.pictureLength = static_cast<uint32_t>(picture.size());
            header.time = FromEpoch(static_cast<int64_t>(std::time(nullptr)));
            std::snprintf(header.serialNumber, sizeof header.serialNumber, "%s", serial.c_str());
            // The record is the header followed directly by the picture bytes; pictureLength tells
            // the receiver how many follow. An empty picture file gives a record of the header
            // alone.
            std::vector<char> record(sizeof header + picture.size());
            std::memcpy(record.data(), &header, sizeof header);
            if (!picture.empty())
                std::memcpy(record.data() + sizeof header, picture.data(), picture.size());
            Log(line);
            HCSIM_RaiseDeviceRecord(address.c_str(), port, record.data(), static_cast<uint32_t>(record.size()));
        } else {
            refuse("unknown command");
        }
    }

    // Keeps out channels for which Raise has no place. Disk numbers index info.disks at channel -
    // 1, so 33 lands at 32, and other kinds need a slot below 64 in info.channels.
    static bool ChannelFits(const std::string& address, uint16_t port, uint32_t kind, int32_t channel)
    {
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        const int index = sdk.FindDevice(address.c_str(), port);
        if (index < 0)
            return false;
        const Device& device = sdk.devices[static_cast<size_t>(index)];
        switch (kind) {
        case kAlarmInput: return channel >= 1 && channel <= 16;
        case kAlarmDiskFull:
        case kAlarmUnformatted:
        case kAlarmDiskError: return channel >= 1 && channel <= 33;
        default: return device.ValidChannel(channel) && device.ChannelIndex(channel) < 64;
        }
    }

    void SwitchAlarm(const std::string& address, uint16_t port, uint32_t kind, int32_t channel, bool on,
                     Clock::time_point now, const char* source)
    {
        auto same = [&](const ActiveAlarm& a) {
            return a.address == address && a.port == port && a.kind == kind && a.channel == channel;
        };
        // Removing the old entry first means that a second start restarts the alarm instead of
        // doubling it, and an end for an alarm that isn't on does nothing.
        active_.erase(std::remove_if(active_.begin(), active_.end(), same), active_.end());
        if (source)
            Log(std::string(source) + " alarm " + address + " " + std::to_string(kind) + " " +
                std::to_string(channel) + (on ? " start" : " end"));
        // An end sends no message: the repeats stop, or go on without this channel if others share
        // the record.
        if (!on)
            return;
        ActiveAlarm alarm;
        alarm.address = address;
        alarm.port = port;
        alarm.kind = kind;
        alarm.channel = channel;
        int32_t repeatMs = 1000;
        std::string unused;
        uint16_t unusedPort = 0;
        std::string unusedAddress;
        // The repeat interval is read once, when the alarm starts; 1000 ms applies if the device
        // is no longer in the list.
        if (FindDevice(address + ":" + std::to_string(port), &unusedAddress, &unusedPort, &repeatMs, &unused))
            alarm.repeatMs = repeatMs;
        // Must be stored before raising, because RaiseRecordOf collects the channels from active_.
        // With channel 1 already on, starting channel 2 of the same kind raises a record for
        // "1,2".
        active_.push_back(alarm);
        RaiseRecordOf(alarm, now);
    }

    // One alarm message as the device sends it, with the channels (disks, or the one alarm
    // input) it sets; nothing while the device is off line. The call log names the channels,
    // so a test can count the device's repeats.
    static void Raise(const ActiveAlarm& alarm, const std::vector<int32_t>& channels)
    {
        HCSDK_AlarmInfo info{};
        info.alarmType = alarm.kind;
        {
            Sdk& sdk = Sdk::Get();
            std::lock_guard<std::mutex> guard(sdk.mutex);
            const int index = sdk.FindDevice(alarm.address.c_str(), alarm.port);
            // The caller has already moved next on, so an alarm that is on stays on while the
            // device is off line, and its repeats are seen again once it returns.
            if (index < 0 || !*sdk.devices[static_cast<size_t>(index)].online)
                return;
            const Device& device = sdk.devices[static_cast<size_t>(index)];
            std::string named;
            for (const int32_t channel : channels) {
                named += (named.empty() ? "" : ",") + std::to_string(channel);
                switch (alarm.kind) {
                // Inputs are numbered from 1 in commands and from 0 in the message: input 3 is
                // sent as 2. SameRecord ensures there is only one input in the list.
                case kAlarmInput: info.alarmInputNumber = static_cast<uint32_t>(channel - 1); break;
                case kAlarmDiskFull:
                case kAlarmUnformatted:
                case kAlarmDiskError: info.disks[channel - 1] = 1; break;
                default: {
                    const int32_t slot = device.ChannelIndex(channel);
                    if (slot >= 0 && slot < 64)
                        info.channels[slot] = 1;
                    break;
                }
                }
            }
            sdk.Record("control raised alarm " + alarm.address + ":" + std::to_string(alarm.port) + " " +
                       std::to_string(alarm.kind) + " " + named);
        }
        // Called after the block has released sdk.mutex, which HCSIM_RaiseAlarm locks again.
        HCSIM_RaiseAlarm(alarm.address.c_str(), alarm.port, &info);
    }

    std::string fifoPath_;
    bool manualClock_ = false;
    Clock::time_point start_;
    // Milliseconds added by "advance" so far; counted from start_ and used only with the manual
    // clock.
    int64_t manualMs_ = 0;
    std::vector<ActiveAlarm> active_;
    simsupport::AlarmSchedule<PendingEntry> schedule_;
    // Declared last: its thread, which uses all of the above, ends before they go.
    simsupport::ControlFifo fifo_;
};

std::mutex g_driverMutex;
std::unique_ptr<Driver> g_driver;

} // namespace

// Must be called without sdk.mutex, which it takes while holding g_driverMutex. If a driver is
// already running, nothing changes and its schedule isn't reread.
void StartDriver()
{
    std::lock_guard<std::mutex> guard(g_driverMutex);
    if (g_driver)
        return;
    const char* fifo = std::getenv("ORVANE_HCNETSDK_CONTROL");
    simsupport::AlarmSchedule<PendingEntry> schedule;
    // One start time serves both the schedule and the Driver, so the manual clock counts from the
    // same origin: an entry with afterMs 2500 is due once 2500 ms have been advanced.
    const Clock::time_point start = Clock::now();
    {
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> sdkGuard(sdk.mutex);
        for (const Device& device : sdk.devices)
            for (const ScheduledAlarm& alarm : device.cfg.schedule)
                schedule.Add(PendingEntry{device.cfg.address, device.cfg.port, alarm},
                             start + std::chrono::milliseconds(alarm.afterMs));
    }
    // No thread is needed without a FIFO or a schedule. A schedule alone is enough, and the driver
    // then gets an empty path.
    if ((!fifo || !*fifo) && schedule.Empty())
        return;
    const char* clock = std::getenv("ORVANE_HCNETSDK_SCHEDULE_CLOCK");
    auto driver = std::make_unique<Driver>(fifo ? fifo : "", clock && std::string(clock) == "manual", start);
    // If Start returns false the driver is destroyed here and g_driver stays empty, so a later
    // call tries again.
    if (driver->Start(std::move(schedule)))
        g_driver = std::move(driver);
}

// The driver is moved out under the lock and destroyed after it is released, so g_driverMutex
// isn't held while the control thread ends. Without a driver this does nothing.
void StopDriver()
{
    std::unique_ptr<Driver> driver;
    {
        std::lock_guard<std::mutex> guard(g_driverMutex);
        driver = std::move(g_driver);
    }
    driver.reset();
}

} // namespace hcsim
