// Socket links against Python peers on loopback: connect results, resets, data notices,
// accepts, the callback pipeline's order, and many links at once.
#include <poll.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <linux/filter.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bt/clock.h"
#include "net/back_thread.h"
#include "net/comm_link.h"
#include "net/worker.h"
#include "support/peer_process.h"
#include "RequireOrSkip.h"

namespace {

using skyvault_test::peer_process;

struct network_env : testing::Environment {
    void SetUp() override
    {
        // A SIGPIPE would end the test process: every send must carry MSG_NOSIGNAL.
        std::signal(SIGPIPE, SIG_DFL);
        ASSERT_TRUE(net::init_network(net::net_params{}));
    }
    void TearDown() override { net::uninit_network(); }
};
const auto* g_env = testing::AddGlobalTestEnvironment(new network_env);

struct recorder : net::comm_listener {
    std::mutex m;
    std::condition_variable cv;
    std::vector<net::notice> notices;
    void on_notify(net::comm_link*, net::notice n, intptr_t) override
    {
        std::lock_guard<std::mutex> l(m);
        notices.push_back(n);
        cv.notify_all();
    }
    int count(int kind)
    {
        std::lock_guard<std::mutex> l(m);
        int c = 0;
        for (auto& n : notices) c += n.kind == kind;
        return c;
    }
    net::notice wait_kind(int kind, int nth = 1)
    {
        std::unique_lock<std::mutex> l(m);
        net::notice found{-1, 0};
        cv.wait(l, [&] {
            int c = 0;
            for (auto& n : notices)
                if (n.kind == kind && ++c == nth) { found = n; return true; }
            return false;
        });
        return found;
    }
};

struct link_holder {
    net::comm_link* link = net::create_comm_link();
    ~link_holder() { if (link) link->release(); }
};

// A loopback port bound but not listening: connects to it are refused. The socket stays
// bound while the test runs, so the port cannot meanwhile become some connect's own local
// port (a connect that picks the port it aims at connects to itself).
struct refusing_port {
    refusing_port()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~refusing_port() { ::close(fd); }
    int fd = -1;
    uint16_t port = 0;
};

TEST(Sockets, ConnectRejectsTextsThatAreNotDottedIPv4)
{
    link_holder h;
    EXPECT_FALSE(h.link->connect("255.255.255.255", 80));
    EXPECT_FALSE(h.link->connect("localhost", 80));
    EXPECT_EQ(h.link->send(nullptr, 4), -1);
    EXPECT_EQ(h.link->send("x", 0), -1);
    EXPECT_EQ(h.link->send_packets(nullptr, 1), -1);
}

TEST(Sockets, RefusedConnectReportsAtOnceNotByTimer)
{
    bt::manual_clock frozen(uint64_t(1) << 42);  // the 10 s timer can never fire
    // A port that another process on this machine listens on (a wildcard or dual-stack
    // listener of a test running beside this one) is not refused: such a try is made again
    // on a new port. Every try connecting would be a fault of the link.
    for (int attempt = 1;; ++attempt) {
        recorder r;
        link_holder h;
        h.link->set_listener(&r, 0, nullptr);
        refusing_port refusing;
        ASSERT_TRUE(h.link->connect("127.0.0.1", refusing.port));
        const net::notice n = r.wait_kind(0);
        const int state = h.link->get_state();
        h.link->set_listener(nullptr, 0, nullptr);
        if (n.value == 0 && attempt < 3) continue;
        EXPECT_EQ(n.value, -1);
        EXPECT_EQ(state, 0);
        break;
    }
}

// A loopback listener whose socket filter drops every segment that reaches it: the kernel
// runs a listener's filter before the handshake, so a connect to it is never answered,
// whatever the accept queue's size on this kernel.
struct silent_listener {
    int fd = -1;
    uint16_t port = 0;
    silent_listener()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sock_filter drop_all[] = {BPF_STMT(BPF_RET | BPF_K, 0)};
        sock_fprog program{1, drop_all};
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) != 0 ||
            bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 16) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
    }
    ~silent_listener()
    {
        if (fd >= 0) ::close(fd);
    }
};

