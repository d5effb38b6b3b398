// A live stream of the device facade against the Python camera and the GStreamer RTSP server
// serving H.264 video with a 1 kHz G.711 mu-law tone: the frame descriptions the listener gets,
// read at their byte offsets; the audio frames on the listener's audio slot with their
// sequence numbers and time stamps, and the tone they carry; the stream value; the live-video
// ability; a key-frame request that runs on a worker; a camera reconfigured under new profile
// tokens, which the keep-alive finds and the stream follows; and a stream address whose path
// is 200 characters long; packing switched on through the facade, its packed pictures and
// sound read back through the player side's frame reader; and the facade's stream queries and
// reboot.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "ToneAnalysis.h"
#include "Yk_SDK.h"
#include "bt/log.h"
#include "framed_stream_parser.h"
#include "onvif_sdk/media/qxav_packer.h"
#include "skyvault_sdk/onvif_device.h"
#include "support/onvif_device_peer.h"
#include "support/peer_process.h"
#include "support/rtsp_fixture.h"

namespace {

using skyvault_test::onvif_device_peer;
using skyvault_test::peer_process;

// A bound on real time for what the peers do; never a measured figure. The keep-alive reads
// the profiles 20 s after the login.
constexpr auto kRealBound = std::chrono::seconds(60);

uint32_t u32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
uint16_t u16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
uint64_t u64(const std::vector<uint8_t>& b, size_t at) { return u32(b, at) | (uint64_t(u32(b, at + 4)) << 32); }

// Where the data pieces sit: behind the 36 fixed bytes, at the next pointer boundary.
const size_t kPieces = sizeof(void*) == 4 ? 36 : 40;
const size_t kLengths = kPieces + 8 * sizeof(void*);

// 60 s of 160x120 pictures with a 1 kHz tone at 8 kHz.
const std::string& tone_sample()
{
    static const std::string path = [] {
        const std::string file = skyvault_test::media_dir() + "/tone60.mkv";
        if (access(file.c_str(), R_OK) != 0)
            std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25 -f lavfi "
                         "-i sine=frequency=1000:sample_rate=8000 -t 60 -c:v libx264 -preset ultrafast -g 25 -bf 0 "
                         "-pix_fmt yuv420p -c:a aac -b:a 64k " + file).c_str());
        return file;
    }();
    return path;
}

struct report {
    int32_t stream, old_status, new_status, code;
    bool operator==(const report& o) const
    {
        return stream == o.stream && old_status == o.old_status && new_status == o.new_status && code == o.code;
    }
};
std::ostream& operator<<(std::ostream& out, const report& r)
{
    return out << "{stream " << r.stream << ": " << r.old_status << "->" << r.new_status << " code " << r.code << "}";
}

struct captured {
    std::vector<uint8_t> desc;      // the frame description's bytes as the listener got them
    std::vector<uint8_t> payload;   // its first piece
    intptr_t stream_value;
};

// What the facade hands its listener, with each frame description copied byte for byte.
struct recorder : skyvault_sdk::dev_listener {
    std::mutex m;
    std::condition_variable cv;
    int32_t device_status = 0;
    int32_t status[5] = {};
    std::vector<report> reports;
    std::vector<captured> video, audio, replay_audio;
    // Packed frames of stream 0: the description and the packet's bytes.
    std::vector<captured> packed_video, packed_audio;
    std::vector<captured> packed_replay;   // packed pictures of the replay
    int32_t replay_status = 0;

    static captured capture_packed(const onvif_sdk::frame_desc* frame, packet_memory::CPacket* packet, intptr_t value)
    {
        captured c = capture(frame, value);
        c.payload = packet->bytes();
        return c;
    }
    void on_packed_video(int32_t, int32_t stream, const onvif_sdk::frame_desc* frame, packet_memory::CPacket* packet,
                         intptr_t value, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        if (stream == 0 && packed_video.size() < 200) packed_video.push_back(capture_packed(frame, packet, value));
        if (stream == onvif_sdk::crealplay::kPlayback && packed_replay.size() < 200)
            packed_replay.push_back(capture_packed(frame, packet, value));
        cv.notify_all();
    }
    void on_packed_audio(int32_t, int32_t stream, const onvif_sdk::frame_desc* frame, packet_memory::CPacket* packet,
                         intptr_t value, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        if (stream == 0 && packed_audio.size() < 400) packed_audio.push_back(capture_packed(frame, packet, value));
        cv.notify_all();
    }

