// The push listener against raw senders on loopback: the answers, empty pushes, oversized
// ones, and senders that trickle, stall, open too many connections or together announce more
// than the listener holds, while ordinary pushes go on being answered and handed over. The
// deadlines are judged on a clock of the test's own, moved by the test, with the listener's
// watchdog run once after each move.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>

#include "../Ftp/support/loopback_tools.h"
#include "HttpRequestRules.h"
#include "http/EventHttpServer.h"
#include "support/loopback_client.h"
#include "support/scripted_http_peer.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using mirel::CEventHttpServer;

// The heap bytes the allocator counts as live now: the sanitizer's own count in the
// sanitizer builds, glibc's (small blocks and mapped ones) in others.
long long live_heap_bytes()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 mi = mallinfo2();
    return static_cast<long long>(mi.uordblks + mi.hblkhd);
#endif
}
using mirel_test::JoiningThread;

struct Received {
    std::mutex m;
    std::vector<std::pair<std::string, std::string>> pushes;  // body, source
    size_t count()
    {
        std::lock_guard<std::mutex> lk(m);
        return pushes.size();
    }
};

// A listener's handler that keeps each push it hands over, with its source: the body itself,
// or with sizesOnly the body's size.
auto keep_in(Received& into, bool sizesOnly = false)
{
    return [&into, sizesOnly](const std::string& body, const std::string& source) {
        std::lock_guard<std::mutex> lk(into.m);
        into.pushes.emplace_back(sizesOnly ? std::to_string(body.size()) : body, source);
    };
}

using mirel_test::connect_from;
using mirel_test::read_to_end;

std::string push_request(const std::string& path, const std::string& body)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// One whole exchange; the answer as received (empty when the connection closed without one).
std::string exchange(const std::string& from, int port, const std::string& request)
{
    const int s = connect_from(from, port);
    if (s < 0) return "NO CONNECTION";
    mirel_test::ScriptedHttpPeer::write_all(s, request);
    const std::string answer = read_to_end(s);
    ::close(s);
    return answer;
}

std::string body_of(const std::string& answer)
{
    const size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

class EventServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        port_ = test_tools::free_port();
        server_ = std::make_unique<CEventHttpServer>(
            "127.0.0.1:" + std::to_string(port_), keep_in(heartbeats_), keep_in(recognitions_));
        ASSERT_TRUE(server_->start());
    }
    void TearDown() override { server_.reset(); }

    int port_ = 0;
    Received heartbeats_;
    Received recognitions_;
    std::unique_ptr<CEventHttpServer> server_;
};

