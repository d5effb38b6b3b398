// PTZ, configuration blocks, channel names, clock, disks, alarm I/O, recording state, the
// device log and maintenance calls: each one or two vendor calls and a conversion.
#include "DhConfigSdk.h"
#include "DhSdk.h"
#include "DhState.h"
#include "KelmarPlugin.h"
#include "Logger.h"

#include <cstdio>
#include <cstring>
#include <vector>

using kelmar::LOG_ERROR;

namespace dh {
namespace {

template <typename T>
T Read(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void Write(uint8_t* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

int32_t PtzCode(int32_t command, bool stopped)
{
    switch (command) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 32;
    case 6: return 34;
    case 7: return 33;
    case 8: return 35;
    case 9: return 4;
    case 10: return 5;
    case 11: return 6;
    case 12: return 7;
    case 13: return 8;
    case 14: return 9;
    case 15: return 10;
    case 16: return 11;
    case 17: return 12;
    case 18: return stopped ? 44 : 43;
    case 19: return stopped ? 40 : 39;
    case 21: return 51;
    case 22: return 14;
    case 25: return 52;
    case 26: return 53;
    case 32: return stopped ? 46 : 45;
    case 33: return 49;
    case 35: return stopped ? 48 : 47;
    case 36: return 41;
    case 37: return 42;
    default: return -1;
    }
}

bool Paired(int32_t command)
{
    return command == 18 || command == 19 || command == 32 || command == 35;
}

int32_t HostLogType(uint16_t dh)
{
    static const std::pair<uint16_t, int32_t> table[] = {
        {0, 22},    {1, 23},    {4, 25},    {256, 28},  {257, 29},  {512, 35},  {513, 37},  {514, 38},  {515, 39},
        {516, 40},  {517, 42},  {518, 43},  {519, 44},  {520, 45},  {521, 46},  {522, 47},  {523, 48},  {524, 49},
        {525, 50},  {768, 7},   {769, 14},  {770, 8},   {771, 5},   {772, 6},   {773, 1},   {774, 2},   {775, 17},
        {776, 18},  {777, 19},  {778, 79},  {779, 80},  {780, 3},   {781, 4},   {782, 84},  {783, 85},  {784, 86},
        {785, 87},  {928, 15},  {929, 16},  {930, 81},  {931, 82},  {932, 77},  {933, 78},  {934, 83},  {1024, 56},
        {1025, 57}, {1026, 59}, {1280, 65}, {1281, 66}, {1282, 67}, {1283, 68}, {1284, 69}, {1285, 70}, {1286, 71},
        {1287, 72}, {1288, 73}, {1536, 74}, {1537, 75}, {1792, 52}, {1793, 53}, {1794, 76}, {1795, 54}, {1796, 55}};
    for (const auto& row : table)
        if (row.first == dh)
            return row.second;
    return 0;
}

} // namespace
} // namespace dh

using namespace dh;

SDK_EXPORT int32_t SDK_PtzControl(int32_t loginHandle, int32_t channel, int32_t command, uint8_t stop,
                                  int32_t parameter, int32_t speedOrPreset, intptr_t third)
{
    DH_REQUIRE_SDK(SDK_ERR_PTZ);
    const int32_t code = PtzCode(command, stop != 0);
    const uint8_t stopByte = Paired(command) ? 0 : stop;
    if (!Sdk().CLIENT_DHPTZControlEx(loginHandle, channel, code, parameter, speedOrPreset, static_cast<int32_t>(third),
                                     stopByte)) {
        KLOG(LOG_ERROR,
             "CLIENT_DHPTZControlEx fail, error = %d, loginHandle = %d, channelId = %d, command = %d, param1 = %d, "
             "param2 = %d, param3 = %d",
             LastError(), loginHandle, channel, code, parameter, speedOrPreset, static_cast<int32_t>(third));
        return SDK_ERR_PTZ;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_GetDevConfig(int32_t loginHandle, SDK_DevConfig* out, intptr_t, intptr_t, intptr_t)
{
    if (loginHandle < 0 || !out || !ApiLoaded())
        return -1;
    uint8_t block[212] = {};
    uint32_t returned = 0;
    if (!Sdk().DHNET_GetDevConfig(loginHandle, 1, 0, block, sizeof block, &returned, 500))
        return -1;
    auto* record = reinterpret_cast<uint8_t*>(out);
    Write<int32_t>(record, 144);
    std::memcpy(record + 4, block + 4, 8);
    record[12] = block[148];
    return 0;
}

SDK_EXPORT int32_t SDK_GetPreviewConfig(int32_t loginHandle, int32_t channel, SDK_PreviewConfig* out)
{
    if (loginHandle < 0 || !out || !ApiLoaded())
        return -1;
    uint8_t block[340] = {};
    uint32_t returned = 0;
    if (!Sdk().DHNET_GetDevConfig(loginHandle, 3, channel, block, sizeof block, &returned, 500))
        return -1;
    auto* r = reinterpret_cast<uint8_t*>(out);
    r[0] = block[36];
    r[1] = block[37];
    r[2] = block[38];
    r[3] = block[40];
    r[4] = block[44];
    Write<int32_t>(r + 8, Read<uint16_t>(block + 46));
    Write<int32_t>(r + 12, block[45]);
    Write<int32_t>(r + 16, Read<uint16_t>(block + 48));
    // The record is 20 bytes: the second group's fields past it have no place in this layout.
    return 0;
}

SDK_EXPORT int32_t SDK_GetChannelCfg(int32_t loginHandle, SDK_ChannelCfg* out, int32_t count, int32_t* outCount)
{
    if (loginHandle < 0 || !out || !outCount || count <= 0 || !ApiLoaded())
        return -1;
    std::vector<uint8_t> blocks(static_cast<size_t>(count) * 340, 0);
    uint32_t returned = 0;
    if (!Sdk().DHNET_GetDevConfig(loginHandle, 3, -1, blocks.data(), static_cast<uint32_t>(blocks.size()), &returned, 500))
        return -1;
    const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(returned / 340));
    *outCount = n;
    for (int32_t c = 0; c < n; ++c) {
        const uint8_t* b = blocks.data() + static_cast<size_t>(c) * 340;
        auto* r = reinterpret_cast<uint8_t*>(&out[c]);
        std::memset(r, 0, 32);
        std::memcpy(r, b + 4, strnlen(reinterpret_cast<const char*>(b + 4), 31));
        for (int i = 0; i < 6; ++i) {
            std::memcpy(r + 32 + 5 * i, b + 38 + 24 * i, 4);
            r[35 + 5 * i] &= 0x7F;
            r[36 + 5 * i] = b[56 + 24 * i];
        }
        std::memcpy(r + 64, b + 184, 24);
        std::memcpy(r + 88, b + 208, 6);
        std::memcpy(r + 96, b + 220, 24);
        std::memcpy(r + 120, b + 244, 6);
        std::memcpy(r + 128, b + 252, 24);
        r[152] = b[276];
        std::memcpy(r + 156, b + 280, 24);
        r[180] = b[304];
        std::memcpy(r + 184, b + 308, 24);
        r[208] = b[332];
    }
    return 0;
}

SDK_EXPORT int32_t SDK_GetDvrRecordConfig(int32_t loginHandle, int32_t channel, SDK_WeekSchedule* first,
                                          SDK_WeekSchedule* second, SDK_WeekSchedule* third)
{
    if (loginHandle < 0 || !first || !second || !third || !ApiLoaded())
        return -1;
    uint8_t block[1184] = {};
    uint32_t returned = 0;
    if (!Sdk().DHNET_GetDevConfig(loginHandle, 5, channel, block, sizeof block, &returned, 500))
        return -1;
    std::memset(first, 0, sizeof *first);
    std::memset(second, 0, sizeof *second);
    std::memset(third, 0, sizeof *third);
    for (int day = 0; day < 7; ++day)
        for (int section = 0; section < 6; ++section) {
            const uint8_t* s = block + 4 + (day * 6 + section) * 28;
            const uint32_t mask = Read<uint32_t>(s);
            if (mask & 4)
                std::memcpy(first->segment[day][section], s + 4, 24);
            if (mask & 1)
                std::memcpy(second->segment[day][section], s + 4, 24);
            if (mask & 2)
                std::memcpy(third->segment[day][section], s + 4, 24);
        }
    return 0;
}

SDK_EXPORT int32_t SDK_SetDevConfig(int32_t loginHandle, int32_t channel, const void* record)
{
    if (loginHandle < 0 || !record || !ApiLoaded())
        return -1;
    // The caller's 20 bytes are what the device gets.
    uint8_t block[20];
    std::memcpy(block, record, sizeof block);
    return Sdk().DHNET_SetDevConfig(loginHandle, 10, channel, block, sizeof block, 500) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_GetChannelName(int32_t loginHandle, int32_t channel, char* out, int32_t)
{
    if (loginHandle < 0 || !out || !ApiLoaded())
        return -1;
    std::vector<char> text(32768, 0);
    int32_t error = 0;
    if (!Sdk().DHNET_GetNewDevConfig(loginHandle, "ChannelTitle", channel, text.data(),
                                     static_cast<uint32_t>(text.size()), &error, 5000))
        return -1;
    text.back() = '\0';
    DHCFG_ChannelTitle title;
    std::memset(&title, 0, sizeof title);
    if (!DHCFG_ParseData("ChannelTitle", text.data(), &title, sizeof title, nullptr))
        return 0;
    std::memcpy(out, title.name, 32);
    return 0;
}

SDK_EXPORT int32_t SDK_SetChannelName(int32_t loginHandle, int32_t channel, const char* name)
{
    if (loginHandle < 0 || !name || strnlen(name, 33) >= 33 || !ApiLoaded())
        return -1;
    uint8_t block[340] = {};
    uint32_t returned = 0;
    if (!Sdk().DHNET_GetDevConfig(loginHandle, 3, channel, block, sizeof block, &returned, 500))
        return -1;
    std::memset(block + 4, 0, 32);
    std::memcpy(block + 4, name, std::strlen(name));
    return Sdk().DHNET_SetDevConfig(loginHandle, 3, channel, block, sizeof block, 500) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_GetDeviceTime(int32_t loginHandle, int64_t* time)
{
    if (loginHandle < 0 || !time || !ApiLoaded())
        return -1;
    DHNET_Time t{};
    if (!Sdk().DHNET_QueryDeviceTime(loginHandle, &t, 5000))
        return SDK_ERR_RECORD_SEARCH;
    *time = BuildUp(t);
    return 0;
}

SDK_EXPORT int32_t SDK_SetDeviceTime(int32_t loginHandle, int64_t time)
{
    if (loginHandle < 0 || !ApiLoaded())
        return -1;
    DHNET_Time t{};
    if (!BreakDown(time, &t))
        return SDK_ERR_INVALID_ARGUMENT;
    return Sdk().DHNET_SetupDeviceTime(loginHandle, &t) ? 0 : SDK_ERR_SET_TIME;
}

SDK_EXPORT int32_t SDK_GetDevAlarmInfo(int32_t loginHandle, void* out)
{
    if (loginHandle < 0 || !out || !ApiLoaded())
        return -1;
    uint8_t block[56] = {};
    int32_t returned = 0;
    if (!Sdk().DHNET_QueryDevState(loginHandle, 1, block, sizeof block, &returned, 1000))
        return -1;
    std::memcpy(out, block, sizeof block);
    return 0;
}

SDK_EXPORT int32_t SDK_GetDiskInfo(int32_t loginHandle, SDK_DiskInfo* out)
{
    if (loginHandle < 0 || !out || !ApiLoaded())
        return -1;
    std::vector<uint8_t> block(3076, 0);
    int32_t returned = 0;
    if (!Sdk().DHNET_QueryDevState(loginHandle, 4, block.data(), 3076, &returned, 1000))
        return -1;
    // The host's record is smaller than the vendor's block: the block's start fills it.
    std::memcpy(out, block.data(), sizeof *out);
    return 0;
}

SDK_EXPORT int32_t SDK_GetDevDiskState(int32_t loginHandle, int32_t* noSpace, int32_t* diskError)
{
    if (loginHandle < 0 || !noSpace || !diskError || !ApiLoaded())
        return -1;
    std::vector<uint8_t> block(3076, 0);
    int32_t returned = 0;
    if (!Sdk().DHNET_QueryDevState(loginHandle, 4, block.data(), 3076, &returned, 1000) || returned != 3076)
        return SDK_ERR_DISK_STATE;
    *noSpace = 0;
    *diskError = 0;
    const int32_t count = std::min(Read<int32_t>(block.data()), 64);
    if (count <= 0)
        return 0;
    uint64_t free = 0;
    for (int32_t i = 0; i < 64; ++i) {
        const uint8_t* e = block.data() + 4 + i * 48;
        free += Read<uint32_t>(e + 4);
        if (Read<uint32_t>(e + 8) == 2)
            *diskError = 1;
    }
    if (free == 0)
        *noSpace = 1;
    return 0;
}

SDK_EXPORT int32_t SDK_GetDevRecordState(int32_t loginHandle, uint8_t* out, int32_t length)
{
    if (loginHandle < 0 || !out || length <= 0 || !ApiLoaded())
        return -1;
    int32_t returned = 0;
    if (!Sdk().DHNET_QueryDevState(loginHandle, 3, out, length, &returned, 1000))
        return -1;
    return returned == length ? 0 : SDK_ERR_RECORD_STATE;
}

SDK_EXPORT int32_t SDK_GetIOStateData(int32_t loginHandle, int32_t, int32_t* out)
{
    if (loginHandle < 0 || !out || !ApiLoaded())
        return -1;
    uint8_t block[128] = {};
    int32_t count = 0;
    if (!Sdk().DHNET_QueryIOState(loginHandle, 2, block, sizeof block, &count, 1000) || count <= 0)
        return -1;
    const int32_t n = std::min(count, 32);
    for (int32_t i = 0; i < n; ++i)
        out[i] = Read<uint16_t>(block + i * 4 + 2);
    return 0;
}

SDK_EXPORT int32_t SDK_ControlIOData(int32_t loginHandle, int32_t port, int32_t value)
{
    if (loginHandle < 0 || !ApiLoaded())
        return -1;
    uint8_t record[4];
    Write<uint16_t>(record, static_cast<uint16_t>(port));
    Write<uint16_t>(record + 2, static_cast<uint16_t>(value));
    return Sdk().DHNET_IOControl(loginHandle, 2, record, sizeof record) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_GetVideoDate(int32_t loginHandle, void* out)
{
    if (loginHandle < 0 || !out || !ApiLoaded())
        return -1;
    uint8_t block[176] = {};
    int32_t returned = 0;
    if (!Sdk().DHNET_QueryDevState(loginHandle, 22, block, sizeof block, &returned, 1000))
        return -1;
    auto* r = static_cast<uint8_t*>(out);
    Write<int32_t>(r, 60);
    Write<int32_t>(r + 4, 28);
    std::memcpy(r + 8, block, 24);
    Write<int32_t>(r + 32, 28);
    std::memcpy(r + 36, block + 24, 24);
    return 0;
}

SDK_EXPORT int32_t SDK_GetDeviceLog(int32_t loginHandle, const SDK_LogQuery* query, SDK_LogRecord* out, int32_t size,
                                    int32_t* count)
{
    if (loginHandle < 0 || !query || !ApiLoaded())
        return -1;
    const int32_t type = query->logType;
    if (type == 10 || type == 11) {
        if (count)
            *count = 0;
        return 0;
    }
    int32_t dhType = 0;
    switch (type) {
    case 1: dhType = 0; break;
    case 3: dhType = 1; break;
    case 4: dhType = 2; break;
    case 5: dhType = 3; break;
    case 6: dhType = 5; break;
    case 7: dhType = 6; break;
    case 8: dhType = 7; break;
    case 9: dhType = 8; break;
    case 2: case 12: case 13: case 14: case 15: dhType = 4; break;
    default: dhType = 0;
    }
    uint8_t request[DHNET_LOG_ENTRY_SIZE] = {};
    Write<int32_t>(request, dhType);
    std::memcpy(request + 4, query->start, 24);
    std::memcpy(request + 28, query->end, 24);
    const auto* q = reinterpret_cast<const uint8_t*>(query);
    Write<int32_t>(request + 52, Read<int32_t>(q + 64));
    Write<int32_t>(request + 56, Read<int32_t>(q + 64) + Read<int32_t>(q + 72));
    if (size < 0 || !count)
        return -1;
    std::vector<uint8_t> buffer(static_cast<size_t>(size), 0);
    int32_t returned = 0;
    *count = 0;
    if (!Sdk().DHNET_QueryLog(loginHandle, request, buffer.data(), size, &returned, 3000))
        return -1;
    const int32_t entries = std::min(returned, size) / DHNET_LOG_ENTRY_SIZE;
    // The host's buffer holds as many of its entries as the vendor's fit in the same size.
    const int32_t room = out ? size / static_cast<int32_t>(sizeof(SDK_LogRecord)) : 0;
    for (int32_t i = 0; i < entries && *count < room; ++i) {
        const uint8_t* e = buffer.data() + i * DHNET_LOG_ENTRY_SIZE;
        const uint16_t dh = Read<uint16_t>(e);
        if ((type == 12 && dh != 768) || (type == 13 && dh != 773) || (type == 14 && dh != 780) ||
            (type == 15 && dh != 771))
            continue;
        if (type < 1 || (type > 9 && type < 12) || type > 15)
            continue;
        const uint32_t packed = Read<uint32_t>(e + 4);
        auto* r = reinterpret_cast<uint8_t*>(&out[*count]);
        std::memset(r, 0, sizeof(SDK_LogRecord));
        const int32_t host = HostLogType(dh);
        Write<int32_t>(r + 4, static_cast<int32_t>((packed >> 26) + 2000));
        Write<int32_t>(r + 8, static_cast<int32_t>((packed >> 22) & 0xF));
        Write<int32_t>(r + 12, static_cast<int32_t>((packed >> 17) & 0x1F));
        Write<int32_t>(r + 16, static_cast<int32_t>((packed >> 12) & 0x1F));
        Write<int32_t>(r + 20, static_cast<int32_t>((packed >> 6) & 0x3F));
        Write<int32_t>(r + 24, static_cast<int32_t>(packed & 0x3F));
        Write<int32_t>(r + 28, host);
        const bool wide = host >= 65 && host <= 72;
        std::memcpy(r + 32, e + (wide ? 36 : 8), 8);
        std::memcpy(r + 40, e + (wide ? 44 : 16), 8);
        const bool first = (host >= 1 && host <= 3) || (host >= 5 && host <= 17);
        const bool second = host >= 37 && host <= 40;
        Write<int32_t>(r + 64, first ? 1 : second ? 2 : 0);
        Write<int32_t>(r + 68, first || second ? e[35] : 0);
        ++*count;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_GetDVRLinkChannel(int32_t loginHandle, int32_t channel, int32_t kind, SDK_LinkChannel* out)
{
    uint32_t command = 0;
    switch (kind) {
    case 1: command = 60; break;
    case 3: command = 59; break;
    case 4: command = 61; break;
    case 16: command = 57; break;
    case 17: command = 58; break;
    default: return 0;
    }
    if (loginHandle < 0 || !out || !ApiLoaded())
        return -1;
    const uint32_t size = kind == 3 ? 3164 : 2136;
    std::vector<uint8_t> block(size, 0);
    uint32_t returned = 0;
    if (!Sdk().DHNET_GetDevConfig(loginHandle, command, channel, block.data(), size, &returned, 500))
        return -1;
    // The vendor block: an enable word, 32 channel bytes from 4, then the week from 36
    // (7 days x 6 sections of an enable word and six time fields).
    out->count = 32;
    for (int i = 0; i < 32; ++i)
        if (block[4 + i] == 1)
            out->linked[i] = 1;
    std::memset(&out->schedule, 0, sizeof out->schedule);
    for (int day = 0; day < 7; ++day)
        for (int section = 0; section < 6; ++section) {
            const uint8_t* s = block.data() + 36 + (day * 6 + section) * 28;
            if (kind == 16 || Read<uint32_t>(s) != 0)
                std::memcpy(out->schedule.segment[day][section], s + 4, 24);
        }
    return 0;
}

SDK_EXPORT int32_t SDK_RebootDev(int32_t loginHandle)
{
    DH_REQUIRE_SDK(SDK_ERR_REBOOT);
    return Sdk().DHNET_RebootDev(loginHandle) ? 0 : SDK_ERR_REBOOT;
}

SDK_EXPORT int32_t SDK_GetDVRIPByResolveSvr(const char* server, uint16_t serverPort, const char* name,
                                            uint16_t nameLength, const char* serial, uint16_t serialLength,
                                            char* outAddress)
{
    DH_REQUIRE_SDK(SDK_ERR_RESOLVE);
    for (int attempt = 0; attempt < 3; ++attempt)
        if (Sdk().DHNET_GetDVRIPByResolveSvr(server, serverPort, name, nameLength, serial, serialLength, outAddress))
            return 0;
    KLOG(kelmar::LOG_OFF, "\n pchServerIP : %s, wServerPort : %d, sDVRSerial : %s", server ? server : "", serverPort,
         serial ? serial : "");
    return SDK_ERR_RESOLVE;
}
