// The live and replay streams' health watch on the test clock, against the Python camera and
// the GStreamer RTSP server behind a proxy that pauses and resumes it: a silent stream is
// reported stalled, then dropped and tried again; while the device's fast disconnect is on it
// is stopped at once and the device is told; the device goes offline only when every stream
// it is asked for fails. The watch's console line comes at most once a second.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Yk_SDK.h"
#include "bt/clock.h"
#include "bt/timer.h"
#include "onvif_sdk/fast_disconnect_notice.h"
#include "qrm_res/task_pool.h"
#include "skyvault_sdk/onvif_device.h"
#include "support/onvif_device_peer.h"
#include "support/peer_process.h"
#include "support/rtsp_fixture.h"

namespace {

using skyvault_test::line_collector;
using skyvault_test::onvif_device_peer;
using skyvault_test::peer_process;

constexpr int32_t kReplay = 100;
// A bound on real time for what the peers do (connects, logins); never a measured figure.
constexpr auto kRealBound = std::chrono::seconds(30);

int count_lines(const std::string& text, const std::string& line)
{
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
    return n;
}

TEST(FastDisconnectNotice, PrintsAtMostOnceASecond)
{
    bt::manual_clock clock{uint64_t(5) << 30};
    onvif_sdk::fast_disconnect_notice::reset();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(onvif_sdk::fast_disconnect_notice::print());
    EXPECT_FALSE(onvif_sdk::fast_disconnect_notice::print());
    EXPECT_FALSE(onvif_sdk::fast_disconnect_notice::print());
    clock.advance_ms(999);
    EXPECT_FALSE(onvif_sdk::fast_disconnect_notice::print());
    clock.advance_ms(1);
    EXPECT_TRUE(onvif_sdk::fast_disconnect_notice::print());
    clock.advance_ms(5000);
    EXPECT_TRUE(onvif_sdk::fast_disconnect_notice::print());
    EXPECT_EQ(count_lines(testing::internal::GetCapturedStdout(), onvif_sdk::fast_disconnect_notice::kText), 3);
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

// What the facade reports, kept for the test.
struct recorder : skyvault_sdk::dev_listener {
    std::mutex m;
    std::condition_variable cv;
    int32_t device_status = 0;
    int32_t device_error = 0;
    int32_t status[5] = {};
    int32_t replay_status = 0;
    std::vector<report> reports;
    int frames[5] = {};
    std::set<uint32_t> stamps;   // every picture's RTP time stamp, live and replay
    void on_login_state_change(int32_t, int32_t n, int32_t e, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        device_status = n;
        device_error = e;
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
    void on_playback_state_change(int32_t, int32_t o, int32_t n, int32_t e, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        replay_status = n;
        reports.push_back({kReplay, o, n, e});
        cv.notify_all();
    }
    void on_data(int32_t, int32_t stream, const onvif_sdk::frame_desc* frame, intptr_t, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        if (stream >= 0 && stream < 5) ++frames[stream];
        stamps.insert(frame->rtp_time);
        cv.notify_all();
    }
    template <class P>
    bool wait(P pred)
    {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, kRealBound, pred);
    }
    size_t report_count()
    {
        std::lock_guard<std::mutex> g(m);
        return reports.size();
    }
    std::vector<report> reports_since(size_t from)
    {
        std::lock_guard<std::mutex> g(m);
        return std::vector<report>(reports.begin() + static_cast<long>(from), reports.end());
    }
};

// Fires once the timer service has passed the test clock's present.
struct timer_probe : bt::timer_listener {
    std::mutex m;
    std::condition_variable cv;
    bool fired = false;
    void on_timer(int32_t, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        fired = true;
        cv.notify_all();
    }
    void pass_once()
    {
        {
            std::lock_guard<std::mutex> g(m);
            fired = false;
        }
        qrm_res::resource::instance()->get_timer().set_timer(this, 1, 0, 0, nullptr);
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return fired; });
    }
    // Twice: what the first pass armed at zero delay (the status reports) has run too.
    void pass()
    {
        pass_once();
        pass_once();
    }
};

// A 60-second sample, so that the server never runs out of pictures while a test waits.
const std::string& long_sample()
{
    static const std::string path = [] {
        const std::string file = skyvault_test::media_dir() + "/long60.mkv";
        if (access(file.c_str(), R_OK) != 0)
            std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25 -t 60 -c:v libx264 "
                         "-preset ultrafast -g 25 -bf 0 -pix_fmt yuv420p " + file).c_str());
        return file;
    }();
    return path;
}

