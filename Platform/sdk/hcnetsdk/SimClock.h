#pragma once
// The clock the simulated streams keep their pace by. Normally the steady clock; a test can
// switch to virtual time, where waiting for a moment moves the clock there at once and
// HCSIM_AdvanceClock moves it by hand, so that the pace is checked without depending on how
// busy the machine is.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace hcsim {

using SimTime = std::chrono::steady_clock::time_point;

SimTime ClockNow();
// Waits (lock held on entry and on return) until `due` or until stopped() holds.
void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, SimTime due,
               const std::function<bool()>& stopped);
void UseVirtualClock(bool on);
void AdvanceClock(std::chrono::microseconds by);

} // namespace hcsim