    static captured capture(const onvif_sdk::frame_desc* frame, intptr_t value)
    {
        captured c;
        const auto* bytes = reinterpret_cast<const uint8_t*>(frame);
        c.desc.assign(bytes, bytes + sizeof *frame);
        if (frame->count > 0)
            c.payload.assign(frame->data[0], frame->data[0] + frame->length[0]);
        c.stream_value = value;
        return c;
    }
    void on_login_state_change(int32_t, int32_t n, int32_t, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        device_status = n;
        cv.notify_all();
    }
    void on_realplay_state_change(int32_t, int32_t stream, int32_t o, int32_t n, int32_t e, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        if (stream < 0 || stream >= 5) return;
        status[stream] = n;
        reports.push_back({stream, o, n, e});
        cv.notify_all();
    }
    void on_playback_state_change(int32_t, int32_t, int32_t n, int32_t, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        replay_status = n;
        cv.notify_all();
    }
    void on_data(int32_t, int32_t stream, const onvif_sdk::frame_desc* frame, intptr_t value, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        if (stream == 0 && video.size() < 200) video.push_back(capture(frame, value));
        cv.notify_all();
    }
    void on_audio(int32_t, int32_t stream, const onvif_sdk::frame_desc* frame, intptr_t value, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        if (stream == 0 && audio.size() < 400) audio.push_back(capture(frame, value));
        if (stream == onvif_sdk::crealplay::kPlayback && replay_audio.size() < 400)
            replay_audio.push_back(capture(frame, value));
        cv.notify_all();
    }
    template <class P>
    bool wait(P pred)
    {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, kRealBound, pred);
    }
};

class LiveStream : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(access(tone_sample().c_str(), R_OK), 0) << "ffmpeg could not make the sample"; }

    // The server serves the sample at `mount`; the camera names it as the stream address.
    void serve(const std::string& mount = "/stream", std::vector<std::string> camera_args = {})
    {
        server_.reset(new peer_process({"rtsp_server.py", "--video", tone_sample(), "--audio", "pcmu", "--mount", mount}));
        ASSERT_TRUE(server_->ok());
        camera_args.insert(camera_args.begin(),
                           {"--stream-base", "rtsp://127.0.0.1:" + std::to_string(server_->port()) + mount + "?profile="});
        camera_.reset(new onvif_device_peer(camera_args));
        ASSERT_TRUE(camera_->ok());
        ASSERT_EQ(Yk_SDK_SetAlarmPort(20000 + static_cast<int32_t>(::getpid() % 20000)), 0);
        ASSERT_EQ(Yk_SDK_Init(nullptr, 0), 0);
        device_ = new skyvault_sdk::onvif_device;
        device_->set_listener(&seen_, 1);
        skyvault_sdk::Yk_LoginRecord request;
        request.host = "127.0.0.1";
        request.port = camera_->port();
        request.user = "admin";
        request.password = "secret";
        ASSERT_EQ(device_->login(request), 0);
        ASSERT_TRUE(seen_.wait([&] { return seen_.device_status == 2; }));
    }

    // As serve, with the camera's recordings (`recordings`: "TOKEN:start:end,...") replayed by
    // a second server at /replay/REC1.
    void serve_with_replay(const std::string& recordings)
    {
        replay_.reset(new peer_process({"rtsp_server.py", "--video", tone_sample(), "--audio", "pcmu", "--mount", "/replay/REC1"}));
        ASSERT_TRUE(replay_->ok());
        ASSERT_NO_FATAL_FAILURE(
            serve("/stream", {"--recordings", recordings, "--replay-port", std::to_string(replay_->port())}));
    }

    // The camera's one recording REC1: a minute from kRecordingStart.
    static constexpr int64_t kRecordingStart = 1704067200;
    void serve_one_recording()
    {
        serve_with_replay("REC1:" + std::to_string(kRecordingStart) + ":" + std::to_string(kRecordingStart + 60));
    }

    void TearDown() override
    {
        if (device_) {
            device_->set_listener(nullptr, 0);
            device_->release();
            device_ = nullptr;
            EXPECT_EQ(Yk_SDK_Cleanup(), 0);
        }
    }

    void play()
    {
        ASSERT_EQ(device_->start_stream(0, 0), 0);
        ASSERT_TRUE(seen_.wait([&] { return seen_.status[0] == 2; })) << "the stream never played";
    }

    recorder seen_;
    std::unique_ptr<peer_process> server_;
    std::unique_ptr<peer_process> replay_;
    std::unique_ptr<onvif_device_peer> camera_;
    skyvault_sdk::onvif_device* device_ = nullptr;
};

