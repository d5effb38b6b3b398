// Stream relay throughput and per-buffer cost: simulated devices deliver the same H.264 sample
// as fast as the path takes it (no frame pacing), one live stream per channel, through
// hikdevice, qxdevice or dhdevice and Datarelay to the device-event callback. Both families run in one
// process on one sample, so their figures compare.
#include "DhNetSdk.h"
#include "HcNetSdk.h"
#include "QxNetSdk.h"
#include "IDatarelay.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One counter pair per stream, each on its own cache line, so that counting does not make
// the streams' threads contend in the consumer.
struct alignas(64) Counters {
    std::atomic<uint64_t> buffers{0};
    std::atomic<uint64_t> bytes{0};
};
Counters g_counters[64];

uint64_t Total(std::atomic<uint64_t> Counters::*field)
{
    uint64_t sum = 0;
    for (const Counters& c : g_counters)
        sum += (c.*field).load(std::memory_order_relaxed);
    return sum;
}

void OnDeviceEvent(DatarelayDeviceEvent event, void*)
{
    if (event.nKind != DATARELAY_EVENT_LIVE_STREAM || !event.pData)
        return;
    const auto* data = static_cast<const DatarelayStreamData*>(event.pData);
    // What a consumer must at least do: look at the bytes it was handed.
    benchmark::DoNotOptimize(static_cast<const volatile uint8_t*>(data->pData)[0]);
    Counters& c = g_counters[static_cast<uint32_t>(data->nHandle) % 64];
    c.bytes.fetch_add(static_cast<uint64_t>(data->nLength), std::memory_order_relaxed);
    c.buffers.fetch_add(1, std::memory_order_relaxed);
}

std::string ProgramFolder()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "./";
    path[n] = '\0';
    std::string text(path);
    return text.substr(0, text.rfind('/') + 1);
}

struct Bed {
    std::string folder;
    IDatarelay* relay = nullptr;
    int login = -1;   // the hik device
    int qxLogin = -1; // the qx device
    int dhLogin = -1; // the dh device
    bool ready = false;

