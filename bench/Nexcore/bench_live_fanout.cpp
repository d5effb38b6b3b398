// Live fan-out: one channel shown in 1, 4 and 16 windows. Each iteration hands one compressed
// buffer of a 1080p stream (the size of an average 4 Mbit/s picture) to Nexcore on the
// benchmark's thread, as a transport's callback thread does; Nexcore puts the stream header
// in front and feeds every window's player through the player manager into counting player
// plug-ins, which keep no data. The time is therefore Nexcore's and the manager's share of a
// frame, without decoding.
//
// Counters: cpu_ns_per_buffer (thread CPU time per buffer), blocks_per_buffer (blocks the
// plug-ins receive per buffer: one per window), copies_per_buffer (copies of the buffer made
// between the transport and the plug-ins: the different memory blocks the plug-ins receive
// for one buffer, none of which is the transport's own), and bytes_per_buffer handed to the
// plug-ins.
#include "INexcore.h"
#include "support/BenchRequests.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" void BenchRelay_Deliver(int handle, int subKind, const void* data, int length);
extern "C" int BenchRelay_LastStream();

namespace {

constexpr int kBufferBytes = 20000;  // 4 Mbit/s at 25 pictures a second
constexpr int kHeaderBytes = 40;

struct Replies {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    static void OnNotice(const Dorv_Proto_t*, void* user)
    {
        auto* self = static_cast<Replies*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->count;
        self->changed.notify_all();
    }
    void WaitFor(int n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return count >= n; });
    }
};

int64_t ThreadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

using CountsFn = void (*)(uint64_t*, uint64_t*);
using DistinctFn = int (*)();

void* HikPlugin()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    path[n > 0 ? n : 0] = '\0';
    std::string dir(path);
    dir = dir.substr(0, dir.rfind('/'));
    return dlopen((dir + "/libhikplayer.so").c_str(), RTLD_NOW);
}

void BM_LiveFanOut(benchmark::State& state)
{
    const int windows = static_cast<int>(state.range(0));
    Replies replies;
    InitNexcore();
    INexcore* nexcore = CreateNexcore();
    nexcore->Init(&Replies::OnNotice, &replies);

    int tag = 0;
    Dorv_Proto_t login = LoginRecord(++tag);
    nexcore->PostMsg(&login, 1);
    for (int w = 0; w < windows; ++w) {
        Dorv_Proto_t start = Record(LOT_RealMonitor_StartRealPlay, ++tag);
        start.nParam7 = 0x100 + w;
        nexcore->PostMsg(&start, 1);
    }
    replies.WaitFor(1 + windows);
    const int stream = BenchRelay_LastStream();

    std::vector<uint8_t> header(kHeaderBytes, 0);
    std::memcpy(header.data(), "IMKH", 4);
    std::vector<uint8_t> buffer(kBufferBytes, 0x5a);
    buffer[0] = 0;
    buffer[1] = 0;
    buffer[2] = 0;
    buffer[3] = 1;
    BenchRelay_Deliver(stream, 1, header.data(), kHeaderBytes);
    // The first buffer binds every port to its plug-in.
    BenchRelay_Deliver(stream, 2, buffer.data(), kBufferBytes);

    void* plugin = HikPlugin();
    auto counts = plugin ? reinterpret_cast<CountsFn>(dlsym(plugin, "FakePlaySDK_Counts")) : nullptr;
    auto distinct = plugin ? reinterpret_cast<DistinctFn>(dlsym(plugin, "FakePlaySDK_TakeDistinctBlocks")) : nullptr;
    if (!counts || !distinct) {
        state.SkipWithError("counting plug-in missing");
        return;
    }
    // Copies, counted buffer by buffer outside the timed loop.
    constexpr int kCopyProbes = 100;
    int copies = 0;
    distinct();
    for (int i = 0; i < kCopyProbes; ++i) {
        BenchRelay_Deliver(stream, 2, buffer.data(), kBufferBytes);
        copies += distinct();
    }
    uint64_t bytes0 = 0, blocks0 = 0;
    counts(&bytes0, &blocks0);
    const int64_t cpu0 = ThreadCpuNs();
    for (auto _ : state)
        BenchRelay_Deliver(stream, 2, buffer.data(), kBufferBytes);
    const int64_t cpu1 = ThreadCpuNs();
    uint64_t bytes1 = 0, blocks1 = 0;
    counts(&bytes1, &blocks1);

    const double buffers = static_cast<double>(state.iterations());
    state.counters["cpu_ns_per_buffer"] = static_cast<double>(cpu1 - cpu0) / buffers;
    state.counters["blocks_per_buffer"] = static_cast<double>(blocks1 - blocks0) / buffers;
    state.counters["copies_per_buffer"] = static_cast<double>(copies) / kCopyProbes;
    state.counters["bytes_per_buffer"] = static_cast<double>(bytes1 - bytes0) / buffers;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBufferBytes);

    for (int w = 0; w < windows; ++w) {
        Dorv_Proto_t stop = Record(LOT_RealMonitor_StopRealPlay, ++tag);
        stop.nParam7 = 0x100 + w;
        nexcore->PostMsg(&stop, 1);
    }
    nexcore->Uninit();
    DestroyNexcore(nexcore);
    UninitNexcore();
}
BENCHMARK(BM_LiveFanOut)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
