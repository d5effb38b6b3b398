// The RTSP session against a GStreamer RTSP server on loopback: every packetisation, the
// authentication schemes, failures, and the decoded pictures of the delivered frames.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "net/worker.h"
#include "onvif_sdk/media/media_session.h"
#include "qrm_res/task_pool.h"
#include "support/peer_process.h"
#include "framed_stream_parser.h"
#include "onvif_sdk/media/qxav_packer.h"

namespace {

using onvif_sdk::media::media_session;
using skyvault_test::peer_process;

// Starts an RTSP server for each case, plays from it with a media_session and compares what the
// listener received with what was served. The environment first encodes two short clips into a
// temporary directory, whose path the tests share through this string. Callbacks and the test
// thread meet at the owner's mutex and condition variable. Picture tests write the received stream
// to a file and let ffmpeg hash the decoded pictures of both sides, so packetisation cannot affect
// the comparison. Each test detaches its listener and releases the session before the owner goes
// out of scope.
std::string g_dir;

// Returns the command's standard output. The exit status is dropped, so a command that fails shows
// up only as short or empty output.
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

struct media_env : testing::Environment {
    void SetUp() override
    {
        ASSERT_TRUE(net::init_network(net::net_params{}));
        ASSERT_TRUE(qrm_res::resource::instance()->start());
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/skyvault_rtsp_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        g_dir = tmpl;
        // Two seconds at 25 frames per second give the 50 pictures that the tests count.
        const std::string ff = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=8000 -t 2 ";
        // A key frame every 10 pictures puts them at 0, 10, 20, 30 and 40. Without B-frames,
        // decoding order is also display order.
        ASSERT_EQ(0, std::system((ff + "-c:v libx264 -g 10 -bf 0 -pix_fmt yuv420p -c:a aac -b:a 32k " + g_dir + "/v264.mkv").c_str()));
        ASSERT_EQ(0, std::system((ff + "-c:v libx265 -x265-params log-level=none:keyint=10:bframes=0 -pix_fmt yuv420p -c:a aac -b:a 32k " + g_dir + "/v265.mkv").c_str()));
    }
    void TearDown() override
    {
        qrm_res::resource::instance()->stop();
        net::uninit_network();
        std::system(("rm -rf " + g_dir).c_str());
    }
};
const auto* g_env = testing::AddGlobalTestEnvironment(new media_env);

struct owner : onvif_sdk::media::media_listener {
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> connects, disconnects;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<int> keys;
    int audio = 0;
    int drops = 0;
    uint32_t first_width = 0, first_height = 0;
    void on_connect(int32_t r, intptr_t) override { std::lock_guard<std::mutex> l(m); connects.push_back(r); cv.notify_all(); }
    void on_disconnect(int32_t c, intptr_t) override { std::lock_guard<std::mutex> l(m); disconnects.push_back(c); cv.notify_all(); }
    // Copies the bytes so that they outlive the callback, and keeps the size from the first key
    // frame only; a width of 0 means that none has been stored yet.
    void on_video_frame(onvif_sdk::media::video_frame_info* info, const uint8_t* d, size_t n, intptr_t) override
    {
        std::lock_guard<std::mutex> l(m);
        frames.emplace_back(d, d + n);
        keys.push_back(info->non_key == 0);
        if (!info->non_key && !first_width) {
            first_width = info->width;
            first_height = info->height;
        }
        cv.notify_all();
    }
    void on_audio_frame(onvif_sdk::media::audio_frame_info*, const uint8_t*, size_t, intptr_t) override
    {
        std::lock_guard<std::mutex> l(m);
        ++audio;
        cv.notify_all();
    }
    // Wakes nobody, as no wait here looks at drops; a predicate that did would need a notify
    // added.
    void on_video_drop(onvif_sdk::media::video_frame_info*, intptr_t) override { std::lock_guard<std::mutex> l(m); ++drops; }
    // The predicate runs with the mutex held, so it must read the fields directly and never lock m
    // itself. There is no time limit: a wait for frames should also accept a disconnect, or a lost
    // stream would hang the test.
    template <class P>
    void wait(P pred)
    {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, pred);
    }
};

struct case_row {
    const char* name;
    const char* codec;
    int mtu;
    int config_interval;
    const char* aggregate;
    const char* auth;
    const char* audio;
};

// Hashes the decoded pictures of the first video stream, at most limit of them. If ffmpeg cannot
// read the file the list is empty, so callers need a size check before equal lists mean anything.
std::vector<std::string> framemd5(const std::string& file, size_t limit)
{
    const std::string out = run("ffmpeg -loglevel error -i " + file + " -map 0:v:0 -f framemd5 - 2>/dev/null");
    std::vector<std::string> md5s;
    size_t pos = 0;
    while (pos < out.size() && md5s.size() < limit) {
        const size_t nl = out.find('\n', pos);
        const std::string line = out.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? out.size() : nl + 1;
        if (line.empty() || line[0] == '#') continue;
        // The hash is the last comma-separated field. The fields before it include timestamps,
        // which can differ between a raw stream and a Matroska file of the same pictures, so they
        // are left out. The space after the comma stays in, on both sides alike.
        md5s.push_back(line.substr(line.rfind(',') + 1));
    }
    return md5s;
}

