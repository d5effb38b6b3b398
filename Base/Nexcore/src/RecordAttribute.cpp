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

void FillCondition(RecordQueryCond& condition, const char* deviceId, int32_t channel, int32_t value, int64_t start,
                   int64_t end, const char* text)
{
    std::memset(&condition, 0, sizeof(condition));
    CopyText(condition.szDeviceId, sizeof(condition.szDeviceId), deviceId, 256);
    condition.nChannel = channel;
    condition.nValueLow = value & 0xffff;
    condition.nValueHigh = static_cast<int32_t>((static_cast<uint32_t>(value) >> 16) & 0xffff);
    condition.tStart = start;
    condition.tEnd = end;
    CopyText(condition.szText, sizeof(condition.szText), text, 256);
}

void SetConditionStart(RecordQueryCond& condition, int64_t start)
{
    condition.tStart = start;
}

}  // namespace recordattr
