// The two translation tables of onvifbridge: host PTZ commands to the SDK's PTZ codes, and the
// SDK's alarm messages to the host's alarm kinds with their flag arrays.
#pragma once

#include <cstdint>

namespace onvifbridge {

// Host commands 1 to 26 to the SDK code; -1 for commands the SDK has no code for.
int32_t YkPtzCode(int32_t hostCommand);

struct AlarmReport {
    int32_t kind = 0;      // SDK_AlarmKind; 0 when the message gives no report
    int32_t length = 0;    // flag array length
    uint8_t flags[256] = {};
};

// Converts one SDK alarm message (type, count values): inputs keep 16 flags, channel alarms
// flag every channel the SDK reports, up to 256.
AlarmReport ConvertAlarm(int32_t type, const int32_t* values, int32_t count);

} // namespace onvifbridge
