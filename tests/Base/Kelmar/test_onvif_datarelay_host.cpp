// Datarelay as the host of onvifbridge over the real SkyvaultPlatformSDK, against the Python
// ONVIF camera and the GStreamer RTSP server: login, live qxav frames whose payloads decode to
// the served file's pictures, a pushed motion notification as an alarm event, PTZ reaching
// the camera as ContinuousMove then Stop, the plug-in's failure codes, and no password logged.
#include "HikTestBed.h"
#include "IDatarelay.h"
#include "KelmarPlugin.h"
#include "Qxstream2.h"
#include "TestClock.h"
#include "plugin_host.h"
#include "wait_for.h"
#include "ToneAnalysis.h"
#include "support/onvif_device_peer.h"
#include "support/peer_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <cstring>
#include <set>
#include <fstream>
#include <atomic>
#include <cmath>
#include <thread>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include "FreePort.h"

namespace {

using skyvault_test::onvif_device_peer;
using skyvault_test::peer_process;

// Threads of this process right now.
size_t ThreadCount()
{
    size_t n = 0;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(d))
            n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n;
}

std::string Run(const std::string& cmd)
{
    std::string out;
    FILE* f = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while (f && (n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    if (f) pclose(f);
    return out;
}

std::vector<std::string> Md5s(const std::string& file, const std::string& format)
{
    const std::string out = Run("ffmpeg -loglevel error " + format + " -i " + file +
                                " -map 0:v:0 -f framemd5 - 2>/dev/null | grep -v '^#' | awk -F, '{print $NF}'");
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < out.size()) {
        size_t nl = out.find('\n', pos);
        if (nl == std::string::npos) nl = out.size();
        if (nl > pos) lines.push_back(out.substr(pos, nl - pos));
        pos = nl + 1;
    }
    return lines;
}

struct Received {
    Recorder recorder;
    std::map<int32_t, std::vector<uint8_t>> live;   // play handle -> bytes
    std::vector<std::array<int32_t, 4>> alarms;     // handle, channel, sub kind, state
};

void OnDeviceEvent(DatarelayDeviceEvent event, void* user)
{
    auto* r = static_cast<Received*>(user);
    if (event.nKind == DATARELAY_EVENT_LIVE_STREAM) {
        const auto* d = static_cast<const DatarelayStreamData*>(event.pData);
        const auto* bytes = static_cast<const uint8_t*>(d->pData);
        std::vector<uint8_t> copy(bytes, bytes + d->nLength);
        const int32_t handle = d->nHandle;
        r->recorder.Add([&] {
            auto& v = r->live[handle];
            v.insert(v.end(), copy.begin(), copy.end());
        });
    } else if (event.nKind == DATARELAY_EVENT_ALARM) {
        const auto* d = static_cast<const DatarelayAlarmEventData*>(event.pData);
        const std::array<int32_t, 4> a = {d->nHandle, d->nChannel, d->nSubKind, d->nState};
        r->recorder.Add([&] { r->alarms.push_back(a); });
    }
}

void OnAlarmData(int, int, const void*, int, void*) {}

struct ParsedFrames : qxstream2::parse_listener {
    std::vector<qxstream2::qxav_frame_info> infos;
    std::vector<uint8_t> payloads;
    std::vector<qxstream2::qxav_frame_info> audioInfos;
    std::vector<uint8_t> audio;
    void OnParsedVideo(const qxstream2::qxav_frame_info& f, const uint8_t*, intptr_t) override
    {
        infos.push_back(f);
        payloads.insert(payloads.end(), f.pieces[0], f.pieces[0] + f.lengths[0]);
    }
    void OnParsedAudio(const qxstream2::qxav_frame_info& f, const uint8_t*, intptr_t) override
    {
        audioInfos.push_back(f);
        audio.insert(audio.end(), f.pieces[0], f.pieces[0] + f.lengths[0]);
    }
};

class OnvifHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<TempDir>();
        sample = dir->Path() + "/v264.mkv";
        ASSERT_EQ(0, std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=320x240:rate=25 -t 3 "
                                  "-c:v libx264 -g 10 -bf 0 -b:v 3M -minrate 3M -maxrate 3M -bufsize 200k "
                                  "-pix_fmt yuv420p " + sample).c_str()));
        toneSample = dir->Path() + "/tone.mkv";
        ASSERT_EQ(0, std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi "
                                  "-i sine=frequency=1000:sample_rate=8000 -t 20 -c:v libx264 -preset ultrafast -g 25 "
                                  "-bf 0 -pix_fmt yuv420p -c:a aac -b:a 64k " + toneSample).c_str()));
        alarmPort = testsupport::FreePort();
        ::setenv("ORVANE_ONVIFBRIDGE_ALARM_PORT", std::to_string(alarmPort).c_str(), 1);
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        ASSERT_EQ(0, InitDatarelay());
        relay = CreateDatarelay();
        ASSERT_NE(nullptr, relay);
        ASSERT_EQ(0, relay->Init(OnDeviceEvent, OnAlarmData, OnAlarmData, nullptr, &received));
    }
    void TearDown() override
    {
        EXPECT_EQ(0, relay->Uninit());
        EXPECT_EQ(0, DestroyDatarelay(relay));
        EXPECT_EQ(0, UninitDatarelay());
    }
    int Login(int port, const char* password)
    {
        DeviceLoginInfo info;
        std::memset(&info, 0, sizeof info);
        std::strcpy(info.szDeviceId, "61");
        info.nIsLogin = 1;
        info.nAddingMode = 1;
        std::snprintf(info.szAddress, sizeof info.szAddress, "127.0.0.1");
        info.nPort = port;
        std::snprintf(info.szUser, sizeof info.szUser, "admin");
        std::snprintf(info.szPassword, sizeof info.szPassword, "%s", password);
        info.nManufactory = 6;
        int error = 0;
        return relay->LoginDevice(&info, &error);
    }

    static std::unique_ptr<TempDir> dir;
    static std::string sample;
    static std::string toneSample;
    static int alarmPort;
    IDatarelay* relay = nullptr;
    Received received;
};