TEST_F(EventServer, AnswersByPathAndHandsOverEveryPushEmptyOnesIncluded)
{
    struct Case {
        std::string request;
        std::string status;
        std::string body;
    } cases[] = {
        {push_request("/heartbeat", "{\"a\":1}"), "HTTP/1.1 200", "OK"},
        {push_request("/heartbeat?x=1", "form=1"), "HTTP/1.1 200", "OK"},
        {push_request("/heartbeat", ""), "HTTP/1.1 200", "OK"},
        {push_request("/attendance", "{}"), "HTTP/1.1 200", "{\"result\":1,\"success\":true}\n"},
        {push_request("/attendance", ""), "HTTP/1.1 200", "{\"result\":1,\"success\":true}\n"},
        {push_request("/heartbeatX", "{}"), "HTTP/1.1 404", "Not found"},
        {push_request("/", "{}"), "HTTP/1.1 404", "Not found"},
        {"GET /heartbeat HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 200", "OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const std::string answer = exchange("127.0.0.61", port_, c.request);
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << answer;
        EXPECT_EQ(body_of(answer), c.body);
        EXPECT_NE(answer.find("\r\nServer: "), std::string::npos) << answer;
        EXPECT_NE(answer.find("\r\nContent-Length: " + std::to_string(c.body.size()) + "\r\n"), std::string::npos)
            << answer;
    }
    std::lock_guard<std::mutex> lk(heartbeats_.m);
    ASSERT_EQ(heartbeats_.pushes.size(), 4u);
    EXPECT_EQ(heartbeats_.pushes[0].first, "{\"a\":1}");
    EXPECT_EQ(heartbeats_.pushes[0].second, "127.0.0.61");
    EXPECT_EQ(heartbeats_.pushes[2].first, "");
    EXPECT_EQ(heartbeats_.pushes[3].first, "");
    std::lock_guard<std::mutex> lk2(recognitions_.m);
    ASSERT_EQ(recognitions_.pushes.size(), 2u);
    EXPECT_EQ(recognitions_.pushes[1].first, "");
}

TEST_F(EventServer, APushLargerThanFourMebibytesIsRefused)
{
    const std::string head = "POST /attendance HTTP/1.1\r\nHost: a\r\nContent-Length: " +
                             std::to_string((4 << 20) + 1) + "\r\n\r\n";
    const std::string answer = exchange("127.0.0.61", port_, head + std::string(1000, 'x'));
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
    EXPECT_EQ(recognitions_.count(), 0u);
}

// The heads the program's HTTP servers refuse by their shared rules are refused here too,
// whatever the library let through, with the status and its reason phrase, and never reach a
// handler: a tunnel request, a target that is no path, a method or header name that is no
// token, lengths that differ, a head or a request line past the head's cap. A head at the cap
// and a good push are taken. (A line with an empty name the library drops before it hands
// the head over.)
TEST_F(EventServer, HeadsRefusedByTheSharedRulesNeverReachAHandler)
{
    const size_t cap = httprules::kMaxHeadBytes;
    const std::string start = "POST /heartbeat HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\nX-Long: ";
    const auto padded = [&](size_t size) { return start + std::string(size - start.size() - 4, 'p') + "\r\n\r\nab"; };
    struct Case {
        const char* what;
        std::string request;
        std::string status;
    } cases[] = {
        {"CONNECT", "CONNECT /heartbeat HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 400"},
        {"an absolute target", "GET http://a/heartbeat HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 400"},
        {"a space in the path", "GET /heart beat HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 400"},
        {"a method that is no token", "G@T /heartbeat HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 400"},
        {"white space before the colon", "GET /heartbeat HTTP/1.1\r\nHost : a\r\n\r\n", "HTTP/1.1 400"},
        {"lengths that differ",
         "POST /heartbeat HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\nContent-Length: 5\r\n\r\nab", "HTTP/1.1 400"},
        {"a head one byte past the cap", padded(cap + 1), "HTTP/1.1 431"},
        {"a request line past the cap",
         "GET /heartbeat" + std::string(cap, 'q') + " HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 414"},
        {"a query past the cap",
         "GET /heartbeat?q=" + std::string(cap, 'q') + " HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 414"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string answer = exchange("127.0.0.61", port_, c.request);
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << answer.substr(0, 200);
        const int status = std::stoi(c.status.substr(9));
        EXPECT_EQ(body_of(answer), httprules::reasonPhrase(status)) << "the shared rule answered, not the library";
    }
    EXPECT_EQ(heartbeats_.count(), 0u);
    EXPECT_EQ(exchange("127.0.0.61", port_, padded(cap)).rfind("HTTP/1.1 200", 0), 0u) << "a head at the cap";
    EXPECT_EQ(exchange("127.0.0.61", port_, push_request("/heartbeat", "ab")).rfind("HTTP/1.1 200", 0), 0u);
    std::lock_guard<std::mutex> lk(heartbeats_.m);
    ASSERT_EQ(heartbeats_.pushes.size(), 2u);
    EXPECT_EQ(heartbeats_.pushes[0].first, "ab");
}

// A sender that announces a large push and then trickles it, a byte at a time: ordinary
// pushes from other terminals are answered and handed over meanwhile, and the trickle is cut
// off without reaching a handler.
TEST_F(EventServer, ATricklingSenderHoldsUpNoOtherPush)
{
    const int slow = connect_from("127.0.0.62", port_);
    ASSERT_GE(slow, 0);
    ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(
        slow, "POST /heartbeat HTTP/1.1\r\nHost: a\r\nContent-Length: 100000\r\n\r\nx"));
    std::atomic<bool> cut{false};
    JoiningThread trickle([&] {
        // The listener's end of the connection shows as a failed send or a read of 0.
        while (mirel_test::ScriptedHttpPeer::write_all(slow, "x")) {
            pollfd p{slow, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) break;
        }
        cut = true;
    });
    std::vector<std::string> answers(20);
    {
        std::vector<JoiningThread> senders;
        for (size_t i = 0; i < answers.size(); ++i)
            senders.emplace_back([&, i] {
                answers[i] = exchange("127.0.0." + std::to_string(100 + i), port_,
                                      push_request("/heartbeat", "{\"n\":" + std::to_string(i) + "}"));
            });
    }
    for (const std::string& a : answers) EXPECT_EQ(a.rfind("HTTP/1.1 200", 0), 0u) << a;
    EXPECT_EQ(heartbeats_.count(), answers.size());
    trickle.join();
    EXPECT_TRUE(cut.load());
    ::close(slow);
    std::lock_guard<std::mutex> lk(heartbeats_.m);
    for (const auto& p : heartbeats_.pushes) EXPECT_NE(p.second, "127.0.0.62");
}


// One source address may hold only so many connections; other terminals are still served.
TEST_F(EventServer, OneSourceCannotTakeEveryConnection)
{
    std::vector<int> held;
    std::atomic<bool> done{false};
    std::vector<JoiningThread> feeders;
    for (int i = 0; i < 8; ++i) {
        const int s = connect_from("127.0.0.64", port_);
        ASSERT_GE(s, 0);
        held.push_back(s);
        ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(
            s, "POST /heartbeat HTTP/1.1\r\nHost: a\r\nContent-Length: 1000000\r\n\r\n"));
        // Within the source's share of held bytes, and fed fast enough to stay within the
        // rate, so only the cap on connections can refuse the next one.
        feeders.emplace_back([s, &done] {
            const std::string part(8192, 'z');
            while (!done && mirel_test::ScriptedHttpPeer::write_all(s, part)) {
                pollfd p{s, POLLIN, 0};
                if (::poll(&p, 1, 100) > 0) break;
            }
        });
    }
    EXPECT_EQ(exchange("127.0.0.64", port_, push_request("/heartbeat", "{}")), "");
    EXPECT_EQ(exchange("127.0.0.65", port_, push_request("/heartbeat", "{}")).rfind("HTTP/1.1 200", 0), 0u);
    done = true;
    for (int s : held) ::shutdown(s, SHUT_RDWR);
    feeders.clear();
    for (int s : held) ::close(s);
    std::lock_guard<std::mutex> lk(heartbeats_.m);
    ASSERT_EQ(heartbeats_.pushes.size(), 1u);
    EXPECT_EQ(heartbeats_.pushes[0].second, "127.0.0.65");
}

