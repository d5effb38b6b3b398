// Shared state of the simulated dh SDK: devices from the device file, logins, streams, talks,
// the event thread that delivers messages and intelligent events, and the call log.
#pragma once

#include "DhNetSdk.h"
#include "SimCallLog.h"
#include "SimCallState.h"
#include "SimEventThread.h"
#include "SimAudio.h"
#include "SimFrame.h"
#include "SimG711.h"
#include "SimLocalTime.h"
#include "SimSample.h"
#include "SimStreamThread.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dhsim {

using Frame = simsupport::SampleFrame;
using Sample = simsupport::Sample;

struct Recording {
    int32_t channel = 0;
    int64_t start = 0;
    int64_t end = 0;
    uint32_t size = 0;
    uint8_t type = 1;
};

struct ScheduledMessage {
    int64_t afterMs = 0;
    int32_t command = 0;
    int32_t channel = 0;
    bool start = true;
};

struct DeviceConfig {
    std::string address;
    uint16_t port = 37777;
    std::string user = "admin";
    std::string password;
    std::string serial = "DHSIM000000";
    bool legacyOnly = false;
    bool locked = false;
    int32_t channels = 1;
    int32_t alarmInputs = 0;
    int32_t alarmOutputs = 0;
    int32_t disks = 0;
    int32_t deviceType = 0;
    std::map<int32_t, std::string> titles;
    std::string streamPath;
    std::string audioPath;  // the channels' sound track ("{channel}" = channel number); empty: none
    bool h265 = false;
    int32_t frameIntervalMs = 40;
    std::vector<Recording> recordings;
    std::vector<int32_t> talkFormats{2, 4};
    std::vector<ScheduledMessage> schedule;
};

struct Device {
    DeviceConfig cfg;
    std::shared_ptr<std::atomic<bool>> online = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<const Sample> sample;
    int64_t clockOffset = 0;
    std::map<std::pair<uint32_t, int32_t>, std::vector<uint8_t>> config;
    std::vector<uint8_t> talkFrames;  // the frames the device received, as sent
    std::vector<int16_t> talkPcm;     // their samples, decoded
    int32_t talkEncoding = 0;
};

struct Login {
    int32_t handle = 0;
    size_t device = 0;
    bool listening = false;
    std::map<int32_t, std::pair<DHNET_IvsFn, intptr_t>> analysers; // channel -> subscription
};

struct Stream {
    int32_t handle = 0;
    int32_t login = 0;
    bool playback = false;
    std::shared_ptr<std::atomic<bool>> online;
    std::shared_ptr<const Sample> sample;
    std::shared_ptr<const std::vector<uint8_t>> audio;  // the channel's sound track, or empty
    int32_t intervalMs = 40;

    std::mutex mutex;
    std::condition_variable cv;
    DHNET_DataFn liveFn = nullptr;
    intptr_t liveUser = 0;
    DHNET_PlaybackDataFn dataFn = nullptr;
    intptr_t dataUser = 0;
    DHNET_PositionFn posFn = nullptr;
    intptr_t posUser = 0;
    bool stop = false;
    bool paused = false;
    int speedShift = 0;
    size_t nextFrame = 0;
    bool finished = false;
    std::thread thread;
};

struct Talk {
    int32_t handle = 0;
    int32_t login = 0;
    DHNET_TalkFn fn = nullptr;
    intptr_t user = 0;
};

class Sdk {
public:
    static Sdk& Get();

    std::mutex mutex;
    bool initialised = false;
    std::string deviceFileFolder;
    std::vector<Device> devices;
    std::map<int32_t, Login> logins;
    std::map<int32_t, std::shared_ptr<Stream>> streams;
    std::map<int32_t, Talk> talks;
    simsupport::FaultQueue faults;
    // A long run records without end: past 1 MiB only the newest half is kept.
    simsupport::CallLog callLog{simsupport::CallLog::Limit{0, 0, 1u << 20, 1u << 19}};
    std::string callLogPath;
    int32_t nextHandle = 1;
    DHNET_DisconnectFn disconnectFn = nullptr;
    intptr_t disconnectUser = 0;
    DHNET_MessageFn messageFn = nullptr;
    intptr_t messageUser = 0;

    // Messages, intelligent events and disconnections reach the program from here; between
    // DHNET_Cleanup and DHNET_Init nothing is delivered.
    simsupport::EventThread events{simsupport::EventThread::Options{true, nullptr, {}}};

    // Helpers that expect `mutex` held.
    Login* FindLogin(int32_t handle);
    Device* DeviceOf(int32_t login);
    int FindDevice(const std::string& address) const;
    void Record(const std::string& line);

};

inline bool Fail(uint32_t error) { return simsupport::ThreadError<Sdk>::Fail(error); }
inline void Succeed() { simsupport::ThreadError<Sdk>::Succeed(); }
// A fault queued with DHSIM_FailNext for this function, or 0.
inline uint32_t TakeFault(const char* function) { return Sdk::Get().faults.Take(function); }

bool LoadDeviceFile(const std::string& path, std::vector<DeviceConfig>* out, std::string* error);
void BuildDhavFrame(std::vector<uint8_t>* out, const uint8_t* payload, size_t length, bool key, bool h265,
                    uint32_t sequence, int64_t seconds);
inline int64_t ToEpoch(const DHNET_Time& time) { return simsupport::RecordToEpoch(time); }
inline DHNET_Time FromEpoch(int64_t seconds) { return simsupport::RecordFromEpoch<DHNET_Time>(seconds); }

void StartStream(const std::shared_ptr<Stream>& stream);
inline void StopStream(const std::shared_ptr<Stream>& stream) { simsupport::StopStreamThread(*stream); }

// The control FIFO and the alarm schedule.
void StartDriver();
void StopDriver();
// A login of the device started listening: the device's alarm schedule, if it has one and it
// has not run yet in this SDK session, counts from now, the way a device only sends alarms once
// a client listens. Called with the SDK lock held; takes the driver's own lock only.
void ScheduleAlarmsOf(size_t device, const std::vector<ScheduledMessage>& schedule);
// Delivers an alarm message to every listening login of the device (the SDK lock not held).
void DeliverMessage(size_t device, int32_t command, const std::vector<uint8_t>& buffer);
void DeliverEvent(size_t device, int32_t channel, uint32_t type, std::vector<uint8_t> record,
                  std::vector<uint8_t> picture);

// Search, registration and upgrade.
void StopNetworkServices();

} // namespace dhsim

#define DHSIM_ENTER(failResult) SIMSUPPORT_ENTER(dhsim, failResult)
