#pragma once
// The frame of one ONVIF call: a fresh generated proxy (its own gSOAP context), the device's
// time-outs, bounds on what a reply may cost us, the WS-Security header, and one retry with
// HTTP Digest when the device demands it (a 401 offering Digest). Everything the context allocated goes with
// the frame.
#include <cstdint>
#include <string>

#include "onvif_sdk/csoap/soap_result.h"

struct soap;

namespace onvif_sdk {

// The credentials and clock data every operator of a device shares.
struct call_identity {
    std::string user;
    std::string password;
    int64_t clock_offset = 0;   // device UTC minus this computer's clock, seconds
    int timeout_seconds = 10;
};

namespace csoap {

// Reply bounds of every proxy: a camera answer is never near these.
constexpr uint64_t reply_max_bytes = 4u * 1024 * 1024;
constexpr unsigned reply_max_depth = 64;
constexpr size_t reply_max_items = 10000;

// Certificate-verified TLS for an https endpoint (onvif_sys.cpp); 0 for plain HTTP.
int prepare_tls(struct soap* context, const std::string& endpoint);
// Time-outs and reply bounds on a fresh context.
void prepare_context(struct soap* context, int timeout_seconds);
// WS-Security UsernameToken with password digest, Created on the device's clock. Nothing
// without a user name.
void add_security(struct soap* context, const call_identity& identity);
// Registers HTTP Digest with the realm of the 401 just received; answers false when the call
// cannot be retried that way, which includes a 401 that offers no Digest challenge: Basic is
// never answered.
bool prepare_digest_retry(struct soap* context, const call_identity& identity, void** saved);
void release_digest(struct soap* context, void* saved);

// Runs call(proxy) in the frame and maps its result.
template <class Proxy, class Call>
int32_t run_call(Proxy& proxy, const std::string& endpoint, const call_identity& identity, Call call)
{
    prepare_context(proxy.soap, identity.timeout_seconds);
    proxy.soap_endpoint = endpoint.c_str();
    if (prepare_tls(proxy.soap, endpoint) != 0)
        return map_soap_result(proxy.soap, proxy.soap->error);
    add_security(proxy.soap, identity);
    int rc = call(proxy);
    void* digest = nullptr;
    if (rc == 401 && prepare_digest_retry(proxy.soap, identity, &digest)) {
        add_security(proxy.soap, identity);
        rc = call(proxy);
    }
    const int32_t mapped = map_soap_result(proxy.soap, rc);
    release_digest(proxy.soap, digest);
    return mapped;
}

// The frame of a call to one service: ready is what the operator's look-up of the service's
// address answered (anything but result_ok ends the call with it), then call(proxy) runs at
// endpoint. The proxy is the caller's: the answer lives in its context.
template <class Proxy, class Call>
int32_t call_service(Proxy& proxy, int32_t ready, const std::string& endpoint, const call_identity& identity,
                     Call call)
{
    if (ready != result_ok)
        return ready;
    const int32_t rc = run_call(proxy, endpoint, identity, call);
    // The endpoint is the look-up's copy, gone when the operator's frame returns.
    proxy.soap_endpoint = nullptr;
    return rc;
}

}  // namespace csoap
}  // namespace onvif_sdk
