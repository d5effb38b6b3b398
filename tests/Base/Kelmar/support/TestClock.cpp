#include "TestClock.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<int64_t> g_now{static_cast<int64_t>(std::time(nullptr))};
}

extern "C" __attribute__((visibility("default"))) int64_t KelmarClockNow(void)
{
    return g_now.load();
}

namespace testclock {
int64_t Now() { return g_now.load(); }
void Set(int64_t seconds) { g_now = seconds; }
void Advance(int64_t seconds) { g_now += seconds; }
} // namespace testclock
