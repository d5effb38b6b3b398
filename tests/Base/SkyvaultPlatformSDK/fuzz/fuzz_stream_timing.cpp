// The stream time line against any clock a camera may claim and any RTP and NTP times it may
// send: the input names the two rates, then a script of frames, sender reports, RTP-Info and
// restarts. Nothing may overflow (the sanitizers end the run), an untimed track's RTP time comes
// back as it went in, and between two frames of a track with nothing else in between the line
// moves by at most the break limit.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "onvif_sdk/media/stream_timing.h"

using onvif_sdk::media::stream_timing;

namespace {

struct reader {
    const uint8_t* p;
    size_t left;
    bool take(void* out, size_t n)
    {
        if (left < n) return false;
        std::memcpy(out, p, n);
        p += n;
        left -= n;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    reader in{data, size};
    uint32_t rates[2];
    if (!in.take(rates, sizeof rates)) return 0;
    stream_timing timing;
    timing.set_rates(rates[0], rates[1]);
    bool have_last[2] = {false, false};
    int64_t last_ms[2] = {0, 0};
    uint8_t op;
    while (in.take(&op, 1)) {
        const int track = (op >> 2) & 1;
        uint32_t rtp = 0;
        switch (op & 3) {
        case 0: {
            if (!in.take(&rtp, 4)) return 0;
            const int64_t ms = timing.frame_ms(track, rtp);
            if (!timing.timed(track)) {
                if (ms != int64_t(rtp)) __builtin_trap();
                break;
            }
            const int64_t limit = int64_t(stream_timing::kBreakSeconds) * 1000 + 1;
            if (have_last[track] && (ms - last_ms[track] > limit || last_ms[track] - ms > limit)) __builtin_trap();
            have_last[track] = true;
            last_ms[track] = ms;
            break;
        }
        case 1: {
            uint64_t ntp = 0;
            if (!in.take(&ntp, 8) || !in.take(&rtp, 4)) return 0;
            timing.on_sender_report(track, ntp, rtp);
            have_last[0] = have_last[1] = false;  // a report may move either track
            break;
        }
        case 2:
            if (!in.take(&rtp, 4)) return 0;
            timing.on_rtp_info(track, rtp);
            have_last[0] = have_last[1] = false;
            break;
        default:
            if (op & 8) {
                if (!in.take(rates, sizeof rates)) return 0;
            }
            timing.reset();
            timing.set_rates(rates[0], rates[1]);
            have_last[0] = have_last[1] = false;
            break;
        }
    }
    return 0;
}
