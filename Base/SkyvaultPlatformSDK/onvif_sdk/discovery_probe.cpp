#include "onvif_sdk/discovery_probe.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <vector>

#include "bt/clock.h"
#include "bt/log.h"
#include "soapwsddProxy.h"

namespace onvif_sdk {
namespace {

constexpr const char* discovery_to = "urn:schemas-xmlsoap-org:ws:2005:04:discovery";
constexpr const char* probe_action = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe";

// The generated table with WS-Addressing 2004/08 (what ONVIF devices speak on the wire) and
// the ONVIF network prefix of the Types value. The prefix is "dn", as ONVIF's own examples
// write it: some cameras compare the Types text literally and stay silent for any other.
std::vector<Namespace> discovery_namespaces()
{
    std::vector<Namespace> table;
    for (const Namespace* n = namespaces; n->id != nullptr; ++n) {
        Namespace entry = *n;
        if (std::strcmp(entry.id, "wsa5") == 0)
            entry.ns = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
        table.push_back(entry);
    }
    table.push_back({"dn", "http://www.onvif.org/ver10/network/wsdl", nullptr, nullptr});
    table.push_back({nullptr, nullptr, nullptr, nullptr});
    return table;
}

void set_header(struct soap* context)
{
    context->header = soap_new_SOAP_ENV__Header(context);
    // Each Probe is its own message: a device may drop a repeated MessageID as a duplicate.
    context->header->wsa5__MessageID = soap_strdup(context, soap_rand_uuid(context, "uuid:"));
    context->header->wsa5__To = soap_strdup(context, discovery_to);
    context->header->wsa5__Action = soap_strdup(context, probe_action);
}

}  // namespace

int discovery_probe::probe(const probe_options& options, const std::function<void(const probe_match&)>& on_match)
{
    struct relay : csoap::search_operator_listener {
        const std::function<void(const probe_match&)>& call;
        explicit relay(const std::function<void(const probe_match&)>& f) : call(f) {}
        void on_probe_result(const probe_match& match) override { call(match); }
    } listener(on_match);
    return probe(options, listener);
}

int discovery_probe::probe(const probe_options& options, csoap::search_operator_listener& listener)
{
    // Keep-alive: the replies come back to the socket the Probes left from.
    wsddProxy proxy(SOAP_IO_UDP | SOAP_IO_KEEPALIVE);
    struct soap* context = proxy.soap;
    std::vector<Namespace> table = discovery_namespaces();
    soap_set_namespaces(context, table.data());
    context->send_timeout = 3;
    context->recv_timeout = 1;
    context->recv_maxlength = 64 * 1024;
    context->maxlevel = 64;
    in_addr local {};   // outlives every soap_end of the receive loop
    if (!options.interface_address.empty() && inet_pton(AF_INET, options.interface_address.c_str(), &local) == 1)
        context->ipv4_multicast_if = reinterpret_cast<char*>(&local);
    for (const char* types : {"tds:Device", "dn:NetworkVideoTransmitter"}) {
        set_header(context);
        wsdd__ProbeType request;
        request.Types = const_cast<char*>(types);
        wsdd__ScopesType scopes;
        request.Scopes = &scopes;
        const int rc = proxy.send_Probe(options.endpoint.c_str(), probe_action, &request);
        if (rc != SOAP_OK) {
            proxy.destroy();
            return rc;
        }
    }
    const uint32_t start = bt::real_tick();
    uint32_t last = start;
    for (;;) {
        const uint32_t now = bt::real_tick();
        if (now - last > options.quiet_ms || now - start > options.limit_ms) {
            bt::log_printf("DiscoveryLookupBindingProxy::Probe timeout 5 sec\n");
            break;
        }
        if (!soap_valid_socket(context->socket))
            break;
        __wsdd__ProbeMatches reply;
        if (proxy.recv_ProbeMatches(reply) != SOAP_OK || reply.wsdd__ProbeMatches == nullptr) {
            soap_destroy(context);
            soap_end(context);
            continue;
        }
        last = bt::real_tick();
        char sender[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &context->peer.in.sin_addr, sender, sizeof sender);
        const wsdd__ProbeMatchesType& matches = *reply.wsdd__ProbeMatches;
        for (int i = 0; i < matches.__sizeProbeMatch; ++i) {
            const wsdd__ProbeMatchType& m = matches.ProbeMatch[i];
            probe_match out;
            out.xaddrs = m.XAddrs != nullptr ? m.XAddrs : "";
            if (out.xaddrs.empty())
                out.xaddrs = std::string("http://") + sender + "/onvif/device_service";
            if (m.Scopes != nullptr && m.Scopes->__item != nullptr)
                out.scopes = m.Scopes->__item;
            out.types = m.Types != nullptr ? m.Types : "";
            out.endpoint = m.wsa5__EndpointReference.Address != nullptr ? m.wsa5__EndpointReference.Address : "";
            listener.on_probe_result(out);
        }
        soap_destroy(context);
        soap_end(context);
    }
    soap_closesock(context);
    proxy.destroy();
    return 0;
}

}  // namespace onvif_sdk
