// How far a stream of a record channel may go within its encoder group's capacity (pixels x
// frames per second), and the bit-rate range of a resolution and frame rate. Works on the
// encoding page's copy of the encoding record; some operations normalise that copy (an
// unlimited capacity, video-enabled flags, an extra resolution above its main one), and those
// changes are saved with it.
#pragma once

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
