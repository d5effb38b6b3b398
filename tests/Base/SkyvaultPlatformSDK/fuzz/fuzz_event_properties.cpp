// GetEventProperties answers: the DOM read with the proxies' bounds, the walk of the topic
// set, the vendor detection and every vendor table's match over the result.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "onvif_sdk/csoap/call_frame.h"
#include "onvif_sdk/event_operator.h"
#include "onvif_sdk/event_parse.h"
#include "soapH.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    struct soap* context = soap_new();
    onvif_sdk::csoap::prepare_context(context, 5);
    context->is = &input;
    std::vector<onvif_sdk::topic_description> topics;
    if (onvif_sdk::read_event_properties(context, topics) == SOAP_OK) {
        for (const onvif_sdk::topic_description& t : topics) {
            if (t.topic.empty())
                __builtin_trap();
        }
        const int32_t family = onvif_sdk::detect_vendor(topics);
        if (family < 0 || family > 11)
            __builtin_trap();
        for (int index = -1; index <= 10; ++index)
            onvif_sdk::get_event_parse(index).match(topics);
    }
    soap_destroy(context);
    soap_end(context);
    soap_free(context);
    return 0;
}
