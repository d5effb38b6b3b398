// The fixed-size records the console and its pages exchange (little-endian, packed). Each
// page shows one record and writes its edits back into it; the device connection fills the
// records from the recorder's blocks and stores them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vistaconf {

#pragma pack(push, 1)

// One card of the network record (configuration command 2).
struct NetCardEntry {
    char ip[16];             // dotted texts, zero-terminated, zero-padded
    char mask[16];
    char gateway[16];
    uint8_t kept1[2];
    uint8_t flags;           // 2: DHCP on; 4: the device's own bit
    uint8_t kept2;
    char mac[40];            // shown only
};

// What the recorder reports of its cards' addresses: the static ones and those DHCP gave.
struct CardAddressReport {
    struct Card {
        char staticIp[16];
        char staticMask[16];
        char staticGateway[16];
        char dhcpIp[16];
        char dhcpMask[16];
        char dhcpGateway[16];
    };
    uint8_t head[8];
    Card cards[2];
};

// One period of a day's record plan. An end of 24:00:00 is the end of the day.
struct RecordTimeSection {
    int32_t typeFlags;       // 4 regular, 1 motion, 2 alarm
    int32_t startHour;
    int32_t startMinute;
    int32_t startSecond;
    int32_t endHour;
    int32_t endMinute;
    int32_t endSecond;
};

// One channel's weekly plan: six periods for each day, Sunday first.
struct ChannelRecordPlan {
    uint8_t head[4];
    RecordTimeSection days[7][6];
    uint8_t tail[4];
};

struct VersionData {
    int32_t videoInputs;
    int32_t audioInputs;
    int32_t alarmInputs;
    int32_t alarmOutputs;
    char serial[48];
    uint8_t reserved1[80];
    char version[128];
    uint8_t reserved2[1024];
};

struct TcpIpData {
    int32_t portCount;
    uint8_t network[1928];   // configuration command 2
    uint8_t dns[288];        // configuration command 28
    int32_t reportPresent;
    uint8_t report[200];     // CardAddressReport
};

struct RecordPlanData {
    int32_t channelCount;
    uint8_t plan[37888];     // configuration command 5: 32 x ChannelRecordPlan
};

// One disk as a state query lists it.
struct DiskEntry {
    uint32_t totalMb;
    uint32_t freeMb;
    uint8_t state;           // 0 sleeping, 1 running, 2 error
    uint8_t number;          // counted from 0
    uint8_t kept[2];
};

// The disks of one state query: the first `count` entries (at most 256).
struct DiskList {
    int32_t count;
    DiskEntry entries[256];
};

struct DiskData {
    int32_t firstPresent;
    DiskList firstList;
    int32_t secondPresent;
    DiskList secondList;
    int32_t target;          // 0 first list, 1 second list
    int32_t parameter;       // the operation block: parameter, disk index, operation
    int32_t diskIndex;
    int32_t operation;
};

#pragma pack(pop)

static_assert(sizeof(VersionData) == 1296, "VersionData");
static_assert(offsetof(VersionData, serial) == 16 && offsetof(VersionData, version) == 144, "VersionData fields");
static_assert(sizeof(TcpIpData) == 2424, "TcpIpData");
static_assert(offsetof(TcpIpData, dns) == 1932 && offsetof(TcpIpData, report) == 2224, "TcpIpData fields");
static_assert(sizeof(RecordPlanData) == 37892 && offsetof(RecordPlanData, plan) == 4, "RecordPlanData");
static_assert(sizeof(RecordPlanData::plan) == 32 * sizeof(ChannelRecordPlan), "RecordPlanData channels");
static_assert(sizeof(TcpIpData::report) == sizeof(CardAddressReport), "TcpIpData report");
static_assert(sizeof(NetCardEntry) == 92, "NetCardEntry");
static_assert(offsetof(NetCardEntry, mask) == 16 && offsetof(NetCardEntry, gateway) == 32 &&
                  offsetof(NetCardEntry, kept1) == 48 && offsetof(NetCardEntry, flags) == 50 &&
                  offsetof(NetCardEntry, kept2) == 51 && offsetof(NetCardEntry, mac) == 52,
              "NetCardEntry fields");
static_assert(sizeof(CardAddressReport) == 200, "CardAddressReport");
static_assert(offsetof(CardAddressReport, cards) == 8 && sizeof(CardAddressReport::Card) == 96 &&
                  offsetof(CardAddressReport::Card, staticMask) == 16 &&
                  offsetof(CardAddressReport::Card, staticGateway) == 32 &&
                  offsetof(CardAddressReport::Card, dhcpIp) == 48 && offsetof(CardAddressReport::Card, dhcpMask) == 64 &&
                  offsetof(CardAddressReport::Card, dhcpGateway) == 80,
              "CardAddressReport fields");
static_assert(sizeof(RecordTimeSection) == 28, "RecordTimeSection");
static_assert(offsetof(RecordTimeSection, startHour) == 4 && offsetof(RecordTimeSection, startSecond) == 12 &&
                  offsetof(RecordTimeSection, endHour) == 16 && offsetof(RecordTimeSection, endSecond) == 24,
              "RecordTimeSection fields");
static_assert(sizeof(ChannelRecordPlan) == 1184, "ChannelRecordPlan");
static_assert(offsetof(ChannelRecordPlan, days) == 4 && offsetof(ChannelRecordPlan, tail) == 1180 &&
                  sizeof(ChannelRecordPlan::days[0]) == 168,
              "ChannelRecordPlan fields");
static_assert(sizeof(DiskEntry) == 12, "DiskEntry");
static_assert(offsetof(DiskEntry, freeMb) == 4 && offsetof(DiskEntry, state) == 8 && offsetof(DiskEntry, number) == 9,
              "DiskEntry fields");
static_assert(sizeof(DiskList) == 3076 && offsetof(DiskList, entries) == 4, "DiskList");
static_assert(sizeof(DiskData) == 6176, "DiskData");
static_assert(offsetof(DiskData, firstList) == 4 && offsetof(DiskData, secondPresent) == 3080 &&
                  offsetof(DiskData, secondList) == 3084,
              "DiskData lists");
static_assert(offsetof(DiskData, target) == 6160 && offsetof(DiskData, parameter) == 6164, "DiskData fields");

// Blocks inside the records.
constexpr int kNetCardOffset = 32;     // card n of the network record at 32 + n * 92
constexpr int kNetCardSize = sizeof(NetCardEntry);
constexpr int kDiskListEntries = sizeof(DiskList::entries) / sizeof(DiskEntry);
constexpr int kPlanChannelSize = sizeof(ChannelRecordPlan);
constexpr int kPlanChannels = 32;
constexpr int kPlanDaySize = sizeof(ChannelRecordPlan::days[0]);  // six sections

// Copies a block out of a record's bytes and back in: the blocks sit at any byte offset.
template <class Block>
Block LoadBlock(const void* at)
{
    static_assert(std::is_trivially_copyable<Block>::value, "a block is plain bytes");
    Block block;
    std::memcpy(&block, at, sizeof block);
    return block;
}

template <class Block>
void StoreBlock(void* at, const Block& block)
{
    static_assert(std::is_trivially_copyable<Block>::value, "a block is plain bytes");
    std::memcpy(at, &block, sizeof block);
}

// Reads a little-endian int32 at a byte offset.
int32_t ReadInt32(const void* block, size_t offset);
void WriteInt32(void* block, size_t offset, int32_t value);

} // namespace vistaconf
