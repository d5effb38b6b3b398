// Driving the simulated devices from outside the program: the control FIFO named by
// ORVANE_QXNETSDK_CONTROL, read from QXNET_Init to QXNET_Cleanup, one command per line:
//   offline DEV | online DEV | linklost DEV
//   alarm DEV KIND CHANNEL start|end     KIND: motion, input, videoloss, tampering, diskfull,
//                                        diskerror; repeated every second while on, as
//                                        devices do; CHANNEL counts from 0
//   event DEV TYPE CHANNEL PICTURE       an intelligent event of an alarm-information type,
//                                        its picture file sent just before it
//   face DEV KIND CHANNEL PICTURE [SIMILARITY [TEMPERATURE [NAME]]]
//                                        a face event of a face device, KIND capture, match
//                                        or stranger, its picture a JPEG file; a match names
//                                        the library person by NAME (default the first)
//   delay DEV MS [config N | state N | control N]
//                                        how late the device answers the calls that carry a
//                                        time-out, for one kind of request or every other
//                                        (see QXSIM_SetAnswerDelay); logged once it holds
// DEV is the device's address, or "address:port". A line that can not be carried out is
// written to the call log with "refused" and why.
#include "QxSimState.h"
#include "SimFileBytes.h"

#include "SimControlFifo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qxsim {

namespace {

using Clock = std::chrono::steady_clock;

struct ActiveAlarm {
    std::string address;
    uint16_t port;
    int32_t type;
    int32_t channel;
    Clock::time_point next;
};

class Driver {
public:
    bool Start(const std::string& path)
    {
        simsupport::ControlFifo::Hooks hooks;
        hooks.line = [this](const std::string& line) { Carry(line); };
        hooks.due = [this] { return Repeat(); };
        hooks.refused = [](bool, const std::string& what) { Log("refused control FIFO " + what); };
        return fifo_.Start(path, std::move(hooks), simsupport::ControlFifo::Options{1024, 0});
    }

    void Stop()
    {
        fifo_.Stop();
        active_.clear();
    }

private:
    static void Log(const std::string& line)
    {
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        sdk.Record(nullptr, line);
    }

    // Repeats the alarms that are on and due; how long until the next one is.
    int Repeat()
    {
        const auto now = Clock::now();
        for (ActiveAlarm& a : active_)
            if (a.next <= now) {
                QXSIM_RaiseMessage(a.address.c_str(), a.port, a.type, a.channel, 1);
                a.next = now + std::chrono::seconds(1);
            }
        int timeout = -1;
        const auto later = Clock::now();
        for (const ActiveAlarm& a : active_) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(a.next - later).count();
            const int wait = static_cast<int>(std::max<long long>(ms, 0));
            timeout = timeout < 0 ? wait : std::min(timeout, wait);
        }
        return timeout;
    }

    static bool Device(const std::string& text, std::string* address, uint16_t* port)
    {
        const auto colon = text.find(':');
        *address = text.substr(0, colon);
        *port = colon == std::string::npos ? 0 : static_cast<uint16_t>(std::atoi(text.c_str() + colon + 1));
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        const int index = sdk.FindDevice(address->c_str(), *port);
        if (index < 0)
            return false;
        *port = sdk.devices[static_cast<size_t>(index)].cfg.port;
        return true;
    }

