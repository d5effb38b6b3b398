// Payloads of the transport's alarm-data callback, by data kind. The fields that carried a
// 32-bit address are pointer-sized here and keep their order; every other byte keeps its
// place up to the first such field. A payload and every block it points to are valid only
// during the callback.
#pragma once

#include <cstddef>
#include <cstdint>

enum DatarelayAlarmDataKind : int32_t {
    DATARELAY_ALARM_EVENT_11 = 11,
    DATARELAY_ALARM_EVENT_12 = 12,
    DATARELAY_ALARM_EVENT_13 = 13,
    DATARELAY_ALARM_EVENT_14 = 14,
    DATARELAY_ALARM_EVENT_15 = 15,
    DATARELAY_ALARM_PICTURE_16 = 16,
    DATARELAY_ALARM_EVENT_22 = 22,
    DATARELAY_ALARM_EVENT_23 = 23,
    DATARELAY_ALARM_EVENT_24 = 24,
    DATARELAY_ALARM_PICTURE_25 = 25,
    DATARELAY_ALARM_EVENT_26 = 26,
    DATARELAY_ALARM_EVENT_27 = 27,
    DATARELAY_ALARM_EVENT_28 = 28,
    DATARELAY_ALARM_PICTURE_29 = 29,
    DATARELAY_ALARM_FETCHED_PICTURE = 33
};

enum : int {
    DATARELAY_ALARM_ITEM_SIZE = 16,        // one item of the event families A and B
    DATARELAY_ALARM_BLOCK_SIZE = 1260,     // the extra block of family A
    DATARELAY_ALARM_ZONE_BLOCK_SIZE = 292, // the block of family C
    DATARELAY_ALARM_TARGET_SIZE = 1080     // one item of family C
};

// Family A: kinds 11, 15, 22, 23, 26, 27, 28.
struct DatarelayAlarmEventA {
    int32_t nReserved0;
    int32_t nEventCode;
    int32_t nChannel;
    int32_t nEventId;
    char szText[64];
    char szServerName[64];       // kind 28: the face server that reported it
    unsigned char reserved[192];
    int32_t nItemCount;
    const void* pItems;          // nItemCount items of DATARELAY_ALARM_ITEM_SIZE bytes
    const void* pBlock;          // DATARELAY_ALARM_BLOCK_SIZE bytes, or null
};
static_assert(offsetof(DatarelayAlarmEventA, nEventCode) == 4, "event layout");
static_assert(offsetof(DatarelayAlarmEventA, szText) == 16, "event layout");
static_assert(offsetof(DatarelayAlarmEventA, szServerName) == 80, "event layout");
static_assert(offsetof(DatarelayAlarmEventA, nItemCount) == 336, "event layout");
static_assert(offsetof(DatarelayAlarmEventA, pItems) == 344, "event layout");
static_assert(sizeof(DatarelayAlarmEventA) == 360, "event layout");

// Family B: kinds 12 and 13; no addresses, the layout is the device's own.
struct DatarelayAlarmEventB {
    int32_t nReserved0;
    int32_t nEventCode;
    int32_t nChannel;
    int32_t nEventId;
    char szText[64];
    unsigned char reserved[320];
    unsigned char item[DATARELAY_ALARM_ITEM_SIZE];
};
static_assert(offsetof(DatarelayAlarmEventB, item) == 400, "event layout");
static_assert(sizeof(DatarelayAlarmEventB) == 416, "event layout");

// Family C: kinds 14 and 24.
struct DatarelayAlarmEventC {
    int32_t nReserved0;
    int32_t nEventCode;
    int32_t nChannel;
    int32_t nEventId;
    unsigned char reserved[320];
    int32_t nZoneCount;
    const void* pZoneBlock;      // DATARELAY_ALARM_ZONE_BLOCK_SIZE bytes when nZoneCount > 0
    int32_t nTargetCount;
    const void* pTargets;        // nTargetCount items of DATARELAY_ALARM_TARGET_SIZE bytes
};
static_assert(offsetof(DatarelayAlarmEventC, nZoneCount) == 336, "event layout");
static_assert(offsetof(DatarelayAlarmEventC, pZoneBlock) == 344, "event layout");
static_assert(offsetof(DatarelayAlarmEventC, nTargetCount) == 352, "event layout");
static_assert(sizeof(DatarelayAlarmEventC) == 368, "event layout");

// A picture of an event: kinds 16, 25, 29.
struct DatarelayAlarmPicture {
    int32_t nChannel;
    int32_t nEventId;
    char szCaptureTime[64];      // "%04d-%02d-%02d %02d:%02d:%02d"
    int32_t nValue;
    int32_t nIndex;
    const void* pData;
    int32_t nSize;
    uint8_t byStored;            // non-zero: the device side stored it at szStoredPath
    char szStoredPath[128];
    char szServerName[64];       // kind 29: the face server that reported it
};
static_assert(offsetof(DatarelayAlarmPicture, nValue) == 72, "picture layout");
static_assert(offsetof(DatarelayAlarmPicture, pData) == 80, "picture layout");
static_assert(offsetof(DatarelayAlarmPicture, nSize) == 88, "picture layout");
static_assert(offsetof(DatarelayAlarmPicture, byStored) == 92, "picture layout");
static_assert(offsetof(DatarelayAlarmPicture, szStoredPath) == 93, "picture layout");

// A picture fetched on request: kind 33.
struct DatarelayFetchedPicture {
    const void* pData;
    int32_t nSize;
    int32_t nReserved;
    int32_t nChannel;
    char szName[256];
};
static_assert(offsetof(DatarelayFetchedPicture, nSize) == 8, "picture layout");
static_assert(offsetof(DatarelayFetchedPicture, nChannel) == 16, "picture layout");
static_assert(offsetof(DatarelayFetchedPicture, szName) == 20, "picture layout");
