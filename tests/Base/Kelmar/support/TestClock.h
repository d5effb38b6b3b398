// The clock the plug-ins read in these tests: the executable exports KelmarClockNow, which
// the plug-in frame takes instead of the system clock.
#pragma once

#include <cstdint>

namespace testclock {
int64_t Now();
void Set(int64_t seconds);
void Advance(int64_t seconds);
} // namespace testclock