class RtspPlay : public testing::TestWithParam<case_row> {};

TEST_P(RtspPlay, FramesDecodeToTheServedPictures)
{
    const case_row& c = GetParam();
    const std::string file = g_dir + (std::string(c.codec) == "h265" ? "/v265.mkv" : "/v264.mkv");
    std::vector<std::string> args = {"rtsp_server.py", "--video", file, "--codec", c.codec, "--mtu", std::to_string(c.mtu),
                                     "--config-interval", std::to_string(c.config_interval), "--aggregate", c.aggregate,
                                     "--auth", c.auth};
    if (*c.audio) {
        args.push_back("--audio");
        args.push_back(c.audio);
    }
    peer_process server(args);
    ASSERT_TRUE(server.ok());
    owner o;
    auto* s = new media_session;
    s->set_listener(&o, 0, nullptr);
    const std::string uri = "rtsp://127.0.0.1:" + std::to_string(server.port()) + "/stream";
    s->open(uri.c_str(), "user", "secret", 5000, 0);
    o.wait([&] { return !o.connects.empty(); });
    ASSERT_EQ(o.connects[0], 0);
    constexpr size_t kFrames = 50;  // two seconds at 25 frames per second
    // Ends on enough frames or on a disconnect; the frame count asserted after the session is
    // released tells which it was.
    o.wait([&] { return o.frames.size() >= kFrames || !o.disconnects.empty(); });
    s->close();
    s->set_listener(nullptr, 0, nullptr);
    s->release();
    // From here the owner's fields are read without its lock, which relies on no callback running
    // once the listener is detached.
    ASSERT_GE(o.frames.size(), kFrames);
    EXPECT_EQ(o.drops, 0);
    // The first delivered frame has to be a key frame, or a decoder would have nothing to start
    // from.
    EXPECT_EQ(o.keys[0], 1);
    EXPECT_EQ(o.first_width, 320u);
    EXPECT_EQ(o.first_height, 240u);
    if (*c.audio) {
        EXPECT_GT(o.audio, 0);
    }
    // The extension tells ffmpeg which raw stream format to expect.
    const std::string got = g_dir + "/got_" + c.name + (std::string(c.codec) == "h265" ? ".h265" : ".h264");
    {
        // Frames are written back to back with nothing between them, so each must bring its own
        // start codes. The inner scope closes the file, and so flushes it, before ffmpeg opens it.
        std::ofstream f(got, std::ios::binary);
        for (auto& fr : o.frames) f.write(reinterpret_cast<const char*>(fr.data()), static_cast<std::streamsize>(fr.size()));
    }
    const auto mine = framemd5(got, kFrames);
    const auto served = framemd5(file, kFrames);
    // Stops two empty lists, from an ffmpeg that failed on both files, from passing as equal.
    ASSERT_EQ(mine.size(), kFrames);
    EXPECT_EQ(mine, served);
}

// The MTU picks the packet form: at 300 bytes a larger NAL unit has to be split into fragments,
// while 60000 leaves room to send one whole. The two rows with config interval -1 are those that
// expect parameter sets inside the stream.
INSTANTIATE_TEST_SUITE_P(
    Packetisations, RtspPlay,
    testing::Values(case_row{"single_nal", "h264", 60000, 0, "none", "none", ""},
                    case_row{"fu_a", "h264", 300, 0, "none", "none", ""},
                    case_row{"stap_a_in_band", "h264", 1400, -1, "zero-latency", "none", ""},
                    case_row{"sets_in_band", "h264", 1400, -1, "none", "none", ""},
                    case_row{"h265_fu", "h265", 300, 0, "none", "none", ""},
                    case_row{"basic", "h264", 1400, 0, "none", "basic", ""},
                    case_row{"digest", "h264", 1400, 0, "none", "digest", ""},
                    case_row{"both_schemes", "h264", 1400, 0, "none", "both", ""},
                    case_row{"pcmu_audio", "h264", 1400, 0, "none", "none", "pcmu"},
                    case_row{"aac_audio", "h264", 1400, 0, "none", "none", "aac"}),
    [](const testing::TestParamInfo<case_row>& i) { return std::string(i.param.name); });

struct failure_row {
    const char* name;
    const char* auth;
    const char* protocols;
    const char* password;
    // The result on_connect must report: 8 when the credentials are refused, under Digest and
    // Basic alike, and 1 when the server offers only UDP.
    int expect;
};

class RtspFail : public testing::TestWithParam<failure_row> {};

