// What a simulated qx decoder keeps between calls: the decoder nodes it has linked, the
// windows opened on its outputs with the channel each plays, the scenes saved on it and the
// ones playing, and which outputs show their names. A query after a change shows the change.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qxsim {

// The byte blocks the decoder reads and fills (native byte order, NUL-terminated texts).
namespace wall {
// One decoder found on the master's network (node search): mac[40], ip[256], port, web port,
// type[32], node id[64].
constexpr size_t kSearchRecordBytes = 400;
constexpr size_t kSearchIpAt = 40, kSearchPortAt = 296, kSearchWebPortAt = 300, kSearchTypeAt = 304,
                 kSearchNodeIdAt = 336;
// The node to link: ip[256], port, web port, user[16], password[16], 64 reserved.
constexpr size_t kLinkPortAt = 256, kLinkUserAt = 264, kLinkPasswordAt = 280;
// The linked-node list: a count, then up to 64 records of 332 bytes: node id[48], status, ip[256],
// port, web port, text[16]. The node-state block is one such record, its node id given.
constexpr size_t kNodeListBytes = 21252;
constexpr size_t kNodeListCapacity = 64;
constexpr size_t kNodeRecordBytes = 332;
constexpr size_t kNodeStatusAt = 48, kNodeIpAt = 52, kNodePortAt = 308, kNodeWebPortAt = 312;
// The window list of an output: output, count, then records of six words: window id, x, y,
// width, height, the channel it plays (-1: none).
constexpr size_t kWindowListBytes = 1908808;
// A scene: output at byte 0, the window count at byte 20, from byte 24 records of six words:
// x, y, width, height, the channel the window plays (-1: none), 0.
constexpr size_t kSceneBytes = 15270552;
constexpr size_t kSceneCountAt = 20, kSceneWindowsAt = 24;
constexpr size_t kWindowRecordBytes = 24;
} // namespace wall

struct DecoderNodeConfig {
    std::string address;
    int32_t port = 0;
    int32_t webPort = 80;
    std::string type = "NVD";
    std::string mac;
    std::string user = "admin";
    std::string password;
};

struct DecoderWindow {
    int32_t output = 0;
    int32_t rect[4] = {};
    int32_t channel = -1; // the channel the window plays; -1 while it plays none
};

struct LinkedNode {
    std::string id;
    size_t node = 0; // index into the device file's nodes
};

struct DecoderWall {
    std::vector<LinkedNode> linked;
    int32_t nextNode = 1;
    std::map<int32_t, DecoderWindow> windows; // by window id
    int32_t nextWindow = 1;
    std::map<int32_t, int32_t> topWindow;     // by output
    std::map<int32_t, bool> showNames;        // by output
    std::map<std::string, std::vector<uint8_t>> scenes; // by name
    std::set<std::string> playing;            // scenes being played
};

} // namespace qxsim
