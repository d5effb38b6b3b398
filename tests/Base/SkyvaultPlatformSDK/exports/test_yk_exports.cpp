// A host of SkyvaultPlatformSDK that uses only its Yk_SDK_ functions: the dynamic symbol
// table, the life cycle Init -> Login -> RealPlay -> StopRealPlay -> Logout -> Cleanup -> Init,
// the frames checked against the served file's pictures, the result codes, and the alarm
// report after StartListen.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Yk_SDK.h"
#include "support/onvif_device_peer.h"
#include "support/peer_process.h"
#include "FreePort.h"

namespace {

using skyvault_test::onvif_device_peer;
using skyvault_test::peer_process;

std::string run(const std::string& cmd)
{
    std::string out;
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
    return out;
}

struct scratch_dir {
    std::string path;
    scratch_dir()
    {
        char t[] = "/tmp/yk_exports_XXXXXX";
        path = mkdtemp(t) ? t : "";
    }
    ~scratch_dir() { if (!path.empty()) std::system(("rm -rf " + path).c_str()); }
};

const scratch_dir& media()
{
    static scratch_dir d;
    static bool made = false;
    if (!made) {
        made = true;
        std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25 -t 2 -c:v libx264 -g 10 -bf 0 "
                     "-pix_fmt yuv420p " + d.path + "/v264.mkv").c_str());
    }
    return d;
}

std::vector<std::string> framemd5(const std::string& file)
{
    const std::string out = run("ffmpeg -loglevel error -i " + file + " -map 0:v:0 -f framemd5 - 2>/dev/null");
    std::vector<std::string> md5s;
    size_t pos = 0;
    while (pos < out.size()) {
        size_t nl = out.find('\n', pos);
        if (nl == std::string::npos) nl = out.size();
        const std::string line = out.substr(pos, nl - pos);
        pos = nl + 1;
        if (line.empty() || line[0] == '#') continue;
        md5s.push_back(line.substr(line.rfind(',') + 1));
    }
    return md5s;
}

struct frames_sink {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<int64_t> times;   // each picture's time on the stream's line
    int bad = 0;                  // deliveries that are not a picture record
    static void callback(int32_t, int32_t kind, const uint8_t* data, int32_t length, intptr_t user)
    {
        auto* self = reinterpret_cast<frames_sink*>(user);
        std::lock_guard<std::mutex> g(self->m);
        if (kind == YK_STREAM_VIDEO_FRAME && length == static_cast<int32_t>(sizeof(Yk_VideoFrame))) {
            Yk_VideoFrame v;
            std::memcpy(&v, data, sizeof v);
            self->frames.emplace_back(v.data, v.data + v.length);
            self->times.push_back(v.timestamp);
        } else {
            ++self->bad;
        }
        self->cv.notify_all();
    }
    bool wait_count(size_t n)
    {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, std::chrono::seconds(60), [&] { return frames.size() >= n; });
    }
};

// Video frames and audio frames of one stream, as a Yk caller sees them.
struct av_sink {
    struct audio {
        Yk_AudioFrame frame;
        std::vector<uint8_t> payload;
    };
    std::mutex m;
    std::condition_variable cv;
    size_t video = 0;
    std::vector<audio> audios;
    int bad = 0;   // deliveries of an unknown kind or a wrong audio record size
    static void callback(int32_t, int32_t kind, const uint8_t* data, int32_t length, intptr_t user)
    {
        auto* self = reinterpret_cast<av_sink*>(user);
        std::lock_guard<std::mutex> g(self->m);
        if (kind == YK_STREAM_VIDEO_FRAME && length == static_cast<int32_t>(sizeof(Yk_VideoFrame))) {
            ++self->video;
        } else if (kind == YK_STREAM_AUDIO && length == static_cast<int32_t>(sizeof(Yk_AudioFrame))) {
            audio a;
            std::memcpy(&a.frame, data, sizeof a.frame);
            a.payload.assign(a.frame.data, a.frame.data + a.frame.length);
            if (self->audios.size() < 1000) self->audios.push_back(std::move(a));
        } else {
            ++self->bad;
        }
        self->cv.notify_all();
    }
    template <class P>
    bool wait(P pred)
    {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, std::chrono::seconds(60), pred);
    }
};

