// How far a stream of a record channel may go within its encoder group's capacity (pixels x
// frames per second), and the bit-rate range of a resolution and frame rate. Works on the
// encoding page's copy of the encoding record; some operations normalise that copy (an
// unlimited capacity, video-enabled flags, an extra resolution above its main one), and those
// changes are saved with it.
#pragma once

#include "EncodeData.h"

#include <cstddef>
#include <cstdint>

namespace vistaconf {

class EncodeLimits {
public:
    enum Stream { Main, Extra };
    // record: the page's copy; extraFlag: the shown channel's recorder offers the first extra
    // stream.
    EncodeLimits(EncodeData* record, bool extraFlag);

    uint32_t pixelCount(int index) const;
    int clampFrameRate(int f) const;
    // The channel's group within the record and its first channel.
    ChannelGroup* findChannelGroup(int channel, int* firstChannel) const;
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
    StreamFormat* format(int channel, Stream stream) const;
    const uint8_t* model() const { return reinterpret_cast<const uint8_t*>(record_->model); }
    int inputSignal(int channel) const;
    int32_t standard() const;
    bool strict() const;

    EncodeData* record_;
    bool extraFlag_;
};

} // namespace vistaconf
