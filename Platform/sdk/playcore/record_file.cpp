/*
 * Maps a record file read-only and builds an index of its pictures and sound without copying
 * stream data. open() cuts off the trailer and header, finds the framing of what is left and lets
 * the matching parser fill frames_ and audio_. The index holds offsets into the mapping, so it is
 * of use only until close() or the next open().
 */
#include "record_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "access_unit_splitter.h"
#include "framed_stream_parser.h"

namespace playcore {

RecordFile::~RecordFile() { close(); }

void RecordFile::close() {
    if (data_) munmap(data_, mappedSize_);
    data_ = nullptr;
    mappedSize_ = 0;
    frames_.clear();
    audio_.clear();
    stamped_ = false;
    hints_ = StreamHints{};
}

PlayError RecordFile::open(const std::string& path) {
    close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kErrOpenFile;
    // An empty file is refused here, as mmap fails for a length of zero.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return kErrOpenFile;
    }
    // The mapping stays valid without its descriptor, which is closed at once on both outcomes.
    void* map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return kErrOpenFile;
    data_ = static_cast<uint8_t*>(map);
    mappedSize_ = static_cast<size_t>(st.st_size);

    size_t end = lengthWithoutRecordTrailer(data_, mappedSize_);
    size_t begin = 0;
    // The parsers count from body, so begin is added to each offset: after a 40-byte header, a
    // picture at 100 in the body is indexed at 140.
    if (parseHikHeader(data_, end, &hints_)) begin = kHikHeaderSize;
    const uint8_t* body = data_ + begin;
    const size_t bodyLength = end - begin;
    switch (findFraming(body, bodyLength, true)) {
    case Framing::Qxav: {
        // One clock serves both callbacks, which puts pictures and sound on the same unwrapped
        // timeline.
        StampClock stamps;
        FramedStreamParser::parse(body, bodyLength, [&](const uint8_t*, const FramedVideoFrame& f) {
            // The first known codec and frame rate stay, the header's before the frames', while
            // the size follows the latest picture that gives one.
            if (hints_.codec == Codec::Unknown && f.codec != Codec::Unknown) hints_.codec = f.codec;
            if (f.width > 0) hints_.width = f.width, hints_.height = f.height;
            if (f.frameRate > 0 && hints_.frameRate == 0) hints_.frameRate = f.frameRate;
            if (f.stamp != 0) stamped_ = true;
            frames_.push_back({begin + f.offset, f.size, f.key, f.packedTime, f.stamp, stamps.next(f.stamp)});
        }, [&](const uint8_t*, const FramedAudioFrame& a) {
            audio_.push_back({begin + a.offset, a.size, a.format, a.stamp, static_cast<uint32_t>(frames_.size()),
                              stamps.next(a.stamp)});
        });
        if (hints_.codec == Codec::Unknown) {
            for (const IndexedFrame& f : frames_) {
                hints_.codec = detectAnnexBCodec(data_ + f.offset, f.size);
                if (hints_.codec != Codec::Unknown) break;
            }
        }
        break;
    }
    case Framing::AnnexB: {
        AccessUnitScanner scanner(hints_.codec);
        // This framing gives no media times: the zeros stand for none, and stamped_ stays false.
        auto add = [&](const AccessUnitSpan& u) { frames_.push_back({begin + u.offset, u.size, u.key, 0, 0, 0}); };
        scanner.scan(body, bodyLength, add);
        scanner.finish(bodyLength, add);
        if (hints_.codec == Codec::Unknown) hints_.codec = scanner.codec();
        break;
    }
    case Framing::Unknown:
        break;
    }
    // Unknown framing ends here too, with no frames. close() then leaves the object as if nothing
    // had been opened.
    if (frames_.empty() || hints_.codec == Codec::Unknown) {
        close();
        return kErrStreamHeader;
    }
    return kErrNone;
}

}  // namespace playcore
