// RTSP responses and interleaved RTP in chunks of varying size, H.264 or H.265.
#include <cstddef>
#include <cstdint>

#include "onvif_sdk/media/rtsp_parse.h"

namespace {
// Media callbacks read the last byte of each non-empty buffer, and video the first too, so a
// sanitizer build stops on a wrong pointer or length.
struct sink : onvif_sdk::media::rtsp_parse_listener {
    size_t bytes = 0;
    void on_rtsp_response(httpp::response_header& h, const char*, size_t n) override { bytes += n + size_t(h.status); }
    void on_video_data(onvif_sdk::media::video_frame_info&, const uint8_t* d, size_t n) override
    {
        if (n) bytes += d[0] + d[n - 1];
    }
    void on_audio_data(onvif_sdk::media::audio_frame_info&, const uint8_t* d, size_t n) override
    {
        if (n) bytes += d[n - 1];
    }
    void on_video_drop(onvif_sdk::media::video_frame_info&) override { ++bytes; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    sink s;
    onvif_sdk::media::rtsp_parse parser(&s);
    parser.set_h265(data[0] & 1);
    // Ranges from 1 to 9436 bytes and is never 0; data[1] = 2 gives 75. Small chunks split
    // messages across parse calls, so the parser must carry its state over.
    const size_t chunk = 1 + data[1] * 37u;
    data += 2;
    size -= 2;
    for (size_t i = 0; i < size; i += chunk) parser.parse(data + i, size - i < chunk ? size - i : chunk);
    return 0;
}