TEST_P(RtspFail, ConnectReportsTheCode)
{
    const failure_row& f = GetParam();
    peer_process server({"rtsp_server.py", "--video", g_dir + "/v264.mkv", "--auth", f.auth, "--protocols", f.protocols});
    ASSERT_TRUE(server.ok());
    owner o;
    auto* s = new media_session;
    s->set_listener(&o, 0, nullptr);
    const std::string uri = "rtsp://127.0.0.1:" + std::to_string(server.port()) + "/stream";
    s->open(uri.c_str(), "user", f.password, 5000, 0);
    o.wait([&] { return !o.connects.empty(); });
    EXPECT_EQ(o.connects[0], f.expect);
    // A failed open has to leave the session back in state 0, with no close() needed before the
    // release.
    EXPECT_EQ(s->state(), 0);
    s->set_listener(nullptr, 0, nullptr);
    s->release();
}

INSTANTIATE_TEST_SUITE_P(Failures, RtspFail,
                         testing::Values(failure_row{"wrong_password", "digest", "tcp", "wrong", 8},
                                         failure_row{"wrong_password_basic", "basic", "tcp", "wrong", 8},
                                         failure_row{"udp_only_server", "none", "udp", "secret", 1}),
                         [](const testing::TestParamInfo<failure_row>& i) { return std::string(i.param.name); });

// Takes frames through the packer instead of as plain bytes: each finished packet is appended to
// one buffer, which the test later parses as a continuous stream. A frame that the packer cannot
// finish is not counted.
struct packing_owner : owner {
    std::vector<uint8_t> packed;
    int packets = 0;
    void on_video_packet(onvif_sdk::media::video_frame_info* info, onvif_sdk::media::qxav_packer& packer, intptr_t) override
    {
        onvif_sdk::media::qxav_frame_info f;
        // Codec 0 is what the player's parser reports as H264 when the test reads the stream back.
        f.codec = 0;
        f.second = uint8_t(info->non_key ? 1 : 0);
        f.third = uint8_t(info->frame_rate);
        f.width = uint16_t(info->width);
        f.height = uint16_t(info->height);
        f.timestamp = info->timestamp;
        packet_memory::CPacket* p = nullptr;
        if (!packer.finish_video(f, &p)) return;
        const auto b = p->bytes();
        p->release();
        // Locked only now, so the packing itself does not hold up a test thread that is checking
        // its predicate.
        std::lock_guard<std::mutex> l(m);
        ++packets;
        packed.insert(packed.end(), b.begin(), b.end());
        cv.notify_all();
    }
};

TEST(RtspPacked, PackedFramesReadBackThroughThePlayerReaderAndDecode)
{
    peer_process server({"rtsp_server.py", "--video", g_dir + "/v264.mkv", "--mtu", "300"});
    ASSERT_TRUE(server.ok());
    packing_owner o;
    auto* s = new media_session;
    // Packing is switched on before open, so that the very first key frame already arrives through
    // on_video_packet.
    s->set_pack(true);
    s->set_listener(&o, 0, nullptr);
    const std::string uri = "rtsp://127.0.0.1:" + std::to_string(server.port()) + "/stream";
    s->open(uri.c_str(), "", "", 5000, 0);
    o.wait([&] { return !o.connects.empty(); });
    ASSERT_EQ(o.connects[0], 0);
    constexpr int kFrames = 50;
    o.wait([&] { return o.packets >= kFrames || !o.disconnects.empty(); });
    s->close();
    s->set_listener(nullptr, 0, nullptr);
    s->release();
    std::vector<uint8_t> annexb;
    int keys = 0, frames = 0;
    {
        std::lock_guard<std::mutex> l(o.m);
        // The parser hands out an offset and a size into the buffer it reports. Only that payload
        // is kept, so the packing around it is gone and a plain H.264 stream remains for ffmpeg.
        playcore::FramedStreamParser::parse(o.packed.data(), o.packed.size(), [&](const uint8_t* buf, const playcore::FramedVideoFrame& f) {
            annexb.insert(annexb.end(), buf + f.offset, buf + f.offset + f.size);
            ++frames;
            // Width and codec are checked on key frames only.
            if (f.key) {
                ++keys;
                EXPECT_EQ(f.width, 320);
                EXPECT_EQ(f.codec, playcore::Codec::H264);
            }
        });
    }
    ASSERT_GE(frames, kFrames);
    // Key frames at 0, 10, 20, 30 and 40 of the 50 pictures make five. Another count would mean
    // that the key flag was lost or inverted between packer and parser.
    EXPECT_EQ(keys, 5);  // one key frame in ten
    const std::string got = g_dir + "/packed.h264";
    {
        std::ofstream f(got, std::ios::binary);
        f.write(reinterpret_cast<const char*>(annexb.data()), static_cast<std::streamsize>(annexb.size()));
    }
    EXPECT_EQ(framemd5(got, kFrames), framemd5(g_dir + "/v264.mkv", kFrames));
}

}  // namespace
