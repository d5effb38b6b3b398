#pragma once
// A record file mapped into memory with the index of its pictures: an optional 40-byte
// stream header, framed or Annex B stream data, and an optional "manufactory:%d" trailer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "play_errors.h"
#include "stream_format.h"

namespace playcore {

struct IndexedFrame {
    size_t offset;  // into the mapped file
    size_t size;
    bool key;
    uint32_t packedTime;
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
    const StreamHints& hints() const { return hints_; }
    Codec codec() const { return hints_.codec; }

private:
    uint8_t* data_ = nullptr;
    size_t mappedSize_ = 0;
    std::vector<IndexedFrame> frames_;
    StreamHints hints_;
};

}  // namespace playcore
