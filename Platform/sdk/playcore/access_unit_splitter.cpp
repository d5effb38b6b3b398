#include "access_unit_splitter.h"

#include <cstring>

namespace playcore {

namespace {

struct NalInfo {
    bool picture = false;     // a coded slice
    bool firstSlice = false;  // the slice that begins a picture
    bool opensUnit = false;   // parameter set, delimiter or prefix SEI: belongs before a picture
    bool endsUnit = false;    // end of sequence / end of stream
    bool key = false;
    size_t headerSize = 1;
};

// Needs the three bytes behind the start code.
NalInfo classify(Codec codec, const uint8_t* h) {
    NalInfo n;
    if (codec == Codec::H265) {
        n.headerSize = 2;
        const int type = (h[0] >> 1) & 0x3f;
        if (type <= 31) {
            n.picture = true;
            n.firstSlice = (h[2] & 0x80) != 0;
            n.key = type >= 16 && type <= 21;
        } else if ((type >= 32 && type <= 35) || type == 39 || (type >= 41 && type <= 44) ||
                   (type >= 48 && type <= 55)) {
            n.opensUnit = true;
            n.key = type == 32 || type == 33;
        } else if (type == 36 || type == 37) {
            n.endsUnit = true;
        }
    } else {
        const int type = h[0] & 0x1f;
        if (type >= 1 && type <= 5) {
            n.picture = true;
            n.firstSlice = (h[1] & 0x80) != 0;  // first_mb_in_slice == 0
            n.key = type == 5;
        } else if ((type >= 6 && type <= 9) || (type >= 14 && type <= 18)) {
            n.opensUnit = true;
            n.key = type == 7;
        } else if (type == 10 || type == 11) {
            n.endsUnit = true;
        }
    }
    return n;
}

Codec codecOfNal(const uint8_t* h) {
    const int hevcType = (h[0] >> 1) & 0x3f;
    if ((h[0] & 0x81) == 0 && h[1] == 1 &&
        (hevcType == 32 || hevcType == 33 || hevcType == 34 || hevcType == 35 || hevcType == 39 ||
         (hevcType >= 16 && hevcType <= 21)))
        return Codec::H265;
    const int avcType = h[0] & 0x1f;
    if ((h[0] & 0x80) == 0 && (avcType == 5 || avcType == 7 || avcType == 8 || avcType == 9))
        return Codec::H264;
    return Codec::Unknown;
}

// How many bytes behind the start code classify() reads for this NAL (at least one must be
// there to tell).
size_t bytesNeeded(Codec codec, const uint8_t* h, size_t available) {
    if (available < 1) return 1;
    if (codec == Codec::H264) return (h[0] & 0x1f) >= 1 && (h[0] & 0x1f) <= 5 ? 2 : 1;
    if (codec == Codec::H265) return ((h[0] >> 1) & 0x3f) <= 31 ? 3 : 2;
    return 3;  // enough for finding the codec and classifying a slice of either
}

// Offset of the next "00 00 01" at or after `from`, or SIZE_MAX.
size_t findStartCode(const uint8_t* buf, size_t length, size_t from) {
    size_t i = from + 2;
    while (i < length) {
        const void* hit = std::memchr(buf + i, 1, length - i);
        if (!hit) return SIZE_MAX;
        i = static_cast<size_t>(static_cast<const uint8_t*>(hit) - buf);
        if (buf[i - 1] == 0 && buf[i - 2] == 0) return i - 2;
        ++i;
    }
    return SIZE_MAX;
}

}  // namespace

Codec detectAnnexBCodec(const uint8_t* data, size_t length) {
    if (!data) return Codec::Unknown;
    size_t pos = 0;
    while ((pos = findStartCode(data, length, pos)) != SIZE_MAX) {
        if (pos + 5 > length) break;
        const Codec c = codecOfNal(data + pos + 3);
        if (c != Codec::Unknown) return c;
        pos += 3;
    }
    return Codec::Unknown;
}

void AccessUnitScanner::scan(const uint8_t* buf, size_t length, const Emit& emit) {
    size_t pos = scanPos_;
    for (;;) {
        const size_t sc = findStartCode(buf, length, pos);
        if (sc == SIZE_MAX) {
            // Keep the last two bytes: they may begin a start code.
            scanPos_ = length > 2 ? length - 2 : 0;
            if (scanPos_ < pos) scanPos_ = pos;
            if (unitStart_ != SIZE_MAX && length - unitStart_ > maxUnit_) dropUnit();
            return;
        }
        const uint8_t* header = buf + sc + 3;
        if (bytesNeeded(codec_, header, length - (sc + 3)) > length - (sc + 3)) {
            scanPos_ = sc;  // the NAL header is not all there yet
            return;
        }
        if (codec_ == Codec::Unknown) codec_ = codecOfNal(header);
        const size_t nalStart = (sc > 0 && buf[sc - 1] == 0) ? sc - 1 : sc;
        if (codec_ == Codec::Unknown) {
            // Nothing decodable comes before the codec is known.
            unitStart_ = SIZE_MAX;
            pos = sc + 3;
            continue;
        }
        const NalInfo nal = classify(codec_, header);
        if (unitStart_ != SIZE_MAX && nalStart - unitStart_ > maxUnit_) dropUnit();
        if (resync_) {
            if (!nal.opensUnit && !(nal.picture && nal.firstSlice)) {
                pos = sc + 3;
                continue;
            }
            resync_ = false;
        }
        if (unitStart_ == SIZE_MAX) {
            unitStart_ = nalStart;
        } else if (unitHasPicture_ && (nal.opensUnit || (nal.picture && nal.firstSlice))) {
            emit({unitStart_, nalStart - unitStart_, unitKey_});
            unitStart_ = nalStart;
            unitHasPicture_ = false;
            unitKey_ = false;
        }
        if (nal.picture) unitHasPicture_ = true;
        if (nal.key) unitKey_ = true;
        pos = sc + 3;
        if (nal.endsUnit && unitHasPicture_) {
            const size_t end = sc + 3 + nal.headerSize;
            emit({unitStart_, end - unitStart_, unitKey_});
            unitStart_ = SIZE_MAX;
            unitHasPicture_ = false;
            unitKey_ = false;
            pos = end;
        }
    }
}

void AccessUnitScanner::dropUnit() {
    ++dropped_;
    unitStart_ = SIZE_MAX;
    unitHasPicture_ = false;
    unitKey_ = false;
    resync_ = true;
}

void AccessUnitScanner::finish(size_t length, const Emit& emit) {
    if (unitStart_ != SIZE_MAX && unitHasPicture_ && length > unitStart_)
        emit({unitStart_, length - unitStart_, unitKey_});
    unitStart_ = SIZE_MAX;
    unitHasPicture_ = false;
    unitKey_ = false;
    resync_ = false;
    scanPos_ = length;
}

size_t AccessUnitScanner::keepFrom() const {
    size_t keep = scanPos_ > 0 ? scanPos_ - 1 : 0;  // a leading zero of a 4-byte start code
    if (unitStart_ < keep) keep = unitStart_;
    return keep;
}

void AccessUnitScanner::shift(size_t count) {
    scanPos_ -= count;
    if (unitStart_ != SIZE_MAX) unitStart_ -= count;
}

void AccessUnitScanner::reset() {
    resync_ = false;
    scanPos_ = 0;
    unitStart_ = SIZE_MAX;
    unitHasPicture_ = false;
    unitKey_ = false;
}

void AccessUnitSplitter::feed(const uint8_t* data, size_t length, const Sink& sink) {
    if (!data || length == 0) return;
    buffer_.insert(buffer_.end(), data, data + length);
    scanner_.scan(buffer_.data(), buffer_.size(), [&](const AccessUnitSpan& u) {
        sink(buffer_.data() + u.offset, u.size, u.key, scanner_.codec());
    });
    const size_t keep = scanner_.keepFrom();
    if (keep > 0) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(keep));
        scanner_.shift(keep);
    }
}

void AccessUnitSplitter::reset() {
    buffer_.clear();
    scanner_.reset();
}

}  // namespace playcore
