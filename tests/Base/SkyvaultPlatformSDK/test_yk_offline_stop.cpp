// Yk_SDK_StopRealPlay on a device that went offline: the handle is forgotten (-9898) and the
// channel's stream adapter goes with it, so the channel opens again once the device is back
// (it would otherwise answer -9697 until logout). The export layer runs on the test clock.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "Yk_SDK.h"
#include "bt/clock.h"
#include "support/onvif_device_peer.h"
#include "support/peer_process.h"
#include "support/rtsp_fixture.h"

namespace {

struct state_log {
    std::mutex m;
    std::condition_variable cv;
    int losses = 0;
    static void callback(int32_t, const char*, int32_t, intptr_t user)
    {
        auto* self = reinterpret_cast<state_log*>(user);
        std::lock_guard<std::mutex> g(self->m);
        ++self->losses;
        self->cv.notify_all();
    }
};

void ignore_frames(int32_t, int32_t, const uint8_t*, int32_t, intptr_t) {}

TEST(YkOffline, StopRealPlayOnAnOfflineDeviceFreesTheChannel)
{
    bt::manual_clock clock{uint64_t(1) << 40};
    skyvault_test::peer_process server({"rtsp_server.py", "--video", skyvault_test::media_dir() + "/v264.mkv"});
    ASSERT_TRUE(server.ok());
    skyvault_test::onvif_device_peer camera(
        {"--stream-base", "rtsp://127.0.0.1:" + std::to_string(server.port()) + "/stream?profile="});
    ASSERT_TRUE(camera.ok());
    state_log states;
    ASSERT_EQ(Yk_SDK_SetAlarmPort(20000 + static_cast<int32_t>(::getpid() % 20000)), 0);
    ASSERT_EQ(Yk_SDK_Init(&state_log::callback, reinterpret_cast<intptr_t>(&states)), 0);
    int32_t out[2] = {0, 0};
    const int32_t login = Yk_SDK_Login("127.0.0.1", camera.port(), "admin", "secret", 1, out);
    ASSERT_GT(login, 0);
    const int32_t play = Yk_SDK_RealPlay(login, 0, &ignore_frames, 0, 0);
    ASSERT_GT(play, 0);

    // The camera stops answering its keep-alive and the stream goes silent: the device is lost.
    camera.command("fail GetProfiles");
    {
        std::unique_lock<std::mutex> g(states.m);
        for (int i = 0; i < 20 && states.losses == 0; ++i) {
            g.unlock();
            clock.advance_ms(20000);
            g.lock();
            states.cv.wait_for(g, std::chrono::seconds(2), [&] { return states.losses > 0; });
        }
        ASSERT_GT(states.losses, 0);
    }
    EXPECT_EQ(Yk_SDK_StopRealPlay(play), YK_ERR_HANDLE);

    // Back online (a new login attempt every 10 s): the channel opens again. The attempt reads
    // the profiles last and the device is online soon after. No new attempt starts while one
    // is still under way (a loaded machine), so neither wait may be without bound: the clock
    // moves on and the next round waits again.
    camera.command("heal GetProfiles");
    bool online = false;
    for (int i = 0; i < 50 && !online; ++i) {
        clock.advance_ms(10000);
        camera.wait_for_within("GetProfiles", 5000);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!(online = Yk_SDK_StartListen(login) == 0) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(online);
    EXPECT_NE(Yk_SDK_RealPlay(login, 0, &ignore_frames, 0, 0), YK_ERR_STREAM_OPEN);
    EXPECT_EQ(Yk_SDK_Logout(login), 0);
    EXPECT_EQ(Yk_SDK_Cleanup(), 0);
}

}  // namespace
