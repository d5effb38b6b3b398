#include "PlusCallBack.h"

#include "Logger.h"
#include "PluginClock.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace kelmar {

namespace {
std::atomic<PlusCallBack*> g_instance{nullptr};
std::mutex g_instanceMutex;

// Vendor threads may still hold an entry's address this long after its stream stopped.
constexpr int64_t kRetireSeconds = 10;
// An alarm flag that was not reported again for longer than this has ended.
constexpr int64_t kAlarmExpirySeconds = 5;
} // namespace

PlusCallBack* PlusCallBack::Instance()
{
    std::lock_guard<std::mutex> guard(g_instanceMutex);
    PlusCallBack* instance = g_instance.load();
    if (!instance) {
        instance = new PlusCallBack();
        g_instance = instance;
    }
    return instance;
}

PlusCallBack* PlusCallBack::Existing()
{
    return g_instance.load();
}

void PlusCallBack::DestroyInstance()
{
    std::lock_guard<std::mutex> guard(g_instanceMutex);
    delete g_instance.exchange(nullptr);
}

PlusCallBack::PlusCallBack() : ThreadBase(0) {}

PlusCallBack::~PlusCallBack()
{
    Stop();
}

void PlusCallBack::SetDisconnectCallback(SDK_DisconnectCallback fn, void* user)
{
    std::lock_guard<PluginLock> guard(callbacksLock_);
    disconnectCallback_ = fn;
    disconnectUser_ = user;
}

void PlusCallBack::SetMessageCallback(SDK_MessageCallback fn, void* user)
{
    std::lock_guard<PluginLock> guard(callbacksLock_);
    messageCallback_ = fn;
    messageUser_ = user;
}

void PlusCallBack::SetIntelligentCallbacks(SDK_IMessageCallback first, SDK_IMessageCallback second)
{
    std::lock_guard<PluginLock> guard(callbacksLock_);
    intelligentFirst_ = first;
    intelligentSecond_ = second;
}

void PlusCallBack::SetVideoCallback(SDK_VideoDataCallback fn)
{
    std::lock_guard<PluginLock> guard(callbacksLock_);
    videoCallback_ = fn;
}

bool PlusCallBack::HasMessageCallback()
{
    return Message().callback != nullptr;
}

PlusCallBack::MessageTarget PlusCallBack::Message()
{
    std::lock_guard<PluginLock> guard(callbacksLock_);
    return MessageTarget{messageCallback_, messageUser_};
}

PlusCallBack::DisconnectTarget PlusCallBack::Disconnect()
{
    std::lock_guard<PluginLock> guard(callbacksLock_);
    return DisconnectTarget{disconnectCallback_, disconnectUser_};
}

void PlusCallBack::RegisterLoginCallback(int32_t loginHandle, SDK_LoginCallback fn, void* user)
{
    std::lock_guard<PluginLock> guard(loginCallbacksLock_);
    loginCallbacks_[loginHandle] = LoginCallbackEntry{fn, user, loginHandle};
}

void PlusCallBack::AddLogin(const LoginInfo& info)
{
    std::lock_guard<PluginLock> guard(loginsLock_);
    auto& slot = logins_[info.loginHandle];
    slot = std::make_unique<LoginInfo>(info);
}

void PlusCallBack::RemoveLogin(int32_t loginHandle)
{
    std::lock_guard<PluginLock> guard(loginsLock_);
    logins_.erase(loginHandle);
}

int32_t PlusCallBack::HostIdOf(int32_t loginHandle)
{
    std::lock_guard<PluginLock> guard(loginsLock_);
    auto it = logins_.find(loginHandle);
    return it == logins_.end() ? -1 : it->second->hostId;
}

bool PlusCallBack::IsLoginFrom(int32_t loginHandle, const char* address)
{
    if (!address || !*address)
        return false;
    std::lock_guard<PluginLock> guard(loginsLock_);
    auto it = logins_.find(loginHandle);
    return it != logins_.end() && std::strncmp(it->second->address, address, sizeof it->second->address) == 0;
}

int32_t PlusCallBack::GetLoginInfo(int32_t loginHandle, LoginInfo* out)
{
    std::lock_guard<PluginLock> guard(loginsLock_);
    auto it = logins_.find(loginHandle);
    if (it == logins_.end())
        return -1;
    if (out)
        *out = *it->second;
    return 0;
}

