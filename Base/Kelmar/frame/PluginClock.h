// The wall clock of a device plug-in, in seconds since 1970: the system clock. In a build
// with ORVANE_TEST_HOOKS a host process may drive it by defining the C function
// `int64_t KelmarClockNow(void)` in its own executable (exported dynamically); the plug-in
// then takes its time from there. Tests use this to age alarm flags without waiting for
// real seconds.
#pragma once

#include <cstdint>

namespace kelmar {

int64_t NowSeconds();

} // namespace kelmar
