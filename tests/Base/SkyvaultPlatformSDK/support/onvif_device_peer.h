#pragma once
// The Python ONVIF camera (peers/onvif_device.py) as a test sees it: its device-service
// address, its request log read line by line, and its commands (forced faults, clock moves).
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "support/peer_process.h"

namespace skyvault_test {

struct onvif_request {
    int64_t device_ms = 0;          // the device's clock when the request came
    std::string operation;
    std::string auth;               // ok, none, bad, skew
    std::string created;            // the UsernameToken's Created text, if any
    std::string path;
    std::map<std::string, std::string> fields;
};

class onvif_device_peer {
public:
    explicit onvif_device_peer(const std::vector<std::string>& args = {});
    bool ok() const { return peer_.ok(); }
    int port() const { return peer_.port(); }
    std::string device_url() const;
    // The next logged request (blocks until the device logs one); empty operation at exit.
    onvif_request next_request();
    // Skips to the next request of this operation.
    onvif_request wait_for(const std::string& operation);
    // As wait_for, but gives up after `timeout_ms` of real time (false), for a request that
    // may not come.
    bool wait_for_within(const std::string& operation, int timeout_ms);
    // Sends a command line and waits for the device's "OK"; answers the other lines the
    // command printed (for example "PUSH 202").
    std::vector<std::string> command(const std::string& line);

private:
    static onvif_request parse(const std::string& line);
    peer_process peer_;
    std::deque<std::string> requests_;
};

// Seconds since 1970 of an xsd:dateTime text in UTC ("2026-01-02T03:04:05Z", fractions ok).
int64_t parse_utc_text(const std::string& text);

}  // namespace skyvault_test
