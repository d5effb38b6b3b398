// Pictures per second of a 1080p H.264 sample decoded through a player plug-in, beside
// `ffmpeg -benchmark -i SAMPLE -f null -` on the same file in the same run.
//   ratio = plug-in pictures per second / ffmpeg's pictures per second
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "PlaySDK.h"

namespace {

constexpr int kFrames = 600;

std::string run(const std::string& command) {
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        pclose(p);
    }
    return text;
}

std::string programDirectory() {
    char buf[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path(buf, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/'));
}

// The 1080p sample, made once per run in a folder of its own.
const std::string& samplePath() {
    static const std::string path = [] {
        char dir[] = "/tmp/orvane-bench-players-XXXXXX";
        if (!mkdtemp(dir)) return std::string();
        const std::string file = std::string(dir) + "/sample1080.h264";
        run("ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v " +
            std::to_string(kFrames) + " -pix_fmt yuv420p -c:v libx264 -preset veryfast -bf 0 -g 50 -f h264 '" + file +
            "'");
        return file;
    }();
    return path;
}

struct Plugin {
    void* handle = nullptr;
    template <typename F>
    F get(const char* name) {
        return reinterpret_cast<F>(dlsym(handle, name));
    }
};

std::mutex g_mutex;
std::condition_variable g_cv;
std::atomic<int> g_pictures{0};
bool g_ended = false;

void onPicture(int32_t, const char*, int32_t, PlaySDK_FrameInfo*, int32_t, intptr_t) {
    if (++g_pictures == kFrames) g_cv.notify_all();
}
void onFileEnd(int32_t, intptr_t, intptr_t) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_ended = true;
    g_cv.notify_all();
}

// ffmpeg's own decode of the sample: pictures per second of wall time.
double ffmpegPicturesPerSecond() {
    const std::string out = run("ffmpeg -hide_banner -nostats -benchmark -i '" + samplePath() + "' -f null - 2>&1");
    const size_t at = out.find("rtime=");
    if (at == std::string::npos) return 0;
    const double seconds = std::atof(out.c_str() + at + 6);
    return seconds > 0 ? kFrames / seconds : 0;
}

// mode 0: a record file played without a window (decoder threads, no pacing);
// mode 1: the same bytes fed as a live stream (each picture out as soon as it is decoded).
void BM_PluginDecode1080p(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    if (samplePath().empty()) {
        state.SkipWithError("ffmpeg could not make the 1080p sample");
        return;
    }
    Plugin p;
    p.handle = dlopen((programDirectory() + "/libqxplayer.so").c_str(), RTLD_NOW);
    if (!p.handle) {
        state.SkipWithError("qxplayer not found beside the benchmark");
        return;
    }
    p.get<decltype(&PlaySDK_SetGlobalDecCallBack)>("PlaySDK_SetGlobalDecCallBack")(onPicture);
    p.get<decltype(&PlaySDK_SetGlobalFileEndCallBack)>("PlaySDK_SetGlobalFileEndCallBack")(onFileEnd);
    auto getFreePort = p.get<decltype(&PlaySDK_GetFreePort)>("PlaySDK_GetFreePort");
    auto releasePort = p.get<decltype(&PlaySDK_ReleasePort)>("PlaySDK_ReleasePort");
    auto openFile = p.get<decltype(&PlaySDK_OpenFile)>("PlaySDK_OpenFile");
    auto closeFile = p.get<decltype(&PlaySDK_CloseFile)>("PlaySDK_CloseFile");
    auto openStream = p.get<decltype(&PlaySDK_OpenStream)>("PlaySDK_OpenStream");
    auto closeStream = p.get<decltype(&PlaySDK_CloseStream)>("PlaySDK_CloseStream");
    auto inputData = p.get<decltype(&PlaySDK_InputData)>("PlaySDK_InputData");
    auto play = p.get<decltype(&PlaySDK_Play)>("PlaySDK_Play");
    auto setFileEnd = p.get<decltype(&PlaySDK_SetFileEndCallBack)>("PlaySDK_SetFileEndCallBack");

    std::ifstream in(samplePath(), std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const unsigned char endOfStream[] = {0, 0, 0, 1, 0x0B};
    data.insert(data.end(), endOfStream, endOfStream + sizeof endOfStream);

    // The machine is shared: ffmpeg runs beside every iteration, and the ratio is the median
    // of the per-iteration ratios.
    std::vector<double> ratios, ffmpegRates;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double ffmpegFps = ffmpegPicturesPerSecond();
        state.ResumeTiming();
        int32_t port = -1, err = 0;
        getFreePort(&port, &err);
        g_pictures = 0;
        g_ended = false;
        const auto start = std::chrono::steady_clock::now();
        if (mode == 0) {
            openFile(port, samplePath().c_str(), &err);
            setFileEnd(port, 0, 0);
            play(port, 0, 0, &err);
            std::unique_lock<std::mutex> lock(g_mutex);
            g_cv.wait(lock, [] { return g_ended; });
        } else {
            openStream(port, 64 << 20, 0, &err);
            play(port, 0, 0, &err);
            inputData(port, data.data(), static_cast<int32_t>(data.size()), 0, &err);
            std::unique_lock<std::mutex> lock(g_mutex);
            g_cv.wait(lock, [] { return g_pictures >= kFrames; });
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        ffmpegRates.push_back(ffmpegFps);
        if (ffmpegFps > 0) ratios.push_back(kFrames / elapsed / ffmpegFps);
        if (mode == 0)
            closeFile(port, &err);
        else
            closeStream(port, &err);
        releasePort(port, &err);
        if (g_pictures != kFrames) state.SkipWithError("not every picture was decoded");
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["pictures_per_s"] = kFrames * static_cast<double>(state.iterations()) / seconds;
    state.counters["ffmpeg_pictures_per_s"] = median(ffmpegRates);
    state.counters["ratio_to_ffmpeg"] = median(ratios);
}
BENCHMARK(BM_PluginDecode1080p)->Arg(0)->Arg(1)->ArgNames({"live"})->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
