#pragma once
// Clocks of the SDK: the coarse 32-bit millisecond tick (wrapping; compare with unsigned
// differences) and the microsecond clock of the timer service. Both come from CLOCK_MONOTONIC
// unless a test installs its own clock, which then drives the tick, every tick_interval and
// every timer service, so schedules of seconds are tested without sleeping (in a build
// with ORVANE_TEST_HOOKS only).
#include <cstdint>

namespace bt {

// Milliseconds of the monotonic clock, cut to 32 bits.
uint32_t system_tick();
// Microseconds of the monotonic clock.
uint64_t clock_us();

// The monotonic clock's milliseconds whatever a test installs: for pacing loops, never for
// schedules.
uint32_t real_tick();

#ifdef ORVANE_TEST_HOOKS
// Test hook: a function giving microseconds; null restores the real clock.
using clock_hook = uint64_t (*)();
void set_clock_hook(clock_hook hook);
bool clock_hooked();

// Manual clock for tests: installs itself as the hook while alive.
class manual_clock {
public:
    explicit manual_clock(uint64_t start_us = 0);
    ~manual_clock();
    void advance_ms(uint64_t ms);
    void set_us(uint64_t us);
    uint64_t now_us() const;
};
#else
// The program's own build has no test clock.
inline bool clock_hooked() { return false; }
#endif

}  // namespace bt
