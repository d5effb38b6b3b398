// Alarms, device messages and connection exceptions, turned into the host's callbacks.
#include "HikChannels.h"
#include "HikSdk.h"
#include "HikState.h"
#include "KelmarPlugin.h"
#include "Logger.h"
#include "PlusCallBack.h"

#include <cstdlib>
#include <cstring>
#include <string>

using kelmar::LOG_ERROR;
using kelmar::LOG_FATAL;
using kelmar::LOG_INFO;
using kelmar::PlusCallBack;

namespace hik {
namespace {

int32_t HostKind(uint32_t vendorType)
{
    static const int32_t kinds[] = {2, 5, 1, 3, 8, 6, 4, 10, 9, 12};
    return vendorType < sizeof kinds / sizeof kinds[0] ? kinds[vendorType] : 0;
}

void OnAlarm(int32_t loginHandle, const uint8_t* record, uint32_t length)
{
    PlusCallBack* dispatcher = PlusCallBack::Existing();
    // A record shorter than the fields read is not an alarm record.
    if (!dispatcher || !record || length < 265)
        return;
    uint32_t type = 0;
    uint32_t inputNumber = 0;
    std::memcpy(&type, record, 4);
    std::memcpy(&inputNumber, record + 4, 4);
    const uint8_t* channels = record + 168;
    const uint8_t* disks = record + 232;
    const int32_t kind = HostKind(type);
    uint8_t buffer[256] = {};
    int32_t bufferLength = 0;
    switch (kind) {
    case SDK_ALARM_VIDEO_LOST:
    case SDK_ALARM_MOTION:
    case SDK_ALARM_BLIND:
        for (int32_t i = 0; i < 64; ++i) {
            if (channels[i] != 1)
                continue;
            const int32_t host = HostChannel(loginHandle, i);
            if (host >= 0 && host < 256)
                buffer[host] = 1;
        }
        bufferLength = 256;
        break;
    case SDK_ALARM_INPUT:
        if (inputNumber >= 16) {
            KLOG(LOG_FATAL, "pAlarmInfo->dwAlarmInputNumber = %d, is bigger than %d", static_cast<int>(inputNumber),
                 16);
            return;
        }
        buffer[inputNumber] = 1;
        KLOG(LOG_INFO, "alarm input port[%d] detected an external alarm.", static_cast<int>(inputNumber));
        bufferLength = 16;
        break;
    case SDK_ALARM_DISK_FULL:
    case SDK_ALARM_DISK_UNFORMATTED:
        std::memcpy(buffer, disks, 32);
        bufferLength = 32;
        break;
    case SDK_ALARM_DISK_ERROR:
        for (int i = 0; i < 32; ++i)
            if (disks[i] == 1)
                buffer[0] = 1;
        bufferLength = 32;
        break;
    default:
        KLOG(LOG_ERROR, "Hik OnMessage receive alarm message, dwAlarmType = %d, it's not handled.", kind);
        return;
    }
    dispatcher->ReportAlarm(loginHandle, kind, buffer, bufferLength);
}

// A push counts only when it names a device logged in through this plug-in and comes from
// that device's address: anyone who reaches the listener can send one.
bool FromLoggedInDevice(const HCSDK_Alarmer* alarmer)
{
    if (!alarmer || alarmer->loginHandle < 0)
        return false;
    char address[sizeof alarmer->deviceAddress + 1] = {};
    std::memcpy(address, alarmer->deviceAddress, sizeof alarmer->deviceAddress);
    PlusCallBack* dispatcher = PlusCallBack::Existing();
    return dispatcher && dispatcher->IsLoginFrom(alarmer->loginHandle, address);
}

HCBOOL MessageHandler(int32_t command, HCSDK_Alarmer* alarmer, char* alarmInfo, uint32_t length, void*)
{
    if (!FromLoggedInDevice(alarmer)) {
        KLOG(LOG_ERROR, "OnMessage drops message %d from a sender that is no logged-in device.", command);
        return 1;
    }
    const int32_t loginHandle = alarmer->loginHandle;
    if (command == HCSDK_COMM_ALARM) {
        OnAlarm(loginHandle, reinterpret_cast<const uint8_t*>(alarmInfo), length);
    } else if (command == HCSDK_COMM_DEVICE_RECORD) {
        if (PlusCallBack* dispatcher = PlusCallBack::Existing())
            dispatcher->DispatchMessage(SDK_ALARM_VENDOR_RECORD, loginHandle, alarmInfo, static_cast<int32_t>(length));
    } else {
        KLOG(LOG_ERROR, "OnMessage receive message, lCommand = %d, it's not handled.", command);
    }
    return 1;
}

// Where the alarm listener binds: ORVANE_HIKDEVICE_ALARM_LISTEN="address:port"; the loopback
// address on port 7200 when unset or when no address is given, so that the listener is not
// open to the network until an address is configured.
void ListenAddress(std::string* address, uint16_t* port)
{
    *address = "127.0.0.1";
    *port = 7200;
    const char* setting = std::getenv("ORVANE_HIKDEVICE_ALARM_LISTEN");
    if (!setting || !*setting)
        return;
    const std::string text(setting);
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) {
        *address = text;
        return;
    }
    if (colon > 0)
        *address = text.substr(0, colon);
    const long value = std::strtol(text.c_str() + colon + 1, nullptr, 10);
    if (value >= 0 && value <= 65535)
        *port = static_cast<uint16_t>(value);
}

} // namespace