std::unique_ptr<TempDir> OnvifHostTest::dir;
std::string OnvifHostTest::sample;
std::string OnvifHostTest::toneSample;
int OnvifHostTest::alarmPort = 0;

TEST_F(OnvifHostTest, LiveFramesThroughTheHostDecodeToTheServedPictures)
{
    peer_process server({"rtsp_server.py", "--video", sample});
    ASSERT_TRUE(server.ok());
    onvif_device_peer camera({"--stream-base", "rtsp://127.0.0.1:" + std::to_string(server.port()) + "/stream?profile="});
    ASSERT_TRUE(camera.ok());
    const int login = Login(camera.port(), "secret");
    ASSERT_GT(login, 0);

    RealplayParam param;
    std::memset(&param, 0, sizeof param);
    int error = 0;
    const int play = relay->StartRealPlay(login, param, &error);
    ASSERT_GE(play, 1) << error;
    const std::vector<std::string> want = Md5s(sample, "");
    ASSERT_FALSE(want.empty());
    // The host has every picture but the last (the converter holds a frame until the next one),
    // the opening key frame included.
    EXPECT_TRUE(received.recorder.WaitFor(
        [&] {
            ParsedFrames p;
            qxstream2::stream_parse parser;
            parser.SetListener(&p, 0);
            parser.Feed(received.live[play].data(), received.live[play].size());
            return p.infos.size() + 1 >= want.size();
        },
        60000)) << received.live[play].size() << " bytes, want " << want.size();
    if (const char* dump = std::getenv("ONVIF_TEST_DUMP"))
        std::ofstream(dump, std::ios::binary).write(reinterpret_cast<const char*>(received.live[play].data()), received.live[play].size());
    EXPECT_EQ(0, relay->StopRealpaly(play, &error));

    ParsedFrames p;
    {
        std::lock_guard<std::mutex> guard(received.recorder.Mutex());
        qxstream2::stream_parse parser;
        parser.SetListener(&p, 0);
        parser.Feed(received.live[play].data(), received.live[play].size());
    }
    ASSERT_FALSE(p.infos.empty());
    EXPECT_EQ(p.infos[0].frameType, 0);
    EXPECT_EQ(p.infos[0].width, 320);   // every P frame is over the converter's 256-byte gather
    EXPECT_EQ(p.infos[0].height, 240);
    for (size_t i = 0; i < p.infos.size(); ++i)
        EXPECT_EQ(p.infos[i].sequence, i);
    const std::string got = dir->Path() + "/got.h264";
    std::ofstream(got, std::ios::binary).write(reinterpret_cast<const char*>(p.payloads.data()), p.payloads.size());
    std::vector<std::string> have = Md5s(got, "-f h264");
    ASSERT_GE(have.size() + 1, want.size());
    have.resize(std::min(have.size(), want.size()));
    EXPECT_EQ(std::vector<std::string>(want.begin(), want.begin() + have.size()), have);

    EXPECT_EQ(0, relay->LogoutDevice(login, &error));
}