TEST(FrameDescCodes, VideoAndAudioTables)
{
    struct video_row { int32_t payload; uint8_t code; };
    for (const video_row& r : {video_row{26, 1}, video_row{1002, 0}, video_row{1003, 4}, video_row{96, 0}, video_row{0, 0}})
        EXPECT_EQ(onvif_sdk::video_codec_code(r.payload), r.code) << r.payload;
    struct audio_row { int32_t payload; uint8_t fallback; uint8_t code; };
    for (const audio_row& r : {audio_row{0, 1, 10}, audio_row{8, 9, 1}, audio_row{2, 1, 4}, audio_row{1001, 1, 9},
                               audio_row{97, 4, 4}, audio_row{14, 9, 9}, audio_row{3, 1, 1}})
        EXPECT_EQ(onvif_sdk::audio_codec_code(r.payload, r.fallback), r.code) << r.payload;
    struct rate_row { uint32_t rate; uint8_t code; };
    for (const rate_row& r : {rate_row{8000, 2}, rate_row{16000, 4}, rate_row{32000, 8}, rate_row{44100, 2}, rate_row{0, 2}})
        EXPECT_EQ(onvif_sdk::audio_rate_code(r.rate), r.code) << r.rate;
    for (uint32_t bits : {4u, 8u})
        EXPECT_EQ(onvif_sdk::audio_size_code(bits), 1) << bits;
    for (uint32_t bits : {0u, 16u})
        EXPECT_EQ(onvif_sdk::audio_size_code(bits), 2) << bits;
}

// The descriptions read at their offsets: H.264 key frame first, 160x120, sequence from 0,
// absolute time 0, one piece; audio: mu-law code 10, 8 kHz code 2, 8-bit code 1, mono, its
// own sequence from 0, stamps that advance by each frame's length in ms at 8 samples per
// ms; every frame carries the stream value, and the tone comes through at 1 kHz.
TEST_F(LiveStream, FramesAndAudioReachTheListenerWithTheirDescriptions)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    ASSERT_EQ(device_->set_stream_value(0, 77), 0);
    EXPECT_EQ(device_->set_stream_value(128, 1), 1);
    play();
    // Two seconds of tone.
    ASSERT_TRUE(seen_.wait([&] {
        size_t bytes = 0;
        for (const captured& c : seen_.audio) bytes += c.payload.size();
        return bytes >= 16000 && seen_.video.size() >= 10;
    }));
    device_->stop_stream(0, 0);
    std::lock_guard<std::mutex> g(seen_.m);

    const std::vector<uint8_t>& v = seen_.video[0].desc;
    EXPECT_EQ(v[0], 0) << "H.264";
    EXPECT_EQ(v[1], 0) << "the first picture is a key frame";
    EXPECT_EQ(u16(v, 4), 160);
    EXPECT_EQ(u16(v, 6), 120);
    EXPECT_EQ(u64(v, 16), 0u);
    EXPECT_EQ(u32(v, 32), 1u);
    EXPECT_EQ(u32(v, kLengths), seen_.video[0].payload.size());
    for (size_t i = 0; i < seen_.video.size(); ++i) {
        EXPECT_EQ(u32(seen_.video[i].desc, 8), i) << "video sequence";
        EXPECT_EQ(seen_.video[i].stream_value, 77);
        EXPECT_EQ(seen_.video[i].desc[1], i % 25 == 0 ? 0 : 1) << i;
    }

    std::vector<int16_t> samples;
    ASSERT_GE(seen_.audio.size(), 2u);
    for (size_t i = 0; i < seen_.audio.size(); ++i) {
        SCOPED_TRACE(i);
        const captured& a = seen_.audio[i];
        EXPECT_EQ(a.desc[0], 10) << "G.711 mu-law";
        EXPECT_EQ(a.desc[1], 2) << "8000 Hz";
        EXPECT_EQ(a.desc[2], 2) << "the payload table's 16-bit G.711 samples";
        EXPECT_EQ(a.desc[3], 0) << "mono";
        EXPECT_EQ(u32(a.desc, 8), i) << "audio sequence";
        EXPECT_EQ(u64(a.desc, 16), 0u);
        EXPECT_EQ(u32(a.desc, 32), 1u);
        EXPECT_EQ(u32(a.desc, kLengths), a.payload.size());
        EXPECT_EQ(a.stream_value, 77);
        if (i > 0) {
            // ms from the RTP clock, each rounded down: within 1 ms of the samples sent.
            const captured& p = seen_.audio[i - 1];
            const int64_t step = int64_t(u32(a.desc, 24)) - int64_t(u32(p.desc, 24));
            EXPECT_NEAR(double(step), p.payload.size() / 8.0, 1.0);
        }
        testsupport::appendMulaw(a.payload.data(), a.payload.size(), &samples);
    }
    // Skip the first half second (the encoder's start).
    samples.erase(samples.begin(), samples.begin() + 4000);
    // ffmpeg's sine is an eighth of full scale; nothing of it sits at a neighbouring tone.
    EXPECT_NEAR(testsupport::toneLevel(samples, 1000, 8000), 0.125, 0.02);
    EXPECT_LT(testsupport::toneLevel(samples, 700, 8000), 0.01);
}

