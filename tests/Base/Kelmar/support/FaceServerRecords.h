// The byte records of the face-server operations as the tests fill and read them: a field
// read out at its offset, and a camera record made from its parts.
#pragma once

#include "DatarelayFaceServer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The text at offset: up to its NUL, never past size bytes.
inline std::string Text(const void* record, size_t offset, size_t size = 64)
{
    const char* p = static_cast<const char*>(record) + offset;
    return std::string(p, strnlen(p, size));
}

// The 32-bit word at offset, which need not be aligned.
inline int32_t Word(const void* record, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, static_cast<const char*>(record) + offset, 4);
    return value;
}

// A camera record: the key at 0, the device's address at 128, its port at 384, the channel
// at 388; every other byte zero.
inline std::vector<uint8_t> Camera(const char* address, int32_t port, int32_t channel, const char* key = "")
{
    std::vector<uint8_t> record(DATARELAY_FACE_CAMERA_SIZE, 0);
    std::snprintf(reinterpret_cast<char*>(record.data()), 64, "%s", key);
    std::snprintf(reinterpret_cast<char*>(record.data()) + 128, 256, "%s", address);
    std::memcpy(record.data() + 384, &port, 4);
    std::memcpy(record.data() + 388, &channel, 4);
    return record;
}
