#pragma once

#include <cstddef>

// Layouts of the blocks that travel with the records.

// One recorded-file descriptor: in byExtra, and one after the other in the list a record
// search hands back.
constexpr std::size_t kRecordFileBytes = 616;

// The channel names a login reply brings: at most kMaxChannelNames entries of
// kChannelNameBytes each, the layout of a device record's channelNames.
constexpr int kMaxChannelNames = 256;
constexpr std::size_t kChannelNameBytes = 64;
