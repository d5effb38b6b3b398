// Builders for the transport's alarm payloads and device alarm events used by the alarm tests.
#pragma once

#include "DatarelayAlarmData.h"
#include "IDatarelay.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace alarmtest {

// The device alarm event (kind 10) data words: handle, channel, sub-kind, state, value and
// a text from byte 20.
inline std::vector<int32_t> AlarmWords(int handle, int channel, int subKind, int state, int value = 0,
                                       const std::string& text = std::string())
{
    std::vector<int32_t> words(5 + 16, 0);
    words[0] = handle;
    words[1] = channel;
    words[2] = subKind;
    words[3] = state;
    words[4] = value;
    std::memcpy(words.data() + 5, text.data(), std::min<std::size_t>(text.size(), 63));
    return words;
}

template <typename T>
std::vector<unsigned char> Bytes(const T& record)
{
    const auto* b = reinterpret_cast<const unsigned char*>(&record);
    return std::vector<unsigned char>(b, b + sizeof(T));
}

inline DatarelayAlarmEventA EventA(int code, int channel, int eventId, const std::string& text = "event")
{
    DatarelayAlarmEventA e;
    std::memset(&e, 0, sizeof(e));
    e.nEventCode = code;
    e.nChannel = channel;
    e.nEventId = eventId;
    std::strncpy(e.szText, text.c_str(), sizeof(e.szText) - 1);
    return e;
}

inline DatarelayAlarmEventB EventB(int code, int channel, int eventId, const std::string& text = "event")
{
    DatarelayAlarmEventB e;
    std::memset(&e, 0, sizeof(e));
    e.nEventCode = code;
    e.nChannel = channel;
    e.nEventId = eventId;
    std::strncpy(e.szText, text.c_str(), sizeof(e.szText) - 1);
    for (int i = 0; i < DATARELAY_ALARM_ITEM_SIZE; ++i)
        e.item[i] = static_cast<unsigned char>(0xB0 + i);
    return e;
}

inline DatarelayAlarmEventC EventC(int code, int channel, int eventId)
{
    DatarelayAlarmEventC e;
    std::memset(&e, 0, sizeof(e));
    e.nEventCode = code;
    e.nChannel = channel;
    e.nEventId = eventId;
    return e;
}

inline DatarelayAlarmPicture Picture(int channel, int eventId, int index, const std::vector<unsigned char>& jpeg,
                                     const std::string& captureTime = "2026-03-04 05:06:07")
{
    DatarelayAlarmPicture p;
    std::memset(&p, 0, sizeof(p));
    p.nChannel = channel;
    p.nEventId = eventId;
    p.nIndex = index;
    p.nValue = 77;
    std::strncpy(p.szCaptureTime, captureTime.c_str(), sizeof(p.szCaptureTime) - 1);
    p.pData = jpeg.data();
    p.nSize = static_cast<int32_t>(jpeg.size());
    return p;
}

// Bytes that look like a small JPEG and differ per seed.
inline std::vector<unsigned char> Jpeg(int seed, std::size_t size = 700)
{
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((i * 31 + seed * 7) & 0xFF);
    bytes[0] = 0xFF;
    bytes[1] = 0xD8;
    bytes[size - 2] = 0xFF;
    bytes[size - 1] = 0xD9;
    return bytes;
}

}  // namespace alarmtest
