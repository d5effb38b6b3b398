#include "bt/clock.h"

#include <atomic>
#include <ctime>

namespace bt {

namespace {
#ifdef ORVANE_TEST_HOOKS
std::atomic<clock_hook> g_hook{nullptr};
std::atomic<uint64_t> g_manual_us{0};
uint64_t manual_now() { return g_manual_us.load(std::memory_order_acquire); }
#endif

uint64_t monotonic_us()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u;
}
}  // namespace

uint64_t clock_us()
{
#ifdef ORVANE_TEST_HOOKS
    if (clock_hook h = g_hook.load(std::memory_order_acquire)) return h();
#endif
    return monotonic_us();
}

uint32_t system_tick() { return static_cast<uint32_t>(clock_us() / 1000u); }
uint32_t real_tick() { return static_cast<uint32_t>(monotonic_us() / 1000u); }

#ifdef ORVANE_TEST_HOOKS
void set_clock_hook(clock_hook hook) { g_hook.store(hook, std::memory_order_release); }
bool clock_hooked() { return g_hook.load(std::memory_order_acquire) != nullptr; }

manual_clock::manual_clock(uint64_t start_us)
{
    g_manual_us.store(start_us);
    set_clock_hook(&manual_now);
}
manual_clock::~manual_clock() { set_clock_hook(nullptr); }
void manual_clock::advance_ms(uint64_t ms) { g_manual_us.fetch_add(ms * 1000u); }
void manual_clock::set_us(uint64_t us) { g_manual_us.store(us); }
uint64_t manual_clock::now_us() const { return g_manual_us.load(); }
#endif

}  // namespace bt
