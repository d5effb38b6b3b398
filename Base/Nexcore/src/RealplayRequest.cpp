#include "RealplayRequest.h"

#include "TextUtil.h"

#include <cstring>

RealplayParam ToRealplayParam(const RealplayRequest& request)
{
    RealplayParamLayout layout;
    std::memset(&layout, 0, sizeof(layout));
    // The id is copied with a 64-byte bound, as the transport reads it.
    CopyText(layout.szDeviceId, 64, request.deviceId, sizeof(request.deviceId));
    layout.nChannel = request.channel;
    layout.nWindow = static_cast<int32_t>(request.window);
    layout.nStreamType = request.streamType;
    layout.nReserved = 0;
    RealplayParam param;
    std::memcpy(&param, &layout, sizeof(param));
    return param;
}
