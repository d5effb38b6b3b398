#include "DatarelayHost.h"

#include "FixedText.h"

#include "PluginFamily.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <dlfcn.h>
#include <vector>

namespace {

// Alarm ends of start-only plug-ins follow the same clock the plug-ins read: the system
// clock, or in a build with ORVANE_TEST_HOOKS the KelmarClockNow a test's host provides.
int64_t NowSeconds()
{
#ifdef ORVANE_TEST_HOOKS
    using ClockFn = int64_t (*)();
    static const ClockFn hostClock = reinterpret_cast<ClockFn>(::dlsym(RTLD_DEFAULT, "KelmarClockNow"));
    if (hostClock)
        return hostClock();
#endif
    return static_cast<int64_t>(std::time(nullptr));
}

// The host a plug-in's callback belongs to when the plug-in hands back no user value (a
// family whose start-up takes a listener port in the user value's place).
std::atomic<CDatarelayHost*> g_host{nullptr};

CDatarelayHost* HostOf(void* user)
{
    return user ? static_cast<CDatarelayHost*>(user) : g_host.load();
}

void DisconnectTrampoline(int32_t hostId, intptr_t, void* user)
{
    // A plug-in that takes a port at start-up hands that port back here, not the host.
    CDatarelayHost* host = g_host.load();
    if (host)
        host->OnDisconnect(hostId);
    (void)user;
}

void IntelligentTextTrampoline(int32_t kind, int32_t hostId, const void* records, int32_t length, void* user)
{
    if (CDatarelayHost* host = HostOf(user))
        host->OnIntelligent(kind, hostId, records, length);
}

void RegisterTrampoline(int32_t, const void* record, void* user)
{
    if (CDatarelayHost* host = HostOf(user))
        host->OnRegister(static_cast<const SDK_RegisterDeviceInfo*>(record));
}

// The upgrade reports of the plug-ins that take one: (kind, {16, upgrade, total, done}, user).
void UpgradeTrampoline(int32_t, const void* record, void* user)
{
    if (CDatarelayHost* host = HostOf(user))
        host->OnUpgrade(static_cast<const int32_t*>(record));
}

void MessageTrampoline(int32_t kind, int32_t hostId, const void* buffer, int32_t length, int32_t, void* user)
{
    if (CDatarelayHost* host = HostOf(user))
        host->OnMessage(kind, hostId, buffer, length);
}

void StreamTrampoline(int32_t kind, const void* record, void* user)
{
    auto* context = static_cast<CDatarelayHost::LiveContext*>(user);
    if (kind == SDK_STREAM_LIVE && record && context->open.load(std::memory_order_acquire))
        context->host->OnLiveStream(*static_cast<const SDK_StreamRecord*>(record));
}

int32_t TalkTrampoline(int32_t hostHandle, const uint8_t* buffer, int32_t length, void* user)
{
    static_cast<CDatarelayHost*>(user)->OnTalkAudio(hostHandle, buffer, length);
    return length;
}

} // namespace

SDK_RegisterCallback CDatarelayHost::RegisterTrampolineFn()
{
    return RegisterTrampoline;
}

SDK_UpgradeCallback CDatarelayHost::UpgradeTrampolineFn()
{
    return reinterpret_cast<SDK_UpgradeCallback>(reinterpret_cast<void (*)()>(&UpgradeTrampoline));
}

CDatarelayHost::~CDatarelayHost()
{
    Uninit();
}

int CDatarelayHost::Init(DatarelayDeviceEventCallback deviceEvent, DatarelayAlarmDataCallback alarmData,
                         DatarelayAlarmDataCallback alarmData2, DatarelayAlarmVideoCallback alarmVideo,
                         void* user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_initialised)
        return DATARELAY_OK;
    m_deviceEvent = deviceEvent;
    m_alarmData = alarmData;
    m_alarmData2 = alarmData2;
    m_alarmVideo = alarmVideo;
    m_user = user;
    m_streamUser = user;
    m_streamEvent = deviceEvent;
    m_initialised = true;
    g_host = this;
    {
        std::lock_guard<std::mutex> ageLock(m_ageMutex);
        m_ageStop = false;
    }
    m_ageThread = std::thread(&CDatarelayHost::AgeLoop, this);
    return DATARELAY_OK;
}

