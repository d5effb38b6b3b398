// What decoding alone costs at a live stream's pace. The sample is decoded with libavcodec on
// one thread per stream (one decoding thread each, as `ffmpeg -threads 1`), one picture every
// 1/RATE s as a device's stream arrives, for as many streams as the program's windows play;
// the streams' starts are spread over one picture period, as independent devices' are.
// Between two pictures of a stream the core idles or runs other threads, so each picture is
// decoded from cold caches; a file decoded flat out, as `ffmpeg -benchmark` times it, keeps
// them warm.
//
// With RATE 0 the streams are decoded flat out instead, in turn on one thread: one picture of
// each stream, then the next of each. With one stream this is ffmpeg's figure; with many it
// shows what the streams' own state (reference pictures, tables) costs once it no longer
// fits the caches together, with no idling at all.
//
// Prints the decoding threads' CPU time (user and system: parsing, decoding and waiting) per
// picture, after a first second that is left out (decoder start-up).
//
// With THREADS at a rate, the streams share that many threads (streams s, s+THREADS, ... on
// thread s, their pictures due together): what decoding on a pool of fewer threads could give
// at best, each thread taking several pictures back to back before it idles.
//
// Usage: liveview_bench_live_rate_decode SAMPLE.h264 STREAMS SECONDS [RATE [THREADS]]
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// One stream's decoder. The sample is decoded over and over (each pass starts with a key
// picture and its parameter sets, so the passes decode as one stream).
class Stream {
public:
    explicit Stream(const std::vector<uint8_t>& sample) : m_sample(sample)
    {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
        m_parser = av_parser_init(AV_CODEC_ID_H264);
        m_ctx = avcodec_alloc_context3(codec);
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        if (m_ctx)
            m_ctx->thread_count = 1;
        m_ok = codec && m_parser && m_ctx && m_packet && m_frame && avcodec_open2(m_ctx, codec, nullptr) >= 0;
    }
    ~Stream()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_ctx);
        av_parser_close(m_parser);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    bool ok() const { return m_ok; }

    // Parses the next access unit; the parser reads the passes as one continuous stream, as
    // ffmpeg reads copies of the sample in one file.
    void nextUnit()
    {
        m_size = 0;
        while (m_size == 0) {
            if (m_offset >= m_sample.size()) m_offset = 0;
            m_offset += av_parser_parse2(m_parser, m_ctx, &m_data, &m_size, m_sample.data() + m_offset,
                                         static_cast<int>(m_sample.size() - m_offset), AV_NOPTS_VALUE,
                                         AV_NOPTS_VALUE, 0);
        }
    }

    // Decodes the parsed unit; answers the pictures it gave.
    int decodeUnit()
    {
        m_packet->data = m_data;
        m_packet->size = m_size;
        if (avcodec_send_packet(m_ctx, m_packet) < 0) return 0;
        int pictures = 0;
        while (avcodec_receive_frame(m_ctx, m_frame) == 0) {
            ++pictures;
            av_frame_unref(m_frame);
        }
        return pictures;
    }

private:
    const std::vector<uint8_t>& m_sample;
    AVCodecParserContext* m_parser = nullptr;
    AVCodecContext* m_ctx = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    uint8_t* m_data = nullptr;
    int m_size = 0;
    size_t m_offset = 0;
    bool m_ok = false;
};

struct Result {
    double cpuMs = 0;
    long pictures = 0;
};

// Decodes the streams in turn until `until`; with a period, each stream's unit k is decoded
// no earlier than its start plus k periods. CPU time counts from the first picture decoded
// after `warmUpEnd`.
Result decodeStreams(std::vector<std::unique_ptr<Stream>>& streams, std::chrono::nanoseconds period,
                     Clock::time_point start, Clock::time_point warmUpEnd, Clock::time_point until)
{
    std::this_thread::sleep_until(start);
    Result result;
    double cpuAtWarmUp = -1;
    long units = 0;
    while (Clock::now() < until) {
        for (auto& stream : streams) {
            stream->nextUnit();
            if (period.count() > 0) std::this_thread::sleep_until(start + period * units);
            const int pictures = stream->decodeUnit();
            if (cpuAtWarmUp >= 0)
                result.pictures += pictures;
            else if (Clock::now() >= warmUpEnd)
                cpuAtWarmUp = threadCpuMs();
        }
        ++units;
    }
    result.cpuMs = cpuAtWarmUp >= 0 ? threadCpuMs() - cpuAtWarmUp : 0;
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SAMPLE.h264 STREAMS SECONDS [RATE [THREADS]]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> sample{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const int count = std::atoi(argv[2]);
    const int seconds = std::atoi(argv[3]);
    const int rate = argc > 4 ? std::atoi(argv[4]) : 25;
    if (sample.empty() || count < 1 || seconds < 1 || rate < 0) {
        std::fprintf(stderr, "%s: an H.264 sample, at least one stream and one second\n", argv[0]);
        return 2;
    }
    // Flat out, one thread takes every stream in turn; at a rate, each stream has its own
    // unless THREADS asks for fewer.
    const int sharing = argc > 5 ? std::atoi(argv[5]) : count;
    const int threadCount = rate > 0 ? std::max(1, std::min(sharing, count)) : 1;
    std::vector<std::vector<std::unique_ptr<Stream>>> perThread(threadCount);
    for (int s = 0; s < count; ++s) {
        perThread[s % threadCount].push_back(std::make_unique<Stream>(sample));
        if (!perThread[s % threadCount].back()->ok()) {
            std::fprintf(stderr, "%s: the decoder could not be opened\n", argv[0]);
            return 1;
        }
    }
    const auto period = rate > 0 ? std::chrono::nanoseconds(1000000000 / rate) : std::chrono::nanoseconds(0);
    const auto begin = Clock::now() + std::chrono::milliseconds(100);
    const auto warmUpEnd = begin + std::chrono::seconds(1);
    const auto until = warmUpEnd + std::chrono::seconds(seconds);
    std::vector<Result> results(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // At a rate the streams' starts are spread over one period.
        const auto start = begin + (rate > 0 ? period * t / threadCount : std::chrono::nanoseconds(0));
        threads.emplace_back([&, t, start] {
            results[t] = decodeStreams(perThread[t], period, start, warmUpEnd, until);
        });
    }
    for (auto& t : threads) t.join();
    double cpuMs = 0;
    long pictures = 0;
    for (const auto& r : results) {
        cpuMs += r.cpuMs;
        pictures += r.pictures;
    }
    if (pictures == 0) {
        std::fprintf(stderr, "%s: no picture decoded\n", argv[0]);
        return 1;
    }
    std::printf("%.4f ms per picture (%ld pictures, %d streams, %s)\n", cpuMs / pictures, pictures, count,
                rate > 0 ? "at the live rate" : "flat out, in turn on one thread");
    return 0;
}
