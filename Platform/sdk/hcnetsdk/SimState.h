// Shared state of the simulated SDK: devices, logins, streams, talks, searches and the
// event thread that raises alarms, exceptions and device audio.
#pragma once

#include "DeviceFile.h"
#include "HcNetSdk.h"
#include "SimCallLog.h"
#include "SimCallState.h"
#include "SimAudio.h"
#include "SimEventThread.h"
#include "TalkCodec.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hcsim {

struct NalUnit {
    size_t offset;
    size_t length;
    bool picture; // a coded picture: the stream pauses after it
};

struct Device {
    DeviceConfig cfg;
    // Shared with the device's streams, which read it on every unit without the SDK lock.
    std::shared_ptr<std::atomic<bool>> online = std::make_shared<std::atomic<bool>>(true);
    int64_t clockOffset = 0;
    std::vector<uint8_t> alarmOut = std::vector<uint8_t>(96, 0);
    std::map<std::pair<uint32_t, int32_t>, std::vector<uint8_t>> config;
    std::shared_ptr<const std::vector<uint8_t>> sample;
    std::shared_ptr<const std::vector<NalUnit>> nals;
    // The sub stream's sample; null when the device file names none (the main one serves).
    std::shared_ptr<const std::vector<uint8_t>> subSample;
    std::shared_ptr<const std::vector<NalUnit>> subNals;
    // Playbacks by time started so far (the stall of the device file counts them).
    int32_t playbacksByTime = 0;

    bool ValidChannel(int32_t channel) const;
    int32_t ChannelIndex(int32_t channel) const; // 0-based over analog then IP, -1 if none
};

struct Login {
    int32_t handle = -1;
    size_t device = 0;
    int32_t alarmHandle = -1;
};

// One live or playback stream, served by its own thread.
struct Stream {
    int32_t handle = -1;
    int32_t login = -1;
    size_t device = 0;
    std::shared_ptr<std::atomic<bool>> online;
    bool playback = false;
    std::shared_ptr<const std::vector<uint8_t>> sample;
    std::shared_ptr<const std::vector<NalUnit>> nals;
    // The channel's sound track; with one, every picture goes out framed behind its sound.
    std::shared_ptr<const std::vector<uint8_t>> audio;
    int32_t intervalMs = 40;

    std::mutex mutex;
    std::condition_variable cv;
    HCSDK_DataCallback callback = nullptr;
    void* user = nullptr;
    bool stop = false;
    bool started = false;  // playback waits for the start command
    bool paused = false;
    int speedShift = 0;    // playback speed 2^shift
    size_t nextNal = 0;
    size_t sentBytes = 0;
    bool finished = false;
    // A stalled playback sends nothing more once this many bytes went out (0: never stalls).
    size_t stallAtBytes = 0;
    // A playback by time carries the recording's clock: each picture goes out framed with the
    // local time word of the requested start plus the pictures sent so far. 0: raw Annex B.
    int64_t clockStart = 0;
    uint64_t picturesSent = 0;
    std::thread thread;
};

struct Talk {
    int32_t handle = -1;
    int32_t login = -1;
    HCSDK_VoiceCallback callback = nullptr;
    void* user = nullptr;
    std::vector<uint8_t> received;
};

struct FileSearch {
    std::vector<Recording> results;
    size_t next = 0;
    int32_t busyLeft = 0;
    int32_t busyPerRecord = 0;
};

struct LogSearch {
    std::vector<LogEntry> results;
    size_t next = 0;
};

struct Listener {
    int fd = -1;
    HCSDK_MessageCallback callback = nullptr;
    void* user = nullptr;
};

class Sdk {
public:
    static Sdk& Get();

    std::mutex mutex;
    bool initialised = false;
    std::vector<Device> devices;
    std::map<int32_t, Login> logins;
    std::map<int32_t, std::shared_ptr<Stream>> streams; // live and playback share the space
    std::map<int32_t, std::shared_ptr<Talk>> talks;
    std::map<int32_t, FileSearch> fileSearches;
    std::map<int32_t, LogSearch> logSearches;
    std::map<int32_t, Listener> listeners;
    std::map<int32_t, int32_t> alarmChannels; // alarm handle -> login
    simsupport::FaultQueue faults;
    // A long run records without end: only the newest lines are kept, the oldest going a
    // quarter of the log at a time.
    simsupport::CallLog callLog{simsupport::CallLog::Limit{4096, 3072, 0, 0}};
    std::string callLogPath; // a file every recorded line is also appended to, or empty
    int32_t nextLogin = 0, nextStream = 0, nextTalk = 0, nextFind = 0, nextListener = 0, nextAlarm = 0;

    HCSDK_ExceptionCallback exceptionCallback = nullptr;
    void* exceptionUser = nullptr;
    HCSDK_MessageCallback messageCallback = nullptr;
    void* messageUser = nullptr;

    // Alarms, exceptions and device audio reach the program from here.
    simsupport::EventThread events;

    // Helpers that expect `mutex` held.
    Login* FindLogin(int32_t handle);
    // The device behind a login; null with the calling thread's error set when the login is
    // unknown or its device offline, so the exported calls can return at once.
    Device* DeviceOfLogin(int32_t handle);
    std::vector<int32_t> LoginsOf(size_t device) const;
    int FindDevice(const char* address, uint16_t port) const;
    void Record(std::string line);

};

// Error state of the calling thread.
inline bool Fail(uint32_t error) { return simsupport::ThreadError<Sdk>::Fail(error); }
inline void Succeed() { simsupport::ThreadError<Sdk>::Succeed(); }
// A fault queued with HCSIM_FailNext for this function, or 0.
inline uint32_t TakeFault(const char* function) { return Sdk::Get().faults.Take(function); }

// Ends a handle the SDK keeps in one of its tables, under the SDK lock; an unknown handle
// fails the call.
template <typename Table>
HCBOOL EndHandle(Table& table, int32_t handle)
{
    std::lock_guard<std::mutex> guard(Sdk::Get().mutex);
    if (!table.erase(handle))
        return Fail(HCSDK_ERR_HANDLE);
    Succeed();
    return 1;
}

// The thread that reads the control FIFO and raises the alarms that are on or scheduled;
// started by NET_DVR_Init when the environment names a FIFO or a device has a schedule.
void StartDriver();
void StopDriver();

void StartStream(const std::shared_ptr<Stream>& stream);
void StopStream(const std::shared_ptr<Stream>& stream);
// Default configuration blocks of a device.
std::vector<uint8_t> DefaultConfig(const Device& device, uint32_t command, int32_t channel);
void LoadSample(Device& device);

} // namespace hcsim

// Every exported function starts here: an injected fault, then the initialisation check.
#define HCSIM_ENTER(failResult) SIMSUPPORT_ENTER(hcsim, failResult)
