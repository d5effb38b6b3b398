// Live decode: one 1080p channel shown in 1, 4 and 16 windows through Nexcore, the player
// manager and the hik player plug-in, which decodes every window's stream. The windows are
// memory windows (no display) or X11 windows on an Xvfb display of the benchmark's own, each
// the size of a tile of a 1920x1080 screen laid out for that many windows. A 1080p H.264
// sample (4:2:0, as cameras send) made with ffmpeg is handed to Nexcore NAL unit by NAL unit
// at 25 pictures a second, as a device's stream arrives, behind the hik stream header. A
// second of stream goes first: plug-in loading and decoder start-up are not what a shown
// picture costs.
//
// Counters: pictures_drawn (all windows), cpu_ms_per_picture (process CPU time, Nexcore,
// manager, plug-in, decoding and drawing together, per picture drawn),
// cpu_ms_per_stream_picture (the same per picture of the device stream, for all windows
// together), ffmpeg_ms_per_picture (`ffmpeg -threads 1 -benchmark` decoding the same sample,
// user and system time per picture over the sample played four times, in the same run), ratio_to_ffmpeg (cpu_ms_per_picture /
// ffmpeg_ms_per_picture) and, for X11 windows, xserver_cpu_ms_per_picture (the Xvfb server's
// CPU time per picture drawn, which the process time does not hold).
#include "INexcore.h"
#include "support/BenchRequests.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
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

constexpr int kWarmUpPictures = 25;  // a second of stream before measuring
constexpr int kPictures = 100;       // four seconds of stream measured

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

// The sample, made once per run and kept for ffmpeg's own figure.
const std::string& SamplePath()
{
    static const std::string path = [] {
        char folder[] = "/tmp/orvane-live-decodeXXXXXX";
        if (!mkdtemp(folder))
            return std::string();
        const std::string file = std::string(folder) + "/sample.h264";
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                                    "testsrc=size=1920x1080:rate=25 -t 2 -pix_fmt yuv420p -c:v libx264 -g 25 "
                                    "-bf 0 -f h264 '" +
                                    file + "'";
        return std::system(command.c_str()) == 0 ? file : std::string();
    }();
    return path;
}

std::string ReadCommand(const std::string& command)
{
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            text.append(buf, n);
        pclose(p);
    }
    return text;
}

// ffmpeg's single-thread decode of the sample: user and system CPU per picture, the best of
// three runs (it is measured beside us on a machine that may be busy).
double FfmpegMsPerPicture()
{
    static const double ms = [] {
        double best = 0;
        for (int run = 0; run < 3; ++run) {
            const std::string text = ReadCommand("ffmpeg -nostdin -hide_banner -threads 1 -benchmark -stream_loop 3 -i '" +
                                                 SamplePath() + "' -f null - 2>&1");
            const std::size_t at = text.find("bench: utime=");
            const std::size_t frameAt = text.rfind("frame=");
            if (at == std::string::npos || frameAt == std::string::npos)
                return 0.0;
            double user = 0, system = 0;
            int frames = 0;
            std::sscanf(text.c_str() + at, "bench: utime=%lfs stime=%lfs", &user, &system);
            std::sscanf(text.c_str() + frameAt, "frame=%d", &frames);
            if (frames <= 0)
                return 0.0;
            const double perPicture = (user + system) * 1000.0 / frames;
            if (best == 0 || perPicture < best)
                best = perPicture;
        }
        return best;
    }();
    return ms;
}

// The sample's NAL units, each with its start code, and whether it carries a picture.
struct Nal {
    std::vector<uint8_t> bytes;
    bool picture;
};

std::vector<Nal> LoadSample()
{
    if (SamplePath().empty())
        return {};
    std::ifstream in(SamplePath(), std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

// An Xvfb display of the benchmark's own, started on first use and ended at exit.
struct Xserver {
    pid_t pid = -1;
    Display* display = nullptr;

    bool Start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return false;
        const std::string name = ":" + number;
        setenv("DISPLAY", name.c_str(), 1);
        display = XOpenDisplay(name.c_str());
        return display != nullptr;
    }

    // The server's user and system time.
    int64_t CpuNs() const
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t nameEnd = text.rfind(')');
        if (nameEnd == std::string::npos)
            return 0;
        std::vector<std::string> fields;
        for (std::size_t at = nameEnd + 2; at < text.size();) {
            const std::size_t space = text.find(' ', at);
            fields.push_back(text.substr(at, space - at));
            if (space == std::string::npos)
                break;
            at = space + 1;
        }
        if (fields.size() < 13)
            return 0;
        const int64_t ticks = std::stoll(fields[11]) + std::stoll(fields[12]);
        return ticks * 1000000000 / sysconf(_SC_CLK_TCK);
    }

    ~Xserver()
    {
        if (display)
            XCloseDisplay(display);
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

Xserver* SharedXserver()
{
    static Xserver server;
    static const bool up = server.Start();
    return up ? &server : nullptr;
}

// Windows of one tile each of a 1920x1080 screen laid out for `count` windows.
std::vector<Window> MakeTiles(Display* display, int count)
{
    const int columns = static_cast<int>(std::ceil(std::sqrt(count)));
    const int width = 1920 / columns, height = 1080 / columns;
    std::vector<Window> windows;
    for (int i = 0; i < count; ++i) {
        const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), (i % columns) * width,
                                             (i / columns) * height, width, height, 0, 0, 0);
        XMapWindow(display, w);
        windows.push_back(w);
    }
    XSync(display, False);
    return windows;
}

