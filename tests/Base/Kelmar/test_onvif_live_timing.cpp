// A live camera's sound and pictures through SkyvaultPlatformSDK, onvifbridge's converter and
// the player, on one time line. The camera is the GStreamer test server in its live mode: one
// pipeline (a moving ball in H.264, a 1 kHz tone in G.711 mu-law) shared by its clients, behind
// Digest authentication, whose tracks' RTP clocks start where a case puts them. For each case:
//   - the converter's stamps of pictures and sound, against the instant the server took each
//     frame (its RTP time on the server's own clock, which the server prints), lie within
//     100 ms of each other (p99) once the camera's sender reports have come, and pictures step
//     by the camera's own frame period;
//   - the tone is heard within 2 s of the sound being switched on, counted in samples of SDL's
//     disk audio output (the device's own clock).
#include "KelmarPlugin.h"
#include "PlusCallBack.h"
#include "Qxstream2.h"
#include "StreamConverter.h"
#include "ScratchFolder.h"
#include "ToneAnalysis.h"
#include "Yk_SDK.h"
#include "plugin_host.h"
#include "stream_format.h"
#include "support/onvif_device_peer.h"
#include "support/peer_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "FreePort.h"

extern char** environ;

namespace {

using skyvault_test::onvif_device_peer;
using skyvault_test::peer_process;

constexpr uint32_t kVideoRate = 90000;
constexpr uint32_t kAudioRate = 8000;
constexpr int64_t kAvBoundMs = 100;       // sound against pictures, p99, once tied by the reports
constexpr double kToneWithinSeconds = 2.0;
// Sender reports come every few seconds: what the stream sends after this much of its own
// time is judged (GStreamer's first report comes within about 2.5 s, the next 5 s later).
constexpr int64_t kReportsByMs = 5000;
constexpr int64_t kJudgedMs = 4000;       // and this much of the stream after that

struct LiveCase {
    const char* name;
    int fps;
    int videoDelayMs;   // the pictures begin this much after the sound
    int audioDelayMs;   // the sound begins this much after the pictures
    int64_t videoRtpOffset;   // -1: the server's random one
    int64_t audioRtpOffset;
    bool joinRunning;   // another client started the pipeline before: this one joins it running
};

// A first client of the shared stream (ffmpeg reading it to nowhere), stopped by its own id.
class FirstClient {
public:
    explicit FirstClient(const std::string& url)
    {
        std::vector<std::string> args = {"ffmpeg", "-loglevel", "error", "-rtsp_transport", "tcp", "-i", url,
                                         "-t", "60", "-f", "null", "-"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
    }
    ~FirstClient()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    bool ok() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// The server's instants: each track's RTP time runs at its rate from the first packet's.
struct Truth {
    bool have[2] = {false, false};
    uint32_t rtp0[2] = {0, 0};
    int64_t runningNs0[2] = {0, 0};
    // The instant of an RTP time of the track, in ms of the server's running time.
    double Ms(int track, uint32_t rtp) const
    {
        const double rate = track == 0 ? kVideoRate : kAudioRate;
        return runningNs0[track] / 1e6 + static_cast<int32_t>(rtp - rtp0[track]) * 1000.0 / rate;
    }
    // Reads the server's lines until both tracks' first packets are known; with `all`, then
    // on until it is quiet, keeping the last of each (the server's running time starts again
    // at every PLAY, and the last PLAY is this client's).
    bool Read(peer_process& server, bool all = false)
    {
        std::string line;
        while (server.read_line_within(have[0] && have[1] ? (all ? 1000 : 0) : 20000, &line)) {
            char track[16] = {};
            unsigned long long rtp = 0;
            long long ns = 0;
            if (std::sscanf(line.c_str(), "SYNC %15s %llu %lld", track, &rtp, &ns) != 3)
                continue;
            const int t = std::strcmp(track, "video") == 0 ? 0 : 1;
            have[t] = true;
            rtp0[t] = static_cast<uint32_t>(rtp);
            runningNs0[t] = ns;
        }
        return have[0] && have[1];
    }
};

// One frame out of the converter: its stamp on the line and the RTP time of the frame it is.
struct Stamped {
    int track;
    int64_t stampMs;
    uint32_t rtp;
};

// What the SDK delivers, fed on into the converter as onvifbridge does, and what comes out.
struct Chain {
    std::mutex m;
    std::condition_variable cv;
    onvifbridge::StreamAnalyzeRegistry* registry = nullptr;
    PlaySdk* player = nullptr;
    int32_t port = -1;
    std::vector<uint8_t> out;     // the converter's qxav bytes not yet cut into frames
    std::vector<Stamped> stamped;
    playcore::TrackStamps stamps;
    bool havePending = false;     // a picture was fed whose access unit the converter holds
    uint32_t pendingRtp = 0;
    uint32_t lastRtp[2] = {0, 0};
    bool haveAudio = false;
    bool firstVideoKey = false;
    bool sawVideo = false;
    uint32_t firstVideoRtp = 0;
    uint32_t firstAudioRtp = 0;
    size_t audioFrames = 0;
    size_t audioBytes = 0;
    int bad = 0;

    static Chain*& Current()
    {
        static Chain* c = nullptr;
        return c;
    }
    static void OnHost(int32_t, const void* record, void*)
    {
        const auto* r = static_cast<const SDK_StreamRecord*>(record);
        Chain* c = Current();
        c->out.insert(c->out.end(), r->data, r->data + r->length);
        int32_t e = 0;
        c->player->InputData(c->port, r->data, static_cast<int32_t>(r->length), 0, &e);
    }
    // Cuts the whole qxav frames out; each takes the RTP time of the frame it came from.
    void Cut(bool video, uint32_t videoRtp)
    {
        size_t at = 0;
        while (at + 24 <= out.size()) {
            const size_t total = out[at + 12] | (out[at + 13] << 8) | (out[at + 14] << 16) | (size_t(out[at + 15]) << 24);
            if (total < 32 || at + total > out.size()) break;
            const bool audio = out[at + 4] == 0xF0;
            const uint16_t ms16 = static_cast<uint16_t>(out[at + 20] | (out[at + 21] << 8));
            const int64_t ms = audio ? stamps.audio(ms16) : stamps.video(ms16);
            if (audio)
                stamped.push_back({1, ms, lastRtp[1]});
            else if (video)
                stamped.push_back({0, ms, videoRtp});
            else
                ++bad;
            at += total;
        }
        out.erase(out.begin(), out.begin() + static_cast<long>(at));
    }
    static void OnYk(int32_t, int32_t kind, const uint8_t* data, int32_t length, intptr_t user)
    {
        auto* c = reinterpret_cast<Chain*>(user);
        std::lock_guard<std::mutex> g(c->m);
        if (kind == YK_STREAM_VIDEO_FRAME && length == static_cast<int32_t>(sizeof(Yk_VideoFrame))) {
            Yk_VideoFrame v;
            std::memcpy(&v, data, sizeof v);
            if (!c->sawVideo) {
                c->sawVideo = true;
                c->firstVideoKey = v.key != 0;
                c->firstVideoRtp = v.rtp_time;
            }
            // A picture comes out when the next one begins: it is the one fed before.
            const uint32_t held = c->pendingRtp;
            const bool had = c->havePending;
            c->registry->FeedVideo(77, v);
            c->Cut(had, held);
            c->havePending = true;
            c->pendingRtp = v.rtp_time;
        } else if (kind == YK_STREAM_AUDIO && length == static_cast<int32_t>(sizeof(Yk_AudioFrame))) {
            Yk_AudioFrame a;
            std::memcpy(&a, data, sizeof a);
            c->lastRtp[1] = a.rtp_time;
            if (c->audioFrames == 0) c->firstAudioRtp = a.rtp_time;
            c->registry->FeedAudio(77, a);
            c->Cut(false, 0);
            ++c->audioFrames;
            c->audioBytes += a.length;
        } else {
            ++c->bad;
        }
        c->cv.notify_all();
    }
};

int64_t Percentile99(std::vector<int64_t> v)
{
    if (v.empty()) return INT64_MAX;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(std::ceil(0.99 * static_cast<double>(v.size()))) - 1)];
}

// Each frame's stamp less the instant the server took it is one value for both tracks when
// they are on one line: judged (p99 against the pictures' median) where the sender reports have
// tied the line, and pictures step there by the camera's own period, not 40 ms.
void ExpectOneTimeLine(const LiveCase& c, const std::vector<Stamped>& stamped, const Truth& truth)
{
    int64_t firstInstant = INT64_MAX;
    for (const Stamped& s : stamped) firstInstant = std::min(firstInstant, static_cast<int64_t>(truth.Ms(s.track, s.rtp)));
    std::vector<int64_t> videoErr, audioErr;
    std::vector<std::pair<double, int64_t>> pictures;   // instant and stamp, in order
    for (const Stamped& s : stamped) {
        const double instant = truth.Ms(s.track, s.rtp);
        if (s.track == 0) pictures.emplace_back(instant, s.stampMs);
        if (instant - firstInstant < kReportsByMs) continue;
        const int64_t err = s.stampMs - static_cast<int64_t>(std::llround(instant));
        (s.track == 0 ? videoErr : audioErr).push_back(err);
    }
    ASSERT_GT(videoErr.size(), 10u);
    ASSERT_GT(audioErr.size(), 10u);
    std::vector<int64_t> sorted = videoErr;
    std::sort(sorted.begin(), sorted.end());
    const int64_t reference = sorted[sorted.size() / 2];
    std::vector<int64_t> off;
    for (int64_t e : audioErr) off.push_back(std::llabs(e - reference));
    for (int64_t e : videoErr) off.push_back(std::llabs(e - reference));
    const int64_t p99 = Percentile99(off);
    ::testing::Test::RecordProperty("av_p99_ms", static_cast<int>(p99));
    std::printf("[ case %s ] A/V p99 %lld ms over %zu pictures and %zu sound frames\n", c.name,
                static_cast<long long>(p99), videoErr.size(), audioErr.size());
    EXPECT_LE(p99, kAvBoundMs) << "sound against pictures, once the sender reports have come";
    size_t offPace = 0, judged = 0;
    for (size_t i = 1; i < pictures.size(); ++i) {
        if (pictures[i - 1].first - firstInstant < kReportsByMs) continue;
        ++judged;
        const double step = static_cast<double>(pictures[i].second - pictures[i - 1].second);
        if (std::abs(step - (pictures[i].first - pictures[i - 1].first)) > 2.0) ++offPace;
    }
    EXPECT_GT(judged, 10u);
    EXPECT_EQ(offPace, 0u) << "pictures stamped off their own pace";
}

// Where the 1 kHz tone (and not the 700 Hz of another) first shows in 20 ms windows of the disk
// device's samples, counted from the moment the sound was switched on; SIZE_MAX when never.
size_t ToneOnsetSample(const std::vector<int16_t>& heard)
{
    const size_t window = testsupport::kDiskAudioRate / 50;
    for (size_t at = 0; at + window <= heard.size(); at += window / 2) {
        const std::vector<int16_t> w(heard.begin() + static_cast<long>(at), heard.begin() + static_cast<long>(at + window));
        if (testsupport::toneLevel(w, 1000) > 0.2 && testsupport::toneLevel(w, 700) < 0.05)
            return at;
    }
    return SIZE_MAX;
}

// The live server (joined running where the case says), the ONVIF camera in front of it, the
// converter as onvifbridge sets it up, and its output into the player as the host feeds it,
// the sound on from before the first frame and written to a file in a folder of the test's own.
// What a failed check leaves running is ended before the objects it uses go, so the next case
// starts clean: the SDK first (it calls into the chain), then the player port.
class OnvifLiveTiming : public ::testing::TestWithParam<LiveCase> {
protected:
    static void SetUpTestSuite()
    {
        ::setenv("ORVANE_ONVIFBRIDGE_ALARM_PORT", std::to_string(testsupport::FreePort()).c_str(), 1);
    }