// A replay hands on its sound the same way, under the replay's stream index 100 and with the
// stream value 0 whatever the live streams carry.
TEST_F(LiveStream, AReplayHandsOnItsAudioWithStreamValueZero)
{
    ASSERT_NO_FATAL_FAILURE(serve_one_recording());
    ASSERT_EQ(device_->set_stream_value(0, 77), 0);
    ASSERT_EQ(device_->start_playback(0, kRecordingStart, kRecordingStart + 60), 0);
    ASSERT_TRUE(seen_.wait([&] { return seen_.replay_status == 2 && seen_.replay_audio.size() >= 10; }));
    device_->stop_playback(0);
    std::lock_guard<std::mutex> g(seen_.m);
    for (size_t i = 0; i < seen_.replay_audio.size(); ++i) {
        SCOPED_TRACE(i);
        const captured& a = seen_.replay_audio[i];
        EXPECT_EQ(a.desc[0], 10) << "G.711 mu-law";
        EXPECT_EQ(a.desc[1], 2) << "8000 Hz";
        EXPECT_EQ(u32(a.desc, 8), i) << "audio sequence";
        EXPECT_EQ(u32(a.desc, kLengths), a.payload.size());
        EXPECT_EQ(a.stream_value, 0);
    }
}

// A replay that runs keeps its span: a second start asks the device nothing and the frames go
// on; only a stop lets the next start take a new span.
TEST_F(LiveStream, ASecondStartKeepsTheRunningReplaysSpan)
{
    constexpr int64_t kFirst = 1704067200;
    constexpr int64_t kSecond = kFirst + 1000;
    ASSERT_NO_FATAL_FAILURE(serve_with_replay("REC1:" + std::to_string(kFirst) + ":" + std::to_string(kFirst + 60) +
                                              ",REC2:" + std::to_string(kSecond) + ":" + std::to_string(kSecond + 60)));
    ASSERT_EQ(device_->start_playback(0, kFirst, kFirst + 60), 0);
    ASSERT_TRUE(seen_.wait([&] { return seen_.replay_status == 2 && seen_.replay_audio.size() >= 10; }));
    EXPECT_EQ(camera_->wait_for("GetReplayUri").fields["RecordingToken"], "REC1");

    ASSERT_EQ(device_->start_playback(0, kSecond, kSecond + 60), 0);
    size_t before;
    {
        std::lock_guard<std::mutex> g(seen_.m);
        before = seen_.replay_audio.size();
    }
    EXPECT_TRUE(seen_.wait([&] { return seen_.replay_audio.size() >= before + 10 || seen_.replay_audio.size() >= 400; }))
        << "the first span stopped playing";
    {
        std::lock_guard<std::mutex> g(seen_.m);
        EXPECT_EQ(seen_.replay_status, 2);
    }

    // After a stop the next start asks the device again: the second start never did.
    device_->stop_playback(0);
    ASSERT_EQ(device_->start_playback(0, kFirst, kFirst + 60), 0);
    EXPECT_EQ(camera_->wait_for("GetReplayUri").fields["RecordingToken"], "REC1")
        << "the second start asked the device for its span";
    device_->stop_playback(0);
}

// A record query copies at most the count asked for, however many the device finds, and all of
// them when it finds fewer, oldest first as the device lists them.
TEST_F(LiveStream, ARecordQueryGivesAtMostTheCountAsked)
{
    constexpr int64_t kFirst = 1704067200;
    // Five recordings of channel 1 (the number in the token names the channel).
    std::string recordings;
    for (int i = 0; i < 5; ++i)
        recordings += std::string(i ? "," : "") + "REC1" + char('A' + i) + ":" + std::to_string(kFirst + 1000 * i) +
                      ":" + std::to_string(kFirst + 1000 * i + 60);
    ASSERT_NO_FATAL_FAILURE(serve_with_replay(recordings));
    struct asked {
        int32_t count;
        size_t expected;
    };
    for (const asked& a : {asked{3, 3}, asked{5, 5}, asked{10, 5}, asked{1, 1}}) {
        SCOPED_TRACE(a.count);
        std::vector<onvif_sdk::recording_span> found;
        ASSERT_EQ(device_->find_records(0, kFirst - 60, kFirst + 5000, a.count, 5, found), 0);
        ASSERT_EQ(found.size(), a.expected);
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].from, kFirst + 1000 * int64_t(i)) << i;
            EXPECT_EQ(found[i].to, kFirst + 1000 * int64_t(i) + 60) << i;
        }
    }
}

