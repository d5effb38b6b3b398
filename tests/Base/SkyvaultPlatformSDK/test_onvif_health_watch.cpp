// The live streams' health watch on the test clock: a stream whose media stop is stopped with
// code 4 while the device's fast disconnect is on, and the watch's console line comes at most
// once a second however many streams play.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <unistd.h>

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

// What the facade reports, kept for the test.
struct recorder : skyvault_sdk::dev_listener {
    std::mutex m;
    std::condition_variable cv;
    int32_t device_status = 0;
    int32_t status[5] = {};
    int32_t error[5] = {};
    void on_login_state_change(int32_t, int32_t n, int32_t, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        device_status = n;
        cv.notify_all();
    }
    void on_realplay_state_change(int32_t, int32_t stream, int32_t, int32_t n, int32_t e, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        if (stream < 0 || stream >= 5) return;
        status[stream] = n;
        error[stream] = e;
        cv.notify_all();
    }
    void on_playback_state_change(int32_t, int32_t, int32_t, int32_t, intptr_t) override {}
    void on_data(int32_t, int32_t, const onvif_sdk::frame_desc*, intptr_t, intptr_t) override {}
    template <class P>
    void wait(P pred)
    {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, pred);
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
    void pass()
    {
        {
            std::lock_guard<std::mutex> g(m);
            fired = false;
        }
        qrm_res::resource::instance()->timer().set_timer(this, 1, 0, 0, nullptr);
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return fired; });
    }
};

TEST(HealthWatch, SilentStreamsStopWithCodeFourAndTheLineComesOnceASecond)
{
    bt::manual_clock clock{uint64_t(1) << 40};
    skyvault_test::peer_process server({"rtsp_server.py", "--video", skyvault_test::media_dir() + "/v264.mkv"});
    ASSERT_TRUE(server.ok());
    skyvault_test::peer_process proxy({"rtsp_proxy.py", "--upstream", std::to_string(server.port())});
    ASSERT_TRUE(proxy.ok());
    skyvault_test::onvif_device_peer camera(
        {"--stream-base", "rtsp://127.0.0.1:" + std::to_string(proxy.port()) + "/stream?profile="});
    ASSERT_TRUE(camera.ok());
    ASSERT_EQ(Yk_SDK_SetAlarmPort(20000 + static_cast<int32_t>(::getpid() % 20000)), 0);
    ASSERT_EQ(Yk_SDK_Init(nullptr, 0), 0);
    {
        recorder seen;
        bt::ref_ptr<skyvault_sdk::onvif_device> device(new skyvault_sdk::onvif_device);
        device->set_listener(&seen, 1);
        ASSERT_EQ(device->set_option(0, 0), 0);   // fast disconnect on, as the export layer sets it
        skyvault_sdk::login_request request;
        request.host = "127.0.0.1";
        request.port = camera.port();
        request.user = "admin";
        request.password = "secret";
        ASSERT_EQ(device->login(request), 0);
        seen.wait([&] { return seen.device_status == 2; });
        ASSERT_EQ(device->start_stream(0, 0), 0);
        ASSERT_EQ(device->start_stream(0, 1), 0);
        seen.wait([&] { return seen.status[0] == 2 && seen.status[1] == 2; });

        // Both watches tick on each second of the test clock; the line comes once per second.
        onvif_sdk::fast_disconnect_notice::reset();
        timer_probe probe;
        testing::internal::CaptureStdout();
        proxy.write_line("pause");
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
        EXPECT_EQ(seen.error[0], 4);
        EXPECT_EQ(seen.error[1], 4);
        EXPECT_EQ(count_lines(printed, onvif_sdk::fast_disconnect_notice::kText), seconds);
        device->stop_stream(0, 0);
        device->stop_stream(0, 1);
        device->set_listener(nullptr, 0);
    }
    EXPECT_EQ(Yk_SDK_Cleanup(), 0);
}

}  // namespace
