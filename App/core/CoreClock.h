#pragma once

#include <cstdint>
#include <functional>

// Wall-clock seconds since 1970 for the core's time rules (the 30-second grace of a
// notice, the 20-second spacing of device logins): the system clock. In a build with
// ORVANE_TEST_HOOKS, tests replace the source so that these rules can be checked without
// waiting, and, since a program run cannot reach setSource, when the environment variable
// ORVANE_CORE_CLOCK_SHIFT_FILE names a file, the whole number of seconds the file holds is
// added to the system clock (a missing file, or one holding anything else, adds nothing).
// The run moves the clock forward by replacing the file; the file is read again only when
// it changes.
namespace CoreClock {

int64_t nowSeconds();

#ifdef ORVANE_TEST_HOOKS
// Installs a replacement time source; an empty function restores the system clock.
void setSource(std::function<int64_t()> source);
#endif

}  // namespace CoreClock