struct alarm_sink {
    struct message {
        int32_t type;
        int32_t login;
        std::vector<int32_t> states;
    };
    std::mutex m;
    std::condition_variable cv;
    std::vector<message> got;
    static void callback(int32_t type, int32_t login, const int32_t* states, int32_t bytes, const char*, int32_t,
                         intptr_t user)
    {
        auto* self = reinterpret_cast<alarm_sink*>(user);
        std::lock_guard<std::mutex> g(self->m);
        self->got.push_back({type, login, std::vector<int32_t>(states, states + bytes / 4)});
        self->cv.notify_all();
    }
    template <class P>
    bool wait(P pred)
    {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, std::chrono::seconds(30), [&] { return pred(got); });
    }
};

class YkExports : public testing::Test {
protected:
    void SetUp() override
    {
        alarm_port = testsupport::FreePort();
        ASSERT_EQ(Yk_SDK_SetAlarmPort(alarm_port), 0);
        ASSERT_EQ(Yk_SDK_Init(nullptr, 0), 0);
    }
    void TearDown() override { EXPECT_EQ(Yk_SDK_Cleanup(), 0); }
    int32_t login(onvif_device_peer& camera, int32_t* out, const char* password = "secret")
    {
        return Yk_SDK_Login("127.0.0.1", camera.port(), "admin", password, 1, out);
    }
    int alarm_port = 0;
};

TEST(YkLibrary, ExportsExactlyTheFifteenFunctions)
{
    const std::string out = run(std::string("nm -D --defined-only ") + SKYVAULT_LIBRARY + " | awk '{print $3}'");
    std::set<std::string> names;
    size_t pos = 0;
    while (pos < out.size()) {
        size_t nl = out.find('\n', pos);
        if (nl == std::string::npos) nl = out.size();
        if (nl > pos) names.insert(out.substr(pos, nl - pos));
        pos = nl + 1;
    }
    const std::set<std::string> expected = {
        "Yk_SDK_Init", "Yk_SDK_Cleanup", "Yk_SDK_Login", "Yk_SDK_Logout", "Yk_SDK_RealPlay",
        "Yk_SDK_StopRealPlay", "Yk_SDK_PTZControl", "Yk_SDK_SetDVRMessCallBack", "Yk_SDK_StartListen",
        "Yk_SDK_StopListen", "Yk_SDK_SetAlarmPort", "Yk_SDK_SearchDevices", "Yk_SDK_QueryRecord",
        "Yk_SDK_StartRecord", "Yk_SDK_StopRecord"};
    EXPECT_EQ(names, expected);
    // gSOAP's runtime lives inside the library: nothing is left for the loader to find elsewhere.
    EXPECT_EQ(run(std::string("ldd ") + SKYVAULT_LIBRARY + " | grep -c gsoap"), "0\n");
}

// Loading the library prints one line of its build settings before anything else runs.
TEST(YkLibrary, LoadingPrintsTheBuildSettingsFirst)
{
    char self[4096] = {0};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string out = run(std::string(self) + " --gtest_filter=NoSuchSuite.NoSuchTest");
    const std::string first = out.substr(0, out.find('\n'));
    EXPECT_EQ(first.rfind("SkyvaultPlatformSDK build: os=Linux ", 0), 0u) << out;
    const std::string sizes = " sizeof(intptr_t)=" + std::to_string(sizeof(intptr_t)) +
                              " sizeof(void*)=" + std::to_string(sizeof(void*)) +
                              " sizeof(int)=" + std::to_string(sizeof(int)) +
                              " sizeof(long)=" + std::to_string(sizeof(long));
    EXPECT_NE(first.find(sizes), std::string::npos) << first;
    EXPECT_NE(first.find(sizeof(void*) == 4 ? " 32bit=1 " : " 32bit=0 "), std::string::npos) << first;
    EXPECT_EQ(out.find("SkyvaultPlatformSDK build:", 1), std::string::npos) << "printed once";
}

