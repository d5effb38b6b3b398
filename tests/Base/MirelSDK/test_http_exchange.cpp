// The SDK's HTTP client against a scripted terminal on loopback: what a reply of every framing
// gives the caller, the reply cap, the request the terminal sees, and the result and code of
// every kind of failed connection.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "MirelSDK.h"
#include "http/HttpExchange.h"
#include "support/scripted_http_peer.h"

namespace {

using mirel::HttpRequest;
using mirel_test::ScriptedHttpPeer;

ScriptedHttpPeer::Script answer(const std::string& bytes)
{
    return [bytes](int fd, const std::string&) { ScriptedHttpPeer::write_all(fd, bytes); };
}

TEST(HttpExchange, RepliesOfEveryFramingGiveTheirBody)
{
    struct Case {
        const char* name;
        std::string reply;
        std::string body;
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n4;x=y\r\ndefg\r\n0\r\n\r\n", "abcdefg"},
        {"until close", "HTTP/1.1 200 OK\r\n\r\nto the end", "to the end"},
        {"a refusal still is a reply", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\nbusy", "busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpPeer peer("127.0.0.1", answer(c.reply));
        ASSERT_GT(peer.port(), 0);
        std::string reply = "stale";
        EXPECT_EQ(HttpRequest(peer.url("/x"), "", &reply, 5000), mirel::kHttpReply);
        EXPECT_EQ(reply, c.body);
    }
}

TEST(HttpExchange, TheTerminalSeesAGetWithoutBodyAndAFormPostWithOne)
{
    ScriptedHttpPeer peer("127.0.0.1", answer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}"));
    ASSERT_GT(peer.port(), 0);
    std::string reply;
    ASSERT_EQ(HttpRequest(peer.url("/getDeviceKey?pass=1"), "", &reply, 5000), mirel::kHttpReply);
    ASSERT_EQ(HttpRequest(peer.url("/setPassWord"), "oldPass=a&newPass=b", &reply, 5000), mirel::kHttpReply);
    const auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].rfind("GET /getDeviceKey?pass=1 HTTP/1.1\r\n", 0), 0u) << seen[0];
    EXPECT_NE(seen[0].find("\r\nContent-Length: 0\r\n"), std::string::npos) << seen[0];
    EXPECT_EQ(seen[0].find("Content-Type"), std::string::npos) << seen[0];
    EXPECT_NE(seen[0].find("\r\nHost: 127.0.0.1:"), std::string::npos) << seen[0];
    EXPECT_EQ(seen[1].rfind("POST /setPassWord HTTP/1.1\r\n", 0), 0u) << seen[1];
    EXPECT_NE(seen[1].find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << seen[1];
    EXPECT_NE(seen[1].find("\r\nContent-Length: 19\r\n"), std::string::npos) << seen[1];
    EXPECT_EQ(seen[1].substr(seen[1].size() - 19), "oldPass=a&newPass=b");
}

// A chunk size that wraps an unsigned sum, followed by short lines and a proper end: no body
// may come of it, however the lines repeat.
TEST(HttpExchange, AChunkSizeNearTheTopOfItsRangeIsNoReply)
{
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "ab\r\n";
    ScriptedHttpPeer peer("127.0.0.1", answer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                              "fffffffffffffffe\r\n" + lines + "0\r\n\r\n"));
    ASSERT_GT(peer.port(), 0);
    std::string reply;
    EXPECT_EQ(HttpRequest(peer.url("/x"), "", &reply, 5000), mirel::kHttpNoReply);
    EXPECT_EQ(reply.size(), 0u);
}

