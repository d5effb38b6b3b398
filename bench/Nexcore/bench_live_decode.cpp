// Live decode: one 1080p channel shown in 1, 4 and 16 windows through Nexcore, the player
// manager and the hik player plug-in, which decodes every window's stream (memory windows:
// no display). A 1080p H.264 sample made with ffmpeg is handed to Nexcore NAL unit by NAL
// unit at 25 pictures a second, as a device's stream arrives, behind the hik stream header.
//
// Counters: pictures_drawn (all windows), cpu_ms_per_picture (process CPU time, Nexcore,
// manager, plug-in and decoding together, per picture drawn) and cpu_ms_per_stream_picture
// (the same per picture of the device stream, for all windows together).
#include "INexcore.h"
#include "support/BenchRequests.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern "C" void BenchRelay_Deliver(int handle, int subKind, const void* data, int length);
extern "C" int BenchRelay_LastStream();

namespace {

constexpr int kPictures = 100;  // four seconds of stream

std::atomic<int> g_drawn{0};
void OnDraw(NexWindowHandle, void*, void*)
{
    ++g_drawn;
}
void OnNotice(const Dorv_Proto_t*, void*) {}

int64_t ProcessCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The sample's NAL units, each with its start code, and whether it carries a picture.
struct Nal {
    std::vector<uint8_t> bytes;
    bool picture;
};

std::vector<Nal> LoadSample()
{
    char folder[] = "/tmp/orvane-live-decodeXXXXXX";
    if (!mkdtemp(folder))
        return {};
    const std::string path = std::string(folder) + "/sample.h264";
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                                "testsrc=size=1920x1080:rate=25 -t 2 -c:v libx264 -g 25 -bf 0 -f h264 '" +
                                path + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    rmdir(folder);
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 3 < data.size(); ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            starts.push_back(i > 0 && data[i - 1] == 0 ? i - 1 : i);
            i += 2;
        }
    }
    std::vector<Nal> nals;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : data.size();
        Nal nal{std::vector<uint8_t>(data.begin() + starts[k], data.begin() + end), false};
        const std::size_t code = nal.bytes[2] == 1 ? 3 : 4;
        const int type = nal.bytes.size() > code ? (nal.bytes[code] & 0x1f) : 0;
        nal.picture = type == 1 || type == 5;
        nals.push_back(std::move(nal));
    }
    return nals;
}

std::vector<uint8_t> HikHeader()
{
    std::vector<uint8_t> header(40, 0);
    std::memcpy(header.data(), "OVHK", 4);
    header[4] = 1;                               // version
    header[6] = 1;                               // H.264
    header[8] = 1920 & 0xff, header[9] = 1920 >> 8;
    header[10] = 1080 & 0xff, header[11] = 1080 >> 8;
    header[12] = 25;
    return header;
}

void BM_LiveDecode(benchmark::State& state)
{
    static const std::vector<Nal> nals = LoadSample();
    if (nals.empty()) {
        state.SkipWithError("no 1080p sample (ffmpeg failed)");
        return;
    }
    const int windows = static_cast<int>(state.range(0));
    const std::vector<uint8_t> header = HikHeader();
    for (auto _ : state) {
        InitNexcore();
        INexcore* nexcore = CreateNexcore();
        nexcore->Init(&OnNotice, nullptr);
        nexcore->SetCallbackA(&OnDraw, nullptr);
        int tag = 0;
        Dorv_Proto_t login = LoginRecord(++tag);
        nexcore->PostMsg(&login, 1);
        for (int w = 0; w < windows; ++w) {
            Dorv_Proto_t start = Record(LOT_RealMonitor_StartRealPlay, ++tag);
            start.nParam7 = 0x200 + w;
            nexcore->PostMsg(&start, 1);
            Dorv_Proto_t draw = Record(LOT_RealMonitor_EnableDrawCallback, ++tag);
            draw.nParam7 = 0x200 + w;
            nexcore->PostMsg(&draw, 1);
        }
        const int stream = BenchRelay_LastStream();
        BenchRelay_Deliver(stream, 1, header.data(), static_cast<int>(header.size()));

        g_drawn = 0;
        const int64_t cpu0 = ProcessCpuNs();
        auto due = std::chrono::steady_clock::now();
        int pictures = 0;
        for (std::size_t i = 0; pictures < kPictures; i = (i + 1) % nals.size()) {
            BenchRelay_Deliver(stream, 2, nals[i].bytes.data(), static_cast<int>(nals[i].bytes.size()));
            if (nals[i].picture) {
                ++pictures;
                due += std::chrono::milliseconds(40);
                std::this_thread::sleep_until(due);
            }
        }
        // The last pictures still on their way.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int64_t cpu1 = ProcessCpuNs();
        const int drawn = g_drawn.load();

        state.counters["pictures_drawn"] = drawn;
        state.counters["cpu_ms_per_picture"] = drawn > 0 ? static_cast<double>(cpu1 - cpu0) / 1e6 / drawn : 0;
        state.counters["cpu_ms_per_stream_picture"] = static_cast<double>(cpu1 - cpu0) / 1e6 / kPictures;

        for (int w = 0; w < windows; ++w) {
            Dorv_Proto_t stop = Record(LOT_RealMonitor_StopRealPlay, ++tag);
            stop.nParam7 = 0x200 + w;
            nexcore->PostMsg(&stop, 1);
        }
        nexcore->Uninit();
        DestroyNexcore(nexcore);
        UninitNexcore();
    }
}
BENCHMARK(BM_LiveDecode)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
