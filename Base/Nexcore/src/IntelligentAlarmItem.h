// One intelligent alarm queued on its alarm channel until its picture comes: a deep copy of
// the transport's event record, so that nothing points into the transport's memory once its
// callback returns. The 804 notice hands out addresses inside the copy.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct IntelligentAlarmItem {
    int32_t channel = 0;
    int32_t key = 0;            // the event id its picture is matched by
    char timeText[64] = {};     // the picture's capture time, once it arrived
    int32_t dataKind = 0;
    int32_t eventCode = 0;      // after the channel adjustment
    int32_t handle = 0;         // the callback's login or link handle
    int32_t referenceValue = 0;
    int32_t pictureValue = 0;
    int32_t pictureReady = 0;
    char model[64] = {};
    // The event record with its pointer fields naming the owned blocks below.
    std::vector<unsigned char> detail;
    std::vector<unsigned char> items;
    std::vector<unsigned char> block;
    std::vector<unsigned char> targets;
    int32_t delivered = 0;
    int64_t timeStamp = 0;      // when queued, then when delivered

    // Fields the notices read, by family; null or 0 when the family has none.
    int32_t ItemCount() const;
    const void* ItemAddress() const;
    const void* BlockAddress() const;
    const char* Text() const;
};

// A copy of the transport's event record of that kind; null for a kind that is no event,
// a size too small for its record, or a record whose blocks cannot be copied.
std::unique_ptr<IntelligentAlarmItem> CopyAlarmEvent(int32_t kind, const void* payload, int32_t size);

// Rewrites the event code and channel inside the copied record (every family keeps them at
// bytes 4 and 8).
void SetRecordCodeAndChannel(IntelligentAlarmItem& item, int32_t code, int32_t channel);
