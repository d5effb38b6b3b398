#include "onvif_sdk/csoap/soap_result.h"

#include <cstdio>
#include <cstring>

#include "soapH.h"

namespace onvif_sdk {
namespace {

enum class fault_verdict { none, not_authorized, not_supported, invalid_argument };

fault_verdict judge_fault_name(const char* value)
{
    if (value == nullptr)
        return fault_verdict::none;
    if (std::strstr(value, "NotAuthorized") != nullptr)
        return fault_verdict::not_authorized;
    if (std::strstr(value, "OperationProhibited") != nullptr || std::strstr(value, "ActionNotSupported") != nullptr)
        return fault_verdict::not_supported;
    if (std::strstr(value, "InvalidArgVal") != nullptr || std::strstr(value, "InvalidArgs") != nullptr)
        return fault_verdict::invalid_argument;
    return fault_verdict::none;
}

}  // namespace

int32_t map_soap_result(const struct soap* context, int gsoap_result)
{
    if (gsoap_result == SOAP_OK)
        return result_ok;
    if (gsoap_result == SOAP_UDP_ERROR || gsoap_result == SOAP_TCP_ERROR)
        return result_unreachable;
    const int error = context != nullptr ? context->error : gsoap_result;
    // A refused login often comes as a bare HTTP status.
    if (error == 401 || error == 403)
        return result_not_authorized;
    const bool received = error == SOAP_FAULT || error == SOAP_CLI_FAULT || error == SOAP_SVR_FAULT;
    const SOAP_ENV__Fault* fault = context != nullptr ? context->fault : nullptr;
    if (fault != nullptr && (fault->SOAP_ENV__Code != nullptr || fault->faultcode != nullptr)) {
        bool invalid = false;
        // SOAP 1.2: the Code value and each nested Subcode, outermost first.
        for (const SOAP_ENV__Code* code = fault->SOAP_ENV__Code; code != nullptr; code = code->SOAP_ENV__Subcode) {
            switch (judge_fault_name(code->SOAP_ENV__Value)) {
            case fault_verdict::not_authorized: return result_not_authorized;
            case fault_verdict::not_supported: return result_not_supported;
            case fault_verdict::invalid_argument: invalid = true; break;
            case fault_verdict::none: break;
            }
        }
        // SOAP 1.1 devices name the same faults in faultcode.
        switch (judge_fault_name(fault->faultcode)) {
        case fault_verdict::not_authorized: return result_not_authorized;
        case fault_verdict::not_supported: return result_not_supported;
        case fault_verdict::invalid_argument: invalid = true; break;
        case fault_verdict::none: break;
        }
        if (invalid)
            return result_invalid_argument;
        // A fault the device sent: it was reached, whatever the fault says.
        if (received || fault->SOAP_ENV__Code != nullptr)
            return result_failed;
    }
    if (error >= 100 && error <= 599)
        return result_failed;
    return result_unreachable;
}

void format_duration(char* out_text, int32_t milliseconds)
{
    int64_t value = milliseconds;
    size_t used = 0;
    const size_t room = 64;
    if (value < 0) {
        value = -value;
        used += std::snprintf(out_text + used, room - used, "-P");
    } else {
        used += std::snprintf(out_text + used, room - used, "P");
    }
    const int64_t days = value / 86400000;
    int64_t rest = value % 86400000;
    const int hours = static_cast<int>(rest / 3600000);
    rest %= 3600000;
    const int minutes = static_cast<int>(rest / 60000);
    rest %= 60000;
    const int seconds = static_cast<int>(rest / 1000);
    const int ms = static_cast<int>(rest % 1000);
    if (days != 0)
        used += std::snprintf(out_text + used, room - used, "%lldD", static_cast<long long>(days));
    if (hours != 0 || minutes != 0) {
        if (ms != 0)
            std::snprintf(out_text + used, room - used, "T%dH%dM%d.%03dS", hours, minutes, seconds, ms);
        else
            std::snprintf(out_text + used, room - used, "T%dH%dM%dS", hours, minutes, seconds);
    } else if (seconds != 0 || ms != 0) {
        if (ms != 0)
            std::snprintf(out_text + used, room - used, "T%d.%03dS", seconds, ms);
        else
            std::snprintf(out_text + used, room - used, "T%dS", seconds);
    } else if (days == 0) {
        std::snprintf(out_text + used, room - used, "T0S");
    }
}

void format_seconds_duration(char* out_text, uint32_t milliseconds)
{
    const uint32_t hundredths = (milliseconds + 5) / 10;
    std::snprintf(out_text, 64, "PT%u.%02uS", hundredths / 100, hundredths % 100);
}

int32_t leading_number(const char* text)
{
    if (text == nullptr)
        return 0;
    while (*text != '\0' && (*text < '0' || *text > '9'))
        ++text;
    int64_t value = 0;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + (*text - '0');
        if (value > INT32_MAX)
            return INT32_MAX;
        ++text;
    }
    return static_cast<int32_t>(value);
}

const char* dom_attribute(const struct soap_dom_element* element, const char* name)
{
    if (element == nullptr || name == nullptr)
        return "";
    for (const soap_dom_attribute* a = element->atts; a != nullptr; a = a->next) {
        if (a->name == nullptr)
            continue;
        if (std::strcmp(a->name, name) == 0)
            return a->text != nullptr ? a->text : "";
    }
    return "";
}

}  // namespace onvif_sdk