int CDatarelayHost::Uninit()
{
    std::map<int, std::unique_ptr<PluginLibrary>> plugins;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialised)
            return DATARELAY_ERR_NOT_INITIALISED;
        m_initialised = false;
        plugins.swap(m_plugins);
        m_sessions.clear();
        m_streams.clear();
        m_talks.clear();
        m_playbacks.clear();
    }
    CloseFaceServers();
    {
        std::lock_guard<std::mutex> ageLock(m_ageMutex);
        m_ageStop = true;
    }
    m_ageCv.notify_all();
    if (m_ageThread.joinable())
        m_ageThread.join();
    // Each plug-in stops its vendor's threads and its own: no callback runs after this.
    for (auto& pair : plugins)
        pair.second->Sdk().SDK_CleanUp();
    m_streamEvent = nullptr;
    m_streamUser = nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closedContexts.clear();
    m_liveContexts.clear();
    m_deviceEvent = nullptr;
    m_alarmData = nullptr;
    m_alarmData2 = nullptr;
    m_alarmVideo = nullptr;
    m_user = nullptr;
    CDatarelayHost* self = this;
    g_host.compare_exchange_strong(self, nullptr);
    return DATARELAY_OK;
}

PluginLibrary* CDatarelayHost::PluginFor(int manufactory, std::string* error)
{
    auto it = m_plugins.find(manufactory);
    if (it != m_plugins.end())
        return it->second.get();
    const std::string file = PluginLibrary::FileForKind(manufactory);
    if (file.empty()) {
        *error = "no device plug-in serves manufacturer kind " + std::to_string(manufactory);
        return nullptr;
    }
    std::unique_ptr<PluginLibrary> plugin = PluginLibrary::Load(file, error);
    if (!plugin)
        return nullptr;
    const PluginExports& sdk = plugin->Sdk();
    // A family whose start-up takes a listener port gets 0 (no listener until one is asked
    // for); its callbacks find the host without a user value.
    void* initUser = TraitsOf(manufactory).initTakesPort ? nullptr : this;
    if (sdk.SDK_Init(DisconnectTrampoline, 0, initUser) != 0) {
        *error = file + ": SDK_Init failed";
        sdk.SDK_CleanUp();
        return nullptr;
    }
    if (sdk.SDK_SetMessageCallBack(MessageTrampoline, this) != 0)
        std::fprintf(stderr, "Datarelay: %s reports no alarms (SDK_SetMessageCallBack failed)\n", file.c_str());
    if (sdk.SDK_SetIMessageCallBack)
        sdk.SDK_SetIMessageCallBack(IntelligentTextTrampoline, IntelligentTextTrampoline);
    PluginLibrary* raw = plugin.get();
    m_plugins[manufactory] = std::move(plugin);
    return raw;
}

template <typename Entry>
bool CDatarelayHost::Find(const std::map<int, Entry>& table, int handle, Entry* out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = table.find(handle);
    if (it == table.end())
        return false;
    *out = it->second;
    return true;
}

template <typename Entry>
bool CDatarelayHost::Take(std::map<int, Entry>& table, int handle, Entry* out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = table.find(handle);
    if (it == table.end())
        return false;
    *out = it->second;
    table.erase(it);
    return true;
}

// Defined beside the table helpers it uses, which other files can not instantiate.
bool CDatarelayHost::SessionOf(int handle, Session* out)
{
    return Find(m_sessions, handle, out);
}

