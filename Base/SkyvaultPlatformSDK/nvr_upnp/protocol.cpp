#include "nvr_upnp/protocol.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "bt/text.h"

namespace nvr_upnp {

namespace {
// The installation's scrambling key; every engine and camera of it uses the same bytes.
const uint8_t kKey[kKeyLength] = {0x4F, 0x72, 0x76, 0x61, 0x6E, 0x65, 0x2D, 0x55, 0x44, 0x50, 0x2D,
                                  0x53, 0x65, 0x61, 0x72, 0x63, 0x68, 0x2D, 0x36, 0x30, 0x37, 0x32};

bool parse_mac(const std::string& text, unsigned v[6])
{
    const char* format = text.find('-') != std::string::npos ? "%x-%x-%x-%x-%x-%x" : "%x:%x:%x:%x:%x:%x";
    return std::sscanf(text.c_str(), format, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6;
}

bool parse_ip(const std::string& text, int o[4])
{
    return std::sscanf(text.c_str(), "%d.%d.%d.%d", &o[0], &o[1], &o[2], &o[3]) == 4;
}
}  // namespace

void scramble(uint8_t* data, size_t length)
{
    for (size_t i = 0; i < length; ++i) data[i] ^= kKey[i % kKeyLength];
}

std::string encode_message(const Json::Value& message)
{
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    std::string text = Json::writeString(b, message) + "\n";
    scramble(reinterpret_cast<uint8_t*>(&text[0]), text.size());
    return text;
}

bool decode_message(const uint8_t* data, size_t length, Json::Value& out)
{
    std::string text(reinterpret_cast<const char*>(data), length);
    scramble(reinterpret_cast<uint8_t*>(&text[0]), text.size());
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors) && out.isObject();
}

int compare_mac(const std::string& a, const std::string& b)
{
    unsigned x[6], y[6];
    if (parse_mac(a, x) && parse_mac(b, y)) {
        for (int i = 0; i < 6; ++i)
            if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
        return 0;
    }
    const int r = strcasecmp(a.c_str(), b.c_str());
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

std::string next_free_address(const std::string& address, const std::vector<std::string>& used)
{
    int o[4] = {0, 0, 0, 0};
    if (!parse_ip(address, o)) return address;
    for (int guard = 0; guard < 65536; ++guard) {
        if (++o[2] > 255) {
            o[2] = 0;
            if (++o[3] > 255) o[3] = 0;
        }
        // Room for four octets of any int value: the parse does not bound the first two.
        char text[4 * 12];
        std::snprintf(text, sizeof text, "%d.%d.%d.%d", o[0], o[1], o[2], o[3]);
        bool taken = false;
        for (const auto& u : used) taken |= u == text;
        if (!taken) return text;
    }
    return address;
}

std::string with_last_octet(const std::string& address, int last)
{
    int o[4];
    if (!parse_ip(address, o)) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", o[0], o[1], o[2], last);
    return text;
}

bool same_subnet24(const std::string& a, const std::string& b)
{
    int x[4], y[4];
    return parse_ip(a, x) && parse_ip(b, y) && x[0] == y[0] && x[1] == y[1] && x[2] == y[2];
}

int config::suffix_for(const std::string& mac)
{
    std::lock_guard<std::mutex> l(m_);
    for (const auto& e : ipc_)
        if (compare_mac(e.first, mac) == 0) return e.second;
    if (ipc_.size() > kMaxSuffixes) ipc_.pop_front();
    unsigned v[6] = {0, 0, 0, 0, 0, 0};
    parse_mac(mac, v);
    const int b = int(v[5] & 0xFF);
    int s = b < 230 ? b + 3 : b - 227;
    for (int tries = 0; tries < 230; ++tries) {
        bool used = false;
        for (const auto& e : ipc_) used |= e.second == s;
        if (!used) break;
        s = s >= 232 ? 3 : s + 1;
    }
    ipc_.emplace_back(mac, s);
    changed_ = true;
    return s;
}

void config::set_eth_address(const std::string& mac, const std::string& address)
{
    std::lock_guard<std::mutex> l(m_);
    changed_ = true;
    for (auto& e : eth_)
        if (compare_mac(e.first, mac) == 0) {
            e.second = address;
            return;
        }
    unsigned v[6] = {0, 0, 0, 0, 0, 0};
    parse_mac(mac, v);
    char text[16];
    std::snprintf(text, sizeof text, "209.%u.%u.1", v[4] & 0xFF, v[5] & 0xFF);
    eth_.emplace_back(mac, text);
}

std::string config::eth_address(const std::string& mac)
{
    std::lock_guard<std::mutex> l(m_);
    for (auto& e : eth_)
        if (compare_mac(e.first, mac) == 0) return e.second;
    return {};
}

bool config::save()
{
    std::lock_guard<std::mutex> l(m_);
    if (path_.empty()) return false;
    Json::Value root;
    root["EthConfig"] = Json::arrayValue;
    for (auto& e : eth_) {
        Json::Value v;
        v["EthMac"] = e.first;
        v["Gateway"] = e.second;
        root["EthConfig"].append(v);
    }
    root["IPCConfig"] = Json::arrayValue;
    for (auto& e : ipc_) {
        Json::Value v;
        v["IPCMac"] = e.first;
        v["IPSuffix"] = Json::UInt(e.second);
        root["IPCConfig"].append(v);
    }
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    const std::string text = Json::writeString(b, root) + "\n";
    FILE* f = std::fopen(path_.c_str(), "w+b");
    if (!f) return false;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc(0, f);
    std::fclose(f);
    changed_ = false;
    return true;
}

bool config::changed()
{
    std::lock_guard<std::mutex> l(m_);
    return changed_;
}

size_t config::suffix_count()
{
    std::lock_guard<std::mutex> l(m_);
    return ipc_.size();
}

}  // namespace nvr_upnp
