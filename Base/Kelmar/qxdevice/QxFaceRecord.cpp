#include "QxFaceRecord.h"

#include <cstring>

namespace qx {

namespace {
void Text(uint8_t* out, size_t to, const uint8_t* in, size_t from, size_t size)
{
    const size_t length = strnlen(reinterpret_cast<const char*>(in + from), size - 1);
    std::memcpy(out + to, in + from, length);
    out[to + length] = 0;
}
} // namespace

void ConvertFaceImage(const uint8_t* vendor, uint8_t* out)
{
    std::memset(out, 0, kFaceImageHostSize);
    Text(out, 0, vendor, 0, 32);
    std::memcpy(out + 32, vendor + 32, 28);
    std::memcpy(out + 64, vendor + 60, 24);
}

void ConvertFaceRecord(const uint8_t* v, uint8_t* out)
{
    std::memset(out, 0, kFaceCompareSize);
    Text(out, 0, v, 0, 32);
    std::memcpy(out + 32, v + 32, 4);
    Text(out, 36, v, 60, 32);
    Text(out, 68, v, 92, 32);
    Text(out, 100, v, 124, 32);
    std::memcpy(out + 132, v + 156, 812);
    std::memcpy(out + 944, v + 1160, 4);
    ConvertFaceImage(v + 1164, out + 948);
    Text(out, 1036, v, 1380, 128);
    std::memcpy(out + 1168, v + 36, 24);
    std::memcpy(out + 1196, v + 1644, 24);
    std::memcpy(out + 1224, v + 1668, 28);
    std::memcpy(out + 1252, v + 1696, 4);
}

} // namespace qx