    void Carry(const std::string& line)
    {
        std::istringstream words(line);
        std::string verb, dev;
        words >> verb >> dev;
        if (verb.empty())
            return;
        std::string address;
        uint16_t port = 0;
        if (!Device(dev, &address, &port))
            return Log("refused " + line + ": no such device");
        if (verb == "delay") {
            // Logged after it holds: a caller that sees the line knows the next call has it.
            long long ms = -1;
            std::string kind, number;
            if (!(words >> ms))
                ms = -1;
            words >> kind >> number;
            const std::string what = kind.empty() ? kind : kind + " " + number;
            if (ms < 0 || ms > 86400000 || !QXSIM_SetAnswerDelay(address.c_str(), port, what.c_str(), static_cast<int32_t>(ms)))
                return Log("refused " + line + ": delay DEV MS [config N | state N | control N]");
            return Log("control " + line);
        }
        Log("control " + line);
        if (verb == "offline" || verb == "linklost") {
            QXSIM_SetOnline(address.c_str(), port, 0);
        } else if (verb == "online") {
            QXSIM_SetOnline(address.c_str(), port, 1);
        } else if (verb == "alarm") {
            std::string kind, state;
            int32_t channel = -1;
            words >> kind >> channel >> state;
            static const std::pair<const char*, int32_t> kKinds[] = {
                {"motion", QXNET_MSG_MOTION},   {"input", QXNET_MSG_EXTERNAL_ALARM}, {"videoloss", QXNET_MSG_VIDEO_LOST},
                {"tampering", QXNET_MSG_BLIND}, {"diskfull", QXNET_MSG_DISK_FULL},   {"diskerror", QXNET_MSG_DISK_ERROR}};
            int32_t type = 0;
            for (const auto& k : kKinds)
                if (kind == k.first)
                    type = k.second;
            if (type == 0 || channel < 0 || (state != "start" && state != "end"))
                return Log("refused " + line + ": alarm DEV KIND CHANNEL start|end");
            active_.erase(std::remove_if(active_.begin(), active_.end(),
                                         [&](const ActiveAlarm& a) {
                                             return a.address == address && a.port == port && a.type == type &&
                                                    a.channel == channel;
                                         }),
                          active_.end());
            if (state == "start")
                active_.push_back(ActiveAlarm{address, port, type, channel, Clock::now()});
        } else if (verb == "event") {
            int32_t type = 0, channel = -1;
            std::string picture;
            words >> type >> channel >> picture;
            std::vector<char> bytes;
            if (type <= 0 || channel < 0 || !simsupport::ReadFileBytes(picture, &bytes))
                return Log("refused " + line + ": event DEV TYPE CHANNEL PICTURE");
            const std::string name = "fifo-" + std::to_string(++events_);
            QXSIM_RaisePicture(address.c_str(), port, channel, name.c_str(), 1, bytes.data(),
                               static_cast<int32_t>(bytes.size()));
            QXSIM_RaiseAlarmInfo(address.c_str(), port, channel, 1, type, name.c_str());
        } else if (verb == "face") {
            std::string kind, picture, name;
            int32_t channel = -1, similarity = 0, temperature = 0;
            words >> kind >> channel >> picture;
            if (!(words >> similarity))
                similarity = 0;
            if (!(words >> temperature))
                temperature = 0;
            words >> name;
            const int32_t code = kind == "capture" ? 0 : kind == "match" ? 1 : kind == "stranger" ? 2 : -1;
            std::vector<char> bytes;
            if (code < 0 || channel < 0 || !simsupport::ReadFileBytes(picture, &bytes))
                return Log("refused " + line + ": face DEV capture|match|stranger CHANNEL PICTURE [SIMILARITY [TEMPERATURE [NAME]]]");
            QXSIM_RaiseFaceEvent(address.c_str(), port, code, channel, bytes.data(), static_cast<int32_t>(bytes.size()),
                                 similarity, temperature, name.empty() ? nullptr : name.c_str());
        } else {
            Log("refused " + line + ": unknown command");
        }
    }

    std::vector<ActiveAlarm> active_;
    int events_ = 0;
    // Declared last: its thread, which uses all of the above, ends before they go.
    simsupport::ControlFifo fifo_;
};

Driver g_driver;
std::mutex g_driverMutex;
bool g_driverRunning = false;

} // namespace

void StartDriver()
{
    const char* path = std::getenv("ORVANE_QXNETSDK_CONTROL");
    std::lock_guard<std::mutex> guard(g_driverMutex);
    if (!path || !*path || g_driverRunning)
        return;
    g_driverRunning = g_driver.Start(path);
}

void StopDriver()
{
    std::lock_guard<std::mutex> guard(g_driverMutex);
    if (!g_driverRunning)
        return;
    g_driver.Stop();
    g_driverRunning = false;
}

} // namespace qxsim
