// The 616-byte record-file descriptor and the 160-byte search condition as Nexcore reads and
// builds them; both cross to the transport library by value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The search condition the transport receives by value; the device reads it at these offsets.
#pragma pack(push, 1)
struct RecordQueryCond {
    char szDeviceId[64];  // NUL-terminated within its 64 bytes
    int32_t nChannel;
    int32_t nValueLow;    // low 16 bits of the request's value
    int32_t nValueHigh;   // high 16 bits of the request's value
    int32_t nReserved;
    int64_t tStart;       // seconds since 1970
    int64_t tEnd;
    char szText[64];      // the condition text, NUL-terminated within its 64 bytes
};
#pragma pack(pop)
static_assert(sizeof(RecordQueryCond) == 160, "search condition layout");
static_assert(offsetof(RecordQueryCond, nChannel) == 64, "search condition layout");
static_assert(offsetof(RecordQueryCond, nValueLow) == 68, "search condition layout");
static_assert(offsetof(RecordQueryCond, nValueHigh) == 72, "search condition layout");
static_assert(offsetof(RecordQueryCond, nReserved) == 76, "search condition layout");
static_assert(offsetof(RecordQueryCond, tStart) == 80, "search condition layout");
static_assert(offsetof(RecordQueryCond, tEnd) == 88, "search condition layout");
static_assert(offsetof(RecordQueryCond, szText) == 96, "search condition layout");

namespace recordattr {

constexpr int kSize = 616;
constexpr int kPlayKindAt = 0;
constexpr int kStartAt = 16;
constexpr int kEndAt = 24;

constexpr int kPlayByFile = 1;
constexpr int kPlayByTime = 2;

inline int32_t PlayKind(const void* block)
{
    int32_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(block) + kPlayKindAt, sizeof(v));
    return v;
}
inline int64_t StartTime(const void* block)
{
    int64_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(block) + kStartAt, sizeof(v));
    return v;
}
inline int64_t EndTime(const void* block)
{
    int64_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(block) + kEndAt, sizeof(v));
    return v;
}

// A search result entry as the client receives it: the device's values at 4, 8, 16, 24 and
// 96 and its two texts, bounded; the request-only fields stay 0.
void CopyResult(unsigned char* dst, const unsigned char* raw);

// The search condition, zeroed, then: device id and condition text each cut to fit with
// their NUL, the channel, the two 16-bit halves of the request value, start and end time.
void FillCondition(RecordQueryCond& condition, const char* deviceId, int32_t channel, int32_t value, int64_t start,
                   int64_t end, const char* text);
void SetConditionStart(RecordQueryCond& condition, int64_t start);

}  // namespace recordattr
