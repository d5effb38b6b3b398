// Start-up and clean-up, the cloud account with its automatic re-login, the device search
// that fills the device table, device logins, channels and the cloud's status reports.
#include "CloudAlarmQueue.h"

#include "FixedText.h"
#include "CloudDeviceTable.h"
#include "KelmarPlugin.h"
#include "Logger.h"
#include "PlusCallBack.h"
#include "ZerUV.h"

#include <cstring>
#include <mutex>
#include <thread>

using clouddevice::CloudAlarmQueue;
using clouddevice::CloudDeviceEntry;
using clouddevice::CloudDeviceTable;
using kelmar::PlusCallBack;

namespace {

std::mutex g_pluginLock; // SDK_Init and SDK_CleanUp

// A NUL-terminated copy that fits the field, cut at a UTF-8 character boundary.
void CopyBounded(char* out, size_t width, const char* text, size_t textWidth)
{
    std::memset(out, 0, width);
    // strnlen stops at textWidth, so a source field filled to its end without a NUL is not read
    // past.
    fixedtext::copy(out, width, text, strnlen(text, textWidth));
}

// Only the change from online (1) to status 3 is reported to the host as a disconnect; a repeated
// 3 just stores the status again. Codes other than 1 and 3 are ignored.
void OnCloudStatus(const char* deviceId, int32_t, int32_t status, intptr_t, intptr_t)
{
    if (!deviceId)
        return;
    CloudDeviceTable& table = CloudDeviceTable::Instance();
    const std::string id = deviceId;
    if (status == 3) {
        CloudDeviceEntry entry;
        // The entry must be read before SetDeviceStatus runs, because the old status decides
        // whether the host hears of a disconnect.
        const bool wasOnline = table.FindById(id, &entry) && entry.info.status == 1;
        table.SetDeviceStatus(id, 3);
        if (wasOnline)
            if (PlusCallBack* dispatcher = PlusCallBack::Existing())
                dispatcher->OnDisconnect(entry.loginHandle);
    } else if (status == 1) {
        table.SetDeviceStatus(id, 1);
    }
}

void OnCloudException(int32_t code, int32_t, intptr_t, intptr_t)
{
    if (code != 3)
        return;
    // The session was lost or the credential declared invalid: log in again at once with
    // the kept account (no delay, no retry; the next code 3 tries again).
    std::string account, password;
    // Without a kept account there is nothing to log in with, so the session is left as it is.
    if (!CloudDeviceTable::Instance().KeptAccount(&account, &password))
        return;
    ZerUV_Logout();
    ZerUV_Login(account.c_str(), password.c_str());
}

void OnCloudDeviceFound(const ZerUV_DeviceInfo* info, intptr_t, intptr_t)
{
    if (info)
        CloudDeviceTable::Instance().AddFound(*info);
}

void OnCloudAlarm(const ZerUV_AlarmRecord* record, intptr_t, intptr_t)
{
    if (record)
        CloudAlarmQueue::Offer(*record);
}

// Translates the cloud's channel status into the host's numbering: 1 becomes 0, 0 becomes 2, 8
// becomes 3, and any other value, such as 5, becomes 1.
int32_t MapChannelState(int32_t cloud)
{
    switch (cloud) {
    case 1: return 0;
    case 0: return 2;
    case 8: return 3;
    default: return 1;
    }
}

} // namespace

SDK_EXPORT int32_t SDK_Init(SDK_DisconnectCallback onDisconnect, intptr_t, void* user)
{
    std::lock_guard<std::mutex> lock(g_pluginLock);
    // The disconnect callback is in place before the cloud library starts, so even its first
    // status report can reach the host.
    PlusCallBack::Instance()->SetDisconnectCallback(onDisconnect, user);
    ZerUV_Init(&OnCloudStatus, 0, 0);
    ZerUV_SetExceptionCallback(&OnCloudException, 0, 0);
    if (!CloudAlarmQueue::Create())
        return -1;
    return 0;
}

SDK_EXPORT int32_t SDK_CleanUp(void)
{
    std::lock_guard<std::mutex> lock(g_pluginLock);
    PlusCallBack::DestroyInstance();
    CloudDeviceTable::Instance().ClearDeviceTable();
    ZerUV_Cleanup();
    // The alarm queue goes after the cloud library, whose alarm callback feeds it.
    CloudAlarmQueue::Destroy();
    return 0;
}

SDK_EXPORT int32_t SDK_LoginCloudFY(const char* account, const char* password)
{
    if (!account || !password)
        return -1;
    if (ZerUV_Login(account, password) != 0)
        return -1;
    // Kept only once the cloud has accepted it, since OnCloudException logs in with this pair
    // unattended. A refused login leaves the previously kept pair alone.
    CloudDeviceTable::Instance().KeepAccount(account, password);
    return 0;
}

