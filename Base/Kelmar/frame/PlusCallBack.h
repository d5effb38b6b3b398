// The one object of a device plug-in that knows the host: the callbacks the host
// registered, the record of every logged-in device with its alarm state, and the tables
// that turn a vendor handle arriving on a vendor thread back into the host's id, handle,
// callback and user value. Its own thread ages alarm flags once a second.
#pragma once

#include "KelmarPlugin.h"
#include "PluginLock.h"
#include "ThreadBase.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace kelmar {

struct LoginCallbackEntry {
    SDK_LoginCallback callback = nullptr;
    void* user = nullptr;
    int32_t loginHandle = -1;
};

struct LiveEntry {
    SDK_LiveDataCallback plainCallback = nullptr;
    SDK_StreamCallback streamCallback = nullptr;
    void* user = nullptr;
    int32_t hostHandle = -1;
    int64_t retiredAt = 0;
};

struct PlaybackEntry {
    SDK_PositionCallback plainPosition = nullptr;
    SDK_StreamCallback streamPosition = nullptr;
    int32_t extra = 0;
    SDK_PlaybackDataCallback plainData = nullptr;
    SDK_StreamCallback streamData = nullptr;
    void* user = nullptr;
    int32_t hostHandle = -1;
    int64_t retiredAt = 0;
};

struct PlaybackRequest {
    int32_t playbackHandle = -1;
    int32_t hostHandle = -1;
    int32_t loginHandle = -1;
    int32_t channel = 0;
    int32_t reserved = 0;
    SDK_Time start{};
    SDK_Time end{};
    intptr_t window = 0;
    SDK_PositionCallback plainPosition = nullptr;
    SDK_StreamCallback streamPosition = nullptr;
    int32_t extra = 0;
    SDK_PlaybackDataCallback plainData = nullptr;
    SDK_StreamCallback streamData = nullptr;
    void* user = nullptr;
    int32_t speedNumerator = 1;
    int32_t speedDenominator = 1;
};

struct TalkEntry {
    SDK_TalkDataCallback callback = nullptr;
    void* user = nullptr;
    int32_t hostHandle = -1;
};

struct TalkFormatEntry {
    int32_t format[3] = {0, 0, 0};
    std::unique_ptr<uint8_t[]> buffer; // 2048 bytes
};

enum { kAlarmInputs = 16, kAlarmChannels = 256 };

struct LoginInfo {
    int32_t hostId = -1;
    char address[256] = {};
    uint16_t port = 0;
    int32_t loginHandle = -1;
    // The device's serial text, for plug-ins that report it again after the login (qx).
    char serial[48] = {};
    int32_t analogCount = 0;
    int32_t ipCount = 0;
    int32_t firstAnalog = 0;
    int32_t firstIp = 0;

    uint8_t alarmInput[kAlarmInputs] = {};
    int64_t alarmInputStamp[kAlarmInputs] = {};
    uint8_t videoLost[kAlarmChannels] = {};
    int64_t videoLostStamp[kAlarmChannels] = {};
    uint8_t motion[kAlarmChannels] = {};
    int64_t motionStamp[kAlarmChannels] = {};
    uint8_t blind[kAlarmChannels] = {};
    int64_t blindStamp[kAlarmChannels] = {};
    uint8_t diskFull = 0;
    int64_t diskFullStamp = 0;
    uint8_t diskError = 0;
    int64_t diskErrorStamp = 0;
};

class PlusCallBack : public ThreadBase {
public:
    static PlusCallBack* Instance();
    static void DestroyInstance();
    // The instance if one exists, without creating it (vendor threads use this).
    static PlusCallBack* Existing();

    ~PlusCallBack() override;

    // Registration. Vendor threads read the callbacks while the host may set them again, so
    // each callback is published with its user value as one pair under callbacksLock_.
    void SetDisconnectCallback(SDK_DisconnectCallback fn, void* user);
    void SetMessageCallback(SDK_MessageCallback fn, void* user);
    void SetIntelligentCallbacks(SDK_IMessageCallback first, SDK_IMessageCallback second);
    void SetVideoCallback(SDK_VideoDataCallback fn);
    bool HasMessageCallback();

    void RegisterLoginCallback(int32_t loginHandle, SDK_LoginCallback fn, void* user);
    void AddLogin(const LoginInfo& info);
    void RemoveLogin(int32_t loginHandle);
    int32_t HostIdOf(int32_t loginHandle);
    int32_t GetLoginInfo(int32_t loginHandle, LoginInfo* out);
    // Whether the login exists and was made to this address.
    bool IsLoginFrom(int32_t loginHandle, const char* address);
    void UpdateAlarmState(int32_t loginHandle, int32_t kind, const uint8_t* flags, int32_t length);
    // A vendor thread's alarm report: the state update, then the dispatch, in one order with
    // the ageing reports. Each report goes to the host from the state it was made from and
    // after every report made before it; while another thread is delivering reports, this one
    // joins them and returns without waiting for the host.
    void ReportAlarm(int32_t loginHandle, int32_t kind, const uint8_t* flags, int32_t length);

