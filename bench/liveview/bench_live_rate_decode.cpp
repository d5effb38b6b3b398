// What decoding alone costs at a live stream's pace. The sample is decoded with libavcodec on
// one thread per stream (one decoding thread each, as `ffmpeg -threads 1`), one picture every
// 1/RATE s as a device's stream arrives, for as many streams as the program's windows play;
// the streams' starts are spread over one picture period, as independent devices' are.
// Between two pictures of a stream the core idles or runs other threads, so each picture is
// decoded from cold caches; a file decoded flat out, as `ffmpeg -benchmark` times it, keeps
// them warm. With RATE 0 the one stream is decoded flat out instead, for comparison.
//
// Prints the decoding threads' CPU time (user and system: parsing, decoding and waiting) per
// picture, after a first second that is left out (decoder start-up).
//
// Usage: liveview_bench_live_rate_decode SAMPLE.h264 STREAMS SECONDS [RATE]
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

struct StreamResult {
    double cpuMs = 0;
    long pictures = 0;
    bool failed = false;
};

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Decodes the sample over and over (each pass starts with a key picture and its parameter
// sets, so the passes decode as one stream) until `until`, one access unit per period.
void decodeStream(const std::vector<uint8_t>& sample, std::chrono::nanoseconds period,
                  std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point until,
                  long warmUpPictures, StreamResult* result)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecParserContext* parser = av_parser_init(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (ctx)
        ctx->thread_count = 1;
    if (!codec || !parser || !ctx || !packet || !frame || avcodec_open2(ctx, codec, nullptr) < 0) {
        result->failed = true;
        until = start;  // nothing decoded; what was made is freed below
    }
    std::this_thread::sleep_until(start);
    long decoded = 0, units = 0;
    double cpuAtWarmUp = 0;
    const bool paced = period.count() > 0;
    size_t offset = 0;
    while (std::chrono::steady_clock::now() < until) {
        // The parser reads the passes as one continuous stream, as ffmpeg reads copies of the
        // sample in one file.
        if (offset >= sample.size()) offset = 0;
        uint8_t* data = nullptr;
        int size = 0;
        offset += av_parser_parse2(parser, ctx, &data, &size, sample.data() + offset,
                                   static_cast<int>(sample.size() - offset), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (size == 0) continue;
        if (paced) std::this_thread::sleep_until(start + period * units);
        ++units;
        packet->data = data;
        packet->size = size;
        if (avcodec_send_packet(ctx, packet) < 0) continue;
        while (avcodec_receive_frame(ctx, frame) == 0) {
            if (++decoded == warmUpPictures) cpuAtWarmUp = threadCpuMs();
            av_frame_unref(frame);
        }
    }
    result->cpuMs = threadCpuMs() - cpuAtWarmUp;
    result->pictures = decoded > warmUpPictures ? decoded - warmUpPictures : 0;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    av_parser_close(parser);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SAMPLE.h264 STREAMS SECONDS [RATE]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> sample{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const int streams = std::atoi(argv[2]);
    const int seconds = std::atoi(argv[3]);
    const int rate = argc > 4 ? std::atoi(argv[4]) : 25;
    if (sample.empty() || streams < 1 || seconds < 1 || rate < 0 || (rate == 0 && streams != 1)) {
        std::fprintf(stderr, "%s: an H.264 sample, at least one stream and one second (rate 0: one stream)\n",
                     argv[0]);
        return 2;
    }
    const auto period = rate > 0 ? std::chrono::nanoseconds(1000000000 / rate) : std::chrono::nanoseconds(0);
    const long warmUp = rate > 0 ? rate : 25;
    const auto begin = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    const auto until = begin + std::chrono::seconds(1 + seconds);
    std::vector<StreamResult> results(streams);
    std::vector<std::thread> threads;
    for (int s = 0; s < streams; ++s)
        threads.emplace_back(decodeStream, std::cref(sample), period, begin + period * s / streams,
                             until, warmUp, &results[s]);
    for (auto& t : threads) t.join();
    double cpuMs = 0;
    long pictures = 0;
    for (const auto& r : results) {
        if (r.failed) {
            std::fprintf(stderr, "%s: the decoder could not be opened\n", argv[0]);
            return 1;
        }
        cpuMs += r.cpuMs;
        pictures += r.pictures;
    }
    if (pictures == 0) {
        std::fprintf(stderr, "%s: no picture decoded\n", argv[0]);
        return 1;
    }
    std::printf("%.4f ms per picture (%ld pictures, %d streams, %s)\n", cpuMs / pictures, pictures, streams,
                rate > 0 ? "at the live rate" : "flat out");
    return 0;
}
