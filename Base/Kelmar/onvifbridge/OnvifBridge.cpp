// onvifbridge's exports with behaviour: start-up and shut-down, login and logout, the alarm
// gate and its conversion, live view through the stream converter, PTZ, and the ONVIF device
// search. Everything below the SDK_ interface is SkyvaultPlatformSDK's Yk_SDK_ functions.
#include "KelmarPlugin.h"
#include "Logger.h"
#include "OnvifTables.h"
#include "PlusCallBack.h"
#include "StreamConverter.h"
#include "Yk_SDK.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using kelmar::LOG_ERROR;
using kelmar::LOG_FATAL;
using kelmar::PlusCallBack;
using onvifbridge::CDorvData;
using onvifbridge::StreamAnalyzeRegistry;

namespace {

std::mutex g_pluginLock;   // SDK_Init and SDK_CleanUp
std::atomic<CDorvData*> g_router{nullptr};
std::atomic<StreamAnalyzeRegistry*> g_registry{nullptr};

// The credentials of each login, in memory only: never logged, wiped at logout.
struct Credentials {
    std::string user;
    std::string password;
};
std::mutex g_credentialsLock;
std::map<int32_t, Credentials> g_credentials;

void Wipe(std::string& text)
{
    volatile char* p = text.empty() ? nullptr : &text[0];
    for (size_t i = 0; p && i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

// The port SkyvaultPlatformSDK's notification listener takes: ORVANE_ONVIFBRIDGE_ALARM_PORT,
// 9090 when unset or out of range. (The host's SDK_Init value is its own pointer, no port.)
int32_t AlarmPort()
{
    const char* setting = std::getenv("ORVANE_ONVIFBRIDGE_ALARM_PORT");
    if (!setting || !*setting)
        return 9090;
    const long value = std::strtol(setting, nullptr, 10);
    return value >= 1 && value <= 65534 ? static_cast<int32_t>(value) : 9090;
}

void OnYkStateChange(int32_t login, const char*, int32_t, intptr_t)
{
    if (PlusCallBack* dispatcher = PlusCallBack::Existing())
        dispatcher->OnDisconnect(login);
}

void OnYkMessage(int32_t type, int32_t login, const int32_t* values, int32_t bytes, const char*, int32_t, intptr_t)
{
    const onvifbridge::AlarmReport report = onvifbridge::ConvertAlarm(type, values, bytes / 4);
    if (report.kind == 0)
        return;
    if (PlusCallBack* dispatcher = PlusCallBack::Existing())
        dispatcher->DispatchMessage(report.kind, login, report.flags, report.length);
}

void OnYkStream(int32_t, int32_t kind, const uint8_t* data, int32_t length, intptr_t user)
{
    auto* entry = reinterpret_cast<kelmar::LiveEntry*>(user);
    StreamAnalyzeRegistry* registry = g_registry.load();
    if (!g_router.load() || !registry || !entry || length <= 0)
        return;
    if (kind == YK_STREAM_AUDIO) {
        if (static_cast<size_t>(length) != sizeof(Yk_AudioFrame))
            return;
        Yk_AudioFrame frame;
        std::memcpy(&frame, data, sizeof frame);
        registry->FeedAudio(entry->hostHandle, frame);
        return;
    }
    if (kind == YK_STREAM_VIDEO_FRAME) {
        if (static_cast<size_t>(length) != sizeof(Yk_VideoFrame))
            return;
        Yk_VideoFrame frame;
        std::memcpy(&frame, data, sizeof frame);
        registry->FeedVideo(entry->hostHandle, frame);
        return;
    }
    if (kind != YK_STREAM_VIDEO)
        return;
    registry->Feed(entry->hostHandle, data, static_cast<size_t>(length));
}

} // namespace

SDK_EXPORT int32_t SDK_Init(SDK_DisconnectCallback onDisconnect, intptr_t, void* user)
{
    kelmar::Logger::Instance().SetLevel(4);
    std::lock_guard<std::mutex> guard(g_pluginLock);
    PlusCallBack* dispatcher = PlusCallBack::Instance();
    dispatcher->SetDisconnectCallback(onDisconnect, user);
    Yk_SDK_SetAlarmPort(AlarmPort());
    if (Yk_SDK_Init(&OnYkStateChange, 0) < 0) {
        KLOG(LOG_FATAL, "Yk_SDK_Init fail!");
        return -9983;
    }
    if (!g_router.load())
        g_router.store(new CDorvData(dispatcher));
    if (!g_registry.load())
        g_registry.store(new StreamAnalyzeRegistry(g_router.load()));
    return 0;
}

SDK_EXPORT int32_t SDK_CleanUp(void)
{
    std::lock_guard<std::mutex> guard(g_pluginLock);
    // The SDK is shut down first: its threads call OnYkStream, OnYkMessage and OnYkStateChange
    // into the objects deleted below, and a host that unloads or exits after this must not
    // have them still running (they would use OpenSSL while the process tears it down).
    Yk_SDK_Cleanup();
    delete g_registry.exchange(nullptr);
    delete g_router.exchange(nullptr);
    PlusCallBack::DestroyInstance();
    {
        std::lock_guard<std::mutex> g(g_credentialsLock);
        for (auto& e : g_credentials)
            Wipe(e.second.password);
        g_credentials.clear();
    }
    return -9982;
}

SDK_EXPORT int32_t SDK_Login(int32_t hostId, const char* address, int32_t port, const char* user,
                             const char* password, SDK_DeviceInfo* info, int32_t)
{
    int32_t out[2] = {0, 0};
    const int32_t login = Yk_SDK_Login(address, static_cast<uint16_t>(port), user, password, 1, out);
    if (login <= 0)
        return -9979;
    kelmar::LoginInfo record;
    record.hostId = hostId;
    std::snprintf(record.address, sizeof record.address, "%s", address ? address : "");
    record.port = static_cast<uint16_t>(port);
    record.loginHandle = login;
    PlusCallBack::Instance()->AddLogin(record);
    {
        std::lock_guard<std::mutex> g(g_credentialsLock);
        Credentials& c = g_credentials[login];
        c.user.assign(user ? user : "", user ? strnlen(user, 31) : 0);
        c.password.assign(password ? password : "", password ? strnlen(password, 31) : 0);
    }
    if (info) {
        info->size = 60;
        info->analogChannels = static_cast<uint8_t>(out[0]);
    }
    return login;
}

SDK_EXPORT int32_t SDK_Logout(int32_t loginHandle)
{
    if (loginHandle < 1) {
        KLOG(LOG_FATAL, "SDK_Logout Param Error!");
        return 0;
    }
    if (Yk_SDK_Logout(loginHandle) < 0) {
        KLOG(LOG_FATAL, "Yk_SDK_Logout Failed!");
        return -9971;
    }
    PlusCallBack::Instance()->RemoveLogin(loginHandle);
    std::lock_guard<std::mutex> g(g_credentialsLock);
    auto it = g_credentials.find(loginHandle);
    if (it != g_credentials.end()) {
        Wipe(it->second.password);
        g_credentials.erase(it);
    }
    return 0;
}

SDK_EXPORT int32_t SDK_SetMessageCallBack(SDK_MessageCallback fn, void* user)
{
    Yk_SDK_SetDVRMessCallBack(&OnYkMessage, 0);
    PlusCallBack::Instance()->SetMessageCallback(fn, user);
    return 0;
}

SDK_EXPORT int32_t SDK_SetMessCallback_V30(int32_t loginHandle, SDK_LoginCallback fn, void* user)
{
    if (!fn || loginHandle < 0)
        return -1;
    Yk_SDK_SetDVRMessCallBack(&OnYkMessage, 0);
    PlusCallBack::Instance()->RegisterLoginCallback(loginHandle, fn, user);
    return 0;
}

SDK_EXPORT int32_t SDK_StartListen(int32_t loginHandle)
{
    const int32_t rc = Yk_SDK_StartListen(loginHandle);
    if (rc >= 0)
        return rc;
    KLOG(LOG_FATAL, "SDK_StartListen Fail!");
    return -9937;
}

SDK_EXPORT int32_t SDK_StopListen(int32_t loginHandle, int32_t)
{
    if (loginHandle < 1) {
        KLOG(LOG_FATAL, "SDK_StopListen , Param Error!");
        return -9936;
    }
    if (Yk_SDK_StopListen(loginHandle) >= 0)
        return 0;
    KLOG(LOG_FATAL, "Yk_SDK_StopListen Failed!");
    return -9936;
}

SDK_EXPORT int32_t SDK_RealPlay_V30(int32_t loginHandle, int32_t hostHandle, int32_t channel, SDK_StreamCallback fn,
                                    void* user, intptr_t, intptr_t, int32_t streamType, intptr_t)
{
    PlusCallBack* dispatcher = PlusCallBack::Instance();
    // Entries are keyed by the host handle: the SDK's play handle does not exist yet.
    kelmar::LiveEntry* entry = dispatcher->AddLive(hostHandle, hostHandle, nullptr, fn, user);
    // The converter and the binding exist before the stream starts: the SDK delivers the
    // opening key frame while Yk_SDK_RealPlay still waits, and a stream that lost it would
    // show nothing until the next one.
    if (CDorvData* router = g_router.load())
        router->Bind(hostHandle, entry);
    if (StreamAnalyzeRegistry* registry = g_registry.load())
        registry->Create(hostHandle);
    const int32_t play = Yk_SDK_RealPlay(loginHandle, channel, &OnYkStream, reinterpret_cast<intptr_t>(entry),
                                         streamType);
    // The entry made above stays as it is: the SDK's thread already reads it.
    if (play > 0)
        return play;
    dispatcher->RetireLive(hostHandle);
    if (StreamAnalyzeRegistry* registry = g_registry.load())
        registry->Remove(hostHandle);
    KLOG(LOG_FATAL, "Yk_SDK_RealPlay Failed!");
    return -9967;
}

SDK_EXPORT int32_t SDK_RealPlay(int32_t loginHandle, int32_t hostHandle, int32_t channel, SDK_LiveDataCallback fn,
                                void* user, intptr_t, intptr_t, int32_t streamType, const char*)
{
    kelmar::LiveEntry* entry = PlusCallBack::Instance()->AddLive(hostHandle, hostHandle, fn, nullptr, user);
    const int32_t play = Yk_SDK_RealPlay(loginHandle, channel, &OnYkStream, reinterpret_cast<intptr_t>(entry),
                                         streamType);
    if (play > 0)
        return play;
    KLOG(LOG_FATAL, "Yk_SDK_RealPlay Failed!");
    return -9967;
}

SDK_EXPORT int32_t SDK_StopRealPlay(int32_t realPlayHandle, int32_t hostHandle)
{
    const int32_t rc = Yk_SDK_StopRealPlay(realPlayHandle);
    if (StreamAnalyzeRegistry* registry = g_registry.load())
        registry->Remove(hostHandle);
    if (CDorvData* router = g_router.load())
        router->Bind(hostHandle, nullptr);
    if (PlusCallBack* dispatcher = PlusCallBack::Existing())
        dispatcher->RetireLive(hostHandle);
    if (rc < 0) {
        KLOG(LOG_FATAL, "Yk_SDK_StopRealPlay Failed!");
        return -9966;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_PtzControl(int32_t loginHandle, int32_t channel, int32_t command, uint8_t stop,
                                  int32_t parameter, int32_t speedOrPreset, intptr_t reserved)
{
    const int32_t code = onvifbridge::YkPtzCode(command);
    const int32_t rc = Yk_SDK_PTZControl(loginHandle, channel, code, parameter, speedOrPreset,
                                         static_cast<int32_t>(reserved), stop ? 1 : 0);
    if (rc < 0) {
        KLOG(LOG_ERROR, "Yk_SDK_PTZControl fail, command = %d", code);
        return -9940;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_GetNetDevInfo(SDK_NetDevInfo* list, int32_t* count, int32_t waitMs)
{
    if (!count)
        return -1;
    const int32_t n = *count;
    *count = 0;
    if (!list || n < 1)
        return -1;
    std::vector<Yk_SearchRecord> work(static_cast<size_t>(n));
    std::memset(work.data(), 0, work.size() * sizeof(Yk_SearchRecord));
    int32_t filled = 0;
    if (Yk_SDK_SearchDevices(work.data(), static_cast<int32_t>(work.size() * sizeof(Yk_SearchRecord)), &filled,
                             waitMs, 1) < 0)
        return -1;
    std::vector<SDK_NetDevInfo> out;
    const int32_t entries = filled / static_cast<int32_t>(sizeof(Yk_SearchRecord));
    for (int32_t i = 0; i < entries && static_cast<int32_t>(out.size()) < n; ++i) {
        const Yk_SearchRecord& r = work[static_cast<size_t>(i)];
        if (r.address[0] == 0 || r.port == 0 || r.onvif != 1)
            continue;
        // Compared as the record keeps it (at most 127 characters), so a long text found twice
        // is listed once.
        SDK_NetDevInfo d;
        std::memset(&d, 0, sizeof d);
        std::memcpy(d.address, r.address, strnlen(r.address, sizeof d.address - 1)); // d is zeroed
        bool seen = false;
        for (const SDK_NetDevInfo& o : out)
            seen = seen || (o.port == r.port && std::strncmp(o.address, d.address, sizeof d.address) == 0);
        if (seen)
            continue;
        d.family = 6;
        d.port = r.port;
        std::memcpy(d.extra, "Onvif", 5);
        out.push_back(d);
    }
    if (!out.empty())
        std::memcpy(list, out.data(), out.size() * sizeof(SDK_NetDevInfo));
    *count = static_cast<int32_t>(out.size());
    return 0;
}

SDK_EXPORT int32_t SDK_SetIMessageCallBack(SDK_IMessageCallback first, SDK_IMessageCallback second)
{
    PlusCallBack::Instance()->SetIntelligentCallbacks(first, second);
    return 0;
}

SDK_EXPORT int32_t SDK_SetIVideoCallBack(SDK_VideoDataCallback fn)
{
    PlusCallBack::Instance()->SetVideoCallback(fn);
    return 0;
}

SDK_EXPORT int32_t SDK_GetTypeNum(void) { return 5; }
SDK_EXPORT int32_t SDK_GetLastError(void) { return 0; }
SDK_EXPORT int32_t SDK_GetVideoHeadSize(void) { return 0; }
SDK_EXPORT int32_t SDK_SetPrintDebugSwitch(int32_t) { return 0; }
