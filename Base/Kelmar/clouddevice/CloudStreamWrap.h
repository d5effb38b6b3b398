// A cloud stream as the host's player reads it. A stream of pictures alone goes on exactly
// as cloudsdk delivers it (raw H.264, no header). Raw pictures leave no room for sound, so a
// stream whose first frame is sound goes out as qxav frames from its start, its pictures as
// video frames and its sound as audio frames with their media time; the first frame decides,
// and sound that comes once raw pictures went out is dropped.
#pragma once

#include "Qxstream2.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace clouddevice {

class CloudStreamWrap final : private qxstream2::build_listener {
public:
    using Out = std::function<void(const uint8_t* data, int32_t size)>;

    CloudStreamWrap();
    // One frame of cloudsdk's data callback; out gets what the host is to receive, if
    // anything, valid during the call. One stream's frames come from one thread at a time.
    void Take(const uint8_t* data, int32_t size, int32_t flag, const Out& out);

private:
    void OnBuiltVideo(const qxstream2::qxav_frame_info& frame, intptr_t user) override;
    void OnBuiltAudio(const qxstream2::qxav_frame_info& frame, intptr_t user) override;
    void Gather(const qxstream2::qxav_frame_info& frame);

    enum class Mode { Undecided, Raw, Framed };
    Mode m_mode = Mode::Undecided;
    qxstream2::stream_build m_builder;
    uint32_t m_sequence = 0;
    std::vector<uint8_t> m_buffer;
};

// The streams running, each under a key of its caller's (a live view's entry, a playback's
// own number). A key started again begins a new stream.
class CloudStreams {
public:
    static CloudStreams& Instance();
    std::shared_ptr<CloudStreamWrap> Start(uint64_t key);
    void Adopt(uint64_t key, std::shared_ptr<CloudStreamWrap> stream);
    std::shared_ptr<CloudStreamWrap> Find(uint64_t key);
    void End(uint64_t key);

private:
    std::mutex m_mutex;
    std::map<uint64_t, std::shared_ptr<CloudStreamWrap>> m_streams;
};

} // namespace clouddevice
