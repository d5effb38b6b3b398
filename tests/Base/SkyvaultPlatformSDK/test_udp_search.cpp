// The UDP search protocol: framing, MAC order, address stepping, suffixes, and the engine on
// loopback links whose datagrams the test reads and writes itself.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bt/clock.h"
#include "net/worker.h"
#include "nvr_upnp/engine.h"
#include "nvr_upnp/protocol.h"
#include "qrm_res/task_pool.h"

namespace {

using namespace nvr_upnp;

// Brings the network up once before the first test and down after the last, so single tests need
// not do it.
struct env : testing::Environment {
    void SetUp() override { ASSERT_TRUE(net::init_network(net::net_params{})); }
    void TearDown() override { net::uninit_network(); }
};
// Runs during static initialisation, before the tests start. Google Test takes ownership of the
// object, so nothing here deletes it.
const auto* g_env = testing::AddGlobalTestEnvironment(new env);

TEST(UdpProtocol, FramingAndAnotherKey)
{
    Json::Value m;
    m["Request"]["Name"] = "Search";
    m["Request"]["RequestMac"] = "00-11-22-33-44-55";
    const std::string d = encode_message(m);
    ASSERT_EQ(d.back() ^ 0, d.back());
    Json::Value back;
    ASSERT_TRUE(decode_message(reinterpret_cast<const uint8_t*>(d.data()), d.size(), back));
    EXPECT_EQ(back["Request"]["RequestMac"].asString(), "00-11-22-33-44-55");
    // Unscrambled, the text is compact JSON on one line with a line feed.
    std::string plain = d;
    // Applying scramble to the encoded bytes gives the plain text back.
    scramble(reinterpret_cast<uint8_t*>(&plain[0]), plain.size());
    EXPECT_EQ(plain.back(), '\n');
    EXPECT_EQ(plain.find('\n'), plain.size() - 1);
    std::string other = plain;
    // Scrambles the same plain text with a different repeating key, the bytes 0x11 to 0x17. The
    // decoder has to refuse it and not hand back garbage.
    for (size_t i = 0; i < other.size(); ++i) other[i] = char(other[i] ^ (0x11 + i % 7));
    EXPECT_FALSE(decode_message(reinterpret_cast<const uint8_t*>(other.data()), other.size(), back));
}

TEST(UdpProtocol, MacOrderAndAddressStepping)
{
    // The bytes weigh from left to right: 00-02 is less than 01:00 although its last byte is
    // larger. Separators, letter case and missing leading zeros make no difference, and texts that
    // are no MAC still get an order.
    EXPECT_LT(compare_mac("00-00-00-00-00-02", "00:00:00:00:01:00"), 0);
    EXPECT_EQ(compare_mac("AA-bb-00-00-00-01", "aa:BB:0:0:0:1"), 0);
    EXPECT_GT(compare_mac("zz", "YY"), 0);
    EXPECT_EQ(next_free_address("209.1.255.1", {}), "209.1.0.2");
    EXPECT_EQ(next_free_address("209.1.2.1", {"209.1.3.1"}), "209.1.4.1");
}

TEST(UdpProtocol, SuffixesFromTheLastByteAndEviction)
{
    config c;
    // The suffix is the last byte plus 3: 0 gives 3 and 0xe5 (229) gives 232. 0xe6 would come
    // round to 3 again, so it moves on to the next free value, 4.
    EXPECT_EQ(c.suffix_for("00-00-00-00-00-00"), 3);
    EXPECT_EQ(c.suffix_for("00-00-00-00-00-e5"), 232);
    EXPECT_EQ(c.suffix_for("00-00-00-00-01-e6"), 4);  // 3 is taken by the first camera
    EXPECT_EQ(c.suffix_for("00-00-00-00-00-00"), 3);  // kept
    config many;
    // i stays at or below 200, so the fifth byte is 00 throughout and the 201 cameras differ in
    // the last byte alone.
    for (int i = 0; i < 201; ++i) {
        char mac[32];
        std::snprintf(mac, sizeof mac, "00-00-00-00-%02x-%02x", i >> 8, i & 0xFF);
        many.suffix_for(mac);
    }
    EXPECT_EQ(many.suffix_count(), 201u);
    // The table is full at 201 entries; a further camera takes the place of an earlier one and the
    // count does not grow.
    many.suffix_for("aa-aa-aa-aa-aa-aa");
    EXPECT_EQ(many.suffix_count(), 201u);
    c.set_eth_address("00-00-00-00-12-34", "1.2.3.4");
    // The default is built from the last two MAC bytes: 0x12 is 18 and 0x34 is 52, hence
    // 209.18.52.1. The address passed in for this still unknown MAC is not the one returned.
    EXPECT_EQ(c.eth_address("00-00-00-00-12-34"), "209.18.52.1");  // a new adapter gets its default
}

// A plain UDP socket of the test on loopback.
struct test_socket {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    uint16_t port = 0;
    test_socket()
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still zero here, so the system picks a free one; getsockname then reads back
        // which.
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~test_socket() { close(fd); }
    void send_to(uint16_t to, const Json::Value& m)
    {
        const std::string d = encode_message(m);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(to);
        sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // The next message, waiting up to the given time for one (false when none came).
    bool receive(Json::Value& out, int wait_ms)
    {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, wait_ms) != 1) return false;
        uint8_t buf[4096];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        // False also covers an empty datagram and one that does not decode, not just a timeout.
        return n > 0 && decode_message(buf, size_t(n), out);
    }
};

