/*
 * Reads codec hints, framing, the record trailer and packed times out of raw bytes.
 * detectFraming() judges the first bytes alone; findFraming() and FramingSearch::add() try it
 * first, then share scanForFraming(), the one over a whole buffer, the other over chunks gathered
 * in bytes_. In that scan a framed header with a matching sum wins over a start code, which has to
 * wait for enough data.
 */
#include "stream_format.h"

#include <cstdint>
#include <cstring>

namespace playcore {

namespace {
uint16_t readLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void writeLe16(uint8_t* p, unsigned v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
}  // namespace

bool parseHikHeader(const uint8_t* data, size_t length, StreamHints* hints) {
    if (!data || length < kHikHeaderSize || std::memcmp(data, kHikMagic, 4) != 0) return false;
    if (readLe16(data + 4) != 1) return false;
    // Filled in locally and copied out on success, so a refused header leaves *hints as it was; a
    // null hints just tests the header.
    StreamHints h;
    switch (readLe16(data + 6)) {
    case 0: h.codec = Codec::Unknown; break;
    case 1: h.codec = Codec::H264; break;
    case 2: h.codec = Codec::H265; break;
    default: return false;
    }
    h.width = readLe16(data + 8);
    h.height = readLe16(data + 10);
    h.frameRate = readLe16(data + 12);
    if (hints) *hints = h;
    return true;
}

void writeHikHeader(uint8_t out[kHikHeaderSize], const StreamHints& hints) {
    std::memset(out, 0, kHikHeaderSize);
    std::memcpy(out, kHikMagic, 4);
    writeLe16(out + 4, 1);
    writeLe16(out + 6, hints.codec == Codec::H264 ? 1 : hints.codec == Codec::H265 ? 2 : 0);
    writeLe16(out + 8, static_cast<unsigned>(hints.width));
    writeLe16(out + 10, static_cast<unsigned>(hints.height));
    writeLe16(out + 12, static_cast<unsigned>(hints.frameRate));
}

Framing detectFraming(const uint8_t* data, size_t length) {
    if (!data || length < 4) return Framing::Unknown;
    // At the very start the magic alone decides; only the scan checks the sum.
    if (std::memcmp(data, "QXAV", 4) == 0 || std::memcmp(data, "DHAV", 4) == 0) return Framing::Qxav;
    if (data[0] == 0 && data[1] == 0 && (data[2] == 1 || (data[2] == 0 && data[3] == 1)))
        return Framing::AnnexB;
    return Framing::Unknown;
}

namespace {
// Examines offsets [from, length - 23) for a framed header with a matching sum and for a start
// code; returns the first offset not examined (or SIZE_MAX on a framed header).
size_t scanForFraming(const uint8_t* data, size_t length, size_t from, bool* startCode) {
    size_t i = from;
    // Stops where 24 header bytes no longer fit: 100 bytes examine offsets 0 to 76 and return 77,
    // so a header cut by a chunk's end is met again whole.
    for (; i + 24 <= length; ++i) {
        const uint8_t* p = data + i;
        if (std::memcmp(p, "QXAV", 4) == 0 || std::memcmp(p, "DHAV", 4) == 0) {
            unsigned sum = 0;
            // Byte 23 holds the low byte of the sum of bytes 0 to 22: a total of 600 is stored as
            // 88.
            for (int k = 0; k < 23; ++k) sum += p[k];
            if (static_cast<uint8_t>(sum) == p[23]) return SIZE_MAX;
        }
        if (!*startCode && p[0] == 0 && p[1] == 0 && p[2] == 1) *startCode = true;
    }
    return i;
}
}  // namespace

Framing findFraming(const uint8_t* data, size_t length, bool endOfData) {
    const Framing start = detectFraming(data, length);
    if (start != Framing::Unknown) return start;
    if (!data) return Framing::Unknown;
    bool startCode = false;
    if (scanForFraming(data, length, 0, &startCode) == SIZE_MAX) return Framing::Qxav;
    if (startCode && (endOfData || length >= kFramingLookahead)) return Framing::AnnexB;
    return Framing::Unknown;
}

Framing FramingSearch::add(const uint8_t* data, size_t length) {
    if (gaveUp_ || !data || length == 0) return Framing::Unknown;
    // Taken before the append: chunks of 3 and 5 bytes both run the start check, the second on 8
    // bytes, and later chunks skip it.
    const bool firstBytesKnown = bytes_.size() >= 4;
    bytes_.insert(bytes_.end(), data, data + length);
    if (!firstBytesKnown) {
        const Framing start = detectFraming(bytes_.data(), bytes_.size());
        if (start != Framing::Unknown) return start;
    }
    const size_t from = next_;
    const size_t end = scanForFraming(bytes_.data(), bytes_.size(), from, &startCode_);
    if (end == SIZE_MAX) return Framing::Qxav;
    examined_ += end - from;
    next_ = end;
    if (startCode_ && bytes_.size() >= kFramingLookahead) return Framing::AnnexB;
    if (bytes_.size() >= kMaxUndecidedBytes) {
        // Later calls return at once until reset(), and bytes() is empty from here on.
        gaveUp_ = true;
        bytes_.clear();
        bytes_.shrink_to_fit();
    }
    return Framing::Unknown;
}

void FramingSearch::reset() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    next_ = 0;
    startCode_ = false;
    gaveUp_ = false;
    examined_ = 0;
}

size_t lengthWithoutRecordTrailer(const uint8_t* data, size_t length) {
    static const char kText[] = "manufactory:";
    const size_t textLen = sizeof(kText) - 1;
    if (!data || length < 16) return length;
    const uint8_t* t = data + length - 16;
    if (std::memcmp(t, kText, textLen) != 0) return length;
    // The code is decimal digits (maybe signed), then zero padding up to 16 bytes.
    size_t i = textLen;
    if (i < 16 && t[i] == '-') ++i;
    const size_t digitsStart = i;
    while (i < 16 && t[i] >= '0' && t[i] <= '9') ++i;
    // The text leaves four bytes for the code: "-12" and one zero pass, "1234" needs no zero, a
    // lone "-" is refused.
    if (i == digitsStart) return length;
    for (; i < 16; ++i)
        if (t[i] != 0) return length;
    return length - 16;
}

// In 0x60CA61C8 the top six bits are 24, giving 2024, and the next four are 3, the month. Fields
// are not range-checked: a stored month of 0 comes out as 0.
DateTime unpackTimeWord(uint32_t w) {
    DateTime d;
    d.second = static_cast<int>(w & 0x3f);
    d.minute = static_cast<int>((w >> 6) & 0x3f);
    d.hour = static_cast<int>((w >> 12) & 0x1f);
    d.day = static_cast<int>((w >> 17) & 0x1f);
    d.month = static_cast<int>((w >> 22) & 0x0f);
    d.year = 2000 + static_cast<int>((w >> 26) & 0x3f);
    return d;
}

}  // namespace playcore
