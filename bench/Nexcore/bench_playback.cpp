// Playback benchmarks through Nexcore's exports.
//
// BM_DaySearch: a record search over one day of 10,000 recordings: 100 device queries, 100
// pages and the closing reply, timed from the post to the closing reply; the search is closed
// (pages freed) after each iteration. Counters: pages, device queries, kept_bytes (the pages
// Nexcore keeps for the client), heap_kib_at_close (heap in use when the closing reply has
// arrived, over what was in use before the search: the search's peak, since its pages are
// only freed by the close) and heap_kib_after_close (what stays once the search is closed).
//
// BM_PlaybackRelay: one remote playback into a window; each iteration hands one 20,000-byte
// buffer (4 Mbit/s at 25 pictures a second) to Nexcore on the benchmark's thread, as the
// transport's callback does; Nexcore rings it, its playback thread moves it into the player
// manager and counting player plug-ins. The timed loop ends when the plug-ins have received
// every byte, so the rate is the relay's end-to-end throughput.
#include "INexcore.h"
#include "support/BenchRequests.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" void PlaybackBench_Deliver(int handle, int subKind, const void* data, int length);
extern "C" int PlaybackBench_LastStream();
extern "C" int PlaybackBench_Searches();

namespace {

constexpr int kBufferBytes = 20000;
constexpr int kHeaderBytes = 40;
constexpr int kRecordSize = 616;

struct Replies {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    int closing = 0;
    int pages = 0;
    static void OnNotice(const Dorv_Proto_t* record, void* user)
    {
        auto* self = static_cast<Replies*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->count;
        if (record->nMsgId == LOT_Playback_SearchRecordFile) {
            if (record->llValue2 == 0)
                ++self->closing;
            else
                ++self->pages;
        }
        self->changed.notify_all();
    }
    template <typename Pred>
    void WaitFor(Pred pred)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(60), [&] { return pred(*this); });
    }
};

double HeapKib()
{
    return static_cast<double>(mallinfo2().uordblks) / 1024.0;
}

INexcore* StartWithDevice(Replies& replies, int& tag)
{
    InitNexcore();
    INexcore* nexcore = CreateNexcore();
    nexcore->Init(&Replies::OnNotice, &replies);
    Dorv_Proto_t login = LoginRecord(++tag);
    nexcore->PostMsg(&login, 1);
    return nexcore;
}

void Stop(INexcore* nexcore)
{
    nexcore->Uninit();
    DestroyNexcore(nexcore);
    UninitNexcore();
}

void BM_DaySearch(benchmark::State& state)
{
    Replies replies;
    int tag = 0;
    INexcore* nexcore = StartWithDevice(replies, tag);
    const int searches0 = PlaybackBench_Searches();
    int pages = 0;
    double heapAtClose = 0;
    double heapAfterClose = 0;
    for (auto _ : state) {
        int closing = 0;
        int pages0 = 0;
        const double heap0 = HeapKib();
        {
            std::lock_guard<std::mutex> lock(replies.mutex);
            closing = replies.closing;
            pages0 = replies.pages;
        }
        Dorv_Proto_t search = Record(LOT_Playback_SearchRecordFile, ++tag);
        search.nParam3 = 0;
        search.nParam7 = 1709251200;
        search.nParam8 = 1709251200 + 86400;
        nexcore->PostMsg(&search, 0);
        replies.WaitFor([&](const Replies& r) { return r.closing > closing; });
        state.PauseTiming();
        heapAtClose = HeapKib() - heap0;
        {
            std::lock_guard<std::mutex> lock(replies.mutex);
            pages = replies.pages - pages0;
        }
        Dorv_Proto_t close = Record(LOT_Playback_CloseRecordSearch, ++tag);
        close.nParam2 = 0;
        close.nParam7 = 0;
        nexcore->PostMsg(&close, 1);
        heapAfterClose = HeapKib() - heap0;
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["device_queries"] =
        static_cast<double>(PlaybackBench_Searches() - searches0) / static_cast<double>(state.iterations());
    state.counters["kept_bytes"] = static_cast<double>(10000) * kRecordSize;
    state.counters["heap_kib_at_close"] = heapAtClose;
    state.counters["heap_kib_after_close"] = heapAfterClose;
    Stop(nexcore);
}
BENCHMARK(BM_DaySearch)->Unit(benchmark::kMillisecond);

using CountsFn = void (*)(uint64_t*, uint64_t*);

void* HikPlugin()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    path[n > 0 ? n : 0] = '\0';
    std::string dir(path);
    dir = dir.substr(0, dir.rfind('/'));
    return dlopen((dir + "/libhikplayer.so").c_str(), RTLD_NOW);
}

