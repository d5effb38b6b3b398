// The device file of the simulated hik-family devices: a text file of [device] sections
// with "key = value" lines ('#' starts a comment). Keys of a section:
//   address, port, user, password, serial, device_type
//   analog_channels, first_analog, ip_channels, first_ip
//   alarm_inputs, alarm_outputs
//   disk = capacity MB, free MB, state          (repeatable; state 0 ok, 1 unformatted, 2 error)
//   stream = path of a raw H.264 (Annex B) file, relative to the device file's folder
//   sub_stream = the same for the sub stream (optional; the main stream's sample when absent)
//   audio = path of the channels' sound track: raw G.711 µ-law, 8000 Hz, mono ("{channel}" in it
//           is the channel number the calls name); the device's streams then go out as "QXAV"
//           frames behind the stream header, one audio frame before each picture, both stamped
//           with the picture's media time
//   channel_name = the stem of the channel names the device reports ("Camera" when absent:
//               "Camera 01", "Camera 02", ...; UTF-8)
//   frame_interval_ms = pause after each picture of a stream (default 40; 0 = no pause)
//   recording = vendor channel, vendor type, start, end, file name, size in bytes[, card]
//               (times "YYYY-MM-DD HH:MM:SS", local time)
//   search_busy = how many "still searching" answers precede each found recording
//   log = time, major type, minor type, text
//   playback_stall = percent, count: the first `count` playbacks by time of the device stop
//               sending at `percent` % of the sample and never finish (count 0: every one)
//   alarm_repeat_ms = how often a device repeats an alarm that is on (default 1000)
//   alarm_schedule = after ms, kind, channel, start|end  (repeatable; ms after the SDK started;
//               kinds as the control FIFO takes them, see HcNetSdk.h)
#pragma once

#include "HcNetSdk.h"
#include "SimLocalTime.h"

#include <string>
#include <vector>

namespace hcsim {

struct Recording {
    int32_t channel = 1;
    uint8_t type = 0;
    HCSDK_Time start{};
    HCSDK_Time end{};
    std::string name;
    uint32_t size = 0;
    std::string card;
};

struct LogEntry {
    HCSDK_Time time{};
    uint32_t major = 0;
    uint32_t minor = 0;
    std::string text;
};

struct Disk {
    uint32_t capacity = 0;
    uint32_t freeSpace = 0;
    uint32_t state = 0;
};

// Alarm kinds of the device, by the vendor's alarm type numbers.
enum AlarmKind : uint32_t {
    kAlarmInput = 0,
    kAlarmDiskFull = 1,
    kAlarmVideoLoss = 2,
    kAlarmMotion = 3,
    kAlarmUnformatted = 4,
    kAlarmDiskError = 5,
    kAlarmTampering = 6
};

struct ScheduledAlarm {
    int64_t afterMs = 0;
    uint32_t kind = kAlarmMotion;
    int32_t channel = 1;
    bool start = true;
};

struct DeviceConfig {
    std::string address;
    uint16_t port = 8000;
    std::string user = "admin";
    std::string password;
    std::string serial = "SIM0000000000";
    uint8_t deviceType = 0;
    int32_t analogChannels = 0;
    int32_t firstAnalog = 1;
    int32_t ipChannels = 0;
    int32_t firstIp = 33;
    int32_t alarmInputs = 0;
    int32_t alarmOutputs = 0;
    std::vector<Disk> disks;
    std::string streamPath;
    std::string audioPath;  // empty: the streams carry no sound
    std::string subStreamPath;
    std::string channelName = "Camera";
    int32_t frameIntervalMs = 40;
    std::vector<Recording> recordings;
    int32_t searchBusy = 0;
    std::vector<LogEntry> logs;
    int32_t alarmRepeatMs = 1000;
    std::vector<ScheduledAlarm> schedule;
    int32_t stallPercent = 0;
    int32_t stallCount = 0;
};

// Parses a device file; false with a message naming the line on any error.
bool LoadDeviceFile(const std::string& path, std::vector<DeviceConfig>* devices, std::string* error);
// An alarm kind by name ("motion", "input", "videoloss", "diskfull", "unformatted",
// "diskerror", "tampering") or by its number.
bool ParseAlarmKind(const std::string& text, uint32_t* kind);
inline bool ParseTime(const std::string& text, HCSDK_Time* out) { return simsupport::ParseRecordTime(text, out); }
// Seconds since 1970 of a local time, and back.
inline int64_t ToEpoch(const HCSDK_Time& time) { return simsupport::RecordToEpoch(time); }
inline HCSDK_Time FromEpoch(int64_t seconds) { return simsupport::RecordFromEpoch<HCSDK_Time>(seconds); }

// Times from outside (a device file, a caller's search window or clock) may hold any field
// values: ParseTime and SetDVRConfig take only valid ones, and ToEpoch gives -1 for the rest
// (the checks of SimLocalTime.h, shared by the simulated SDKs).
// Whether every field is in range (years 1970 to 9999) and the day is in its month.
inline bool ValidTime(const HCSDK_Time& time) { return simsupport::ValidLocalTime(simsupport::FromRecord(time)); }

} // namespace hcsim