struct ToneCase {
    const char* name;
    std::string mount;   // the stream address's path on the server
};

class OnvifHostTone : public OnvifHostTest, public ::testing::WithParamInterface<ToneCase> {};

// A camera sending H.264 with a 1 kHz G.711 mu-law tone: the host gets qxav audio frames
// (codec mu-law, 8 kHz, mono) between the pictures, numbered from 0, and their payload is the
// tone. A stream address whose path is 200
// characters long plays the same.
TEST_P(OnvifHostTone, TheToneComesThroughTheSdkAndThePlugin)
{
    const ToneCase& c = GetParam();
    peer_process server({"rtsp_server.py", "--video", toneSample, "--audio", "pcmu", "--mount", c.mount});
    ASSERT_TRUE(server.ok());
    onvif_device_peer camera(
        {"--stream-base", "rtsp://127.0.0.1:" + std::to_string(server.port()) + c.mount + "?profile="});
    ASSERT_TRUE(camera.ok());
    const int login = Login(camera.port(), "secret");
    ASSERT_GT(login, 0);
    RealplayParam param;
    std::memset(&param, 0, sizeof param);
    int error = 0;
    const int play = relay->StartRealPlay(login, param, &error);
    ASSERT_GE(play, 1) << error;
    auto parse = [&](ParsedFrames* p) {
        qxstream2::stream_parse parser;
        parser.SetListener(p, 0);
        parser.Feed(received.live[play].data(), received.live[play].size());
    };
    // Three seconds of tone and the pictures beside it.
    EXPECT_TRUE(received.recorder.WaitFor(
        [&] {
            ParsedFrames p;
            parse(&p);
            return p.audio.size() >= 24000 && p.infos.size() >= 25;
        },
        60000));
    EXPECT_EQ(0, relay->StopRealpaly(play, &error));
    ParsedFrames p;
    {
        std::lock_guard<std::mutex> guard(received.recorder.Mutex());
        parse(&p);
    }
    ASSERT_GE(p.audioInfos.size(), 2u);
    ASSERT_FALSE(p.infos.empty());
    EXPECT_EQ(p.infos[0].frameType, 0);
    for (size_t i = 0; i < p.audioInfos.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.audioInfos[i].codec, 10) << "G.711 mu-law";
        EXPECT_EQ(p.audioInfos[i].frameType, 2) << "8000 Hz";
        EXPECT_EQ(p.audioInfos[i].audioChannels, 0) << "mono";
        EXPECT_EQ(p.audioInfos[i].sequence, i);
    }
    std::vector<int16_t> samples;
    testsupport::appendMulaw(p.audio.data(), p.audio.size(), &samples);
    samples.erase(samples.begin(), samples.begin() + 4000);   // the encoder's start
    // ffmpeg's sine is an eighth of full scale; nothing of it sits at a neighbouring tone.
    EXPECT_NEAR(testsupport::toneLevel(samples, 1000, 8000), 0.125, 0.02);
    EXPECT_LT(testsupport::toneLevel(samples, 700, 8000), 0.01);
    EXPECT_EQ(0, relay->LogoutDevice(login, &error));

    // The stream, sound and pictures together, into the player plug-in as the host feeds it,
    // at the camera's pace: every audio frame reaches the player's input (its recording keeps
    // the stream as fed), the pictures play, and the tone is heard at full volume.
    std::vector<uint8_t> stream;
    {
        std::lock_guard<std::mutex> guard(received.recorder.Mutex());
        stream = received.live[play];
    }
    std::vector<std::pair<size_t, size_t>> frames;   // offset and length of each qxav frame
    for (size_t at = 0; at + 24 <= stream.size();) {
        const size_t total = stream[at + 12] | (stream[at + 13] << 8) | (stream[at + 14] << 16) |
                             (size_t(stream[at + 15]) << 24);
        ASSERT_EQ(std::string(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at) + 4), "QXAV");
        if (at + total > stream.size()) break;
        frames.emplace_back(at, total);
        at += total;
    }
    const std::string sound = dir->Path() + "/sound.raw";
    testsupport::useDiskAudio(sound);
    PlaySdk player;
    ASSERT_EQ(player.load("qxplayer"), "");
    int32_t port = -1;
    ASSERT_EQ(player.GetFreePort(&port, &error), 1);
    ASSERT_EQ(player.OpenStream(port, 1 << 20, 6, &error), 1);
    const std::string record = dir->Path() + "/" + c.name + ".qxav";
    ASSERT_EQ(player.StartRecord(port, record.c_str(), 0, &error), 1);
    ASSERT_EQ(player.Play(port, 0, 0, &error), 1);
    ASSERT_EQ(player.PlaySound(port, &error), 1);
    ASSERT_EQ(player.SetVolume(port, 0xffff, &error), 1);
    std::atomic<bool> fed{false};
    std::thread feed([&] {
        // The camera's picture pace on the steady clock, however long an input took (slept
        // 40 ms after each, the stream ran slower than the sound card plays it).
        auto due = std::chrono::steady_clock::now();
        for (const auto& f : frames) {
            int32_t e = 0;
            player.InputData(port, stream.data() + f.first, static_cast<int32_t>(f.second), 0, &e);
            if (stream[f.first + 4] != 0xF0) {
                due += std::chrono::milliseconds(40);
                std::this_thread::sleep_until(due);
            }
        }
        fed = true;
    });
    // A second into the stream, past the device's start.
    EXPECT_TRUE(testmedia::waitFor([&] { return player.GetPlayedFrames(port, 0) >= 25; }));
    // The feed is paced by this test's thread: on a loaded machine a window may fall where the
    // player ran short of input, so windows are taken until the tone is there (or the feed ends).
    const std::vector<int16_t> heard = testsupport::listenUntil(sound, [](const std::vector<int16_t>& w) {
        return std::abs(testsupport::toneLevel(w, 1000) - 0.125) <= 0.025;
    });
    feed.join();
    ASSERT_TRUE(fed);
    ASSERT_FALSE(heard.empty()) << "the player wrote no sound";
    EXPECT_NEAR(testsupport::toneLevel(heard, 1000), 0.125, 0.025);
    EXPECT_LT(testsupport::toneLevel(heard, 700), 0.01);
    EXPECT_EQ(player.StopSound(port, &error), 1);
    ASSERT_EQ(player.StopRecord(port, &error), 1);
    player.Stop(port, &error);
    player.CloseStream(port, &error);
    player.ReleasePort(port, &error);
    std::ifstream in(record, std::ios::binary);
    const std::vector<uint8_t> recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ParsedFrames input;
    qxstream2::stream_parse parser;
    parser.SetListener(&input, 0);
    parser.Feed(recorded.data(), recorded.size());
    EXPECT_EQ(input.audioInfos.size(), p.audioInfos.size());
    EXPECT_EQ(input.audio, p.audio);
}