int CDatarelayHost::LoginDevice(const DeviceLoginInfo* info, int* error)
{
    if (error)
        *error = 0;
    if (!info)
        return DATARELAY_ERR_PARAM;
    PluginLibrary* plugin = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialised)
            return DATARELAY_ERR_NOT_INITIALISED;
        std::string reason;
        plugin = PluginFor(info->nManufactory, &reason);
        if (!plugin) {
            std::fprintf(stderr, "Datarelay: %s\n", reason.c_str());
            return DATARELAY_ERR_NOT_SUPPORTED;
        }
    }
    // Texts of the block are bounded copies: the block's terminators are not trusted.
    char address[257] = {}, user[65] = {}, password[65] = {};
    std::memcpy(address, info->szAddress, sizeof info->szAddress);
    std::memcpy(user, info->szUser, sizeof info->szUser);
    std::memcpy(password, info->szPassword, sizeof info->szPassword);

    const int handle = m_nextHandle++;
    Session session;
    session.plugin = plugin;
    session.manufactory = info->nManufactory;
    const PluginExports& sdk = plugin->Sdk();
    // A device added by reverse registration is reached through its registration: port 0.
    const bool registered = info->nAddingMode == kAddingModeRegistered;
    const int32_t port = registered ? 0 : info->nPort;
    const FamilyTraits& traits = TraitsOf(info->nManufactory);
    int32_t mode = info->nAddingMode;
    if (registered && traits.registeredLoginMode >= 0)
        mode = traits.registeredLoginMode;
    else if (!registered && traits.otherLoginMode >= 0)
        mode = traits.otherLoginMode;
    if (registered && traits.loginBySerial) {
        // The main program names the device by the address it registered from; the plug-in
        // finds it by the serial it registered with.
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_registeredSerials.find(address);
        if (it != m_registeredSerials.end())
            std::snprintf(address, sizeof address, "%s", it->second.c_str());
    }
    // The host id the plug-in hands back in its callbacks is this login handle.
    session.pluginLogin = sdk.SDK_Login(handle, address, port, user, password, &session.info, mode);
    if (session.pluginLogin < 0) {
        if (error)
            *error = sdk.SDK_GetLastError();
        return MapLoginError(info->nManufactory, session.pluginLogin);
    }
    session.alarmChannel = sdk.SDK_StartListen && !traits.accountAlarms ? sdk.SDK_StartListen(session.pluginLogin) : -1;
    // hikdevice ages its own alarm flags (type 3); the others report starts only.
    m_alarms.SetStartOnly(handle, sdk.SDK_GetTypeNum() != 3);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessions[handle] = session;
    return handle;
}

int CDatarelayHost::LogoutDevice(int handle, int* error)
{
    if (error)
        *error = 0;
    Session session;
    if (!Take(m_sessions, handle, &session))
        return DATARELAY_ERR_NO_SESSION;
    m_alarms.Forget(handle);
    const PluginExports& sdk = session.plugin->Sdk();
    if (session.alarmChannel >= 0 && sdk.SDK_StopListen)
        sdk.SDK_StopListen(session.pluginLogin, session.alarmChannel);
    const int result = sdk.SDK_Logout(session.pluginLogin);
    if (result < 0 && error)
        *error = sdk.SDK_GetLastError();
    return result < 0 ? result : DATARELAY_OK;
}