    void SetUp() override
    {
        const LiveCase& c = GetParam();
        std::vector<std::string> args = {"rtsp_server.py", "--live", "--fps", std::to_string(c.fps), "--auth", "digest",
                                         "--user", "admin", "--password", "secret",
                                         "--video-delay-ms", std::to_string(c.videoDelayMs),
                                         "--audio-delay-ms", std::to_string(c.audioDelayMs),
                                         "--video-rtp-offset", std::to_string(c.videoRtpOffset),
                                         "--audio-rtp-offset", std::to_string(c.audioRtpOffset)};
        server = std::make_unique<peer_process>(args);
        ASSERT_TRUE(server->ok()) << "the live RTSP server did not start (a GStreamer element missing? see its message)";
        const std::string url = "rtsp://127.0.0.1:" + std::to_string(server->port()) + "/stream";
        if (c.joinRunning) {
            first = std::make_unique<FirstClient>("rtsp://admin:secret@127.0.0.1:" + std::to_string(server->port()) + "/stream");
            ASSERT_TRUE(first->ok()) << "ffmpeg";
            // The pipeline runs once its first packets are out.
            ASSERT_TRUE(truth.Read(*server)) << "the first client got no stream";
        }
        camera = std::make_unique<onvif_device_peer>(std::vector<std::string>{"--stream-base", url + "?profile="});
        ASSERT_TRUE(camera->ok());

        kelmar::PlusCallBack* dispatcher = kelmar::PlusCallBack::Instance();
        kelmar::LiveEntry* entry = dispatcher->AddLive(77, 0, nullptr, &Chain::OnHost, nullptr);
        router = std::make_unique<onvifbridge::CDorvData>(dispatcher);
        registry = std::make_unique<onvifbridge::StreamAnalyzeRegistry>(router.get());
        router->Bind(77, entry);
        ASSERT_EQ(registry->Create(77), 0);

        testsupport::useDiskAudio(sound);
        ASSERT_EQ(player.load("qxplayer"), "");
        int32_t error = 0;
        ASSERT_EQ(player.GetFreePort(&port, &error), 1);
        ASSERT_EQ(player.OpenStream(port, 1 << 20, 6, &error), 1);
        portOpen = true;
        ASSERT_EQ(player.Play(port, 0, 0, &error), 1);
        // The sound is on from before the first frame: the tone must come within 2 s of it.
        ASSERT_EQ(player.PlaySound(port, &error), 1);
        ASSERT_EQ(player.SetVolume(port, 0xffff, &error), 1);

        chain.registry = registry.get();
        chain.player = &player;
        chain.port = port;
        Chain::Current() = &chain;
    }