void PlusCallBack::UpdateAlarmState(int32_t loginHandle, int32_t kind, const uint8_t* flags, int32_t length)
{
    std::lock_guard<PluginLock> guard(loginsLock_);
    auto it = logins_.find(loginHandle);
    if (it == logins_.end())
        return;
    LoginInfo& info = *it->second;
    const int64_t now = NowSeconds();

    auto copyFlags = [&](uint8_t* target, int64_t* stamps, int32_t limit) {
        if (!flags)
            return;
        const int32_t count = std::min(std::max(length, 0), limit);
        for (int32_t i = 0; i < count; ++i) {
            target[i] = flags[i];
            stamps[i] = flags[i] ? now : 0;
        }
    };
    switch (kind) {
    case SDK_ALARM_VIDEO_LOST: copyFlags(info.videoLost, info.videoLostStamp, kAlarmChannels); break;
    case SDK_ALARM_MOTION: copyFlags(info.motion, info.motionStamp, kAlarmChannels); break;
    case SDK_ALARM_BLIND: copyFlags(info.blind, info.blindStamp, kAlarmChannels); break;
    case SDK_ALARM_INPUT: copyFlags(info.alarmInput, info.alarmInputStamp, kAlarmInputs); break;
    case SDK_ALARM_DISK_FULL:
        info.diskFull = 1;
        info.diskFullStamp = now;
        break;
    case SDK_ALARM_DISK_ERROR:
        info.diskError = 1;
        info.diskErrorStamp = now;
        break;
    default: break;
    }
}

void PlusCallBack::ReportAlarm(int32_t loginHandle, int32_t kind, const uint8_t* flags, int32_t length)
{
    AlarmReport report;
    report.kind = kind;
    report.loginHandle = loginHandle;
    report.hasFlags = flags != nullptr;
    report.length = length;
    if (flags && length > 0)
        report.flags.assign(flags, flags + length);
    std::unique_lock<std::mutex> lock(reportsLock_);
    UpdateAlarmState(loginHandle, kind, flags, length);
    reports_.push_back(std::move(report));
    DeliverReports(lock);
}

void PlusCallBack::DeliverReports(std::unique_lock<std::mutex>& lock)
{
    // One thread at a time calls the host with alarm reports, so that they arrive in the
    // order of the states they carry: an ageing pass's array, made before a vendor report
    // changed the state, must not reach the host after that report, or the host would end
    // an alarm that has just started (and take its next start for a repeat). No lock is held
    // over the host call: a host that waits there for a vendor thread's alarm goes on, as
    // that thread only queues its report.
    if (delivering_)
        return;
    delivering_ = true;
    while (!reports_.empty()) {
        AlarmReport report = std::move(reports_.front());
        reports_.pop_front();
        lock.unlock();
        const void* data = report.hasFlags ? static_cast<const void*>(report.flags.data()) : nullptr;
        if (!report.aged)
            DispatchMessage(report.kind, report.loginHandle, data, report.length);
        else if (report.target.callback)
            report.target.callback(report.kind, report.hostId, data, report.length, 0, report.target.user);
        lock.lock();
    }
    delivering_ = false;
}

LiveEntry* PlusCallBack::AddLive(int32_t hostHandle, int32_t realPlayHandle, SDK_LiveDataCallback plainFn,
                                 SDK_StreamCallback streamFn, void* user)
{
    std::lock_guard<PluginLock> guard(liveLock_);
    auto& slot = live_[realPlayHandle];
    // Overwrite in place: the vendor may still hold the address of an older entry.
    if (!slot)
        slot = std::make_unique<LiveEntry>();
    __atomic_store_n(&slot->plainCallback, plainFn, __ATOMIC_RELEASE);
    __atomic_store_n(&slot->streamCallback, streamFn, __ATOMIC_RELEASE);
    slot->user = user;
    slot->hostHandle = hostHandle;
    slot->retiredAt = 0;
    return slot.get();
}

void PlusCallBack::AddPlaybackData(int32_t hostHandle, int32_t playbackHandle, SDK_PositionCallback plainPos,
                                   SDK_StreamCallback streamPos, int32_t extra,
                                   SDK_PlaybackDataCallback plainData, SDK_StreamCallback streamData,
                                   void* user)
{
    std::lock_guard<PluginLock> guard(playbackLock_);
    playback_[playbackHandle] =
        PlaybackEntry{plainPos, streamPos, extra, plainData, streamData, user, hostHandle, 0};
}

