// The epoll engine and its TCP client: start and stop, receives and the peer's close, a large
// send reported once, the send queue and its limit, the aborted path of a close, and retired
// records freed by the maintenance pass on the test's clock.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/IocpEngine.h"
#include "engine/TcpClient.h"
#include "support/face_terminal_peer.h"
#include "FreePort.h"

namespace {

using test_tools::wait_until;

// Engine time in milliseconds, shared by the tests of this process and not set back between them,
// so each test adds to it and judges by differences. Atomic, since the tick source may be asked
// from another thread while a test moves it.
std::atomic<uint64_t> g_tick{1000000};

// Gives each test a running engine and expects to find one running at the end: TearDown wants 1
// from StopIOCP, so a test that stops the engine itself has to start it again before it returns.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the start, so the engine has no moment on another clock. The lambda captures
        // nothing and reads the global.
        iocp::SetTickSource([] { return g_tick.load(); });
        ASSERT_EQ(iocp::StartIOCP(), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(iocp::StopIOCP(), 1);
        // Taken away after the stop, the reverse of SetUp's order, so the running engine keeps one
        // clock throughout.
        iocp::SetTickSource(nullptr);
    }
};

// A listening socket on loopback for the client to connect to. It owns the listener and closes it
// at the end of the scope; descriptors returned by accept() belong to the test, which closes them.
struct Server {
    int listener = -1;
    int port = 0;
    explicit Server(int receiveBuffer = 0)
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        // Set before listen(), because accepted sockets inherit the size from the listener. A
        // small buffer makes a large send stall until the peer reads; 0 keeps the system's
        // default.
        if (receiveBuffer) setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the zeroed address is 0, so the kernel picks a free one, and getsockname()
        // below reads back which.
        bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener, 8);
        socklen_t len = sizeof a;
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Server() { ::close(listener); }
    // Blocks until a connection is waiting. The tests connect first, and the kernel completes the
    // handshake through the backlog, so one thread can do both in turn.
    int accept() { return ::accept(listener, nullptr, nullptr); }
};

// Collects n bytes from a stream that may deliver them in pieces. The result is shorter if the
// peer closes or an error comes first, so callers compare size or content; with the connection
// open and too few bytes sent, it blocks.
std::string read_exactly(int fd, size_t n)
{
    std::string out;
    char buf[65536];
    while (out.size() < n) {
        // The request is capped at what is still missing, so bytes after the n stay in the socket
        // for the next read. For n = 102400 a full first read takes 65536 and the next asks for
        // 36864.
        const ssize_t r = ::recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
        if (r <= 0) break;
        out.append(buf, static_cast<size_t>(r));
    }
    return out;
}

// Records what the client reports, for the test to compare. The callbacks may run on engine
// threads, so the string and vectors are touched under m, while the disconnect counter is atomic
// and read without it. Each test declares its Owner before the client, so the client is destroyed
// first and has a live listener until then.
struct Owner : iocp::ITPListener {
    std::mutex m;
    std::string data;
    std::vector<std::pair<int, int>> results;  // send id, ok
    std::atomic<int> disconnects{0};
    int onData(int, int, const unsigned char* d, int n) override
    {
        // Reads one byte past the n received: the buffer handed over must be longer than the data
        // and hold a zero there, so it can also be read as a C string.
        EXPECT_EQ(d[n], 0);
        std::lock_guard<std::mutex> lk(m);
        data.append(reinterpret_cast<const char*>(d), static_cast<size_t>(n));
        return 1;
    }
    int onSendResult(int, int, int id, int ok) override
    {
        std::lock_guard<std::mutex> lk(m);
        results.emplace_back(id, ok);
        return 1;
    }
    int onDisconnect(int, int) override
    {
        ++disconnects;
        return 1;
    }
    struct Connected {
        std::string address;
        int port, ok;
    };
    std::vector<Connected> connects;
    int onConnect(int, int, const char* address, int port, int ok) override
    {
        std::lock_guard<std::mutex> lk(m);
        connects.push_back({address, port, ok});
        return 0;
    }
    // Takes m itself, and std::mutex is not recursive, so neither this nor resultCount() may be
    // called with m held. The tests wait on the counts first and lock afterwards to look at the
    // entries.
    size_t connectCount()
    {
        std::lock_guard<std::mutex> lk(m);
        return connects.size();
    }
    size_t resultCount()
    {
        std::lock_guard<std::mutex> lk(m);
        return results.size();
    }
};

