// base64 and PackBits round trips.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "onvif_sdk/media/sdp.h"

using namespace onvif_sdk::media;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = base64_encode(data, size);
    const std::vector<uint8_t> back = base64_decode(text.data(), text.size());
    // The sizes are compared first, and an empty input skips building a vector from data.
    if (back.size() != size || (size && std::vector<uint8_t>(data, data + size) != back)) __builtin_trap();
    // The raw input is decoded as well, since the round trip only feeds the decoder well-formed
    // text.
    base64_decode(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> enc, dec;
    if (packbits_encode(data, size, enc) == 0) {
        if (packbits_decode(enc.data(), enc.size(), dec) != 0 || dec != std::vector<uint8_t>(data, data + size)) __builtin_trap();
    }
    // The size limit must hold even when decoding arbitrary bytes fails, so the result code is not
    // looked at.
    packbits_decode(data, size, dec);
    if (dec.size() > kPackBitsDecodedMax) __builtin_trap();
    return 0;
}