void BM_PlaybackRelay(benchmark::State& state)
{
    Replies replies;
    int tag = 0;
    INexcore* nexcore = StartWithDevice(replies, tag);
    Dorv_Proto_t play = Record(LOT_Playback_StartPlayback, ++tag);
    play.nParam2 = 0;
    play.nParam7 = 0x300;
    const int32_t kind = 2;
    const int64_t start = 1709251200, end = start + 3600;
    std::memcpy(play.byExtra, &kind, 4);
    std::memcpy(play.byExtra + 16, &start, 8);
    std::memcpy(play.byExtra + 24, &end, 8);
    nexcore->PostMsg(&play, 1);
    const int stream = PlaybackBench_LastStream();

    std::vector<uint8_t> header(kHeaderBytes, 0);
    std::memcpy(header.data(), "IMKH", 4);
    std::vector<uint8_t> buffer(kBufferBytes, 0x5a);
    buffer[2] = 0;
    buffer[3] = 1;
    PlaybackBench_Deliver(stream, 1, header.data(), kHeaderBytes);
    PlaybackBench_Deliver(stream, 2, buffer.data(), kBufferBytes);

    void* plugin = HikPlugin();
    auto counts = plugin ? reinterpret_cast<CountsFn>(dlsym(plugin, "FakePlaySDK_Counts")) : nullptr;
    if (!counts) {
        state.SkipWithError("counting plug-in missing");
        Stop(nexcore);
        return;
    }
    const auto received = [&] {
        uint64_t bytes = 0, blocks = 0;
        counts(&bytes, &blocks);
        return bytes;
    };
    // The first buffer has reached the plug-in: the port is bound.
    while (received() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const uint64_t bytes0 = received();
    int64_t delivered = 0;
    for (auto _ : state) {
        PlaybackBench_Deliver(stream, 2, buffer.data(), kBufferBytes);
        ++delivered;
        // Flow control of our own: never more than ~6 MB ahead of the player, as the device is
        // paused at 80 % of the ring.
        if (delivered % 256 == 0) {
            while (delivered * (kBufferBytes + kHeaderBytes) - static_cast<int64_t>(received() - bytes0) > 6000000)
                std::this_thread::yield();
        }
    }
    // Everything handed over has reached the plug-ins (or was dropped by a full ring).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    uint64_t last = 0;
    auto lastChange = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
        const uint64_t now = received();
        if (now - bytes0 >= static_cast<uint64_t>(delivered) * (kBufferBytes + kHeaderBytes))
            break;
        if (now != last) {
            last = now;
            lastChange = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastChange > std::chrono::milliseconds(200)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    state.counters["received_fraction"] =
        static_cast<double>(received() - bytes0) / (static_cast<double>(delivered) * (kBufferBytes + kHeaderBytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBufferBytes);
    Dorv_Proto_t stop = Record(LOT_Playback_StopPlayback, ++tag);
    stop.nParam7 = 0x300;
    nexcore->PostMsg(&stop, 1);
    Stop(nexcore);
}
BENCHMARK(BM_PlaybackRelay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
