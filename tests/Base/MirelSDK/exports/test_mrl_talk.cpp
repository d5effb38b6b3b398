// Talk through the exports against the simulated terminal's talk port: audio arrives in
// 640-byte chunks in order, sends reach the terminal, a peer close stops the channel, and the
// talk callback may stop the talk itself.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "MirelSDK.h"
#include "support/face_terminal_peer.h"

namespace {

using mirel_test::FaceTerminalPeer;
using test_tools::wait_until;

std::mutex g_lock;
std::vector<std::string> g_chunks;
std::atomic<bool> g_stopInCallback{false};
std::atomic<int> g_stopResult{-1};

void on_talk(int64_t handle, const char* data, int32_t length, int32_t flag, int64_t user)
{
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(user, 5150);
    {
        std::lock_guard<std::mutex> lk(g_lock);
        g_chunks.emplace_back(data, static_cast<size_t>(length));
    }
    if (g_stopInCallback.exchange(false)) g_stopResult = Mrl_StopTalk(handle);
}

size_t chunk_count()
{
    std::lock_guard<std::mutex> lk(g_lock);
    return g_chunks.size();
}

std::string pattern(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(i % 251);
    return s;
}

TEST(MrlTalk, ChunksSendsCloseAndStopFromTheCallback)
{
    {
        // The chunks of this run only, in a repeated one too.
        std::lock_guard<std::mutex> lk(g_lock);
        g_chunks.clear();
    }
    FaceTerminalPeer t(mirel_test::free_loopback_address());
    ASSERT_TRUE(t.ok());
    ASSERT_EQ(Mrl_Init(nullptr, 0), 1);
    Mrl_SetTalkCallback(on_talk, 5150);
    int32_t step = -1;
    const int64_t h = Mrl_Login(t.address().c_str(), t.port(), "", t.password().c_str(), &step, 0, 3000);
    ASSERT_GE(h, 10000);

    ASSERT_EQ(Mrl_StartTalk(h), 1);
    EXPECT_EQ(t.count("/audioTalk"), 1u);
    EXPECT_EQ(Mrl_StartTalk(h), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_TALK_STATE);
    EXPECT_EQ(t.count("/audioTalk"), 1u);
    ASSERT_TRUE(wait_until([&] { return t.command("talk stats").find("connections=1") != std::string::npos; }));

    // 1,000 bytes give one chunk; 280 more give the next 640 bytes of the stream.
    EXPECT_EQ(t.command("talk send 1000"), "DONE talk send 1000 to=1");
    ASSERT_TRUE(wait_until([] { return chunk_count() >= 1; }));
    EXPECT_EQ(t.command("talk send 280"), "DONE talk send 280 to=1");
    ASSERT_TRUE(wait_until([] { return chunk_count() >= 2; }));
    {
        const std::string stream = pattern(1000) + pattern(280);
        std::lock_guard<std::mutex> lk(g_lock);
        ASSERT_EQ(g_chunks.size(), 2u);
        EXPECT_EQ(g_chunks[0], stream.substr(0, 640));
        EXPECT_EQ(g_chunks[1], stream.substr(640, 640));
    }

    // Sends reach the terminal unchanged in total.
    const std::string audio = pattern(3000);
    EXPECT_EQ(Mrl_SendTalkData(h, audio.data(), static_cast<int32_t>(audio.size())), 1);
    EXPECT_EQ(Mrl_SendTalkData(h, audio.data(), 100), 1);
    EXPECT_TRUE(wait_until([&] { return t.command("talk stats").find("received=3100") != std::string::npos; }));

    // The terminal closes the talk: the channel stops, sends fail without a code.
    EXPECT_EQ(t.command("talk close"), "DONE talk close");
    EXPECT_TRUE(wait_until([&] { return Mrl_SendTalkData(h, audio.data(), 10) == 0; }));
    EXPECT_EQ(Mrl_StopTalk(h), 1);

    // A talk callback that stops the talk returns, and a new talk can start.
    ASSERT_EQ(Mrl_StartTalk(h), 1);
    ASSERT_TRUE(wait_until([&] { return t.command("talk stats").find("connections=2") != std::string::npos; }));
    g_stopResult = -1;  // what this run's callback answers, in a repeated one too
    g_stopInCallback = true;
    EXPECT_EQ(t.command("talk send 640"), "DONE talk send 640 to=1");
    ASSERT_TRUE(wait_until([] { return g_stopResult.load() != -1; }));
    EXPECT_EQ(g_stopResult.load(), 1);
    EXPECT_EQ(Mrl_StopTalk(h), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_TALK_STATE);
    ASSERT_EQ(Mrl_StartTalk(h), 1);
    EXPECT_EQ(Mrl_Logout(h), 1);  // drops the running talk
    EXPECT_EQ(Mrl_UnInit(), 1);
}

}  // namespace
