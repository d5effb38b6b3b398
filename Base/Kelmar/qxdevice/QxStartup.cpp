// Start-up and shut-down, login and logout, the host callbacks and the exports qxdevice
// answers with a constant.
#include "KelmarPlugin.h"
#include "Logger.h"
#include "PlusCallBack.h"
#include "QxSdk.h"
#include "QxState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

using kelmar::LOG_FATAL;
using kelmar::PlusCallBack;

namespace qx {

namespace {

const char* const kLoginTexts[10] = {"network error", "invalid password", "invalid username", "login timeout",
                                     "already login",  "user locked",      "user in black list", "system busy",
                                     "unknown",        "host not found"};

void OnQxDisconnect(int32_t login, const char*, int32_t, intptr_t)
{
    if (PlusCallBack* dispatcher = PlusCallBack::Existing())
        dispatcher->OnDisconnect(login);
}

void OnQxIntelliData(int32_t login, const QXNET_IntelliData* record, intptr_t)
{
    if (!record || !record->context || login < 1)
        return;
    SDK_VideoDataCallback fn = Global().dataFn.load();
    PlusCallBack* dispatcher = PlusCallBack::Existing();
    if (!fn || !dispatcher)
        return;
    const int32_t hostId = dispatcher->HostIdOf(login);
    if (hostId <= 0)
        return;
    char timeText[64] = {};
    int32_t noData = 1;
    if (record->data && record->length > 0) {
        std::snprintf(timeText, sizeof timeText, "%04d-%02d-%02d %02d:%02d:%02d", record->time[0], record->time[1],
                      record->time[2], record->time[3], record->time[4], record->time[5]);
        noData = 0;
    }
    // The host's data callback: (host id, 0, value, time text, no-data flag, data, length),
    // carried in its five-argument form with the rest in a record.
    struct {
        intptr_t value;
        const char* timeText;
        int32_t noData;
    } extra{record->value, timeText, noData};
    (void)extra;
    fn(hostId, 0, record->data, record->length, &extra);
}

void OnQxRevlink(int32_t login, const QXNET_Revlink* record, intptr_t)
{
    if (!record)
        return;
    RevlinkEntry entry;
    {
        std::lock_guard<kelmar::PluginLock> guard(Global().mapsLock);
        auto it = Global().revlinks.find(login);
        if (it == Global().revlinks.end())
            return;
        entry = it->second;
    }
    uint8_t copy[268] = {};
    std::memcpy(copy, record, sizeof *record);
    const int32_t tag = static_cast<int32_t>(entry.tag);
    std::memcpy(copy + 264, &tag, 4);
    RevlinkUser user{entry.user, entry.loginHandle, entry.tag};
    if (entry.fn)
        entry.fn(11, copy, &user);
}

void ReadSettings()
{
    State& state = Global();
    const char* folder = std::getenv("ORVANE_QXDEVICE_DEBUG_DIR");
    state.debugFolder = folder ? folder : "";
    const char* address = std::getenv("ORVANE_QXDEVICE_LISTEN_ADDRESS");
    state.listenAddress = address && *address ? address : "127.0.0.1";
}

} // namespace
} // namespace qx

using namespace qx;

// The third argument is the registration listener's port where other plug-ins take a value.
SDK_EXPORT int32_t SDK_Init(SDK_DisconnectCallback onDisconnect, intptr_t value, void* portValue)
{
    kelmar::Logger::Instance().SetLevel(4);
    ReadSettings();
    const int32_t port = static_cast<int32_t>(reinterpret_cast<intptr_t>(portValue)) & 0xFFFF;
    PlusCallBack::Instance()->SetDisconnectCallback(onDisconnect, portValue);
    if (!LoadApi())
        return SDK_ERR_STARTUP;
    Sdk().QXNET_SetAlarmInfoCallBack(0, OnQxAlarmInfo, 0);
    if (!StartEventWorkers())
        return -1;
    if (!Sdk().QXNET_Init(OnQxDisconnect, value)) {
        KLOG(LOG_FATAL, "QXNET_Init fail, error = %d", LastError());
        return SDK_ERR_STARTUP;
    }
    // The SDK is up now: its alarm handler can be registered for good.
    Sdk().QXNET_SetAlarmInfoCallBack(0, OnQxAlarmInfo, 0);
    if (port == 0)
        return 0;
    {
        std::lock_guard<kelmar::PluginLock> guard(Global().listenLock);
        Global().initPort = port;
    }
    StartListener(nullptr, port);
    return 0;
}

