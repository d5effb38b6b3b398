// Shared state of the simulated qx SDK: devices, logins, streams, talks, searches, the alarm
// thread that raises messages, alarms, pictures and intelligent data, and the registration
// listeners.
#pragma once

#include "QxDeviceFile.h"
#include "QxNetSdk.h"
#include "SimCallLog.h"
#include "SimAlarmSchedule.h"
#include "SimCallState.h"
#include "SimEventThread.h"
#include "SimAudio.h"
#include "SimFrame.h"
#include "SimG711.h"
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

namespace qxsim {

using Frame = simsupport::SampleFrame;
using Sample = simsupport::Sample;

struct FaceStore {
    std::map<std::string, std::vector<uint8_t>> groups;   // id -> 972-byte record
    std::map<std::string, std::vector<uint8_t>> persons;  // id -> 1004-byte record
    std::map<std::string, std::string> personGroup;
    std::map<std::string, std::vector<uint8_t>> images;   // id -> 212-byte record
    std::map<std::string, std::string> imagePerson;
    std::vector<std::vector<uint8_t>> history;            // 3692-byte recognition records
    std::map<std::string, std::vector<uint8_t>> imageBytes; // image id -> its JPEG
    std::map<std::string, std::vector<uint8_t>> captures;   // capture reference -> its JPEG
    int32_t nextId = 1;
};

// What a face event of the device carries.
struct FaceEvent {
    enum Kind { Capture = 0, Match = 1, Stranger = 2 };
    int32_t kind = Match;
    int32_t channel = 0;
    std::vector<uint8_t> picture; // the captured face, JPEG; may be empty
    int32_t similarity = 0;
    int32_t temperature = 0;
    std::string personName;       // UTF-8; empty: the device's first person
};

struct Device {
    DeviceConfig cfg;
    std::shared_ptr<std::atomic<bool>> online = std::make_shared<std::atomic<bool>>(true);
    int64_t clockOffset = 0;
    std::map<std::pair<int32_t, int32_t>, std::shared_ptr<const Sample>> samples;
    std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> config; // (command, channel)
    std::string json;
    std::vector<uint8_t> nvrConfig = std::vector<uint8_t>(QXNET_NVR_CONFIG_SIZE, 0);
    std::vector<std::vector<uint8_t>> users;
    std::map<std::string, intptr_t> decoderValues; // what the decoder calls set, by name
    DecoderWall wall;
    FaceStore faces;
    int64_t loadedAt = 0;
    // The device file's schedule, due in seconds of NowSeconds().
    simsupport::AlarmSchedule<ScheduledAlarm, int64_t> schedule;

    std::shared_ptr<const Sample> SampleFor(int32_t channel, int32_t sub) const;
};

struct Login {
    int32_t handle = 0;
    size_t device = 0;
    bool alarmListen = false;
    QXNET_PictureFn pictureFn = nullptr;
    intptr_t pictureUser = 0;
    QXNET_IntelliDataFn intelliFn = nullptr;
    intptr_t intelliUser = 0;
    QXNET_RevlinkFn revlinkFn = nullptr;
    intptr_t revlinkUser = 0;
};

// One live, playback or download stream, served by its own thread.
struct Stream {
    enum class Kind { Live, Playback, Download };
    int32_t handle = 0;
    int32_t login = 0;
    Kind kind = Kind::Live;
    std::shared_ptr<std::atomic<bool>> online;
    std::shared_ptr<const Sample> sample;
    // The channel's sound track; empty when the device sends no sound.
    std::shared_ptr<const std::vector<uint8_t>> audio;
    int32_t intervalMs = 40;
    int32_t channel = 0;
    int64_t startSeconds = 0; // time of the first picture (playback)

