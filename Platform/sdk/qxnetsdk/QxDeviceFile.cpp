#include "QxDeviceFile.h"

#include "SimDeviceFile.h"
#include "SimFileBytes.h"
#include "SimLocalTime.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

namespace qxsim {

namespace {

using simsupport::ResolvePath;
using simsupport::ToInt;

// A name or a path may hold a comma: the last field takes the rest of the value.
const auto SplitFields = simsupport::SplitFieldsAtMost;

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

bool AnswerDelayName(const std::string& text, std::string* name)
{
    if (text.empty()) {
        name->clear();
        return true;
    }
    for (const char* kind : {"config ", "state ", "control "}) {
        const std::string prefix = kind;
        long long number = 0;
        if (text.compare(0, prefix.size(), prefix) == 0 && ToInt(text.substr(prefix.size()), 0, 0xFFFF, &number)) {
            *name = prefix + std::to_string(number);
            return true;
        }
    }
    return false;
}

bool LoadDeviceFile(const std::string& path, std::vector<DeviceConfig>* devices, std::string* error)
{
    simsupport::DeviceFileWording wording;
    wording.hashKeptAfter = "json"; // a JSON text may hold a '#'
    simsupport::DeviceFileReader reader(path, wording);
    std::vector<DeviceConfig> loaded;
    auto fail = [&](const std::string& why) { return reader.Fail(why, error); };
    const auto readValue = [&](const std::string& key, const std::string& value) {
        DeviceConfig& dev = loaded.back();
        long long n = 0;
        if (key == "address") {
            dev.address = value;
        } else if (key == "port") {
            if (!ToInt(value, 1, 65535, &n))
                return fail("bad port");
            dev.port = static_cast<uint16_t>(n);
        } else if (key == "user") {
            dev.user = value;
        } else if (key == "password") {
            dev.password = value;
        } else if (key == "serial") {
            dev.serial = value.substr(0, 47);
        } else if (key == "kind") {
            if (value == "recorder") dev.kind = DeviceKind::Recorder;
            else if (value == "camera") dev.kind = DeviceKind::Camera;
            else if (value == "decoder") dev.kind = DeviceKind::Decoder;
            else if (value == "face") dev.kind = DeviceKind::Face;
            else return fail("kind = recorder | camera | decoder | face");
        } else if (key == "channels") {
            if (!ToInt(value, 0, 32, &n))
                return fail("channels = 0 to 32");
            dev.channels = static_cast<int32_t>(n);
        } else if (key == "locked") {
            dev.locked = value == "1";
        } else if (key == "intelligent") {
            dev.intelligent = value == "1";
        } else if (key == "frame_interval_ms") {
            if (!ToInt(value, 0, 10000, &n))
                return fail("bad frame_interval_ms");
            dev.frameIntervalMs = static_cast<int32_t>(n);
        } else if (key == "channel_name") {
            const auto f = SplitFields(value, 2);
            if (f.size() != 2 || !ToInt(f[0], 0, 31, &n))
                return fail("channel_name = channel, text");
            dev.channelNames[static_cast<int32_t>(n)] = f[1].substr(0, 63);
        } else if (key == "audio") {
            if (value.empty())
                return fail("audio = path");
            dev.audioPath = ResolvePath(path, value);
        } else if (key == "stream") {
            const auto f = SplitFields(value, 3);
            if (f.size() != 3 || !ToInt(f[0], 0, 31, &n) || (f[1] != "main" && f[1] != "sub") || f[2].empty())
                return fail("stream = channel, main | sub, path");
            StreamSource source{ResolvePath(path, f[2]), EndsWith(f[2], ".h265") || EndsWith(f[2], ".hevc")};
            dev.streams[{static_cast<int32_t>(n), f[1] == "sub" ? 1 : 0}] = source;
        } else if (key == "recording") {
            const auto f = SplitFields(value, 7);
            Recording rec;
            long long ch, type, size, drive, cluster;
            if (f.size() != 7 || !ToInt(f[0], 0, 31, &ch) || !ToInt(f[1], 0, 255, &type) ||
                !ParseTime(f[2], &rec.start) || !ParseTime(f[3], &rec.end) || !ToInt(f[4], 0, INT32_MAX, &size) ||
                !ToInt(f[5], 0, INT32_MAX, &drive) || !ToInt(f[6], 0, INT32_MAX, &cluster))
                return fail("recording = channel, type, start, end, size, drive, cluster");
            rec.channel = static_cast<int32_t>(ch);
            rec.type = static_cast<uint8_t>(type);
            rec.size = static_cast<int32_t>(size);
            rec.drive = static_cast<int32_t>(drive);
            rec.cluster = static_cast<int32_t>(cluster);
            dev.recordings.push_back(rec);
        } else if (key == "call_log") {
            dev.callLog = ResolvePath(path, value);
        } else if (key == "schedule") {
            const auto f = SplitFields(value, 5);
            ScheduledAlarm alarm;
            long long after, ch, type, action = 1;
            if (f.size() < 4 || !ToInt(f[0], 0, 86400 * 365, &after) || !ToInt(f[1], -1, 1023, &ch) ||
                (f[2] != "message" && f[2] != "info") || !ToInt(f[3], 0, 0xFFFF, &type) ||
                (f.size() == 5 && !ToInt(f[4], -1, 1, &action)))
                return fail("schedule = seconds, channel, message | info, type[, action]");
            alarm.afterSeconds = after;
            alarm.channel = static_cast<int32_t>(ch);
            alarm.message = f[2] == "message";
            alarm.type = static_cast<int32_t>(type);
            alarm.action = static_cast<int32_t>(action);
            dev.schedule.push_back(alarm);
        } else if (key == "face_group") {
            dev.faceGroups.push_back(value.substr(0, 31));
        } else if (key == "face_person") {
            const auto f = SplitFields(value, 5);
            FacePersonConfig person;
            if (f.size() != 5 || f[0].empty() || f[1].empty() || !ToInt(f[2], 0, 2, &n))
                return fail("face_person = library, name, sex, ID number, picture");
            person.group = f[0].substr(0, 31);
            person.name = f[1];
            person.sex = static_cast<int32_t>(n);
            person.idNumber = f[3].substr(0, 31);
            person.picture = f[4].empty() ? std::string() : ResolvePath(path, f[4]);
            dev.facePersons.push_back(person);
        } else if (key == "overcount") {
            dev.overcount = value == "1";
        } else if (key == "json") {
            dev.json = value;
        } else if (key == "block") {
            const auto f = SplitFields(value, 2);
            if (f.size() != 2 || f[0].empty() || f[1].empty())
                return fail("block = name, path");
            std::vector<uint8_t> block;
            if (!simsupport::ReadFileBytes(ResolvePath(path, f[1]), &block))
                return fail("cannot read block file " + f[1]);
            dev.blocks[f[0]] = std::move(block);
        } else if (key == "version") {
            dev.version = value.substr(0, 127);
        } else if (key == "node") {
            const auto f = SplitFields(value, 7);
            DecoderNodeConfig node;
            long long port, web;
            if (f.size() != 7 || f[0].empty() || f[0].size() > 255 || !ToInt(f[1], 1, 65535, &port) ||
                !ToInt(f[2], 0, 65535, &web) || f[3].size() > 31 || f[4].size() > 39 || f[5].size() > 15 ||
                f[6].size() > 15)
                return fail("node = address, port, web port, type, mac, user, password");
            node.address = f[0];
            node.port = static_cast<int32_t>(port);
            node.webPort = static_cast<int32_t>(web);
            node.type = f[3];
            node.mac = f[4];
            node.user = f[5];
            node.password = f[6];
            dev.nodes.push_back(node);
        } else if (key == "answer_delay_ms") {
            const auto f = SplitFields(value, 2);
            std::string name;
            if (!AnswerDelayName(f.size() == 2 ? f[0] : std::string(), &name) || !ToInt(f.back(), 0, 86400000, &n))
                return fail("answer_delay_ms = [config N | state N | control N,] milliseconds");
            dev.answerDelays[name] = static_cast<int32_t>(n);
        } else if (key == "build_date") {
            QXNET_Time date{};
            if (!ParseTime(value + " 00:00:00", &date))
                return fail("build_date = YYYY-MM-DD");
            dev.buildYear = date.year;
            dev.buildMonth = date.month;
            dev.buildDay = date.day;
        } else {
            return fail("unknown key " + key);
        }
        return true;
    };
    if (!reader.Read(error, [&] { loaded.emplace_back(); }, readValue))
        return false;
    for (const auto& dev : loaded)
        if (dev.address.empty())
            return fail("a device without address");
    *devices = std::move(loaded);
    return true;
}

} // namespace qxsim
