// The discovery probe against a WS-Discovery responder on loopback UDP: two Probes with their
// own MessageIDs, matches handed over with their XAddrs (or the sender's device-service
// address when a match has none), a device that answers only the video-transmitter type, and
// a quiet end when nobody answers; and the same over multicast inside a network namespace the
// test creates.
#include <gtest/gtest.h>

#include <sched.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "onvif_sdk/discovery_probe.h"
#include "support/peer_process.h"
#include "RequireOrSkip.h"

namespace {

using namespace onvif_sdk;
using skyvault_test::peer_process;

struct probe_run {
    std::vector<probe_match> matches;
    int result = -1;
};

probe_run run_probe(const peer_process& responder)
{
    probe_options o;
    o.endpoint = "soap.udp://127.0.0.1:" + std::to_string(responder.port());
    o.quiet_ms = 1000;   // loopback answers at once
    o.limit_ms = 15000;
    probe_run r;
    discovery_probe probe;
    r.result = probe.probe(o, [&](const probe_match& m) { r.matches.push_back(m); });
    return r;
}

std::vector<std::string> probes_seen(peer_process& responder, int count)
{
    std::vector<std::string> lines;
    while (static_cast<int>(lines.size()) < count)
        lines.push_back(responder.read_line());
    return lines;
}

TEST(OnvifDiscoveryProbe, TwoProbesWithTheirOwnMessageIds)
{
    peer_process responder({"discovery_responder.py", "both"});
    ASSERT_TRUE(responder.ok());
    const probe_run r = run_probe(responder);
    EXPECT_EQ(r.result, 0);
    const auto lines = probes_seen(responder, 2);
    ASSERT_EQ(lines[0].substr(0, 11), "PROBE uuid:");
    EXPECT_NE(lines[0].find("tds:Device"), std::string::npos);
    // The second Probe's Types text exactly as ONVIF writes it: some cameras compare it literally.
    EXPECT_NE(lines[1].find(" dn:NetworkVideoTransmitter "), std::string::npos) << lines[1];
    // The addressing form ONVIF devices expect on the wire.
    EXPECT_NE(lines[0].find(" http://schemas.xmlsoap.org/ws/2004/08/addressing"), std::string::npos) << lines[0];
    const std::string id0 = lines[0].substr(6, lines[0].find(' ', 6) - 6);
    const std::string id1 = lines[1].substr(6, lines[1].find(' ', 6) - 6);
    EXPECT_NE(id0, id1);
    ASSERT_EQ(r.matches.size(), 2u);
    EXPECT_EQ(r.matches[0].xaddrs, "http://10.1.2.3/onvif/device_service");
    EXPECT_NE(r.matches[0].scopes.find("onvif://www.onvif.org/name/OrvCam"), std::string::npos);
}

TEST(OnvifDiscoveryProbe, MatchWithoutXAddrsGetsTheSendersAddress)
{
    peer_process responder({"discovery_responder.py", "noxaddrs"});
    const probe_run r = run_probe(responder);
    ASSERT_FALSE(r.matches.empty());
    EXPECT_EQ(r.matches[0].xaddrs, "http://127.0.0.1/onvif/device_service");
}

TEST(OnvifDiscoveryProbe, VideoTransmitterOnlyDeviceIsFound)
{
    peer_process responder({"discovery_responder.py", "nvt_only"});
    const probe_run r = run_probe(responder);
    ASSERT_EQ(r.matches.size(), 1u);
    EXPECT_NE(r.matches[0].types.find(":NetworkVideoTransmitter"), std::string::npos);
}

TEST(OnvifDiscoveryProbe, NobodyAnswersEndsQuietly)
{
    peer_process responder({"discovery_responder.py", "silent"});
    const probe_run r = run_probe(responder);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.matches.empty());
    EXPECT_EQ(probes_seen(responder, 2).size(), 2u);
}

// The real road: Probes to the WS-Discovery group, answered by a responder that joined it.
// Everything runs on one thread moved into a network namespace of its own (with multicast on its
// loopback), so nothing reaches the machine's networks; its children inherit the namespace.
TEST(OnvifDiscoveryProbe, MulticastProbeInsideANetworkNamespace)
{
    struct outcome {
        bool isolated = false;
        bool responder_up = false;
        std::vector<std::string> probes;
        probe_run run;
        probe_run fallback;
    } o;
    std::thread inside([&o] {
        if (unshare(CLONE_NEWNET) != 0)
            return;
        if (std::system("ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo") != 0)
            return;
        o.isolated = true;
        probe_options options;
        options.endpoint = "soap.udp://239.255.255.250:3702";
        options.interface_address = "127.0.0.1";
        options.quiet_ms = 1000;
        {
            peer_process responder({"discovery_responder.py", "both", "http://10.1.2.3/onvif/device_service",
                                    "--multicast", "127.0.0.1"});
            o.responder_up = responder.ok();
            if (!o.responder_up)
                return;
            discovery_probe probe;
            o.run.result = probe.probe(options, [&o](const probe_match& m) { o.run.matches.push_back(m); });
            o.probes = probes_seen(responder, 2);
        }
        peer_process bare({"discovery_responder.py", "noxaddrs", "-", "--multicast", "127.0.0.1"});
        discovery_probe probe;
        o.fallback.result = probe.probe(options, [&o](const probe_match& m) { o.fallback.matches.push_back(m); });
    });
    inside.join();
    REQUIRE_OR_SKIP(o.isolated, "a network namespace with multicast (unshare or ip failed)");
    ASSERT_TRUE(o.responder_up);
    EXPECT_EQ(o.run.result, 0);
    ASSERT_EQ(o.probes.size(), 2u);
    EXPECT_NE(o.probes[0].find("tds:Device"), std::string::npos);
    EXPECT_NE(o.probes[1].find("NetworkVideoTransmitter"), std::string::npos);
    ASSERT_EQ(o.run.matches.size(), 2u);
    EXPECT_EQ(o.run.matches[0].xaddrs, "http://10.1.2.3/onvif/device_service");
    EXPECT_EQ(o.fallback.result, 0);
    ASSERT_FALSE(o.fallback.matches.empty());
    EXPECT_EQ(o.fallback.matches[0].xaddrs, "http://127.0.0.1/onvif/device_service");
}

}  // namespace
