#pragma once

#include <QList>

// The window polling list a scene decoder takes: a count and up to 36 source entries, each
// naming the source device's address, port, account and channel. The block is allocated per
// decoder and travels with the polling command; the reply's notice frees it.
namespace PollingList {

enum class Kind {
    DecoderLink,  // word 20: 0, link flag: 1
    TvWallLink,   // word 20: 20, link flag: 0
};

// Builds a list of the channel keys' sources (device id * 10000 + channel * 10 + type), at
// most 36; a source whose device is not registered is sent with empty texts and port 0.
// Null when the block cannot be allocated. The passwords go only into the block.
void* build(const QList<int>& channelKeys, Kind kind);

}  // namespace PollingList
