// Pushed Notify bodies: gSOAP's deserialisation with the listener's bounds, the unpacking into
// event messages, and every vendor parser over each message.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "onvif_sdk/csoap/read_notification.h"
#include "onvif_sdk/event_parse.h"
#include "soapH.h"

namespace {

// Counts what one parser reports for one message; a new listener is built for each parser, so
// counts never add up across families.
struct counting_listener : onvif_sdk::event_parse_listener {
    int calls = 0;
    void on_alarm(uint8_t kind, const std::string&, bool, bool) override
    {
        // The kind is unsigned, so an upper bound is enough.
        if (kind > onvif_sdk::alarm_motion)
            __builtin_trap();
        ++calls;
    }
    void on_input(const std::string&, bool) override { ++calls; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    struct soap* context = soap_new();
    context->is = &input;
    // Both bounds must be set before the read, as gSOAP applies them while it parses.
    context->recv_maxlength = 1024 * 1024;
    context->maxlevel = 64;
    std::vector<onvif_sdk::event_message> messages;
    if (onvif_sdk::csoap::read_notify_request(context, nullptr, messages)) {
        for (const onvif_sdk::event_message& m : messages) {
            if (m.operation < 0 || m.operation > 2)
                __builtin_trap();
            for (int family = -1; family <= 10; ++family) {
                counting_listener listener;
                onvif_sdk::get_event_parse(family).parse(m, listener);
                // Alarms and inputs share the count, so one alarm with one input passes and a
                // third callback traps.
                if (listener.calls > 2)
                    __builtin_trap();
            }
        }
    }
    // gSOAP needs this order: C++ objects, then its other temporary data, then the context itself.
    soap_destroy(context);
    soap_end(context);
    soap_free(context);
    return 0;
}