// Pushes reach the handlers one at a time and in the order they were complete: while a
// handler is busy, later pushes wait whole at the listener, then go in their turn.
TEST(EventServerOrder, PushesReachTheHandlersOneAtATimeInTheOrderTheyCame)
{
    const int port = test_tools::free_port();
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    int inside = 0, most = 0;
    std::vector<std::string> order;
    CEventHttpServer server("127.0.0.1:" + std::to_string(port),
                            [&](const std::string& body, const std::string&) {
                                std::unique_lock<std::mutex> lk(m);
                                most = std::max(most, ++inside);
                                order.push_back(body);
                                cv.notify_all();
                                cv.wait(lk, [&] { return release; });
                                --inside;
                            },
                            nullptr);
    ASSERT_TRUE(server.start());
    std::vector<std::string> answers(4);
    std::vector<JoiningThread> senders;
    // Whatever fails below, the handler lets go before the senders are joined.
    struct Release {
        std::mutex& m;
        std::condition_variable& cv;
        bool& release;
        ~Release()
        {
            std::lock_guard<std::mutex> lk(m);
            release = true;
            cv.notify_all();
        }
    };
    std::unique_ptr<Release> letGo;
    senders.emplace_back([&] { answers[0] = exchange("127.0.0.66", port, push_request("/heartbeat", "first")); });
    letGo.reset(new Release{m, cv, release});
    {
        std::unique_lock<std::mutex> lk(m);
        ASSERT_TRUE(cv.wait_for(lk, std::chrono::seconds(30), [&] { return !order.empty(); }));
    }
    for (size_t i = 1; i < answers.size(); ++i) {
        senders.emplace_back([&, i] {
            answers[i] = exchange("127.0.0.66", port, push_request("/heartbeat", "later" + std::to_string(i)));
        });
        ASSERT_TRUE(test_tools::wait_until([&] { return server.waiting() == i; }, 30000));
    }
    letGo.reset();
    senders.clear();
    for (const std::string& a : answers) EXPECT_EQ(a.rfind("HTTP/1.1 200", 0), 0u) << a;
    std::lock_guard<std::mutex> lk(m);
    EXPECT_EQ(most, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "later1", "later2", "later3"}));
}

// The listener's deadlines read this clock, which moves only when the test moves it.
struct TestClock {
    const CEventHttpServer::Clock::time_point base = CEventHttpServer::Clock::now();
    std::atomic<long long> ms{0};
    CEventHttpServer::Options options()
    {
        CEventHttpServer::Options o;
        o.clock = [this] { return base + std::chrono::milliseconds(ms.load()); };
        return o;
    }
};

// A listener on the test's clock whose handlers keep what they receive.
struct ClockedServer {
    explicit ClockedServer(CEventHttpServer::Options options = {}, bool ownClock = true)
        : port(test_tools::free_port())
    {
        if (ownClock) options.clock = clock.options().clock;
        server = std::make_unique<CEventHttpServer>(
            "127.0.0.1:" + std::to_string(port), keep_in(heartbeats), keep_in(recognitions, true), options);
    }
    // Moves the clock to `ms` after the start and lets the watchdog judge once.
    void at(long long ms)
    {
        clock.ms = ms;
        server->watchOnce();
    }

    TestClock clock;
    int port;
    Received heartbeats;
    Received recognitions;  // the sizes of the bodies
    std::unique_ptr<CEventHttpServer> server;
};

bool readable(int s)
{
    pollfd p{s, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// Past the grace a request must have come at 1024 bytes a second of its age: 5000 bytes are
// enough until 4.88 s, not at 5 s. Inside the grace nothing is judged.
TEST(EventServerClock, TheMinimumRateIsBytesPerSecondOfTheRequestsAge)
{
    struct Case {
        long long ageMs;
        bool cut;
    } cases[] = {{1900, false}, {2500, false}, {4800, false}, {5000, true}, {9000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ageMs);
        ClockedServer listener;
        ASSERT_TRUE(listener.server->start());
        const int s = connect_from("127.0.0.67", listener.port);
        ASSERT_GE(s, 0);
        ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(
            s, "POST /attendance HTTP/1.1\r\nHost: a\r\nContent-Length: 20000\r\n\r\n" + std::string(5000, 'r')));
        ASSERT_TRUE(test_tools::wait_until([&] { return listener.server->counts().received == 5000; }, 30000));
        listener.at(c.ageMs);
        EXPECT_EQ(listener.server->counts().cut, c.cut ? 1u : 0u);
        if (c.cut) {
            EXPECT_EQ(read_to_end(s), "");
        } else {
            // Still taken: the rest of the push makes it whole and it is answered.
            EXPECT_FALSE(readable(s));
            ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(s, std::string(15000, 'r')));
            EXPECT_EQ(read_to_end(s).rfind("HTTP/1.1 200", 0), 0u);
        }
        ::close(s);
        EXPECT_EQ(listener.recognitions.count(), c.cut ? 0u : 1u);
    }
}

