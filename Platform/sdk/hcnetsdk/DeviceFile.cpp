#include "DeviceFile.h"

#include "SimDeviceFile.h"
#include "SimLocalTime.h"

#include <cstdio>
#include <ctime>

namespace hcsim {

namespace {

using simsupport::SplitFields;
using simsupport::ToInt;

} // namespace

bool ParseAlarmKind(const std::string& text, uint32_t* kind)
{
    static const struct {
        const char* name;
        uint32_t kind;
    } names[] = {{"input", kAlarmInput},         {"diskfull", kAlarmDiskFull},
                 {"videoloss", kAlarmVideoLoss}, {"motion", kAlarmMotion},
                 {"unformatted", kAlarmUnformatted}, {"diskerror", kAlarmDiskError},
                 {"tampering", kAlarmTampering}, {"blind", kAlarmTampering}};
    for (const auto& entry : names) {
        if (text == entry.name) {
            *kind = entry.kind;
            return true;
        }
    }
    long long number = 0;
    if (!ToInt(text, 0, 9, &number))
        return false;
    *kind = static_cast<uint32_t>(number);
    return true;
}

bool LoadDeviceFile(const std::string& path, std::vector<DeviceConfig>* devices, std::string* error)
{
    simsupport::DeviceFileReader reader(path);
    std::vector<DeviceConfig> loaded;
    auto fail = [&](const std::string& why) { return reader.Fail(why, error); };
    const auto readValue = [&](const std::string& key, const std::string& value) {
        DeviceConfig& dev = loaded.back();
        long long number = 0;
        auto intValue = [&](long long min, long long max, auto* target) {
            if (!ToInt(value, min, max, &number))
                return fail("bad number for " + key);
            *target = static_cast<std::remove_pointer_t<decltype(target)>>(number);
            return true;
        };
        bool ok = true;
        if (key == "address") dev.address = value;
        else if (key == "port") ok = intValue(1, 65535, &dev.port);
        else if (key == "user") dev.user = value;
        else if (key == "password") dev.password = value;
        else if (key == "serial") dev.serial = value.substr(0, 47);
        else if (key == "device_type") ok = intValue(0, 255, &dev.deviceType);
        else if (key == "analog_channels") ok = intValue(0, 64, &dev.analogChannels);
        else if (key == "first_analog") ok = intValue(0, 255, &dev.firstAnalog);
        else if (key == "ip_channels") ok = intValue(0, 512, &dev.ipChannels);
        else if (key == "first_ip") ok = intValue(0, 255, &dev.firstIp);
        else if (key == "alarm_inputs") ok = intValue(0, 255, &dev.alarmInputs);
        else if (key == "alarm_outputs") ok = intValue(0, 96, &dev.alarmOutputs);
        else if (key == "frame_interval_ms") ok = intValue(0, 10000, &dev.frameIntervalMs);
        else if (key == "search_busy") ok = intValue(0, 1000000, &dev.searchBusy);
        else if (key == "alarm_repeat_ms") ok = intValue(10, 600000, &dev.alarmRepeatMs);
        else if (key == "playback_stall") {
            const auto f = SplitFields(value);
            long long percent, count;
            if (f.size() != 2 || !ToInt(f[0], 1, 99, &percent) || !ToInt(f[1], 0, 1000000, &count))
                return fail("playback_stall = percent, count");
            dev.stallPercent = static_cast<int32_t>(percent);
            dev.stallCount = static_cast<int32_t>(count);
        }
        else if (key == "alarm_schedule") {
            const auto f = SplitFields(value);
            ScheduledAlarm entry;
            long long after, channel;
            if (f.size() != 4 || !ToInt(f[0], 0, 86400000LL * 365, &after) || !ParseAlarmKind(f[1], &entry.kind) ||
                !ToInt(f[2], 0, 1024, &channel) || (f[3] != "start" && f[3] != "end"))
                return fail("alarm_schedule = after ms, kind, channel, start|end");
            entry.afterMs = after;
            entry.channel = static_cast<int32_t>(channel);
            entry.start = f[3] == "start";
            dev.schedule.push_back(entry);
        }
        else if (key == "stream") dev.streamPath = simsupport::ResolvePath(path, value);
        else if (key == "audio") dev.audioPath = simsupport::ResolvePath(path, value);
        else if (key == "channel_name") dev.channelName = value;
        else if (key == "sub_stream") dev.subStreamPath = simsupport::ResolvePath(path, value);
        else if (key == "disk") {
            const auto f = SplitFields(value);
            long long cap, free, state;
            if (f.size() != 3 || !ToInt(f[0], 0, UINT32_MAX, &cap) || !ToInt(f[1], 0, UINT32_MAX, &free) ||
                !ToInt(f[2], 0, 255, &state) || dev.disks.size() >= 33)
                return fail("disk = capacity, free, state");
            dev.disks.push_back(Disk{static_cast<uint32_t>(cap), static_cast<uint32_t>(free), static_cast<uint32_t>(state)});
        } else if (key == "recording") {
            const auto f = SplitFields(value);
            Recording rec;
            long long ch, type, size;
            if (f.size() < 6 || f.size() > 7 || !ToInt(f[0], 0, 1024, &ch) || !ToInt(f[1], 0, 255, &type) ||
                !ParseTime(f[2], &rec.start) || !ParseTime(f[3], &rec.end) || f[4].empty() ||
                f[4].size() > 100 || !ToInt(f[5], 0, UINT32_MAX, &size))
                return fail("recording = channel, type, start, end, name, size[, card]");
            rec.channel = static_cast<int32_t>(ch);
            rec.type = static_cast<uint8_t>(type);
            rec.name = f[4];
            rec.size = static_cast<uint32_t>(size);
            if (f.size() == 7)
                rec.card = f[6].substr(0, 31);
            dev.recordings.push_back(rec);
        } else if (key == "log") {
            const auto f = SplitFields(value);
            LogEntry entry;
            long long major, minor;
            if (f.size() != 4 || !ParseTime(f[0], &entry.time) || !ToInt(f[1], 0, 255, &major) ||
                !ToInt(f[2], 0, 65535, &minor))
                return fail("log = time, major, minor, text");
            entry.major = static_cast<uint32_t>(major);
            entry.minor = static_cast<uint32_t>(minor);
            entry.text = f[3].substr(0, 15);
            dev.logs.push_back(entry);
        } else {
            return fail("unknown key " + key);
        }
        if (!ok)
            return false;
        return true;
    };
    if (!reader.Read(error, [&] { loaded.emplace_back(); }, readValue))
        return false;
    for (const auto& dev : loaded) {
        if (dev.address.empty())
            return fail("a device without address");
    }
    *devices = std::move(loaded);
    return true;
}

} // namespace hcsim
