// qxav frames as onvifbridge writes and reads them: the builder wraps one encoded frame (up
// to five payload pieces) into header, extensions, payload and trailer and hands them on as a
// gather list without copying the payload; the parser cuts a byte stream back into frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxstream2 {

struct qxav_frame_info {
    uint8_t codec = 0;        // 0 H.264 (code 2), 1 -> 5, 2 -> 1, 4 H.265 (code 12)
    uint8_t frameType = 0;    // 0 I, 1 P, 2, 3, 4 other video kinds
    uint8_t frameRate = 0;
    uint8_t audioChannels = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t sequence = 0;
    int64_t seconds = 0;      // since 1970, UTC
    // The frame's media time in ms, one clock for pictures and sound; its low 16 bits are the
    // header's time stamp (bytes 20-21), which the players keep the sound to the picture by.
    uint32_t stampMs = 0;
    uint32_t pieceCount = 0;
    const uint8_t* pieces[8] = {};
    uint32_t lengths[8] = {};
};

class build_listener {
public:
    virtual ~build_listener() = default;
    virtual void OnBuiltVideo(const qxav_frame_info& frame, intptr_t user) = 0;
    virtual void OnBuiltAudio(const qxav_frame_info&, intptr_t) {}
};

class parse_listener {
public:
    virtual ~parse_listener() = default;
    virtual void OnParsedVideo(const qxav_frame_info& frame, const uint8_t* start, intptr_t user) = 0;
    virtual void OnParsedAudio(const qxav_frame_info&, const uint8_t*, intptr_t) {}
};

// The packed time word: second, minute, hour, day, month, year - 2000 (mod 64), as UTC.
uint32_t PackTime(int64_t seconds);
int64_t UnpackTime(uint32_t word);
// CRC-32 (IEEE 802.3), chained: pass the previous value (0 to start).
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t length);
// The audio extension's codec and sample-rate codes of a codec and sample-rate number.
uint8_t AudioCodecCode(uint8_t codec);
uint8_t AudioRateCode(uint8_t rate);

class stream_build {
public:
    void SetListener(build_listener* listener, intptr_t user) { listener_ = listener; user_ = user; }
    void SetOptions(bool qxavMagic, uint8_t channel, bool payloadChecksum, bool timeWord)
    {
        qxav_ = qxavMagic;
        channel_ = channel;
        checksum_ = payloadChecksum;
        time_ = timeWord;
    }
    // false (and a log line) for more than five payload pieces.
    bool Build(const qxav_frame_info& frame);
    // An audio frame: codec is the stream's audio codec number (10 G.711 mu-law, 1 A-law, 4
    // G.726, 9 AAC), frameType its sample-rate number (2 8000 Hz, 4 16000 Hz, 8 32000 Hz),
    // audioChannels 1 for stereo. The listener's audio slot gets header, payload and trailer.
    bool BuildAudio(const qxav_frame_info& frame);

private:
    build_listener* listener_ = nullptr;
    intptr_t user_ = 0;
    bool qxav_ = true;
    uint8_t channel_ = 0;
    bool checksum_ = false;
    bool time_ = true;
};

class stream_parse {
public:
    // The largest frame the parser takes: the SDK's frame cap.
    static constexpr uint32_t kMaxFrame = 2 * 1024 * 1024;

    void SetListener(parse_listener* listener, intptr_t user) { listener_ = listener; user_ = user; }
    void SetOptions(bool strip, bool timeWord, bool privateData)
    {
        strip_ = strip;
        time_ = timeWord;
        private_ = privateData;
    }
    void Feed(const uint8_t* data, size_t length);
    void RequestReset() { reset_ = true; }
    uint64_t Misses() const { return misses_; }

private:
    size_t Parse(const uint8_t* data, size_t length, bool& headerSeen);
    void Deliver(const uint8_t* frame, uint32_t total);

    parse_listener* listener_ = nullptr;
    intptr_t user_ = 0;
    bool strip_ = true;
    bool time_ = true;
    bool private_ = false;
    bool headerSeen_ = false;
    bool reset_ = false;
    std::vector<uint8_t> carry_;
    uint64_t misses_ = 0;
};

} // namespace qxstream2
