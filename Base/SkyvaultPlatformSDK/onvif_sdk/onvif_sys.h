#pragma once
// Process-wide start-up of the ONVIF layer: TLS prepared for use from several threads, the
// notification listener started on the alarm port, and the SDK-wide alarm port that event
// subscriptions put in their consumer address. TLS peers are verified against the system's
// certificate authorities plus an optional CA file (a setting); there is no switch that turns
// verification off.
//
// Public surface for the facade: instance, start, stop, alarm_port, set_ca_file.
#include <cstdint>
#include <string>

struct soap;

namespace onvif_sdk {

class onvif_sys {
public:
    static onvif_sys* instance();

    // Idempotent. bind_address: the listener's one address (the SDK setting; loopback when
    // empty). Answers false when the listener could not bind.
    bool start(int32_t alarm_port, const std::string& bind_address);
    void stop();

    static int32_t alarm_port();
    static void set_alarm_port(int32_t port);

    // A PEM file of extra certificate authorities (empty: the system's only).
    static void set_ca_file(const std::string& path);
    static std::string ca_file();
};

namespace csoap {
// For an https endpoint: certificate and host-name verification with the system CAs and the
// CA-file setting. 0, or the gSOAP error of the TLS set-up.
int prepare_tls(struct soap* context, const std::string& endpoint);
}  // namespace csoap

}  // namespace onvif_sdk