// A sender fast enough for the rate (4096 bytes every 200 ms of the clock) but never done is
// cut off by the deadline for the whole request, on the first look after 10 s and not
// before; nothing of it reaches a handler.
TEST(EventServerClock, ARequestThatNeverEndsIsCutOffByItsDeadline)
{
    ClockedServer listener;
    ASSERT_TRUE(listener.server->start());
    const int s = connect_from("127.0.0.63", listener.port);
    ASSERT_GE(s, 0);
    ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(
        s, "POST /attendance HTTP/1.1\r\nHost: a\r\nContent-Length: 4000000\r\n\r\n"));
    const std::string part(4096, 'y');
    long long sent = 0;
    int steps = 0;
    // Ten more steps than the deadline needs, then the test gives up on it.
    while (steps < 60 && listener.server->counts().cut == 0) {
        if (!mirel_test::ScriptedHttpPeer::write_all(s, part)) break;
        sent += static_cast<long long>(part.size());
        ASSERT_TRUE(test_tools::wait_until([&] { return listener.server->counts().received == sent; }, 30000));
        ++steps;
        listener.at(steps * 200);
    }
    // 10.2 s of the clock is the first look past 10 s.
    EXPECT_EQ(steps, 51);
    const bool cut = listener.server->counts().cut == 1;
    EXPECT_TRUE(cut);
    // Read only when cut: a listener that never cuts it would hold the read until its idle end.
    if (cut) { EXPECT_EQ(read_to_end(s), ""); }
    ::close(s);
    EXPECT_EQ(listener.recognitions.count(), 0u);
}

// A push that is whole is no longer judged while it waits for its handler: pushes queued
// behind a slow handler (a picture fetched by FTP) long past the deadline are all answered.
TEST(EventServerClock, PushesWaitingForTheirHandlerAreNotCutOff)
{
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    size_t entered = 0;
    CEventHttpServer::Options options;
    TestClock clock;
    options.clock = clock.options().clock;
    const int port = test_tools::free_port();
    CEventHttpServer server("127.0.0.1:" + std::to_string(port),
                            [&](const std::string&, const std::string&) {
                                std::unique_lock<std::mutex> lk(m);
                                ++entered;
                                cv.notify_all();
                                cv.wait(lk, [&] { return release; });
                            },
                            nullptr, options);
    ASSERT_TRUE(server.start());
    auto letGo = [&] {
        std::lock_guard<std::mutex> lk(m);
        release = true;
        cv.notify_all();
    };
    std::vector<std::string> answers(4);
    {
        std::vector<JoiningThread> senders;
        senders.emplace_back([&] { answers[0] = exchange("127.0.0.68", port, push_request("/heartbeat", "held")); });
        bool ready = false;
        {
            std::unique_lock<std::mutex> lk(m);
            ready = cv.wait_for(lk, std::chrono::seconds(30), [&] { return entered == 1; });
        }
        for (size_t i = 1; ready && i < answers.size(); ++i) {
            senders.emplace_back([&, i] { answers[i] = exchange("127.0.0.68", port, push_request("/heartbeat", "q")); });
            ready = test_tools::wait_until([&] { return server.waiting() == i; }, 30000);
        }
        if (ready) {
            clock.ms = 2500;
            server.watchOnce();
            clock.ms = 60000;
            server.watchOnce();
        }
        letGo();
        ASSERT_TRUE(ready);
    }
    EXPECT_EQ(server.counts().cut, 0u);
    for (const std::string& a : answers) EXPECT_EQ(a.rfind("HTTP/1.1 200", 0), 0u) << a;
    EXPECT_EQ(entered, answers.size());
}

