#pragma once
// What the player libraries recognise at the start of a stream or record file.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace playcore {

enum class Codec { Unknown, H264, H265 };

// The 40-byte stream header that opens every hik-family stream and record file
// (little-endian):
//   0  4  magic "OVHK"
//   4  2  version, 1
//   6  2  codec: 1 H.264, 2 H.265, 0 = find out from the data
//   8  2  width, 10 2 height (0 = unknown)
//  12  2  frame rate in frames per second (0 = unknown)
//  14 26  zero
constexpr size_t kHikHeaderSize = 40;
constexpr char kHikMagic[4] = {'O', 'V', 'H', 'K'};

struct StreamHints {
    Codec codec = Codec::Unknown;
    int width = 0;
    int height = 0;
    int frameRate = 0;
};

bool parseHikHeader(const uint8_t* data, size_t length, StreamHints* hints);
void writeHikHeader(uint8_t out[kHikHeaderSize], const StreamHints& hints);

// How the bytes behind any header are framed.
enum class Framing { Unknown, Qxav, AnnexB };

// Unknown while the bytes do not yet tell (fewer than four bytes, or none of the known starts).
Framing detectFraming(const uint8_t* data, size_t length);

// The framing of a stream whose first bytes may be damaged: a framed header (magic and a
// matching header sum) anywhere in the bytes decides for frames; without one, Annex B is
// decided once kFramingLookahead bytes (or the end of the data) passed with a start code.
constexpr size_t kFramingLookahead = 64 * 1024;
Framing findFraming(const uint8_t* data, size_t length, bool endOfData);

// The same search on a live stream, chunk by chunk: each byte is examined once however the
// stream is cut, and the bytes held while the framing is undecided are bounded. A stream
// that has not told its framing within kMaxUndecidedBytes is given up.
constexpr size_t kMaxUndecidedBytes = 4u << 20;
class FramingSearch {
public:
    // Takes the next bytes; Unknown while undecided (and after giving up).
    Framing add(const uint8_t* data, size_t length);
    bool gaveUp() const { return gaveUp_; }
    // The bytes gathered so far, from the stream's first byte.
    std::vector<uint8_t>& bytes() { return bytes_; }
    // Bytes examined for a header or a start code since the last reset.
    uint64_t examined() const { return examined_; }
    void reset();

private:
    std::vector<uint8_t> bytes_;
    size_t next_ = 0;  // the first offset not yet examined
    bool startCode_ = false;
    bool gaveUp_ = false;
    uint64_t examined_ = 0;
};

// The 16-byte trailer that closes record files: "manufactory:%d", zero-padded. Returns the
// length of the file without it (the length unchanged when there is none).
size_t lengthWithoutRecordTrailer(const uint8_t* data, size_t length);

// The packed time word of framed streams: second 0-5, minute 6-11, hour 12-16, day 17-21,
// month 22-25, year - 2000 in 26-31.
struct DateTime {
    int year, month, day, hour, minute, second;
};
DateTime unpackTimeWord(uint32_t word);

// Carries the 16-bit millisecond stamps of framed streams on past their wrap (every 65.5 s);
// a step back of up to half the range counts as a step back, not as a wrap.
class StampClock {
public:
    int64_t next(uint16_t stamp) {
        if (!started_) {
            started_ = true;
            ms_ = stamp;
        } else {
            ms_ += static_cast<int16_t>(static_cast<uint16_t>(stamp - last_));
        }
        last_ = stamp;
        return ms_;
    }
    // The same, for a clock that starts beside another: its first stamp is taken as the one
    // nearest that clock's time, so two tracks' stamps of one line unwrap onto one line.
    int64_t next(uint16_t stamp, int64_t near) {
        if (!started_) {
            started_ = true;
            ms_ = near + static_cast<int16_t>(static_cast<uint16_t>(stamp - static_cast<uint16_t>(near)));
            last_ = stamp;
            return ms_;
        }
        return next(stamp);
    }
    bool started() const { return started_; }
    int64_t ms() const { return ms_; }
    void reset() { started_ = false; }

private:
    bool started_ = false;
    uint16_t last_ = 0;
    int64_t ms_ = 0;
};

// The stamps of a framed stream's pictures and sound, each track carried on past the wrap by
// its own clock: a step of one track never moves the other's. The source stamps both on one
// line, so the track that starts second starts beside the first.
class TrackStamps {
public:
    int64_t video(uint16_t stamp) { return next(video_, audio_, stamp); }
    int64_t audio(uint16_t stamp) { return next(audio_, video_, stamp); }
    void reset() {
        video_.reset();
        audio_.reset();
    }

private:
    static int64_t next(StampClock& own, const StampClock& other, uint16_t stamp) {
        return other.started() ? own.next(stamp, other.ms()) : own.next(stamp);
    }
    StampClock video_;
    StampClock audio_;
};

}  // namespace playcore