SDK_EXPORT int32_t SDK_CleanUp(void)
{
    QX_REQUIRE_SDK(0);
    StopListener();
    {
        std::lock_guard<kelmar::PluginLock> guard(Global().listenLock);
        Global().initPort = 0;
    }
    // The host's registration callback and its user value may be gone once it has cleaned up;
    // a registration after the next start reaches only a callback given then.
    Global().registerFn = nullptr;
    Global().registerUser = nullptr;
    // The SDK stops its threads first, so no handler reaches the workers or the dispatcher
    // while they go.
    Sdk().QXNET_Cleanup();
    StopEventWorkers();
    PlusCallBack::DestroyInstance();
    std::lock_guard<kelmar::PluginLock> guard(Global().mapsLock);
    Global().revlinks.clear();
    Global().downloads.clear();
    return 0;
}

SDK_EXPORT int32_t SDK_SetPrintDebugSwitch(int32_t value)
{
    kelmar::SetPrintSwitch(value);
    return 0;
}

SDK_EXPORT int32_t SDK_GetLastError(void)
{
    return LastError() + 1000;
}

SDK_EXPORT int32_t SDK_GetTypeNum(void) { return 1; }
SDK_EXPORT int32_t SDK_GetVideoHeadSize(void) { return 0; }
SDK_EXPORT int32_t SDK_SetNetLevel(int32_t) { return 0; }
SDK_EXPORT int32_t SDK_SetMessageCallBackEx(intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_SetRealPlayDataCallBack(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
SDK_EXPORT int32_t SDK_GetNetChlInfo(int32_t, void*) { return -1; }
SDK_EXPORT int32_t SDK_PlayBackScale(int32_t, int32_t, int32_t, int32_t) { return -1; }
SDK_EXPORT int32_t SDK_StartUpgrade(int32_t, const char*, void*, SDK_UpgradeCallback) { return -1; }
SDK_EXPORT int32_t SDK_StopUpgrade(int32_t) { return -1; }
SDK_EXPORT int32_t SDK_OpenIVAConfig(intptr_t, intptr_t v2, intptr_t v3, intptr_t v4, intptr_t v5)
{
    return v2 != 0 && v3 > 0 && v4 != 0 && v5 != 0 ? 0 : -1;
}
SDK_EXPORT int32_t SDK_CtrlAirCondition(intptr_t v1, intptr_t v2) { return v1 != 0 && v2 != 0 ? 0 : -1; }
SDK_EXPORT int32_t SDK_SetAirConditionInfo(intptr_t v1, intptr_t v2, intptr_t v3)
{
    return v1 != 0 && v2 != 0 && v3 != 0 ? 0 : -1;
}

SDK_EXPORT int32_t SDK_Login(int32_t hostId, const char* address, int32_t port, const char* user,
                             const char* password, SDK_DeviceInfo* info, int32_t)
{
    QX_REQUIRE_SDK(SDK_ERR_LOGIN);
    // Port 0: through the registration, by address; port 1: the device that registered last.
    const uint16_t port16 = static_cast<uint16_t>(port & 0xFFFF);
    int32_t mode = QXNET_LOGIN_DIRECT;
    uint16_t vendorPort = port16;
    const char* vendorUser = user;
    const char* extra = nullptr;
    if (port16 == 0) {
        mode = QXNET_LOGIN_REGISTERED;
        extra = address;
    } else if (port16 == 1) {
        mode = QXNET_LOGIN_LAST_REGISTERED;
        vendorPort = 0;
        vendorUser = nullptr;
    }
    QXNET_DeviceInfo reply;
    std::memset(&reply, 0, sizeof reply);
    int32_t error = 0;
    const int32_t handle =
        Sdk().QXNET_Login(address, vendorPort, vendorUser, password, mode, extra, &reply, &error);
    if (handle <= 0) {
        const uint32_t last = static_cast<uint32_t>(LastError());
        KLOG(LOG_FATAL, "QXNET_Login fail, error = %d, str = %s", error, kLoginTexts[(last & 0x7FFFFFFFu) % 10]);
        switch (last) {
        case 0x80000064u: return -9932;
        case 0x80000065u: return -9931;
        case 0x80000066u: return -9930;
        case 0x80000067u: return -9929;
        case 0x80000068u: return -9928;
        case 0x80000069u: return -9927;
        case 0x8000006Au: return -9926;
        default: return SDK_ERR_LOGIN;
        }
    }
    DebugLine("Kelmar device %s login, result : %d \r\n", address ? address : "", handle);
    if (info) {
        auto* bytes = reinterpret_cast<uint8_t*>(info);
        const int32_t size = 60;
        std::memcpy(bytes, &size, 4);
        std::memset(bytes + 4, 0, 48);
        std::memcpy(bytes + 4, reply.serial, strnlen(reply.serial, 47));
        std::memcpy(bytes + 52, &reply.alarmInputs, 5);
        bytes[57] = 0;
    }
    kelmar::LoginInfo login;
    login.hostId = hostId;
    std::snprintf(login.address, sizeof login.address, "%s", address ? address : "");
    login.port = port16;
    login.loginHandle = handle;
    std::memcpy(login.serial, reply.serial, strnlen(reply.serial, sizeof login.serial - 1));
    login.analogCount = reply.channels;
    PlusCallBack::Instance()->AddLogin(login);

    uint8_t ability[QXNET_ABILITY_SIZE] = {};
    Sdk().QXNET_GetDevAbility(handle, ability, sizeof ability, 2000);
    int32_t first = 0;
    std::memcpy(&first, ability, 4);
    if (first == 1 && info)
        reinterpret_cast<uint8_t*>(info)[59] = 1;
    if (ability[7] == 1) {
        Sdk().QXNET_SetPictureCallBack(handle, OnQxEventPicture, 0);
        Sdk().QXNET_SetIntelliDataCallBack(handle, OnQxIntelliData, 0);
    } else {
        Sdk().QXNET_StartAlarmListen(handle);
    }
    return handle;
}

SDK_EXPORT int32_t SDK_Logout(int32_t loginHandle)
{
    QX_REQUIRE_SDK(SDK_ERR_LOGOUT);
    if (PlusCallBack* dispatcher = PlusCallBack::Existing())
        dispatcher->RemoveLogin(loginHandle);
    {
        std::lock_guard<kelmar::PluginLock> guard(Global().mapsLock);
        Global().revlinks.erase(loginHandle);
    }
    const bool ok = Sdk().QXNET_Logout(loginHandle) != 0;
    DebugLine("Kelmar device %d logout \r\n", loginHandle);
    return ok ? 0 : SDK_ERR_LOGOUT;
}

SDK_EXPORT int32_t SDK_SetMessageCallBack(SDK_MessageCallback fn, void* user)
{
    PlusCallBack::Instance()->SetMessageCallback(fn, user);
    QX_REQUIRE_SDK(0);
    Sdk().QXNET_SetMessCallBack(OnQxMessage, 0);
    return 0;
}

SDK_EXPORT int32_t SDK_SetIMessageCallBack(SDK_IMessageCallback textFn, SDK_IMessageCallback pictureFn)
{
    Global().textFn = textFn;
    Global().pictureFn = pictureFn;
    return 0;
}

SDK_EXPORT int32_t SDK_SetIVideoCallBack(SDK_VideoDataCallback fn)
{
    Global().dataFn = fn;
    return 0;
}

SDK_EXPORT int32_t SDK_SetMessCallback_V30(int32_t id, SDK_LoginCallback fn, void* user)
{
    if (id <= 0 || !fn)
        return -1;
    PlusCallBack::Instance()->RegisterLoginCallback(id, fn, user);
    return 0;
}

SDK_EXPORT int32_t SDK_SetRevlinkCallback(int32_t loginHandle, intptr_t tag, intptr_t fn, void* user)
{
    if (loginHandle <= 0 || !fn)
        return -1;
    QX_REQUIRE_SDK(-1);
    {
        std::lock_guard<kelmar::PluginLock> guard(Global().mapsLock);
        Global().revlinks[loginHandle] =
            RevlinkEntry{reinterpret_cast<SDK_RegisterCallback>(fn), user, loginHandle, tag};
    }
    Sdk().QXNET_SetRevlinkCallBack(loginHandle, OnQxRevlink, loginHandle);
    return 0;
}

SDK_EXPORT int32_t SDK_StartListen(int32_t loginHandle)
{
    if (loginHandle < 0)
        return -1;
    QX_REQUIRE_SDK(-1);
    int32_t value = loginHandle;
    int32_t length = 0;
    const bool ok = Sdk().QXNET_QueryDevState(loginHandle, QXNET_STATE_PROTOCOL, &value, 4, &length, 1000) != 0;
    if ((!ok && value != 0) || (ok && value > 4))
        Sdk().QXNET_StartAlarmListen(loginHandle);
    else
        Sdk().QXNET_StartListen(loginHandle);
    return 0;
}

SDK_EXPORT int32_t SDK_StopListen(int32_t loginHandle, int32_t)
{
    if (loginHandle < 0)
        return -1;
    QX_REQUIRE_SDK(-1);
    return Sdk().QXNET_StopListen(loginHandle) ? 0 : -1;
}
