// The fixed-size records the console and its pages exchange (little-endian, packed). Each
// page shows one record and writes its edits back into it; the device connection fills the
// records from the recorder's blocks and stores them back.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vistaconf {

#pragma pack(push, 1)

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
    uint8_t report[200];     // the cards' static and assigned addresses
};

struct RecordPlanData {
    int32_t channelCount;
    uint8_t plan[37888];     // configuration command 5, 32 channels
};

struct DiskData {
    int32_t firstPresent;
    uint8_t firstList[3076];
    int32_t secondPresent;
    uint8_t secondList[3076];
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
static_assert(sizeof(RecordPlanData) == 37892, "RecordPlanData");
static_assert(sizeof(DiskData) == 6176, "DiskData");
static_assert(offsetof(DiskData, target) == 6160 && offsetof(DiskData, parameter) == 6164, "DiskData fields");

// Blocks inside the records.
constexpr int kNetCardOffset = 32;     // card n of the network record at 32 + n * 92
constexpr int kNetCardSize = 92;
constexpr int kDiskListEntries = 256;
constexpr int kDiskEntrySize = 12;
constexpr int kPlanChannelSize = 1184; // one channel of the record plan
constexpr int kPlanChannels = 32;
constexpr int kPlanDaySize = 168;      // six 28-byte sections

// Reads a little-endian int32 at a byte offset.
int32_t ReadInt32(const void* block, size_t offset);
void WriteInt32(void* block, size_t offset, int32_t value);

} // namespace vistaconf
