// Reading the device file of the simulated dh devices (format in DhNetSdk.h).
#include "DhSimState.h"

#include "SimDeviceFile.h"
#include "SimLocalTime.h"

#include <climits>
#include <cstdlib>
#include <ctime>

namespace dhsim {

namespace {

// A number as C writes it: decimal, "0x" hexadecimal or leading-zero octal.
bool ParseInt(const std::string& text, int64_t* out)
{
    long long value = 0;
    if (!simsupport::ToInt(text, LLONG_MIN, LLONG_MAX, &value, 0))
        return false;
    *out = value;
    return true;
}

std::vector<std::string> SplitComma(const std::string& text)
{
    return simsupport::SplitFields(text, simsupport::kWhiteSpace);
}

std::string Trim(const std::string& text)
{
    return simsupport::TrimText(text, simsupport::kWhiteSpace);
}

bool ParseTimeText(const std::string& text, int64_t* out)
{
    simsupport::LocalTime t;
    if (!simsupport::ParseLocalTime(text, &t))
        return false;
    *out = simsupport::LocalToEpoch(t);
    return *out >= 0;
}

int32_t ParseCommand(const std::string& text)
{
    static const std::pair<const char*, int32_t> names[] = {
        {"input", 0x2101}, {"motion", 0x2102}, {"videoloss", 0x2103}, {"blind", 0x2104},
        {"diskfull", 0x2106}, {"diskerror", 0x2107}};
    for (const auto& name : names)
        if (text == name.first)
            return name.second;
    int64_t value = 0;
    return ParseInt(text, &value) ? static_cast<int32_t>(value) : 0;
}

} // namespace

int32_t ParseMessageCommand(const std::string& text)
{
    return ParseCommand(text);
}

bool LoadDeviceFile(const std::string& path, std::vector<DeviceConfig>* out, std::string* error)
{
    simsupport::DeviceFileWording wording;
    wording.cannotOpen = "cannot read ";
    wording.outsideSection = wording.notKeyValue = "expected [device] or key = value";
    wording.blanks = simsupport::kWhiteSpace;
    simsupport::DeviceFileReader reader(path, wording);
    std::vector<DeviceConfig> devices;
    auto bad = [&](const std::string& why) { return reader.Fail(why, error); };
    const auto readValue = [&](const std::string& key, const std::string& value) {
        DeviceConfig& d = devices.back();
        int64_t n = 0;
        const bool numeric = ParseInt(value, &n);
        if (key == "address")
            d.address = value;
        else if (key == "port" && numeric)
            d.port = static_cast<uint16_t>(n);
        else if (key == "user")
            d.user = value;
        else if (key == "password")
            d.password = value;
        else if (key == "serial")
            d.serial = value;
        else if (key == "legacy_only" && numeric)
            d.legacyOnly = n != 0;
        else if (key == "locked" && numeric)
            d.locked = n != 0;
        else if (key == "channels" && numeric && n > 0 && n <= 256)
            d.channels = static_cast<int32_t>(n);
        else if (key == "alarm_inputs" && numeric)
            d.alarmInputs = static_cast<int32_t>(n);
        else if (key == "alarm_outputs" && numeric)
            d.alarmOutputs = static_cast<int32_t>(n);
        else if (key == "disks" && numeric)
            d.disks = static_cast<int32_t>(n);
        else if (key == "device_type" && numeric)
            d.deviceType = static_cast<int32_t>(n);
        else if (key == "frame_interval_ms" && numeric && n >= 0)
            d.frameIntervalMs = static_cast<int32_t>(n);
        else if (key == "title") {
            const auto comma = value.find(',');
            int64_t channel = 0;
            if (comma == std::string::npos || !ParseInt(Trim(value.substr(0, comma)), &channel))
                return bad("title = CHANNEL, TEXT");
            d.titles[static_cast<int32_t>(channel)] = Trim(value.substr(comma + 1));
        } else if (key == "audio") {
            if (value.empty())
                return bad("audio = PATH");
            d.audioPath = simsupport::ResolvePath(path, value);
        } else if (key == "stream") {
            const auto parts = SplitComma(value);
            if (parts.empty() || parts[0].empty() || parts.size() > 2 || (parts.size() == 2 && parts[1] != "h265"))
                return bad("stream = PATH[, h265]");
            d.streamPath = simsupport::ResolvePath(path, parts[0]);
            d.h265 = parts.size() > 1 && parts[1] == "h265";
        } else if (key == "recording") {
            const auto parts = SplitComma(value);
            Recording r;
            int64_t channel = 0, size = 0, type = 1;
            if (parts.size() < 4 || !ParseInt(parts[0], &channel) || !ParseTimeText(parts[1], &r.start) ||
                !ParseTimeText(parts[2], &r.end) || !ParseInt(parts[3], &size) ||
                (parts.size() > 4 && !ParseInt(parts[4], &type)))
                return bad("recording = CHANNEL, START, END, SIZE[, TYPE]");
            r.channel = static_cast<int32_t>(channel);
            r.size = static_cast<uint32_t>(size);
            r.type = static_cast<uint8_t>(type);
            d.recordings.push_back(r);
        } else if (key == "talk_formats") {
            d.talkFormats.clear();
            for (const std::string& part : SplitComma(value)) {
                if (!ParseInt(part, &n))
                    return bad("talk_formats = N, N...");
                d.talkFormats.push_back(static_cast<int32_t>(n));
            }
        } else if (key == "alarm_schedule") {
            const auto parts = SplitComma(value);
            ScheduledMessage m;
            int64_t after = 0, channel = 0;
            if (parts.size() != 4 || !ParseInt(parts[0], &after) || !ParseInt(parts[2], &channel) ||
                (m.command = ParseCommand(parts[1])) == 0 || (parts[3] != "start" && parts[3] != "end"))
                return bad("alarm_schedule = MS, COMMAND, CHANNEL, start|end");
            m.afterMs = after;
            m.channel = static_cast<int32_t>(channel);
            m.start = parts[3] == "start";
            d.schedule.push_back(m);
        } else {
            return bad("unknown key or bad value: " + key);
        }
        return true;
    };
    if (!reader.Read(error, [&] { devices.emplace_back(); }, readValue))
        return false;
    *out = std::move(devices);
    return true;
}

} // namespace dhsim
