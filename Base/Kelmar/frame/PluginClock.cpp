#include "PluginClock.h"

#include <ctime>
#include <dlfcn.h>

namespace kelmar {

namespace {
using ClockFn = int64_t (*)();

ClockFn ResolveHostClock()
{
    return reinterpret_cast<ClockFn>(::dlsym(RTLD_DEFAULT, "KelmarClockNow"));
}
} // namespace

int64_t NowSeconds()
{
    static const ClockFn hostClock = ResolveHostClock();
    if (hostClock)
        return hostClock();
    return static_cast<int64_t>(std::time(nullptr));
}

} // namespace kelmar