void ExceptionHandler(uint32_t type, int32_t loginHandle, int32_t handle, void*)
{
    PlusCallBack* dispatcher = PlusCallBack::Existing();
    if (!dispatcher)
        return;
    switch (type) {
    case HCSDK_EXCEPTION_LINK_LOST:
    case HCSDK_EXCEPTION_ALARM_LINK_LOST: dispatcher->OnDisconnect(loginHandle); break;
    case HCSDK_EXCEPTION_PREVIEW: dispatcher->DispatchMessage(15, loginHandle, nullptr, handle); break;
    case HCSDK_EXCEPTION_PLAYBACK: dispatcher->DispatchMessage(12, loginHandle, nullptr, handle); break;
    default: break;
    }
}

} // namespace hik

using namespace hik;

SDK_EXPORT int32_t SDK_SetMessageCallBack(SDK_MessageCallback fn, void* user)
{
    HIK_REQUIRE_SDK(SDK_ERR_MESSAGE_HOOK);
    if (!Sdk().NET_DVR_SetDVRMessageCallBack_V30(MessageHandler, nullptr)) {
        KLOG(LOG_FATAL, "NET_DVR_SetDVRMessCallBack_EX fail, error = %d, msg = %s", LastError(), LastErrorText());
        return SDK_ERR_MESSAGE_HOOK;
    }
    State& state = Global();
    if (state.listenHandle.load() < 0) {
        std::string address;
        uint16_t port = 0;
        ListenAddress(&address, &port);
        const int32_t listener =
            Sdk().NET_DVR_StartListen_V30(address.empty() ? nullptr : address.c_str(), port, MessageHandler, nullptr);
        if (listener < 0) {
            KLOG(LOG_ERROR, "NET_DVR_StartListen fail, error = %d, msg = %s", LastError(), LastErrorText());
            return SDK_ERR_LISTENER;
        }
        state.listenHandle = listener;
    }
    PlusCallBack* dispatcher = PlusCallBack::Instance();
    dispatcher->SetMessageCallback(fn, user);
    if (!dispatcher->Start())
        return -1;
    return 0;
}

SDK_EXPORT int32_t SDK_SetMessCallback_V30(int32_t loginHandle, SDK_LoginCallback fn, void* user)
{
    if (!fn || loginHandle <= 0)
        return -1;
    PlusCallBack::Instance()->RegisterLoginCallback(loginHandle, fn, user);
    return 0;
}

SDK_EXPORT int32_t SDK_SetMessageCallBackEx(intptr_t, intptr_t)
{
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

SDK_EXPORT int32_t SDK_GetDevAlarmInfo(int32_t, void*)
{
    return -1;
}

SDK_EXPORT int32_t SDK_StartListen(int32_t loginHandle)
{
    HIK_REQUIRE_SDK(SDK_ERR_START_LISTEN);
    const int32_t handle = Sdk().NET_DVR_SetupAlarmChan_V30(loginHandle);
    if (handle < 0) {
        KLOG(LOG_FATAL, "NET_DVR_SetupAlarmChan fail, error = %d, msg = %s", LastError(), LastErrorText());
        return SDK_ERR_START_LISTEN;
    }
    return handle;
}

SDK_EXPORT int32_t SDK_StopListen(int32_t, int32_t alarmHandle)
{
    HIK_REQUIRE_SDK(SDK_ERR_STOP_LISTEN);
    return Sdk().NET_DVR_CloseAlarmChan_V30(alarmHandle) ? 0 : SDK_ERR_STOP_LISTEN;
}
