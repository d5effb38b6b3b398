// The host's side of onvifbridge's live stream for the fuzz targets: every record the live entry
// hands on, gathered in one buffer for the qxav parser to read back.
#pragma once

#include <cstdint>
#include <vector>

#include "PlusCallBack.h"

namespace fuzzhost {

// Never freed: a fuzz target's input may still be in flight when the process exits.
inline std::vector<uint8_t>& host_bytes()
{
    static std::vector<uint8_t>* bytes = new std::vector<uint8_t>;
    return *bytes;
}

inline void on_stream(int32_t, const void* record, void*)
{
    const auto* r = static_cast<const SDK_StreamRecord*>(record);
    host_bytes().insert(host_bytes().end(), r->data, r->data + r->length);
}

}  // namespace fuzzhost
