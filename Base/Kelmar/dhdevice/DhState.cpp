// The dh-only reports of dhdevice's dispatcher and its sequence counter.
#include "DhSdk.h"
#include "DhState.h"
#include "PlusCallBack.h"

#include <ctime>

namespace dh {

State& Global()
{
    static State* state = new State();
    return *state;
}

bool DispatchIntelliEvent(int32_t kind, int32_t login, const void* record, int32_t length)
{
    State& state = Global();
    SDK_IMessageCallback callback;
    {
        std::lock_guard<std::mutex> guard(state.callbacks);
        callback = state.textCallback;
    }
    if (!callback)
        return false;
    kelmar::PlusCallBack* dispatcher = kelmar::PlusCallBack::Existing();
    const int32_t hostId = dispatcher ? dispatcher->HostIdOf(login) : -1;
    if (kind >= 12 && kind <= 18 && hostId > 0)
        callback(kind, hostId, record, length, nullptr);
    return true;
}

bool DispatchEventPicture(int32_t login, const void* record, int32_t length)
{
    State& state = Global();
    SDK_IMessageCallback callback;
    {
        std::lock_guard<std::mutex> guard(state.callbacks);
        callback = state.pictureCallback;
    }
    if (!callback)
        return false;
    kelmar::PlusCallBack* dispatcher = kelmar::PlusCallBack::Existing();
    const int32_t hostId = dispatcher ? dispatcher->HostIdOf(login) : -1;
    if (hostId > 0)
        callback(SDK_IMSG_PICTURE, hostId, record, length, nullptr);
    return true;
}

void DispatchRegister(const SDK_RegisterDeviceInfo& record)
{
    State& state = Global();
    SDK_RegisterCallback callback;
    void* user;
    {
        std::lock_guard<std::mutex> guard(state.callbacks);
        callback = state.registerCallback;
        user = state.registerUser;
    }
    if (callback)
        callback(10, &record, user);
}

void DispatchUpgradeProgress(int32_t handle, int32_t total, int32_t done)
{
    State& state = Global();
    SDK_UpgradeCallback callback;
    void* user;
    {
        std::lock_guard<std::mutex> guard(state.callbacks);
        callback = state.upgradeCallback;
        user = state.upgradeUser;
    }
    if (!callback)
        return;
    const int32_t record[4] = {16, handle, total, done};
    // The host's upgrade callback takes (kind, record, user) in this family's form.
    using RecordCallback = void (*)(int32_t, const void*, void*);
    reinterpret_cast<RecordCallback>(reinterpret_cast<void (*)()>(callback))(20, record, user);
}

int32_t NextEventSequence()
{
    State& state = Global();
    std::lock_guard<std::mutex> guard(state.sequenceLock);
    state.sequence = state.sequence == -1 ? 1 : state.sequence + 1;
    return state.sequence;
}

bool BreakDown(int64_t seconds, DHNET_Time* out)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return false;
    *out = DHNET_Time{static_cast<uint32_t>(local.tm_year + 1900), static_cast<uint32_t>(local.tm_mon + 1),
                      static_cast<uint32_t>(local.tm_mday), static_cast<uint32_t>(local.tm_hour),
                      static_cast<uint32_t>(local.tm_min), static_cast<uint32_t>(local.tm_sec)};
    return true;
}

int64_t BuildUp(const DHNET_Time& time)
{
    std::tm local{};
    local.tm_year = static_cast<int>(time.year) - 1900;
    local.tm_mon = static_cast<int>(time.month) - 1;
    local.tm_mday = static_cast<int>(time.day);
    local.tm_hour = static_cast<int>(time.hour);
    local.tm_min = static_cast<int>(time.minute);
    local.tm_sec = static_cast<int>(time.second);
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

} // namespace dh
