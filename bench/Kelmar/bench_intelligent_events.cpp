// Intelligent events with pictures through qxdevice and Datarelay: a simulated qx device sends
// a burst of face matches, each with a 100 KB picture that arrives just before its event; the
// figures are the events a second that reach the alarm-data callback with their picture
// (what Nexcore turns into 804) and the process's peak memory.
#include "IDatarelay.h"
#include "DatarelayAlarmData.h"
#include "QxNetSdk.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

std::mutex g_mutex;
std::condition_variable g_cv;
uint64_t g_pictures = 0;

void OnAlarmData(int kind, int, const void* payload, int, void*)
{
    if (kind != DATARELAY_ALARM_PICTURE_16)
        return;
    const auto* picture = static_cast<const DatarelayAlarmPicture*>(payload);
    benchmark::DoNotOptimize(static_cast<const volatile uint8_t*>(picture->pData)[picture->nSize - 1]);
    std::lock_guard<std::mutex> guard(g_mutex);
    ++g_pictures;
    g_cv.notify_all();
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

void BM_IntelligentEventsWithPictures(benchmark::State& state)
{
    char pattern[] = "/tmp/orvane-bench-qxevents-XXXXXX";
    if (!::mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = pattern;
    std::ofstream(folder + "/devices.txt") << "[device]\naddress = 127.0.0.1\nport = 37777\nuser = admin\n"
                                              "password = bench\nkind = face\nchannels = 1\nintelligent = 1\n";
    void* sdk = ::dlopen((ProgramFolder() + "libqxnetsdk.so").c_str(), RTLD_NOW);
    auto load = sdk ? reinterpret_cast<decltype(&QXSIM_LoadDeviceFile)>(::dlsym(sdk, "QXSIM_LoadDeviceFile")) : nullptr;
    auto picture = sdk ? reinterpret_cast<decltype(&QXSIM_RaisePicture)>(::dlsym(sdk, "QXSIM_RaisePicture")) : nullptr;
    auto event = sdk ? reinterpret_cast<decltype(&QXSIM_RaiseAlarmInfo)>(::dlsym(sdk, "QXSIM_RaiseAlarmInfo")) : nullptr;
    char error[256] = {};
    if (!load || !picture || !event || load((folder + "/devices.txt").c_str(), error, sizeof error) != 0) {
        state.SkipWithError("the qx SDK stand-in is missing");
        return;
    }
    InitDatarelay();
    IDatarelay* relay = CreateDatarelay();
    relay->Init(nullptr, OnAlarmData, OnAlarmData, nullptr, nullptr);
    DeviceLoginInfo info;
    std::memset(&info, 0, sizeof info);
    std::strcpy(info.szAddress, "127.0.0.1");
    info.nPort = 37777;
    std::strcpy(info.szUser, "admin");
    std::strcpy(info.szPassword, "bench");
    info.nManufactory = 1;
    int err = 0;
    if (relay->LoginDevice(&info, &err) < 1) {
        state.SkipWithError("login refused");
        return;
    }
    const int events = static_cast<int>(state.range(0));
    const std::vector<uint8_t> jpeg(100 * 1024, 0x5A);
    double seconds = 0;
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> guard(g_mutex);
            g_pictures = 0;
        }
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < events; ++i) {
            const std::string name = "ev" + std::to_string(i);
            picture("127.0.0.1", 37777, 0, name.c_str(), 1, jpeg.data(), int32_t(jpeg.size()));
            event("127.0.0.1", 37777, 0, 1, 133, name.c_str());
        }
        std::unique_lock<std::mutex> lock(g_mutex);
        if (!g_cv.wait_for(lock, std::chrono::seconds(120), [&] { return g_pictures >= uint64_t(events); })) {
            state.SkipWithError("not every event arrived with its picture");
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    relay->Uninit();
    DestroyDatarelay(relay);
    UninitDatarelay();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["events_per_s"] = seconds > 0 ? double(events) * double(state.iterations()) / seconds : 0;
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
    if (std::system(("rm -rf '" + folder + "'").c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", folder.c_str());
}
BENCHMARK(BM_IntelligentEventsWithPictures)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
