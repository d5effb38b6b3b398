#include "onvif_sdk/onvif_sys.h"

#include <atomic>
#include <mutex>

#include "bt/log.h"
#include "onvif_sdk/csoap/listen_notify.h"
#include "stdsoap2.h"

namespace onvif_sdk {
namespace {

std::atomic<int32_t> sdk_alarm_port{9090};
std::mutex settings_lock;
std::string extra_ca_file;
std::once_flag tls_ready;

constexpr const char* system_ca_path = "/etc/ssl/certs";

}  // namespace

onvif_sys* onvif_sys::instance()
{
    static onvif_sys the_system;
    return &the_system;
}

bool onvif_sys::start(int32_t alarm_port, const std::string& bind_address)
{
    // OpenSSL 1.1 and later lock for themselves; gSOAP's initialisation runs once.
    std::call_once(tls_ready, [] { soap_ssl_init(); });
    sdk_alarm_port.store(alarm_port);
    csoap::listen_notify* listener = csoap::listen_notify::instance();
    if (listener->running())
        return listener->bound_port() != 0;
    csoap::listen_options options;
    options.bind_address = bind_address.empty() ? "127.0.0.1" : bind_address;
    options.port = alarm_port;
    const bool bound = listener->start(options);
    if (!bound)
        bt::log_printf("notification listener: cannot bind %s:%d\n", options.bind_address.c_str(), alarm_port);
    return bound;
}

void onvif_sys::stop() { csoap::listen_notify::instance()->stop(); }

int32_t onvif_sys::alarm_port() { return sdk_alarm_port.load(); }

void onvif_sys::set_alarm_port(int32_t port) { sdk_alarm_port.store(port); }

void onvif_sys::set_ca_file(const std::string& path)
{
    std::lock_guard<std::mutex> guard(settings_lock);
    extra_ca_file = path;
}

std::string onvif_sys::ca_file()
{
    std::lock_guard<std::mutex> guard(settings_lock);
    return extra_ca_file;
}

namespace csoap {

int prepare_tls(struct soap* context, const std::string& endpoint)
{
    if (endpoint.compare(0, 6, "https:") != 0)
        return SOAP_OK;
    std::call_once(tls_ready, [] { soap_ssl_init(); });
    const std::string ca = onvif_sys::ca_file();
    // SOAP_SSL_DEFAULT requires the server's certificate and checks its host name.
    return soap_ssl_client_context(context, SOAP_SSL_DEFAULT, nullptr, nullptr, ca.empty() ? nullptr : ca.c_str(),
                                   system_ca_path, nullptr);
}

}  // namespace csoap
}  // namespace onvif_sdk
