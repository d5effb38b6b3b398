#include "RecordAttribute.h"

#include "TextUtil.h"

namespace recordattr {

void CopyResult(unsigned char* dst, const unsigned char* raw)
{
    std::memset(dst, 0, kSize);
    std::memcpy(dst + 4, raw + 4, 8);
    std::memcpy(dst + 16, raw + 16, 16);
    CopyText(reinterpret_cast<char*>(dst + 32), 64, reinterpret_cast<const char*>(raw + 32), 64);
    std::memcpy(dst + 96, raw + 96, 4);
    CopyText(reinterpret_cast<char*>(dst + 100), 512, reinterpret_cast<const char*>(raw + 100), 512);
}

void FillCondition(unsigned char* condition, const char* deviceId, int32_t channel, int32_t value, int64_t start,
                   int64_t end, const char* text)
{
    std::memset(condition, 0, 160);
    CopyText(reinterpret_cast<char*>(condition), 64, deviceId, 256);
    std::memcpy(condition + 64, &channel, 4);
    const int32_t low = value & 0xffff;
    const int32_t high = static_cast<int32_t>((static_cast<uint32_t>(value) >> 16) & 0xffff);
    std::memcpy(condition + 68, &low, 4);
    std::memcpy(condition + 72, &high, 4);
    std::memcpy(condition + 80, &start, 8);
    std::memcpy(condition + 88, &end, 8);
    CopyText(reinterpret_cast<char*>(condition + 96), 64, text, 256);
}

void SetConditionStart(unsigned char* condition, int64_t start)
{
    std::memcpy(condition + 80, &start, 8);
}

}  // namespace recordattr
