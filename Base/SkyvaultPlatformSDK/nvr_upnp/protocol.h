#pragma once
// The UDP search and IP-configuration protocol: message framing (compact JSON, a line feed,
// XOR-scrambled with the installation's 22-byte key), MAC ordering, address stepping, and the
// configuration of adapter addresses and camera address suffixes.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

namespace nvr_upnp {

constexpr uint16_t kPort = 6072;
constexpr size_t kKeyLength = 22;

// The datagram for a message, and back (false when it does not parse).
std::string encode_message(const Json::Value& message);
bool decode_message(const uint8_t* data, size_t length, Json::Value& out);
// XOR with the key, in place; exposed for tests.
void scramble(uint8_t* data, size_t length);

// Orders MAC texts by their six numbers; texts that are no MAC compare as text, ignoring case.
int compare_mac(const std::string& a, const std::string& b);
// The next address a.b.(c+1).d, c wrapping to 0 with d + 1 after 255, not in used.
std::string next_free_address(const std::string& address, const std::vector<std::string>& used);
// The first three octets of an address with the last one given.
std::string with_last_octet(const std::string& address, int last);
bool same_subnet24(const std::string& a, const std::string& b);

class config {
public:
    static constexpr size_t kMaxSuffixes = 200;
    explicit config(std::string path = {}) : path_(std::move(path)) {}
    // The camera's address suffix (3..232), new ones chosen from its MAC's last byte.
    int suffix_for(const std::string& camera_mac);
    void set_eth_address(const std::string& adapter_mac, const std::string& address);
    std::string eth_address(const std::string& adapter_mac);
    bool save();
    bool changed();
    size_t suffix_count();

private:
    std::mutex m_;
    std::string path_;
    std::vector<std::pair<std::string, std::string>> eth_;
    std::deque<std::pair<std::string, int>> ipc_;
    bool changed_ = false;
};

}  // namespace nvr_upnp