// One camera whose live streams pass through `proxy` and whose recording REC1 replays through
// `replay_proxy`, logged in through the facade on the test clock.
class HealthRig : public testing::Test {
protected:
    static constexpr int32_t kRecordingStart = 1704067200;

    void SetUp() override
    {
        ASSERT_EQ(access(long_sample().c_str(), R_OK), 0) << "ffmpeg could not make the sample";
        server_.reset(new peer_process({"rtsp_server.py", "--video", long_sample()}));
        ASSERT_TRUE(server_->ok());
        replay_server_.reset(new peer_process({"rtsp_server.py", "--video", long_sample(), "--mount", "/replay/REC1"}));
        ASSERT_TRUE(replay_server_->ok());
        proxy_.reset(new peer_process({"rtsp_proxy.py", "--upstream", std::to_string(server_->port())}));
        ASSERT_TRUE(proxy_->ok());
        proxy_lines_.reset(new line_collector(*proxy_));
        replay_proxy_.reset(new peer_process({"rtsp_proxy.py", "--upstream", std::to_string(replay_server_->port())}));
        ASSERT_TRUE(replay_proxy_->ok());
        replay_lines_.reset(new line_collector(*replay_proxy_));
        camera_.reset(new onvif_device_peer(
            {"--stream-base", "rtsp://127.0.0.1:" + std::to_string(proxy_->port()) + "/stream?profile=",
             "--recordings",
             "REC1:" + std::to_string(kRecordingStart) + ":" + std::to_string(kRecordingStart + 60),
             "--replay-port", std::to_string(replay_proxy_->port())}));
        ASSERT_TRUE(camera_->ok());
        ASSERT_EQ(Yk_SDK_SetAlarmPort(20000 + static_cast<int32_t>(::getpid() % 20000)), 0);
        ASSERT_EQ(Yk_SDK_Init(nullptr, 0), 0);
        device_ = new skyvault_sdk::onvif_device;
        device_->set_listener(&seen_, 1);
    }

    void TearDown() override
    {
        if (device_) {
            device_->set_listener(nullptr, 0);
            device_->release();
            device_ = nullptr;
        }
        EXPECT_EQ(Yk_SDK_Cleanup(), 0);
        replay_lines_.reset();
        proxy_lines_.reset();
    }

    void login(int32_t fast_disconnect)
    {
        ASSERT_EQ(device_->set_option(0, fast_disconnect), 0);
        skyvault_sdk::Yk_LoginRecord request;
        request.host = "127.0.0.1";
        request.port = camera_->port();
        request.user = "admin";
        request.password = "secret";
        ASSERT_EQ(device_->login(request), 0);
        ASSERT_TRUE(seen_.wait([&] { return seen_.device_status == 2; }));
    }

    void play(int32_t stream)
    {
        ASSERT_EQ(device_->start_stream(0, stream), 0);
        ASSERT_TRUE(seen_.wait([&] { return seen_.status[stream] == 2; })) << "stream " << stream << " never played";
    }

    // Moves the test clock on, a tenth of a second at a time, letting each timer run.
    void advance(uint32_t ms)
    {
        for (uint32_t done = 0; done < ms; done += 100) {
            clock_.advance_ms(100);
            probe_.pass();
        }
    }

    // Moves the clock `ms` past the connect (the health watch's phase), then waits for a
    // picture stamped at that time, so the silence of the next pause counts from there.
    void last_picture_at(int32_t stream, uint32_t ms)
    {
        int before;
        {
            std::lock_guard<std::mutex> g(seen_.m);
            before = seen_.frames[stream];
        }
        advance(ms);
        ASSERT_TRUE(seen_.wait([&] { return seen_.frames[stream] > before; }));
    }

    // Pauses the proxy's connections whose URI holds `text` (all without one), and waits until
    // the session has taken in the last picture each of them let through: pictures still on
    // their way would be stamped by the test clock's next moves and shorten the silence.
    void pause(line_collector& lines, peer_process& proxy, const std::string& text = "")
    {
        const int before = lines.count("PAUSED");
        proxy.write_line(text.empty() ? "pause" : "pause " + text);
        std::istringstream named(lines.wait_for("PAUSED", before + 1).substr(6));
        for (std::string word; named >> word;) {
            // URI=TS, the RTP time stamp, which each frame's description carries as it came.
            const uint32_t rtp = static_cast<uint32_t>(std::stoull(word.substr(word.rfind('=') + 1)));
            ASSERT_TRUE(seen_.wait([&] { return seen_.stamps.count(rtp) > 0; })) << "never got " << word;
        }
    }

