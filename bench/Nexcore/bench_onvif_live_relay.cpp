// One 1080p ONVIF live stream from the GStreamer RTSP server the tests use, measured in one run
// at several depths, decode excluded:
//   (a0) the RTSP/RTP parser alone, on the served file's stream packetised as the server sends
//       it over TCP, fed from memory in the socket layer's 6,144-byte blocks (no socket, no
//       thread: the parser's own cost);
//   (a) the depacketiser on the live stream: the SDK's RTSP media session with its net layer and
//       task pool, receiving the same server's stream over loopback, nothing above it;
//   (b) SkyvaultPlatformSDK up to Yk_StreamCallback (login at the ONVIF test camera, RealPlay);
//   (c) the same stream through onvifbridge, Datarelay, Nexcore and the player manager up to a
//       player plug-in's input (counting plug-ins beside the program keep no data);
// and `ffmpeg -c copy` of the same server's stream beside them. CPU is the process's CPU time
// (every thread of the chain; the peers are other processes) over the frames of a steady
// stretch, per frame. The copies per frame are listed by name at the end (see the README).
#include "INexcore.h"
#include "bt/tick.h"
#include "net/worker.h"
#include "onvif_sdk/media/media_session.h"
#include "onvif_sdk/media/rtsp_parse.h"
#include "qrm_res/task_pool.h"
#include "rtp_packetise.h"
#include "support/onvif_device_peer.h"
#include "support/peer_process.h"

#include "Yk_SDK.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWarmFrames = 50;     // skipped: connection, first picture group
constexpr int kMeasuredFrames = 250; // ten seconds of the served stream

int64_t ns_of(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::string program_dir()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    path[n > 0 ? n : 0] = '\0';
    std::string dir(path);
    return dir.substr(0, dir.rfind('/'));
}

std::vector<uint8_t> read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

struct result {
    const char* what;
    double cpu_us_per_frame = 0;
    double frames = 0;
    double bytes_per_frame = 0;
};

// (a)
struct counting : onvif_sdk::media::rtsp_parse_listener {
    size_t frames = 0;
    void on_rtsp_response(httpp::response_header&, const char*, size_t) override {}
    void on_video_data(onvif_sdk::media::video_frame_info&, const uint8_t*, size_t) override { ++frames; }
    void on_audio_data(onvif_sdk::media::audio_frame_info&, const uint8_t*, size_t) override {}
    void on_video_drop(onvif_sdk::media::video_frame_info&) override {}
};

result depacketiser_alone(const std::string& annexb)
{
    const bench_rtp::stream s = bench_rtp::packetise(read_file(annexb), false);
    size_t frames = 0;
    const int64_t t0 = ns_of(CLOCK_THREAD_CPUTIME_ID);
    for (int round = 0; round < 20; ++round) {
        counting c;
        onvif_sdk::media::rtsp_parse parser(&c);
        for (size_t i = 0; i < s.bytes.size(); i += 6144)
            parser.parse(s.bytes.data() + i, std::min<size_t>(6144, s.bytes.size() - i));
        frames += c.frames;
    }
    const int64_t t1 = ns_of(CLOCK_THREAD_CPUTIME_ID);
    return {"(a0) parser from memory", double(t1 - t0) / 1000.0 / double(frames), double(frames)};
}

// Process CPU per 40 ms (a frame's time at 25 pictures a second) while nothing streams: the
// floor of fixed-period loops that the live stages stand on.
double idle_us_per_frame_time(int settle_seconds, int measure_seconds)
{
    std::this_thread::sleep_for(std::chrono::seconds(settle_seconds));
    const int64_t c0 = ns_of(CLOCK_PROCESS_CPUTIME_ID), w0 = ns_of(CLOCK_MONOTONIC);
    std::this_thread::sleep_for(std::chrono::seconds(measure_seconds));
    const int64_t c1 = ns_of(CLOCK_PROCESS_CPUTIME_ID), w1 = ns_of(CLOCK_MONOTONIC);
    return double(c1 - c0) / 1000.0 / (double(w1 - w0) / 40e6);
}