void PlusCallBack::SavePlaybackRequest(const PlaybackRequest& request)
{
    std::lock_guard<PluginLock> guard(requestsLock_);
    requests_[request.hostHandle] = request;
}

bool PlusCallBack::GetPlaybackRequest(int32_t hostHandle, PlaybackRequest* out)
{
    std::lock_guard<PluginLock> guard(requestsLock_);
    auto it = requests_.find(hostHandle);
    if (it == requests_.end())
        return false;
    if (out)
        *out = it->second;
    return true;
}

bool PlusCallBack::ReplacePlaybackRequest(int32_t hostHandle, const PlaybackRequest& request)
{
    std::lock_guard<PluginLock> guard(requestsLock_);
    auto it = requests_.find(hostHandle);
    if (it == requests_.end())
        return false;
    it->second = request;
    return true;
}

void PlusCallBack::AddTalk(int32_t hostHandle, int32_t talkHandle, SDK_TalkDataCallback fn, void* user)
{
    std::lock_guard<PluginLock> guard(talkLock_);
    talk_[talkHandle] = TalkEntry{fn, user, hostHandle};
}

void PlusCallBack::AddTalkFormat(int32_t talkHandle, const int32_t format[3], std::unique_ptr<uint8_t[]> buffer)
{
    std::lock_guard<PluginLock> guard(talkFormatLock_);
    TalkFormatEntry& entry = talkFormats_[talkHandle];
    for (int i = 0; i < 3; ++i)
        entry.format[i] = format ? format[i] : 0;
    entry.buffer = std::move(buffer);
}

void PlusCallBack::RemoveTalk(int32_t talkHandle)
{
    std::lock_guard<PluginLock> guard(talkFormatLock_);
    talkFormats_.erase(talkHandle);
}

void PlusCallBack::RetireLive(int32_t key)
{
    std::lock_guard<PluginLock> guard(liveLock_);
    const int64_t now = NowSeconds();
    for (auto it = live_.begin(); it != live_.end();) {
        LiveEntry& entry = *it->second;
        if (it->first == key) {
            __atomic_store_n(&entry.plainCallback, nullptr, __ATOMIC_RELEASE);
            __atomic_store_n(&entry.streamCallback, nullptr, __ATOMIC_RELEASE);
            entry.retiredAt = now;
            ++it;
        } else if (entry.retiredAt != 0 && now - entry.retiredAt > kRetireSeconds) {
            it = live_.erase(it);
        } else {
            ++it;
        }
    }
}

size_t PlusCallBack::LiveEntryCount()
{
    std::lock_guard<PluginLock> guard(liveLock_);
    return live_.size();
}

size_t PlusCallBack::PlaybackEntryCount()
{
    std::lock_guard<PluginLock> guard(playbackLock_);
    return playback_.size();
}

void PlusCallBack::RetirePlayback(int32_t key)
{
    {
        std::lock_guard<PluginLock> guard(requestsLock_);
        requests_.erase(key);
    }
    std::lock_guard<PluginLock> guard(playbackLock_);
    const int64_t now = NowSeconds();
    for (auto it = playback_.begin(); it != playback_.end();) {
        PlaybackEntry& entry = it->second;
        if (entry.hostHandle == key && entry.retiredAt == 0) {
            entry.plainPosition = nullptr;
            entry.streamPosition = nullptr;
            entry.plainData = nullptr;
            entry.streamData = nullptr;
            entry.retiredAt = now;
            ++it;
        } else if (entry.retiredAt != 0 && now - entry.retiredAt > kRetireSeconds) {
            it = playback_.erase(it);
        } else {
            ++it;
        }
    }
}

bool PlusCallBack::ReportAllowed(int32_t loginHandle)
{
    std::lock_guard<PluginLock> guard(loginCallbacksLock_);
    auto it = loginCallbacks_.find(loginHandle);
    return it == loginCallbacks_.end() || it->second.callback != nullptr;
}

