#pragma once
// The client of one device's ONVIF Device service, and the common frame of every other
// service operator of that device: address, credentials, time-out, the WS-Security header on
// the device's clock, the cached service addresses of GetCapabilities and the host rewrite of
// the addresses the device reports. It holds no connection: each operation is one call on a
// fresh SOAP context.
//
// Public surface used by the export layer and the device object:
//   set_target, identity, get_capabilities, service addresses, fix_service_address,
//   GetDeviceInformation, GetSystemDateAndTime, SetSystemDateAndTime, SystemReboot, reset.
// Every operation answers an inner result code (soap_result.h).
#include <cstdint>
#include <mutex>
#include <string>

#include "onvif_sdk/csoap/call_frame.h"

namespace onvif_sdk {

// The device's wall time counted as if it were UTC, and whether it was read.
struct device_time {
    int64_t time = 0;
    int32_t valid = 0;
};

// The first network interface's IPv4 settings, as dotted texts.
struct network_info {
    int32_t dhcp = 0;
    std::string address;
    std::string netmask;
    std::string gateway;
    std::string dns1;
    std::string dns2;
    std::string mac;
};

// Service addresses learnt from GetCapabilities, hosts already rewritten.
struct service_addresses {
    std::string media;
    std::string ptz;
    std::string imaging;
    std::string analytics;
    std::string events;
    bool pull_point_support = false;
    std::string search;
    bool metadata_search = false;
    std::string replay;
};

class device_operator {
public:
    void set_target(const char* device_url, const char* user, const char* password);
    std::string device_url() const;
    // Credentials, clock offset and time-out for one call.
    call_identity identity() const;
    void set_timeout_seconds(int seconds);

    int32_t get_capabilities();
    // A copy of the cached addresses (valid after get_capabilities answered 0).
    service_addresses addresses() const;
    // Forgets the cached capabilities, so the next login asks again.
    void reset();
    // Puts the host of the device URL in place of the address's host.
    void fix_service_address(std::string& address) const;
    // The same for a stream or snapshot address, which the session answers with the camera's
    // password: false (and the address cleared) when it cannot be put on the device's host.
    bool pin_to_device_host(std::string& address) const;
    // The host of the device URL (empty when the URL cannot be read).
    std::string device_host() const;

    int32_t GetDeviceInformation(std::string& manufacturer, std::string& serial_number);
    int32_t GetSystemDateAndTime(device_time& out);
    int32_t SetSystemDateAndTime(const device_time& in);
    int32_t SystemReboot();
    // The first interface's settings and its token (device_network.cpp).
    int32_t get_network(std::string& interface_token, network_info& out);
    int32_t set_network(const std::string& interface_token, const network_info& in);

    int64_t clock_offset() const { return clock_offset_; }
    int64_t time_zone_offset() const;
    std::string time_zone_text() const;

private:
    mutable std::mutex lock_;          // texts and clock data
    std::mutex capability_lock_;       // serialises get_capabilities
    std::string device_url_;
    std::string user_;
    std::string password_;
    int timeout_seconds_ = 10;
    bool daylight_saving_ = false;
    std::string time_zone_;
    int64_t time_zone_offset_ = 1;     // 1: the time-zone text was not recognised
    int64_t working_offset_ = 0;       // local minus UTC as the last read worked it out
    bool working_offset_known_ = false;
    int64_t clock_offset_ = 0;
    bool capabilities_known_ = false;
    service_addresses addresses_;
};

}  // namespace onvif_sdk
