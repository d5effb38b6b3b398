// Device queries: alarm and disk state, record state and plans, linkage, logs, channel and
// device configuration, overlay objects.
#include "KelmarPlugin.h"
#include "PlusCallBack.h"
#include "QxSdk.h"
#include "QxState.h"

#include <cstdio>
#include <cstring>
#include <vector>

using kelmar::PlusCallBack;

namespace qx {

// Host log type of a vendor log type; 0 for the unknown ones.
int32_t HostLogType(int32_t vendor)
{
    static const int32_t table[][2] = {
        {0, 22},    {1, 23},    {4, 25},    {256, 28},  {257, 29},  {512, 35},  {513, 37},  {514, 38},  {515, 39},
        {516, 40},  {517, 42},  {518, 43},  {519, 44},  {520, 45},  {521, 46},  {522, 47},  {523, 48},  {524, 49},
        {525, 50},  {768, 7},   {769, 14},  {770, 8},   {771, 5},   {772, 6},   {773, 1},   {774, 2},   {775, 17},
        {776, 18},  {777, 19},  {778, 79},  {779, 80},  {780, 3},   {781, 4},   {782, 84},  {783, 85},  {784, 86},
        {785, 87},  {928, 15},  {929, 16},  {930, 81},  {931, 82},  {932, 77},  {933, 78},  {934, 83},  {1024, 56},
        {1025, 57}, {1026, 59}, {1536, 74}, {1537, 75}, {1792, 52}, {1793, 53}, {1794, 76}, {1795, 54}, {1796, 55}};
    if (vendor >= 1280 && vendor <= 1288)
        return 65 + (vendor - 1280);
    for (const auto& row : table)
        if (row[0] == vendor)
            return row[1];
    return 0;
}

// Vendor query type of a host log type: -1 none (answered empty), else the type.
int32_t VendorLogQuery(int32_t host)
{
    switch (host) {
    case 1: return 0;
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    case 6: return 5;
    case 7: return 6;
    case 8: return 7;
    case 9: return 8;
    case 2: case 12: case 13: case 14: case 15: return 4;
    default: return -1;
    }
}

} // namespace qx

using namespace qx;

SDK_EXPORT int32_t SDK_GetDevAlarmInfo(int32_t loginHandle, void* out)
{
    if (loginHandle < 0 || !out)
        return -1;
    QX_REQUIRE_SDK(-1);
    uint8_t block[104] = {};
    int32_t length = 0;
    if (!Sdk().QXNET_QueryDevState(loginHandle, QXNET_STATE_ALARM, block, sizeof block, &length, 1000))
        return -1;
    std::memcpy(out, block, 56);
    return 0;
}

SDK_EXPORT int32_t SDK_GetDiskInfo(int32_t loginHandle, SDK_DiskInfo* out)
{
    if (loginHandle < 0 || !out)
        return -1;
    QX_REQUIRE_SDK(-1);
    std::vector<uint8_t> block(3076, 0);
    int32_t length = 0;
    if (!Sdk().QXNET_QueryDevState(loginHandle, QXNET_STATE_DISK, block.data(), 3076, &length, 1000))
        return -1;
    int32_t count;
    std::memcpy(&count, block.data(), 4);
    count = std::max(0, std::min(count, 33)); // the device's count, clamped to the record
    out->count = count;
    std::memcpy(out->disks, block.data() + 4, static_cast<size_t>(count) * 12);
    return 0;
}

SDK_EXPORT int32_t SDK_GetDevDiskState(int32_t loginHandle, int32_t* noDisk, int32_t* diskError)
{
    QX_REQUIRE_SDK(SDK_ERR_DISK_STATE);
    std::vector<uint8_t> block(3076, 0);
    int32_t length = 0;
    if (!Sdk().QXNET_QueryDevState(loginHandle, QXNET_STATE_DISK, block.data(), 3076, &length, 1000) || length != 3076)
        return SDK_ERR_DISK_STATE;
    int32_t count;
    std::memcpy(&count, block.data(), 4);
    // Disk entries of 12 bytes: capacity, free space, state byte (2: faulty).
    count = std::max(0, std::min(count, (3076 - 4) / 12));
    int64_t freeSpace = 0;
    bool error = false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t free;
        std::memcpy(&free, block.data() + 4 + 12 * i + 4, 4);
        freeSpace += free;
        error = error || block[4 + 12 * static_cast<size_t>(i) + 8] == 2;
    }
    if (diskError)
        *diskError = error ? 1 : 0;
    if (noDisk)
        *noDisk = count == 0 || freeSpace == 0 ? 1 : 0;
    return 0;
}