// The answer can arrive on a thread of the running engine, so got is guarded by m. Tests that
// drive the engine by hand get it on their own thread and read got directly.
struct answers : getip_listener {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> got;
    void on_getip(const std::string&, const std::string& address, intptr_t) override
    {
        std::lock_guard<std::mutex> l(m);
        got.push_back(address);
        cv.notify_all();
    }
};

struct engine_fixture : testing::Test {
    test_socket peer;
    net::comm_link* link = net::create_comm_link();
    sys engine;
    engine_fixture()
    {
        // A bound port (port 0 would leave the link unbound until its first send).
        test_socket probe;
        const uint16_t port = probe.port;
        // Frees the port number so that the link can bind it.
        close(probe.fd);
        // Gives the probe a fresh, unbound descriptor, because its destructor closes fd and the
        // old number may by then belong to another socket.
        probe.fd = socket(AF_INET, SOCK_DGRAM, 0);
        link->open_udp("127.0.0.1", port, true, false);
        // Sends the engine's requests to the test's own socket, where receive can pick them up.
        engine.set_destination(inet_addr("127.0.0.1"), peer.port);
        engine.add_adapter("eth0", "00-00-00-00-00-01", "209.1.2.1", link);
    }
    ~engine_fixture() override
    {
        // Stop comes before the release, since the engine was given this link and is itself
        // destroyed only after this body.
        engine.stop();
        link->release();
    }
};

TEST_F(engine_fixture, AnswersForeignSearchButNotItsOwn)
{
    ASSERT_TRUE(engine.start());
    Json::Value own;
    own["Request"]["Name"] = "Search";
    own["Request"]["RequestMac"] = "00-00-00-00-00-01";
    // Sent first on purpose: if the engine answered its own adapter's MAC, that answer would be
    // the first one received below.
    peer.send_to(link->get_local_port(), own);
    Json::Value foreign;
    foreign["Request"]["Name"] = "Search";
    foreign["Request"]["RequestMac"] = "00-00-00-00-00-09";
    peer.send_to(link->get_local_port(), foreign);
    Json::Value answer;
    ASSERT_TRUE(peer.receive(answer, 10000));
    // The only answer is the one to the foreign request.
    EXPECT_EQ(answer["Response"]["RequestMac"].asString(), "00-00-00-00-00-09");
    EXPECT_EQ(answer["Response"]["DeviceType"].asString(), "NVR");
    EXPECT_EQ(answer["Response"]["Eth"][0]["Gateway"].asString(), "209.1.2.1");
}

TEST_F(engine_fixture, ResolveSendsAddSlaveIpAndTakesTheAnswer)
{
    ASSERT_TRUE(engine.start());
    answers a;
    engine.resolve_mac("aa-bb-cc-dd-ee-05", &a, 0);
    Json::Value req;
    ASSERT_TRUE(peer.receive(req, 10000));
    EXPECT_EQ(req["Request"]["Name"].asString(), "AddSlaveIP");
    EXPECT_EQ(req["Request"]["SlaveIP"].asString(), "209.1.2.8");  // suffix 5 + 3
    Json::Value resp;
    resp["Response"]["Name"] = "AddSlaveIP";
    resp["Response"]["RequestMac"] = "00-00-00-00-00-01";
    // Written with capitals and colons while the request used small letters and hyphens; the
    // engine must match the two as the same MAC.
    resp["Response"]["DestMac"] = "AA:BB:CC:DD:EE:05";
    resp["Response"]["SlaveIP"] = "209.1.2.8";
    resp["Response"]["Result"] = "Success";
    peer.send_to(link->get_local_port(), resp);
    std::unique_lock<std::mutex> l(a.m);
    a.cv.wait(l, [&] { return !a.got.empty(); });
    EXPECT_EQ(a.got[0], "209.1.2.8");
}

struct resolved {
    std::mutex m;
    std::condition_variable cv;
    // A separate flag, because an empty address is a valid answer and cannot mean "not yet".
    bool done = false;
    std::string address;
};