int CDatarelayHost::GetDeviceInfo(int handle, int* error, char* model, int* channelCount, int* secondCount,
                                  char* serial, int* value3, int* value1, int* value2)
{
    if (error)
        *error = 0;
    Session session;
    if (!Find(m_sessions, handle, &session))
        return DATARELAY_ERR_NO_SESSION;
    const SDK_DeviceInfo& info = session.info;
    char text[DATARELAY_MODEL_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s type %d", session.plugin->File().c_str(), info.deviceType);
    fixedtext::copy(model, DATARELAY_MODEL_TEXT_SIZE, text);
    char serialText[sizeof info.serialNumber + 1] = {};
    std::memcpy(serialText, info.serialNumber, sizeof info.serialNumber);
    fixedtext::copy(serial, DATARELAY_SERIAL_TEXT_SIZE, serialText);
    if (channelCount)
        *channelCount = info.analogChannels + info.ipChannels;
    if (secondCount)
        *secondCount = info.alarmInputs;
    if (value3)
        *value3 = info.alarmOutputs;
    if (value1)
        *value1 = info.disks;
    if (value2)
        *value2 = info.deviceType;
    return DATARELAY_OK;
}

int CDatarelayHost::GetDeviceTime(int handle, int64_t* secondsSince1970)
{
    Session session;
    if (!secondsSince1970)
        return DATARELAY_ERR_PARAM;
    if (!Find(m_sessions, handle, &session))
        return DATARELAY_ERR_NO_SESSION;
    return session.plugin->Sdk().SDK_GetDeviceTime(session.pluginLogin, secondsSince1970);
}

int CDatarelayHost::SetDeviceTime(int handle, int64_t secondsSince1970)
{
    Session session;
    if (!Find(m_sessions, handle, &session))
        return DATARELAY_ERR_NO_SESSION;
    return session.plugin->Sdk().SDK_SetDeviceTime(session.pluginLogin, secondsSince1970);
}

int CDatarelayHost::StartRealPlay(int handle, RealplayParam param, int* error)
{
    if (error)
        *error = 0;
    Session session;
    if (!Find(m_sessions, handle, &session))
        return DATARELAY_ERR_NO_SESSION;
    int32_t channel = 0, window = 0, streamType = 0;
    std::memcpy(&channel, param.data + 128, 4);
    std::memcpy(&window, param.data + 132, 4);
    std::memcpy(&streamType, param.data + 136, 4);
    const int playHandle = m_nextHandle++;
    LiveContext* context = nullptr;
    {
        // Registered first: the plug-in's first buffer may arrive before SDK_RealPlay_V30 returns.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_closedContexts.empty()) {
            context = m_closedContexts.back();
            m_closedContexts.pop_back();
        } else {
            m_liveContexts.push_back(std::make_unique<LiveContext>());
            context = m_liveContexts.back().get();
        }
        context->host = this;
        context->open = true;
        m_streams[playHandle] = Stream{handle, session.plugin, -1, context};
    }
    const PluginExports& sdk = session.plugin->Sdk();
    const int32_t pluginHandle = sdk.SDK_RealPlay_V30(session.pluginLogin, playHandle, channel, StreamTrampoline,
                                                      context, 0, window, streamType, 0);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pluginHandle < 0) {
        context->open = false;
        m_closedContexts.push_back(context);
        m_streams.erase(playHandle);
        if (error)
            *error = sdk.SDK_GetLastError();
        return pluginHandle;
    }
    m_streams[playHandle].pluginHandle = pluginHandle;
    return playHandle;
}

int CDatarelayHost::StopRealpaly(int realPlayHandle, int* error)
{
    if (error)
        *error = 0;
    Stream stream;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_streams.find(realPlayHandle);
        if (it == m_streams.end())
            return DATARELAY_ERR_NO_SESSION;
        stream = it->second;
        stream.context->open = false;
        m_streams.erase(it);
    }
    // The second argument is the key the plug-in filed the stream under: the host's handle
    // given to SDK_RealPlay_V30, not the plug-in's own.
    const int result = stream.plugin->Sdk().SDK_StopRealPlay(stream.pluginHandle, realPlayHandle);
    {
        // Free for another stream only now: until the stop returns, the plug-in may still be
        // inside a delivery of this one, which a reopened context would let through.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closedContexts.push_back(stream.context);
    }
    if (result < 0 && error)
        *error = stream.plugin->Sdk().SDK_GetLastError();
    return result < 0 ? result : DATARELAY_OK;
}