    std::mutex mutex;
    std::condition_variable cv;
    QXNET_RealDataFn dataFn = nullptr;
    intptr_t dataUser = 0;
    QXNET_PositionFn posFn = nullptr;
    intptr_t posUser = 0;
    QXNET_TimeDownloadFn timeDownFn = nullptr;
    QXNET_RecordFile file{};
    std::string path; // download target
    bool stop = false;
    bool paused = false;
    bool finished = false;
    size_t nextFrame = 0;
    uint32_t sequence = 0;
    std::thread thread;
};

struct Talk {
    int32_t handle = 0;
    int32_t login = 0;
    QXNET_TalkFn fn = nullptr;
    intptr_t user = 0;
    std::vector<uint8_t> received; // decoded 16-bit PCM
};

struct Listener {
    int32_t handle = 0;
    int fd = -1;
    int wakeFd[2] = {-1, -1};
    QXNET_RegisterFn fn = nullptr;
    intptr_t user = 0;
    std::thread thread;
};

struct Registered {
    std::string address; // the device's own address as it registered
    uint16_t port = 0;
    std::string serial;
};

struct HistorySearch {
    std::vector<std::vector<uint8_t>> records;
    size_t next = 0;
};

class Sdk {
public:
    static Sdk& Get();
    Sdk();

    std::mutex mutex;
    bool initialised = false;
    std::vector<Device> devices;
    std::string devicesFile; // the file `devices` were read from
    std::map<int32_t, Login> logins;
    std::map<int32_t, std::shared_ptr<Stream>> streams;
    std::map<int32_t, std::shared_ptr<Talk>> talks;
    std::map<int32_t, std::shared_ptr<Listener>> listeners;
    std::map<int32_t, HistorySearch> historySearches;
    std::vector<uint8_t> lastHistoryCondition; // what the last history search was given
    std::vector<Registered> registered;
    simsupport::FaultQueue faults;
    simsupport::CallLog callLog;
    std::string callLogFile; // every call, whatever device (ORVANE_QXNETSDK_CALLLOG)
    int32_t nextHandle = 1;
    // Calls waiting for a device's answer, woken when the SDK is cleaned up or a device goes.
    std::condition_variable answers;
#ifdef ORVANE_TEST_HOOKS
    int32_t waitingCalls = 0;
    uint64_t lastWaitingThread = 0; // pthread_self() of the call that waited last
#endif

    QXNET_DisconnectFn disconnectFn = nullptr;
    intptr_t disconnectUser = 0;
    QXNET_MessageFn messageFn = nullptr;
    intptr_t messageUser = 0;
    QXNET_AlarmInfoFn alarmFn = nullptr;
    intptr_t alarmUser = 0;

    // The alarm thread; when idle it looks at the device files' schedules once a second.
    simsupport::EventThread events;

    // Helpers that expect `mutex` held.
    Login* FindLogin(int32_t handle);
    // The device behind a login; null with the error set when it is unknown or off line.
    Device* DeviceOfLogin(int32_t handle);
    int FindDevice(const char* address, uint16_t port) const;
    std::vector<int32_t> LoginsOf(size_t device) const;
    // Records a control call: in memory and in the device's call-log file.
    void Record(const Device* device, const std::string& line);
    void AddDevices(std::vector<DeviceConfig> configs);

};

inline bool Fail(uint32_t error) { return simsupport::ThreadError<Sdk>::Fail(error); }
inline void Succeed() { simsupport::ThreadError<Sdk>::Succeed(); }

// Runs a call's body on the device behind a login, under the SDK's lock: 0 with the error set
// when the login is unknown or the device off line or the body fails, else 1.
template <typename Fn>
QXBOOL WithDevice(int32_t login, Fn body)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(login);
    if (!device)
        return 0;
    if (!body(sdk, *device))
        return 0;
    Succeed();
    return 1;
}
uint32_t TakeFault(const char* function);
int64_t NowSeconds();