TEST(Sockets, SilentPeerTimesOutAfterTenSecondsOfTestClock)
{
    bt::manual_clock clock(uint64_t(1) << 43);
    silent_listener peer;
    ASSERT_NE(peer.port, 0);
    recorder r;
    link_holder h;
    h.link->set_listener(&r, 0, nullptr);
    ASSERT_TRUE(h.link->connect("127.0.0.1", peer.port));
    clock.advance_ms(10001);
    const net::notice n = r.wait_kind(0);
    EXPECT_EQ(n.value, -1);
    EXPECT_EQ(r.count(0), 1);
    h.link->set_listener(nullptr, 0, nullptr);
}

// The connect of a link is started before its worker can poll the socket: a TCP socket that
// has not begun to connect polls as writable without an error. Many links connecting from many
// threads at once make the worker poll while connects are being started; not one of them may
// report a connect to a peer that never answered.
TEST(Sockets, ManyLinksToASilentPeerAllTimeOutNoneConnects)
{
    bt::manual_clock clock(uint64_t(1) << 44);
    silent_listener peer;
    ASSERT_NE(peer.port, 0);
    constexpr int kThreads = 8;
    constexpr int kLinksPerThread = 40;
    std::vector<recorder> recorders(kThreads * kLinksPerThread);
    std::vector<link_holder> links(kThreads * kLinksPerThread);
    std::atomic<int> started{0};
    std::vector<std::thread> connectors;
    for (int t = 0; t < kThreads; ++t)
        connectors.emplace_back([&, t] {
            for (int i = t * kLinksPerThread; i < (t + 1) * kLinksPerThread; ++i) {
                links[i].link->set_listener(&recorders[i], 0, nullptr);
                if (links[i].link->connect("127.0.0.1", peer.port)) ++started;
            }
        });
    for (std::thread& c : connectors) c.join();
    ASSERT_EQ(started.load(), kThreads * kLinksPerThread);
    clock.advance_ms(10001);
    int connected = 0;
    for (size_t i = 0; i < links.size(); ++i) {
        const net::notice n = recorders[i].wait_kind(0);
        connected += n.value != -1;
        EXPECT_EQ(recorders[i].count(0), 1) << "link " << i;
        links[i].link->set_listener(nullptr, 0, nullptr);
    }
    EXPECT_EQ(connected, 0) << "links that reported a connect the silent peer never answered";
}

TEST(Sockets, ResetGivesKind2AndNoSigpipe)
{
    peer_process peer({"socket_peer.py", "reset"});
    ASSERT_TRUE(peer.ok());
    recorder r;
    link_holder h;
    h.link->set_listener(&r, 0, nullptr);
    ASSERT_TRUE(h.link->connect("127.0.0.1", static_cast<uint16_t>(peer.port())));
    ASSERT_EQ(r.wait_kind(0).value, 0);
    h.link->set_pause_recv(true);  // the reset is found by the send path
    h.link->send("hello", 5);
    ASSERT_EQ(peer.read_line(), "RESET");
    std::vector<char> more(4096, 'x');
    // Keep sending until the broken connection is noticed.
    std::thread feeder([&] {
        while (r.count(2) == 0 && h.link->get_state() != 0) {
            h.link->send(more.data(), static_cast<uint32_t>(more.size()));
            std::this_thread::yield();
        }
    });
    r.wait_kind(2);
    feeder.join();
    EXPECT_EQ(h.link->get_state(), 0);
    h.link->set_listener(nullptr, 0, nullptr);
}