SDK_EXPORT int32_t SDK_LogoutCloudFY(void)
{
    // The devices are dropped even when the cloud logout then fails.
    CloudDeviceTable::Instance().ClearDeviceTable();
    return ZerUV_Logout() == 0 ? 0 : -1;
}

// `count` is the list's capacity on entry and the number of records written on return. It is
// zeroed before the remaining checks, so a refused call reports no devices.
SDK_EXPORT int32_t SDK_GetNetDevInfo(SDK_NetDevInfo* list, int32_t* count, int32_t waitMs)
{
    if (!count)
        return -1;
    const int32_t capacity = *count;
    *count = 0;
    if (!list || capacity < 1)
        return -1;
    CloudDeviceTable& table = CloudDeviceTable::Instance();
    table.ClearFound();
    ZerUV_SearchDevice(&OnCloudDeviceFound, 0, 0);
    // Devices arrive through OnCloudDeviceFound, and the caller's thread is blocked for the whole
    // wait, however early they come. With waitMs at 0 or below, only devices reported by now are
    // taken.
    if (waitMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    // The old table stays in use during the wait and is replaced only now by what the search
    // found.
    table.ClearDeviceTable();
    int32_t written = 0;
    for (const ZerUV_DeviceInfo& info : table.TakeFound()) {
        table.Store(info);
        // A device beyond the list's capacity is still stored and can be logged in by its id: with
        // room for 2 and 5 found, the table holds 5 and *count is 2.
        if (written >= capacity)
            continue;
        SDK_NetDevInfo& out = list[written++];
        std::memset(&out, 0, sizeof out);
        out.family = 8;
        CopyBounded(out.address, sizeof out.address, info.address, sizeof info.address);
        out.port = info.port;
        // The kind at byte 520, the device id at byte 556 (in the block after the texts).
        char* kind = reinterpret_cast<char*>(&out) + 520;
        char* id = reinterpret_cast<char*>(&out) + 556;
        // The four bytes include the terminating NUL. Any other kind leaves the text empty, as the
        // record was zeroed above.
        if (info.kind == 0)
            std::memcpy(kind, "IPC", 4);
        else if (info.kind == 1)
            std::memcpy(kind, "NVR", 4);
        CopyBounded(id, 32, info.deviceId, sizeof info.deviceId);
    }
    *count = written;
    return 0;
}

// `address` is the device id used as the table's key, not a network address, and the two unnamed
// text arguments are ignored. The device must already be in the table with status 1, so a search
// has to come before the login.
SDK_EXPORT int32_t SDK_Login(int32_t hostId, const char* address, int32_t port, const char*, const char*,
                             SDK_DeviceInfo* info, int32_t)
{
    CloudDeviceTable& table = CloudDeviceTable::Instance();
    CloudDeviceEntry entry;
    if (!address || !table.FindById(address, &entry) || entry.info.status != 1)
        return SDK_ERR_LOGIN;
    // A device already logged in gives its handle again, and its details all the same: the
    // caller's record is filled either way, never left as it came.
    if (info) {
        info->size = 60;
        // Counts beyond a byte are clamped, not cut to their low byte.
        info->alarmOutputs = static_cast<uint8_t>(std::min(std::max(entry.info.alarmChannels, 0), 255));
        auto* bytes = reinterpret_cast<uint8_t*>(info);
        // 300 channels are stored as 255, where a plain cast would give 44; a negative count
        // becomes 0.
        bytes[56] = static_cast<uint8_t>(std::min(std::max(entry.info.channelCount, 0), 255));
        bytes[57] = 0;
    }
    // The repeated login keeps the first one's registration; the new hostId and port are not
    // recorded.
    if (entry.loginHandle > 0)
        return entry.loginHandle;
    const int32_t handle = table.NextLoginHandle();
    // The table ties the handle to the device for later lookups by handle, and AddLogin below
    // gives the dispatcher the same handle with the host's id and port.
    table.SetDeviceLogin(address, handle, hostId);
    kelmar::LoginInfo login;
    login.hostId = hostId;
    CopyBounded(login.address, sizeof login.address, address, 255);
    login.port = static_cast<uint16_t>(port);
    login.loginHandle = handle;
    PlusCallBack::Instance()->AddLogin(login);
    return handle;
}

// Reports success for an unknown handle too.
SDK_EXPORT int32_t SDK_Logout(int32_t loginHandle)
{
    CloudDeviceTable::Instance().ClearDeviceLogin(loginHandle);
    return 0;
}

// Fills a packed buffer: a 4-byte channel count, then slots of 260 bytes, each a 4-byte state and
// a 256-byte name. At most 256 slots are written, so the caller needs room for up to 4 + 256 * 260
// = 66564 bytes; no length is passed to check it.
SDK_EXPORT int32_t SDK_GetNetChlInfo(int32_t loginHandle, void* list)
{
    CloudDeviceEntry entry;
    if (!list || !CloudDeviceTable::Instance().FindByLoginHandle(loginHandle, &entry))
        return -1;
    auto* out = static_cast<uint8_t*>(list);
    std::memcpy(out, &entry.info.channelCount, 4);
    int32_t written = 0;
    for (int32_t index = 0; index < entry.info.channelCount && index < 256; ++index) {
        ZerUV_ChannelInfo channel{};
        if (ZerUV_GetChannelInfo(entry.info.deviceId, index, &channel) != 0)
            continue;
        // Slots follow `written`, not `index`, so they stay contiguous: if channel 1 of 0, 1, 2
        // gives no details, channel 2 lands in the second slot, at offset 264.
        uint8_t* slot = out + 4 + static_cast<size_t>(written) * 260;
        const int32_t state = MapChannelState(channel.status);
        std::memcpy(slot, &state, 4);
        std::memset(slot + 4, 0, 256);
        CopyBounded(reinterpret_cast<char*>(slot + 4), 256, channel.name, sizeof channel.name);
        ++written;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_GetChannelName(int32_t loginHandle, int32_t channel, char* out, int32_t length)
{
    // Cleared before any lookup, so each failure leaves an empty text instead of the caller's old
    // bytes.
    if (out && length > 0)
        std::memset(out, 0, static_cast<size_t>(length));
    CloudDeviceEntry entry;
    if (!CloudDeviceTable::Instance().FindByLoginHandle(loginHandle, &entry))
        return -1;
    ZerUV_ChannelInfo info{};
    // A channel without details still returns 0 with an empty name; only an unknown login handle
    // returns -1.
    if (out && length > 0 && ZerUV_GetChannelInfo(entry.info.deviceId, channel, &info) == 0)
        CopyBounded(out, static_cast<size_t>(length), info.name, sizeof info.name);
    return 0;
}

SDK_EXPORT int32_t SDK_GetDevConfig(int32_t loginHandle, SDK_DevConfig* out, intptr_t, intptr_t, intptr_t)
{
    if (loginHandle < 0 || !out)
        return -1;
    CloudDeviceEntry entry;
    if (!CloudDeviceTable::Instance().FindByLoginHandle(loginHandle, &entry))
        return -1;
    out->size = 144;
    // Only the size and the 64-byte id field at byte 13 are written; the rest of the record keeps
    // what the caller put there.
    CopyBounded(reinterpret_cast<char*>(out) + 13, 64, entry.info.deviceId, sizeof entry.info.deviceId);
    return 0;
}

SDK_EXPORT int32_t SDK_GetTypeNum(void) { return 5; }
// Constantly 0, so a failure shows only in each call's own return value.
SDK_EXPORT int32_t SDK_GetLastError(void) { return 0; }
SDK_EXPORT int32_t SDK_GetVideoHeadSize(void) { return 0; }

SDK_EXPORT int32_t SDK_StartListen(int32_t)
{
    // The account-wide listen result is the host's listen handle; only a failure is replaced.
    const int32_t result = ZerUV_StartAlarmListen(&OnCloudAlarm, 0, 0);
    if (result < 0) {
        KLOG(kelmar::LOG_FATAL, "SDK_StartListen Fail!");
        return -1;
    }
    return result;
}

SDK_EXPORT int32_t SDK_StopListen(int32_t, int32_t)
{
    // Ends listening for the whole account, whichever handle is passed.
    ZerUV_StopAlarmListen();
    return 0;
}

SDK_EXPORT int32_t SDK_SetMessageCallBack(SDK_MessageCallback fn, void* user)
{
    PlusCallBack::Instance()->SetMessageCallback(fn, user);
    return 0;
}

SDK_EXPORT int32_t SDK_SetIMessageCallBack(SDK_IMessageCallback first, SDK_IMessageCallback second)
{
    PlusCallBack::Instance()->SetIntelligentCallbacks(first, second);
    return 0;
}

SDK_EXPORT int32_t SDK_SetMessCallback_V30(int32_t loginHandle, SDK_LoginCallback fn, void* user)
{
    // Handle 0 passes this check. A null callback is refused, so this call can't be used to remove
    // one.
    if (!fn || loginHandle < 0)
        return -1;
    PlusCallBack::Instance()->RegisterLoginCallback(loginHandle, fn, user);
    return 0;
}

SDK_EXPORT int32_t SDK_SetIVideoCallBack(SDK_VideoDataCallback fn)
{
    PlusCallBack::Instance()->SetVideoCallback(fn);
    return 0;
}