    LiveEntry* AddLive(int32_t hostHandle, int32_t realPlayHandle, SDK_LiveDataCallback plainFn,
                       SDK_StreamCallback streamFn, void* user);
    void AddPlaybackData(int32_t hostHandle, int32_t playbackHandle, SDK_PositionCallback plainPos,
                         SDK_StreamCallback streamPos, int32_t extra, SDK_PlaybackDataCallback plainData,
                         SDK_StreamCallback streamData, void* user);
    void SavePlaybackRequest(const PlaybackRequest& request);
    bool GetPlaybackRequest(int32_t hostHandle, PlaybackRequest* out);
    bool ReplacePlaybackRequest(int32_t hostHandle, const PlaybackRequest& request);
    void AddTalk(int32_t hostHandle, int32_t talkHandle, SDK_TalkDataCallback fn, void* user);
    void AddTalkFormat(int32_t talkHandle, const int32_t format[3], std::unique_ptr<uint8_t[]> buffer);
    void RemoveTalk(int32_t talkHandle);
    // Runs `use` on the talk's format entry under its lock; false when the talk has none.
    template <typename Use>
    bool WithTalkFormat(int32_t talkHandle, Use use)
    {
        std::lock_guard<PluginLock> guard(talkFormatLock_);
        auto it = talkFormats_.find(talkHandle);
        if (it == talkFormats_.end())
            return false;
        return use(it->second);
    }
    void RetireLive(int32_t key);
    void RetirePlayback(int32_t key);
    // Entries kept, retired ones included until they are erased.
    size_t LiveEntryCount();
    size_t PlaybackEntryCount();

    // Dispatch, on vendor threads; each returns after the host callback has returned.
    bool DispatchMessage(int32_t kind, int32_t loginHandle, const void* buffer, int32_t length);
    void OnDisconnect(int32_t loginHandle);
    // Intelligent events: the text callback (kind, host id, records, length), and the event
    // picture (kind 19) through the picture callback; nothing when the login has no host id.
    void DispatchIntelligent(int32_t kind, int32_t loginHandle, const void* records, int32_t length);
    void DispatchEventPicture(int32_t loginHandle, const void* record, int32_t length);
    // The number of the next intelligent event: 101 first, then up by one through the whole
    // 32-bit range, never 0.
    int32_t NextEventNumber();
    void OnLiveData(LiveEntry* entry, int32_t dataType, const uint8_t* buffer, int32_t length);
    void OnPlaybackData(int32_t playbackHandle, int32_t dataType, const uint8_t* buffer, int32_t length);
    void OnPlaybackPosition(int32_t playbackHandle, uint32_t total, uint32_t position);
    int32_t OnTalkData(int32_t talkHandle, const uint8_t* buffer, int32_t length, int32_t audioFlag);

    // One ageing pass at the given time (the thread calls it once a second).
    void AgeAlarms(int64_t now);

    int32_t Run() override;

private:
    PlusCallBack();

    // The text (first) or picture (second) intelligent callback, outside the locks.
    void DispatchImessage(bool picture, int32_t kind, int32_t loginHandle, const void* data, int32_t length);

    // Looks up the login-callback filter: true when reports for the login may go out.
    bool ReportAllowed(int32_t loginHandle);

    struct MessageTarget {
        SDK_MessageCallback callback = nullptr;
        void* user = nullptr;
    };
    struct DisconnectTarget {
        SDK_DisconnectCallback callback = nullptr;
        void* user = nullptr;
    };
    MessageTarget Message();
    DisconnectTarget Disconnect();

    // An alarm report waiting for the host: a vendor thread's (dispatched by login handle) or
    // an ageing pass's (to the message target and host id it was made for).
    struct AlarmReport {
        bool aged = false;
        int32_t kind = 0;
        int32_t loginHandle = -1;
        int32_t hostId = -1;
        MessageTarget target;
        bool hasFlags = false;
        std::vector<uint8_t> flags;
        int32_t length = 0;
    };
    // Hands the queued reports to the host in order, unless another thread already does;
    // called with reportsLock_ held, which it releases around each host call.
    void DeliverReports(std::unique_lock<std::mutex>& lock);

    PluginLock callbacksLock_; // the callback fields below
    SDK_DisconnectCallback disconnectCallback_ = nullptr;
    void* disconnectUser_ = nullptr;
    SDK_MessageCallback messageCallback_ = nullptr;
    void* messageUser_ = nullptr;
    SDK_IMessageCallback intelligentFirst_ = nullptr;
    SDK_IMessageCallback intelligentSecond_ = nullptr;
    SDK_VideoDataCallback videoCallback_ = nullptr;
    uint32_t eventNumber_ = 100; // under callbacksLock_

    PluginLock loginCallbacksLock_;
    std::map<int32_t, LoginCallbackEntry> loginCallbacks_;
    PluginLock liveLock_;
    std::map<int32_t, std::unique_ptr<LiveEntry>> live_;
    PluginLock playbackLock_;
    std::map<int32_t, PlaybackEntry> playback_;
    PluginLock requestsLock_;
    std::map<int32_t, PlaybackRequest> requests_;
    PluginLock talkLock_;
    std::map<int32_t, TalkEntry> talk_;
    PluginLock talkFormatLock_;
    std::map<int32_t, TalkFormatEntry> talkFormats_;
    PluginLock loginsLock_;
    std::map<int32_t, std::unique_ptr<LoginInfo>> logins_;
    // Taken before the logins lock, never held over a host call.
    std::mutex reportsLock_;
    std::deque<AlarmReport> reports_;
    bool delivering_ = false;
};

} // namespace kelmar