struct frame_clock {
    std::mutex m;
    std::condition_variable cv;
    int frames = 0;
    int64_t cpu_start = 0, cpu_end = 0;
    uint64_t bytes = 0;
    void on_frame(int32_t length)
    {
        std::lock_guard<std::mutex> g(m);
        ++frames;
        if (frames > kWarmFrames && frames <= kWarmFrames + kMeasuredFrames)
            bytes += uint64_t(length);
        if (frames == kWarmFrames)
            cpu_start = ns_of(CLOCK_PROCESS_CPUTIME_ID);
        if (frames == kWarmFrames + kMeasuredFrames) {
            cpu_end = ns_of(CLOCK_PROCESS_CPUTIME_ID);
            cv.notify_all();
        }
    }
    bool wait()
    {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, std::chrono::seconds(60), [&] { return cpu_end != 0; });
    }
};

// (a): the program's own static copy of the SDK's layers (the SDK library, loaded later for
// (b), keeps its copy private), started with the parameters Yk_SDK_Init gives them, and
// stopped again before (b) so that their threads do not count there.
double session_idle_us_per_frame_time = 0;

struct session_frames : onvif_sdk::media::media_listener {
    frame_clock clock;
    std::atomic<int> connect_result{-1};
    void on_connect(int32_t result, intptr_t) override { connect_result = result; }
    void on_disconnect(int32_t, intptr_t) override {}
    void on_video_frame(onvif_sdk::media::video_frame_info*, const uint8_t*, size_t length, intptr_t) override
    {
        clock.on_frame(int32_t(length));
    }
    void on_audio_frame(onvif_sdk::media::audio_frame_info*, const uint8_t*, size_t, intptr_t) override {}
};

result media_session_live(const std::string& uri)
{
    result r{"(a) media session, live stream"};
    net::net_params params;
    params.block_budget = 1000;
    params.worker_count = 1;
    params.flags = 0;
    if (!net::init_network(params) || !qrm_res::resource::instance()->start())
        return r;
    session_idle_us_per_frame_time = idle_us_per_frame_time(1, 3);
    session_frames owner;
    auto* session = new onvif_sdk::media::media_session;
    session->set_listener(&owner, 0, nullptr);
    session->open(uri.c_str(), "admin", "secret", 5000, 0);
    if (owner.clock.wait()) {
        r.cpu_us_per_frame = double(owner.clock.cpu_end - owner.clock.cpu_start) / 1000.0 / kMeasuredFrames;
        r.frames = kMeasuredFrames;
        r.bytes_per_frame = double(owner.clock.bytes) / kMeasuredFrames;
    }
    session->close();
    session->set_listener(nullptr, 0, nullptr);
    session->release();
    qrm_res::resource::instance()->stop();
    net::uninit_network();
    bt::global_resource::shutdown();
    return r;
}

// (b)
double sdk_idle_us_per_frame_time = 0;

void on_yk_frame(int32_t, int32_t, const uint8_t*, int32_t length, intptr_t user)
{
    reinterpret_cast<frame_clock*>(user)->on_frame(length);
}

template <typename F>
F sdk(const char* name)
{
    static void* lib = dlopen("libSkyvaultPlatformSDK.so", RTLD_NOW);
    return lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
}

result up_to_stream_callback(int camera_port)
{
    auto init = sdk<int32_t (*)(Yk_StateCallback, intptr_t)>("Yk_SDK_Init");
    auto login = sdk<int32_t (*)(const char*, int32_t, const char*, const char*, int32_t, int32_t*)>("Yk_SDK_Login");
    auto play = sdk<int32_t (*)(int32_t, int32_t, Yk_StreamCallback, intptr_t, int32_t)>("Yk_SDK_RealPlay");
    auto stop = sdk<int32_t (*)(int32_t)>("Yk_SDK_StopRealPlay");
    auto logout = sdk<int32_t (*)(int32_t)>("Yk_SDK_Logout");
    auto cleanup = sdk<int32_t (*)()>("Yk_SDK_Cleanup");
    result r{"(b) up to Yk_StreamCallback"};
    if (!init || !login || !play || init(nullptr, 0) != 0)
        return r;
    int32_t out[2] = {0, 0};
    const int32_t handle = login("127.0.0.1", camera_port, "admin", "secret", 1, out);
    // The SDK's own cost without a stream (logged in, its threads idling), per 40 ms (a frame's
    // time at 25 pictures a second): the floor that (b) and (c) stand on.
    if (handle > 0)
        sdk_idle_us_per_frame_time = idle_us_per_frame_time(2, 4);
    frame_clock clock;
    const int32_t stream = handle > 0 ? play(handle, 0, &on_yk_frame, reinterpret_cast<intptr_t>(&clock), 0) : -1;
    if (stream > 0 && clock.wait()) {
        r.cpu_us_per_frame = double(clock.cpu_end - clock.cpu_start) / 1000.0 / kMeasuredFrames;
        r.frames = kMeasuredFrames;
        r.bytes_per_frame = double(clock.bytes) / kMeasuredFrames;
    }
    if (stream > 0)
        stop(stream);
    if (handle > 0)
        logout(handle);
    cleanup();
    return r;
}

