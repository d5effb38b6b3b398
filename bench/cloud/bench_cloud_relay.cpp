// Per-frame cost of a live stream from the cloud kit through cloudsdk, clouddevice and
// Datarelay to the device-event callback, beside the hik path (hcnetsdk stand-in, hikdevice,
// Datarelay) in the same run on the same H.264 sample: 16 channels paced at the sample's
// 25 frames a second. The cost is the process's CPU time per video frame of the measured time;
// a path that delivered fewer buffers than frames lost some.
#include "CloudTestBed.h"
#include "HcNetSdk.h"
#include "IDatarelay.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

constexpr int kChannels = 16;
constexpr int kFps = 25;
std::atomic<uint64_t> g_frames{0};

void OnDeviceEvent(DatarelayDeviceEvent event, void*)
{
    if (event.nKind != DATARELAY_EVENT_LIVE_STREAM || !event.pData)
        return;
    const auto* data = static_cast<const DatarelayStreamData*>(event.pData);
    if (data->nSubKind != 2)
        return;
    benchmark::DoNotOptimize(static_cast<const volatile uint8_t*>(data->pData)[0]);
    g_frames.fetch_add(1, std::memory_order_relaxed);
}

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Bed {
    cloudtest::CloudTestBed cloud;
    IDatarelay* relay = nullptr;
    int hik = -1;
    int recorder = -1;
    bool ready = false;

    Bed()
    {
        if (!cloud.StartCloud())
            return;
        // The hik stand-in plays the same sample at the same pace.
        const std::string folder = cloud.folder().toStdString();
        std::ofstream(folder + "/devices.txt") << "[device]\naddress = 127.0.0.1\nport = 8000\nuser = admin\n"
                                                  "password = bench\nanalog_channels = 16\nfirst_analog = 1\n"
                                                  "stream = sample.h264\nframe_interval_ms = 40\n";
        const std::string self = QCoreApplication::applicationDirPath().toStdString() + "/";
        void* sdk = ::dlopen((self + "libhcnetsdk.so").c_str(), RTLD_NOW);
        auto load = sdk ? reinterpret_cast<decltype(&HCSIM_LoadDeviceFile)>(::dlsym(sdk, "HCSIM_LoadDeviceFile"))
                        : nullptr;
        char error[256] = {};
        if (!load || load((folder + "/devices.txt").c_str(), error, sizeof error) != 0)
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
        hik = relay->LoginDevice(&info, &err);
        if (relay->LoginCloudAccount("alice", "s3cret") <= 0)
            return;
        std::vector<uint8_t> entries(DATARELAY_SEARCH_ENTRY_SIZE * 8);
        int count = 8;
        relay->SearchDevices(8, entries.data(), &count);
        std::memset(&info, 0, sizeof info);
        std::strcpy(info.szAddress, "0020NVR00001");
        info.nManufactory = 8;
        recorder = relay->LoginDevice(&info, &err);
        ready = hik >= 1 && recorder >= 1;
    }
    ~Bed()
    {
        if (relay) {
            relay->Uninit();
            DestroyDatarelay(relay);
            UninitDatarelay();
        }
    }
};

Bed* g_bed = nullptr;

void BM_LiveFrameCost(benchmark::State& state)
{
    if (!g_bed || !g_bed->ready) {
        state.SkipWithError("the bed could not be set up (ffmpeg, openssl, the double or a plug-in missing)");
        return;
    }
    const int login = state.range(0) == 8 ? g_bed->recorder : g_bed->hik;
    std::vector<int> plays;
    for (int c = 0; c < kChannels; ++c) {
        RealplayParam param{};
        std::memcpy(param.data + 128, &c, 4);
        int err = 0;
        const int play = g_bed->relay->StartRealPlay(login, param, &err);
        if (play < 1) {
            state.SkipWithError("live stream refused");
            return;
        }
        plays.push_back(play);
    }
    // Every stream runs before the measured time begins.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    uint64_t frames = 0;
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
        const uint64_t f0 = g_frames.load();
        const double c0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        frames += g_frames.load() - f0;
        cpu += CpuSeconds() - c0;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    for (int play : plays) {
        int err = 0;
        g_bed->relay->StopRealpaly(play, &err);
    }
    // Both paths are paced at the sample's rate, so the video frames of the measured time are
    // known; the hik path hands over more than one buffer per frame, the cloud path one.
    const double pictures = seconds * kFps * kChannels;
    state.counters["buffers_per_s"] = frames / seconds;
    state.counters["cpu_us_per_video_frame"] = cpu * 1e6 / pictures;
    state.counters["buffers_short_of_frames"] = std::max(0.0, pictures - double(frames));
}
// Argument: the family (3 hik, 8 cloud).
BENCHMARK(BM_LiveFrameCost)->ArgName("family")->Arg(3)->Arg(8)->Iterations(2)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    Bed bed;
    g_bed = &bed;
    ::benchmark::RunSpecifiedBenchmarks();
    g_bed = nullptr;
    ::benchmark::Shutdown();
    return 0;
}