// One terminal whose handler is held (its picture on a silent FTP server) holds up no other
// terminal: B's push reaches its handler while A's is still held, and A's pushes go on in
// their order, one at a time, once A's handler returns.
TEST(EventServerOrder, ASlowHandlerOfOneSourceHoldsUpNoOtherSource)
{
    const int port = test_tools::free_port();
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::map<std::string, int> inside;
    int mostOfOne = 0;
    std::vector<std::string> order;  // source:body
    CEventHttpServer server("127.0.0.1:" + std::to_string(port), nullptr,
                            [&](const std::string& body, const std::string& source) {
                                std::unique_lock<std::mutex> lk(m);
                                mostOfOne = std::max(mostOfOne, ++inside[source]);
                                order.push_back(source + ":" + body);
                                cv.notify_all();
                                if (source == "127.0.0.69") cv.wait(lk, [&] { return release; });
                                --inside[source];
                            });
    ASSERT_TRUE(server.start());
    auto letGo = [&] {
        std::lock_guard<std::mutex> lk(m);
        release = true;
        cv.notify_all();
    };
    std::vector<std::string> answers(4);
    bool bWhileAHeld = false;
    {
        std::vector<JoiningThread> senders;
        auto send = [&](size_t i, const char* from, const char* body) {
            senders.emplace_back([&, i, from, body] { answers[i] = exchange(from, port, push_request("/attendance", body)); });
        };
        send(0, "127.0.0.69", "a1");
        bool ready = false;
        {
            std::unique_lock<std::mutex> lk(m);
            ready = cv.wait_for(lk, std::chrono::seconds(30), [&] { return !order.empty(); });
        }
        if (ready) {
            send(1, "127.0.0.69", "a2");
            ready = test_tools::wait_until([&] { return server.waiting() == 1; }, 30000);
        }
        if (ready) {
            send(2, "127.0.0.69", "a3");
            ready = test_tools::wait_until([&] { return server.waiting() == 2; }, 30000);
        }
        if (ready) {
            send(3, "127.0.0.70", "b1");
            std::unique_lock<std::mutex> lk(m);
            bWhileAHeld = cv.wait_for(lk, std::chrono::seconds(30), [&] {
                return std::find(order.begin(), order.end(), "127.0.0.70:b1") != order.end();
            }) && !release;
        }
        letGo();
        ASSERT_TRUE(ready);
    }
    EXPECT_TRUE(bWhileAHeld);
    for (const std::string& a : answers) EXPECT_EQ(a.rfind("HTTP/1.1 200", 0), 0u) << a;
    std::vector<std::string> ofA;
    for (const std::string& o : order)
        if (o.rfind("127.0.0.69:", 0) == 0) ofA.push_back(o.substr(11));
    EXPECT_EQ(ofA, (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_EQ(mostOfOne, 1);
}

// Twenty-four senders from twelve addresses (two each, within a source's share) each announce
// a 4 MiB push and send all of it but its last byte, one after the other: the listener holds at most 64 MiB of them (less the
// part kept for small pushes), refuses the rest with 503, still takes a terminal's
// heartbeat, and reads the ones it took whole and hands them over.
TEST(EventServerHeld, PushesPastTheCapOnHeldBytesAreRefusedAndTheTakenOnesReadWhole)
{
    ClockedServer listener;
    ASSERT_TRUE(listener.server->start());
    const long long push = 4ll << 20;
    const std::string head =
        "POST /attendance HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(push) + "\r\n\r\n";
    const std::string body(static_cast<size_t>(push - 1), 'h');
    const long long before = live_heap_bytes();
    std::vector<int> taken;
    size_t refused = 0;
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        const int s = connect_from("127.0.0." + std::to_string(71 + i / 2), listener.port);
        ASSERT_GE(s, 0);
        ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(s, head));
        ASSERT_TRUE(test_tools::wait_until([&] { return listener.server->counts().heads == static_cast<unsigned>(i + 1); }, 30000));
        if (listener.server->counts().refused == refused) {
            taken.push_back(s);
            ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(s, body));
            const long long owed = static_cast<long long>(taken.size()) * (push - 1);
            ASSERT_TRUE(test_tools::wait_until([&] { return listener.server->counts().received == owed; }, 30000));
        } else {
            ++refused;
            EXPECT_EQ(read_to_end(s).rfind("HTTP/1.1 503", 0), 0u);
            ::close(s);
        }
    }
    const CEventHttpServer::Counts held = listener.server->counts();
    const long long grown = live_heap_bytes() - before;
    // 15 pushes of 4 MiB fit in the 63 MiB large pushes may take.
    EXPECT_EQ(taken.size(), 15u);
    EXPECT_EQ(refused, 9u);
    EXPECT_LE(held.heldPeak, CEventHttpServer::kHeldCap);
    EXPECT_EQ(held.held, 15 * push);
    // The held bodies and the library's buffers of the open connections (a few tens of KiB
    // each) are all the listener has taken from the heap.
    EXPECT_LE(grown, CEventHttpServer::kHeldCap + (4ll << 20)) << grown;
    EXPECT_GE(grown, 15 * push) << grown;
    EXPECT_EQ(exchange("127.0.0.89", listener.port, push_request("/heartbeat", "{\"deviceKey\":\"k\"}")).rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(listener.heartbeats.count(), 1u);
    for (int s : taken) ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(s, "h"));
    for (int s : taken) {
        EXPECT_EQ(read_to_end(s).rfind("HTTP/1.1 200", 0), 0u);
        ::close(s);
    }
    ASSERT_TRUE(test_tools::wait_until([&] { return listener.server->counts().held == 0; }, 30000));
    std::lock_guard<std::mutex> lk(listener.recognitions.m);
    ASSERT_EQ(listener.recognitions.pushes.size(), 15u);
    for (const auto& p : listener.recognitions.pushes) EXPECT_EQ(p.first, std::to_string(push));
}

