// G.711 A-law encoding of 16-bit PCM: dhdevice's talk encoder beside ffmpeg's pcm_alaw
// encoder on the same samples, one talk frame (2,040 samples) per iteration.
#include "DhG711.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

std::vector<int16_t> Pcm()
{
    std::vector<int16_t> pcm(dh::kTalkMostSamples);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(15000 * std::sin(2 * M_PI * 440 * double(i) / 8000) + double(i % 13) * 50);
    return pcm;
}

void BM_DhAlaw(benchmark::State& state)
{
    const std::vector<int16_t> pcm = Pcm();
    uint8_t frame[dh::kTalkBuffer];
    for (auto _ : state) {
        benchmark::DoNotOptimize(dh::EncodeTalkAudio(true, pcm.data(), pcm.size(), frame));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pcm.size()));
}
BENCHMARK(BM_DhAlaw);

void BM_FfmpegAlaw(benchmark::State& state)
{
    const std::vector<int16_t> pcm = Pcm();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_ALAW);
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!context) {
        state.SkipWithError("no pcm_alaw encoder");
        return;
    }
    context->sample_fmt = AV_SAMPLE_FMT_S16;
    context->sample_rate = 8000;
    av_channel_layout_default(&context->ch_layout, 1);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (avcodec_open2(context, codec, nullptr) < 0 || !frame || !packet) {
        state.SkipWithError("pcm_alaw did not open");
        return;
    }
    frame->format = AV_SAMPLE_FMT_S16;
    frame->nb_samples = int(pcm.size());
    av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
    frame->sample_rate = 8000;
    av_frame_get_buffer(frame, 0);
    for (auto _ : state) {
        av_frame_make_writable(frame);
        std::memcpy(frame->data[0], pcm.data(), pcm.size() * 2);
        avcodec_send_frame(context, frame);
        while (avcodec_receive_packet(context, packet) == 0) {
            benchmark::DoNotOptimize(packet->data[0]);
            av_packet_unref(packet);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pcm.size()));
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
}
BENCHMARK(BM_FfmpegAlaw);

} // namespace

BENCHMARK_MAIN();