TEST(Sockets, DataReportNotRepeatedBeforeTakeRecv)
{
    peer_process peer({"socket_peer.py", "echo"});
    ASSERT_TRUE(peer.ok());
    recorder r;
    link_holder h;
    h.link->set_listener(&r, 0, nullptr);
    ASSERT_TRUE(h.link->connect("127.0.0.1", static_cast<uint16_t>(peer.port())));
    ASSERT_EQ(r.wait_kind(0).value, 0);
    h.link->send("a", 1);
    r.wait_kind(4);
    h.link->send("b", 1);
    while (h.link->queued_blocks() < 2) std::this_thread::yield();
    EXPECT_EQ(r.count(4), 1);
    net::comm_data* blocks[1];
    int count = 1;
    h.link->take_recv(blocks, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(blocks[0]->data()[0], 'a');
    blocks[0]->release();
    r.wait_kind(4, 2);  // data still queued: reported again after the take
    count = 1;
    h.link->take_recv(blocks, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(blocks[0]->data()[0], 'b');
    blocks[0]->release();
    h.link->set_listener(nullptr, 0, nullptr);
}

TEST(Sockets, BurstIsReadInSeveralBlocks)
{
    peer_process peer({"socket_peer.py", "burst", "20000"});
    ASSERT_TRUE(peer.ok());
    recorder r;
    link_holder h;
    h.link->set_listener(&r, 0, nullptr);
    ASSERT_TRUE(h.link->connect("127.0.0.1", static_cast<uint16_t>(peer.port())));
    ASSERT_EQ(peer.read_line(), "SENT");
    std::vector<uint8_t> got;
    int reports = 1;
    while (got.size() < 20000) {
        r.wait_kind(4, reports++);
        net::comm_data* blocks[64];
        int count = 64;
        h.link->take_recv(blocks, &count);
        for (int i = 0; i < count; ++i) {
            EXPECT_LE(blocks[i]->length(), net::comm_data_block::kPayload);
            got.insert(got.end(), blocks[i]->data(), blocks[i]->data() + blocks[i]->length());
            blocks[i]->release();
        }
    }
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], uint8_t((i * 7 + (i >> 8)) & 0xFF)) << i;
    peer.write_line("done");
    h.link->set_listener(nullptr, 0, nullptr);
}

TEST(Sockets, AcceptReportedOncePerPendingConnection)
{
    recorder r;
    link_holder server;
    server.link->set_listener(&r, 0, nullptr);
    ASSERT_TRUE(server.link->listen("127.0.0.1", 0, 0, true));
    const uint16_t port = server.link->get_local_port();
    auto dial = [port] {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        return fd;
    };
    const int c1 = dial();
    const int c2 = dial();
    r.wait_kind(1);
    EXPECT_EQ(r.count(1), 1);  // two pending, one report until accept is called
    link_holder a1, a2;
    ASSERT_TRUE(a1.link->accept(server.link));
    r.wait_kind(1, 2);
    ASSERT_TRUE(a2.link->accept(server.link));
    EXPECT_EQ(a1.link->get_type(), 3);
    EXPECT_STREQ(a1.link->get_remote_addr(), "127.0.0.1");
    const int c3 = dial();
    r.wait_kind(1, 3);
    EXPECT_EQ(r.count(1), 3);
    ::close(c1);
    ::close(c2);
    ::close(c3);
    server.link->set_listener(nullptr, 0, nullptr);
}

TEST(Sockets, UdpWithoutPortStillSends)
{
    peer_process peer({"socket_peer.py", "udp_echo"});
    ASSERT_TRUE(peer.ok());
    recorder r;
    link_holder h;
    h.link->set_listener(&r, 0, nullptr);
    ASSERT_TRUE(h.link->open_udp(nullptr, 0, false, false));
    h.link->send("ping", 4, inet_addr("127.0.0.1"), static_cast<uint16_t>(peer.port()));
    r.wait_kind(4);
    net::comm_data* blocks[4];
    int count = 4;
    h.link->take_recv(blocks, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blocks[0]->data()), blocks[0]->length()), "ping");
    EXPECT_EQ(blocks[0]->port(), peer.port());
    blocks[0]->release();
    h.link->set_listener(nullptr, 0, nullptr);
}

