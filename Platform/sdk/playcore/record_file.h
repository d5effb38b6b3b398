#pragma once
// A record file mapped into memory with the index of its pictures: an optional 40-byte
// stream header, framed or Annex B stream data, and an optional "manufactory:%d" trailer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio_decoder.h"
#include "play_errors.h"
#include "stream_format.h"

namespace playcore {

struct IndexedFrame {
    size_t offset;  // into the mapped file
    size_t size;
    bool key;
    uint32_t packedTime;
    uint16_t stamp;  // low 16 bits of the media time in milliseconds (0: none)
    int64_t ms;      // the media time carried on past the 16 bits' wrap (the file's own clock)
};

// An audio frame of a framed record file, in file order among the pictures: it lies before
// picture `beforeFrame` (the count of pictures ahead of it).
struct IndexedAudio {
    size_t offset;
    size_t size;
    AudioFormat format;
    uint16_t stamp;
    uint32_t beforeFrame;
    int64_t ms;
};

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    PlayError open(const std::string& path);
    void close();

    const uint8_t* data() const { return data_; }
    const std::vector<IndexedFrame>& frames() const { return frames_; }
    const std::vector<IndexedAudio>& audio() const { return audio_; }
    // Whether the pictures carry media times, which the sound then keeps to.
    bool stamped() const { return stamped_; }
    const StreamHints& hints() const { return hints_; }
    Codec codec() const { return hints_.codec; }

private:
    uint8_t* data_ = nullptr;
    size_t mappedSize_ = 0;
    std::vector<IndexedFrame> frames_;
    std::vector<IndexedAudio> audio_;
    bool stamped_ = false;
    StreamHints hints_;
};

}  // namespace playcore