void BM_LiveDecode(benchmark::State& state)
{
    static const std::vector<Nal> nals = LoadSample();
    if (nals.empty()) {
        state.SkipWithError("no 1080p sample (ffmpeg failed)");
        return;
    }
    const int windows = static_cast<int>(state.range(0));
    Xserver* server = state.range(1) != 0 ? SharedXserver() : nullptr;
    if (state.range(1) != 0 && !server) {
        state.SkipWithError("no Xvfb display");
        return;
    }
    const std::vector<uint8_t> header = HikHeader();
    for (auto _ : state) {
        std::vector<Window> tiles;
        if (server)
            tiles = MakeTiles(server->display, windows);
        auto windowOf = [&](int w) -> intptr_t { return server ? static_cast<intptr_t>(tiles[w]) : 0x200 + w; };
        InitNexcore();
        INexcore* nexcore = CreateNexcore();
        nexcore->Init(&OnNotice, nullptr);
        nexcore->SetCallbackA(&OnDraw, nullptr);
        int tag = 0;
        Dorv_Proto_t login = LoginRecord(++tag);
        nexcore->PostMsg(&login, 1);
        for (int w = 0; w < windows; ++w) {
            Dorv_Proto_t start = Record(LOT_RealMonitor_StartRealPlay, ++tag);
            start.nParam7 = windowOf(w);
            nexcore->PostMsg(&start, 1);
            Dorv_Proto_t draw = Record(LOT_RealMonitor_EnableDrawCallback, ++tag);
            draw.nParam7 = windowOf(w);
            nexcore->PostMsg(&draw, 1);
        }
        const int stream = BenchRelay_LastStream();
        BenchRelay_Deliver(stream, 1, header.data(), static_cast<int>(header.size()));

        auto due = std::chrono::steady_clock::now();
        std::size_t next = 0;
        auto deliver = [&](int count) {
            for (int pictures = 0; pictures < count; next = (next + 1) % nals.size()) {
                BenchRelay_Deliver(stream, 2, nals[next].bytes.data(), static_cast<int>(nals[next].bytes.size()));
                if (nals[next].picture) {
                    ++pictures;
                    due += std::chrono::milliseconds(40);
                    std::this_thread::sleep_until(due);
                }
            }
        };
        g_drawn = 0;
        deliver(kWarmUpPictures);
        const int drawn0 = g_drawn.load();
        const int64_t cpu0 = ProcessCpuNs();
        const int64_t server0 = server ? server->CpuNs() : 0;
        deliver(kPictures);
        // The last pictures still on their way; a picture lost on a busy machine ends the
        // wait at its limit.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (g_drawn.load() - drawn0 < windows * kPictures && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const int64_t cpu1 = ProcessCpuNs();
        const int64_t server1 = server ? server->CpuNs() : 0;
        const int drawn = g_drawn.load() - drawn0;

        const double perPicture = drawn > 0 ? static_cast<double>(cpu1 - cpu0) / 1e6 / drawn : 0;
        const double ffmpeg = FfmpegMsPerPicture();
        state.counters["pictures_drawn"] = drawn;
        state.counters["cpu_ms_per_picture"] = perPicture;
        state.counters["cpu_ms_per_stream_picture"] = static_cast<double>(cpu1 - cpu0) / 1e6 / kPictures;
        state.counters["ffmpeg_ms_per_picture"] = ffmpeg;
        state.counters["ratio_to_ffmpeg"] = ffmpeg > 0 ? perPicture / ffmpeg : 0;
        if (server)
            state.counters["xserver_cpu_ms_per_picture"] =
                drawn > 0 ? static_cast<double>(server1 - server0) / 1e6 / drawn : 0;

        for (int w = 0; w < windows; ++w) {
            Dorv_Proto_t stop = Record(LOT_RealMonitor_StopRealPlay, ++tag);
            stop.nParam7 = windowOf(w);
            nexcore->PostMsg(&stop, 1);
        }
        nexcore->Uninit();
        DestroyNexcore(nexcore);
        UninitNexcore();
        if (server) {
            for (Window w : tiles)
                XDestroyWindow(server->display, w);
            XSync(server->display, False);
        }
    }
}
// Memory windows first: the display is started for the X11 runs only.
BENCHMARK(BM_LiveDecode)
    ->ArgNames({"windows", "x11"})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({16, 0})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({16, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
