#include "TextUtil.h"

#include "FixedText.h"

#include <algorithm>
#include <cstring>

std::size_t BoundedLength(const char* src, std::size_t max)
{
    if (!src)
        return 0;
    const void* end = std::memchr(src, '\0', max);
    return end ? static_cast<std::size_t>(static_cast<const char*>(end) - src) : max;
}

void CopyText(char* dst, std::size_t capacity, const char* src, std::size_t srcMax)
{
    // Only look as far as we could copy plus one byte, to know whether it was cut.
    const std::size_t look = srcMax < capacity ? srcMax : capacity;
    fixedtext::copy(dst, capacity, src, BoundedLength(src, look));
}

bool TextFits(const char* src, std::size_t capacity, std::size_t srcMax)
{
    if (!src)
        return true;
    const std::size_t look = srcMax < capacity ? srcMax : capacity;
    return BoundedLength(src, look) < capacity;
}

void CopyField(char* dst, std::size_t dstSize, const char* src, std::size_t srcSize)
{
    std::memcpy(dst, src, std::min(dstSize, srcSize));
}
