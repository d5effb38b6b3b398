// The flat interface: each export converts its arguments and hands the work to the platform
// (on its thread) or to the player manager.
#include "CloudCallbacks.h"
#include "PlatformThread.h"
#include "PlayerManager.h"
#include "ZAVPlatform.h"
#include "ZerUV.h"

#include <mutex>

using namespace cloudsdk;

namespace {

// Turns plain C calls for login, device lists, live and recorded video, PTZ, alarms and talk into
// status codes and play handles. Lambdas given to RunOnPlatform write captured locals that the
// export reads right after, so the code relies on that work being finished when RunOnPlatform
// returns. Starting a stream first resolves device and channel to an iotId on the platform, then
// passes it to one manager created on first use; later calls steer the stream by its handle.
// ZerUV_Cleanup removes the manager before the platform. g_managerMutex guards the pointer, not
// the calls made through it.
std::mutex g_managerMutex;
CPlayerManager* g_manager = nullptr;

// Creates the manager under the lock, so two threads calling at once get the same object. After
// ZerUV_Cleanup the next call builds a new one.
CPlayerManager* Manager()
{
    std::lock_guard<std::mutex> lock(g_managerMutex);
    if (!g_manager)
        g_manager = new CPlayerManager();
    return g_manager;
}

QString Text(const char* text)
{
    // Null becomes an empty string, so a missing id or account is handled like an empty one.
    return QString::fromUtf8(text ? text : "");
}

// The iotId of a device's channel: 0, or -3 when no device has the id, -2 when the device
// lacks the channel.
int ChannelIotId(const char* deviceId, int channel, QString* iotId)
{
    // This value also stands when RunOnPlatform does not run the lambda.
    int result = -3;
    RunOnPlatform([&](RIVIDidudiru& platform) {
        std::shared_ptr<CDevice> device = platform.DeviceById(Text(deviceId));
        if (!device)
            return;
        std::shared_ptr<CChannel> entry = device->Channel(channel);
        // A channel whose iotId is empty counts as missing too and gives -2.
        result = entry && !entry->iotId.isEmpty() ? 0 : -2;
        if (entry)
            *iotId = entry->iotId;
    });
    return result;
}

} // namespace

void* ZerUV_Init(ZerUV_StatusCallback callback, intptr_t user1, intptr_t user2)
{
    // The status callback is installed before the manager exists. A repeated call replaces the
    // callback and returns the same manager pointer.
    if (!RunOnPlatform([&](RIVIDidudiru& platform) { platform.SetStatusCallback(callback, user1, user2); }))
        return nullptr;
    return Manager();
}

int32_t ZerUV_Cleanup(void)
{
    CPlayerManager* manager = nullptr;
    {
        // The pointer is detached under the lock but deleted outside it, so a destructor that
        // reached Manager() would not deadlock on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(g_managerMutex);
        manager = g_manager;
        g_manager = nullptr;
    }
    delete manager;
    DestroyPlatform();
    return 0;
}

int32_t ZerUV_SetExceptionCallback(ZerUV_ExceptionCallback callback, intptr_t user1, intptr_t user2)
{
    SetExceptionTarget({callback, user1, user2});
    return 0;
}

int32_t ZerUV_Login(const char* account, const char* password)
{
    int result = -1;
    const QString user = Text(account);
    QString clear = Text(password);
    RunOnPlatform([&](RIVIDidudiru& platform) {
        if (platform.Login(user, clear) != 0)
            return;
        // Runs in the same platform task as the login, with no callback. Its outcome does not
        // change the result, which is 0 once the login succeeded.
        platform.GetDeviceList(nullptr, 0, 0);
        result = 0;
    });
    clear.fill(QLatin1Char('\0'));
    return result;
}

int32_t ZerUV_Logout(void)
{
    RunOnPlatform([](RIVIDidudiru& platform) { platform.Logout(); });
    return 0;
}

int32_t ZerUV_SearchDevice(ZerUV_DeviceInfoCallback callback, intptr_t user1, intptr_t user2)
{
    RunOnPlatform([&](RIVIDidudiru& platform) { platform.GetDeviceList(callback, user1, user2); });
    return 0;
}

int32_t ZerUV_GetChannelInfo(const char* deviceId, int32_t channel, ZerUV_ChannelInfo* out)
{
    int result = -2;
    RunOnPlatform([&](RIVIDidudiru& platform) {
        std::shared_ptr<CDevice> device = platform.DeviceById(Text(deviceId));
        std::shared_ptr<CChannel> entry = device ? device->Channel(channel) : nullptr;
        // An unknown device, a missing channel and a null out all give the same -2, unlike
        // ChannelIotId, which tells the first two apart.
        if (!entry || !out)
            return;
        out->status = entry->status;
        CopyText(out->name, sizeof out->name, entry->name.toUtf8());
        result = 0;
    });
    return result;
}