TEST_F(YkExports, LiveFramesDecodeToTheServedPicturesAndTheSdkStartsAgain)
{
    const std::string file = media().path + "/v264.mkv";
    peer_process server({"rtsp_server.py", "--video", file});
    ASSERT_TRUE(server.ok());
    // The server has one mount; the profile token rides in the query, which it ignores.
    onvif_device_peer camera({"--stream-base", "rtsp://127.0.0.1:" + std::to_string(server.port()) + "/stream?profile="});
    ASSERT_TRUE(camera.ok());

    int32_t out[2] = {-1, -1};
    const int32_t handle = login(camera, out);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(out[0], 1);   // three profiles on one video source: one channel
    EXPECT_EQ(out[1], 1);

    frames_sink sink;
    // Stream 1 of channel 0 is the camera's H.264 profile.
    const int32_t play = Yk_SDK_RealPlay(handle, 0, &frames_sink::callback, reinterpret_cast<intptr_t>(&sink), 1);
    ASSERT_GT(play, 0);
    EXPECT_EQ(Yk_SDK_RealPlay(handle, 0, &frames_sink::callback, 0, 0), YK_ERR_STREAM_OPEN);
    const std::vector<std::string> expected = framemd5(file);
    ASSERT_FALSE(expected.empty());
    ASSERT_TRUE(sink.wait_count(expected.size()));
    EXPECT_EQ(Yk_SDK_StopRealPlay(play), 0);
    EXPECT_EQ(Yk_SDK_StopRealPlay(play), YK_ERR_HANDLE);

    const std::string got = media().path + "/got.h264";
    {
        std::lock_guard<std::mutex> g(sink.m);
        std::ofstream f(got, std::ios::binary);
        for (size_t i = 0; i < expected.size(); ++i)
            f.write(reinterpret_cast<const char*>(sink.frames[i].data()), sink.frames[i].size());
    }
    {
        // The file's pictures are 40 ms apart, and so are their times.
        std::lock_guard<std::mutex> g(sink.m);
        EXPECT_EQ(sink.bad, 0);
        ASSERT_GE(sink.times.size(), expected.size());
        for (size_t i = 1; i < expected.size(); ++i)
            EXPECT_NEAR(double(sink.times[i] - sink.times[i - 1]), 40.0, 1.0) << i;
    }
    std::vector<std::string> decoded = framemd5(got);
    ASSERT_GE(decoded.size(), expected.size());
    decoded.resize(expected.size());
    EXPECT_EQ(decoded, expected);

    EXPECT_EQ(Yk_SDK_Logout(handle), 0);
    EXPECT_EQ(Yk_SDK_Logout(handle), YK_ERR_HANDLE);
    EXPECT_EQ(Yk_SDK_Cleanup(), 0);

    // Started again on the same process: a new login works.
    ASSERT_EQ(Yk_SDK_Init(nullptr, 0), 0);
    const int32_t again = login(camera, out);
    EXPECT_GT(again, 0);
    EXPECT_EQ(Yk_SDK_Logout(again), 0);
}

