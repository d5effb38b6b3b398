#pragma once
// Cuts an Annex B byte stream (H.264 or H.265) into access units, one decodable picture
// each. Works in place on a whole buffer (record files) or incrementally on arriving bytes
// (live streams), where the last unit is held until the next one begins.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "stream_format.h"

namespace playcore {

// The codec an Annex B stream uses, from the first parameter set, access unit delimiter or
// slice whose header only one of the two codecs can have. Unknown when the bytes do not tell.
Codec detectAnnexBCodec(const uint8_t* data, size_t length);

// No picture of a camera stream comes near this; a unit that grows past it is not a picture
// but damage (or a stream of units that never complete), and is dropped.
constexpr size_t kMaxAccessUnitBytes = 16u << 20;

struct AccessUnitSpan {
    size_t offset;
    size_t size;
    bool key;  // holds an IDR/IRAP picture or a sequence parameter set
};

class AccessUnitScanner {
public:
    using Emit = std::function<void(const AccessUnitSpan&)>;
    explicit AccessUnitScanner(Codec codec = Codec::Unknown, size_t maxUnit = kMaxAccessUnitBytes)
        : codec_(codec), maxUnit_(maxUnit) {}

    // Scans buf[0, length) from where the last call stopped; buf must hold the same bytes
    // as before at the same offsets (it may have grown). Emits every unit that is complete.
    void scan(const uint8_t* buf, size_t length, const Emit& emit);
    // The bytes from start of the unit in progress to the end are a unit (end of data).
    void finish(size_t length, const Emit& emit);
    // Everything before this offset may be dropped by the caller.
    size_t keepFrom() const;
    // The caller dropped `count` bytes at the front of its buffer.
    void shift(size_t count);
    void reset();
    Codec codec() const { return codec_; }
    // Units dropped for growing past the largest unit taken.
    uint64_t droppedUnits() const { return dropped_; }

private:
    // Drops the unit in progress; what follows is skipped up to the next NAL unit a picture
    // can begin with.
    void dropUnit();

    Codec codec_;
    size_t maxUnit_;
    uint64_t dropped_ = 0;
    bool resync_ = false;
    size_t scanPos_ = 0;
    size_t unitStart_ = SIZE_MAX;
    bool unitHasPicture_ = false;
    bool unitKey_ = false;
};

class AccessUnitSplitter {
public:
    using Sink = std::function<void(const uint8_t* data, size_t size, bool key, Codec codec)>;
    explicit AccessUnitSplitter(Codec codec = Codec::Unknown, size_t maxUnit = kMaxAccessUnitBytes)
        : scanner_(codec, maxUnit) {}
    void feed(const uint8_t* data, size_t length, const Sink& sink);
    void reset();
    size_t pendingBytes() const { return buffer_.size(); }
    Codec codec() const { return scanner_.codec(); }
    uint64_t droppedUnits() const { return scanner_.droppedUnits(); }

private:
    std::vector<uint8_t> buffer_;
    AccessUnitScanner scanner_;
};

}  // namespace playcore
