// The device file of the simulated qx-family devices: a text file of [device] sections with
// "key = value" lines ('#' starts a comment). Keys of a section:
//   address, port, user, password, serial
//   kind = recorder | camera | decoder | face          (default recorder)
//   channels = number of video channels (default 1)
//   locked = 1: every login is refused with "user locked"
//   intelligent = 1: the device reports intelligent events (and their pictures)
//   channel_name = channel (from 0), UTF-8 text
//   stream = channel (from 0), main | sub, path of a raw H.264 or H.265 (Annex B) file; the
//            codec is H.265 when the path ends in .h265 or .hevc. Relative to the file's folder.
//   frame_interval_ms = pause after each picture of a stream (default 40; 0 = no pause)
//   audio = path of the channels' sound track: raw G.711 µ-law, 8000 Hz, mono ("{channel}" in
//           it is the channel number from 0); every stream then carries one audio frame per
//           picture, both stamped with the picture's media time. Relative to the file's folder.
//   recording = channel (from 0), type, start, end, size in bytes, drive, cluster
//               (times "YYYY-MM-DD HH:MM:SS", local time)
//   call_log = path of a file every control call is appended to, one line each
//   schedule = seconds after loading, channel, message | info, type[, action]
//              (message: a QXNET_MSG_ type as decimal; info: an alarm-information type)
//   json = the device's JSON configuration text (the arming switch)
//   face_group = name of a face library the device holds from the start (repeatable)
//   face_person = library name, person name, sex (0 none, 1 male, 2 female), ID number,
//                 picture (a JPEG file, relative to the file's folder; may be empty): a person
//                 the device holds from the start, its library made when missing (repeatable)
//   overcount = 1: a faulty device that reports more records and disks than it wrote
//   block = name, path of a binary file: a configuration or state block of the recorder, as
//           the calls return it (names: "config N", "state N", attr, input, dhcp, split,
//           "encode S", "caps S", "channel N"; see QxSimConfig.cpp)
//   version = software version text; build_date = YYYY-MM-DD (state block 15)
//   answer_delay_ms = [config N | state N | control N,] milliseconds: how late the device answers
//            the calls that carry a time-out, for one kind of request or (without a name) every
//            request that has no delay of its own; an answer later than the call's time-out
//            makes the call fail with QXNET_ERR_TIMEOUT (repeatable)
//   node = address, port, web port, type, mac, user, password: a decoder on the network of a
//          decoder (kind = decoder) that its node search finds and that it links as a node
//          with that user and password (repeatable; the password takes the rest of the line)
#pragma once

#include "QxNetSdk.h"
#include "QxSimWall.h"
#include "SimLocalTime.h"

#include <map>
#include <string>
#include <vector>

namespace qxsim {

enum class DeviceKind { Recorder, Camera, Decoder, Face };

struct Recording {
    int32_t channel = 0;
    uint8_t type = 1;
    QXNET_Time start{};
    QXNET_Time end{};
    int32_t size = 0;
    int32_t drive = 0;
    int32_t cluster = 0;
};

struct StreamSource {
    std::string path;
    bool h265 = false;
};

struct ScheduledAlarm {
    int64_t afterSeconds = 0;
    int32_t channel = 0;
    bool message = true;
    int32_t type = 0;
    int32_t action = 1;
};

struct FacePersonConfig {
    std::string group;
    std::string name; // UTF-8, as the file holds it
    int32_t sex = 0;
    std::string idNumber;
    std::string picture; // path of a JPEG file, or empty
};

struct DeviceConfig {
    std::string address;
    uint16_t port = 37777;
    std::string user = "admin";
    std::string password;
    std::string serial = "QXSIM000000";
    DeviceKind kind = DeviceKind::Recorder;
    int32_t channels = 1;
    bool locked = false;
    bool intelligent = false;
    std::map<int32_t, std::string> channelNames;
    std::map<std::pair<int32_t, int32_t>, StreamSource> streams; // (channel, 0 main / 1 sub)
    int32_t frameIntervalMs = 40;
    std::string audioPath;  // empty: the streams carry no sound
    std::vector<Recording> recordings;
    std::string callLog;
    std::vector<ScheduledAlarm> schedule;
    std::string json = "{\"DefenceAreaEnalbe\":true}";
    bool overcount = false;
    std::vector<std::string> faceGroups;
    std::vector<FacePersonConfig> facePersons;
    std::map<std::string, std::vector<uint8_t>> blocks; // by block name
    std::string version = "V1.0.0";
    int32_t buildYear = 2024, buildMonth = 1, buildDay = 1;
    std::vector<DecoderNodeConfig> nodes;
    // Answer delays in ms by request ("config N", "state N", "control N"; "" every other).
    std::map<std::string, int32_t> answerDelays;
};

// The name of a request kind that can have an answer delay ("config N", "state N", "control N";
// empty: every other), as the delays are kept; false when the text names none.
bool AnswerDelayName(const std::string& text, std::string* name);

bool LoadDeviceFile(const std::string& path, std::vector<DeviceConfig>* devices, std::string* error);
inline bool ParseTime(const std::string& text, QXNET_Time* out) { return simsupport::ParseRecordTime(text, out); }
inline int64_t ToEpoch(const QXNET_Time& time) { return simsupport::RecordToEpoch(time); }
inline QXNET_Time FromEpoch(int64_t seconds) { return simsupport::RecordFromEpoch<QXNET_Time>(seconds); }

} // namespace qxsim
