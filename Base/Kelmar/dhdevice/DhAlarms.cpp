// Alarm messages and intelligent-analysis events: each report goes to the host as it arrives.
#include "DhSdk.h"
#include "DhState.h"
#include "KelmarPlugin.h"
#include "Logger.h"
#include "PlusCallBack.h"

#include <cstdio>
#include <cstring>
#include <ctime>

using kelmar::LOG_WARN;
using kelmar::PlusCallBack;

namespace dh {
namespace {

constexpr uint32_t EVENT_IVS_ALL = 1;
constexpr int32_t kStateProtocolVersion = 8;
// Longest flag array a message may carry: one byte per channel of the largest device.
constexpr uint32_t kFlagsMost = kelmar::kAlarmChannels;

int32_t Read32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void TimeText(char* out, size_t size, const uint8_t* fields)
{
    std::snprintf(out, size, "%04d-%02d-%02d %02d:%02d:%02d", Read32(fields), Read32(fields + 4), Read32(fields + 8),
                  Read32(fields + 12), Read32(fields + 16), Read32(fields + 20));
}

void NowText(char* out, size_t size)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::snprintf(out, size, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
}

// Whether a channel a device names lies within that device's channels.
bool ChannelOf(int32_t login, int32_t channel)
{
    PlusCallBack* dispatcher = PlusCallBack::Existing();
    kelmar::LoginInfo info;
    if (!dispatcher || dispatcher->GetLoginInfo(login, &info) != 0)
        return false;
    return channel >= 0 && channel < info.analogCount;
}

void DiagnosisEvent(int32_t login, int32_t minor, int32_t channel, const uint8_t* timeFields)
{
    if (!ChannelOf(login, channel))
        return;
    SDK_IntelliEvent event;
    std::memset(&event, 0, sizeof event);
    event.majorCode = 650;
    event.minorCode = minor;
    event.channel = channel;
    event.sequence = NextEventSequence();
    if (timeFields)
        TimeText(event.eventTime, sizeof event.eventTime, timeFields);
    else
        NowText(event.eventTime, sizeof event.eventTime);
    DispatchIntelliEvent(SDK_IMSG_DIAGNOSIS, login, &event, static_cast<int32_t>(sizeof event));
}

struct IvsRow {
    uint32_t type;
    int32_t code;
    bool item;         // SDK_IntelliEventItem (kind 14) or SDK_IntelliEvent
    int32_t kind;
    int32_t timeAt;    // offset of the six time fields, -1 for the current time
};

constexpr IvsRow kIvsTable[] = {
    {2, 408, true, 14, 144},   {3, 402, true, 14, 144},   {5, 428, true, 14, 144},   {7, 435, true, 14, 144},
    {11, 440, true, 14, 144},  {16, 430, true, 14, 144},  {277, 418, true, 14, 144}, {278, 436, true, 14, 144},
    {26, 201, false, 16, 144}, {279, 202, false, 16, 136}, {365, 450, false, 17, 16}, {633, 448, true, 14, -1},
    {634, 448, true, 14, -1},
};

constexpr int32_t kFaceKindByteAt = 912;

int32_t OnDhIvsEvent(int32_t, uint32_t type, void* record, uint8_t* picture, uint32_t pictureLength, intptr_t user,
                     int32_t recordLength, void*)
{
    const IvsRow* row = nullptr;
    for (const IvsRow& r : kIvsTable)
        if (r.type == type)
            row = &r;
    if (!row || !record)
        return 1;
    const auto* bytes = static_cast<const uint8_t*>(record);
    const int32_t login = static_cast<int32_t>(user);
    // The record must hold every field read from it.
    int32_t needed = row->timeAt >= 0 ? row->timeAt + 24 : 4;
    if (type == 26)
        needed = std::max(needed, kFaceKindByteAt + 1);
    if (recordLength < needed)
        return 1;
    if (type == 26 && bytes[kFaceKindByteAt] > 1)
        return 1;
    const int32_t channel = Read32(bytes);
    if (!ChannelOf(login, channel))
        return 1;
    const int32_t sequence = NextEventSequence();
    char time[64] = {};
    if (row->timeAt >= 0)
        TimeText(time, sizeof time, bytes + row->timeAt);
    else
        NowText(time, sizeof time);
    if (row->item) {
        SDK_IntelliEventItem item;
        std::memset(&item, 0, sizeof item);
        item.majorCode = item.minorCode = row->code;
        item.channel = channel;
        item.sequence = sequence;
        std::memcpy(item.eventTime, time, sizeof item.eventTime);
        DispatchIntelliEvent(row->kind, login, &item, static_cast<int32_t>(sizeof item));
    } else {
        SDK_IntelliEvent event;
        std::memset(&event, 0, sizeof event);
        event.majorCode = event.minorCode = row->code;
        event.channel = channel;
        event.sequence = sequence;
        std::memcpy(event.eventTime, time, sizeof event.eventTime);
        DispatchIntelliEvent(row->kind, login, &event, static_cast<int32_t>(sizeof event));
    }
    if (picture && pictureLength > 0) {
        SDK_EventPicture shot;
        std::memset(&shot, 0, sizeof shot);
        shot.channel = channel;
        shot.sequence = sequence;
        std::memcpy(shot.eventTime, time, sizeof shot.eventTime);
        shot.pictureClass = 0;
        shot.picture = picture;
        shot.pictureLength = static_cast<int32_t>(pictureLength);
        DispatchEventPicture(login, &shot, static_cast<int32_t>(sizeof shot));
    }
    return 1;
}

} // namespace

int32_t OnDhMessage(int32_t command, int32_t login, const char* buffer, uint32_t length, const char*, int32_t,
                    intptr_t)
{
    if (!buffer || length == 0)
        return 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
    bool any = false;
    for (uint32_t i = 0; i < length && !any; ++i)
        any = bytes[i] != 0;
    if (!any)
        return 0;
    PlusCallBack* dispatcher = PlusCallBack::Existing();
    if (!dispatcher)
        return 0;
    int32_t kind = 0;
    switch (command) {
    case 0x2101: kind = SDK_ALARM_INPUT; KLOG(LOG_WARN, "OnDhMessage: external alarm!"); break;
    case 0x2103: kind = SDK_ALARM_VIDEO_LOST; KLOG(LOG_WARN, "OnDhMessage: video lost alarm!"); break;
    case 0x2104: kind = SDK_ALARM_BLIND; KLOG(LOG_WARN, "OnDhMessage: block alarm!"); break;
    case 0x2106: kind = SDK_ALARM_DISK_FULL; KLOG(LOG_WARN, "OnDhMessage: disk full alarm!"); break;
    case 0x2107: kind = SDK_ALARM_DISK_ERROR; KLOG(LOG_WARN, "OnDhMessage: disk error alarm!"); break;
    case 0x218F:
        // Video diagnosis: the record must reach the fields read.
        if (length >= 60 && Read32(bytes + 56) == 1 && Read32(bytes + 16) != 1970)
            DiagnosisEvent(login, 655, Read32(bytes + 4), bytes + 16);
        return 1;
    case 0x31ED:
        if (length >= 8 && Read32(bytes + 4) == 1)
            DiagnosisEvent(login, 654, Read32(bytes), nullptr);
        return 1;
    default:
        return 0;
    }
    // A flag array longer than any device's channels is cut there.
    const uint32_t bounded = std::min(length, kFlagsMost);
    return dispatcher->DispatchMessage(kind, login, buffer, static_cast<int32_t>(bounded)) ? 1 : 0;
}

} // namespace dh