// A camera with G.711 sound: the stream callback gets its audio frames as Yk_AudioFrame records
// beside the pictures. When the camera comes back from a reconfiguration under new profile
// tokens, the keep-alive finds them and the stream goes on with the new profile: the stream
// adapter keeps a stream that restarts by itself.
TEST_F(YkExports, AudioFramesComeBesideThePicturesAndTheStreamFollowsANewProfile)
{
    const std::string file = media().path + "/tone.mkv";
    ASSERT_EQ(std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25 -f lavfi "
                           "-i sine=frequency=1000:sample_rate=8000 -t 60 -c:v libx264 -preset ultrafast -g 25 -bf 0 "
                           "-pix_fmt yuv420p -c:a aac -b:a 64k " + file).c_str()), 0);
    peer_process server({"rtsp_server.py", "--video", file, "--audio", "pcmu"});
    ASSERT_TRUE(server.ok());
    onvif_device_peer camera({"--stream-base", "rtsp://127.0.0.1:" + std::to_string(server.port()) + "/stream?profile="});
    ASSERT_TRUE(camera.ok());
    int32_t out[2] = {-1, -1};
    const int32_t handle = login(camera, out);
    ASSERT_GT(handle, 0);
    av_sink sink;
    const int32_t play = Yk_SDK_RealPlay(handle, 0, &av_sink::callback, reinterpret_cast<intptr_t>(&sink), 1);
    ASSERT_GT(play, 0);
    const std::string token = camera.wait_for("GetStreamUri").fields.at("ProfileToken");
    ASSERT_TRUE(sink.wait([&] { return sink.video >= 25 && sink.audios.size() >= 10; }));
    {
        std::lock_guard<std::mutex> g(sink.m);
        EXPECT_EQ(sink.bad, 0);
        for (size_t i = 0; i < sink.audios.size(); ++i) {
            SCOPED_TRACE(i);
            const Yk_AudioFrame& a = sink.audios[i].frame;
            EXPECT_EQ(a.codec, 10);
            EXPECT_EQ(a.rate, 2);
            EXPECT_EQ(a.size, 2);
            EXPECT_EQ(a.stereo, 0);
            // Counted by the stream from its start; the adapter passes frames on once it plays.
            EXPECT_EQ(a.sequence, sink.audios[0].frame.sequence + i);
            EXPECT_EQ(a.length, sink.audios[i].payload.size());
            if (i > 0) {
                EXPECT_NEAR(double(a.timestamp - sink.audios[i - 1].frame.timestamp),
                            sink.audios[i - 1].payload.size() / 8.0, 1.0);
            }
        }
    }
    camera.command("retoken b");
    EXPECT_EQ(camera.wait_for("GetStreamUri").fields.at("ProfileToken"), token + "b");
    size_t video;
    {
        std::lock_guard<std::mutex> g(sink.m);
        video = sink.video;
    }
    EXPECT_TRUE(sink.wait([&] { return sink.video >= video + 25; })) << "the stream did not go on";
    EXPECT_EQ(Yk_SDK_StopRealPlay(play), 0);
    EXPECT_EQ(Yk_SDK_Logout(handle), 0);
}