bool PlusCallBack::DispatchMessage(int32_t kind, int32_t loginHandle, const void* buffer, int32_t length)
{
    if (kind == 0)
        return true;
    const MessageTarget message = Message();
    if (!message.callback)
        return false;
    const int32_t hostId = HostIdOf(loginHandle);
    if (hostId <= 0)
        return true;

    bool hasEntry = false;
    LoginCallbackEntry entry;
    {
        std::lock_guard<PluginLock> guard(loginCallbacksLock_);
        auto it = loginCallbacks_.find(loginHandle);
        if (it != loginCallbacks_.end()) {
            hasEntry = true;
            entry = it->second;
        }
    }
    if (hasEntry && !entry.callback)
        return true; // the host silenced this login
    if (hasEntry && kind == SDK_ALARM_VENDOR_RECORD) {
        // The login callback has no length argument: it gets a record that carries the
        // vendor's bytes with their length, and the user value registered with it.
        const SDK_StreamRecord record{static_cast<int32_t>(sizeof(SDK_StreamRecord)), hostId, kind,
                                      static_cast<const uint8_t*>(buffer), length};
        entry.callback(9, &record, entry.user);
        return true;
    }
    message.callback(kind, hostId, buffer, length, 0, message.user);
    return true;
}

void PlusCallBack::DispatchIntelligent(int32_t kind, int32_t loginHandle, const void* records, int32_t length)
{
    DispatchImessage(false, kind, loginHandle, records, length);
}

void PlusCallBack::DispatchEventPicture(int32_t loginHandle, const void* record, int32_t length)
{
    DispatchImessage(true, SDK_IMSG_PICTURE, loginHandle, record, length);
}

void PlusCallBack::DispatchImessage(bool picture, int32_t kind, int32_t loginHandle, const void* data,
                                    int32_t length)
{
    SDK_IMessageCallback callback = nullptr;
    {
        std::lock_guard<PluginLock> guard(callbacksLock_);
        callback = picture ? intelligentSecond_ : intelligentFirst_;
    }
    const int32_t hostId = HostIdOf(loginHandle);
    if (callback && hostId > 0)
        callback(kind, hostId, data, length, nullptr);
}

int32_t PlusCallBack::NextEventNumber()
{
    std::lock_guard<PluginLock> guard(callbacksLock_);
    if (++eventNumber_ == 0)
        ++eventNumber_;
    return static_cast<int32_t>(eventNumber_);
}

void PlusCallBack::OnDisconnect(int32_t loginHandle)
{
    KLOG(LOG_ERROR, "device disconnect: loginHandle = %d", loginHandle);
    const int32_t hostId = HostIdOf(loginHandle);
    if (hostId <= 0)
        return;
    const DisconnectTarget disconnect = Disconnect();
    SDK_DisconnectCallback callback = disconnect.callback;
    bool hasEntry = false;
    LoginCallbackEntry entry;
    {
        std::lock_guard<PluginLock> guard(loginCallbacksLock_);
        auto it = loginCallbacks_.find(loginHandle);
        if (it != loginCallbacks_.end()) {
            hasEntry = true;
            entry = it->second;
        }
    }
    if (!callback)
        return;
    if (!hasEntry)
        callback(hostId, 0, disconnect.user);
    else if (entry.callback)
        callback(hostId, reinterpret_cast<intptr_t>(entry.callback), entry.user);
}

void PlusCallBack::OnLiveData(LiveEntry* entry, int32_t dataType, const uint8_t* buffer, int32_t length)
{
    if (!entry)
        return;
    if (dataType != SDK_DATA_HEADER && dataType != SDK_DATA_STREAM) {
        KLOG(LOG_FATAL, "Unknown dwDataType = %d", dataType);
        return;
    }
    // Read each callback once: a stop on a host thread may clear it meanwhile.
    SDK_LiveDataCallback plain = __atomic_load_n(&entry->plainCallback, __ATOMIC_ACQUIRE);
    SDK_StreamCallback stream = __atomic_load_n(&entry->streamCallback, __ATOMIC_ACQUIRE);
    if (plain)
        plain(entry->hostHandle, dataType, buffer, length, 0, entry->user);
    if (stream) {
        SDK_StreamRecord record{20, entry->hostHandle, dataType, buffer, length};
        stream(SDK_STREAM_LIVE, &record, entry->user);
    }
}

void PlusCallBack::OnPlaybackData(int32_t playbackHandle, int32_t dataType, const uint8_t* buffer, int32_t length)
{
    PlaybackEntry entry;
    {
        std::lock_guard<PluginLock> guard(playbackLock_);
        auto it = playback_.find(playbackHandle);
        if (it == playback_.end()) {
            KLOG(LOG_FATAL, "OnPlayBackData fail to find playbackHandle = %d", playbackHandle);
            return;
        }
        entry = it->second;
    }
    if (dataType < 1 || dataType > 3) {
        KLOG(LOG_FATAL, "Unknown dwDataType = %d", dataType);
        return;
    }
    if (entry.streamData && (dataType == 1 || dataType == 2)) {
        SDK_StreamRecord record{0, entry.hostHandle, dataType, buffer, length};
        entry.streamData(SDK_STREAM_PLAYBACK, &record, entry.user);
    } else if (entry.plainData) {
        entry.plainData(entry.hostHandle, dataType, buffer, length, entry.user);
    }
}