// (c)
struct notices {
    std::mutex m;
    std::condition_variable cv;
    std::vector<Dorv_Proto_t> got;
    static void on_notice(const Dorv_Proto_t* n, void* user)
    {
        auto* self = static_cast<notices*>(user);
        std::lock_guard<std::mutex> g(self->m);
        self->got.push_back(*n);
        self->cv.notify_all();
    }
    bool reply(int32_t tag, int32_t* code)
    {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, std::chrono::seconds(30), [&] {
            for (const auto& n : got)
                if (n.nParam1 == tag) {
                    *code = n.nParam2;
                    return true;
                }
            return false;
        });
    }
};

Dorv_Proto_t record(int32_t code, int32_t tag)
{
    Dorv_Proto_t r;
    std::memset(&r, 0, sizeof r);
    r.nMsgId = code;
    r.nParam1 = tag;
    std::strcpy(r.szDevId, "61");
    return r;
}

struct player_counts {
    void (*counts)(uint64_t*, uint64_t*) = nullptr;
    int (*distinct)() = nullptr;
    explicit player_counts(const std::string& dir)
    {
        if (void* p = dlopen((dir + "/libqxplayer.so").c_str(), RTLD_NOW)) {
            counts = reinterpret_cast<void (*)(uint64_t*, uint64_t*)>(dlsym(p, "FakePlaySDK_Counts"));
            distinct = reinterpret_cast<int (*)()>(dlsym(p, "FakePlaySDK_TakeDistinctBlocks"));
        }
    }
    uint64_t blocks()
    {
        uint64_t bytes = 0, n = 0;
        counts(&bytes, &n);
        return n;
    }
    uint64_t bytes()
    {
        uint64_t b = 0, n = 0;
        counts(&b, &n);
        return b;
    }
};

// Each frame reaches the player as the three pieces onvifbridge's frame builder writes (its
// header, the frame, its trailer), each its own block.
constexpr int kBlocksPerFrame = 3;

result through_nexcore(int camera_port)
{
    result r{"(c) up to the player's input"};
    player_counts player(program_dir());
    if (!player.counts)
        return r;
    notices host;
    InitNexcore();
    INexcore* nexcore = CreateNexcore();
    int32_t code = -1;
    if (nexcore->Init(&notices::on_notice, &host) == 0) {
        Dorv_Proto_t login = record(LOT_DataCenter_LoginDevice, 1);
        std::memset(login.szDevId, 0, sizeof login.szDevId);
        std::strcpy(login.szDevId, "127.0.0.1");
        std::strcpy(login.szText, "admin");
        std::strcpy(login.szText + 6, "secret");
        std::strcpy(login.byExtra, "61");
        login.nParam2 = 1;
        login.nParam3 = camera_port;
        login.nParam7 = 6;
        login.nParam8 = 1;
        nexcore->PostMsg(&login, 0);
        if (host.reply(1, &code) && code == 0) {
            Dorv_Proto_t start = record(LOT_RealMonitor_StartRealPlay, 2);
            start.nParam7 = 0x61000001;
            nexcore->PostMsg(&start, 0);
            if (host.reply(2, &code) && code == 0) {
                auto wait_blocks = [&](uint64_t n) {
                    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                    while (player.blocks() < n && std::chrono::steady_clock::now() < limit)
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    return player.blocks() >= n;
                };
                if (wait_blocks(uint64_t(kWarmFrames) * kBlocksPerFrame)) {
                    const uint64_t b0 = player.blocks(), bytes0 = player.bytes();
                    const int64_t c0 = ns_of(CLOCK_PROCESS_CPUTIME_ID);
                    if (wait_blocks(b0 + uint64_t(kMeasuredFrames) * kBlocksPerFrame)) {
                        const int64_t c1 = ns_of(CLOCK_PROCESS_CPUTIME_ID);
                        r.frames = double(player.blocks() - b0) / kBlocksPerFrame;
                        r.cpu_us_per_frame = double(c1 - c0) / 1000.0 / r.frames;
                        r.bytes_per_frame = double(player.bytes() - bytes0) / r.frames;
                    }
                }
                Dorv_Proto_t stop = record(LOT_RealMonitor_StopRealPlay, 3);
                stop.nParam7 = 0x61000001;
                nexcore->PostMsg(&stop, 0);
                host.reply(3, &code);
            }
        }
        nexcore->Uninit();
    }
    DestroyNexcore(nexcore);
    UninitNexcore();
    return r;
}

