#pragma once

#include <cstdint>
#include <functional>

// Wall-clock seconds since 1970 for the core's time rules (the 30-second grace of a
// notice, the 20-second spacing of device logins). Tests replace the source so that these
// rules can be checked without waiting.
namespace CoreClock {

int64_t nowSeconds();

// Installs a replacement time source; an empty function restores the system clock.
void setSource(std::function<int64_t()> source);

}  // namespace CoreClock