void on_resolved(void* arg, qrm_res::resolve_task* t)
{
    auto* r = static_cast<resolved*>(arg);
    std::lock_guard<std::mutex> l(r->m);
    r->address = t->address;
    r->done = true;
    // Notified with the lock still held, so the waiting test cannot leave its wait and end the
    // object on its stack before this call is through.
    r->cv.notify_all();
}

TEST_F(engine_fixture, NameResolutionAsksTheRunningEngineForMacTexts)
{
    ASSERT_TRUE(engine.start());
    serve_mac_lookups(&engine);
    resolved r;
    qrm_res::domain_resolve::instance()->resolve("aa:bb:cc:dd:ee:05", &on_resolved, &r, nullptr);
    Json::Value req;
    ASSERT_TRUE(peer.receive(req, 10000));
    Json::Value resp;
    resp["Response"]["Name"] = "AddSlaveIP";
    resp["Response"]["RequestMac"] = "00-00-00-00-00-01";
    // Both values are copied from the request, so the answer fits whatever the engine asked for.
    resp["Response"]["DestMac"] = req["Request"]["DestMac"];
    resp["Response"]["SlaveIP"] = req["Request"]["SlaveIP"];
    resp["Response"]["Result"] = "Success";
    peer.send_to(link->get_local_port(), resp);
    std::unique_lock<std::mutex> l(r.m);
    r.cv.wait(l, [&] { return r.done; });
    EXPECT_EQ(r.address, "209.1.2.8");
    // The lookup hook outlives the test, so it has to let go of the engine before the fixture
    // destroys it.
    serve_mac_lookups(nullptr);
}

// The engine is not started here. The test feeds datagrams and timer expiries by hand, so each
// answer has arrived when the call returns.
TEST_F(engine_fixture, FailedAnswerIsEmptyAtOnceAndSilenceAfter2500ms)
{
    bt::manual_clock clock(uint64_t(1) << 40);
    answers a;
    engine.resolve_mac("aa-bb-cc-dd-ee-05", &a, 0);
    Json::Value resp;
    resp["Response"]["Name"] = "AddSlaveIP";
    resp["Response"]["RequestMac"] = "00-00-00-00-00-01";
    resp["Response"]["DestMac"] = "aa-bb-cc-dd-ee-05";
    resp["Response"]["Result"] = "Busy";
    const std::string d = encode_message(resp);
    engine.handle_datagram(link, reinterpret_cast<const uint8_t*>(d.data()), d.size());
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got[0], "");
    engine.resolve_mac("aa-bb-cc-dd-ee-06", &a, 0);
    // Exactly 2500 ms is still within the limit; the request is given up only at 2501.
    clock.advance_ms(2500);
    engine.on_timer(1, 0);
    EXPECT_EQ(a.got.size(), 1u);  // not yet
    clock.advance_ms(1);
    engine.on_timer(1, 0);
    ASSERT_EQ(a.got.size(), 2u);
    EXPECT_EQ(a.got[1], "");
}

TEST(UdpEngine, ConflictingSlaveAddressMovesTheLargerMac)
{
    sys engine;
    engine.add_adapter("eth0", "00-00-00-00-00-02", "209.1.2.1", nullptr);
    engine.add_adapter("eth1", "00-00-00-00-00-01", "209.1.2.1", nullptr);
    Json::Value peer;
    peer["Response"]["Name"] = "Search";
    peer["Response"]["DeviceType"] = "NVR";
    peer["Response"]["Mac"] = "00-00-00-00-00-09";
    const std::string d = encode_message(peer);
    testing::internal::CaptureStdout();
    engine.handle_datagram(nullptr, reinterpret_cast<const uint8_t*>(d.data()), d.size());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(engine.slave_of("00-00-00-00-00-02"), "209.1.3.1");
    EXPECT_EQ(engine.slave_of("00-00-00-00-00-01"), "209.1.2.1");
    const size_t del = out.find("NetDelSlaveIp 209.1.2.1");
    const size_t add = out.find("NetAddSlaveIp 209.1.3.1 eth0");
    ASSERT_NE(del, std::string::npos);
    ASSERT_NE(add, std::string::npos);
    // The old address has to be removed before the new one is added.
    EXPECT_LT(del, add);
}

TEST(UdpEngine, NoAdaptersAnsweredEmptyAfterTimeout)
{
    bt::manual_clock clock(uint64_t(1) << 41);
    sys engine;
    answers a;
    // With no adapter there is nobody to ask, yet the caller still gets its one empty answer,
    // after the usual time limit.
    engine.resolve_mac("aa-bb-cc-dd-ee-05", &a, 0);
    clock.advance_ms(2501);
    engine.on_timer(1, 0);
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got[0], "");
}

}  // namespace