std::string chunk(const std::string& bytes)
{
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    return size + bytes + "\r\n";
}

// With a cap of 512 KiB (64 KiB kept for small pushes): a body without an announced length is
// held as it arrives and refused with 503 once it would pass the cap; a small push still fits
// in the part kept for it, and a push taken before is read whole.
TEST(EventServerHeld, ABodyWithoutLengthIsHeldAsItArrives)
{
    CEventHttpServer::Options options;
    options.heldCap = 512 << 10;
    options.smallReserve = 64 << 10;
    ClockedServer listener(options);
    ASSERT_TRUE(listener.server->start());
    const std::string chunked = "POST /attendance HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n";
    const int first = connect_from("127.0.0.75", listener.port);
    ASSERT_GE(first, 0);
    ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(first, chunked + chunk(std::string(300 << 10, 'a'))));
    ASSERT_TRUE(test_tools::wait_until([&] { return listener.server->counts().held == (300 << 10); }, 30000));
    // A small push with a length takes its place in the whole cap.
    const int small = connect_from("127.0.0.76", listener.port);
    ASSERT_GE(small, 0);
    ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(
        small, "POST /attendance HTTP/1.1\r\nHost: a\r\nContent-Length: 60000\r\n\r\n"));
    ASSERT_TRUE(test_tools::wait_until([&] { return listener.server->counts().held == (300 << 10) + 60000; }, 30000));
    // 150 KiB more would pass the 448 KiB a large body may take.
    const int second = connect_from("127.0.0.77", listener.port);
    ASSERT_GE(second, 0);
    ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(second, chunked + chunk(std::string(150 << 10, 'b'))));
    // Refused as it passes the cap; what it still sends is dropped, and the answer comes at its end.
    ASSERT_TRUE(test_tools::wait_until([&] { return listener.server->counts().refused == 1; }, 30000));
    ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(second, chunk(std::string(100 << 10, 'b')) + "0\r\n\r\n"));
    const std::string refusal = read_to_end(second);
    EXPECT_EQ(refusal.rfind("HTTP/1.1 503", 0), 0u) << refusal << " errno " << errno;
    ::close(second);
    const CEventHttpServer::Counts c = listener.server->counts();
    EXPECT_EQ(c.refused, 1u);
    EXPECT_LE(c.heldPeak, options.heldCap);
    EXPECT_EQ(c.held, (300 << 10) + 60000);
    // A heartbeat still gets in; then both taken pushes end and are answered.
    EXPECT_EQ(exchange("127.0.0.78", listener.port, push_request("/heartbeat", "{}")).rfind("HTTP/1.1 200", 0), 0u);
    ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(first, chunk(std::string(100, 'a')) + "0\r\n\r\n"));
    EXPECT_EQ(read_to_end(first).rfind("HTTP/1.1 200", 0), 0u);
    ::close(first);
    ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(small, std::string(60000, 's')));
    EXPECT_EQ(read_to_end(small).rfind("HTTP/1.1 200", 0), 0u);
    ::close(small);
    ASSERT_TRUE(test_tools::wait_until([&] { return listener.server->counts().held == 0; }, 30000));
    EXPECT_EQ(listener.heartbeats.count(), 1u);
    std::lock_guard<std::mutex> lk(listener.recognitions.m);
    ASSERT_EQ(listener.recognitions.pushes.size(), 2u);
    EXPECT_EQ(listener.recognitions.pushes[0].first, std::to_string((300 << 10) + 100));
    EXPECT_EQ(listener.recognitions.pushes[1].first, "60000");
}

// An attacking address that holds what the listener lets it: connections whose heads announce
// a push and send nothing more, the largest announced length first, smaller on each refusal,
// up to the source's eight connections.
struct Hoarder {
    std::string from;
    std::vector<int> open;
    ~Hoarder()
    {
        for (int s : open) ::close(s);
    }
    // Closes what the listener ended (cut off, or answered), then takes what it can again.
    void refill(CEventHttpServer& server, int port)
    {
        for (auto it = open.begin(); it != open.end();) {
            if (readable(*it)) {
                ::close(*it);
                it = open.erase(it);
            } else {
                ++it;
            }
        }
        long long length = CEventHttpServer::kMaxBody;
        while (open.size() < CEventHttpServer::kConnectionsPerSource && length >= 1024) {
            const CEventHttpServer::Counts before = server.counts();
            const int s = connect_from(from, port);
            if (s < 0) return;
            if (!mirel_test::ScriptedHttpPeer::write_all(
                    s, "POST /attendance HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n")) {
                ::close(s);
                return;
            }
            // Read as a head, or closed at once (the source's connections not yet counted down).
            const bool head = test_tools::wait_until(
                [&] { return server.counts().heads > before.heads || readable(s); }, 30000);
            if (!head || server.counts().heads == before.heads) {
                ::close(s);
                return;
            }
            if (server.counts().refused > before.refused) {
                read_to_end(s);
                ::close(s);
                // A mebibyte less, then a small push's worth, then halves.
                length = length > (1ll << 20) ? length - (1ll << 20)
                         : length > CEventHttpServer::kSmallPush ? CEventHttpServer::kSmallPush
                                                                 : length / 2;
                continue;
            }
            open.push_back(s);
        }
    }
};

