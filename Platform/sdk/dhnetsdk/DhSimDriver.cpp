// Driving the simulated dh devices from outside the program: the control FIFO named by
// ORVANE_DHNETSDK_CONTROL and the alarm schedule of the device file, which counts from the
// first time a login of the device listens.
#include "DhSimState.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <set>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace dhsim {

int32_t ParseMessageCommand(const std::string& text);

namespace {

using Clock = std::chrono::steady_clock;

struct Pending {
    size_t device;
    ScheduledMessage message;
    Clock::time_point due;
};

// The flag array of an alarm message: one byte per channel (or input), the channel's set.
std::vector<uint8_t> Flags(const Device& device, int32_t command, int32_t channel, bool on)
{
    const int32_t count = command == 0x2101 ? std::max(device.cfg.alarmInputs, 1) : std::max(device.cfg.channels, 1);
    std::vector<uint8_t> flags(static_cast<size_t>(count), 0);
    if (on && channel >= 0 && channel < count)
        flags[static_cast<size_t>(channel)] = 1;
    return flags;
}

class Driver {
public:
    void Start()
    {
        const char* path = std::getenv("ORVANE_DHNETSDK_CONTROL");
        fifoPath_ = path ? path : "";
        bool scheduled = false;
        {
            Sdk& sdk = Sdk::Get();
            std::lock_guard<std::mutex> guard(sdk.mutex);
            for (const Device& device : sdk.devices)
                scheduled = scheduled || !device.cfg.schedule.empty();
        }
        if (fifoPath_.empty() && !scheduled)
            return;
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        if (!fifoPath_.empty()) {
            if (::mkfifo(fifoPath_.c_str(), 0600) != 0 && errno != EEXIST)
                std::fprintf(stderr, "dhnetsdk: control FIFO %s: %s\n", fifoPath_.c_str(), std::strerror(errno));
            fifo_ = ::open(fifoPath_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        }
        stopping_ = false;
        thread_ = std::thread(&Driver::Run, this);
    }

    void Schedule(size_t device, const std::vector<ScheduledMessage>& schedule)
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (schedule.empty() || !thread_.joinable() || !scheduledDevices_.insert(device).second)
                return;
            const auto now = Clock::now();
            for (const ScheduledMessage& m : schedule)
                pending_.push_back(Pending{device, m, now + std::chrono::milliseconds(m.afterMs)});
        }
        Wake();
    }

    void Stop()
    {
        if (thread_.joinable()) {
            {
                std::lock_guard<std::mutex> guard(mutex_);
                stopping_ = true;
            }
            Wake();
            thread_.join();
        }
        for (int* fd : {&fifo_, &wake_[0], &wake_[1]}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
        std::lock_guard<std::mutex> guard(mutex_);
        pending_.clear();
        scheduledDevices_.clear();
    }

private:
    void Wake()
    {
        const char byte = 1;
        if (::write(wake_[1], &byte, 1) < 0) {
            // A full pipe already holds a wake-up.
        }
    }

    void Run()
    {
        std::string buffer;
        for (;;) {
            int timeout = -1;
            std::vector<Pending> due;
            {
                std::lock_guard<std::mutex> guard(mutex_);
                if (stopping_)
                    return;
                const auto now = Clock::now();
                for (auto it = pending_.begin(); it != pending_.end();) {
                    if (it->due <= now) {
                        due.push_back(*it);
                        it = pending_.erase(it);
                        continue;
                    }
                    const int ms = static_cast<int>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(it->due - now).count()) + 1;
                    timeout = timeout < 0 ? ms : std::min(timeout, ms);
                    ++it;
                }
            }
            // Raised outside the driver's lock: raising takes the SDK's, which a listening
            // login holds while it asks for its schedule.
            for (const Pending& p : due)
                Raise(p.device, p.message.command, p.message.channel, p.message.start);
            if (!due.empty())
                continue;
            pollfd fds[2] = {{wake_[0], POLLIN, 0}, {fifo_, POLLIN, 0}};
            const int n = ::poll(fds, fifo_ >= 0 ? 2 : 1, timeout);
            if (n > 0 && (fds[0].revents & POLLIN)) {
                char drain[64];
                while (::read(wake_[0], drain, sizeof drain) > 0) {
                }
                continue; // a stop or a new schedule: looked at on the next round
            }
            if (n > 0 && fifo_ >= 0 && (fds[1].revents & POLLIN)) {
                char chunk[512];
                const ssize_t got = ::read(fifo_, chunk, sizeof chunk);
                if (got > 0)
                    buffer.append(chunk, static_cast<size_t>(got));
                size_t newline;
                while ((newline = buffer.find('\n')) != std::string::npos) {
                    Command(buffer.substr(0, newline));
                    buffer.erase(0, newline + 1);
                }
                if (buffer.size() > 4096)
                    buffer.clear();
            }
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
        Sdk::Get().Post([device, command, flags] { DeliverMessage(device, command, flags); });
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
                if (command != 0)
                    Raise(static_cast<size_t>(index), command, channel, state == "start");
            }
        } else if (word == "event") {
            int channel = 0;
            uint32_t type = 0;
            std::string picture;
            if (in >> channel >> type) {
                in >> picture;
                DHSIM_RaiseEvent(address.c_str(), channel, type, nullptr, 0, picture.c_str());
            }
        }
    }

    std::string fifoPath_;
    std::mutex mutex_; // pending_, scheduledDevices_, stopping_
    std::vector<Pending> pending_;
    std::set<size_t> scheduledDevices_;
    bool stopping_ = false;
    int wake_[2] = {-1, -1};
    int fifo_ = -1;
    std::thread thread_;
};

Driver& TheDriver()
{
    static Driver* driver = new Driver();
    return *driver;
}

} // namespace

void StartDriver()
{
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