std::string LongMount()
{
    std::string mount = "/";
    while (mount.size() < 200)
        mount += "token-" + std::to_string(mount.size()) + "/";
    mount.resize(199);
    return mount + "x";
}

INSTANTIATE_TEST_SUITE_P(Cameras, OnvifHostTone,
                         ::testing::Values(ToneCase{"short_path", "/stream"}, ToneCase{"path_of_200", LongMount()}),
                         [](const ::testing::TestParamInfo<ToneCase>& i) { return std::string(i.param.name); });

// The host's Uninit ends the plug-in, and with it every thread the SDK started: none is left
// calling into the freed plug-in or using the network and TLS libraries while the process ends.
TEST_F(OnvifHostTest, UninitEndsEveryThreadTheSdkStarted)
{
    peer_process server({"rtsp_server.py", "--video", sample});
    ASSERT_TRUE(server.ok());
    onvif_device_peer camera({"--stream-base", "rtsp://127.0.0.1:" + std::to_string(server.port()) + "/stream?profile="});
    ASSERT_TRUE(camera.ok());
    const size_t before = ThreadCount();
    const int login = Login(camera.port(), "secret");
    ASSERT_GT(login, 0);
    RealplayParam param;
    std::memset(&param, 0, sizeof param);
    int error = 0;
    const int play = relay->StartRealPlay(login, param, &error);
    ASSERT_GE(play, 1) << error;
    EXPECT_TRUE(received.recorder.WaitFor([&] { return !received.live[play].empty(); }, 60000));
    EXPECT_GT(ThreadCount(), before);
    // Without stopping the stream or logging out: the host just ends.
    ASSERT_EQ(0, relay->Uninit());
    ASSERT_EQ(0, relay->Init(OnDeviceEvent, OnAlarmData, OnAlarmData, nullptr, &received));
    EXPECT_EQ(ThreadCount(), before);
}