// The SDK's log lines, kept for the test.
struct log_lines : bt::log_sink {
    std::mutex m;
    std::vector<std::string> lines;
    void line(const char* text) override
    {
        std::lock_guard<std::mutex> g(m);
        lines.push_back(text);
    }
    // The check number of the first line starting with `prefix` and holding `code`; -1 without one.
    int site_of(const std::string& prefix, const std::string& code)
    {
        std::lock_guard<std::mutex> g(m);
        for (const std::string& l : lines)
            if (l.compare(0, prefix.size(), prefix) == 0 && l.find(code) != std::string::npos)
                return std::atoi(l.c_str() + l.rfind("line=") + 5);
        return -1;
    }
};

// A stream that leaves play names the check that stopped it: a stop and a stream index without
// a profile give two different numbers, neither 0.
TEST_F(LiveStream, TheIdleLogLineNamesTheCheckThatStoppedTheStream)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    play();
    log_lines log;
    bt::set_log_sink(&log);
    device_->stop_stream(0, 0);
    EXPECT_EQ(device_->start_stream(0, 4), 0);
    ASSERT_TRUE(seen_.wait([&] { return seen_.status[4] == 3; }));
    bt::set_log_sink(nullptr);
    const int stopped = log.site_of("realplay disconnect:", " err=0 ");
    const int no_profile = log.site_of("realplay connect failed:", " err=11 ");
    EXPECT_GT(stopped, 0);
    EXPECT_GT(no_profile, 0);
    EXPECT_NE(stopped, no_profile);
    device_->stop_stream(0, 4);
}

// A live stream adds the live-video ability (bit 0) and nothing else; the device's mask
// carries it.
TEST_F(LiveStream, ALiveStreamAddsTheLiveVideoAbility)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    play();
    bt::ref_ptr<onvif_sdk::crealplay> stream = device_->find_live(0, 0);
    ASSERT_TRUE(stream);
    uint64_t own = 0;
    stream->add_abilities(own);
    EXPECT_EQ(own, 1u);
    uint64_t mask = 0;
    ASSERT_EQ(device_->device().get_abilities(mask), 0);
    EXPECT_EQ(mask & 0x23, 0x23u);
    device_->stop_stream(0, 0);
}

// The key-frame request reaches the camera from a worker: the caller has its answer while
// the camera still holds the request.
TEST_F(LiveStream, AKeyFrameRequestIsPostedAndTheCallerDoesNotWait)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    EXPECT_EQ(device_->refresh_stream(0, 0), 1) << "not wanted";
    play();
    camera_->command("hold SetSynchronizationPoint");
    auto asked = std::async(std::launch::async, [&] { return device_->refresh_stream(0, 0); });
    const bool returned = asked.wait_for(kRealBound) == std::future_status::ready;
    const skyvault_test::onvif_request held = camera_->wait_for("SetSynchronizationPoint");
    camera_->command("release SetSynchronizationPoint");
    ASSERT_TRUE(returned) << "the caller waited for the camera";
    EXPECT_EQ(asked.get(), 0);
    EXPECT_EQ(held.fields.at("ProfileToken"), "Profile_1");
    device_->stop_stream(0, 0);
}

// The camera is reconfigured: its profiles come back under new tokens. The keep-alive finds
// them and the playing stream starts again on the new profile, reported as one step back to
// connecting and then playing again; the device stays online.
TEST_F(LiveStream, AProfileChangeSeenByTheKeepAliveRestartsTheStreamOnTheNewProfile)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    play();
    EXPECT_EQ(camera_->wait_for("GetStreamUri").fields.at("ProfileToken"), "Profile_1");
    size_t before;
    {
        std::lock_guard<std::mutex> g(seen_.m);
        before = seen_.reports.size();
    }
    camera_->command("retoken b");
    const skyvault_test::onvif_request uri = camera_->wait_for("GetStreamUri");
    EXPECT_EQ(uri.fields.at("ProfileToken"), "Profile_1b");
    ASSERT_TRUE(seen_.wait([&] { return seen_.reports.size() >= before + 2 && seen_.status[0] == 2; }));
    std::lock_guard<std::mutex> g(seen_.m);
    EXPECT_EQ(std::vector<report>(seen_.reports.begin() + static_cast<long>(before), seen_.reports.end()),
              (std::vector<report>{{0, 2, 1, 0}, {0, 1, 2, 0}}));
    EXPECT_EQ(seen_.device_status, 2);
}

