// The push listener against raw senders on loopback: the answers, empty pushes, oversized
// ones, and senders that trickle, stall or open too many connections while ordinary pushes
// go on being answered and handed over.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../Ftp/support/loopback_tools.h"
#include "http/EventHttpServer.h"
#include "support/scripted_http_peer.h"

namespace {

using mirel::CEventHttpServer;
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

// A connection from `from`; -1 when it cannot be made. Reads give up after 60 s so a listener
// that never answers fails the test instead of hanging it.
int connect_from(const std::string& from, int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &a.sin_addr);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    timeval guard{60, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

std::string read_to_end(int s)
{
    std::string in;
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(s, buf, sizeof buf, 0)) > 0) in.append(buf, static_cast<size_t>(n));
    return in;
}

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
            "127.0.0.1:" + std::to_string(port_),
            [this](const std::string& body, const std::string& source) {
                std::lock_guard<std::mutex> lk(heartbeats_.m);
                heartbeats_.pushes.emplace_back(body, source);
            },
            [this](const std::string& body, const std::string& source) {
                std::lock_guard<std::mutex> lk(recognitions_.m);
                recognitions_.pushes.emplace_back(body, source);
            });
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

// A sender fast enough for the rate but never done is cut off by the deadline for the whole
// request; nothing of it reaches a handler.
TEST_F(EventServer, ARequestThatNeverEndsIsCutOffByItsDeadline)
{
    const int s = connect_from("127.0.0.63", port_);
    ASSERT_GE(s, 0);
    ASSERT_TRUE(mirel_test::ScriptedHttpPeer::write_all(
        s, "POST /attendance HTTP/1.1\r\nHost: a\r\nContent-Length: 4000000\r\n\r\n"));
    const std::string part(4096, 'y');
    size_t sent = 0;
    for (;;) {
        if (!mirel_test::ScriptedHttpPeer::write_all(s, part)) break;
        sent += part.size();
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, 200) > 0) break;
    }
    EXPECT_EQ(read_to_end(s), "");
    ::close(s);
    EXPECT_LT(sent, 4000000u);
    EXPECT_EQ(recognitions_.count(), 0u);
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
            s, "POST /heartbeat HTTP/1.1\r\nHost: a\r\nContent-Length: 4000000\r\n\r\n"));
        // Fed fast enough to stay within the rate, so only the cap can refuse the next one.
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

}  // namespace