SDK_EXPORT int32_t SDK_GetDevRecordState(int32_t loginHandle, uint8_t* out, int32_t length)
{
    QX_REQUIRE_SDK(SDK_ERR_RECORD_STATE);
    int32_t returned = 0;
    if (!out || length <= 0 ||
        !Sdk().QXNET_QueryDevState(loginHandle, QXNET_STATE_RECORD, out, length, &returned, 1000) || returned != length)
        return SDK_ERR_RECORD_STATE;
    return 0;
}

SDK_EXPORT int32_t SDK_GetVideoDate(int32_t loginHandle, void* out)
{
    if (loginHandle < 0 || !out)
        return -1;
    QX_REQUIRE_SDK(-1);
    uint8_t block[176] = {};
    int32_t length = 0;
    if (!Sdk().QXNET_QueryDevState(loginHandle, QXNET_STATE_RECORD_RANGE, block, sizeof block, &length, 1000))
        return -1;
    auto* o = static_cast<uint8_t*>(out);
    const int32_t sixty = 60, size = 28;
    std::memcpy(o, &sixty, 4);
    std::memcpy(o + 4, &size, 4);
    std::memcpy(o + 8, block, 24);
    std::memcpy(o + 32, &size, 4);
    std::memcpy(o + 36, block + 24, 24);
    return 0;
}

SDK_EXPORT int32_t SDK_GetDvrRecordConfig(int32_t loginHandle, int32_t channel, SDK_WeekSchedule* planA,
                                          SDK_WeekSchedule* planB, SDK_WeekSchedule* planC)
{
    if (loginHandle < 0 || !planA || !planB || !planC)
        return -1;
    QX_REQUIRE_SDK(-1);
    std::memset(planA, 0, sizeof *planA);
    std::memset(planB, 0, sizeof *planB);
    std::memset(planC, 0, sizeof *planC);
    std::vector<uint8_t> block(1184, 0);
    int32_t returned = 0;
    if (!Sdk().QXNET_GetDevConfig(loginHandle, 5, channel, block.data(), 1184, &returned, 1500))
        return -1;
    // One channel's plan: a word the device keeps for itself, then 7 days of 6 sections of
    // 28 bytes (a flag word and six values), day d period p at 4 + d * 168 + p * 28.
    for (int day = 0; day < 7; ++day)
        for (int period = 0; period < 6; ++period) {
            const uint8_t* p = block.data() + 4 + day * 168 + period * 28;
            int32_t flag;
            std::memcpy(&flag, p, 4);
            if (flag & 4)
                std::memcpy(planA->segment[day][period], p + 4, 24);
            if (flag & 2)
                std::memcpy(planC->segment[day][period], p + 4, 24);
            if (flag & 1)
                std::memcpy(planB->segment[day][period], p + 4, 24);
        }
    return 0;
}

SDK_EXPORT int32_t SDK_GetDVRLinkChannel(int32_t loginHandle, int32_t channel, int32_t kind, SDK_LinkChannel* out)
{
    if (loginHandle < 0 || !out)
        return -1;
    QX_REQUIRE_SDK(-1);
    out->count = 32;
    int32_t command = 0;
    switch (kind) {
    case 1: command = 60; break;
    case 3: command = 59; break;
    case 4: command = 61; break;
    case 16: command = 57; break;
    case 17: command = 58; break;
    default: return 0;
    }
    const int32_t size = command == 59 ? 3164 : 2136;
    std::vector<uint8_t> block(static_cast<size_t>(size), 0);
    int32_t returned = 0;
    if (!Sdk().QXNET_GetDevConfig(loginHandle, command, channel, block.data(), size, &returned, 1500))
        return -1;
    std::memset(out->linked, 0, sizeof out->linked);
    for (int i = 0; i < 32; ++i)
        out->linked[i] = block[static_cast<size_t>(i)] == 1 ? 1 : 0;
    std::memset(&out->schedule, 0, sizeof out->schedule);
    for (int day = 0; day < 7; ++day)
        for (int period = 0; period < 6; ++period) {
            const uint8_t* p = block.data() + 56 + (day * 6 + period) * 28;
            int32_t enabled;
            std::memcpy(&enabled, p, 4);
            if (enabled)
                std::memcpy(out->schedule.segment[day][period], p + 4, 24);
        }
    return 0;
}

