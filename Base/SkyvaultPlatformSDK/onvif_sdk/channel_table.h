#pragma once
// The channel table of one device: which profile each channel's main, sub and JPEG stream
// use, worked out from the profile list alone, so every child (live streams, snapshots, PTZ,
// the alarm task's token maps) agrees on what "channel 2, sub stream" means.
//
// Five entries per channel: 0 main stream, 1 sub stream, 2 JPEG stream, 3 and 4 unused.
#include <cstdint>
#include <string>
#include <vector>

#include "onvif_sdk/media_operator.h"

namespace onvif_sdk {

constexpr int32_t streams_per_channel = 5;
constexpr int32_t max_channels = 128;

// Five profile tokens per channel (empty where the channel has no such stream).
std::vector<std::string> build_channel_table(const std::vector<profile_info>& profiles);

// Whether a new profile list would leave streams and their encoders as they are (names,
// source and PTZ tokens do not count).
bool same_profile_list(const std::vector<profile_info>& a, const std::vector<profile_info>& b);

}  // namespace onvif_sdk
