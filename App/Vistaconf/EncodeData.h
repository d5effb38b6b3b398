// The encoding record the console's device connection gathers for the encoding page, and the
// recorder's blocks inside it, byte for byte as the recorder and the page exchange them
// (little-endian, packed). Every byte the page does not edit goes back to the recorder as it
// came, so the blocks keep their unused bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vistaconf {

#pragma pack(push, 1)

// One stream of one record channel.
struct StreamFormat {
    uint8_t videoEnabled;    // 1: the stream counts in its group's capacity
    uint8_t rateControl;     // 0 CBR, 1 VBR
    uint8_t frameRate;       // frames a second; 0 counts as 1
    uint8_t codec;           // classic codec table
    uint8_t resolution;      // resolution table index
    uint8_t quality;         // 1 to 6
    uint16_t bitRate;        // kb/s
    uint8_t audioEnabled;
    uint8_t kept[15];
};

// One channel of configuration command 3.
struct ChannelEncode {
    uint8_t head[36];
    StreamFormat main;
    uint8_t kept[48];
    StreamFormat extra[3];   // the page edits extra stream 0
    uint8_t tail[204];
};

// Channels grouped for the encoder's capacity, in channel order from channel 0.
struct ChannelGroup {
    int32_t capacity;        // pixels x frames a second together; negative: unlimited
    uint16_t channels;
    uint16_t mode;           // 0: the remaining capacity decides; 1: shared per frame, one resolution
    uint8_t kept[4];
};

// What the record channels' encoder can do (state query 17).
struct EncodeCaps {
    uint8_t head[4];
    uint32_t mainResolutions;      // bit i: resolution index i may be offered for a main stream
    uint32_t codecs;               // bit i: classic codec i (bits 0 to 11 looked at)
    uint32_t extraStreams;         // 2: first extra stream, 4: second
    uint32_t extraResolutions[32]; // by the main stream's resolution index
    int32_t groupCount;
    ChannelGroup groups[32];
    uint8_t frameRateLimits[32];   // by resolution index; 0 = no limit
    uint8_t strict;                // the limits apply; an extra stream no larger than its main one
    uint8_t tail[95];
};


// One stream of one table channel, as the recorder keeps it.
struct StreamEncodeEntry {
    int32_t codec;           // stream-table codec table
    int32_t width;           // pixels
    int32_t height;
    int32_t frameRate;
    uint8_t kept[4];
    int32_t quality;         // 0 best to 5 worst
    int32_t rateControl;     // 0 CBR, 1 VBR
    int32_t bitRate;         // kb/s
};

// One stream of all table channels.
struct StreamEncodeTable {
    uint8_t head[12];
    int32_t locked[32];      // by table index: nonzero = that channel's stream is not editable
    StreamEncodeEntry entries[32];
};

// One format a stream of a table channel may use.
struct StreamCapsEntry {
    int32_t codec;
    int32_t width;
    int32_t height;
    int32_t highestFrameRate;
    int32_t highestBitRate;  // kb/s
};

// The formats one stream of one table channel may use: the first `count` entries (at most 32).
struct StreamCapsChannel {
    int32_t count;
    StreamCapsEntry entries[32];
};

// What one stream of each table channel may use.
struct StreamCapsTable {
    uint8_t head[12];
    int32_t noList[32];      // by table index: nonzero = no capability list for that channel
    StreamCapsChannel channels[32];
};


// Everything the encoding page shows and edits, gathered from the recorder in one record.
struct EncodeData {
    int32_t standard;              // 0 PAL, 1 NTSC
    int32_t channelCount;
    int32_t audioInputs;           // channels below this index have an audio box
    int32_t attrPresent;
    uint8_t attr[832];             // device attribute block
    int32_t inputPresent;
    uint8_t input[392];            // 8-byte head, 32 entries of 12 bytes
    int32_t splitPresent;
    int32_t split[4];              // the second is C (record channels), the third T (table channels)
    int32_t capsPresent;
    EncodeCaps caps;
    int32_t recordFormat;          // the channel records are in use
    ChannelEncode channels[32];
    int32_t tableFormat;           // the stream tables are in use
    StreamCapsTable streamCaps[2];
    StreamEncodeTable streamTables[2];
    char model[32];
    int64_t stateWords[32];        // by table index
};

#pragma pack(pop)

