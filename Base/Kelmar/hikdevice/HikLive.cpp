// Start-up and shut-down, login and logout, live view and the small device exports.
#include "HikChannels.h"
#include "HikSdk.h"
#include "HikState.h"
#include "KelmarPlugin.h"
#include "Logger.h"
#include "PlayBackPosition.h"
#include "PlusCallBack.h"

#include <cstring>

using kelmar::LOG_ERROR;
using kelmar::LOG_FATAL;
using kelmar::PlusCallBack;

namespace hik {

State& Global()
{
    static State* state = new State();
    return *state;
}

namespace {

void LiveDataHook(int32_t, uint32_t dataType, uint8_t* buffer, uint32_t length, void* user)
{
    // The live entry's address travels as the user value: no lock on the stream path.
    PlusCallBack* dispatcher = PlusCallBack::Existing();
    if (!dispatcher)
        return;
    dispatcher->OnLiveData(static_cast<kelmar::LiveEntry*>(user), dataType == HCSDK_DATA_HEADER ? 1 : 2, buffer,
                           static_cast<int32_t>(length));
}

} // namespace
} // namespace hik

using namespace hik;

SDK_EXPORT int32_t SDK_Init(SDK_DisconnectCallback onDisconnect, intptr_t, void* user)
{
    kelmar::Logger::Instance().SetLevel(4);
    PlusCallBack::Instance()->SetDisconnectCallback(onDisconnect, user);
    if (!LoadApi() || !Sdk().NET_DVR_Init()) {
        KLOG(LOG_FATAL, "NET_DVR_Init fail, error = %d, msg = %s", LastError(), LastErrorText());
        return SDK_ERR_STARTUP;
    }
    if (!Sdk().NET_DVR_SetExceptionCallBack_V30(0, nullptr, ExceptionHandler, nullptr))
        KLOG(LOG_ERROR, "NET_DVR_SetExceptionCallBack_V30 fail, error = %d, msg = %s", LastError(), LastErrorText());
    State& state = Global();
    std::lock_guard<std::mutex> guard(state.mutex);
    // A second start-up keeps what the first made instead of leaking it.
    if (!state.g722Encoder)
        state.g722Encoder = Sdk().NET_DVR_InitG722Encoder();
    if (!state.g722Decoder)
        state.g722Decoder = Sdk().NET_DVR_InitG722Decoder(16000);
    if (!state.poller) {
        auto* poller = new CPlayBackPosition();
        if (!poller->Start()) {
            delete poller;
            return -1;
        }
        state.poller = poller;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_CleanUp(void)
{
    HIK_REQUIRE_SDK(SDK_ERR_CLEANUP);
    int32_t result = 0;
    State& state = Global();
    const int32_t listener = state.listenHandle.exchange(-1);
    if (listener >= 0 && !Sdk().NET_DVR_StopListen_V30(listener)) {
        KLOG(LOG_ERROR, "NET_DVR_StopListen fail, error = %d, msg = %s", LastError(), LastErrorText());
        result = SDK_ERR_CLEANUP_LISTENER;
    }
    // The vendor stops its threads first, so no callback reaches a dispatcher being deleted.
    if (!Sdk().NET_DVR_Cleanup()) {
        KLOG(LOG_FATAL, "NET_DVR_Cleanup fail, error = %d, msg = %s", LastError(), LastErrorText());
        if (result == 0)
            result = SDK_ERR_CLEANUP;
    }
    std::lock_guard<std::mutex> guard(state.mutex);
    delete state.poller; // stops its thread before the dispatcher goes
    state.poller = nullptr;
    PlusCallBack::DestroyInstance();
    if (state.g722Encoder)
        Sdk().NET_DVR_ReleaseG722Encoder(state.g722Encoder);
    if (state.g722Decoder)
        Sdk().NET_DVR_ReleaseG722Decoder(state.g722Decoder);
    state.g722Encoder = nullptr;
    state.g722Decoder = nullptr;
    return result;
}

SDK_EXPORT int32_t SDK_SetPrintDebugSwitch(int32_t value)
{
    kelmar::SetPrintSwitch(value);
    return 0;
}

SDK_EXPORT int32_t SDK_GetLastError(void)
{
    return LastError() + 3000;
}

SDK_EXPORT int32_t SDK_GetTypeNum(void)
{
    return 3;
}

SDK_EXPORT int32_t SDK_GetVideoHeadSize(void)
{
    return 40; // the vendor's stream header that opens every stream
}

SDK_EXPORT int32_t SDK_Login(int32_t hostId, const char* address, int32_t port, const char* user,
                             const char* password, SDK_DeviceInfo* info, int32_t)
{
    HIK_REQUIRE_SDK(SDK_ERR_LOGIN);
    HCSDK_DeviceInfo reply;
    std::memset(&reply, 0, sizeof reply);
    const int32_t handle = Sdk().NET_DVR_Login_V30(address, static_cast<uint16_t>(port), user, password, &reply);
    if (handle < 0) {
        const int error = LastError();
        switch (error) {
        case 1:
            KLOG(LOG_FATAL, "Username or password fail, ret = %d, error = %d, msg = %s", handle, error, LastErrorText());
            return SDK_ERR_LOGIN_PASSWORD;
        case 47:
            KLOG(LOG_FATAL, "QXNET_Login fail, error = %d, str = %s", error, LastErrorText());
            return SDK_ERR_LOGIN_REFUSED_2;
        case 5:
            KLOG(LOG_FATAL, "QXNET_Login fail, error = %d, str = %s", error, LastErrorText());
            return SDK_ERR_LOGIN_REFUSED_LAST;
        default:
            KLOG(LOG_FATAL, "NET_DVR_Login fail, ret = %d, error = %d, msg = %s", handle, error, LastErrorText());
            return SDK_ERR_LOGIN;
        }
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(&reply);
    kelmar::LoginInfo login;
    login.hostId = hostId;
    if (address)
        std::strncpy(login.address, address, sizeof login.address - 1);
    login.port = static_cast<uint16_t>(port);
    login.loginHandle = handle;
    login.analogCount = bytes[52];
    login.ipCount = bytes[68] * 256 + bytes[55];
    login.firstAnalog = bytes[53];
    login.firstIp = bytes[66];
    if (info) {
        info->size = 60;
        std::memcpy(info->serialNumber, bytes, 47);
        info->alarmInputs = bytes[48];
        info->alarmOutputs = bytes[49];
        info->disks = bytes[50];
        info->deviceType = bytes[51];
        info->analogChannels = bytes[52];
        info->ipChannels = static_cast<uint8_t>(login.ipCount & 0xff);
    }
    PlusCallBack::Instance()->AddLogin(login);
    return handle;
}

SDK_EXPORT int32_t SDK_Logout(int32_t loginHandle)
{
    HIK_REQUIRE_SDK(SDK_ERR_LOGOUT);
    if (!Sdk().NET_DVR_Logout_V30(loginHandle)) {
        KLOG(LOG_FATAL, "NET_DVR_Logout fail, loginHandle = %d, error = %d, msg = %s", loginHandle, LastError(),
             LastErrorText());
        return SDK_ERR_LOGOUT;
    }
    PlusCallBack::Instance()->RemoveLogin(loginHandle);
    return 0;
}

SDK_EXPORT int32_t SDK_RealPlay(int32_t loginHandle, int32_t hostHandle, int32_t channel, SDK_LiveDataCallback fn,
                                void* user, intptr_t, intptr_t window, int32_t streamType, const char* multicast)
{
    HIK_REQUIRE_SDK(SDK_ERR_START_LIVE);
    HCSDK_ClientInfo client{};
    client.channel = VendorChannel(loginHandle, channel);
    client.linkMode = streamType == 1 ? 0x80000000u : 0u;
    client.window = reinterpret_cast<void*>(window);
    client.multicast = multicast;
    const int32_t handle = Sdk().NET_DVR_RealPlay_V30(loginHandle, &client, nullptr, nullptr, 1);
    if (handle < 0) {
        KLOG(LOG_FATAL, "NET_DVR_RealPlay fail, loginHandle = %d, ret = %d, error = %d, msg = %s", loginHandle, handle,
             LastError(), LastErrorText());
        return SDK_ERR_START_LIVE;
    }
    kelmar::LiveEntry* entry = PlusCallBack::Instance()->AddLive(hostHandle, handle, fn, nullptr, user);
    if (!Sdk().NET_DVR_SetRealDataCallBack(handle, LiveDataHook, entry)) {
        KLOG(LOG_FATAL, "NET_DVR_SetRealDataCallBack fail, error = %d, msg = %s", LastError(), LastErrorText());
        return SDK_ERR_LIVE_HOOK;
    }
    return handle;
}

SDK_EXPORT int32_t SDK_RealPlay_V30(int32_t loginHandle, int32_t hostHandle, int32_t channel, SDK_StreamCallback fn,
                                    void* user, intptr_t, intptr_t window, int32_t streamType, intptr_t)
{
    HIK_REQUIRE_SDK(SDK_ERR_START_LIVE);
    HCSDK_PreviewInfo preview{};
    preview.channel = VendorChannel(loginHandle, channel);
    preview.streamType = streamType == 1 ? 1u : 0u;
    preview.linkMode = 0;
    preview.window = reinterpret_cast<void*>(window);
    const int32_t handle = Sdk().NET_DVR_RealPlay_V40(loginHandle, &preview, nullptr, nullptr);
    if (handle < 0)
        return SDK_ERR_START_LIVE;
    kelmar::LiveEntry* entry = PlusCallBack::Instance()->AddLive(hostHandle, handle, nullptr, fn, user);
    if (!Sdk().NET_DVR_SetRealDataCallBack(handle, LiveDataHook, entry))
        return SDK_ERR_LIVE_HOOK;
    return handle;
}

SDK_EXPORT int32_t SDK_StopRealPlay(int32_t realPlayHandle, int32_t key)
{
    HIK_REQUIRE_SDK(SDK_ERR_STOP_LIVE);
    const bool stopped = Sdk().NET_DVR_StopRealPlay(realPlayHandle) != 0;
    // The entry is filed under the real-play handle; the host's key may be any other stream's
    // real-play handle, whose entry would be retired and erased while it still delivers.
    (void)key;
    PlusCallBack::Instance()->RetireLive(realPlayHandle);
    if (!stopped) {
        KLOG(LOG_FATAL, "NET_DVR_StopRealPlay fail, realplayHandle = %d, error = %d, msg = %s", realPlayHandle,
             LastError(), LastErrorText());
        return SDK_ERR_STOP_LIVE;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_MakeKeyFrame(int32_t loginHandle, int32_t channel, intptr_t)
{
    HIK_REQUIRE_SDK(SDK_ERR_KEY_FRAME);
    if (!Sdk().NET_DVR_MakeKeyFrame(loginHandle, VendorChannel(loginHandle, channel))) {
        KLOG(LOG_FATAL, "NET_DVR_MakeKeyFrame fail, channel = %d, error = %d, msg = %s", channel, LastError(),
             LastErrorText());
        return SDK_ERR_KEY_FRAME;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_CapturePicture(int32_t realPlayHandle, const char* path)
{
    if (realPlayHandle < 0 || !path)
        return -1;
    HIK_REQUIRE_SDK(-1);
    Sdk().NET_DVR_CapturePicture(realPlayHandle, path);
    return 0;
}

SDK_EXPORT int32_t SDK_RebootDev(int32_t loginHandle)
{
    HIK_REQUIRE_SDK(SDK_ERR_REBOOT);
    if (!Sdk().NET_DVR_RebootDVR(loginHandle)) {
        KLOG(LOG_FATAL, "NET_DLDVR_RebootDVR fail, error = %d, msg = %s", LastError(), LastErrorText());
        return SDK_ERR_REBOOT;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_GetDVRIPByResolveSvr(const char* server, uint16_t serverPort, const char* name,
                                            uint16_t nameLength, const char* serial, uint16_t serialLength,
                                            char* outAddress)
{
    HIK_REQUIRE_SDK(SDK_ERR_RESOLVE);
    return Sdk().NET_DVR_GetDVRIPByResolveSvr(server, serverPort, name, nameLength, serial, serialLength, outAddress)
               ? 0
               : SDK_ERR_RESOLVE;
}
