// The RTSP session behind a mangling proxy: every chunk size, dropped packets, injected
// garbage, a paused server, receiver reports and keep-alive requests on the test clock.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "bt/clock.h"
#include "net/worker.h"
#include "onvif_sdk/media/media_session.h"
#include "qrm_res/task_pool.h"
#include "support/rtsp_fixture.h"
#include "RequireOrSkip.h"
#include "GermanLocale.h"

namespace {

using onvif_sdk::media::media_session;
using namespace skyvault_test;

constexpr size_t kFrames = 50;

struct env : testing::Environment {
    void SetUp() override
    {
        ASSERT_TRUE(net::init_network(net::net_params{}));
        ASSERT_TRUE(qrm_res::resource::instance()->start());
        ASSERT_FALSE(media_dir().empty());
    }
    void TearDown() override
    {
        qrm_res::resource::instance()->stop();
        net::uninit_network();
    }
};
const auto* g_env = testing::AddGlobalTestEnvironment(new env);

struct stack {
    peer_process server;
    peer_process proxy;
    line_collector proxy_lines;
    stack(const std::vector<std::string>& server_args, std::vector<std::string> proxy_args)
        : server(server_args), proxy([&] {
              proxy_args.insert(proxy_args.begin(), {"rtsp_proxy.py", "--upstream", std::to_string(server.port())});
              return proxy_args;
          }()),
          proxy_lines(proxy)
    {
    }
    std::string uri() const { return "rtsp://127.0.0.1:" + std::to_string(proxy.port()) + "/stream"; }
};

std::vector<std::string> server_args(const char* auth, int mtu = 300)
{
    return {"rtsp_server.py", "--video", media_dir() + "/v264.mkv", "--mtu", std::to_string(mtu), "--auth", auth};
}

// Plays through the proxy until all frames arrived; answers the owner's record.
void play(stack& st, session_owner& o, media_session*& s)
{
    s = new media_session;
    s->set_listener(&o, 0, nullptr);
    s->open(st.uri().c_str(), "user", "secret", 5000, 0);
    o.wait([&] { return !o.connects.empty(); });
    ASSERT_EQ(o.connects[0], 0);
    // Until the last frame of the two-second file (49 frames of 40 ms after the first).
    o.wait([&] {
        return (!o.events.empty() && o.events.back().timestamp - o.events.front().timestamp >= 1960) || !o.disconnects.empty();
    });
}

void finish(media_session* s)
{
    s->close();
    s->set_listener(nullptr, 0, nullptr);
    s->release();
}

class ChunkSizes : public testing::TestWithParam<int> {};

TEST_P(ChunkSizes, SameDecodedPicturesAndDigestChosenOverBasic)
{
    stack st(server_args("both"), {"--chunk", std::to_string(GetParam())});
    ASSERT_TRUE(st.server.ok());
    ASSERT_TRUE(st.proxy.ok());
    session_owner o;
    media_session* s = nullptr;
    play(st, o, s);
    finish(s);
    ASSERT_GE(o.events.size(), kFrames);
    const std::string got = media_dir() + "/chunk_" + std::to_string(GetParam()) + ".h264";
    o.write_frames(got);
    EXPECT_EQ(framemd5(got, kFrames), framemd5(media_dir() + "/v264.mkv", kFrames));
    // The server offered Basic and Digest: every authorised request used Digest.
    EXPECT_GT(st.proxy_lines.count("AUTH Digest"), 0);
    EXPECT_EQ(st.proxy_lines.count("AUTH Basic"), 0);
}

INSTANTIATE_TEST_SUITE_P(Rechunked, ChunkSizes, testing::Values(1, 2, 7, 100, 1400, 6144, 6145, 65536));

// Frames by their index in the 25 fps file, from the time after the first frame (the session's
// millisecond times round differently from run to run).
// A 90 kHz RTP clock in milliseconds wraps at 2^32 / 90.
uint32_t frame_index(uint32_t ms)
{
    if (static_cast<int32_t>(ms) < 0) ms += 47721859u;
    return (ms + 20) / 40;
}

std::map<uint32_t, std::vector<uint8_t>> by_relative_time(const session_owner& o, std::set<uint32_t>* dropped)
{
    std::map<uint32_t, std::vector<uint8_t>> out;
    const int64_t first = o.events.front().timestamp;
    for (auto& e : o.events) {
        const uint32_t after = static_cast<uint32_t>(e.timestamp - first);
        if (e.dropped)
            dropped->insert(frame_index(after));
        else
            out[frame_index(after)] = e.bytes;
    }
    return out;
}

TEST(RtspMangled, DroppedPacketsReportExactlyTheBrokenFrames)
{
    session_owner clean;
    {
        stack st(server_args("none"), {});
        media_session* s = nullptr;
        play(st, clean, s);
        finish(s);
    }
    // Middle fragments of three units are dropped, one of them with a second one of its unit.
    stack st(server_args("none"), {"--drop-middle", "2,3,15,40", "--chunk", "333"});
    session_owner o;
    media_session* s = nullptr;
    play(st, o, s);
    finish(s);
    std::set<uint32_t> ignored, dropped;
    const auto good = by_relative_time(clean, &ignored);
    const auto got = by_relative_time(o, &dropped);
    ASSERT_TRUE(ignored.empty());
    // The frames that lost a packet, in milliseconds after the first frame.
    const uint32_t first = static_cast<uint32_t>(std::stoul(st.proxy_lines.wait_for("FIRST").substr(6)));
    std::set<uint32_t> broken;
    for (const std::string& line : st.proxy_lines.lines())
        if (line.rfind("DROP ", 0) == 0) {
            const uint32_t ts = static_cast<uint32_t>(std::stoul(line.substr(5)));
            broken.insert(frame_index(static_cast<uint32_t>(uint64_t(uint32_t(ts - first)) * 1000 / 90000)));
        }
    ASSERT_FALSE(broken.empty());
    EXPECT_EQ(dropped, broken);
    for (auto& [t, bytes] : got) {
        EXPECT_EQ(broken.count(t), 0u) << t;
        auto it = good.find(t);
        ASSERT_NE(it, good.end()) << t;
        EXPECT_EQ(bytes, it->second) << "frame at " << t;  // none of a broken frame's bytes
    }
    EXPECT_EQ(got.size() + dropped.size(), good.size());
}

TEST(RtspMangled, GarbageShortRtcpAndUnknownChannelsAreSkipped)
{
    stack st(server_args("none"), {"--garbage"});
    session_owner o;
    media_session* s = nullptr;
    play(st, o, s);
    finish(s);
    const std::string got = media_dir() + "/garbage.h264";
    o.write_frames(got);
    EXPECT_EQ(framemd5(got, kFrames), framemd5(media_dir() + "/v264.mkv", kFrames));
}

TEST(RtspMangled, PausedServerGivesDisconnect4AndReceiverReportsMatchTheTable)
{
    bt::manual_clock clock(uint64_t(1) << 44);
    stack st(server_args("none", 1400), {});
    session_owner o;
    auto* s = new media_session;
    s->set_listener(&o, 0, nullptr);
    s->open(st.uri().c_str(), "", "", 5000, 0);
    o.wait([&] { return !o.connects.empty(); });
    ASSERT_EQ(o.connects[0], 0);
    o.wait([&] { return o.delivered >= 5; });
    const std::string video_ssrc = st.proxy_lines.wait_for("SSRC").substr(5);
    st.proxy.write_line("pause");
    st.proxy_lines.wait_for("PAUSED");
    // Each watch step sends a receiver report before it looks at the stream's silence, both
    // under the session's lock; its disconnect notice comes later, from a timer of its own.
    // So the session's state, read once the step's report is out, says whether the step
    // ended the stream (a step after that would send no report to wait for).
    int reports = 0;
    for (int step = 0; step < 8; ++step) {
        clock.advance_ms(step == 0 ? 2500 : 5000);
        st.proxy_lines.wait_for("RR ", ++reports);
        if (s->state() != media_session::kPlaying) break;
    }
    o.wait([&] { return !o.disconnects.empty(); });
    EXPECT_EQ(o.disconnects[0], 4);
    // The first report's bytes.
    const std::string rr = st.proxy_lines.wait_for("RR ").substr(3);
    ASSERT_EQ(rr.size(), 128u);
    char own[9];
    std::snprintf(own, sizeof own, "%08x", s->ssrc());
    EXPECT_EQ(rr.substr(0, 8), "2401003c");       // "$", channel 1, 60 bytes
    EXPECT_EQ(rr.substr(8, 8), "81c90007");       // RR, one block, length 7
    EXPECT_EQ(rr.substr(16, 8), own);
    EXPECT_EQ(rr.substr(24, 8), video_ssrc);
    EXPECT_EQ(rr.substr(32, 8), "00ffffff");      // fraction 0, cumulative lost 0xFFFFFF
    EXPECT_EQ(rr.substr(40, 4), "0001");          // cycles
    EXPECT_EQ(rr.substr(56, 16), "0000000000000000");
    EXPECT_EQ(rr.substr(72, 8), "81ca0006");      // SDES, length 6
    EXPECT_EQ(rr.substr(80, 8), own);
    EXPECT_EQ(rr.substr(88, 4), "010f");
    EXPECT_EQ(rr.substr(92, 30), "57454f324f424f59444a5446553142");
    EXPECT_EQ(rr.substr(122, 6), "000000");
    finish(s);
}

TEST(RtspMangled, KeepAliveEvery30SecondsWhenPublicListsGetParameter)
{
    // PLAY's Range is written the same under a decimal-comma locale.
    const bool german = testsupport::germanLocale() != nullptr;
    bt::manual_clock clock(uint64_t(1) << 45);
    stack st(server_args("none", 1400), {});
    session_owner o;
    auto* s = new media_session;
    s->set_listener(&o, 0, nullptr);
    s->open(st.uri().c_str(), "", "", 5000, 0);
    o.wait([&] { return !o.connects.empty(); });
    ASSERT_EQ(o.connects[0], 0);
    // Walk 30 s of test clock in 2.5 s steps, each after a fresh frame, so the stream is never
    // silent on the test clock.
    for (int step = 0; step < 12; ++step) {
        size_t seen;
        {
            std::lock_guard<std::mutex> l(o.m);
            seen = o.delivered;
        }
        o.wait([&] { return o.delivered > seen; });
        EXPECT_EQ(st.proxy_lines.count("REQ GET_PARAMETER"), 0);
        clock.advance_ms(2500);
    }
    st.proxy_lines.wait_for("REQ GET_PARAMETER");
    EXPECT_TRUE(o.disconnects.empty());
    EXPECT_EQ(st.proxy_lines.wait_for("RANGE"), "RANGE npt=0.000-");
    if (german) {
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.3f", 0.0);
        EXPECT_STREQ(probe, "0,000");
    }
    std::setlocale(LC_ALL, "C");
    finish(s);
    st.proxy_lines.wait_for("REQ TEARDOWN");
    REQUIRE_OR_SKIP(german, "locale de_DE.UTF-8 (localedef failed; PLAY's Range was checked under the C locale only)");
}

// A camera whose clock is hostile: its description names a clock rate of 1 Hz or the usual
// 90 kHz, each picture's RTP time lies 2^31 - 1 ticks after the one before, and one sender
// report ties the first. The session runs clean under the sanitizers; at 90 kHz each step is
// a break, so no picture's time lies more than ten seconds a picture from the first; at 1 Hz
// the track is untimed and each picture carries its RTP time as it came.
struct hostile_clock_row {
    const char* name;
    const char* clock;
    bool timed;
};

class HostileClock : public testing::TestWithParam<hostile_clock_row> {};

TEST_P(HostileClock, TheTimeLineStaysBounded)
{
    const hostile_clock_row& c = GetParam();
    constexpr uint32_t kStep = 0x7fffffffu;
    stack st(server_args("none"), {"--video-clock", c.clock, "--video-step", std::to_string(kStep), "--sender-report"});
    session_owner o;
    media_session* s = new media_session;
    s->set_listener(&o, 0, nullptr);
    s->open(st.uri().c_str(), "user", "secret", 5000, 0);
    o.wait([&] { return o.delivered >= kFrames || !o.disconnects.empty(); });
    std::vector<uint32_t> times;
    {
        std::lock_guard<std::mutex> l(o.m);
        for (const recorded_frame& e : o.events)
            if (!e.dropped) times.push_back(e.timestamp);
        EXPECT_TRUE(o.disconnects.empty());
    }
    finish(s);
    ASSERT_GE(times.size(), kFrames);
    const std::string first_line = st.proxy_lines.wait_for("FIRST ");
    const uint32_t first_rtp = static_cast<uint32_t>(std::strtoul(first_line.c_str() + 6, nullptr, 10));
    for (size_t i = 0; i < times.size(); ++i) {
        SCOPED_TRACE(i);
        if (c.timed) {
            const int64_t from_first = static_cast<int32_t>(times[i] - times[0]);
            EXPECT_LE(from_first, int64_t(i) * 10000);
            EXPECT_GE(from_first, -int64_t(i) * 10000);
        } else {
            EXPECT_EQ(times[i], first_rtp + static_cast<uint32_t>(i) * kStep);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, HostileClock,
                         testing::Values(hostile_clock_row{"one_hertz", "1", false},
                                         hostile_clock_row{"ninety_kilohertz", "90000", true}),
                         [](const testing::TestParamInfo<hostile_clock_row>& i) { return std::string(i.param.name); });

}  // namespace
