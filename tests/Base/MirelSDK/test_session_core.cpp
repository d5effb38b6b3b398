// The session manager on a clock of the test's own, against simulated terminals: keep-alive
// polls only sessions without heartbeat push, a wrong key refreshes nothing, silence is
// reported at the limit and every limit after; pushes refresh and reach callbacks only from
// their session's address.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "session/SessionManager.h"
#include "support/face_terminal_peer.h"
#include "support/loopback_client.h"
#include "support/scripted_http_peer.h"

namespace {

using mirel::CSessionManager;
using mirel::DeviceSession;
using mirel_test::FaceTerminalPeer;
using test_tools::free_port;

class TestClock : public mirel::SessionClock {
public:
    int64_t NowSeconds() override { return now.load(); }
    std::atomic<int64_t> now{1000000};
};

struct Reports {
    std::mutex m;
    std::vector<std::pair<int64_t, std::string>> disconnects;
    std::vector<int64_t> events;
};
Reports g_reports;

void on_disconnect(int64_t h, const char* ip, int32_t, int64_t user)
{
    EXPECT_EQ(user, 31);
    std::lock_guard<std::mutex> lk(g_reports.m);
    g_reports.disconnects.emplace_back(h, ip);
}

void on_event(int64_t h, Mrl_EventRecord*, int64_t)
{
    std::lock_guard<std::mutex> lk(g_reports.m);
    g_reports.events.push_back(h);
}

std::vector<int64_t> take_disconnects()
{
    std::lock_guard<std::mutex> lk(g_reports.m);
    std::vector<int64_t> out;
    for (auto& d : g_reports.disconnects) out.push_back(d.first);
    g_reports.disconnects.clear();
    return out;
}

struct Core {
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::unique_ptr<CSessionManager> m;
    Core()
    {
        mirel::Settings s;
        s.keepAliveRoundMs = 3600 * 1000;  // rounds are run by the test
        m = std::make_unique<CSessionManager>(s, clock);
    }
    int64_t lastContact(int64_t h)
    {
        DeviceSession s;
        return m->findSession(h, &s) ? s.lastContact : -1;
    }
};

TEST(KeepAlive, PollsReportsAndRepeats)
{
    FaceTerminalPeer pushing(mirel_test::free_loopback_address());
    FaceTerminalPeer polled(mirel_test::free_loopback_address());
    ASSERT_TRUE(pushing.ok() && polled.ok());
    Core core;
    ASSERT_EQ(core.m->Init("127.0.0.1", free_port()), 1);
    core.m->SetDisconnectCallback(on_disconnect, 31);
    int32_t step = -1;
    const int64_t a = core.m->Login(pushing.address().c_str(), pushing.port(), pushing.password().c_str(), &step, 1, 3000);
    const int64_t b = core.m->Login(polled.address().c_str(), polled.port(), polled.password().c_str(), &step, 0, 3000);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    EXPECT_EQ(pushing.count("/setDeviceHeartBeat"), 1u);

    // A round polls only the session without heartbeat push, and a good reply refreshes it.
    core.clock->now += 100;
    core.m->KeepAliveRound();
    EXPECT_EQ(pushing.count("/getDeviceKey"), 1u);  // the login's only
    EXPECT_EQ(polled.count("/getDeviceKey"), 2u);
    EXPECT_EQ(core.lastContact(b), core.clock->now.load());
    EXPECT_EQ(core.lastContact(a), core.clock->now.load() - 100);
    EXPECT_TRUE(take_disconnects().empty());

    // A reply with another key refreshes nothing; both are reported once past the limit.
    polled.command("fault /getDeviceKey wrongkey");
    core.clock->now += 21;  // a: 121 s of silence, b: 21 s
    core.m->KeepAliveRound();
    EXPECT_EQ(take_disconnects(), std::vector<int64_t>{a});
    core.clock->now += 100;  // b: 121 s
    core.m->KeepAliveRound();
    EXPECT_EQ(take_disconnects(), std::vector<int64_t>{b});
    core.clock->now += 20;  // a: 120 s since its report: not yet
    core.m->KeepAliveRound();
    EXPECT_TRUE(take_disconnects().empty());
    core.clock->now += 1;
    core.m->KeepAliveRound();
    EXPECT_EQ(take_disconnects(), std::vector<int64_t>{a});

    // A heartbeat from the pushing terminal's own address refreshes it; one from elsewhere not.
    const int64_t before = core.lastContact(a);
    core.clock->now += 5;
    core.m->OnHeartbeat("deviceKey=" + pushing.deviceKey(), "127.0.0.99");
    EXPECT_EQ(core.lastContact(a), before);
    core.m->OnHeartbeat("deviceKey=" + pushing.deviceKey(), pushing.address().c_str());
    EXPECT_EQ(core.lastContact(a), core.clock->now.load());
    EXPECT_EQ(core.m->UnInit(), 1);
}

TEST(Pushes, RecognitionRefreshesButReachesOnlyListeningSessions)
{
    FaceTerminalPeer first(mirel_test::free_loopback_address());
    FaceTerminalPeer second(mirel_test::free_loopback_address());
    ASSERT_TRUE(first.ok() && second.ok());
    Core core;
    ASSERT_EQ(core.m->Init(nullptr, 0), 1);
    core.m->SetEventCallback(on_event, 0);
    int32_t step = -1;
    const int64_t a = core.m->Login(first.address().c_str(), first.port(), first.password().c_str(), &step, 0, 3000);
    const int64_t b = core.m->Login(second.address().c_str(), second.port(), second.password().c_str(), &step, 0, 3000);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // Both terminals have the same key; a push counts for the one it came from.
    const std::string body = "{\"deviceKey\":\"" + first.deviceKey() + "\",\"personId\":\"p\"}";
    core.clock->now += 50;
    core.m->OnRecognition(body, second.address().c_str());
    EXPECT_EQ(core.lastContact(b), core.clock->now.load());
    EXPECT_EQ(core.lastContact(a), core.clock->now.load() - 50);
    {
        std::lock_guard<std::mutex> lk(g_reports.m);
        EXPECT_TRUE(g_reports.events.empty());  // not listening
    }
    core.m->OnRecognition("not json", second.address().c_str());
    core.m->OnRecognition(body, "127.0.0.200");
    EXPECT_EQ(core.lastContact(b), core.clock->now.load());
    EXPECT_EQ(core.m->UnInit(), 1);
    EXPECT_FALSE(core.m->findSession(a, nullptr));
}

TEST(UnInit, TerminalsThatStoppedAnsweringDoNotHoldItForEver)
{
    FaceTerminalPeer first(mirel_test::free_loopback_address());
    FaceTerminalPeer second(mirel_test::free_loopback_address());
    ASSERT_TRUE(first.ok() && second.ok());
    Core core;
    ASSERT_EQ(core.m->Init("127.0.0.1", free_port()), 1);
    int32_t step = -1;
    const int64_t a = core.m->Login(first.address().c_str(), first.port(), first.password().c_str(), &step, 1, 3000);
    const int64_t b = core.m->Login(second.address().c_str(), second.port(), second.password().c_str(), &step, 1, 3000);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_EQ(core.m->StartListen(a), 1);
    ASSERT_EQ(core.m->StartListen(b), 1);
    // Both stop answering: each logout's commands run out their waits, side by side.
    first.command("fault * never");
    second.command("fault * never");
    EXPECT_EQ(core.m->UnInit(), 1);
    EXPECT_FALSE(core.m->findSession(a, nullptr));
    EXPECT_FALSE(core.m->findSession(b, nullptr));
    EXPECT_EQ(first.count("/setIdentifyCallBack"), 2u);  // start, then the stop that got no answer
    EXPECT_EQ(second.count("/setIdentifyCallBack"), 2u);
}

std::atomic<int> g_namedHeartbeats{0};
void on_named_heartbeat(int64_t, Mrl_DeviceInfoRecord*, int64_t) { ++g_namedHeartbeats; }

// A terminal logged in by its host name pushes from its numeric address: its pushes are its
// own, and a picture address naming it numerically is its own too.
TEST(Pushes, ATerminalLoggedInByNameIsKnownByTheAddressItPushesFrom)
{
    mirel_test::ScriptedHttpPeer terminal("127.0.0.1", [](int fd, const std::string&) {
        const std::string body = "{\"result\":1,\"success\":true,\"data\":\"KEY-BY-NAME\"}";
        mirel_test::ScriptedHttpPeer::write_all(
            fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    });
    ASSERT_GT(terminal.port(), 0);
    g_namedHeartbeats = 0;  // a repeated run counts afresh
    Core core;
    ASSERT_EQ(core.m->Init("127.0.0.1", free_port()), 1);
    int32_t step = -1;
    const int64_t h = core.m->Login("localhost", terminal.port(), "pw", &step, 0, 3000);
    ASSERT_GT(h, 0);
    ASSERT_EQ(core.m->GetDeviceInfo(h, on_named_heartbeat, 0), 1);
    core.m->OnHeartbeat("deviceKey=KEY-BY-NAME", "127.0.0.9");
    EXPECT_EQ(g_namedHeartbeats.load(), 0) << "another host's push";
    core.m->OnHeartbeat("deviceKey=KEY-BY-NAME", "127.0.0.1");
    EXPECT_EQ(g_namedHeartbeats.load(), 1);
    // Refused as no picture of its own would be (code 26) only when another host is named;
    // its own numeric address gets as far as the FTP fetch, which fails here (28).
    EXPECT_EQ(core.m->DownloadPicture(h, 0, "ftp://127.0.0.9:1/x.jpg", "/tmp/never-written.jpg"), 0);
    EXPECT_EQ(core.m->getLastError(), MRL_ERR_ARGUMENT);
    EXPECT_EQ(core.m->DownloadPicture(h, 0, "ftp://127.0.0.1:1/x.jpg", "/tmp/never-written.jpg"), 0);
    EXPECT_EQ(core.m->getLastError(), MRL_ERR_PICTURE);
    core.m->UnInit();
}

// A connection to the listener from `from` with a push's head sent; -1 when it cannot be made.
int push_head_from(const std::string& from, int port, size_t length)
{
    const int s = mirel_test::connect_from(from, port);
    if (s < 0) return -1;
    if (!mirel_test::ScriptedHttpPeer::write_all(
            s, "POST /heartbeat HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n")) {
        ::close(s);
        return -1;
    }
    return s;
}

// The answer's status line.
std::string answer_of(int s)
{
    const std::string in = mirel_test::read_to_end(s);
    return in.substr(0, in.find("\r\n"));
}

// The listener tells a logged-in terminal's address from others: the terminal may hold several
// small pushes being read at once, an address no terminal is logged in from only one.
TEST(Pushes, TheListenerKeepsALargerShareForTheAddressOfALoggedInTerminal)
{
    mirel_test::ScriptedHttpPeer terminal("127.0.0.1", [](int fd, const std::string&) {
        const std::string body = "{\"result\":1,\"success\":true,\"data\":\"KEY-SHARE\"}";
        mirel_test::ScriptedHttpPeer::write_all(
            fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    });
    ASSERT_GT(terminal.port(), 0);
    Core core;
    const int port = free_port();
    ASSERT_EQ(core.m->Init("127.0.0.1", port), 1);
    int32_t step = -1;
    ASSERT_GT(core.m->Login("127.0.0.1", terminal.port(), "pw", &step, 0, 3000), 0);
    constexpr size_t kPush = 60000;  // small, and two of them more than one push's worth
    // One of the stranger's two pushes is refused at once, the other is held.
    int pair[2] = {push_head_from("127.0.0.9", port, kPush), push_head_from("127.0.0.9", port, kPush)};
    ASSERT_GE(pair[0], 0);
    ASSERT_GE(pair[1], 0);
    pollfd looks[2] = {{pair[0], POLLIN, 0}, {pair[1], POLLIN, 0}};
    ASSERT_GT(::poll(looks, 2, 60000), 0);
    const int refused = (looks[0].revents & POLLIN) ? 0 : 1;
    EXPECT_EQ(answer_of(pair[refused]), "HTTP/1.1 503 Service Unavailable");
    ::close(pair[refused]);
    const int first = pair[1 - refused];
    // The terminal's three are all held and answered once whole; the stranger's first too.
    std::vector<int> own;
    for (int i = 0; i < 3; ++i) {
        own.push_back(push_head_from("127.0.0.1", port, kPush));
        ASSERT_GE(own.back(), 0);
    }
    const std::string body(kPush, 'x');
    for (int s : own) ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(s, body));
    for (int s : own) {
        EXPECT_EQ(answer_of(s), "HTTP/1.1 200 OK");
        ::close(s);
    }
    ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(first, body));
    EXPECT_EQ(answer_of(first), "HTTP/1.1 200 OK");
    ::close(first);
    EXPECT_EQ(core.m->UnInit(), 1);
}

}  // namespace