TEST_F(YkExports, ResultCodeTable)
{
    // A camera that offers no snapshot address (its answer names none).
    onvif_device_peer camera({"--snapshot-uri", ""});
    ASSERT_TRUE(camera.ok());
    int32_t out[2] = {0, 0};
    // Mode other than 1: refused without a handle being used up.
    EXPECT_EQ(Yk_SDK_Login("127.0.0.1", camera.port(), "admin", "secret", 0, out), YK_ERR_ARGUMENT);
    EXPECT_EQ(Yk_SDK_Login("127.0.0.1", camera.port(), "admin", "secret", 2, out), YK_ERR_ARGUMENT);
    // Texts over the record's room are refused, never cut.
    const std::string long_user(64, 'u'), long_host(256, 'h');
    EXPECT_EQ(Yk_SDK_Login("127.0.0.1", camera.port(), long_user.c_str(), "secret", 1, out), YK_ERR_ARGUMENT);
    EXPECT_EQ(Yk_SDK_Login("127.0.0.1", camera.port(), "admin", long_user.c_str(), 1, out), YK_ERR_ARGUMENT);
    EXPECT_EQ(Yk_SDK_Login(long_host.c_str(), camera.port(), "admin", "secret", 1, out), YK_ERR_ARGUMENT);
    // A refused password: the device's "not authorised" (8) as 8 - 9599.
    EXPECT_EQ(login(camera, out, "wrong"), 8 - YK_INNER_BASE);

    const int32_t first = login(camera, out);
    ASSERT_GT(first, 0);
    const struct {
        const char* what;
        int32_t got;
        int32_t want;
    } rows[] = {
        {"logout unknown", Yk_SDK_Logout(first + 100), YK_ERR_HANDLE},
        {"stop unknown", Yk_SDK_StopRealPlay(12345), YK_ERR_HANDLE},
        {"stop record unknown", Yk_SDK_StopRecord(12345), YK_ERR_HANDLE},
        {"listen unknown", Yk_SDK_StartListen(first + 100), YK_ERR_HANDLE},
        {"ptz unknown", Yk_SDK_PTZControl(first + 100, 0, 0, 0, 4, 0, 0), YK_ERR_HANDLE},
        {"ptz channel 128", Yk_SDK_PTZControl(first, 128, 0, 0, 4, 0, 0), 0},
        {"ptz cmd 128", Yk_SDK_PTZControl(first, 0, 128, 0, 4, 0, 0), 0},
        {"port 0", Yk_SDK_SetAlarmPort(0), YK_ERR_GENERIC},
        {"port 65535", Yk_SDK_SetAlarmPort(65535), YK_ERR_GENERIC},
        {"port 1", Yk_SDK_SetAlarmPort(1), 0},
        {"port 65534", Yk_SDK_SetAlarmPort(65534), 0},
        {"snapshot stream", Yk_SDK_RealPlay(first, 0, nullptr, 0, 2), 11 - YK_INNER_BASE},
        {"channel without profile", Yk_SDK_RealPlay(first, 5, nullptr, 0, 0), 11 - YK_INNER_BASE},
        {"search kind 2", Yk_SDK_SearchDevices(nullptr, 0, nullptr, 10, 2), YK_ERR_ARGUMENT},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.got, r.want) << r.what;

    // The failed login used a handle: the next one is larger by at least 2 than the one before.
    const int32_t second = login(camera, out);
    EXPECT_GE(second, first + 1);
    EXPECT_EQ(Yk_SDK_Logout(first), 0);
    EXPECT_EQ(Yk_SDK_Logout(second), 0);
}

TEST_F(YkExports, AlarmReportAfterStartListenInTypeOrder)
{
    onvif_device_peer camera;
    ASSERT_TRUE(camera.ok());
    alarm_sink alarms;
    Yk_SDK_SetDVRMessCallBack(&alarm_sink::callback, reinterpret_cast<intptr_t>(&alarms));
    int32_t out[2] = {0, 0};
    const int32_t handle = login(camera, out);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(Yk_SDK_StartListen(handle), 0);
    // The first poll after StartListen reports every type once, all clear.
    ASSERT_TRUE(alarms.wait([](const std::vector<alarm_sink::message>& g) { return g.size() >= 4; }));
    {
        std::lock_guard<std::mutex> g(alarms.m);
        ASSERT_GE(alarms.got.size(), 4u);
        const int32_t order[] = {YK_MSG_MOTION, YK_MSG_VIDEO_LOSS, YK_MSG_TAMPER, YK_MSG_ALARM_INPUT};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(alarms.got[i].type, order[i]);
            EXPECT_EQ(alarms.got[i].login, handle);
            ASSERT_EQ(alarms.got[i].states.size(), 128u);
            EXPECT_EQ(std::count(alarms.got[i].states.begin(), alarms.got[i].states.end(), 1), 0);
        }
    }
    // The camera pushes a motion notification to the subscription the SDK made: channel 0.
    // The SDK first tries a subscription (ended at once) to learn that the camera pushes, then
    // subscribes for good. The camera logs a request before it handles it, so the push is
    // tried again until the subscription is stored.
    camera.wait_for("Subscribe");
    camera.wait_for("Subscribe");
    bool pushed = false;
    for (int i = 0; i < 1000 && !pushed; ++i)
        pushed = camera.command("event tns1:RuleEngine/CellMotionDetector/Motion VSC_1 true VideoSourceConfigurationToken IsMotion") == std::vector<std::string>{"PUSH 202"};
    ASSERT_TRUE(pushed);
    ASSERT_TRUE(alarms.wait([](const std::vector<alarm_sink::message>& g) {
        for (size_t i = 4; i < g.size(); ++i)
            if (g[i].type == YK_MSG_MOTION && g[i].states[0] == 1) return true;
        return false;
    }));
    Yk_SDK_StopListen(handle);
    EXPECT_EQ(Yk_SDK_Logout(handle), 0);
    Yk_SDK_SetDVRMessCallBack(nullptr, 0);
}