// Makes a send buffer of n equal bytes. The local string dies on return, so the buffer has to hold
// its own copy of them; n must fit in an int32_t.
Kx_OS::CRefPtr<CAutoBuffer> bytes(size_t n, char fill)
{
    std::string s(n, fill);
    return Kx_OS::CRefPtr<CAutoBuffer>(CAutoBuffer::CreateAutoBufferCopy(static_cast<int32_t>(n), s.data()));
}

TEST_F(EngineTest, StartsOnceWithItsWorkers)
{
    // A start while the engine runs is refused with -12 and leaves the running one in place, as
    // the worker count below shows.
    EXPECT_EQ(iocp::StartIOCP(), -12);
    // hardware_concurrency() may return 0 when the number is unknown. Four cores give 2 * 4 + 2 =
    // 10 workers; 0 gives 2, which is not above 2, so 8 are expected instead.
    const int expected = 2 * static_cast<int>(std::thread::hardware_concurrency()) + 2;
    EXPECT_EQ(iocp::WorkerCount(), expected > 2 ? expected : 8);
    EXPECT_EQ(iocp::StopIOCP(), 1);
    EXPECT_EQ(iocp::WorkerCount(), 0);
    // Shows that a stopped engine can start again, and gives TearDown the running engine it
    // expects to stop.
    EXPECT_EQ(iocp::StartIOCP(), 0);
}

TEST_F(EngineTest, ClientConnectsReceivesSendsAndHearsTheClose)
{
    Owner owner;
    iocp::TPTCPClient client(&owner, 0);
    Server closedServer;
    const int closedPort = closedServer.port;
    ::close(closedServer.listener);
    // Puts a valid descriptor back for the destructor, which would otherwise close an old number
    // that another socket may hold by then. The new socket is not bound, so connects to closedPort
    // are still refused.
    closedServer.listener = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(client.Connect("127.0.0.1", closedPort, 1500), -20);
    EXPECT_EQ(client.GetState(), iocp::TPTCPClient::kFailed);
    const int firstId = client.ConnectionId();

    Server server(4096);
    ASSERT_EQ(client.Connect("127.0.0.1", server.port, 1500), 0);
    // The failed attempt had an id of its own: the next connect does not take it over, so a late
    // event of the old attempt can be told apart.
    EXPECT_NE(client.ConnectionId(), firstId);
    // A client that is already connected answers -2 and keeps its connection, over which the
    // exchange below runs.
    EXPECT_EQ(client.Connect("127.0.0.1", server.port, 1500), -2);
    const int peer = server.accept();
    ASSERT_GE(peer, 0);

    ASSERT_EQ(::send(peer, "abc", 3, 0), 3);
    EXPECT_TRUE(wait_until([&] {
        std::lock_guard<std::mutex> lk(owner.m);
        return owner.data == "abc";
    }));

    // 100 kB go out in parts: one result, after the last part.
    EXPECT_EQ(client.Send(7, bytes(100 * 1024, 'x')), 1);
    const std::string got = read_exactly(peer, 100 * 1024);
    EXPECT_EQ(got, std::string(100 * 1024, 'x'));
    ASSERT_TRUE(wait_until([&] { return owner.resultCount() == 1; }));
    {
        std::lock_guard<std::mutex> lk(owner.m);
        EXPECT_EQ(owner.results[0], std::make_pair(7, 1));
    }
    // Tried while still connected, so -1 stands for the missing buffer, as against -2 for the lost
    // connection further down.
    EXPECT_EQ(client.Send(8, Kx_OS::CRefPtr<CAutoBuffer>()), -1);

    // The peer closes: one notice, and sends are refused.
    ::close(peer);
    ASSERT_TRUE(wait_until([&] { return owner.disconnects.load() == 1; }));
    EXPECT_EQ(client.Send(9, bytes(10, 'y')), -2);
    // The refused send must not raise a second notice of the same close.
    EXPECT_EQ(owner.disconnects.load(), 1);

    // The closed connection's record is freed once 30 s of engine time have passed.
    EXPECT_GE(iocp::RetiredCount(), 1u);
    // The limit is strict: the clock has stood still until now, so at exactly 30000 ms the record
    // must still be there, and the one millisecond added below lets the next pass free it.
    g_tick += 30000;
    iocp::RunMaintenancePass();
    EXPECT_GE(iocp::RetiredCount(), 1u);
    g_tick += 1;
    iocp::RunMaintenancePass();
    EXPECT_EQ(iocp::RetiredCount(), 0u);
    EXPECT_EQ(iocp::ActiveCount(), 0u);
}