// Four addresses no terminal is logged in from take all they can of the held bytes and open
// their requests again as soon as the watchdog cuts them; for 20 s of the listener's clock a
// logged-in terminal's heartbeat from a fifth address is answered 200 every time, and the four
// hold no more than their shares.
TEST(EventServerShares, HoardingAddressesLeaveTheLoggedInTerminalsHeartbeatsServed)
{
    ClockedServer listener;
    const std::string terminal = "127.0.0.95";
    listener.server->setLoggedIn([&](const std::string& source) { return source == terminal; });
    ASSERT_TRUE(listener.server->start());
    Hoarder hoarders[4] = {{"127.0.0.91", {}}, {"127.0.0.92", {}}, {"127.0.0.93", {}}, {"127.0.0.94", {}}};
    size_t answered = 0;
    for (int second = 0; second <= 20; ++second) {
        SCOPED_TRACE(second);
        if (second) listener.at(second * 1000LL);
        for (Hoarder& h : hoarders) h.refill(*listener.server, listener.port);
        const CEventHttpServer::Counts c = listener.server->counts();
        EXPECT_LE(c.held, 4 * (CEventHttpServer::kSourceShare + CEventHttpServer::kSmallPush));
        const std::string answer =
            exchange(terminal, listener.port, push_request("/heartbeat", "{\"deviceKey\":\"k\",\"n\":" + std::to_string(second) + "}"));
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
        answered += answer.rfind("HTTP/1.1 200", 0) == 0;
    }
    EXPECT_EQ(answered, 21u);
    EXPECT_GT(listener.server->counts().cut, 0u);  // the hoarders were cut and came again
    std::lock_guard<std::mutex> lk(listener.heartbeats.m);
    ASSERT_EQ(listener.heartbeats.pushes.size(), 21u);
    for (const auto& p : listener.heartbeats.pushes) EXPECT_EQ(p.second, terminal);
}

// One source's held bytes: two whole pushes of the largest size, and of small pushes one
// push's worth, or a quarter of the small part for a logged-in terminal's address.
TEST(EventServerShares, EachSourceHoldsOnlyItsShare)
{
    ClockedServer listener;
    listener.server->setLoggedIn([](const std::string& source) { return source == "127.0.0.97"; });
    ASSERT_TRUE(listener.server->start());
    struct Case {
        const char* from;
        long long length;
        bool taken;
    } cases[] = {
        {"127.0.0.96", 4ll << 20, true},  {"127.0.0.96", 4ll << 20, true}, {"127.0.0.96", 4ll << 20, false},
        {"127.0.0.96", 60000, true},      {"127.0.0.96", 60000, false},    {"127.0.0.96", 1000, true},
        {"127.0.0.97", 60000, true},      {"127.0.0.97", 60000, true},     {"127.0.0.97", 60000, true},
        {"127.0.0.97", 60000, true},      {"127.0.0.97", 60000, false},
    };
    std::vector<int> open;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.length));
        const CEventHttpServer::Counts before = listener.server->counts();
        const int s = connect_from(c.from, listener.port);
        ASSERT_GE(s, 0);
        ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(
            s, "POST /attendance HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(c.length) + "\r\n\r\n"));
        ASSERT_TRUE(test_tools::wait_until([&] { return listener.server->counts().heads > before.heads; }, 30000));
        EXPECT_EQ(listener.server->counts().refused == before.refused, c.taken);
        if (c.taken) {
            open.push_back(s);
        } else {
            EXPECT_EQ(read_to_end(s).rfind("HTTP/1.1 503", 0), 0u);
            ::close(s);
        }
    }
    EXPECT_EQ(listener.server->counts().held, (8ll << 20) + 60000 + 1000 + 4 * 60000);
    for (int s : open) ::close(s);
    ASSERT_TRUE(test_tools::wait_until([&] { return listener.server->counts().held == 0; }, 30000));
}

// Handlers that hold each push until the test lets its source go on, and tell each entry.
struct HeldHandlers {
    std::mutex m;
    std::condition_variable cv;
    std::map<std::string, int> permits;
    bool all = false;
    std::vector<std::string> entered;  // source:body, in the order the handlers were entered
    void handle(const std::string& body, const std::string& source, bool hold)
    {
        std::unique_lock<std::mutex> lk(m);
        entered.push_back(source + ":" + body);
        cv.notify_all();
        if (!hold) return;
        cv.wait(lk, [&] { return all || permits[source] > 0; });
        if (!all) --permits[source];
    }
    void letGo(const std::string& source)
    {
        std::lock_guard<std::mutex> lk(m);
        ++permits[source];
        cv.notify_all();
    }
    void letAllGo()
    {
        std::lock_guard<std::mutex> lk(m);
        all = true;
        cv.notify_all();
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lk(m);
        return entered.size();
    }
    std::string at(size_t i)
    {
        std::lock_guard<std::mutex> lk(m);
        return i < entered.size() ? entered[i] : std::string();
    }
};