SDK_EXPORT int32_t SDK_GetDeviceLog(int32_t loginHandle, const SDK_LogQuery* query, SDK_LogRecord* out, int32_t size,
                                    int32_t* count)
{
    if (loginHandle < 0 || !query || !out || !count)
        return -1;
    QX_REQUIRE_SDK(-1);
    const int32_t hostType = query->logType;
    const int32_t vendorType = VendorLogQuery(hostType);
    if (vendorType < 0 && (hostType == 10 || hostType == 11)) {
        *count = 0;
        return 0;
    }
    uint8_t vendorQuery[108] = {};
    std::memcpy(vendorQuery, &vendorType, 4);
    std::memcpy(vendorQuery + 4, query->start, 24);
    std::memcpy(vendorQuery + 28, query->end, 24);
    // The page asked for: the first entry (host query offset 64) and one past the last (plus the
    // number at 72).
    const auto* q = reinterpret_cast<const uint8_t*>(query);
    int32_t first, number;
    std::memcpy(&first, q + 64, 4);
    std::memcpy(&number, q + 72, 4);
    const int32_t last = static_cast<int32_t>(static_cast<int64_t>(first) + number);
    std::memcpy(vendorQuery + 52, &first, 4);
    std::memcpy(vendorQuery + 56, &last, 4);
    const int32_t capacity = std::max(0, size) / static_cast<int32_t>(sizeof(SDK_LogRecord));
    std::vector<uint8_t> buffer(static_cast<size_t>(std::max(capacity, 1)) * QXNET_LOG_ENTRY_SIZE, 0);
    int32_t returned = 0;
    if (!Sdk().QXNET_QueryLog(loginHandle, vendorQuery, buffer.data(), static_cast<int32_t>(buffer.size()), &returned,
                              3000))
        return -1;
    returned = std::max(0, std::min(returned, static_cast<int32_t>(buffer.size() / QXNET_LOG_ENTRY_SIZE)));
    *count = 0;
    for (int32_t i = 0; i < returned && *count < capacity; ++i) {
        const uint8_t* e = buffer.data() + i * QXNET_LOG_ENTRY_SIZE;
        int32_t type;
        uint32_t packed;
        std::memcpy(&type, e, 4);
        std::memcpy(&packed, e + 4, 4);
        int32_t mapped = HostLogType(type);
        bool keep = hostType >= 1 && hostType <= 9;
        if (hostType == 12) keep = type == 768 || type == 770, mapped = 7;
        if (hostType == 13) keep = type == 773 || type == 774, mapped = 1;
        if (hostType == 14) keep = type == 780 || type == 781, mapped = 3;
        if (hostType == 15) keep = type == 771 || type == 772, mapped = 5;
        if (!keep)
            continue;
        auto* r = reinterpret_cast<uint8_t*>(&out[*count]);
        std::memset(r, 0, 72);
        const int32_t fields[6] = {static_cast<int32_t>((packed >> 26) + 2000), static_cast<int32_t>((packed >> 22) & 15),
                                   static_cast<int32_t>((packed >> 17) & 31), static_cast<int32_t>((packed >> 12) & 31),
                                   static_cast<int32_t>((packed >> 6) & 63), static_cast<int32_t>(packed & 63)};
        std::memcpy(r + 4, fields, 24);
        std::memcpy(r + 28, &mapped, 4);
        const size_t from = mapped >= 65 && mapped <= 72 ? 36 : 8;
        std::memcpy(r + 32, e + from, 16);
        const bool typed = (mapped >= 1 && mapped <= 3) || (mapped >= 5 && mapped <= 17);
        const int32_t flag = typed ? 1 : (mapped >= 37 && mapped <= 40 ? 2 : 0);
        std::memcpy(r + 64, &flag, 4);
        const int32_t b35 = flag ? e[35] : 0;
        std::memcpy(r + 68, &b35, 4);
        ++*count;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_GetPreviewConfig(int32_t loginHandle, int32_t channel, SDK_PreviewConfig* out)
{
    if (loginHandle < 0 || !out)
        return -1;
    QX_REQUIRE_SDK(-1);
    int32_t value = 0, length = 0;
    auto* word = reinterpret_cast<int32_t*>(out);
    if (channel >= 0) {
        if (Sdk().QXNET_GetChannelPreviewCfg(loginHandle, channel, &value, &length) && value > 0)
            *word = value;
    } else if (Sdk().QXNET_GetDevPreviewCfg(loginHandle, &value)) {
        *word = value == 0 ? 2 : 1;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_GetDevConfig(int32_t loginHandle, SDK_DevConfig* out, intptr_t kind, intptr_t buffer,
                                    intptr_t length)
{
    if (loginHandle < 0 || !out)
        return -1;
    QX_REQUIRE_SDK(-1);
    if (kind == 81920 && buffer) {
        int32_t returned = 0;
        Sdk().QXNET_GetNewDevConfig(loginHandle, reinterpret_cast<const char*>(out), reinterpret_cast<char*>(buffer),
                                    static_cast<int32_t>(length), &returned, 1500);
        return 0;
    }
    kelmar::LoginInfo login;
    if (PlusCallBack::Instance()->GetLoginInfo(loginHandle, &login) != 0)
        return -1;
    std::vector<uint8_t> block(QXNET_DEVICE_BLOCK_SIZE, 0);
    char state[64] = {};
    int32_t returned = 0;
    Sdk().QXNET_GetDevConfig(loginHandle, 1, 0, block.data(), QXNET_DEVICE_BLOCK_SIZE, &returned, 1500);
    Sdk().QXNET_QueryDevState(loginHandle, QXNET_STATE_TYPE_TEXT, state, sizeof state, &returned, 1000);
    auto* o = reinterpret_cast<uint8_t*>(out);
    const int32_t size = 144;
    std::memcpy(o, &size, 4);
    std::memcpy(o + 4, block.data() + 4, 8);
    o[12] = block[524];
    // Serial at 13 and state text at 77, 64 bytes each.
    std::memset(o + 13, 0, 128);
    std::memcpy(o + 13, login.serial, strnlen(login.serial, sizeof login.serial - 1));
    std::memcpy(o + 77, state, 63);
    return 0;
}

SDK_EXPORT int32_t SDK_SetDevConfig(int32_t loginHandle, int32_t length, const void* text)
{
    if (loginHandle < 0 || !text)
        return -1;
    QX_REQUIRE_SDK(-1);
    const char* t = static_cast<const char*>(text);
    const int32_t n = length == 81920 ? static_cast<int32_t>(std::strlen(t)) : length;
    int32_t restart = 0, error = 0;
    return Sdk().QXNET_SetNewDevConfig(loginHandle, t, n, &restart, &error, 1500) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_GetChannelCfg(int32_t loginHandle, SDK_ChannelCfg* out, int32_t count, int32_t* outCount)
{
    if (!out || count <= 0 || !outCount)
        return -1;
    QX_REQUIRE_SDK(-1);
    std::vector<uint8_t> blocks(static_cast<size_t>(count) * QXNET_CHANNEL_BLOCK_SIZE, 0);
    int32_t returned = 0;
    if (!Sdk().QXNET_GetDevConfig(loginHandle, 3, -1, blocks.data(), static_cast<int32_t>(blocks.size()), &returned,
                                  1500))
        return -1;
    const int32_t n = std::max(0, std::min(returned / QXNET_CHANNEL_BLOCK_SIZE, count));
    static const int ranges[][3] = {{32, 38, 4},   {36, 56, 1},   {37, 62, 4},   {41, 80, 1},  {42, 86, 4},
                                    {46, 104, 1},  {47, 110, 4},  {51, 128, 1},  {52, 134, 4}, {56, 152, 1},
                                    {57, 158, 4},  {61, 176, 1},  {64, 184, 30}, {96, 220, 30}, {128, 252, 25},
                                    {156, 280, 25}, {184, 308, 25}};
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* v = blocks.data() + i * QXNET_CHANNEL_BLOCK_SIZE;
        auto* h = reinterpret_cast<uint8_t*>(&out[i]);
        std::memset(h, 0, 32);
        std::memcpy(h, v + 4, strnlen(reinterpret_cast<const char*>(v + 4), 31));
        for (const auto& r : ranges)
            std::memcpy(h + r[0], v + r[1], static_cast<size_t>(r[2]));
    }
    *outCount = n;
    return 0;
}

SDK_EXPORT int32_t SDK_GetOverlayObject(intptr_t loginHandle, intptr_t channel, intptr_t out, intptr_t max, intptr_t count)
{
    auto* n = reinterpret_cast<int32_t*>(count);
    if (n)
        *n = 0;
    if (loginHandle == 0 || !out || max <= 0 || !n)
        return -1;
    QX_REQUIRE_SDK(-1);
    std::vector<uint8_t> entries(static_cast<size_t>(max) * 2064, 0);
    int32_t returned = 0;
    if (!Sdk().QXNET_GetOverlayObjects(static_cast<int32_t>(loginHandle), static_cast<int32_t>(channel), entries.data(),
                                       static_cast<int32_t>(max), &returned))
        return -1;
    returned = std::max(0, std::min(returned, static_cast<int32_t>(max)));
    auto* o = reinterpret_cast<int32_t*>(out);
    for (int32_t i = 0; i < returned; ++i) {
        const uint8_t* e = entries.data() + static_cast<size_t>(i) * 2064;
        int32_t kind, points;
        std::memcpy(&kind, e, 4);
        if (kind <= 199)
            continue;
        int32_t* h = o + *n * 21;
        std::memset(h, 0, 21 * 4);
        for (int b = 0; b < 4; ++b)
            h[b] = e[4 + b];
        std::memcpy(&points, e + 8, 4);
        points = std::max(0, std::min(points, 8));
        h[4] = points;
        std::memcpy(h + 5, e + 12, static_cast<size_t>(points) * 8);
        ++*n;
    }
    return 0;
}