int CDatarelayHost::StartTalk(int handle, int channel, int*)
{
    Session session;
    if (!Find(m_sessions, handle, &session))
        return DATARELAY_ERR_NO_SESSION;
    const PluginExports& sdk = session.plugin->Sdk();
    // 16-bit PCM, one channel, 16 kHz: what the plug-ins exchange with the host; a family
    // that asks the device names the device's format record instead (80 bytes).
    int32_t format[20] = {16, 1, 16000, 16};
    bool widen = false;
    if (TraitsOf(session.manufactory).talkFormatFromDevice) {
        const int32_t applied = sdk.SDK_ApplyTalk(session.pluginLogin, 0, format);
        if (applied < 0)
            return applied;
        // The main program captures 8-bit samples for the encodings 1 and 2 of this family,
        // whose plug-in encodes 16-bit ones.
        widen = session.manufactory == 2 && (applied == 1 || applied == 2);
    }
    const int hostTalk = m_nextHandle++;
    const int32_t talk = sdk.SDK_StartTalk(hostTalk, session.pluginLogin, channel, format, TalkTrampoline, this);
    if (talk < 0)
        return talk;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_talks[hostTalk] = Stream{handle, session.plugin, talk, nullptr, session.manufactory, widen};
    return hostTalk;
}

int CDatarelayHost::StopTalk(int talkHandle, int*)
{
    Stream talk;
    if (!Take(m_talks, talkHandle, &talk))
        return DATARELAY_ERR_NO_SESSION;
    const int result = talk.plugin->Sdk().SDK_StopTalk(talk.pluginHandle);
    return result < 0 ? result : DATARELAY_OK;
}

int CDatarelayHost::SendTalkData(int talkHandle, int*, const void* data, int length)
{
    if (!data || length < 0)
        return DATARELAY_ERR_PARAM;
    Stream talk;
    if (!Find(m_talks, talkHandle, &talk))
        return DATARELAY_ERR_NO_SESSION;
    if (talk.widenTalk) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        std::vector<int16_t> samples(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i)
            samples[static_cast<size_t>(i)] = static_cast<int16_t>((bytes[i] - 128) * 256);
        return talk.plugin->Sdk().SDK_SendTalkData(talk.pluginHandle, reinterpret_cast<const uint8_t*>(samples.data()),
                                                   length * 2);
    }
    return talk.plugin->Sdk().SDK_SendTalkData(talk.pluginHandle, static_cast<const uint8_t*>(data), length);
}

int CDatarelayHost::PtzControl(int handle, int channel, int* error, int command, int stop, int parameter, int word1,
                               int)
{
    if (error)
        *error = 0;
    Session session;
    if (!Find(m_sessions, handle, &session))
        return DATARELAY_ERR_NO_SESSION;
    const PluginExports& sdk = session.plugin->Sdk();
    const int result = sdk.SDK_PtzControl(session.pluginLogin, channel, command, static_cast<uint8_t>(stop != 0),
                                          parameter, word1, 0);
    if (result < 0 && error)
        *error = sdk.SDK_GetLastError();
    return result;
}

int CDatarelayHost::SetAlarmOutput(int handle, int output, int value)
{
    Session session;
    if (!Find(m_sessions, handle, &session))
        return DATARELAY_ERR_NO_SESSION;
    return session.plugin->Sdk().SDK_ControlIOData(session.pluginLogin, output, value);
}

int CDatarelayHost::GetChannelInfo(int handle, int count, void* buffer)
{
    if (!buffer || count < 0)
        return DATARELAY_ERR_PARAM;
    Session session;
    if (!Find(m_sessions, handle, &session))
        return DATARELAY_ERR_NO_SESSION;
    auto* records = static_cast<unsigned char*>(buffer);
    std::memset(records, 0, static_cast<size_t>(count) * DATARELAY_CHANNEL_INFO_SIZE);
    // Each record starts with the device's own name of the channel; a channel the device
    // does not name keeps an empty record.
    for (int i = 0; i < count; ++i) {
        char* name = reinterpret_cast<char*>(records + static_cast<size_t>(i) * DATARELAY_CHANNEL_INFO_SIZE);
        if (session.plugin->Sdk().SDK_GetChannelName(session.pluginLogin, i, name, DATARELAY_CHANNEL_INFO_SIZE) != 0)
            std::memset(name, 0, DATARELAY_CHANNEL_INFO_SIZE);
        name[DATARELAY_CHANNEL_INFO_SIZE - 1] = '\0';
    }
    return DATARELAY_OK;
}