TEST(Sockets, CloseForGoodThenShutdownReuse)
{
    link_holder h;
    recorder r;
    h.link->set_listener(&r, 0, nullptr);
    peer_process peer({"socket_peer.py", "echo"});
    ASSERT_TRUE(h.link->connect("127.0.0.1", static_cast<uint16_t>(peer.port())));
    r.wait_kind(0);
    h.link->shutdown();
    EXPECT_TRUE(h.link->connect("127.0.0.1", static_cast<uint16_t>(peer.port())));
    r.wait_kind(0, 2);
    h.link->close();
    EXPECT_FALSE(h.link->connect("127.0.0.1", static_cast<uint16_t>(peer.port())));
    testing::internal::CaptureStdout();
    const int v = 1;
    EXPECT_EQ(h.link->set_option(SOL_SOCKET, SO_KEEPALIVE, &v, sizeof v), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("INVALID_SOCKET"), std::string::npos);
    h.link->set_listener(nullptr, 0, nullptr);
}

TEST(Sockets, PrintInfoShowsTheLinkState)
{
    recorder r;
    link_holder h;
    h.link->set_listener(&r, 0, nullptr);
    ASSERT_TRUE(h.link->open_udp("127.0.0.1", 0, false, false));
    h.link->set_notify_send(true);
    testing::internal::CaptureStdout();
    h.link->print_info();
    const std::string out = testing::internal::GetCapturedStdout();
    char expected[1024];
    // A fresh UDP link: the inner reference of its users, the registry's and the socket map's.
    std::snprintf(expected, sizeof expected,
                  "this=%p, ref=1, inside_ref=3, _sock=%d, _sock_index=0, _state=2, _type=4, "
                  "_remote_addr_str=127.0.0.1\n"
                  "_sending=0, _send_ol.sock=-1, _send_ol.sock_index=0, _send_ol.data_length=0, _send_ol.data_offset=0\n"
                  "_send_ol.error=0, _send_ol.transf=0, _send_queue_len=0, _notify_send=1\n"
                  "_free_block=%p, _pause_recv=0 _recv_deque.size()=0, _notify_recv_times=0, _recv_times=0\n"
                  "_notified_accept=0\n",
                  static_cast<void*>(h.link), h.link->socket_handle(),
                  static_cast<void*>(nullptr));
    EXPECT_EQ(out, expected);
    h.link->set_listener(nullptr, 0, nullptr);
}