void PlusCallBack::OnPlaybackPosition(int32_t playbackHandle, uint32_t total, uint32_t position)
{
    PlaybackEntry entry;
    {
        std::lock_guard<PluginLock> guard(playbackLock_);
        auto it = playback_.find(playbackHandle);
        if (it == playback_.end())
            return;
        entry = it->second;
    }
    if (entry.streamPosition) {
        // A zero total would divide by zero; report no progress then.
        const uint32_t percent = total ? position * 100u / total : 0u;
        SDK_PositionRecord record{12, entry.hostHandle, static_cast<int32_t>(percent)};
        entry.streamPosition(SDK_STREAM_POSITION, &record, entry.user);
    } else if (entry.plainPosition) {
        entry.plainPosition(entry.hostHandle, static_cast<int32_t>(total), static_cast<int32_t>(position),
                            entry.user);
    }
}

int32_t PlusCallBack::OnTalkData(int32_t talkHandle, const uint8_t* buffer, int32_t length, int32_t audioFlag)
{
    TalkEntry entry;
    {
        std::lock_guard<PluginLock> guard(talkLock_);
        auto it = talk_.find(talkHandle);
        if (it == talk_.end())
            return 0;
        entry = it->second;
    }
    if (!entry.callback || audioFlag != 1)
        return 0;
    return entry.callback(entry.hostHandle, buffer, length, entry.user);
}

void PlusCallBack::AgeAlarms(int64_t now)
{
    // The reports are gathered under the logins lock and made after it is released: a host
    // callback that logs a device in or out, or waits for a thread that does, cannot deadlock
    // against the vendor threads that need the same lock. They join the vendor threads'
    // reports in the order the states were made (see DeliverReports).
    std::unique_lock<std::mutex> reportsGuard(reportsLock_);
    const MessageTarget message = Message();
    {
        std::lock_guard<PluginLock> guard(loginsLock_);
        auto expire = [now](uint8_t* flags, int64_t* stamps, int count) {
            bool cleared = false;
            for (int i = 0; i < count; ++i) {
                if (flags[i] && now - stamps[i] > kAlarmExpirySeconds) {
                    flags[i] = 0;
                    stamps[i] = 0;
                    cleared = true;
                }
            }
            return cleared;
        };
        for (auto& pair : logins_) {
            LoginInfo& info = *pair.second;
            auto report = [&](int32_t kind, const uint8_t* flags, int count) {
                if (!message.callback || info.hostId <= 0 || !ReportAllowed(info.loginHandle))
                    return;
                AlarmReport aged;
                aged.aged = true;
                aged.kind = kind;
                aged.hostId = info.hostId;
                aged.target = message;
                aged.hasFlags = true;
                aged.flags.assign(flags, flags + count);
                aged.length = count;
                reports_.push_back(std::move(aged));
            };
            if (expire(info.alarmInput, info.alarmInputStamp, kAlarmInputs))
                report(SDK_ALARM_INPUT, info.alarmInput, kAlarmInputs);
            if (expire(info.videoLost, info.videoLostStamp, kAlarmChannels))
                report(SDK_ALARM_VIDEO_LOST, info.videoLost, kAlarmChannels);
            if (expire(info.blind, info.blindStamp, kAlarmChannels))
                report(SDK_ALARM_BLIND, info.blind, kAlarmChannels);
            if (expire(info.motion, info.motionStamp, kAlarmChannels))
                report(SDK_ALARM_MOTION, info.motion, kAlarmChannels);
            if (expire(&info.diskFull, &info.diskFullStamp, 1))
                report(SDK_ALARM_DISK_FULL, &info.diskFull, 1);
            if (expire(&info.diskError, &info.diskErrorStamp, 1))
                report(SDK_ALARM_DISK_ERROR, &info.diskError, 1);
        }
    }
    DeliverReports(reportsGuard);
}

int32_t PlusCallBack::Run()
{
    if (!SleepFor(1000))
        return 0;
    AgeAlarms(NowSeconds());
    return 0;
}

} // namespace kelmar
