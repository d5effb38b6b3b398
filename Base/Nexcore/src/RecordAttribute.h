// The 616-byte record-file descriptor and the 160-byte search condition as Nexcore reads and
// builds them; both cross to the transport library by value.
#pragma once

#include <cstdint>
#include <cstring>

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

// The search condition: device id (64 bytes), channel, the two 16-bit halves of the request
// value, start and end time, condition text (64 bytes).
void FillCondition(unsigned char* condition, const char* deviceId, int32_t channel, int32_t value, int64_t start,
                   int64_t end, const char* text);
void SetConditionStart(unsigned char* condition, int64_t start);

}  // namespace recordattr
