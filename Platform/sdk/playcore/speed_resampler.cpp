#include "speed_resampler.h"

#include <algorithm>
#include <cstdlib>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "sdl_audio.h"

namespace playcore {

namespace {
// Room for the samples the filter held back in the call before.
constexpr size_t kMargin = 256;
}  // namespace

SpeedResampler::SpeedResampler() {
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (swr_alloc_set_opts2(&context_, &mono, AV_SAMPLE_FMT_S16, kAudioOutputRate, &mono, AV_SAMPLE_FMT_S16,
                            kAudioOutputRate, 0, nullptr) < 0 ||
        // Resampling at one rate: the compensation needs the resampler from the first sample,
        // or turning it on later would start it anew in the middle of the sound.
        av_opt_set_int(context_, "flags", SWR_FLAG_RESAMPLE, 0) < 0 || swr_init(context_) < 0)
        swr_free(&context_);
}

SpeedResampler::~SpeedResampler() { swr_free(&context_); }

void SpeedResampler::reset() {
    if (context_ != nullptr && swr_init(context_) < 0) swr_free(&context_);
}

size_t SpeedResampler::room(size_t count, int delta) { return count + static_cast<size_t>(std::abs(delta)) + kMargin; }

void SpeedResampler::convert(const int16_t* in, size_t count, int delta, std::vector<int16_t>* out) {
    if (context_ == nullptr || count == 0) {
        out->assign(in, in + count);
        return;
    }
    const int distance = static_cast<int>(count) + delta;
    if (distance <= 0 || swr_set_compensation(context_, delta, distance) < 0) swr_set_compensation(context_, 0, 0);
    const size_t room = SpeedResampler::room(count, delta);
    if (out->capacity() < room) out->reserve(room);
    out->resize(room);
    uint8_t* target = reinterpret_cast<uint8_t*>(out->data());
    const uint8_t* source = reinterpret_cast<const uint8_t*>(in);
    const int made = swr_convert(context_, &target, static_cast<int>(room), &source, static_cast<int>(count));
    out->resize(static_cast<size_t>(std::max(made, 0)));
}

}  // namespace playcore
