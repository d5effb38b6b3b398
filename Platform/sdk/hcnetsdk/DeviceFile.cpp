#include "DeviceFile.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace hcsim {

namespace {

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> SplitFields(const std::string& text)
{
    std::vector<std::string> fields;
    std::stringstream stream(text);
    std::string field;
    while (std::getline(stream, field, ','))
        fields.push_back(Trim(field));
    return fields;
}

bool ToInt(const std::string& text, long long min, long long max, long long* out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || value < min || value > max)
        return false;
    *out = value;
    return true;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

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

bool ParseTime(const std::string& text, HCSDK_Time* out)
{
    unsigned y, mo, d, h, mi, s;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u-%u-%u %u:%u:%u%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    const HCSDK_Time time{y, mo, d, h, mi, s};
    if (!ValidTime(time))
        return false;
    *out = time;
    return true;
}

bool ValidTime(const HCSDK_Time& time)
{
    static const unsigned daysIn[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (time.year < kFirstYear || time.year > kLastYear || time.month < 1 || time.month > 12 || time.day < 1 ||
        time.hour > 23 || time.minute > 59 || time.second > 59)
        return false;
    const bool leap = (time.year % 4 == 0 && time.year % 100 != 0) || time.year % 400 == 0;
    const unsigned days = time.month == 2 && !leap ? 28 : daysIn[time.month - 1];
    return time.day <= days;
}

int64_t ToEpoch(const HCSDK_Time& time)
{
    // A time from outside (a device file, a caller's search window) may hold any field
    // values: out of range they are no moment at all.
    if (!ValidTime(time))
        return -1;
    std::tm tm{};
    tm.tm_year = static_cast<int>(time.year) - 1900;
    tm.tm_mon = static_cast<int>(time.month) - 1;
    tm.tm_mday = static_cast<int>(time.day);
    tm.tm_hour = static_cast<int>(time.hour);
    tm.tm_min = static_cast<int>(time.minute);
    tm.tm_sec = static_cast<int>(time.second);
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

HCSDK_Time FromEpoch(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return HCSDK_Time{static_cast<uint32_t>(tm.tm_year + 1900), static_cast<uint32_t>(tm.tm_mon + 1),
                      static_cast<uint32_t>(tm.tm_mday), static_cast<uint32_t>(tm.tm_hour),
                      static_cast<uint32_t>(tm.tm_min), static_cast<uint32_t>(tm.tm_sec)};
}

bool LoadDeviceFile(const std::string& path, std::vector<DeviceConfig>* devices, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "cannot open device file " + path;
        return false;
    }
    std::vector<DeviceConfig> loaded;
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        *error = path + ":" + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        const auto hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        line = Trim(line);
        if (line.empty())
            continue;
        if (line == "[device]") {
            loaded.emplace_back();
            continue;
        }
        if (loaded.empty())
            return fail("value outside a [device] section");
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            return fail("expected key = value");
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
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
        else if (key == "stream") dev.streamPath = (!value.empty() && value[0] == '/') ? value : FolderOf(path) + "/" + value;
        else if (key == "channel_name") dev.channelName = value;
        else if (key == "sub_stream") dev.subStreamPath = (!value.empty() && value[0] == '/') ? value : FolderOf(path) + "/" + value;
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
    }
    for (const auto& dev : loaded) {
        if (dev.address.empty())
            return fail("a device without address");
    }
    *devices = std::move(loaded);
    return true;
}

} // namespace hcsim