// ffmpeg -c copy of the same stream, its CPU from the child's resource use.
result ffmpeg_copy(const std::string& url)
{
    result r{"ffmpeg -c copy (reference)"};
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string frames = std::to_string(kWarmFrames + kMeasuredFrames);
        execlp("ffmpeg", "ffmpeg", "-loglevel", "error", "-rtsp_transport", "tcp", "-i", url.c_str(), "-c", "copy",
               "-frames:v", frames.c_str(), "-f", "null", "-", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage use{};
    if (pid > 0 && wait4(pid, &status, 0, &use) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        const double us = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e6 + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
        r.frames = kWarmFrames + kMeasuredFrames;
        r.cpu_us_per_frame = us / r.frames;
    }
    return r;
}

}  // namespace

int main()
{
    char scratch_template[] = "/tmp/bench_onvif_XXXXXX";
    const char* scratch = mkdtemp(scratch_template);
    if (!scratch)
        return 1;
    const std::string dir = scratch;
    const std::string sample = dir + "/sample.mkv", annexb = dir + "/sample.h264";
    // The served file: 1080p H.264 at 25 pictures a second, 4 Mbit/s, a key frame a second.
    if (std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -t 30 -c:v libx264 "
                     "-preset veryfast -g 25 -bf 0 -b:v 4M -pix_fmt yuv420p " + sample +
                     " && ffmpeg -loglevel error -y -i " + sample + " -c copy -bsf:v h264_mp4toannexb -f h264 " +
                     annexb).c_str()) != 0)
        return 1;
    std::vector<result> results;
    results.push_back(depacketiser_alone(annexb));
    {
        skyvault_test::peer_process server({"rtsp_server.py", "--video", sample});
        const std::string base = "rtsp://127.0.0.1:" + std::to_string(server.port()) + "/stream?profile=";
        skyvault_test::onvif_device_peer camera({"--stream-base", base});
        if (!server.ok() || !camera.ok())
            return 1;
        // The URL the camera gives the SDK for its first profile.
        results.push_back(media_session_live(base + "/Profile_1"));
        results.push_back({"(a-idle) net layer, task pool idle", session_idle_us_per_frame_time, 0});
        results.push_back(up_to_stream_callback(camera.port()));
        results.push_back({"(b0) the SDK idle, logged in", sdk_idle_us_per_frame_time, 0});
        results.push_back(through_nexcore(camera.port()));
        results.push_back(ffmpeg_copy(base + "/Profile_1"));
    }
    std::system(("rm -rf " + dir).c_str());
    // Ratios to (a0) and to (a); idle rows are per 40 ms of wall time, not per frame.
    auto ratio = [](double x, double to) { return to > 0 ? x / to : 0.0; };
    const double a0 = results[0].cpu_us_per_frame, a = results[1].cpu_us_per_frame;
    std::printf("%-36s %14s %8s %10s %10s %14s\n", "stage", "cpu us/frame", "frames", "x (a0)", "x (a)", "bytes/frame");
    for (const result& r : results)
        std::printf("%-36s %14.1f %8.0f %10.2f %10.2f %14.0f\n", r.what, r.cpu_us_per_frame, r.frames,
                    ratio(r.cpu_us_per_frame, a0), ratio(r.cpu_us_per_frame, a), r.bytes_per_frame);
    return 0;
}