void CDatarelayHost::SendEvent(int32_t kind, void* data)
{
    DatarelayDeviceEventCallback callback;
    void* user;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_deviceEvent;
        user = m_user;
    }
    if (!callback)
        return;
    DatarelayDeviceEvent event{};
    event.nKind = kind;
    event.pData = data;
    callback(event, user);
}

void CDatarelayHost::SendAlarmChanges(const std::vector<AlarmChange>& changes)
{
    for (const AlarmChange& change : changes) {
        DatarelayAlarmEventData data{};
        data.nHandle = change.handle;
        data.nChannel = change.channel;
        data.nSubKind = change.subKind;
        data.nState = change.state;
        SendEvent(DATARELAY_EVENT_ALARM, &data);
    }
}

void CDatarelayHost::OnDisconnect(int32_t handle)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_sessions.count(handle))
            return;
    }
    // The connection state for the data centre, and the device-offline alarm (type 22) for
    // the alarm side.
    DatarelayConnectionData connection{handle, 0, -1};
    SendEvent(DATARELAY_EVENT_CONNECTION, &connection);
    DatarelayAlarmEventData offline{};
    offline.nHandle = handle;
    offline.nSubKind = 22;
    offline.nState = 1;
    SendEvent(DATARELAY_EVENT_ALARM, &offline);
}

void CDatarelayHost::OnMessage(int32_t kind, int32_t handle, const void* buffer, int32_t length)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_sessions.count(handle))
            return;
    }
    if (AlarmTracker::SubKindOf(kind) >= 0) {
        SendAlarmChanges(m_alarms.Report(handle, kind, static_cast<const uint8_t*>(buffer), length, NowSeconds()));
        return;
    }
    if (kind == SDK_ALARM_VENDOR_RECORD) {
        DatarelayAlarmDataCallback callback;
        void* user;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            callback = m_alarmData;
            user = m_user;
        }
        if (callback)
            callback(kind, handle, buffer, length, user);
    }
}

void CDatarelayHost::OnLiveStream(const SDK_StreamRecord& record)
{
    // No lock on the stream path: the callback and its user value are fixed between Init and
    // Uninit, and Uninit stops the plug-ins before it clears them.
    DatarelayDeviceEventCallback callback = m_streamEvent.load(std::memory_order_acquire);
    if (!callback)
        return;
    DatarelayStreamData data{record.hostHandle, record.dataType, record.data, record.length};
    DatarelayDeviceEvent event{};
    event.nKind = DATARELAY_EVENT_LIVE_STREAM;
    event.pData = &data;
    callback(event, m_streamUser.load(std::memory_order_acquire));
}

void CDatarelayHost::OnTalkAudio(int32_t talkHandle, const uint8_t* buffer, int32_t length)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_talks.count(talkHandle))
            return;
    }
    DatarelayStreamData data{talkHandle, 0, buffer, length};
    SendEvent(DATARELAY_EVENT_TALK_AUDIO, &data);
}

void CDatarelayHost::AgeLoop()
{
    std::unique_lock<std::mutex> lock(m_ageMutex);
    while (!m_ageStop) {
        m_ageCv.wait_for(lock, std::chrono::seconds(1), [this] { return m_ageStop; });
        if (m_ageStop)
            break;
        lock.unlock();
        SendAlarmChanges(m_alarms.Age(NowSeconds()));
        lock.lock();
    }
}

// ---- Recordings ----------------------------------------------------------------------------

