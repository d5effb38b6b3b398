// The RTSP/RTP parser on 1080p H.264 and H.265 streams (encoded by ffmpeg at start-up and
// packetised as an RTSP server sends them over TCP: FU units of at most 1400 bytes, parameter
// sets in band, interleaved "$" frames), fed in 6,144-byte blocks (the socket layer's receive
// block), in 1-byte and in 64 KiB chunks; memcpy of the same bytes in the same run as the
// yardstick. Also the memory pool against malloc and the timer service at 10,000 timers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "bt/clock.h"
#include "bt/mem_pool.h"
#include "bt/timer.h"
#include "onvif_sdk/media/rtsp_parse.h"
#include "rtp_packetise.h"

namespace {

using namespace onvif_sdk::media;
using bench_rtp::packetise;
using bench_rtp::stream;

std::vector<uint8_t> read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

const stream& source(bool h265)
{
    static stream streams[2];
    static bool made[2] = {false, false};
    if (!made[h265]) {
        // A folder of this run's own: two benchmark runs on one machine never share the file.
        const char* base = std::getenv("TMPDIR");
        std::string folder = std::string(base && *base ? base : "/tmp") + "/bench_skyvault_XXXXXX";
        if (!::mkdtemp(folder.data())) std::fprintf(stderr, "mkdtemp failed\n");
        const std::string path = folder + "/1080p." + (h265 ? "h265" : "h264");
        const std::string codec = h265 ? "libx265 -x265-params log-level=none:keyint=25:bframes=0" : "libx264 -g 25 -bf 0";
        const std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -t 4 -c:v " + codec +
                                " -b:v 8M -pix_fmt yuv420p " + path;
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "ffmpeg failed\n");
        streams[h265] = packetise(read_file(path), h265);
        std::remove(path.c_str());
        ::rmdir(folder.c_str());
        made[h265] = true;
    }
    return streams[h265];
}

struct counting : rtsp_parse_listener {
    size_t frames = 0, bytes = 0;
    void on_rtsp_response(httpp::response_header&, const char*, size_t) override {}
    void on_video_data(video_frame_info&, const uint8_t*, size_t n) override
    {
        ++frames;
        bytes += n;
    }
    void on_audio_data(audio_frame_info&, const uint8_t*, size_t) override {}
    void on_video_drop(video_frame_info&) override {}
};

void depacketise(benchmark::State& state, bool h265, size_t chunk)
{
    const stream& s = source(h265);
    for (auto _ : state) {
        counting c;
        rtsp_parse parser(&c);
        parser.set_h265(h265);
        for (size_t i = 0; i < s.bytes.size(); i += chunk) parser.parse(s.bytes.data() + i, std::min(chunk, s.bytes.size() - i));
        if (c.frames + 2 < s.frames) state.SkipWithError("frames lost");
        benchmark::DoNotOptimize(c.bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes.size()));
    state.counters["packets/s"] = benchmark::Counter(double(s.packets) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void memcpy_same(benchmark::State& state, bool h265, size_t chunk)
{
    const stream& s = source(h265);
    std::vector<uint8_t> dst(s.bytes.size());
    for (auto _ : state) {
        for (size_t i = 0; i < s.bytes.size(); i += chunk) std::memcpy(dst.data() + i, s.bytes.data() + i, std::min(chunk, s.bytes.size() - i));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes.size()));
    state.counters["packets/s"] = benchmark::Counter(double(s.packets) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(depacketise, h264_6144, false, 6144)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(memcpy_same, h264_6144, false, 6144)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(depacketise, h265_6144, true, 6144)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(memcpy_same, h265_6144, true, 6144)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(depacketise, h264_1byte, false, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(depacketise, h264_64k, false, 65536)->Unit(benchmark::kMillisecond);

void pool_alloc_free(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    std::vector<void*> blocks(1024);
    for (auto _ : state) {
        for (auto& b : blocks) b = bt::pool_alloc(size);
        for (auto* b : blocks) bt::pool_free(b, size);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}

void malloc_free(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    std::vector<void*> blocks(1024);
    for (auto _ : state) {
        for (auto& b : blocks) {
            b = std::malloc(size);
            benchmark::DoNotOptimize(b);
        }
        for (auto* b : blocks) std::free(b);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}

BENCHMARK(pool_alloc_free)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(malloc_free)->Arg(16)->Arg(256)->Arg(4096);

struct nop_listener : bt::timer_listener {
    size_t fired = 0;
    void on_timer(int32_t, intptr_t) override { ++fired; }
};

void timers_10000(benchmark::State& state)
{
    bt::manual_clock clock(uint64_t(1) << 40);
    for (auto _ : state) {
        bt::complex_timer service;
        service.set_throttle(0);
        nop_listener l;
        for (int i = 0; i < 10000; ++i) service.set_timer_ex(&l, i, uint32_t(i % 1000), 1000, nullptr);
        for (int step = 0; step < 10; ++step) {
            clock.advance_ms(100);
            service.run();
        }
        for (int i = 0; i < 10000; ++i) service.kill_timer(&l, i);
        benchmark::DoNotOptimize(l.fired);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}

BENCHMARK(timers_10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
