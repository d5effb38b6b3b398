// Start-up and shut-down, login with its three modes and error mapping, logout, callback
// registration and the small exports.
#include "DhSdk.h"
#include "DhState.h"
#include "KelmarPlugin.h"
#include "Logger.h"
#include "PlusCallBack.h"

#include <cstdio>
#include <cstring>

using kelmar::LOG_FATAL;
using kelmar::PlusCallBack;

namespace dh {
namespace {

// The login refusals of this family, one code per vendor error.
constexpr int32_t kLoginPassword = -9932;
constexpr int32_t kLoginUser = -9931;
constexpr int32_t kLoginTimeout = -9930;
constexpr int32_t kLoginModeOrAgain = -9929; // a mode we do not know, or already logged in
constexpr int32_t kLoginLocked = -9928;
constexpr int32_t kLoginBlackList = -9927;

void OnDhDisconnect(int32_t login, const char*, int32_t, intptr_t)
{
    if (PlusCallBack* dispatcher = PlusCallBack::Existing())
        dispatcher->OnDisconnect(login);
}

const char* LoginErrorText(int error)
{
    static const char* const texts[] = {"network error", "invalid password", "invalid username", "login timeout",
                                        "already login", "user locked", "user in black list", "system busy",
                                        "unknown", "host not found"};
    const unsigned value = static_cast<unsigned>(error);
    return texts[value % 10];
}

void CopyCut(uint8_t* field, size_t most, const char* text)
{
    if (!text)
        return;
    const size_t n = strnlen(text, most);
    std::memcpy(field, text, n);
}

int32_t ReadInt(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace
} // namespace dh

using namespace dh;

SDK_EXPORT int32_t SDK_Init(SDK_DisconnectCallback onDisconnect, intptr_t, void* user)
{
    kelmar::Logger::Instance().SetLevel(4);
    {
        // Each start-up's dispatcher hands out sequence numbers from 101.
        State& state = Global();
        std::lock_guard<std::mutex> guard(state.sequenceLock);
        state.sequence = 100;
    }
    PlusCallBack::Instance()->SetDisconnectCallback(onDisconnect, user);
    if (!LoadApi() || !Sdk().DHNET_Init(reinterpret_cast<DHNET_DisconnectFn>(&OnDhDisconnect), 0))
        return SDK_ERR_STARTUP;
    return 0;
}

SDK_EXPORT int32_t SDK_CleanUp(void)
{
    State& state = Global();
    const int32_t listener = state.listenHandle.exchange(0);
    if (listener > 0 && ApiLoaded())
        Sdk().DHNET_StopListenServer(listener);
    {
        std::lock_guard<kelmar::PluginLock> guard(state.pluginLock);
        state.DhRegisterTable.clear();
    }
    // The vendor's threads end first, so none reaches a dispatcher being deleted.
    if (ApiLoaded())
        Sdk().DHNET_Cleanup();
    PlusCallBack::DestroyInstance();
    return 0;
}

SDK_EXPORT int32_t SDK_SetPrintDebugSwitch(int32_t value)
{
    kelmar::SetPrintSwitch(value);
    return 0;
}

SDK_EXPORT int32_t SDK_GetLastError(void)
{
    return LastError() + 2000;
}

SDK_EXPORT int32_t SDK_GetTypeNum(void)
{
    return 2;
}

SDK_EXPORT int32_t SDK_GetVideoHeadSize(void)
{
    return 0;
}

SDK_EXPORT int32_t SDK_SetNetLevel(int32_t level)
{
    static const int32_t levels[5][4] = {
        {21000, 8000, 8, 2000}, {13000, 5000, 5, 1000}, {8000, 3000, 3, 100}, {5000, 2000, 2, 50}, {3000, 1500, 1, 10}};
    if (level < 1 || level > 5 || !ApiLoaded())
        return 0;
    int32_t record[12] = {};
    std::memcpy(record, levels[level - 1], sizeof levels[0]);
    Sdk().DHNET_SetNetworkParam(record);
    return 0;
}

SDK_EXPORT int32_t SDK_Login(int32_t hostId, const char* address, int32_t port, const char* user,
                             const char* password, SDK_DeviceInfo* info, int32_t mode)
{
    if (mode < 0 || mode > 2)
        return kLoginModeOrAgain;
    DH_REQUIRE_SDK(SDK_ERR_LOGIN);
    uint8_t in[DHNET_LOGIN_IN_SIZE] = {};
    uint8_t out[DHNET_LOGIN_OUT_SIZE] = {};
    const int32_t inSize = DHNET_LOGIN_IN_SIZE, outSize = DHNET_LOGIN_OUT_SIZE;
    std::memcpy(in, &inSize, 4);
    std::memcpy(out, &outSize, 4);
    std::memcpy(in + 68, &port, 4);
    CopyCut(in + 72, 63, user);
    CopyCut(in + 136, 63, password);
    static const int32_t vendorModes[3] = {0, 6, 2};
    const int32_t vendorMode = vendorModes[mode];
    std::memcpy(in + 200, &vendorMode, 4);
    char serial[64] = {};
    if (mode == 2) {
        // The address argument is the serial of a device that registered itself; it is
        // reached at the address it registered from, and nowhere else.
        if (address)
            std::snprintf(serial, sizeof serial, "%s", address);
        State& state = Global();
        std::lock_guard<kelmar::PluginLock> guard(state.pluginLock);
        auto it = state.DhRegisterTable.find(serial);
        if (it != state.DhRegisterTable.end()) {
            CopyCut(in + 4, 63, it->second.address);
            const int32_t registeredPort = it->second.port;
            std::memcpy(in + 68, &registeredPort, 4);
        }
        const char* parameter = serial;
        std::memcpy(in + 208, &parameter, sizeof parameter);
    } else {
        CopyCut(in + 4, 63, address);
    }
    int32_t handle = Sdk().DHNET_LoginEx(in, out);
    bool legacy = false;
    uint8_t legacyInfo[DHNET_LEGACY_INFO_SIZE] = {};
    if (handle == 0) {
        const int error = LastError();
        const uint32_t code = static_cast<uint32_t>(error);
        if (code == DHNET_ERR_LEGACY_ONLY) {
            int32_t legacyError = 0;
            handle = Sdk().DHNET_LoginLegacy(address, static_cast<uint16_t>(port), user, password, vendorMode, nullptr,
                                             legacyInfo, &legacyError);
            if (handle == 0) {
                // A refused legacy login is a failure, not a handle of 0.
                KLOG(LOG_FATAL, "CLIENT_Login fail, error = %d, str = %s", legacyError, LoginErrorText(legacyError));
                return SDK_ERR_LOGIN;
            }
            legacy = true;
        } else {
            KLOG(LOG_FATAL, "CLIENT_Login fail, error = %d, str = %s", error, LoginErrorText(error));
            switch (code) {
            case DHNET_ERR_PASSWORD: return kLoginPassword;
            case DHNET_ERR_USER: return kLoginUser;
            case DHNET_ERR_TIMEOUT: return kLoginTimeout;
            case DHNET_ERR_RELOGIN: return kLoginModeOrAgain;
            case DHNET_ERR_LOCKED: return kLoginLocked;
            case DHNET_ERR_BLACKLIST: return kLoginBlackList;
            default: return SDK_ERR_LOGIN;
            }
        }
    }
    uint8_t channels = 0;
    if (info) {
        auto* bytes = reinterpret_cast<uint8_t*>(info);
        if (legacy) {
            std::memcpy(bytes + 4, legacyInfo, 48);
            std::memcpy(bytes + 52, legacyInfo + 48, 5);
        } else {
            std::memset(bytes, 0, 58);
            info->size = 60;
            std::memcpy(info->serialNumber, out + 4, 47);
            bytes[52] = static_cast<uint8_t>(ReadInt(out + 52));
            bytes[53] = static_cast<uint8_t>(ReadInt(out + 56));
            bytes[54] = static_cast<uint8_t>(ReadInt(out + 60));
            bytes[55] = static_cast<uint8_t>(ReadInt(out + 64));
            bytes[56] = static_cast<uint8_t>(ReadInt(out + 68));
            bytes[57] = 0;
        }
    }
    channels = legacy ? legacyInfo[52] : static_cast<uint8_t>(ReadInt(out + 68));
    kelmar::LoginInfo login;
    login.hostId = hostId;
    if (address)
        std::snprintf(login.address, sizeof login.address, "%.255s", address);
    login.port = static_cast<uint16_t>(port);
    login.loginHandle = handle;
    login.analogCount = channels;
    PlusCallBack::Instance()->AddLogin(login);
    return handle;
}

SDK_EXPORT int32_t SDK_Logout(int32_t loginHandle)
{
    if (loginHandle < 0)
        return SDK_ERR_LOGOUT;
    PlusCallBack::Instance()->RemoveLogin(loginHandle);
    DH_REQUIRE_SDK(SDK_ERR_LOGOUT);
    return Sdk().DHNET_Logout(loginHandle) ? 0 : SDK_ERR_LOGOUT;
}

SDK_EXPORT int32_t SDK_SetMessageCallBack(SDK_MessageCallback fn, void* user)
{
    PlusCallBack::Instance()->SetMessageCallback(fn, user);
    if (ApiLoaded())
        Sdk().DHNET_SetMessageCallback(OnDhMessage, 0);
    return 0;
}

SDK_EXPORT int32_t SDK_SetMessCallback_V30(int32_t loginHandle, SDK_LoginCallback fn, void* user)
{
    if (!fn || loginHandle <= 0)
        return -1;
    PlusCallBack::Instance()->RegisterLoginCallback(loginHandle, fn, user);
    return 0;
}

SDK_EXPORT int32_t SDK_SetIMessageCallBack(SDK_IMessageCallback first, SDK_IMessageCallback second)
{
    PlusCallBack::Instance()->SetIntelligentCallbacks(first, second);
    State& state = Global();
    std::lock_guard<std::mutex> guard(state.callbacks);
    state.textCallback = first;
    state.pictureCallback = second;
    return 0;
}

SDK_EXPORT int32_t SDK_SetIVideoCallBack(SDK_VideoDataCallback fn)
{
    PlusCallBack::Instance()->SetVideoCallback(fn);
    return 0;
}