    void TearDown() override
    {
        if (sdkRunning) Yk_SDK_Cleanup();
        if (portOpen) {
            int32_t e = 0;
            player.StopSound(port, &e);
            player.Stop(port, &e);
            player.CloseStream(port, &e);
            player.ReleasePort(port, &e);
        }
        if (router) router->Bind(77, nullptr);
        if (registry) registry->Remove(77);
        Chain::Current() = nullptr;
        kelmar::PlusCallBack::DestroyInstance();
    }

    // Logs in to the camera and plays it until the stream's own clock (its sound: 8 mu-law
    // samples a ms) has run past the reports and the judged stretch after them; then reads the
    // server's instants of what it sent.
    void PlayPastTheReports()
    {
        ASSERT_EQ(Yk_SDK_SetAlarmPort(testsupport::FreePort()), 0);
        ASSERT_EQ(Yk_SDK_Init(nullptr, 0), 0);
        sdkRunning = true;
        int32_t out[2] = {-1, -1};
        const int32_t login = Yk_SDK_Login("127.0.0.1", camera->port(), "admin", "secret", 1, out);
        ASSERT_GT(login, 0);
        const int32_t play = Yk_SDK_RealPlay(login, 0, &Chain::OnYk, reinterpret_cast<intptr_t>(&chain), 1);
        ASSERT_GT(play, 0);
        {
            std::unique_lock<std::mutex> g(chain.m);
            const bool ran = chain.cv.wait_for(g, std::chrono::seconds(60), [&] {
                return chain.audioBytes >= static_cast<size_t>(kReportsByMs + kJudgedMs + 500) * kAudioRate / 1000;
            });
            EXPECT_TRUE(ran) << chain.stamped.size() << " frames stamped";
        }
        Truth played;
        ASSERT_TRUE(played.Read(*server, true)) << "the server printed no timing";
        truth = played;
        EXPECT_EQ(Yk_SDK_StopRealPlay(play), 0);
        EXPECT_EQ(Yk_SDK_Logout(login), 0);
        EXPECT_EQ(Yk_SDK_Cleanup(), 0);
        sdkRunning = false;
    }

