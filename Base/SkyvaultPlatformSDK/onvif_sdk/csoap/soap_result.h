#pragma once
// Small routines every ONVIF call of the SDK shares: the mapping of a finished gSOAP call to
// the SDK's inner result code, xs:duration texts, the first number of a text and a DOM
// attribute read.
#include <cstdint>

struct soap;
struct soap_dom_element;

namespace onvif_sdk {

// Inner result codes of the ONVIF client.
enum : int32_t {
    result_ok = 0,
    result_failed = 1,           // answered with an error, or an answer lacking what is needed
    result_unreachable = 4,      // no usable answer; callers retry later
    result_not_authorized = 8,
    result_not_supported = 11,   // operation prohibited or not supported
    result_invalid_argument = 12,
};

// The code of a finished call: 0 on success; 4 for transport errors; for a received fault
// (SOAP 1.2 Code/Subcode chain or SOAP 1.1 faultcode) 8, 11 or 12 by the fault's names, else
// 1; an HTTP 401 or 403 gives 8, any other HTTP status 1; anything else 4.
int32_t map_soap_result(const struct soap* context, int gsoap_result);

// Writes milliseconds as an xs:duration ("PT59S", "PT1.500S", "P1DT1H0M0S", "-PT2S") into a
// buffer of at least 64 bytes. Integer arithmetic only, so the locale never changes it.
void format_duration(char* out_text, int32_t milliseconds);

// Seconds with two decimals and the xs:duration frame ("PT5.00S"), independent of the locale.
void format_seconds_duration(char* out_text, uint32_t milliseconds);

// The decimal number starting at the first digit of the text; 0 without a digit.
int32_t leading_number(const char* text);

// The value of the named attribute of a DOM element, "" when it has none.
const char* dom_attribute(const struct soap_dom_element* element, const char* name);

}  // namespace onvif_sdk