// A stream address whose path (with the camera's query) passes 200 characters plays.
TEST_F(LiveStream, AStreamAddressWithALongPathPlays)
{
    std::string mount = "/";
    while (mount.size() < 200)
        mount += "media-token-" + std::to_string(mount.size()) + "/";
    mount.resize(199);
    mount += "x";
    ASSERT_NO_FATAL_FAILURE(serve(mount));
    play();
    ASSERT_TRUE(seen_.wait([&] { return seen_.video.size() >= 3 && !seen_.audio.empty(); }));
    device_->stop_stream(0, 0);
}

// How a stream's packing is switched on through the facade: before the stream exists (it is
// made packing), or on a stream already made, with a header of its own.
struct packing_case {
    const char* name;
    bool stream_first;      // the stream exists before the switch
    bool own_header;        // "DHAV", CRC-32 of the payload, channel 5
};

class Packing : public LiveStream, public testing::WithParamInterface<packing_case> {};

// Packed pictures and sound reach listener slots 5 and 6 in place of the raw slots; the player
// side's reader finds every frame in them, H.264 key frames with the picture size and the
// profile's 25 frames a second, mu-law sound at 8 kHz carrying the 1 kHz tone; the header
// carries the description's sequence and time, the magic and channel asked for, and the
// payload's CRC-32 when one was asked for.
TEST_P(Packing, PackedFramesReachTheListenerAndReadBackThroughThePlayerReader)
{
    const packing_case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(serve());
    if (c.stream_first) {
        ASSERT_EQ(device_->set_stream_value(0, 77), 0);   // makes the channel's streams
    }
    if (c.own_header)
        device_->set_header(0, 1, 5);
    EXPECT_EQ(device_->enable_packing(), 0);
    if (!c.stream_first) {
        ASSERT_EQ(device_->set_stream_value(0, 77), 0);
    }
    play();
    ASSERT_TRUE(seen_.wait([&] {
        size_t bytes = 0;
        for (const captured& a : seen_.packed_audio) bytes += a.payload.size() - 36;
        return bytes >= 16000 && seen_.packed_video.size() >= 30;
    }));
    device_->stop_stream(0, 0);
    std::lock_guard<std::mutex> g(seen_.m);
    EXPECT_TRUE(seen_.video.empty()) << "a raw picture besides the packed ones";
    EXPECT_TRUE(seen_.audio.empty()) << "raw sound besides the packed";

    const char* magic = c.own_header ? "DHAV" : "QXAV";
    const uint8_t channel = c.own_header ? 5 : 0;
    std::vector<uint8_t> stream;
    for (size_t i = 0; i < seen_.packed_video.size(); ++i) {
        SCOPED_TRACE(i);
        const captured& v = seen_.packed_video[i];
        const std::vector<uint8_t>& f = v.payload;
        ASSERT_GE(f.size(), 32u);
        EXPECT_EQ(std::string(f.begin(), f.begin() + 4), magic);
        EXPECT_EQ(f[6], channel);
        EXPECT_EQ(u32(f, 8), u32(v.desc, 8)) << "the description's sequence";
        EXPECT_EQ(u32(v.desc, 8), i);
        EXPECT_EQ(u32(f, 12), f.size());
        EXPECT_EQ(u16(f, 20), uint16_t(u32(v.desc, 24))) << "the description's time";
        EXPECT_EQ(f[23], onvif_sdk::media::qxav_packer::header_checksum(f.data()));
        EXPECT_EQ(v.stream_value, 77);
        EXPECT_EQ(v.desc[2], 25) << "the profile's frame rate";
        const bool key = v.desc[1] == 0;
        EXPECT_EQ(f[4], key ? onvif_sdk::media::QXAV_FRAME_VIDEO_KEY : onvif_sdk::media::QXAV_FRAME_VIDEO_OTHER);
        if (key && c.own_header) {
            ASSERT_EQ(f[22], 20);
            EXPECT_EQ(f[43], 2) << "CRC-32";
            const uint32_t crc = static_cast<uint32_t>(crc32(0, f.data() + 44, static_cast<uInt>(f.size() - 52)));
            EXPECT_EQ(u32(f, 37), crc);
        }
        stream.insert(stream.end(), f.begin(), f.end());
    }
    std::vector<uint8_t> audio_stream;
    for (size_t i = 0; i < seen_.packed_audio.size(); ++i) {
        SCOPED_TRACE(i);
        const captured& a = seen_.packed_audio[i];
        EXPECT_EQ(u32(a.payload, 8), i) << "audio sequence";
        EXPECT_EQ(u16(a.payload, 20), uint16_t(u32(a.desc, 24)));
        EXPECT_EQ(a.payload[6], channel);
        EXPECT_EQ(a.stream_value, 77);
        audio_stream.insert(audio_stream.end(), a.payload.begin(), a.payload.end());
    }

    int frames = 0, keys = 0;
    playcore::FramedStreamParser::parse(stream.data(), stream.size(), [&](const uint8_t*, const playcore::FramedVideoFrame& f) {
        ++frames;
        if (!f.key) return;
        ++keys;
        EXPECT_EQ(f.codec, playcore::Codec::H264);
        EXPECT_EQ(f.width, 160);
        EXPECT_EQ(f.height, 120);
        EXPECT_EQ(f.frameRate, 25);
    });
    EXPECT_EQ(frames, static_cast<int>(seen_.packed_video.size()));
    EXPECT_GE(keys, 1);

    int sounds = 0;
    std::vector<int16_t> samples;
    playcore::FramedStreamParser::parse(
        audio_stream.data(), audio_stream.size(), [&](const uint8_t*, const playcore::FramedVideoFrame&) { ADD_FAILURE() << "a picture in the sound"; },
        [&](const uint8_t* buf, const playcore::FramedAudioFrame& a) {
            ++sounds;
            EXPECT_EQ(a.format.codec, playcore::AudioCodec::G711U);
            EXPECT_EQ(a.format.sampleRate, 8000);
            EXPECT_EQ(a.format.channels, 1);
            testsupport::appendMulaw(buf + a.offset, a.size, &samples);
        });
    EXPECT_EQ(sounds, static_cast<int>(seen_.packed_audio.size()));
    ASSERT_GT(samples.size(), 8000u);
    samples.erase(samples.begin(), samples.begin() + 4000);
    EXPECT_NEAR(testsupport::toneLevel(samples, 1000, 8000), 0.125, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Switch, Packing,
                         testing::Values(packing_case{"BeforeTheStreamIsMade", false, false},
                                         packing_case{"OnAStreamAlreadyMadeWithItsOwnHeader", true, true}),
                         [](const testing::TestParamInfo<packing_case>& i) { return std::string(i.param.name); });

// Packing switched on while the stream plays: the open session's parser packs from its next
// picture on, a header set after it reaches that parser too, and the sequence numbers go on
// from the raw frames'.
TEST_F(LiveStream, PackingSwitchedOnWhileTheStreamPlaysTakesHoldOfTheOpenSession)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    play();
    ASSERT_TRUE(seen_.wait([&] { return seen_.video.size() >= 5; }));
    EXPECT_EQ(device_->enable_packing(), 0);
    device_->set_packer_options(false, 2, 9);   // "DHAV", word sum, channel 9
    ASSERT_TRUE(seen_.wait([&] {
        size_t dhav = 0;
        for (const captured& v : seen_.packed_video) dhav += v.payload[0] == 'D';
        return dhav >= 30 && seen_.packed_audio.size() >= 10;
    }));
    device_->stop_stream(0, 0);
    std::lock_guard<std::mutex> g(seen_.m);
    ASSERT_FALSE(seen_.packed_video.empty());
    EXPECT_EQ(u32(seen_.packed_video[0].desc, 8), seen_.video.size()) << "the sequence goes on";
    bool dhav_seen = false;
    int checked = 0;
    for (const captured& v : seen_.packed_video) {
        const std::vector<uint8_t>& f = v.payload;
        if (f[0] == 'Q') {
            EXPECT_FALSE(dhav_seen) << "the old header came back";
            continue;
        }
        dhav_seen = true;
        EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "DHAV");
        EXPECT_EQ(f[6], 9);
        if (v.desc[1] != 0) continue;
        ASSERT_EQ(f[22], 20);
        EXPECT_EQ(f[43], 0) << "word sum";
        EXPECT_EQ(u32(f, 37), onvif_sdk::media::qxav_packer::word_sum(f.data() + 44, f.size() - 52));
        ++checked;
    }
    EXPECT_GE(checked, 1) << "no key frame under the new header";
    for (const captured& a : seen_.packed_audio)
        EXPECT_EQ(a.payload[4], onvif_sdk::media::QXAV_FRAME_AUDIO);
}