std::string slow_source(int i) { return "127.0.0." + std::to_string(110 + i); }

// Sixteen logged-in terminals whose handlers are slow take every delivery thread and have two
// more pushes each queued; a seventeenth terminal's push goes to the first thread that comes
// free, before the queued pushes of the terminal whose handler ended.
TEST(EventServerShares, ANewSourcesPushGoesToTheNextFreeDeliveryThread)
{
    HeldHandlers handlers;
    const int port = test_tools::free_port();
    CEventHttpServer server("127.0.0.1:" + std::to_string(port), nullptr,
                            [&](const std::string& body, const std::string& source) { handlers.handle(body, source, true); });
    server.setLoggedIn([](const std::string&) { return true; });
    ASSERT_TRUE(server.start());
    constexpr int kSlow = static_cast<int>(CEventHttpServer::kDeliveryThreads);
    std::vector<std::string> answers(kSlow * 3 + 1);
    std::vector<JoiningThread> senders;
    auto send = [&](size_t slot, const std::string& from, const std::string& body) {
        senders.emplace_back([&, slot, from, body] { answers[slot] = exchange(from, port, push_request("/attendance", body)); });
    };
    struct LetAllGo {
        HeldHandlers& h;
        ~LetAllGo() { h.letAllGo(); }
    } letAllGo{handlers};
    for (int i = 0; i < kSlow; ++i) send(size_t(i), slow_source(i), "first");
    ASSERT_TRUE(test_tools::wait_until([&] { return handlers.count() == size_t(kSlow); }, 30000));
    for (int round = 1; round <= 2; ++round) {
        for (int i = 0; i < kSlow; ++i) send(size_t(round * kSlow + i), slow_source(i), "queued" + std::to_string(round));
        ASSERT_TRUE(test_tools::wait_until([&] { return server.waiting() == size_t(round * kSlow); }, 30000));
    }
    send(answers.size() - 1, "127.0.0.140", "new");
    ASSERT_TRUE(test_tools::wait_until([&] { return server.waiting() == size_t(2 * kSlow + 1); }, 30000));
    EXPECT_EQ(handlers.count(), size_t(kSlow));  // every thread is held
    // One handler time: the first terminal's handler ends.
    handlers.letGo(slow_source(0));
    ASSERT_TRUE(test_tools::wait_until([&] { return handlers.count() == size_t(kSlow + 1); }, 30000));
    EXPECT_EQ(handlers.at(size_t(kSlow)), "127.0.0.140:new");
    handlers.letAllGo();
    senders.clear();
    for (const std::string& a : answers) EXPECT_EQ(a.rfind("HTTP/1.1 200", 0), 0u) << a;
}

// Sixteen addresses no terminal is logged in from, with slow handlers, take only the delivery
// threads not kept: a logged-in terminal's push reaches its handler while all of theirs are
// still held.
TEST(EventServerShares, SourcesWithoutLoginLeaveThreadsForTheLoggedInTerminals)
{
    HeldHandlers handlers;
    const int port = test_tools::free_port();
    const std::string terminal = "127.0.0.141";
    CEventHttpServer server("127.0.0.1:" + std::to_string(port), nullptr,
                            [&](const std::string& body, const std::string& source) {
                                handlers.handle(body, source, source != terminal);
                            });
    server.setLoggedIn([&](const std::string& source) { return source == terminal; });
    ASSERT_TRUE(server.start());
    constexpr int kSlow = static_cast<int>(CEventHttpServer::kDeliveryThreads);
    constexpr size_t kOpen = CEventHttpServer::kDeliveryThreads - CEventHttpServer::kKeptThreads;
    std::vector<std::string> answers(kSlow + 1);
    std::vector<JoiningThread> senders;
    struct LetAllGo {
        HeldHandlers& h;
        ~LetAllGo() { h.letAllGo(); }
    } letAllGo{handlers};
    for (int i = 0; i < kSlow; ++i)
        senders.emplace_back([&, i] { answers[size_t(i)] = exchange(slow_source(i), port, push_request("/attendance", "slow")); });
    ASSERT_TRUE(test_tools::wait_until(
        [&] { return handlers.count() == kOpen && server.waiting() == size_t(kSlow) - kOpen; }, 30000))
        << handlers.count() << " handlers entered, " << server.waiting() << " waiting";
    senders.emplace_back([&] { answers[size_t(kSlow)] = exchange(terminal, port, push_request("/attendance", "mine")); });
    ASSERT_TRUE(test_tools::wait_until([&] { return handlers.count() == kOpen + 1; }, 30000));
    EXPECT_EQ(handlers.at(kOpen), terminal + ":mine");
    EXPECT_EQ(server.waiting(), size_t(kSlow) - kOpen);
    handlers.letAllGo();
    senders.clear();
    for (const std::string& a : answers) EXPECT_EQ(a.rfind("HTTP/1.1 200", 0), 0u) << a;
}

}  // namespace
