#include "onvif_sdk/device_operator.h"

#include <cstring>
#include <ctime>

#include "bt/log.h"
#include "bt/text.h"
#include "soapDeviceBindingProxy.h"

namespace onvif_sdk {
namespace {

// Calendar fields taken as UTC; 0 when absent or out of range.
int64_t seconds_of(const tt__DateTime* value)
{
    if (value == nullptr || value->Date == nullptr || value->Time == nullptr)
        return 0;
    struct tm fields {};
    fields.tm_year = value->Date->Year - 1900;
    fields.tm_mon = value->Date->Month - 1;
    fields.tm_mday = value->Date->Day;
    fields.tm_hour = value->Time->Hour;
    fields.tm_min = value->Time->Minute;
    fields.tm_sec = value->Time->Second;
    if (fields.tm_year < 70 || fields.tm_mon < 0 || fields.tm_mon > 11 || fields.tm_mday < 1 || fields.tm_mday > 31)
        return 0;
    const time_t t = timegm(&fields);
    return t < 0 ? 0 : static_cast<int64_t>(t);
}

int64_t local_utc_offset_now()
{
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return static_cast<int64_t>(local.tm_gmtoff);
}

}  // namespace

void device_operator::set_target(const char* device_url, const char* user, const char* password)
{
    std::lock_guard<std::mutex> guard(lock_);
    device_url_ = device_url != nullptr ? device_url : "";
    user_ = user != nullptr ? user : "";
    password_ = password != nullptr ? password : "";
}

std::string device_operator::device_url() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return device_url_;
}

call_identity device_operator::identity() const
{
    std::lock_guard<std::mutex> guard(lock_);
    call_identity id;
    id.user = user_;
    id.password = password_;
    id.clock_offset = clock_offset_;
    id.timeout_seconds = timeout_seconds_;
    return id;
}

void device_operator::set_timeout_seconds(int seconds)
{
    std::lock_guard<std::mutex> guard(lock_);
    timeout_seconds_ = seconds;
}

int64_t device_operator::time_zone_offset() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return time_zone_offset_;
}

std::string device_operator::time_zone_text() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return time_zone_;
}

void device_operator::fix_service_address(std::string& address) const
{
    bt::url_parts device{};
    bt::url_parts target{};
    if (!bt::parse_url(device_url().c_str(), device) || !bt::parse_url(address.c_str(), target))
        return;
    std::memcpy(target.host, device.host, sizeof target.host);
    bt::pstring rebuilt;
    bt::build_url(target, rebuilt);
    address.assign(rebuilt.c_str());
}

std::string device_operator::device_host() const
{
    bt::url_parts device{};
    if (!bt::parse_url(device_url().c_str(), device))
        return std::string();
    return device.host;
}

bool device_operator::pin_to_device_host(std::string& address) const
{
    // fix_service_address keeps an address it cannot read; one that carries the password must
    // never go out unpinned.
    fix_service_address(address);
    const std::string host = device_host();
    bt::url_parts target{};
    if (host.empty() || !bt::parse_url(address.c_str(), target) || host != target.host) {
        address.clear();
        return false;
    }
    return true;
}

service_addresses device_operator::addresses() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return addresses_;
}

void device_operator::reset()
{
    std::lock_guard<std::mutex> guard(capability_lock_);
    capabilities_known_ = false;
}

int32_t device_operator::get_capabilities()
{
    std::lock_guard<std::mutex> serial(capability_lock_);
    if (capabilities_known_)
        return result_ok;
    DeviceBindingProxy proxy;
    _tds__GetCapabilities request;
    request.Category.push_back(tt__CapabilityCategory__All);
    _tds__GetCapabilitiesResponse answer;
    const std::string url = device_url();
    const int32_t rc = csoap::run_call(proxy, url, identity(), [&](DeviceBindingProxy& p) {
        return p.GetCapabilities(&request, answer);
    });
    if (rc != result_ok)
        return rc;
    service_addresses found = addresses();
    // A capability without an address leaves the one known before.
    auto take = [this](std::string& slot, const std::string& address) {
        if (address.empty())
            return;
        slot = address;
        fix_service_address(slot);
    };
    if (const tt__Capabilities* caps = answer.Capabilities) {
        if (caps->Media != nullptr)
            take(found.media, caps->Media->XAddr);
        if (caps->Imaging != nullptr)
            take(found.imaging, caps->Imaging->XAddr);
        if (caps->Analytics != nullptr)
            take(found.analytics, caps->Analytics->XAddr);
        if (caps->Events != nullptr) {
            take(found.events, caps->Events->XAddr);
            found.pull_point_support = caps->Events->WSPullPointSupport;
        }
        if (caps->PTZ != nullptr)
            take(found.ptz, caps->PTZ->XAddr);
        if (caps->Extension != nullptr) {
            if (caps->Extension->Search != nullptr) {
                take(found.search, caps->Extension->Search->XAddr);
                found.metadata_search = caps->Extension->Search->MetadataSearch;
            }
            if (caps->Extension->Replay != nullptr)
                take(found.replay, caps->Extension->Replay->XAddr);
        }
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        addresses_ = found;
    }
    capabilities_known_ = true;
    return result_ok;
}