TEST_F(EngineTest, ConnectFromBindsTheLocalEndAndABindThatFailsMakesNoConnection)
{
    Owner owner;
    iocp::TPTCPClient client(&owner, 0);
    EXPECT_EQ(client.GetListener(), &owner);
    Server server;
    // The local port of the listening socket is taken; a local address must be dotted IPv4.
    const struct {
        const char* local;
        int localPort;
    } refused[] = {{"127.0.0.1", server.port}, {"local-host", 40000}};
    for (const auto& c : refused) {
        // A failed bind returns -4 and leaves the client idle, whereas the refused connect in the
        // test above left it in kFailed. The same client can then connect from a good port.
        EXPECT_EQ(client.ConnectFrom(c.local, c.localPort, "127.0.0.1", server.port), -4) << c.local;
        EXPECT_EQ(client.GetState(), iocp::TPTCPClient::kIdle) << c.local;
    }

    const int local = testsupport::FreePort();
    ASSERT_EQ(client.ConnectFrom("127.0.0.1", local, "127.0.0.1", server.port), 0);
    EXPECT_EQ(client.GetState(), iocp::TPTCPClient::kConnected);
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const int peer = ::accept(server.listener, reinterpret_cast<sockaddr*>(&from), &len);
    ASSERT_GE(peer, 0);
    // The port the peer sees is the requested one, which proves that the bind took effect and the
    // kernel did not choose another.
    EXPECT_EQ(ntohs(from.sin_port), local);
    ASSERT_EQ(::send(peer, "hi", 2, 0), 2);
    EXPECT_TRUE(wait_until([&] {
        std::lock_guard<std::mutex> lk(owner.m);
        return owner.data == "hi";
    }));
    // With the listener taken away before Close(), the client has nobody to tell, and the Owner's
    // count must still be 0 at the end.
    client.SetListener(nullptr);
    EXPECT_EQ(client.GetListener(), nullptr);
    client.Close();
    ::close(peer);
    EXPECT_EQ(owner.disconnects.load(), 0);
}

// An asynchronous connect returns at once and reports its end; a failed one is closed by the
// engine's closer thread, after which the client connects again.
TEST_F(EngineTest, AnAsynchronousConnectReportsItsEndAndTheCloserFinishesItsClose)
{
    Owner owner;
    iocp::TPTCPClient client(&owner, 0);
    Server closedServer;
    const int closedPort = closedServer.port;
    ::close(closedServer.listener);
    closedServer.listener = socket(AF_INET, SOCK_STREAM, 0);
    // A refusal on loopback may show at once, as -6 from this call, or later through onConnect
    // with ok = 0. The test accepts both and remembers which it was, since that decides how many
    // connect reports exist further down.
    const int refused = client.ConnectAsync("127.0.0.1", closedPort);
    if (refused == 0) {
        // The refusal arrives as the connect's end.
        ASSERT_TRUE(wait_until([&] { return owner.connectCount() == 1; }));
        std::lock_guard<std::mutex> lk(owner.m);
        EXPECT_EQ(owner.connects[0].address, "127.0.0.1");
        EXPECT_EQ(owner.connects[0].port, closedPort);
        EXPECT_EQ(owner.connects[0].ok, 0);
    } else {
        EXPECT_EQ(refused, -6);  // the refusal came back from connect() itself
    }
    EXPECT_NE(client.GetState(), iocp::TPTCPClient::kConnected);
    EXPECT_EQ(client.Send(1, bytes(4, 'z')), -2);

    Server server;
    int rc = -2;
    // The socket of the failed attempt goes once the closer has finished its close.
    ASSERT_TRUE(wait_until([&] { return (rc = client.ConnectAsync("127.0.0.1", server.port)) != -2; }));
    ASSERT_EQ(rc, 0);
    // How many reports the refused attempt left, and so the index of the new one: 1 if the refusal
    // came through onConnect, 0 if the call itself returned -6.
    const size_t before = refused == 0 ? 1 : 0;
    ASSERT_TRUE(wait_until([&] { return owner.connectCount() == before + 1; }));
    {
        std::lock_guard<std::mutex> lk(owner.m);
        EXPECT_EQ(owner.connects[before].port, server.port);
        EXPECT_EQ(owner.connects[before].ok, 1);
    }
    EXPECT_EQ(client.GetState(), iocp::TPTCPClient::kConnected);
    const int peer = server.accept();
    ASSERT_GE(peer, 0);
    ASSERT_EQ(::send(peer, "abc", 3, 0), 3);
    EXPECT_TRUE(wait_until([&] {
        std::lock_guard<std::mutex> lk(owner.m);
        return owner.data == "abc";
    }));
    EXPECT_EQ(client.Send(9, bytes(5, 'q')), 1);
    EXPECT_EQ(read_exactly(peer, 5), "qqqqq");
    ASSERT_TRUE(wait_until([&] { return owner.resultCount() == 1; }));
    ::close(peer);
    ASSERT_TRUE(wait_until([&] { return owner.disconnects.load() == 1; }));

    // From a local end; the destructor waits for the closer to finish the close.
    {
        Owner other;
        iocp::TPTCPClient second(&other, 0);
        const int local = testsupport::FreePort();
        ASSERT_EQ(second.ConnectAsyncFrom("127.0.0.1", local, "127.0.0.1", server.port), 0);
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const int peer2 = ::accept(server.listener, reinterpret_cast<sockaddr*>(&from), &len);
        ASSERT_GE(peer2, 0);
        EXPECT_EQ(ntohs(from.sin_port), local);
        // The connect's report is awaited before the peer closes, so the block ends on a finished
        // connect. The second client is then destroyed before its listener, being declared after
        // it.
        ASSERT_TRUE(wait_until([&] { return other.connectCount() == 1; }));
        ::close(peer2);
    }
    // The second client has a listener of its own, so neither its connect nor its end may show up
    // here.
    EXPECT_EQ(owner.disconnects.load(), 1);
}