namespace {

// The record-file descriptor's fields that the host fills and reads.
constexpr size_t kDescKind = 0;
constexpr size_t kDescType = 4;
constexpr size_t kDescSizeKiB = 8;
constexpr size_t kDescStart = 16;
constexpr size_t kDescEnd = 24;
constexpr size_t kDescCard = 32;
constexpr size_t kDescChannel = 96;
constexpr size_t kDescName = 100;
constexpr size_t kDescNameSize = 512;

template <typename T>
T Read(const unsigned char* block, size_t offset)
{
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

template <typename T>
void Write(unsigned char* block, size_t offset, T value)
{
    std::memcpy(block + offset, &value, sizeof value);
}

SDK_Time ToSdkTime(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return SDK_Time{0, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

int64_t FromSdkTime(const SDK_Time& time)
{
    std::tm local{};
    local.tm_year = time.year - 1900;
    local.tm_mon = time.month - 1;
    local.tm_mday = time.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

void PlaybackTrampoline(int32_t kind, const void* record, void* user)
{
    if (record)
        static_cast<CDatarelayHost*>(user)->OnPlayback(kind, record);
}

} // namespace

int CDatarelayHost::SearchRecordFiles(int handle, int channel, int, RecordSearchCondition condition, int*,
                                      RecordFileDescriptor* results, int* count)
{
    if (!results || !count || *count < 1)
        return DATARELAY_ERR_PARAM;
    // The caller's room, and no more than a device answers at once.
    constexpr int kDeviceMost = 100;
    const int kRoom = std::min(*count, kDeviceMost);
    *count = 0;
    Session session;
    if (!Find(m_sessions, handle, &session))
        return DATARELAY_ERR_NO_SESSION;
    const unsigned char* c = condition.data;
    // The request's word splits into the file kind (low half, at 68) and the record-type
    // code (high half, at 72); the plug-ins search by the record-type code.
    const int32_t type = Read<int32_t>(c, 72);
    const SDK_Time start = ToSdkTime(Read<int64_t>(c, 80));
    const SDK_Time end = ToSdkTime(Read<int64_t>(c, 88));
    char card[65] = {};
    std::memcpy(card, c + 96, 64);
    std::vector<SDK_RecordFile> files(kRoom);
    int32_t found = 0;
    const int result = session.plugin->Sdk().SDK_QueryRecordFile(session.pluginLogin, channel, type, &start, &end, kRoom,
                                                                 files.data(), &found, 0, 0, card[0] ? 1 : 0, card, 0);
    if (result < 0)
        return result;
    found = std::max(0, std::min(found, kRoom));
    for (int32_t i = 0; i < found; ++i) {
        unsigned char* d = results[i].data;
        std::memset(d, 0, DATARELAY_RECORD_FILE_SIZE);
        Write<int32_t>(d, kDescType, files[static_cast<size_t>(i)].recordType);
        Write<int32_t>(d, kDescSizeKiB, files[static_cast<size_t>(i)].fileSize);
        Write<int64_t>(d, kDescStart, FromSdkTime(files[static_cast<size_t>(i)].startTime));
        Write<int64_t>(d, kDescEnd, FromSdkTime(files[static_cast<size_t>(i)].endTime));
        std::snprintf(reinterpret_cast<char*>(d + kDescCard), 64, "%.63s", files[static_cast<size_t>(i)].cardNumber);
        Write<uint32_t>(d, kDescChannel, static_cast<uint32_t>(channel));
        std::snprintf(reinterpret_cast<char*>(d + kDescName), kDescNameSize, "%.127s",
                      files[static_cast<size_t>(i)].fileName);
    }
    *count = found;
    return found;
}

int CDatarelayHost::StartPlayback(int handle, int channel, const RecordFileDescriptor& descriptor, bool byFile)
{
    Session session;
    if (!Find(m_sessions, handle, &session))
        return DATARELAY_ERR_NO_SESSION;
    const int playHandle = m_nextHandle++;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_playbacks[playHandle] = Stream{handle, session.plugin, -1, nullptr, session.manufactory};
    }
    const PluginExports& sdk = session.plugin->Sdk();
    int32_t vendor = -1;
    if (byFile) {
        char name[kDescNameSize + 1] = {};
        std::memcpy(name, descriptor.data + kDescName, kDescNameSize);
        vendor = sdk.SDK_PlayBackByRecordFile_V30(playHandle, session.pluginLogin, name, 0, PlaybackTrampoline, 0,
                                                  PlaybackTrampoline, this);
    } else {
        const SDK_Time start = ToSdkTime(Read<int64_t>(descriptor.data, kDescStart));
        const SDK_Time end = ToSdkTime(Read<int64_t>(descriptor.data, kDescEnd));
        vendor = sdk.SDK_PlayBackByTime_V30(playHandle, session.pluginLogin, channel, 0, &start, &end, 0,
                                            PlaybackTrampoline, 0, PlaybackTrampoline, this);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (vendor < 0) {
        m_playbacks.erase(playHandle);
        return vendor;
    }
    m_playbacks[playHandle].pluginHandle = vendor;
    return playHandle;
}

int CDatarelayHost::StartPlaybackByFile(int handle, RecordFileDescriptor file, int*)
{
    const int32_t kind = Read<int32_t>(file.data, kDescKind);
    const int32_t channel = static_cast<int32_t>(Read<uint32_t>(file.data, kDescChannel));
    return StartPlayback(handle, channel, file, kind != 2);
}

int CDatarelayHost::StartPlaybackByTime(int handle, int channel, int, RecordFileDescriptor range, int*)
{
    return StartPlayback(handle, channel, range, false);
}

int CDatarelayHost::StopPlayback(int playHandle, int*)
{
    Stream playback;
    if (!Take(m_playbacks, playHandle, &playback))
        return DATARELAY_ERR_NO_SESSION;
    const int result = playback.plugin->Sdk().SDK_StopPlayBack(playback.pluginHandle, playHandle);
    return result < 0 ? result : DATARELAY_OK;
}

int CDatarelayHost::PausePlayback(int playHandle, int*, int pause)
{
    Stream playback;
    if (!Find(m_playbacks, playHandle, &playback))
        return DATARELAY_ERR_NO_SESSION;
    return playback.plugin->Sdk().SDK_PausePlayBack(playback.pluginHandle, static_cast<uint8_t>(pause != 0));
}

int CDatarelayHost::SyncPlayback(int playHandle, int*, int, int, int, int64_t time)
{
    Stream playback;
    if (!Find(m_playbacks, playHandle, &playback))
        return DATARELAY_ERR_NO_SESSION;
    // A time seek replaces the vendor's playback; the host's play handle stays.
    const int32_t vendor = playback.plugin->Sdk().SDK_SeekPlayBack(playHandle, playback.pluginHandle, time,
                                                                   TraitsOf(playback.manufactory).seekNoOffset);
    if (vendor < 0)
        return vendor;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_playbacks.find(playHandle);
    if (it != m_playbacks.end())
        it->second.pluginHandle = vendor;
    return DATARELAY_OK;
}

int CDatarelayHost::SetPlaybackSpeed(int playHandle, int divisor, int multiplier)
{
    Stream playback;
    if (!Find(m_playbacks, playHandle, &playback))
        return DATARELAY_ERR_NO_SESSION;
    return playback.plugin->Sdk().SDK_PlayBackScale(playHandle, playback.pluginHandle, multiplier, divisor);
}

void CDatarelayHost::OnPlayback(int32_t kind, const void* record)
{
    if (kind == SDK_STREAM_PLAYBACK) {
        const auto* r = static_cast<const SDK_StreamRecord*>(record);
        DatarelayStreamData data{r->hostHandle, r->dataType, r->data, r->length};
        SendEvent(DATARELAY_EVENT_PLAYBACK, &data);
    } else if (kind == SDK_STREAM_POSITION) {
        const auto* r = static_cast<const SDK_PositionRecord*>(record);
        DatarelayProgressData data{r->hostHandle, r->position};
        SendEvent(DATARELAY_EVENT_PROGRESS, &data);
    }
}
