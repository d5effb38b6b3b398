// PTZ, configuration reads and writes, device log, disk, recording and alarm-output state,
// and the device clock.
#include "HikChannels.h"
#include "HikSdk.h"
#include "KelmarPlugin.h"
#include "Logger.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

using kelmar::LOG_ERROR;
using kelmar::LOG_FATAL;

namespace hik {
namespace {

enum class PtzCall { Speed, Preset, Remote };

struct PtzMapping {
    int32_t vendor;
    PtzCall call;
};

PtzMapping MapPtz(int32_t host, bool stop)
{
    switch (host) {
    case 1: case 2: case 3: case 4: return {host + 20, PtzCall::Speed};
    case 5: return {25, PtzCall::Speed};
    case 6: return {27, PtzCall::Speed};
    case 7: return {26, PtzCall::Speed};
    case 8: return {28, PtzCall::Speed};
    case 9: case 10: case 11: case 12: case 13: case 14: return {host + 2, PtzCall::Speed};
    case 15: return {39, PtzCall::Preset};
    case 16: return {8, PtzCall::Preset};
    case 17: return {9, PtzCall::Preset};
    case 18: return {29, PtzCall::Speed};
    case 22: return {2, PtzCall::Speed};
    case 25: return {6, PtzCall::Speed};
    case 26: return {7, PtzCall::Speed};
    case 32: return {34, PtzCall::Remote};
    case 33: return {45, PtzCall::Remote};
    case 34: return {46, PtzCall::Remote};
    case 35: return {stop ? 44 : 36, PtzCall::Remote};
    default: return {-1, PtzCall::Speed};
    }
}

// A read that succeeds; with needData, also one that returned some bytes (the channel list
// stops at a channel the device has nothing for).
bool ReadConfig(int32_t login, uint32_t command, int32_t channel, std::vector<uint8_t>& block, bool needData = false)
{
    uint32_t returned = 0;
    return Sdk().NET_DVR_GetDVRConfig(login, command, channel, block.data(), static_cast<uint32_t>(block.size()),
                                      &returned) != 0 &&
           (!needData || returned > 0);
}

uint16_t U16(const std::vector<uint8_t>& block, size_t offset)
{
    uint16_t value;
    std::memcpy(&value, block.data() + offset, 2);
    return value;
}

// A vendor week of 7 x 8 four-byte segments {start h, start m, end h, end m}.
void CopyWeek(const uint8_t* vendorWeek, SDK_WeekSchedule* out)
{
    std::memset(out, 0, sizeof *out);
    for (int hostDay = 0; hostDay < 7; ++hostDay) {
        const int vendorDay = (hostDay + 6) % 7;
        for (int seg = 0; seg < 8; ++seg) {
            const uint8_t* v = vendorWeek + vendorDay * 32 + seg * 4;
            int32_t* s = out->segment[hostDay][seg];
            s[0] = v[0];
            s[1] = v[1];
            s[2] = 0;
            s[3] = v[2];
            s[4] = v[3];
            s[5] = 59;
        }
    }
}

int32_t LogCode(uint32_t major, uint32_t minor)
{
    struct Range {
        uint32_t first, last;
        int32_t code;
    };
    static const Range kAlarmOpException[] = {
        {1, 2, 7},      {3, 6, 1},      {7, 10, 10},    {33, 33, 5},    {34, 34, 88},   {35, 35, 42},
        {36, 36, 36},   {37, 37, 89},   {38, 38, 81},   {39, 39, 18},   {40, 40, 60},   {41, 41, 20},
        {42, 43, 90},   {49, 55, 92},   {65, 65, 21},   {66, 67, 23},   {68, 68, 22},   {80, 81, 65},
        {82, 82, 32},   {83, 84, 61},   {85, 86, 58},   {87, 87, 99},   {90, 90, 25},   {91, 91, 54},
        {92, 92, 41},   {93, 94, 28},   {95, 95, 54},   {96, 97, 63},   {98, 108, 100}, {112, 117, 111},
        {118, 119, 33}, {120, 122, 117}, {123, 123, 26}, {124, 129, 120}, {130, 130, 51}, {131, 131, 27},
        {132, 133, 126}, {134, 135, 30}, {136, 148, 128}, {160, 170, 141}, {176, 200, 152}, {257, 268, 177},
        {273, 284, 189}};
    if (major >= 1 && major <= 3) {
        for (const Range& r : kAlarmOpException)
            if (minor >= r.first && minor <= r.last)
                return r.code + static_cast<int32_t>(minor - r.first);
        return 0;
    }
    if (major == 4 && minor >= 161 && minor <= 169)
        return 201 + static_cast<int32_t>(minor - 161);
    return 0;
}

// Which records of a vendor major type the host's log type keeps.
bool KeepLog(int32_t hostType, uint32_t major, uint32_t minor)
{
    switch (hostType) {
    case 12: return major == 1 && (minor == 1 || minor == 2);
    case 13: return major == 1 && (minor == 3 || minor == 4);
    case 14: return major == 1 && (minor == 5 || minor == 6);
    case 15: return major == 2 && minor == 33;
    default: return true;
    }
}

bool ReadWorkState(int32_t login, HCSDK_WorkState* state)
{
    return Sdk().NET_DVR_GetDVRWorkState_V30(login, state) != 0;
}

} // namespace

} // namespace hik

