#pragma once
// WS-Discovery probe: sends Probe for "tds:Device" and for "dn:NetworkVideoTransmitter"
// (each with its own MessageID) to a UDP endpoint and hands every ProbeMatch that arrives to
// the caller, until the replies have been quiet for a while or the whole search has run long
// enough. A match without XAddrs gets the device-service address on the sender's IPv4 address.
// The matches are candidates only: nothing logs in to them here.
//
// Public surface for the device search of the export layer: discovery_probe::probe.
#include <cstdint>
#include <functional>
#include <string>

namespace onvif_sdk {

struct probe_match {
    std::string xaddrs;     // addresses separated by blanks
    std::string scopes;
    std::string types;
    std::string endpoint;   // the EndpointReference address (urn:uuid:...)
};

struct probe_options {
    std::string endpoint = "soap.udp://239.255.255.250:3702";
    std::string interface_address;   // the local IPv4 address to send from; empty: any
    uint32_t quiet_ms = 5000;        // ends this long after the last reply (or the start)
    uint32_t limit_ms = 15000;       // ends this long after the start
};

namespace csoap {
// Receives the matches of a probe, one call per ProbeMatch, on the probing thread.
class search_operator_listener {
public:
    virtual ~search_operator_listener() = default;
    virtual void on_probe_result(const probe_match& match) = 0;
};
}  // namespace csoap

class discovery_probe {
public:
    // 0 after the collection ended; a gSOAP error code when a Probe could not be sent.
    int probe(const probe_options& options, csoap::search_operator_listener& listener);
    // The same with a function for each match.
    int probe(const probe_options& options, const std::function<void(const probe_match&)>& on_match);
};

}  // namespace onvif_sdk