TEST_F(EngineTest, TheClientTracesAReceiveNoOwnerTookAndEveryDisconnect)
{
    Owner owner;
    iocp::TPTCPClient client(&owner, 0);
    Server server;
    ASSERT_EQ(client.Connect("127.0.0.1", server.port, 1500), 0);
    const int peer = server.accept();
    ASSERT_GE(peer, 0);
    const int id = client.ConnectionId();

    // Capturing starts before the failed receive and ends after the owner has heard of the
    // disconnect, so both trace lines fall inside it.
    testing::internal::CaptureStderr();
    // A failed receive on a live connection is offered to nobody: only the trace tells.
    unsigned char buffer[8] = {};
    // Called straight from the test in the engine's place, with length 0 and ok = 0. The
    // connection is still up, which is why the trace says online and why the real close below
    // still gives its one notice.
    client.onIORead(0, id, buffer, 0, nullptr, 0);
    ::close(peer);
    ASSERT_TRUE(wait_until([&] { return owner.disconnects.load() == 1; }));
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_NE(err.find("[***-^-***-^-***-^-***-^-***-^-***] listener=(0), connectid=" + std::to_string(id) +
                       ", data len=0, Post status=Recv failure, online\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("[[[[[[[[[[[[[onIODisconnect[3] connid : " + std::to_string(id) +
                       ", passiv = 0, reason : 0 >>>>>>>>>>>>>>>>\n"),
              std::string::npos)
        << err;
    {
        std::lock_guard<std::mutex> lk(owner.m);
        EXPECT_TRUE(owner.data.empty());
    }
}

TEST_F(EngineTest, TheSendQueueKeepsOrderUpToItsLimit)
{
    Owner owner;
    iocp::TPTCPClient client(&owner, 0);
    // The small receive buffer keeps the first send from draining into the kernel. Were it to
    // leave at once, the queue would empty as it filled and the limit would not be met.
    Server server(4096);
    ASSERT_EQ(client.Connect("127.0.0.1", server.port, 1500), 0);
    const int peer = server.accept();
    // The first send is too large to leave at once while the peer reads nothing.
    const size_t first = 8u << 20;
    ASSERT_EQ(client.Send(0, bytes(first, 'a')), 1);
    // With the first send still under way, 1001 more are taken and the next is refused with -3.
    // Each must return 1 for the count to hold, hence ASSERT, with the failing id in the message.
    for (int i = 1; i <= 1001; ++i) ASSERT_EQ(client.Send(i, bytes(4, 'b')), 1) << i;
    EXPECT_EQ(client.Send(1002, bytes(4, 'c')), -3);
    // 8388608 + 4004 = 8392612 bytes. Reading them is what lets the queue move; the refused send
    // adds nothing to them.
    EXPECT_EQ(read_exactly(peer, first + 1001 * 4).size(), first + 1001 * 4);
    // 1002 results for ids 0 to 1001. They come in the order of the sends, so the index below
    // equals the id, and the refused id 1002 gets no result at all.
    ASSERT_TRUE(wait_until([&] { return owner.resultCount() == 1002; })) << owner.resultCount();
    {
        std::lock_guard<std::mutex> lk(owner.m);
        for (int i = 0; i <= 1001; ++i) EXPECT_EQ(owner.results[i], std::make_pair(i, 1));
    }
    client.Close();
    ::close(peer);
    EXPECT_EQ(owner.disconnects.load(), 0);  // the owner closed it: no notice
}

// The heartbeat goes out once per interval on the owner's timer, internal and unreported.
TEST_F(EngineTest, TheHeartbeatGoesOutOncePerIntervalAndIsReportedToNobody)
{
    Owner owner;
    iocp::TPTCPClient client(&owner, 0);
    // A null text or a length of zero or less is refused with -1, here even before there is a
    // connection.
    EXPECT_EQ(client.SetHeartbeat(nullptr, 1, 5), -1);
    EXPECT_EQ(client.SetHeartbeat("A", 0, 5), -1);
    EXPECT_EQ(client.SetHeartbeat("A", -1, 5), -1);
    Server server;
    ASSERT_EQ(client.Connect("127.0.0.1", server.port, 1500), 0);
    const int peer = server.accept();
    ASSERT_GE(peer, 0);
    ASSERT_EQ(client.SetHeartbeat("A", 1, 5), 0);
    EXPECT_EQ(client.OnTimer(), 0);   // the first is due at once
    // Same tick as the call before, so nothing may go out. The timer returns 0 whether it sent or
    // not, so only the bytes read by the peer can tell.
    EXPECT_EQ(client.OnTimer(), 0);
    g_tick += 5000;
    EXPECT_EQ(client.OnTimer(), 0);   // not more than the interval yet
    // A second heartbeat text tells which call sent what.
    ASSERT_EQ(client.SetHeartbeat("B", 1, 5), 0);
    // Now 5001 ms after the first heartbeat, just past the 5 s interval. Setting the new text a
    // millisecond earlier has not put the due time off.
    g_tick += 1;
    EXPECT_EQ(client.OnTimer(), 0);
    // An extra send by either of the two quiet calls would have put a second A before the B.
    EXPECT_EQ(read_exactly(peer, 2), "AB");
    ASSERT_EQ(client.Send(7, bytes(3, 'z')), 1);
    EXPECT_EQ(read_exactly(peer, 3), "zzz");
    ASSERT_TRUE(wait_until([&] { return owner.resultCount() == 1; }));
    {
        std::lock_guard<std::mutex> lk(owner.m);
        // Results come in the order of the sends, so a heartbeat's would stand before the 7. Its
        // absence shows that heartbeats are not reported.
        EXPECT_EQ(owner.results, (std::vector<std::pair<int, int>>{{7, 1}}));
    }
    EXPECT_EQ(client.GetState(), iocp::TPTCPClient::kConnected);
    client.Close();
    ::close(peer);
}

// A connection that hears nothing for longer than its time-out (60 s, or twice the heartbeat
// interval) is ended by the timer with one notice; what arrives renews it. Lost for more than
// 80 s, it tells the owner again at every call and writes its line to the network log.
TEST_F(EngineTest, TheTimerEndsASilentConnectionAndKeepsTellingOfALostOne)
{
    // A writable array, because mkdtemp() replaces the six X in place; the log's path is built
    // from the result.
    char folder[] = "/tmp/mirel_net_log_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string log = std::string(folder) + "/net.txt";
    setenv("ORVANE_MIREL_NET_LOG", log.c_str(), 1);
    struct Case { int interval; uint64_t timeoutMs; };
    // Without a heartbeat the time-out is 60 s; with an interval of 7 s it is twice that, 14 s.
    for (const Case c : {Case{0, 60000}, Case{7, 14000}}) {
        SCOPED_TRACE(c.interval);
        Owner owner;
        iocp::TPTCPClient client(&owner, 0);
        Server server;
        ASSERT_EQ(client.Connect("127.0.0.1", server.port, 1500), 0);
        const int peer = server.accept();
        ASSERT_GE(peer, 0);
        if (c.interval) {
            ASSERT_EQ(client.SetHeartbeat("H", 1, c.interval), 0);
        }
        g_tick += c.timeoutMs - 1000;
        ASSERT_EQ(::send(peer, "x", 1, 0), 1);
        // The byte must have arrived before the clock moves again, or the receive would be stamped
        // with the later time and the limits below would shift.
        ASSERT_TRUE(wait_until([&] {
            std::lock_guard<std::mutex> lk(owner.m);
            return owner.data == "x";
        }));
        // For the 60 s case this is 119 s after the connect but exactly 60 s after the byte. Still
        // being connected shows that the receive renewed the time and that the limit itself is not
        // yet too late; one more millisecond is.
        g_tick += c.timeoutMs;
        EXPECT_FALSE(client.IsTimeout());
        client.OnTimer();
        EXPECT_EQ(client.GetState(), iocp::TPTCPClient::kConnected) << "the receive renewed it";
        g_tick += 1;
        EXPECT_TRUE(client.IsTimeout());
        client.OnTimer();
        EXPECT_EQ(owner.disconnects.load(), 1);
        EXPECT_EQ(client.GetState(), iocp::TPTCPClient::kFailed);
        EXPECT_EQ(client.Send(1, bytes(1, 'q')), -2);
        char b[64];
        ssize_t n;
        // With a heartbeat set, the timer calls may have sent some bytes, so these are read off
        // first. What counts is how the stream ends: 0 or a reset means the client's side has
        // really closed.
        do {
            n = ::recv(peer, b, sizeof b, 0);
        } while (n > 0);
        EXPECT_TRUE(n == 0 || errno == ECONNRESET) << "the peer still holds the connection";

        // Exactly 80 s after the loss the timer stays quiet. Past that, every call tells the owner
        // again, so the count goes to 2 and then 3.
        g_tick += 80000;
        client.OnTimer();
        EXPECT_EQ(owner.disconnects.load(), 1);
        for (int call = 2; call <= 3; ++call) {
            g_tick += 1;
            client.OnTimer();
            EXPECT_EQ(owner.disconnects.load(), call);
        }
        ::close(peer);
    }
    unsetenv("ORVANE_MIREL_NET_LOG");
    std::FILE* f = std::fopen(log.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string text;
    char chunk[512];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
    std::fclose(f);
    std::remove(log.c_str());
    // Works only on an empty directory, so the log file is removed first.
    rmdir(folder);
    size_t lines = 0;
    for (size_t at = 0; (at = text.find("not online, but still do heartbeat! con = ", at)) != std::string::npos; ++at)
        ++lines;
    // Two repeated notices in each of the two cases. The first notice, when the time-out struck,
    // writes no such line.
    EXPECT_EQ(lines, 4u) << text;
    EXPECT_NE(text.find(", m_bDisCallBack = 0\r\n"), std::string::npos) << text;
}

// A bare listener for tests that work on the engine's records without a client. It counts
// completed and aborted receives apart, by the ok flag, and expects reason 0 for each disconnect.
struct Recorder : iocp::IOCPListener {
    std::atomic<int> aborted{0}, reads{0}, disconnects{0};
    int onIOConnect(int, int, int) override { return 0; }
    int onIORead(int, int, unsigned char*, int, const sockaddr_in*, int ok) override
    {
        ++(ok ? reads : aborted);
        // Because of this answer the engine posts no further receive, so a test decides itself
        // when the next one is posted and can count them one by one.
        return -1;  // not re-posted
    }
    int onIODisconnect(int, int, int reason) override
    {
        EXPECT_EQ(reason, 0);
        ++disconnects;
        return 0;
    }
    int onIOWrite(int, int, int, int) override { return 0; }
};

// Builds by hand a record ready for one receive of up to 1024 bytes. The buffer is shared with
// *keep, so the test holds a reference too. Once associated, the record is freed by the engine;
// otherwise the caller must delete it. The socket stays the test's to close.
iocp::PerHandleData* make_record(int fd, iocp::IOCPListener* l, Kx_OS::CRefPtr<CAutoBuffer>* keep)
{
    auto* r = new iocp::PerHandleData;
    r->socket = fd;
    r->m_connId = iocp::NextConnId();
    r->listener = l;
    *keep = Kx_OS::CRefPtr<CAutoBuffer>(CAutoBuffer::CreateAutoBuffer(1024, nullptr, false));
    r->recv.reset(new iocp::PerIoData);
    r->recv->operation = iocp::opType_recv;
    r->recv->buffer = *keep;
    r->recv->pointer = (*keep)->GetData();
    r->recv->length = 1024;
    return r;
}

TEST_F(EngineTest, AClosedRecordAbortsItsReceiveOnce)
{
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    Recorder rec;
    Kx_OS::CRefPtr<CAutoBuffer> keep;
    iocp::PerHandleData* r = make_record(sv[0], &rec, &keep);
    const int id = r->m_connId;
    ASSERT_EQ(iocp::AssociateWithIOCP(r), 0);
    EXPECT_EQ(iocp::PostRecvToIOCP(r), 0);
    // A record can have one receive outstanding; a second post is refused with -21 and leaves the
    // first in place.
    EXPECT_EQ(iocp::PostRecvToIOCP(r), -21);
    // The return value is 0 here as well, so it does not tell whether anything was removed; the
    // active count does.
    EXPECT_EQ(iocp::RemoveHandleData(r, id + 1000, true), 0);  // not its id: nothing changes
    EXPECT_EQ(iocp::ActiveCount(), 1u);
    EXPECT_EQ(iocp::RemoveHandleData(r, id, true), 0);
    // Checked without a wait: the abort has been reported by the time the removal returns.
    EXPECT_EQ(rec.aborted.load(), 1);
    // The record is retired but not yet freed, so r may still be passed. After the maintenance
    // pass below it may not.
    EXPECT_EQ(iocp::RemoveHandleData(r, id, true), 0);
    EXPECT_EQ(rec.aborted.load(), 1);
    EXPECT_EQ(iocp::RetiredCount(), 1u);
    ::close(sv[0]);
    ::close(sv[1]);
    g_tick += 30001;
    iocp::RunMaintenancePass();
    EXPECT_EQ(iocp::RetiredCount(), 0u);
}

// Each way a receive post can fail leaves its own line, naming the missing thing, whether the
// connection ever posted a receive, and its id.
TEST_F(EngineTest, AFailedReceivePostTracesWhyAndWhetherOneWasEverPosted)
{
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    Recorder rec;
    // Sized once and not grown, since the records are built with pointers to its elements. The
    // lambda below uses the slots from 0 up, by the size of bare, and slot 7 is left for the
    // associated record.
    std::vector<Kx_OS::CRefPtr<CAutoBuffer>> keep(8);
    std::vector<std::unique_ptr<iocp::PerHandleData>> bare;  // never entered in the tables
    auto record = [&](int fd) {
        bare.emplace_back(make_record(fd, &rec, &keep[bare.size()]));
        return bare.back().get();
    };
    const std::string never = "never post recv", even = "even post recv first";
    auto line = [](const std::string& what, const std::string& history, int id) {
        return "PostRecvToIOCP >>> " + what + ": " + history + ", connect id :" + std::to_string(id) + "\n";
    };

    iocp::PerHandleData* noSocket = record(-1);
    iocp::PerHandleData* noRecv = record(sv[0]);
    noRecv->recv.reset();
    iocp::PerHandleData* wrongMode = record(sv[0]);
    wrongMode->recv->m_operationMode = 2;
    int other[2];  // a socket the epoll set has never seen
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, other), 0);
    // An open, valid socket that was not associated, so the post gets as far as epoll, which
    // answers ENOENT for a descriptor it does not know. The expected line ends with that number.
    iocp::PerHandleData* notInSet = record(other[0]);
    // The connection's own flag, shared by its records: the first has posted a receive.
    std::atomic<bool> connectionPosted{false};
    // Kept out of bare on purpose: once associated, the engine frees this record, and a unique_ptr
    // would free it a second time.
    iocp::PerHandleData* posted = make_record(sv[0], &rec, &keep[7]);
    posted->recvPosted = &connectionPosted;
    ASSERT_EQ(iocp::AssociateWithIOCP(posted), 0);
    // This record has posted nothing itself, but shares the connection's flag, so its line must
    // say "even post recv first". The history belongs to the connection, not to the single record.
    iocp::PerHandleData* laterAttempt = record(-1);
    laterAttempt->recvPosted = &connectionPosted;

    struct Case {
        iocp::PerHandleData* record;
        int result;
        std::string text;
    };
    testing::internal::CaptureStderr();
    // Must come before the cases: it sets the shared flag and leaves a receive outstanding, which
    // the case for -21 runs into.
    ASSERT_EQ(iocp::PostRecvToIOCP(posted), 0);
    EXPECT_TRUE(connectionPosted.load());
    const std::vector<Case> cases = {
        {nullptr, -1, line("getHandleData() == NULL error (101)", never, 0)},
        {noSocket, -1, line("m_socket == INVALID_SOCKET error (102)", never, noSocket->m_connId)},
        {noRecv, -1, line("pPerIoRecv == NULL error (102)", never, noRecv->m_connId)},
        {posted, -21, line("SetPostState(opType_recv, true) == false error (103)", even, posted->m_connId)},
        {wrongMode, -1, line("pPerIoRecv->m_operationMode error (104)", never, wrongMode->m_connId)},
        {notInSet, -6,
         "PostRecvToIOCP >>> pPerIoRecv->m_operationMode error (105): never post recv, connect id :" +
             std::to_string(notInSet->m_connId) + ", WSAGetLastError: " + std::to_string(ENOENT) + "\n"},
        {laterAttempt, -1, line("m_socket == INVALID_SOCKET error (102)", even, laterAttempt->m_connId)},
    };
    // All posts run while stderr is captured; their lines are looked for afterwards in the one
    // captured text, so their order there does not matter.
    for (const Case& c : cases) EXPECT_EQ(iocp::PostRecvToIOCP(c.record), c.result) << c.text;
    std::string err = testing::internal::GetCapturedStderr();
    for (const Case& c : cases) EXPECT_NE(err.find(c.text), std::string::npos) << c.text << "\nin:\n" << err;
    // A refused post leaves nothing posted, so the record can be freed.
    for (iocp::PerHandleData* r : {wrongMode, notInSet}) {
        // The posted flags are guarded by the record's postLock, whereas ownRecvPosted is atomic
        // and needs no lock.
        std::lock_guard<std::mutex> lk(r->postLock);
        EXPECT_FALSE(r->posted[iocp::opType_recv]);
        EXPECT_FALSE(r->ownRecvPosted.load());
    }

    // A removal that names another connection's id names the connection too.
    posted->owner = &rec;
    testing::internal::CaptureStderr();
    EXPECT_EQ(iocp::RemoveHandleData(posted, posted->m_connId + 1000, true), 0);
    err = testing::internal::GetCapturedStderr();
    char self[32];
    // The trace prints the owner's address in plain hexadecimal without 0x, so the expected text
    // is formatted the same way.
    std::snprintf(self, sizeof self, "%" PRIxPTR, reinterpret_cast<uintptr_t>(&rec));
    EXPECT_NE(err.find("[qxnetsdk]Socket Error, this = " + std::string(self) +
                       ", pHandleData->m_connId = " + std::to_string(posted->m_connId) +
                       ", lConnID = " + std::to_string(posted->m_connId + 1000) + ".\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(iocp::ActiveCount(), 1u);
    // Removed with its own id while the engine still runs, so the stop below finds no active
    // record of this test.
    EXPECT_EQ(iocp::RemoveHandleData(posted, posted->m_connId, true), 0);

    // With the engine stopped there is no epoll set to post on.
    iocp::PerHandleData* afterStop = record(sv[0]);
    EXPECT_EQ(iocp::StopIOCP(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(iocp::PostRecvToIOCP(afterStop), -1);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(line("g_hCompletionPort == NULL error (102)", never, afterStop->m_connId)), std::string::npos)
        << err;
    // Started again for TearDown, which expects to stop a running engine.
    ASSERT_EQ(iocp::StartIOCP(), 0);
    for (int fd : {sv[0], sv[1], other[0], other[1]}) ::close(fd);
}

TEST_F(EngineTest, APeerCloseIsReportedOnce)
{
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    Recorder rec;
    Kx_OS::CRefPtr<CAutoBuffer> keep;
    iocp::PerHandleData* r = make_record(sv[0], &rec, &keep);
    ASSERT_EQ(iocp::AssociateWithIOCP(r), 0);
    ASSERT_EQ(iocp::PostRecvToIOCP(r), 0);
    ASSERT_EQ(::write(sv[1], "hi", 2), 2);
    ASSERT_TRUE(wait_until([&] { return rec.reads.load() == 1; }));
    // The recorder refused the automatic re-post, so the test posts the next receive itself; it is
    // through this one that the close is noticed.
    ASSERT_EQ(iocp::PostRecvToIOCP(r), 0);
    ::close(sv[1]);
    ASSERT_TRUE(wait_until([&] { return rec.disconnects.load() == 1; }));
    // The listener is gone: a further receive that finds the close reports nothing.
    r->listener = nullptr;
    ASSERT_EQ(iocp::PostRecvToIOCP(r), 0);
    // With no listener there is no callback to wait for. The flag going back to false, read under
    // postLock, is the sign that the receive has ended, and only then does the unchanged count
    // mean anything.
    ASSERT_TRUE(wait_until([&] {
        std::lock_guard<std::mutex> lk(r->postLock);
        return !r->posted[iocp::opType_recv];
    }));
    EXPECT_EQ(rec.disconnects.load(), 1);
    iocp::RemoveHandleData(r, r->m_connId, true);
    ::close(sv[0]);
}

}  // namespace