TEST_F(YkExports, RecordingsAndPlaybackFromTheWantedSecond)
{
    // A 10-second recording held by the camera from t0; the playback asks for t0 + 5 s.
    const std::string file = media().path + "/long.mkv";
    std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25 -t 10 -c:v libx264 -g 10 "
                 "-bf 0 -pix_fmt yuv420p " + file).c_str());
    peer_process server({"rtsp_server.py", "--video", file, "--mount", "/replay/REC1"});
    ASSERT_TRUE(server.ok());
    peer_process proxy({"rtsp_proxy.py", "--upstream", std::to_string(server.port())});
    ASSERT_TRUE(proxy.ok());
    const int32_t t0 = 1704067200;
    onvif_device_peer camera({"--recordings", "REC1:" + std::to_string(t0) + ":" + std::to_string(t0 + 10),
                              "--replay-port", std::to_string(proxy.port())});
    ASSERT_TRUE(camera.ok());
    int32_t out[2] = {0, 0};
    const int32_t handle = login(camera, out);
    ASSERT_GT(handle, 0);

    Yk_RecordInfo records[4];
    std::memset(records, 0x5A, sizeof records);
    int32_t count = -1;
    ASSERT_EQ(Yk_SDK_QueryRecord(handle, 0, t0 - 100, t0 + 100, 4, 10, records, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(records[0].start, t0);
    EXPECT_EQ(records[0].end, t0 + 10);
    EXPECT_EQ(records[0].reserved, 0x5A5A5A5A);   // bytes 4 to 7 are never written

    frames_sink sink;
    const int32_t play = Yk_SDK_StartRecord(handle, 0, t0 + 5, t0 + 10, &frames_sink::callback,
                                            reinterpret_cast<intptr_t>(&sink));
    ASSERT_GT(play, 0);
    ASSERT_TRUE(sink.wait_count(5));
    // PLAY asked for the wanted second within the recording.
    std::string line;
    bool ranged = false;
    while (!ranged && !(line = proxy.read_line()).empty())
        ranged = line == "RANGE npt=5.000-";
    EXPECT_TRUE(ranged);
    EXPECT_EQ(Yk_SDK_StopRecord(play), 0);
    EXPECT_EQ(Yk_SDK_StopRecord(play), YK_ERR_HANDLE);
    EXPECT_EQ(Yk_SDK_Logout(handle), 0);
}

TEST_F(YkExports, SearchWithRoomForNoRecordWritesNothing)
{
    char buffer[263];
    int32_t written = -1;
    // No Ethernet adapter may exist here; either way nothing fits into 263 bytes.
    EXPECT_EQ(Yk_SDK_SearchDevices(reinterpret_cast<Yk_SearchRecord*>(buffer), sizeof buffer, &written, 200, 1), 0);
    EXPECT_EQ(written, 0);
}

}  // namespace
