// A hundred talk channels to one terminal while commands and pushes run beside them: every
// channel gets its audio in order, every send arrives, every push reaches its callback, and
// everything closes cleanly (this test also runs under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "memory/MemoryPool.h"
#include "session/SessionManager.h"
#include "support/face_terminal_peer.h"
#include "support/scripted_http_peer.h"
#include "talk/TalkChannel.h"

namespace {

using mirel_test::FaceTerminalPeer;
using test_tools::free_port;
using test_tools::wait_until;

// A session manager logs in to a scripted terminal and opens the talk sockets; then two helper
// threads and the main thread work at once. One thread issues queries and time settings, the other
// sends audio, and the main thread makes the terminal raise pushes and send audio back. Receive
// callbacks fill one buffer per channel and the push callback raises this counter, so the main
// thread can poll both. The helpers are joined before totals are compared and channels are taken
// down.
std::atomic<int> g_events{0};
void on_event(int64_t, Mrl_EventRecord* r, int64_t)
{
    EXPECT_EQ(r->pictureLength, 768);
    ++g_events;
}

// The bytes repeat every 251, which does not divide 640, so a misplaced piece shows: a 640-byte
// block ends with 137 and the next starts again at 0.
std::string pattern(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(i % 251);
    return s;
}

struct Channel {
    // Guards got, which the receive callback appends to while the test thread polls size().
    std::mutex m;
    std::string got;
    Kx_OS::CRefPtr<mirel::CTcpSocket> socket;
    size_t size()
    {
        std::lock_guard<std::mutex> lk(m);
        return got.size();
    }
};

TEST(TalkSoak, HundredChannelsWithCommandsAndPushes)
{
    g_events = 0;  // the pushes of this run only, in a repeated one too
    FaceTerminalPeer t(mirel_test::free_loopback_address());
    ASSERT_TRUE(t.ok());
    mirel::Settings settings;
    mirel::CSessionManager m(settings, std::make_shared<mirel::SystemClock>());
    ASSERT_EQ(m.Init("127.0.0.1", free_port()), 1);
    m.SetEventCallback(on_event, 0);
    int32_t step = -1;
    const int64_t h = m.Login(t.address().c_str(), t.port(), t.password().c_str(), &step, 0, 3000);
    ASSERT_GT(h, 0);
    ASSERT_EQ(m.StartListen(h), 1);

    constexpr int kChannels = 100;
    std::vector<std::unique_ptr<Channel>> channels;
    for (int i = 0; i < kChannels; ++i) {
        channels.push_back(std::make_unique<Channel>());
        Channel* c = channels.back().get();
        // The callback keeps a plain pointer; it stays valid while the vector grows because each
        // Channel has its own heap allocation.
        c->socket = new mirel::CTcpSocket(h, [c](int64_t, const char* data, int32_t length, int32_t flag) {
            EXPECT_EQ(length, 640);
            EXPECT_EQ(flag, 0);
            std::lock_guard<std::mutex> lk(c->m);
            c->got.append(data, static_cast<size_t>(length));
        });
        ASSERT_EQ(c->socket->Connect(t.address().c_str(), 9090, 1500), 0) << i;
    }
    // The space after 100 keeps a longer number such as 1000 from matching.
    ASSERT_TRUE(wait_until([&] { return t.command("talk stats").find("connections=100 ") != std::string::npos; }));

    std::atomic<int> commandsOk{0};
    mirel_test::JoiningThread commands([&] {
        for (int i = 0; i < 20; ++i) {
            int32_t count = 0;
            if (m.PersonQuery(h, "-1", nullptr, &count)) ++commandsOk;
            if (m.TimeSync(h, 1700000000 + i)) ++commandsOk;
        }
    });
    mirel_test::JoiningThread senders([&] {
        const std::string audio = pattern(6400);
        for (int round = 0; round < 5; ++round)
            for (auto& c : channels) {
                // Send takes the buffer by move, so every send needs a fresh copy of the audio.
                Kx_OS::CRefPtr<CAutoBuffer> b(CAutoBuffer::CreateAutoBufferCopy(6400, audio.data()));
                EXPECT_EQ(c->socket->Send(std::move(b)), 1);
            }
    });
    for (int i = 0; i < 10; ++i) {
        // Ten rounds give ten pushes and, for each channel, ten blocks of 640 bytes, 6400 in all.
        EXPECT_EQ(t.command("attendance inline p" + std::to_string(i)).rfind("DONE", 0), 0u);
        EXPECT_EQ(t.command("talk send 640").rfind("DONE", 0), 0u);
    }
    commands.join();
    senders.join();
    EXPECT_EQ(commandsOk.load(), 40);
    EXPECT_TRUE(wait_until([] { return g_events.load() == 10; }));
    EXPECT_TRUE(wait_until([&] {
        return t.command("talk stats").find("received=" + std::to_string(kChannels * 5 * 6400)) != std::string::npos;
    }));
    const std::string expected = std::string(pattern(640)) + pattern(640) + pattern(640) + pattern(640) +
                                 pattern(640) + pattern(640) + pattern(640) + pattern(640) + pattern(640) + pattern(640);
    for (auto& c : channels) {
        // The wait comes before the lock because size() takes the same mutex, which is not
        // recursive.
        ASSERT_TRUE(wait_until([&] { return c->size() == 6400; }));
        std::lock_guard<std::mutex> lk(c->m);
        EXPECT_EQ(c->got, expected);
    }
    // Half are closed by the terminal, half by us.
    for (size_t i = 0; i < channels.size(); i += 2) channels[i]->socket.reset();
    EXPECT_EQ(t.command("talk close").rfind("DONE", 0), 0u);
    // The even entries hold no socket any more, so only odd indexes may be dereferenced here.
    for (size_t i = 1; i < channels.size(); i += 2)
        EXPECT_TRUE(wait_until([&] { return !channels[i]->socket->Running(); }));
    channels.clear();
    EXPECT_EQ(m.UnInit(), 1);
}

}  // namespace
