// Driving the simulated dh devices from outside the program: the control FIFO named by
// ORVANE_DHNETSDK_CONTROL and the alarm schedule of the device file, which counts from the
// first time a login of the device listens.
#include "DhSimState.h"

#include "SimAlarmSchedule.h"
#include "SimControlFifo.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

namespace dhsim {

// A result of 0 means the text names no command: Command() then raises nothing.
int32_t ParseMessageCommand(const std::string& text);

namespace {

using Clock = std::chrono::steady_clock;

// The device is an index into sdk.devices, not a pointer, so an entry can wait without the SDK's
// lock. Raise() checks the index again when the message falls due.
struct Pending {
    size_t device;
    ScheduledMessage message;
};

// The flag array of an alarm message: one byte per channel (or input), the channel's set.
std::vector<uint8_t> Flags(const Device& device, int32_t command, int32_t channel, bool on)
{
    // At least one entry even for a device with no inputs or channels. With 4 channels, channel 2
    // going on gives 0,0,1,0; going off, or a channel outside 0 to 3, gives four zeros.
    const int32_t count = command == 0x2101 ? std::max(device.cfg.alarmInputs, 1) : std::max(device.cfg.channels, 1);
    std::vector<uint8_t> flags(static_cast<size_t>(count), 0);
    if (on && channel >= 0 && channel < count)
        flags[static_cast<size_t>(channel)] = 1;
    return flags;
}

class Driver {
public:
    // Does nothing unless there is a FIFO to read or a device with a schedule to run. With a
    // schedule alone the FIFO object is started with an empty path, because its thread also serves
    // the due hook.
    void Start()
    {
        const char* path = std::getenv("ORVANE_DHNETSDK_CONTROL");
        const std::string fifoPath = path ? path : "";
        bool scheduled = false;
        {
            // The SDK's lock ends with this block, before the thread starts, because the hooks
            // take the same lock.
            Sdk& sdk = Sdk::Get();
            std::lock_guard<std::mutex> guard(sdk.mutex);
            for (const Device& device : sdk.devices)
                scheduled = scheduled || !device.cfg.schedule.empty();
        }
        if (fifoPath.empty() && !scheduled)
            return;
        simsupport::ControlFifo::Hooks hooks;
        hooks.line = [this](const std::string& line) { Command(line); };
        hooks.due = [this] { return RunDue(); };
        hooks.refused = [](bool opened, const std::string& what) {
            if (!opened)
                std::fprintf(stderr, "dhnetsdk: control FIFO %s\n", what.c_str());
        };
        fifo_.Start(fifoPath, std::move(hooks), simsupport::ControlFifo::Options{512, 4096});
    }

    // Runs with the SDK's lock already held by the listening login, so the lock order is the SDK's
    // first, then mutex_. Nothing may take the SDK's lock while holding mutex_.
    void Schedule(size_t device, const std::vector<ScheduledMessage>& schedule)
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            // The insert comes last on purpose: an empty schedule or a stopped driver leaves the
            // device unmarked. Once marked, later logins of the device do not start its schedule
            // again until Stop() clears the set.
            if (schedule.empty() || !fifo_.Running() || !scheduledDevices_.insert(device).second)
                return;
            const auto now = Clock::now();
            for (const ScheduledMessage& m : schedule)
                pending_.Add(Pending{device, m}, now + std::chrono::milliseconds(m.afterMs));
        }
        // The thread may be asleep on a timeout worked out before these messages existed.
        fifo_.Wake();
    }

    void Stop()
    {
        // Stopped before mutex_ is taken, because RunDue() on that thread needs mutex_ to finish
        // its pass.
        fifo_.Stop();
        std::lock_guard<std::mutex> guard(mutex_);
        pending_.Clear();
        scheduledDevices_.clear();
    }

private:
    // Raises the scheduled messages that are due; how long until the next one is.
    int RunDue()
    {
        // Goes round again after raising, so that messages which fell due meanwhile are raised too
        // and the timeout returned is a fresh one.
        for (;;) {
            std::vector<Pending> due;
            int timeout;
            {
                std::lock_guard<std::mutex> guard(mutex_);
                const auto now = Clock::now();
                due = pending_.TakeDue(now);
                timeout = pending_.MsUntilNext(now, INT_MAX);
            }
            if (due.empty())
                return timeout;
            // Raised outside the driver's lock: raising takes the SDK's, which a listening
            // login holds while it asks for its schedule.
            for (const Pending& p : due)
                Raise(p.device, p.message.command, p.message.channel, p.message.start);
        }
    }

    void Raise(size_t device, int32_t command, int32_t channel, bool on)
    {
        std::vector<uint8_t> flags;
        {
            Sdk& sdk = Sdk::Get();
            std::lock_guard<std::mutex> guard(sdk.mutex);
            if (device >= sdk.devices.size())
                return;
            flags = Flags(sdk.devices[device], command, channel, on);
        }
        // The flags are copied into the task, so delivery needs neither this frame nor the lock
        // held above.
        Sdk::Get().events.Post([device, command, flags] { DeliverMessage(device, command, flags); });
    }

    void Command(const std::string& line)
    {
        std::istringstream in(line);
        std::string word, address;
        in >> word >> address;
        int index;
        {
            Sdk& sdk = Sdk::Get();
            std::lock_guard<std::mutex> guard(sdk.mutex);
            index = sdk.FindDevice(address);
            // Recorded before the index is checked, so a line for an unknown address shows up in
            // the record as well.
            sdk.Record(address + " control " + word);
        }
        if (index < 0)
            return;
        if (word == "offline" || word == "online" || word == "linklost") {
            DHSIM_SetOnline(address.c_str(), word == "online" ? 1 : 0);
        } else if (word == "alarm") {
            std::string kind, state;
            int channel = 0;
            if (in >> channel >> kind >> state) {
                const int32_t command = ParseMessageCommand(kind);
                // Any state word other than "start" clears the channel's flag.
                if (command != 0)
                    Raise(static_cast<size_t>(index), command, channel, state == "start");
            }
        } else if (word == "event") {
            int channel = 0;
            uint32_t type = 0;
            std::string picture;
            // The picture is optional: without it the string stays empty and the event is raised
            // all the same.
            if (in >> channel >> type) {
                in >> picture;
                DHSIM_RaiseEvent(address.c_str(), channel, type, nullptr, 0, picture.c_str());
            }
        }
    }

    std::mutex mutex_; // pending_, scheduledDevices_
    simsupport::AlarmSchedule<Pending> pending_;
    std::set<size_t> scheduledDevices_;
    // Declared last: its thread, which uses all of the above, ends before they go.
    simsupport::ControlFifo fifo_;
};

Driver& TheDriver()
{
    // Never deleted, so no destructor runs at exit while the driver's thread may still be using
    // it.
    static Driver* driver = new Driver();
    return *driver;
}

} // namespace

void StartDriver()
{
    // Stopping first drops pending messages and the marks of devices already scheduled, so a
    // repeated start begins afresh.
    TheDriver().Stop();
    TheDriver().Start();
}

void StopDriver()
{
    TheDriver().Stop();
}

void ScheduleAlarmsOf(size_t device, const std::vector<ScheduledMessage>& schedule)
{
    TheDriver().Schedule(device, schedule);
}

} // namespace dhsim