TEST(HttpExchange, RepliesPastTheCapAreNoReply)
{
    // 64 MiB is the most a terminal's reply may hold.
    const size_t over = (64u << 20) + 1;
    {
        SCOPED_TRACE("announced length");
        ScriptedHttpPeer peer("127.0.0.1",
                              answer("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(over) + "\r\n\r\nabc"));
        std::string reply;
        EXPECT_EQ(HttpRequest(peer.url("/x"), "", &reply, 5000), mirel::kHttpNoReply);
        EXPECT_TRUE(reply.empty());
    }
    {
        SCOPED_TRACE("chunks without end");
        ScriptedHttpPeer peer("127.0.0.1", [](int fd, const std::string&) {
            if (!ScriptedHttpPeer::write_all(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
            const std::string chunk = "100000\r\n" + std::string(0x100000, 'z') + "\r\n";
            for (int i = 0; i < 80; ++i)
                if (!ScriptedHttpPeer::write_all(fd, chunk)) return;
            ScriptedHttpPeer::write_all(fd, "0\r\n\r\n");
        });
        std::string reply;
        EXPECT_EQ(HttpRequest(peer.url("/x"), "", &reply, 20000), mirel::kHttpNoReply);
        EXPECT_TRUE(reply.empty());
    }
}

TEST(HttpExchange, RepliesCutShortAreNoReply)
{
    for (const char* cut : {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc",
                            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", "HTTP/1.1 200 O", ""}) {
        SCOPED_TRACE(cut);
        ScriptedHttpPeer peer("127.0.0.1", answer(cut));
        std::string reply;
        EXPECT_EQ(HttpRequest(peer.url("/x"), "", &reply, 5000), mirel::kHttpNoReply);
        EXPECT_TRUE(reply.empty());
    }
}

// Every failed connect is "no reply" (code 22) whatever the reason; only an address that
// cannot start a request is code 21.
TEST(HttpExchange, EveryFailedConnectIsNoReplyAndOnlyAnUnusableAddressIsNotStarted)
{
    int refusedPort = 0;
    {
        ScriptedHttpPeer gone("127.0.0.1", answer(""));
        refusedPort = gone.port();
    }
    ASSERT_GT(refusedPort, 0);
    struct Case {
        const char* name;
        std::string url;
        int status;
    } cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(refusedPort) + "/", mirel::kHttpNoReply},
        {"network unreachable", "http://224.0.0.1:80/", mirel::kHttpNoReply},
        {"no such host", "http://no-such-terminal.invalid:80/", mirel::kHttpNoReply},
        {"not http", "ftp://127.0.0.1/x", mirel::kHttpNotStarted},
        {"no address at all", "", mirel::kHttpNotStarted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reply = "stale";
        const int status = HttpRequest(c.url, "", &reply, 3000);
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(reply.empty());
        EXPECT_EQ(mirel::ExchangeErrorCode(status), c.status == mirel::kHttpNoReply ? MRL_ERR_NO_REPLY : MRL_ERR_EXCHANGE);
    }
}

TEST(HttpExchange, TerminalsNamedByHostNameAreReached)
{
    ScriptedHttpPeer peer("127.0.0.1", answer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    ASSERT_GT(peer.port(), 0);
    std::string reply;
    EXPECT_EQ(HttpRequest("http://localhost:" + std::to_string(peer.port()) + "/x", "", &reply, 5000), mirel::kHttpReply);
    EXPECT_EQ(reply, "ok");
}

// A terminal that accepts and never answers costs the caller its wait, then "no reply". The
// wait is counted on a clock of the test's own that moves 50 ms each time it is read: the
// exchange ends on the first look past its 200 ms, never before. (Past 20 reads the clock
// jumps an hour, so a wait counted in other units fails here at once, and the steady clock's
// turn is left out.) Once more on the steady clock, which only has to end it.
TEST(HttpExchange, ASilentTerminalEndsWithTheWait)
{
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "the test's clock" : "the steady clock");
        int release[2];
        ASSERT_EQ(pipe(release), 0);
        int reads = 0;
        long long last = 0;
        const mirel::WaitClock stepping = [&] {
            ++reads;
            last = reads > 20 ? 3600000 : 50ll * reads;
            return last;
        };
        {
            ScriptedHttpPeer peer("127.0.0.1", [&](int, const std::string&) {
                char b;
                (void)!::read(release[0], &b, 1);
            });
            std::string reply;
            EXPECT_EQ(HttpRequest(peer.url("/x"), "", &reply, 200, own ? stepping : mirel::WaitClock()),
                      mirel::kHttpNoReply);
            (void)!::write(release[1], "x", 1);
        }
        ::close(release[0]);
        ::close(release[1]);
        if (own) {
            // Read first at 50: the wait ends at the first reading of 250 or more.
            EXPECT_EQ(last, 250);
            EXPECT_EQ(reads, 5);
            if (HasFailure()) return;
        }
    }
}

}  // namespace