// Fields of the device attribute block and of an input signal entry that the page reads.
namespace encode {
constexpr int kAttrType = 4;       // device type text
constexpr int kAttrKind = 36;      // kind text
constexpr int kAttrFlags = 548;    // 0x200: the channels report their input signal
constexpr int kInputEntries = 8;   // first input signal entry, 12 bytes each
constexpr int kInputEntrySize = 12;
constexpr int kInputResolution = 4;
} // namespace encode

static_assert(sizeof(StreamFormat) == 24 && offsetof(StreamFormat, bitRate) == 6 &&
                  offsetof(StreamFormat, audioEnabled) == 8,
              "StreamFormat");
static_assert(sizeof(ChannelEncode) == 384 && offsetof(ChannelEncode, main) == 36 &&
                  offsetof(ChannelEncode, extra) == 108 && offsetof(ChannelEncode, tail) == 180,
              "ChannelEncode");
static_assert(sizeof(ChannelGroup) == 12 && offsetof(ChannelGroup, channels) == 4 && offsetof(ChannelGroup, mode) == 6,
              "ChannelGroup");
static_assert(sizeof(EncodeCaps) == 660, "EncodeCaps");
static_assert(offsetof(EncodeCaps, mainResolutions) == 4 && offsetof(EncodeCaps, codecs) == 8 &&
                  offsetof(EncodeCaps, extraStreams) == 12 && offsetof(EncodeCaps, extraResolutions) == 16 &&
                  offsetof(EncodeCaps, groupCount) == 144 && offsetof(EncodeCaps, groups) == 148 &&
                  offsetof(EncodeCaps, frameRateLimits) == 532 && offsetof(EncodeCaps, strict) == 564,
              "EncodeCaps fields");
static_assert(sizeof(StreamEncodeEntry) == 32, "StreamEncodeEntry");
static_assert(offsetof(StreamEncodeEntry, width) == 4 && offsetof(StreamEncodeEntry, height) == 8 &&
                  offsetof(StreamEncodeEntry, frameRate) == 12 && offsetof(StreamEncodeEntry, kept) == 16 &&
                  offsetof(StreamEncodeEntry, quality) == 20 && offsetof(StreamEncodeEntry, rateControl) == 24 &&
                  offsetof(StreamEncodeEntry, bitRate) == 28,
              "StreamEncodeEntry fields");
static_assert(sizeof(StreamEncodeTable) == 1164, "StreamEncodeTable");
static_assert(offsetof(StreamEncodeTable, locked) == 12 && offsetof(StreamEncodeTable, entries) == 140,
              "StreamEncodeTable fields");
static_assert(sizeof(StreamCapsEntry) == 20, "StreamCapsEntry");
static_assert(offsetof(StreamCapsEntry, width) == 4 && offsetof(StreamCapsEntry, height) == 8 &&
                  offsetof(StreamCapsEntry, highestFrameRate) == 12 && offsetof(StreamCapsEntry, highestBitRate) == 16,
              "StreamCapsEntry fields");
static_assert(sizeof(StreamCapsChannel) == 644 && offsetof(StreamCapsChannel, entries) == 4, "StreamCapsChannel");
static_assert(sizeof(StreamCapsTable) == 20748, "StreamCapsTable");
static_assert(offsetof(StreamCapsTable, noList) == 12 && offsetof(StreamCapsTable, channels) == 140,
              "StreamCapsTable fields");
static_assert(sizeof(EncodeData) == 58336, "EncodeData");
static_assert(offsetof(EncodeData, attr) == 16 && offsetof(EncodeData, inputPresent) == 848 &&
                  offsetof(EncodeData, input) == 852 && offsetof(EncodeData, splitPresent) == 1244 &&
                  offsetof(EncodeData, split) == 1248 && offsetof(EncodeData, capsPresent) == 1264 &&
                  offsetof(EncodeData, caps) == 1268 && offsetof(EncodeData, recordFormat) == 1928 &&
                  offsetof(EncodeData, channels) == 1932 && offsetof(EncodeData, tableFormat) == 14220 &&
                  offsetof(EncodeData, streamCaps) == 14224 && offsetof(EncodeData, streamTables) == 55720 &&
                  offsetof(EncodeData, model) == 58048 && offsetof(EncodeData, stateWords) == 58080,
              "EncodeData fields");

constexpr int kEncodeDataSize = sizeof(EncodeData);

} // namespace vistaconf
