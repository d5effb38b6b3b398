#include "SimClock.h"

#include <atomic>

#include "include/HcNetSdk.h"

namespace hcsim {

namespace {
std::atomic<bool> g_virtual{false};
std::atomic<int64_t> g_virtualNs{0}; // virtual time since the steady clock's epoch
} // namespace

SimTime ClockNow()
{
    if (!g_virtual.load())
        return std::chrono::steady_clock::now();
    return SimTime(std::chrono::duration_cast<SimTime::duration>(std::chrono::nanoseconds(g_virtualNs.load())));
}

void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, SimTime due,
               const std::function<bool()>& stopped)
{
    if (!g_virtual.load()) {
        cv.wait_until(lock, due, stopped);
        return;
    }
    if (stopped())
        return;
    // Nothing else happens meanwhile in virtual time: the clock moves on to the moment.
    const int64_t dueNs = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
    int64_t now = g_virtualNs.load();
    while (now < dueNs && !g_virtualNs.compare_exchange_weak(now, dueNs)) {
    }
}

void UseVirtualClock(bool on)
{
    if (on && !g_virtual.load())
        g_virtualNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    g_virtual = on;
}

void AdvanceClock(std::chrono::microseconds by)
{
    g_virtualNs += std::chrono::duration_cast<std::chrono::nanoseconds>(by).count();
}

} // namespace hcsim

HCSDK_API void HCSIM_UseVirtualClock(int32_t on)
{
    hcsim::UseVirtualClock(on != 0);
}

HCSDK_API void HCSIM_AdvanceClock(uint32_t microseconds)
{
    hcsim::AdvanceClock(std::chrono::microseconds(microseconds));
}

HCSDK_API int64_t HCSIM_ClockMicroseconds(void)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(hcsim::ClockNow().time_since_epoch()).count();
}