// A replay packs as the live stream does, its pictures marked at 25 a second and its stream
// value 0.
TEST_F(LiveStream, AReplayPacksItsPicturesAtTwentyFiveASecond)
{
    ASSERT_NO_FATAL_FAILURE(serve_one_recording());
    ASSERT_EQ(device_->set_stream_value(0, 77), 0);
    EXPECT_EQ(device_->enable_packing(), 0);
    ASSERT_EQ(device_->start_playback(0, kRecordingStart, kRecordingStart + 60), 0);
    ASSERT_TRUE(seen_.wait([&] { return seen_.replay_status == 2 && seen_.packed_replay.size() >= 10; }));
    device_->stop_playback(0);
    std::lock_guard<std::mutex> g(seen_.m);
    int keys = 0;
    std::vector<uint8_t> stream;
    for (const captured& v : seen_.packed_replay) {
        EXPECT_EQ(v.desc[2], 25);
        EXPECT_EQ(v.stream_value, 0);
        stream.insert(stream.end(), v.payload.begin(), v.payload.end());
    }
    playcore::FramedStreamParser::parse(stream.data(), stream.size(), [&](const uint8_t*, const playcore::FramedVideoFrame& f) {
        if (!f.key) return;
        ++keys;
        EXPECT_EQ(f.frameRate, 25);
    });
    EXPECT_GE(keys, 1);
    EXPECT_TRUE(seen_.replay_audio.empty()) << "raw sound from a packing replay";
}