void StartStream(const std::shared_ptr<Stream>& stream);
inline void StopStream(const std::shared_ptr<Stream>& stream) { simsupport::StopStreamThread(*stream); }
std::shared_ptr<const Sample> LoadSample(const StreamSource& source);
// The "QXAV" frame of one coded picture.
std::vector<uint8_t> BuildFrame(const uint8_t* payload, size_t length, bool key, bool h265, uint32_t sequence,
                                int64_t seconds);
// Header, codec item and trailer around a picture at most.
constexpr size_t kFrameOverhead = simsupport::kFrameOverhead;
uint32_t PackTime(int64_t seconds);
// Writes the frame of a picture into out (room for length + kFrameOverhead); its length.
size_t WriteFrame(uint8_t* out, const uint8_t* payload, size_t length, bool key, bool h265, uint32_t sequence,
                  uint32_t packedTime);
void BuildFrameInto(std::vector<uint8_t>* out, const uint8_t* payload, size_t length, bool key, bool h265,
                    uint32_t sequence, int64_t seconds);
// The alarm-information record of an alarm (channel, action, type, event name, time), and
// its delivery to the device's logins from the alarm thread.
std::vector<uint8_t> AlarmRecord(const Device& device, int32_t channel, int32_t action, int32_t type,
                                 const char* eventName);
void PostAlarmRecord(size_t deviceIndex, std::vector<uint8_t> record);
// The face library a device file describes: its persons with their pictures.
void LoadFacePersons(Device& device);
// The recognition record of a face event, kept in the device's history (with its capture
// picture, when there is one). `time` is the alarm record's six time words.
std::vector<uint8_t> RecordFaceEvent(Device& device, const FaceEvent& event, const uint8_t* time);
// Whether a history record meets a history condition.
bool MeetsHistoryCondition(const Device& device, const uint8_t* record, const uint8_t* condition);
// UTF-8 to the GBK the device keeps its texts in (unconvertible text stays as it is).
std::string ToDeviceText(const std::string& utf8);
// Raises what the device file's schedule holds up to now.
void RunScheduleUpTo(int64_t now);
// The control FIFO's reader (ORVANE_QXNETSDK_CONTROL), from QXNET_Init to QXNET_Cleanup.
void StartDriver();
void StopDriver();
// Stops a registration listener's thread and closes its socket.
void CloseListener(const std::shared_ptr<Listener>& listener);

// Configuration blocks (QxSimConfig.cpp).
std::string HexPayload(const void* data, int32_t length);
void DelayCall(const char* function);
// What QXSIM_SetDelay set for the function, in ms.
int32_t FunctionDelay(const char* function);
// Waits for the answer of the device behind a login to a request ("config N", "state N",
// "control N") the way a call with that time-out waits: true when the answer came in time or
// there is nothing to wait for (the call's body then reports an unknown login or a device
// gone), false with QXNET_ERR_TIMEOUT when it would come later than the time-out.
bool AwaitAnswer(const char* function, int32_t login, const std::string& request, int32_t timeoutMs);
int32_t TakeLoginCode();
void SeedBlocks(Device& device);
bool ReadWholeBlock(const Device& device, int32_t command, int32_t channel, void* out, int32_t length,
                    int32_t* returned);
void WriteWholeBlock(Device& device, int32_t command, int32_t channel, const uint8_t* bytes, int32_t length);
bool ReadStateBlock(const Device& device, int32_t kind, void* out, int32_t length, int32_t* size);
bool ReadAttributeBlock(const Device& device, void* out);

} // namespace qxsim

#define QXSIM_ENTER(failResult) SIMSUPPORT_ENTER(qxsim, failResult)
// The entry of a call that carries a time-out: a queued fault at once, its delay counted by
// AwaitAnswer against the time-out.
#define QXSIM_ENTER_TIMED(failResult)                                                          \
    do {                                                                                       \
        if (uint32_t fault_ = ::qxsim::Sdk::Get().faults.Take(__func__)) {                     \
            ::qxsim::Fail(fault_);                                                             \
            return failResult;                                                                 \
        }                                                                                      \
    } while (0)