TEST(Sockets, MoreThan1024LinksAtOnce)
{
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    const rlim_t want = 4096;
    if (lim.rlim_cur < want) {
        lim.rlim_cur = lim.rlim_max < want ? lim.rlim_max : want;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    getrlimit(RLIMIT_NOFILE, &lim);
    REQUIRE_OR_SKIP(lim.rlim_cur >= 2400, "a descriptor limit of 2400 (the hard limit allows " << lim.rlim_cur << ")");
    peer_process peer({"socket_peer.py", "accept_hold"});
    ASSERT_TRUE(peer.ok());
    constexpr int kLinks = 1100;
    recorder r;
    std::vector<net::comm_link*> links;
    for (int i = 0; i < kLinks; ++i) {
        auto* l = net::create_comm_link();
        l->set_listener(&r, 0, nullptr);
        ASSERT_TRUE(l->connect("127.0.0.1", static_cast<uint16_t>(peer.port())));
        links.push_back(l);
    }
    r.wait_kind(0, kLinks);
    int connected = 0;
    for (auto* l : links) connected += l->get_state() == 2;
    EXPECT_EQ(connected, kLinks);
    for (auto* l : links) {
        l->set_listener(nullptr, 0, nullptr);
        l->release();
    }
    peer.write_line("done");
}

struct ordered : net::comm_listener_ex {
    std::vector<int> values;
    void on_notify(net::comm_link*, net::notice n, intptr_t) override { values.push_back(n.value); }
    void on_data(net::comm_link*, net::comm_data**, int, intptr_t) override {}
};

TEST(CallbackPipeline, TwoProducersInOrderInRunsOf100_100_50)
{
    net::comm_back_thread back;
    ordered l;
    link_holder h;
    back.attach_link(h.link, false, &l, 0, nullptr);
    std::atomic<int> next{0};
    std::mutex order_m;
    auto producer = [&] {
        for (;;) {
            std::lock_guard<std::mutex> g(order_m);  // interleave the two producers
            const int v = next++;
            if (v >= 250) return;
            back.post(h.link, net::notice{2, v});
        }
    };
    std::thread a(producer), b(producer);
    a.join();
    b.join();
    EXPECT_EQ(back.run_once(), 0);
    EXPECT_EQ(l.values.size(), 100u);
    EXPECT_EQ(back.run_once(), 0);
    EXPECT_EQ(l.values.size(), 200u);
    EXPECT_EQ(back.run_once(), 1);
    ASSERT_EQ(l.values.size(), 250u);
    for (int i = 0; i < 250; ++i) EXPECT_EQ(l.values[i], i);
    net::comm_back_thread::detach_link(h.link);
    back.flush_released();
}

TEST(CallbackPipeline, DetachedLinkItemsAreDropped)
{
    net::comm_back_thread back;
    ordered l;
    link_holder h;
    back.attach_link(h.link, true, &l, 0, nullptr);  // idle with the flag: a closed notice
    back.post(h.link, net::notice{2, 7});
    net::comm_back_thread::detach_link(h.link);
    EXPECT_EQ(back.run_once(), 1);
    EXPECT_TRUE(l.values.empty());
    back.flush_released();
}

TEST(CallbackPipeline, ItemsFollowAReattachedLink)
{
    net::comm_back_thread a, b;
    ordered la, lb;
    link_holder h;
    a.attach_link(h.link, true, &la, 0, nullptr);
    b.attach_link(h.link, false, &lb, 0, nullptr);
    a.run_once();
    EXPECT_TRUE(la.values.empty());
    b.run_once();
    EXPECT_EQ(lb.values.size(), 1u);  // the closed notice queued on A, delivered on B
    net::comm_back_thread::detach_link(h.link);
    a.flush_released();
    b.flush_released();
}

// A send-queue-empty notice (kind 3) is raised once while it waits: the link's send notice is
// off from the moment it is queued, and on again when the listener gets it, so the next empty
// send queue is told. Other kinds leave it as it is.
struct send_notices : net::comm_listener_ex {
    std::vector<std::pair<int, bool>> seen;  // kind, and the link's send notice on delivery
    void on_notify(net::comm_link* link, net::notice n, intptr_t) override { seen.emplace_back(n.kind, link->notify_send()); }
    void on_data(net::comm_link*, net::comm_data**, int, intptr_t) override {}
};

TEST(CallbackPipeline, ASendNoticeIsNotQueuedTwiceAndIsArmedAgainOnDelivery)
{
    net::comm_back_thread back;
    send_notices l;
    link_holder h;
    back.attach_link(h.link, false, &l, 0, nullptr);
    h.link->set_notify_send(true);
    back.on_notify(h.link, net::notice{3, 0}, 0);
    EXPECT_FALSE(h.link->notify_send()) << "a second notice could be raised while one is queued";
    back.on_notify(h.link, net::notice{2, 5}, 0);
    EXPECT_FALSE(h.link->notify_send()) << "another kind armed it";
    back.run_once();
    ASSERT_EQ(l.seen.size(), 2u);
    EXPECT_EQ(l.seen[0], std::make_pair(3, true)) << "not armed again before the listener got it";
    EXPECT_EQ(l.seen[1].first, 2);
    EXPECT_TRUE(h.link->notify_send());
    net::comm_back_thread::detach_link(h.link);
    back.flush_released();
}

}  // namespace