TEST_F(OnvifHostTest, MotionNotifyBecomesAnAlarmEventAndPtzReachesTheCamera)
{
    onvif_device_peer camera;
    ASSERT_TRUE(camera.ok());
    const int login = Login(camera.port(), "secret");
    ASSERT_GT(login, 0);
    // The camera pushes a motion notification to the subscription the SDK made.
    // The SDK first tries a subscription (ended at once) to learn that the camera pushes, then
    // subscribes for good. The camera logs a request before it handles it, so the push is
    // tried again until the subscription is stored.
    camera.wait_for("Subscribe");
    camera.wait_for("Subscribe");
    bool pushed = false;
    for (int i = 0; i < 1000 && !pushed; ++i)
        pushed = camera.command("event tns1:RuleEngine/CellMotionDetector/Motion VSC_1 true VideoSourceConfigurationToken IsMotion") == std::vector<std::string>{"PUSH 202"};
    ASSERT_TRUE(pushed);
    ASSERT_TRUE(received.recorder.WaitFor(
        [&] {
            for (const auto& a : received.alarms)
                if (a[1] == 0 && a[3] != 0) return true;
            return false;
        },
        30000));

    int error = 0;
    // Host command 1 (up) with speed 4, then its stop.
    EXPECT_EQ(0, relay->PtzControl(login, 0, &error, 1, 0, 0, 4, 0));
    EXPECT_EQ("ContinuousMove", camera.wait_for("ContinuousMove").operation);
    EXPECT_EQ(0, relay->PtzControl(login, 0, &error, 1, 1, 0, 4, 0));
    EXPECT_EQ("Stop", camera.wait_for("Stop").operation);
    EXPECT_EQ(0, relay->LogoutDevice(login, &error));
}

TEST_F(OnvifHostTest, FailureCodes)
{
    onvif_device_peer camera;
    ASSERT_TRUE(camera.ok());
    EXPECT_EQ(-9979, Login(camera.port(), "wrong"));
    const int login = Login(camera.port(), "secret");
    ASSERT_GT(login, 0);
    int error = 0;
    // A channel the camera does not have: the plug-in's live failure.
    RealplayParam param;
    std::memset(&param, 0, sizeof param);
    const int32_t channel = 7;
    std::memcpy(param.data + 128, &channel, 4);
    EXPECT_EQ(-9967, relay->StartRealPlay(login, param, &error));
    // A PTZ command the SDK has no code for is passed on as -1, which the SDK accepts and ignores.
    EXPECT_EQ(0, relay->PtzControl(login, 0, &error, 21, 0, 0, 4, 0));
    // The plug-in's own codes for SDK refusals, through its exports (the host checks its
    // sessions first): an unknown SDK login and play handle.
    void* plugin = ::dlopen((ProgramFolder() + "/libonvifbridge.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, plugin);
    auto ptz = reinterpret_cast<SDK_PtzControl_Fn>(::dlsym(plugin, "SDK_PtzControl"));
    auto stop = reinterpret_cast<SDK_StopRealPlay_Fn>(::dlsym(plugin, "SDK_StopRealPlay"));
    ASSERT_TRUE(ptz && stop);
    EXPECT_EQ(-9940, ptz(login + 1000, 0, 1, 0, 0, 4, 0));
    EXPECT_EQ(-9966, stop(4242, 4242));
    ::dlclose(plugin);
    EXPECT_EQ(0, relay->LogoutDevice(login, &error));
}

TEST(OnvifBridgeLibrary, ExportsExactlyItsSdkSet)
{
    // Every export of the common interface but the two onvifbridge does not carry, and nothing else.
    std::set<std::string> expected;
#define ONVIF_EXPECT_EXPORT(ret, name, params) expected.insert(#name);
    KELMAR_SDK_EXPORTS(ONVIF_EXPECT_EXPORT)
#undef ONVIF_EXPECT_EXPORT
    expected.erase("SDK_GetNetChlInfo");
    expected.erase("SDK_StopReverseServer");
    const std::string out = ::Run("nm -D --defined-only " + ProgramFolder() + "/libonvifbridge.so | awk '{print $3}'");
    std::set<std::string> names;
    size_t pos = 0;
    while (pos < out.size()) {
        size_t nl = out.find('\n', pos);
        if (nl == std::string::npos) nl = out.size();
        if (nl > pos) names.insert(out.substr(pos, nl - pos));
        pos = nl + 1;
    }
    EXPECT_EQ(names, expected);
}

} // namespace