    Bed()
    {
        char pattern[] = "/tmp/orvane-bench-kelmar-XXXXXX";
        if (!::mkdtemp(pattern))
            return;
        folder = pattern;
        const std::string sample = folder + "/sample.h264";
        const std::string make = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                                 "testsrc=size=640x480:rate=25 -t 4 -c:v libx264 -g 25 -bsf:v h264_mp4toannexb "
                                 "-f h264 '" + sample + "'";
        if (std::system(make.c_str()) != 0)
            return;
        std::ofstream(folder + "/devices.txt") << "[device]\naddress = 127.0.0.1\nport = 8000\nuser = admin\n"
                                                  "password = bench\nanalog_channels = 16\nfirst_analog = 1\n"
                                                  "stream = sample.h264\nframe_interval_ms = 0\n";
        std::string qxDevices = "[device]\naddress = 127.0.0.1\nport = 37777\nuser = admin\npassword = bench\n"
                                "channels = 16\nframe_interval_ms = 0\n";
        for (int c = 0; c < 16; ++c)
            qxDevices += "stream = " + std::to_string(c) + ", main, sample.h264\n";
        std::ofstream(folder + "/qxdevices.txt") << qxDevices;
        std::ofstream(folder + "/dhdevices.txt") << "[device]\naddress = 127.0.0.1\nport = 37778\nuser = admin\n"
                                                    "password = bench\nchannels = 16\nstream = sample.h264\n"
                                                    "frame_interval_ms = 0\n";
        void* dhSdk = ::dlopen((ProgramFolder() + "libdhnetsdk.so").c_str(), RTLD_NOW);
        auto dhLoad = dhSdk ? reinterpret_cast<decltype(&DHSIM_LoadDeviceFile)>(::dlsym(dhSdk, "DHSIM_LoadDeviceFile"))
                            : nullptr;
        if (!dhLoad || dhLoad((folder + "/dhdevices.txt").c_str()) != 1)
            return;
        void* qxSdk = ::dlopen((ProgramFolder() + "libqxnetsdk.so").c_str(), RTLD_NOW);
        auto qxLoad = qxSdk ? reinterpret_cast<decltype(&QXSIM_LoadDeviceFile)>(::dlsym(qxSdk, "QXSIM_LoadDeviceFile"))
                            : nullptr;
        void* sdk = ::dlopen((ProgramFolder() + "libhcnetsdk.so").c_str(), RTLD_NOW);
        auto load = sdk ? reinterpret_cast<decltype(&HCSIM_LoadDeviceFile)>(::dlsym(sdk, "HCSIM_LoadDeviceFile"))
                        : nullptr;
        char error[256] = {};
        if (!load || load((folder + "/devices.txt").c_str(), error, sizeof error) != 0)
            return;
        if (!qxLoad || qxLoad((folder + "/qxdevices.txt").c_str(), error, sizeof error) != 0)
            return;
        ::setenv("ORVANE_HIKDEVICE_ALARM_LISTEN", "127.0.0.1:0", 1);
        InitDatarelay();
        relay = CreateDatarelay();
        if (!relay || relay->Init(OnDeviceEvent, nullptr, nullptr, nullptr, nullptr) != 0)
            return;
        DeviceLoginInfo info;
        std::memset(&info, 0, sizeof info);
        std::strcpy(info.szAddress, "127.0.0.1");
        info.nPort = 8000;
        std::strcpy(info.szUser, "admin");
        std::strcpy(info.szPassword, "bench");
        info.nManufactory = 3;
        int err = 0;
        login = relay->LoginDevice(&info, &err);
        info.nPort = 37777;
        info.nManufactory = 1;
        qxLogin = relay->LoginDevice(&info, &err);
        info.nPort = 37778;
        info.nManufactory = 2;
        dhLogin = relay->LoginDevice(&info, &err);
        ready = login >= 1 && qxLogin >= 1 && dhLogin >= 1;
    }
    ~Bed()
    {
        if (relay) {
            relay->Uninit();
            DestroyDatarelay(relay);
            UninitDatarelay();
        }
        if (!folder.empty() && std::system(("rm -rf '" + folder + "'").c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", folder.c_str());
    }
};

Bed& TheBed()
{
    static Bed bed;
    return bed;
}

void BM_StreamRelay(benchmark::State& state)
{
    Bed& bed = TheBed();
    if (!bed.ready) {
        state.SkipWithError("the stream bed could not be set up (ffmpeg, plug-in or SDK stand-in missing)");
        return;
    }
    const int channels = static_cast<int>(state.range(0));
    const int login = state.range(1) == 1 ? bed.qxLogin : state.range(1) == 2 ? bed.dhLogin : bed.login;
    std::vector<int> plays;
    for (int c = 0; c < channels; ++c) {
        RealplayParam param{};
        std::memcpy(param.data + 128, &c, 4);
        int err = 0;
        const int play = bed.relay->StartRealPlay(login, param, &err);
        if (play < 1) {
            state.SkipWithError("live stream refused");
            return;
        }
        plays.push_back(play);
    }
    uint64_t buffers = 0, bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        const uint64_t b0 = Total(&Counters::buffers), y0 = Total(&Counters::bytes);
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        buffers += Total(&Counters::buffers) - b0;
        bytes += Total(&Counters::bytes) - y0;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    for (int play : plays) {
        int err = 0;
        bed.relay->StopRealpaly(play, &err);
    }
    state.SetItemsProcessed(static_cast<int64_t>(buffers));
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    // Rates over the measured wall time; the cost per buffer counts every delivering thread.
    state.counters["buffers_per_s"] = double(buffers) / seconds;
    state.counters["MB_per_s"] = double(bytes) / 1e6 / seconds;
    state.counters["avg_buffer_bytes"] = buffers ? double(bytes) / double(buffers) : 0.0;
    state.counters["ns_per_buffer"] = buffers ? seconds * 1e9 / double(buffers) : 0.0;
    // Each stream has its own delivery thread: the time one buffer costs its thread.
    state.counters["thread_ns_per_buffer"] = buffers ? seconds * channels * 1e9 / double(buffers) : 0.0;
}
// Real time: the work happens on the SDK's delivery threads, not on the benchmark thread.
// Arguments: channels, family (3 hik, 1 qx, 2 dh).
BENCHMARK(BM_StreamRelay)
    ->ArgNames({"channels", "family"})
    ->Args({1, 3})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({16, 3})
    ->Args({16, 1})
    ->Args({16, 2})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

BENCHMARK_MAIN();