int64_t ZerUV_Realplay(const char* deviceId, int32_t channel, int32_t streamType, ZerUV_DataCallback callback,
                       uint64_t user)
{
    QString iotId;
    // A nonzero code is returned in place of a handle, so callers must test for -2 and -3 before
    // using the value.
    if (const int missing = ChannelIotId(deviceId, channel, &iotId))
        return missing;
    return Manager()->StartRealplay(iotId, streamType, callback, user);
}

int64_t ZerUV_Playback(const char* deviceId, int32_t channel, int32_t recordType, int64_t begin, int64_t end,
                       ZerUV_DataCallback callback, uint64_t user)
{
    QString iotId;
    if (const int missing = ChannelIotId(deviceId, channel, &iotId))
        return missing;
    // The manager takes the time range before the record type, the reverse of this export. The
    // integers convert silently, so a swapped order would still compile.
    return Manager()->PlaybackByTime(iotId, begin, end, recordType, callback, user);
}

int32_t ZerUV_Playback_Pause(int64_t handle)
{
    Manager()->Pause(handle);
    return 0;
}

int32_t ZerUV_Playback_Resume(int64_t handle)
{
    Manager()->Resume(handle);
    return 0;
}

// The last parameter is ignored, and 0 is returned whatever the manager does with the handle.
int32_t ZerUV_Playback_Seek(int64_t handle, int32_t position, int32_t)
{
    Manager()->Seek(handle, position);
    return 0;
}

int32_t ZerUV_Playback_SetSpeed(int64_t handle, int32_t speed)
{
    Manager()->SetSpeed(handle, speed);
    return 0;
}

int32_t ZerUV_Stop(int64_t handle)
{
    Manager()->Stop(handle);
    return 0;
}

int32_t ZerUV_PtzControl(const char* deviceId, int32_t channel, int32_t actionType, int32_t step, int32_t action)
{
    bool ok = false;
    RunOnPlatform([&](RIVIDidudiru& platform) { ok = platform.PTZControl(Text(deviceId), channel, actionType, step, action); });
    return ok ? 0 : -2;
}

int32_t ZerUV_QueryDeviceRecordFiles(const char* deviceId, int32_t channel, int64_t begin, int64_t end,
                                     int32_t recordType, ZerUV_RecordFile* files, int32_t capacity, int32_t* count)
{
    // Cleared before the lookup, so an early return for an unknown device or channel leaves a
    // count of 0.
    if (count)
        *count = 0;
    QString iotId;
    if (const int missing = ChannelIotId(deviceId, channel, &iotId))
        return missing;
    bool cut = false;
    RunOnPlatform([&](RIVIDidudiru& platform) {
        platform.QueryDeviceRecordFiles(iotId, begin, end, recordType, files, capacity, count, &cut);
    });
    // A listing cut short by the page bound is a failure the caller sees, with the records
    // found so far still in its array.
    return cut ? -1 : 0;
}

// Success is 1 here and in ZerUV_QueryIOStatus, the opposite of the exports that return 0 for
// success.
uint8_t ZerUV_IOControl(const char* deviceId, int32_t output, int32_t value)
{
    bool ok = false;
    RunOnPlatform([&](RIVIDidudiru& platform) { ok = platform.IOControl(Text(deviceId), output, value); });
    return ok ? 1 : 0;
}

uint8_t ZerUV_QueryIOStatus(const char* deviceId, uint64_t* mask)
{
    bool ok = false;
    RunOnPlatform([&](RIVIDidudiru& platform) { ok = platform.QueryIOStatus(Text(deviceId), mask); });
    return ok ? 1 : 0;
}

int32_t ZerUV_StartAlarmListen(ZerUV_AlarmCallback callback, intptr_t user1, intptr_t user2)
{
    SetAlarmTarget({callback, user1, user2});
    return 0;
}

int32_t ZerUV_StopAlarmListen(void)
{
    // Replaces the target set by ZerUV_StartAlarmListen with an empty one.
    SetAlarmTarget({});
    return 0;
}

uint8_t ZerUV_StartTalk(const char* deviceId)
{
    bool ok = true;
    RunOnPlatform([&](RIVIDidudiru& platform) {
        std::shared_ptr<CDevice> device = platform.DeviceById(Text(deviceId));
        if (device)
            ok = platform.StartTalk(device->iotId);
    });
    return ok ? 1 : 0;
}

int32_t ZerUV_StopTalk(void)
{
    int result = 0;
    RunOnPlatform([&](RIVIDidudiru& platform) { result = platform.StopTalk(); });
    return result;
}