using namespace hik;

SDK_EXPORT int32_t SDK_PtzControl(int32_t loginHandle, int32_t channel, int32_t command, uint8_t stop,
                                  int32_t parameter, int32_t speedOrPreset, intptr_t)
{
    HIK_REQUIRE_SDK(SDK_ERR_PTZ);
    const PtzMapping map = MapPtz(command, stop != 0);
    uint8_t record[80] = {};
    if (command == 35) {
        const int32_t words[4] = {80, channel, map.vendor, parameter};
        std::memcpy(record, words, sizeof words);
    }
    bool ok = false;
    switch (map.call) {
    case PtzCall::Preset:
        ok = Sdk().NET_DVR_PTZPreset_Other(loginHandle, VendorChannel(loginHandle, channel),
                                           static_cast<uint32_t>(map.vendor), static_cast<uint32_t>(speedOrPreset));
        break;
    case PtzCall::Remote:
        ok = Sdk().NET_DVR_RemoteControl(loginHandle, 3313, record, sizeof record);
        break;
    case PtzCall::Speed: {
        const int32_t speed = speedOrPreset > 7 ? 7 : speedOrPreset;
        ok = Sdk().NET_DVR_PTZControlWithSpeed_Other(loginHandle, VendorChannel(loginHandle, channel),
                                                     static_cast<uint32_t>(map.vendor), stop ? 1u : 0u,
                                                     static_cast<uint32_t>(speed));
        break;
    }
    }
    if (!ok) {
        KLOG(LOG_ERROR, "NET_DVR_PTZControlWithSpeed_Other fail, command = %d, error = %d, msg = %s", map.vendor,
             LastError(), LastErrorText());
        return SDK_ERR_PTZ;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_GetDevConfig(int32_t loginHandle, SDK_DevConfig* out, intptr_t, intptr_t, intptr_t)
{
    if (loginHandle < 0 || !out)
        return -1;
    HIK_REQUIRE_SDK(-1);
    std::vector<uint8_t> block(HCSDK_CFG_DEVICE_SIZE);
    if (!ReadConfig(loginHandle, HCSDK_CFG_DEVICE, 0, block))
        return -1;
    out->size = 144;
    std::memcpy(&out->value92, block.data() + 92, 4);
    std::memcpy(&out->value96, block.data() + 96, 4);
    out->value123 = block[123];
    return 0;
}

SDK_EXPORT int32_t SDK_GetDVRLinkChannel(int32_t loginHandle, int32_t channel, int32_t kind, SDK_LinkChannel* out)
{
    if (loginHandle < 0 || !out)
        return -1;
    if (kind == 4 || kind == 17) {
        out->count = 0;
        return 0;
    }
    if (kind != 1 && kind != 3 && kind != 16)
        return 0;
    HIK_REQUIRE_SDK(-1);
    const uint32_t command = kind == 16 ? HCSDK_CFG_ALARM_INPUT : HCSDK_CFG_GET_PICTURE;
    std::vector<uint8_t> block(kind == 16 ? HCSDK_CFG_ALARM_INPUT_SIZE : HCSDK_CFG_PICTURE_SIZE);
    if (!ReadConfig(loginHandle, command, VendorChannel(loginHandle, channel), block))
        return -1;
    out->count = 64;
    size_t flags = 0;
    size_t week = 0;
    switch (kind) {
    case 1:
        std::memset(out->linked, 1, sizeof out->linked);
        week = 216;
        break;
    case 3:
        flags = 7240;
        week = 7016;
        break;
    default:
        flags = 364;
        week = 140;
        break;
    }
    if (flags)
        for (int i = 0; i < 64; ++i)
            if (block[flags + static_cast<size_t>(i)] == 1)
                out->linked[i] = 1;
    CopyWeek(block.data() + week, &out->schedule);
    return 0;
}

SDK_EXPORT int32_t SDK_GetChannelCfg(int32_t loginHandle, SDK_ChannelCfg* out, int32_t count, int32_t* outCount)
{
    if (!out || !outCount || count <= 0)
        return -1;
    HIK_REQUIRE_SDK(-1);
    std::vector<uint8_t> picture(HCSDK_CFG_PICTURE_SIZE);
    std::vector<uint8_t> compression(HCSDK_CFG_COMPRESSION_SIZE);
    int32_t filled = 0;
    for (int32_t index = 0; index < count; ++index) {
        const int32_t vendor = VendorChannel(loginHandle, index);
        if (!ReadConfig(loginHandle, HCSDK_CFG_GET_PICTURE, vendor, picture, true) ||
            !ReadConfig(loginHandle, HCSDK_CFG_COMPRESSION, vendor, compression, true))
            break;
        SDK_ChannelCfg& e = out[filled++];
        std::memcpy(e.name, picture.data() + 4, 31);
        e.name[31] = '\0';
        const uint8_t main[5] = {compression[12], compression[20], compression[5], compression[7], compression[16]};
        const uint8_t sub[5] = {compression[96], compression[104], compression[89], compression[91], compression[100]};
        std::memcpy(e.mainStream, main, 5);
        std::memcpy(e.mainStreamCopy, main, 5);
        std::memcpy(e.subStream, sub, 5);
        std::memcpy(e.subStreamCopy, sub, 5);
        std::memcpy(e.subStreamCopy2, sub, 5);
        std::memset(e.zero1, 0, sizeof e.zero1);
        std::memset(e.zero2, 0, sizeof e.zero2);
        std::memset(e.zero3, 0, sizeof e.zero3);
        e.osdX = U16(picture, 7680);
        e.osdY = U16(picture, 7682);
        std::memset(e.zero4, 0, sizeof e.zero4);
        e.osdShow = picture[7676];
        std::memset(e.zero5, 0, sizeof e.zero5);
        e.nameX = U16(picture, 108);
        e.nameY = U16(picture, 110);
        std::memset(e.zero6, 0, sizeof e.zero6);
        e.nameShow = picture[104];
        std::memset(e.zero7, 0, sizeof e.zero7);
        e.maskX = U16(picture, 7644);
        e.maskY = U16(picture, 7646);
        e.maskWidth = U16(picture, 7648);
        e.maskHeight = U16(picture, 7650);
        e.maskEnabled = picture[7640];
    }
    *outCount = filled;
    return 0;
}

SDK_EXPORT int32_t SDK_GetChannelName(int32_t loginHandle, int32_t channel, char* out, int32_t length)
{
    if (!out)
        return SDK_ERR_INVALID_ARGUMENT;
    if (length > 0)
        std::memset(out, 0, static_cast<size_t>(length));
    HIK_REQUIRE_SDK(-1);
    std::vector<uint8_t> block(HCSDK_CFG_CHANNEL_NAME_SIZE);
    if (!ReadConfig(loginHandle, HCSDK_CFG_CHANNEL_NAME, VendorChannel(loginHandle, channel), block) || length < 32)
        return -1;
    std::memcpy(out, block.data() + 4, 32);
    if (length == 32)
        out[31] = '\0'; // a full 32-byte name would leave the buffer unterminated
    return 0;
}

SDK_EXPORT int32_t SDK_SetChannelName(int32_t loginHandle, int32_t channel, const char* name)
{
    if (!name || std::strlen(name) >= 32)
        return -1;
    HIK_REQUIRE_SDK(-1);
    const int32_t vendor = VendorChannel(loginHandle, channel);
    std::vector<uint8_t> block(HCSDK_CFG_PICTURE_SIZE);
    if (!ReadConfig(loginHandle, HCSDK_CFG_GET_PICTURE, vendor, block))
        return -1;
    std::memset(block.data() + 4, 0, 32);
    std::memcpy(block.data() + 4, name, std::strlen(name));
    return Sdk().NET_DVR_SetDVRConfig(loginHandle, HCSDK_CFG_SET_PICTURE, vendor, block.data(),
                                      static_cast<uint32_t>(block.size()))
               ? 0
               : -1;
}

SDK_EXPORT int32_t SDK_GetPreviewConfig(int32_t loginHandle, int32_t channel, SDK_PreviewConfig* out)
{
    if (loginHandle < 0 || !out)
        return -1;
    HIK_REQUIRE_SDK(-1);
    std::vector<uint8_t> c(HCSDK_CFG_COMPRESSION_SIZE);
    if (!ReadConfig(loginHandle, HCSDK_CFG_COMPRESSION, VendorChannel(loginHandle, channel), c))
        return -1;
    std::memset(out, 0, sizeof *out);
    out->bytes[0] = (c[20] == 0xFF && c[4] == 0) ? 0 : 1;
    out->bytes[1] = c[6];
    out->bytes[2] = c[12];
    out->bytes[3] = c[5];
    out->bytes[4] = (c[21] == 0xFF && c[4] != 1) ? 0 : 1;
    out->value8 = 2;
    out->value12 = 0;
    out->value16 = 0;
    return 0;
}

SDK_EXPORT int32_t SDK_GetDvrRecordConfig(int32_t loginHandle, int32_t channel, SDK_WeekSchedule* first,
                                          SDK_WeekSchedule* second, SDK_WeekSchedule* third)
{
    if (loginHandle < 0 || !first || !second || !third)
        return -1;
    HIK_REQUIRE_SDK(-1);
    std::memset(first, 0, sizeof *first);
    std::memset(second, 0, sizeof *second);
    std::memset(third, 0, sizeof *third);
    std::vector<uint8_t> block(HCSDK_CFG_RECORD_PLAN_SIZE);
    if (!ReadConfig(loginHandle, HCSDK_CFG_RECORD_PLAN, VendorChannel(loginHandle, channel), block))
        return -1;
    HCSDK_RecordPlan plan;
    std::memcpy(&plan, block.data(), sizeof plan);
    SDK_WeekSchedule* byType[3] = {first, second, third};
    for (int hostDay = 0; hostDay < 7; ++hostDay) {
        const int vendorDay = (hostDay + 6) % 7;
        const HCSDK_RecordDay& day = plan.days[vendorDay];
        if (day.allDay == 1) {
            if (day.recordType <= 2) {
                int32_t* s = byType[day.recordType]->segment[hostDay][0];
                const int32_t whole[6] = {0, 0, 0, 24, 0, 0};
                std::memcpy(s, whole, sizeof whole);
            }
            continue;
        }
        for (int seg = 0; seg < 8; ++seg) {
            const HCSDK_RecordSegment& v = plan.segments[vendorDay][seg];
            if (v.recordType > 2)
                continue;
            int32_t* s = byType[v.recordType]->segment[hostDay][seg];
            const int32_t values[6] = {v.startHour, v.startMinute, 0, v.endHour, v.endMinute, 0};
            std::memcpy(s, values, sizeof values);
        }
    }
    return 0;
}

SDK_EXPORT int32_t SDK_GetDeviceLog(int32_t loginHandle, const SDK_LogQuery* query, SDK_LogRecord* out, int32_t size,
                                    int32_t* count)
{
    if (loginHandle < 0 || !query)
        return -1;
    if (count)
        *count = 0;
    uint32_t major = 0;
    switch (query->logType) {
    case 3: case 4: case 5: case 7: major = 3; break;
    case 10: major = 4; break;
    case 11: major = 2; break;
    case 12: case 13: case 14: case 15: major = 1; break;
    case 8: case 9: return 0;
    default: major = 0; break;
    }
    HIK_REQUIRE_SDK(-1);
    auto toVendor = [](const int32_t* t) {
        return HCSDK_Time{static_cast<uint32_t>(t[0]), static_cast<uint32_t>(t[1]), static_cast<uint32_t>(t[2]),
                          static_cast<uint32_t>(t[3]), static_cast<uint32_t>(t[4]), static_cast<uint32_t>(t[5])};
    };
    const HCSDK_Time start = toVendor(query->start);
    const HCSDK_Time end = toVendor(query->end);
    const int32_t find = Sdk().NET_DVR_FindDVRLog(loginHandle, 3, major, 0, &start, &end);
    if (find < 0)
        return -1;
    const int32_t capacity = out ? size / static_cast<int32_t>(sizeof(SDK_LogRecord)) : 0;
    int32_t read = 0;
    int32_t kept = 0;
    while (read < query->maxRecords && kept < capacity) {
        HCSDK_LogRecord record;
        std::memset(&record, 0, sizeof record);
        const int32_t answer = Sdk().NET_DVR_FindNextLog(find, &record);
        if (answer == HCSDK_FIND_BUSY) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (answer != HCSDK_FIND_SUCCESS)
            break;
        ++read;
        if (!KeepLog(query->logType, record.majorType, record.minorType))
            continue;
        SDK_LogRecord& host = out[kept++];
        std::memset(&host, 0, sizeof host);
        const uint32_t time[6] = {record.time.year, record.time.month, record.time.day,
                                  record.time.hour, record.time.minute, record.time.second};
        for (int i = 0; i < 6; ++i)
            host.time[i] = static_cast<int32_t>(time[i]);
        host.code = LogCode(record.majorType, record.minorType);
        static const char kZero[16] = {};
        std::memcpy(host.text, std::memcmp(record.text, kZero, 16) != 0 ? record.text : record.altText, 16);
        std::memcpy(host.detail, record.detail, 16);
        for (int i = 0; i < 4; ++i) {
            if (record.values[i] != 0) {
                host.valueIndex = i + 1;
                host.value = static_cast<int32_t>(record.values[i]);
                break;
            }
        }
        if (count)
            *count = kept;
    }
    Sdk().NET_DVR_FindLogClose(find);
    return 0;
}

SDK_EXPORT int32_t SDK_GetDiskInfo(int32_t loginHandle, SDK_DiskInfo* out)
{
    if (loginHandle < 0 || !out)
        return -1;
    HIK_REQUIRE_SDK(-1);
    auto state = std::make_unique<HCSDK_WorkState>();
    if (!ReadWorkState(loginHandle, state.get()))
        return -1;
    int32_t count = 0;
    for (const HCSDK_DiskState& disk : state->disks) {
        if (disk.capacity == 0)
            continue;
        SDK_DiskEntry& entry = out->disks[count++];
        entry.capacity = disk.capacity;
        entry.freeSpace = disk.freeSpace;
        entry.state = static_cast<uint8_t>(disk.state);
        std::memset(entry.zero, 0, sizeof entry.zero);
    }
    out->count = count;
    return 0;
}

SDK_EXPORT int32_t SDK_GetDevDiskState(int32_t loginHandle, int32_t* noSpace, int32_t* diskError)
{
    HIK_REQUIRE_SDK(SDK_ERR_DISK_STATE);
    auto state = std::make_unique<HCSDK_WorkState>();
    if (!ReadWorkState(loginHandle, state.get())) {
        KLOG(LOG_FATAL, "NET_DVR_GetDVRWorkState_V30 fail, error = %d, msg = %s", LastError(), LastErrorText());
        return SDK_ERR_DISK_STATE;
    }
    uint64_t freeSum = 0;
    for (const HCSDK_DiskState& disk : state->disks) {
        if (disk.capacity == 0)
            continue;
        freeSum += disk.freeSpace;
        if (disk.state == 2 && diskError)
            *diskError = 1;
    }
    if (freeSum == 0 && noSpace)
        *noSpace = 1;
    return 0;
}

SDK_EXPORT int32_t SDK_GetDevRecordState(int32_t loginHandle, uint8_t* out, int32_t length)
{
    HIK_REQUIRE_SDK(SDK_ERR_RECORD_STATE);
    auto state = std::make_unique<HCSDK_WorkState>();
    if (!ReadWorkState(loginHandle, state.get())) {
        KLOG(LOG_FATAL, "NET_DVR_GetDVRWorkState_V30 fail, error = %d, msg = %s", LastError(), LastErrorText());
        return SDK_ERR_RECORD_STATE;
    }
    for (int32_t i = 0; out && i < length && i < 64; ++i)
        out[i] = state->channels[i].recording;
    return 0;
}

SDK_EXPORT int32_t SDK_GetIOStateData(int32_t loginHandle, int32_t port, int32_t* out)
{
    if (loginHandle < 0 || port > 95 || !out)
        return -1;
    HIK_REQUIRE_SDK(-1);
    uint8_t state[96] = {};
    if (!Sdk().NET_DVR_GetAlarmOut_V30(loginHandle, state))
        return -1;
    for (int i = 0; i < 32; ++i)
        out[i] = state[i];
    return 0;
}

SDK_EXPORT int32_t SDK_ControlIOData(int32_t loginHandle, int32_t port, int32_t value)
{
    if (loginHandle < 0 || port < 0)
        return -1;
    HIK_REQUIRE_SDK(-1);
    return Sdk().NET_DVR_SetAlarmOut(loginHandle, port, value) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_GetDeviceTime(int32_t loginHandle, int64_t* time)
{
    HIK_REQUIRE_SDK(SDK_ERR_GET_TIME);
    HCSDK_Time now{};
    uint32_t returned = 0;
    if (!time || !Sdk().NET_DVR_GetDVRConfig(loginHandle, HCSDK_CFG_GET_TIME, 0, &now, sizeof now, &returned)) {
        KLOG(LOG_FATAL, "NET_DVR_GetDVRConfig fail, error = %d, msg = %s", LastError(), LastErrorText());
        return SDK_ERR_GET_TIME;
    }
    std::tm local{};
    local.tm_year = static_cast<int>(now.year) - 1900;
    local.tm_mon = static_cast<int>(now.month) - 1;
    local.tm_mday = static_cast<int>(now.day);
    local.tm_hour = static_cast<int>(now.hour);
    local.tm_min = static_cast<int>(now.minute);
    local.tm_sec = static_cast<int>(now.second);
    local.tm_isdst = -1;
    *time = static_cast<int64_t>(std::mktime(&local));
    return 0;
}

SDK_EXPORT int32_t SDK_SetDeviceTime(int32_t loginHandle, int64_t time)
{
    HIK_REQUIRE_SDK(SDK_ERR_SET_TIME);
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    const HCSDK_Time value{static_cast<uint32_t>(local.tm_year + 1900), static_cast<uint32_t>(local.tm_mon + 1),
                           static_cast<uint32_t>(local.tm_mday),        static_cast<uint32_t>(local.tm_hour),
                           static_cast<uint32_t>(local.tm_min),         static_cast<uint32_t>(local.tm_sec)};
    if (!Sdk().NET_DVR_SetDVRConfig(loginHandle, HCSDK_CFG_SET_TIME, 0, &value, sizeof value)) {
        KLOG(LOG_FATAL, "NET_DVR_SetDVRConfig fail, error = %d, msg = %s", LastError(), LastErrorText());
        return SDK_ERR_SET_TIME;
    }
    return 0;
}