using namespace dh;

SDK_EXPORT int32_t SDK_StartListen(int32_t loginHandle)
{
    if (loginHandle < 0)
        return -1;
    DH_REQUIRE_SDK(-1);
    kelmar::LoginInfo info;
    if (PlusCallBack::Instance()->GetLoginInfo(loginHandle, &info) == 0) {
        for (int32_t channel = 0; channel < info.analogCount; ++channel) {
            const int32_t analyser = Sdk().DHNET_RealLoadPicture(loginHandle, channel, EVENT_IVS_ALL, 1, OnDhIvsEvent,
                                                                 loginHandle, nullptr);
            std::printf("RealLoadPicture login %d channel %d result %d\n", loginHandle, channel, analyser);
        }
    }
    int32_t version = 0, returned = 0;
    if (!Sdk().DHNET_QueryDevState(loginHandle, kStateProtocolVersion, &version, 4, &returned, 1000))
        return -1;
    const bool ok = version > 4 ? Sdk().DHNET_StartListenEx(loginHandle) : Sdk().DHNET_StartListen(loginHandle);
    return ok ? 0 : -1;
}

SDK_EXPORT int32_t SDK_StopListen(int32_t loginHandle, int32_t)
{
    DH_REQUIRE_SDK(SDK_ERR_CLEANUP_LISTENER);
    return Sdk().DHNET_StopListen(loginHandle) ? 0 : SDK_ERR_CLEANUP_LISTENER;
}