    void command(line_collector& lines, peer_process& proxy, const std::string& line, const std::string& answer)
    {
        const int before = lines.count(answer);
        proxy.write_line(line);
        lines.wait_for(answer, before + 1);
    }

    bt::manual_clock clock_{uint64_t(1) << 40};
    timer_probe probe_;
    recorder seen_;
    std::unique_ptr<peer_process> server_, replay_server_, proxy_, replay_proxy_;
    std::unique_ptr<line_collector> proxy_lines_, replay_lines_;
    std::unique_ptr<onvif_device_peer> camera_;
    skyvault_sdk::onvif_device* device_ = nullptr;
};

struct silence_case {
    const char* name;
    bool muted;                 // connected, but the server never sends a picture (health 1)
    uint32_t last_picture_ms;   // where the last picture lies after the connect
    int stall_second;           // the watch's tick that reports the stall
    int give_up_second;         // the tick that drops the session
    int32_t stalled_from;       // the status before the stall
};

class SilentLiveStream : public HealthRig, public testing::WithParamInterface<silence_case> {};

// Silence 2,600 or 3,100 ms with pictures flowing, 4,000 ms without any: status 3 with code 7,
// reported once; 5,100 ms or more: the session is dropped with code 1 and the stream tries
// again at once, playing when the server answers again. The device stays online throughout.
TEST_P(SilentLiveStream, IsReportedStalledThenDroppedAndTriedAgain)
{
    const silence_case& c = GetParam();
    login(-1);
    if (c.muted) {
        command(*proxy_lines_, *proxy_, "mute", "MUTED");
        ASSERT_EQ(device_->start_stream(0, 0), 0);
        ASSERT_TRUE(seen_.wait([&] { return seen_.status[0] == 1; }));
        // The session's connect is the health watch's phase: wait until the stream plays
        // (its status stays "connecting" while no picture came).
        bt::ref_ptr<onvif_sdk::crealplay> stream = device_->find_live(0, 0);
        ASSERT_TRUE(stream);
        const auto until = std::chrono::steady_clock::now() + kRealBound;
        while (stream->state() != 3 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(stream->state(), 3) << "the session never played";
    } else {
        play(0);
        last_picture_at(0, c.last_picture_ms);
        pause(*proxy_lines_, *proxy_);
    }
    const size_t start = seen_.report_count();
    const uint32_t already = c.muted ? 0 : c.last_picture_ms;
    advance(c.stall_second * 1000 - already - 1000);
    EXPECT_EQ(seen_.reports_since(start), std::vector<report>{}) << "before the stall";
    advance(1000);
    EXPECT_EQ(seen_.reports_since(start), (std::vector<report>{{0, c.stalled_from, 3, 7}}));
    const int options = proxy_lines_->count("REQ OPTIONS");
    advance((c.give_up_second - c.stall_second - 1) * 1000);
    EXPECT_EQ(seen_.reports_since(start).size(), 1u) << "a stall is reported once";
    advance(1000);
    // Dropped with code 1 and tried again at once: connecting, with the drop's code.
    ASSERT_TRUE(seen_.wait([&] { return seen_.status[0] == 1; }));
    EXPECT_EQ(seen_.reports_since(start), (std::vector<report>{{0, c.stalled_from, 3, 7}, {0, 3, 1, 1}}));
    proxy_lines_->wait_for("REQ OPTIONS", options + 1);
    command(*proxy_lines_, *proxy_, "resume", "RESUMED");
    EXPECT_TRUE(seen_.wait([&] { return seen_.status[0] == 2; })) << "the retry never played";
    EXPECT_EQ(seen_.device_status, 2);
    device_->stop_stream(0, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SilentLiveStream,
    testing::Values(silence_case{"Flowing2600", false, 400, 3, 6, 2}, silence_case{"Flowing3100", false, 900, 4, 6, 2},
                    silence_case{"NoPictureYet", true, 0, 4, 6, 1}),
    [](const testing::TestParamInfo<silence_case>& info) { return std::string(info.param.name); });

TEST_F(HealthRig, FastDisconnectStopsTheOnlyStreamAndTakesTheDeviceOffline)
{
    login(0);   // as the export layer sets it
    play(0);
    last_picture_at(0, 400);
    pause(*proxy_lines_, *proxy_);
    const size_t start = seen_.report_count();
    advance(2000);   // silence 1,600 ms
    EXPECT_EQ(seen_.reports_since(start), std::vector<report>{});
    EXPECT_EQ(seen_.device_status, 2);
    advance(1000);   // 2,600 ms: stopped with code 4, and the device told
    ASSERT_TRUE(seen_.wait([&] { return seen_.device_status == 3; }));
    EXPECT_EQ(seen_.reports_since(start), (std::vector<report>{{0, 2, 3, 4}}));
    EXPECT_EQ(seen_.device_error, 4);
    EXPECT_EQ(device_->device().reason(), 439);
    // The device logs in again after its 10 s, and starts the stream it still is asked for.
    command(*proxy_lines_, *proxy_, "resume", "RESUMED");
    advance(10000);
    ASSERT_TRUE(seen_.wait([&] { return seen_.device_status == 2; }));
    EXPECT_TRUE(seen_.wait([&] { return seen_.status[0] == 2; })) << "the stream did not come back with the device";
    device_->stop_stream(0, 0);
}

TEST_F(HealthRig, TheDeviceStaysOnlineWhileOneOfItsStreamsPlays)
{
    login(0);
    play(0);
    play(1);
    last_picture_at(0, 400);
    // Only the main stream's connections go silent (the camera names its profiles in the URI).
    pause(*proxy_lines_, *proxy_, "Profile_1");
    advance(3000);
    ASSERT_TRUE(seen_.wait([&] { return seen_.status[0] != 2; }));
    advance(2000);
    EXPECT_EQ(seen_.device_status, 2);
    EXPECT_NE(device_->device().reason(), 439);
    EXPECT_EQ(device_->device().state(), 3);
    EXPECT_EQ(seen_.status[1], 2);
    device_->stop_stream(0, 0);
    device_->stop_stream(0, 1);
}

TEST_F(HealthRig, EveryStreamFailingTwiceTakesTheDeviceOfflineAndItComesBack)
{
    login(-1);
    play(0);
    play(1);
    last_picture_at(0, 400);
    pause(*proxy_lines_, *proxy_);
    // Stalled at 2,600 ms, dropped at 5,600 ms; each retry then waits 5 s for an answer that
    // never comes. The second failure in a row of both streams takes the device offline.
    advance(6000);
    EXPECT_EQ(seen_.device_status, 2) << "a first failure does not count";
    advance(5000);
    EXPECT_EQ(seen_.device_status, 2) << "nor does a second in a row of one stream alone";
    advance(5000);
    ASSERT_TRUE(seen_.wait([&] { return seen_.device_status == 3; }));
    EXPECT_EQ(device_->device().reason(), 439);
    EXPECT_EQ(seen_.device_error, 3);   // the session's time-out
    command(*proxy_lines_, *proxy_, "resume", "RESUMED");
    advance(10000);
    ASSERT_TRUE(seen_.wait([&] { return seen_.device_status == 2; }));
    EXPECT_TRUE(seen_.wait([&] { return seen_.status[0] == 2 && seen_.status[1] == 2; }));
    device_->stop_stream(0, 0);
    device_->stop_stream(0, 1);
}

// A replay follows the same thresholds, never tries again by itself and never tells the
// device, even while the fast disconnect is off.
TEST_F(HealthRig, ASilentReplayIsStalledThenDroppedWithoutRetryOrDeviceNotice)
{
    login(-1);
    ASSERT_EQ(device_->start_playback(0, kRecordingStart, kRecordingStart + 60), 0);
    ASSERT_TRUE(seen_.wait([&] { return seen_.replay_status == 2; }));
    // The replay's connect is its watch's phase; the clock stands until here.
    advance(400);
    pause(*replay_lines_, *replay_proxy_);
    const size_t start = seen_.report_count();
    advance(2600);   // silence at least 2,600 ms at the third tick
    EXPECT_EQ(seen_.reports_since(start), (std::vector<report>{{kReplay, 2, 3, 7}}));
    const int options = replay_lines_->count("REQ OPTIONS");
    advance(3000);   // dropped at the sixth tick
    command(*replay_lines_, *replay_proxy_, "resume", "RESUMED");
    advance(11000);
    EXPECT_EQ(seen_.reports_since(start), (std::vector<report>{{kReplay, 2, 3, 7}})) << "no retry";
    EXPECT_EQ(replay_lines_->count("REQ OPTIONS"), options);
    EXPECT_EQ(seen_.device_status, 2);
    device_->stop_playback(0);
}

// A replay that its device's going offline ended stays ended when the device comes back: its
// status stays failed and the replay server is asked nothing more, while the live stream the
// device is still asked for plays again.
TEST_F(HealthRig, AReplayEndedByItsDeviceGoingOfflineIsNotStartedWhenTheDeviceComesBack)
{
    login(0);   // fast disconnect on: the silent live stream takes the device offline
    play(0);
    ASSERT_EQ(device_->start_playback(0, kRecordingStart, kRecordingStart + 60), 0);
    ASSERT_TRUE(seen_.wait([&] { return seen_.replay_status == 2; }));
    last_picture_at(0, 400);
    pause(*proxy_lines_, *proxy_);   // the live streams only; the replay goes on flowing
    advance(3000);
    ASSERT_TRUE(seen_.wait([&] { return seen_.device_status == 3; }));
    ASSERT_TRUE(seen_.wait([&] { return seen_.replay_status == 3; })) << "the replay outlived its device's login";
    const size_t ended = seen_.report_count();
    const int options = replay_lines_->count("REQ OPTIONS");
    command(*proxy_lines_, *proxy_, "resume", "RESUMED");
    advance(10000);
    ASSERT_TRUE(seen_.wait([&] { return seen_.device_status == 2; }));
    ASSERT_TRUE(seen_.wait([&] { return seen_.status[0] == 2; })) << "the live stream did not come back";
    // Long enough for any retry a live stream would make (at once, then every 10 s).
    advance(11000);
    {
        std::lock_guard<std::mutex> g(seen_.m);
        EXPECT_EQ(seen_.replay_status, 3);
    }
    for (const report& r : seen_.reports_since(ended))
        EXPECT_NE(r.stream, kReplay) << "the replay was tried again: " << r;
    EXPECT_EQ(replay_lines_->count("REQ OPTIONS"), options) << "the replay was started again";
    device_->stop_playback(0);
    device_->stop_stream(0, 0);
}

TEST(HealthWatch, SilentStreamsStopWithCodeFourAndTheLineComesOnceASecond)
{
    bt::manual_clock clock{uint64_t(1) << 40};
    peer_process server({"rtsp_server.py", "--video", long_sample()});
    ASSERT_TRUE(server.ok());
    peer_process proxy({"rtsp_proxy.py", "--upstream", std::to_string(server.port())});
    ASSERT_TRUE(proxy.ok());
    line_collector proxy_lines(proxy);
    onvif_device_peer camera({"--stream-base", "rtsp://127.0.0.1:" + std::to_string(proxy.port()) + "/stream?profile="});
    ASSERT_TRUE(camera.ok());
    ASSERT_EQ(Yk_SDK_SetAlarmPort(20000 + static_cast<int32_t>(::getpid() % 20000)), 0);
    ASSERT_EQ(Yk_SDK_Init(nullptr, 0), 0);
    {
        recorder seen;
        bt::ref_ptr<skyvault_sdk::onvif_device> device(new skyvault_sdk::onvif_device);
        device->set_listener(&seen, 1);
        ASSERT_EQ(device->set_option(0, 0), 0);   // fast disconnect on, as the export layer sets it
        skyvault_sdk::Yk_LoginRecord request;
        request.host = "127.0.0.1";
        request.port = camera.port();
        request.user = "admin";
        request.password = "secret";
        ASSERT_EQ(device->login(request), 0);
        ASSERT_TRUE(seen.wait([&] { return seen.device_status == 2; }));
        ASSERT_EQ(device->start_stream(0, 0), 0);
        ASSERT_EQ(device->start_stream(0, 1), 0);
        ASSERT_TRUE(seen.wait([&] { return seen.status[0] == 2 && seen.status[1] == 2; }));

        // Both watches tick on each second of the test clock; the line comes once per second.
        onvif_sdk::fast_disconnect_notice::reset();
        timer_probe probe;
        testing::internal::CaptureStdout();
        proxy.write_line("pause");
        proxy_lines.wait_for("PAUSED");
        int seconds = 0;
        bool both_stopped = false;
        for (; seconds < 30 && !both_stopped; ++seconds) {
            clock.advance_ms(1000);
            probe.pass();
            std::lock_guard<std::mutex> g(seen.m);
            both_stopped = seen.status[0] == 3 && seen.status[1] == 3;
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(both_stopped);
        for (int32_t stream : {0, 1}) {
            int32_t last_code = -1;
            for (const report& r : seen.reports)
                if (r.stream == stream) last_code = r.code;
            EXPECT_EQ(last_code, 4) << "stream " << stream;
        }
        EXPECT_EQ(count_lines(printed, onvif_sdk::fast_disconnect_notice::kText), seconds);
        device->stop_stream(0, 0);
        device->stop_stream(0, 1);
        device->set_listener(nullptr, 0);
    }
    EXPECT_EQ(Yk_SDK_Cleanup(), 0);
}

}  // namespace
