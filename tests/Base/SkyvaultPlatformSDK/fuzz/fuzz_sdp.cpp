// Session descriptions and the header codec.
#include <cstddef>
#include <cstdint>
#include <string>

#include "httpp/http_header.h"
#include "onvif_sdk/media/sdp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // parse_sdp gets no length, so it needs the terminating zero that this copy adds; the header
    // parser gets the full size instead.
    const std::string text(reinterpret_cast<const char*>(data), size);
    onvif_sdk::media::sdp_info info;
    onvif_sdk::media::parse_sdp(text.c_str(), info);
    if (info.set_count > onvif_sdk::media::kMaxParameterSets) __builtin_trap();
    httpp::response_header h;
    size_t consumed = 0;
    // The consumed count is checked only when parse returns 0.
    if (h.parse(text.data(), text.size(), &consumed) == 0 && consumed > text.size()) __builtin_trap();
    return 0;
}
