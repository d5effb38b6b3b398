#include "PluginClock.h"

#include <ctime>
#ifdef ORVANE_TEST_HOOKS
#include <dlfcn.h>
#endif

namespace kelmar {

#ifdef ORVANE_TEST_HOOKS
namespace {
using ClockFn = int64_t (*)();

ClockFn ResolveHostClock()
{
    return reinterpret_cast<ClockFn>(::dlsym(RTLD_DEFAULT, "KelmarClockNow"));
}
} // namespace
#endif

int64_t NowSeconds()
{
#ifdef ORVANE_TEST_HOOKS
    static const ClockFn hostClock = ResolveHostClock();
    if (hostClock)
        return hostClock();
#endif
    return static_cast<int64_t>(std::time(nullptr));
}

} // namespace kelmar
