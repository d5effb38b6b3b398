// How far a stream of a record channel may go within its encoder group's capacity (pixels x
// frames per second), and the bit-rate range of a resolution and frame rate. Works on the
// encoding page's copy of the encoding record; some operations normalise that copy (an
// unlimited capacity, video-enabled flags, an extra resolution above its main one), and those
// changes are saved with it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vistaconf {

// The encoding record: its size and the places the limits read (see the encoding page).
constexpr int kEncodeDataSize = 58336;
namespace encode {
constexpr int kStandard = 0;
constexpr int kAttrPresent = 12;
constexpr int kAttr = 16;              // device attribute block (832 bytes)
constexpr int kInputPresent = 848;
constexpr int kInput = 852;            // 8-byte head, 32 entries of 12 bytes
constexpr int kCaps = 1268;            // EncodeCaps (660 bytes)
constexpr int kChannels = 1932;        // 32 x ChannelEncode (384 bytes)
constexpr int kChannelSize = 384;
constexpr int kMainFormat = 36;        // StreamFormat of the main stream within ChannelEncode
constexpr int kExtraFormat = 108;      // StreamFormat of extra stream 0
constexpr int kChannelCount = 4;
constexpr int kAudioInputs = 8;
constexpr int kSplitPresent = 1244;
constexpr int kSplit = 1248;           // four int32: the second is C, the third T
constexpr int kCapsPresent = 1264;
constexpr int kRecordFormat = 1928;    // the channel records are in use
constexpr int kTableFormat = 14220;    // the stream tables are in use
constexpr int kStreamCaps[2] = {14224, 34972};    // StreamCapsTable (20748 bytes) by stream
constexpr int kStreamTable[2] = {55720, 56884};   // StreamEncodeTable (1164 bytes) by stream
constexpr int kModel = 58048;          // model name (32 bytes)
constexpr int kStateWords = 58080;     // 32 x int64 channel state word by table index
} // namespace encode

#pragma pack(push, 1)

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

#pragma pack(pop)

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
static_assert(encode::kStreamCaps[1] - encode::kStreamCaps[0] == sizeof(StreamCapsTable) &&
                  encode::kStreamTable[0] - encode::kStreamCaps[1] == sizeof(StreamCapsTable) &&
                  encode::kStreamTable[1] - encode::kStreamTable[0] == sizeof(StreamEncodeTable) &&
                  encode::kModel - encode::kStreamTable[1] == sizeof(StreamEncodeTable),
              "the stream tables within the encoding record");

class EncodeLimits {
public:
    enum Stream { Main, Extra };
    // record: the page's copy (kEncodeDataSize bytes); extraFlag: the shown channel's recorder
    // offers the first extra stream.
    EncodeLimits(uint8_t* record, bool extraFlag);

    uint32_t pixelCount(int index) const;
    int clampFrameRate(int f) const;
    // The group's bytes within the record and its first channel.
    uint8_t* findChannelGroup(int channel, int* firstChannel) const;
    bool hasInputSignalInfo() const;
    bool isDvr61Family() const;
    bool isTvrModel() const;
    bool stepUpResolution(int* r, uint32_t mask) const;
    // Both results must be 0 on entry; a result the operation does not set stays 0.
    void computeStreamLimits(int channel, Stream stream, int* largestResolution, int* highestFrameRate);
    void bitRateRange(int r, int f, int gop, int64_t* lowest, int64_t* highest) const;
    static int highestBit(uint32_t value);
    // A bit rate of 4 or more rounded to a quarter of its highest bit.
    static int64_t quantise(int64_t value);
    // The highest frame rate the main list offers after computeStreamLimits gave f.
    int mainFrameRateMaximum(int channel, int f) const;

private:
    uint8_t* format(int channel, Stream stream) const;
    int inputSignal(int channel) const;
    int32_t standard() const;
    bool strict() const;

    uint8_t* record_;
    bool extraFlag_;
};

} // namespace vistaconf
