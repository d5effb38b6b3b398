// What a live start names: device, channel, window and stream type. Inside Nexcore the window
// keeps its full native width; the block handed to the transport keeps its fixed 144-byte
// layout, where the window is a 32-bit word (an X11 window id is 32 bits, and the transport
// does not draw).
#pragma once

#include "IDatarelay.h"
#include "INexcore.h"

#include <cstddef>
#include <cstdint>

struct RealplayRequest {
    char deviceId[128] = {};
    int32_t channel = 0;
    NexWindowHandle window = 0;
    int32_t streamType = 0;
};

// The transport's live start block.
struct RealplayParamLayout {
    char szDeviceId[128];  // at most 64 bytes filled, NUL-terminated
    int32_t nChannel;
    int32_t nWindow;
    int32_t nStreamType;
    int32_t nReserved;
};
static_assert(sizeof(RealplayParamLayout) == sizeof(RealplayParam), "live start block layout");
static_assert(offsetof(RealplayParamLayout, nChannel) == 128, "live start block layout");
static_assert(offsetof(RealplayParamLayout, nWindow) == 132, "live start block layout");
static_assert(offsetof(RealplayParamLayout, nStreamType) == 136, "live start block layout");
static_assert(offsetof(RealplayParamLayout, nReserved) == 140, "live start block layout");

RealplayParam ToRealplayParam(const RealplayRequest& request);

// Data of a live-stream device event: the real-play handle, the sub-kind (1 stream header,
// 2 stream data), the bytes (pointer-sized here) and their count; valid during the callback.
struct LiveStreamEventData {
    int32_t nHandle;
    int32_t nSubKind;
    const void* pData;
    int32_t nLength;
};
static_assert(offsetof(LiveStreamEventData, pData) == 8, "live stream event layout");
static_assert(offsetof(LiveStreamEventData, nLength) == 16, "live stream event layout");

enum LiveStreamSubKind : int32_t {
    LIVE_STREAM_HEADER = 1,
    LIVE_STREAM_DATA = 2
};