    testsupport::ScratchFolder scratch{"orvane-live-timing"};
    const std::string sound = scratch.file("sound.raw");
    std::unique_ptr<peer_process> server;
    Truth truth;
    std::unique_ptr<FirstClient> first;
    std::unique_ptr<onvif_device_peer> camera;
    std::unique_ptr<onvifbridge::CDorvData> router;
    std::unique_ptr<onvifbridge::StreamAnalyzeRegistry> registry;
    PlaySdk player;
    int32_t port = -1;
    Chain chain;
    bool sdkRunning = false;
    bool portOpen = false;
};

TEST_P(OnvifLiveTiming, SoundIsHeardAndKeepsToThePictures)
{
    const LiveCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(PlayPastTheReports());

    std::vector<Stamped> stamped;
    {
        std::lock_guard<std::mutex> g(chain.m);
        stamped = chain.stamped;
        EXPECT_EQ(chain.bad, 0);
        if (c.joinRunning) {
            // Joined a running stream: the first picture it got was no key frame (a picture
            // group is 25 pictures, and the stream ran before).
            std::printf("[ case %s ] the first picture, %.0f ms into the stream, was %s\n", c.name,
                        truth.Ms(0, chain.firstVideoRtp) - truth.Ms(0, truth.rtp0[0]),
                        chain.firstVideoKey ? "a key frame" : "no key frame");
            RecordProperty("first_picture_was_key", chain.firstVideoKey ? 1 : 0);
        }
        double firstOut = 1e18;
        for (const Stamped& s : stamped)
            if (s.track == 0) firstOut = std::min(firstOut, truth.Ms(0, s.rtp));
        std::printf("[ case %s ] first sound at %.0f ms, first picture at %.0f ms, first picture out (a key frame) "
                    "at %.0f ms of the server's time\n",
                    c.name, truth.Ms(1, chain.firstAudioRtp), truth.Ms(0, chain.firstVideoRtp), firstOut);
    }
    ASSERT_FALSE(stamped.empty());
    ExpectOneTimeLine(c, stamped, truth);

    const std::vector<int16_t> heard = testsupport::readS16(sound);
    const size_t toneAt = ToneOnsetSample(heard);
    ASSERT_NE(toneAt, SIZE_MAX) << "no tone in " << heard.size() << " samples";
    const double seconds = static_cast<double>(toneAt) / testsupport::kDiskAudioRate;
    RecordProperty("tone_after_ms", static_cast<int>(seconds * 1000));
    std::printf("[ case %s ] tone heard %.3f s after the sound was switched on\n", c.name, seconds);
    EXPECT_LE(seconds, kToneWithinSeconds);

    int32_t error = 0;
    EXPECT_EQ(player.StopSound(port, &error), 1);
    EXPECT_EQ(player.Stop(port, &error), 1);
    EXPECT_EQ(player.CloseStream(port, &error), 1);
    EXPECT_EQ(player.ReleasePort(port, &error), 1);
    portOpen = false;
}

constexpr int64_t kNearWrapVideo = 4294967296ll - 3ll * kVideoRate;   // wraps 3 s in
constexpr int64_t kNearWrapAudio = 4294967296ll - 4ll * kAudioRate;   // wraps 4 s in

const LiveCase kCases[] = {
    // name, fps, picture delay, sound delay, video RTP start, audio RTP start, join running
    {"joins_in_the_middle_of_a_picture_group", 25, 0, 0, -1, -1, true},
    {"pictures_at_25", 25, 0, 0, -1, -1, false},
    {"pictures_at_30", 30, 0, 0, -1, -1, false},
    {"pictures_at_15", 15, 0, 0, -1, -1, false},
    {"sound_800ms_before_the_pictures", 25, 800, 0, -1, -1, false},
    {"sound_800ms_after_the_pictures", 25, 0, 800, -1, -1, false},
    {"rtp_clocks_far_apart", 25, 0, 0, 16, 0xC0000000ll, false},
    {"rtp_clocks_wrap_during_the_stream", 30, 0, 0, kNearWrapVideo, kNearWrapAudio, false},
};

INSTANTIATE_TEST_SUITE_P(Cameras, OnvifLiveTiming, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LiveCase>& i) { return std::string(i.param.name); });

}  // namespace
