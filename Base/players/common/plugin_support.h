// Pieces every player plug-in shares: the frame-type codes, the open-stream type table and
// the conversion of a frame's local date and time to seconds since 1970.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>

namespace playsdk {

// The library's frame type as the one code the host sees for all vendors.
inline int32_t translateFrameType(int32_t libraryType) {
    switch (libraryType) {
    case 1: return 3;
    case 3: return 5;
    case 7: return 4;
    case 100: return 2;
    case 101: return 1;
    default: return 0;
    }
}

// Port to open-stream type, filled by PlaySDK_SetOpenStreamType and read by PlaySDK_Play.
class OpenStreamTypes {
public:
    void set(int32_t port, int32_t type) {
        std::lock_guard<std::mutex> lock(mutex_);
        types_[port] = type;
    }
    // A released port is handed out again: its next stream starts from the default type.
    void forget(int32_t port) {
        std::lock_guard<std::mutex> lock(mutex_);
        types_.erase(port);
    }
    // True when decoded frames of the port go to the host's decode callback: no entry, or a
    // type other than 2.
    bool routesToDecodeCallback(int32_t port) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = types_.find(port);
        return it == types_.end() || it->second != 2;
    }

private:
    std::mutex mutex_;
    std::map<int32_t, int32_t> types_;
};

// The fields read as local time (daylight saving left to the C library); 0 when they do not
// make a time.
inline int64_t localTimeToSeconds(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&t);
    return seconds == static_cast<std::time_t>(-1) ? 0 : static_cast<int64_t>(seconds);
}

}  // namespace playsdk

#include "PlaySDK.h"

// The records the host shares with the plug-ins keep their 32-bit layout on every platform.
static_assert(sizeof(PlaySDK_FrameInfo) == 24, "six 32-bit values");
static_assert(sizeof(PlaySDK_Rect) == 16, "four 32-bit values");
