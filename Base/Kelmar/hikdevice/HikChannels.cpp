#include "HikChannels.h"

#include "PlusCallBack.h"

namespace hik {

int32_t VendorChannel(int32_t loginHandle, int32_t index)
{
    kelmar::LoginInfo info;
    if (kelmar::PlusCallBack::Instance()->GetLoginInfo(loginHandle, &info) != 0)
        return index + 1;
    // A negative host channel names no channel, like one beyond the last.
    if (index < 0 || index + 1 > info.analogCount + info.ipCount)
        return 0;
    if (index < info.analogCount)
        return info.firstAnalog + index;
    return info.firstIp + (index - info.analogCount);
}

int32_t HostChannel(int32_t loginHandle, int32_t vendorIndex)
{
    kelmar::LoginInfo info;
    if (kelmar::PlusCallBack::Instance()->GetLoginInfo(loginHandle, &info) == 0 && info.ipCount > 0 &&
        vendorIndex >= info.firstIp)
        return vendorIndex + info.analogCount - info.firstIp;
    return vendorIndex;
}

} // namespace hik