// Without the switch the same stream stays raw: nothing reaches the packed slots.
TEST_F(LiveStream, WithoutPackingNothingReachesThePackedSlots)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    play();
    ASSERT_TRUE(seen_.wait([&] { return seen_.video.size() >= 10 && seen_.audio.size() >= 10; }));
    device_->stop_stream(0, 0);
    std::lock_guard<std::mutex> g(seen_.m);
    EXPECT_TRUE(seen_.packed_video.empty());
    EXPECT_TRUE(seen_.packed_audio.empty());
}

// The facade's stream queries: wanted, source and error of a live stream and of the snapshot
// slot, and a stream index the channel's profiles do not reach.
TEST_F(LiveStream, TheStreamQueriesFollowTheStream)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    EXPECT_FALSE(device_->is_stream_wanted(0, 0));
    EXPECT_EQ(device_->get_stream_error(0, 0), 1) << "no stream made yet";
    EXPECT_FALSE(device_->has_stream_source(0, 0));
    EXPECT_EQ(device_->get_stream_error(0, 2), 0) << "the snapshot slot";
    EXPECT_FALSE(device_->is_stream_wanted(0, 2)) << "no snapshot running";
    EXPECT_FALSE(device_->is_stream_wanted(128, 0));
    EXPECT_EQ(device_->get_stream_error(128, 0), 1);
    play();
    EXPECT_TRUE(device_->is_stream_wanted(0, 0));
    EXPECT_TRUE(device_->has_stream_source(0, 0));
    EXPECT_EQ(device_->get_stream_error(0, 0), 0);
    // The camera's three profiles fill stream indexes 0 to 2; index 4 has none.
    EXPECT_EQ(device_->start_stream(0, 4), 0);
    ASSERT_TRUE(seen_.wait([&] { return seen_.status[4] == 3; }));
    EXPECT_TRUE(device_->is_stream_wanted(0, 4));
    EXPECT_FALSE(device_->has_stream_source(0, 4));
    EXPECT_EQ(device_->get_stream_error(0, 4), 11);
    device_->stop_stream(0, 4);
    EXPECT_FALSE(device_->is_stream_wanted(0, 4));
    EXPECT_EQ(device_->get_stream_error(0, 4), 0) << "not wanted";
    device_->stop_stream(0, 0);
    EXPECT_FALSE(device_->is_stream_wanted(0, 0));
}

// The reboot returns at once and the logged-in camera is asked to restart from a worker.
TEST_F(LiveStream, ARebootIsPostedAndReachesTheCamera)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    camera_->command("hold SystemReboot");
    auto asked = std::async(std::launch::async, [&] { return device_->reboot(); });
    const bool returned = asked.wait_for(kRealBound) == std::future_status::ready;
    const skyvault_test::onvif_request held = camera_->wait_for("SystemReboot");
    camera_->command("release SystemReboot");
    ASSERT_TRUE(returned) << "the caller waited for the camera";
    EXPECT_EQ(asked.get(), 0);
    EXPECT_EQ(held.operation, "SystemReboot");
}

}  // namespace