int32_t device_operator::GetDeviceInformation(std::string& manufacturer, std::string& serial_number)
{
    DeviceBindingProxy proxy;
    _tds__GetDeviceInformation request;
    _tds__GetDeviceInformationResponse answer;
    const int32_t rc = csoap::run_call(proxy, device_url(), identity(), [&](DeviceBindingProxy& p) {
        return p.GetDeviceInformation(&request, answer);
    });
    if (rc != result_ok)
        return rc;
    manufacturer = answer.Manufacturer;
    serial_number = answer.SerialNumber;
    return result_ok;
}

int32_t device_operator::GetSystemDateAndTime(device_time& out)
{
    DeviceBindingProxy proxy;
    _tds__GetSystemDateAndTime request;
    _tds__GetSystemDateAndTimeResponse answer;
    const int32_t rc = csoap::run_call(proxy, device_url(), identity(), [&](DeviceBindingProxy& p) {
        return p.GetSystemDateAndTime(&request, answer);
    });
    if (rc != result_ok)
        return rc;
    const tt__SystemDateTime* sdt = answer.SystemDateAndTime;
    if (sdt == nullptr)
        return result_failed;
    const std::string zone = sdt->TimeZone != nullptr ? sdt->TimeZone->TZ.substr(0, 127) : std::string();
    int64_t zone_offset = 1;
    if (!bt::parse_time_zone(zone.c_str(), zone_offset))
        zone_offset = 1;
    int64_t device_utc = seconds_of(sdt->UTCDateTime);
    const int64_t device_local = seconds_of(sdt->LocalDateTime);
    int64_t working = zone_offset;
    if (working == 1) {
        if (device_utc != 0 && device_local != 0 && device_local - device_utc != 1)
            working = device_local - device_utc;
        else
            working = local_utc_offset_now();
    }
    const bool had_utc = device_utc != 0;
    if (!had_utc)
        device_utc = device_local - working;
    std::lock_guard<std::mutex> guard(lock_);
    daylight_saving_ = sdt->DaylightSavings;
    time_zone_ = zone;
    time_zone_offset_ = zone_offset;
    working_offset_ = working;
    working_offset_known_ = true;
    clock_offset_ = device_utc - static_cast<int64_t>(time(nullptr));
    out.time = had_utc ? device_utc + working : device_local;
    out.valid = 1;
    return result_ok;
}

int32_t device_operator::SetSystemDateAndTime(const device_time& in)
{
    bt::log_printf("get in the set_time order\n");
    bool daylight = false;
    std::string zone;
    int64_t offset = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        daylight = daylight_saving_;
        zone = time_zone_;
        // The offset the last read worked with; the "not recognised" marker is no offset.
        offset = working_offset_known_ ? working_offset_ : (time_zone_offset_ == 1 ? 0 : time_zone_offset_);
    }
    const time_t utc = static_cast<time_t>(in.time - offset);
    struct tm fields {};
    gmtime_r(&utc, &fields);
    DeviceBindingProxy proxy;
    _tds__SetSystemDateAndTime request;
    request.DateTimeType = tt__SetDateTimeType__Manual;
    request.DaylightSavings = daylight;
    tt__TimeZone tz;
    if (!zone.empty()) {
        tz.TZ = zone;
        request.TimeZone = &tz;
    }
    tt__Date date;
    date.Year = fields.tm_year + 1900;
    date.Month = fields.tm_mon + 1;
    date.Day = fields.tm_mday;
    tt__Time clock;
    clock.Hour = fields.tm_hour;
    clock.Minute = fields.tm_min;
    clock.Second = fields.tm_sec;
    tt__DateTime when;
    when.Date = &date;
    when.Time = &clock;
    request.UTCDateTime = &when;
    _tds__SetSystemDateAndTimeResponse answer;
    return csoap::run_call(proxy, device_url(), identity(), [&](DeviceBindingProxy& p) {
        return p.SetSystemDateAndTime(&request, answer);
    });
}

int32_t device_operator::SystemReboot()
{
    DeviceBindingProxy proxy;
    _tds__SystemReboot request;
    _tds__SystemRebootResponse answer;
    return csoap::run_call(proxy, device_url(), identity(), [&](DeviceBindingProxy& p) {
        return p.SystemReboot(&request, answer);
    });
}

}  // namespace onvif_sdk
