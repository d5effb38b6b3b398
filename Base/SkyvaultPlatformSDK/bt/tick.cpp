#include "bt/tick.h"

#include <atomic>
#include <chrono>
#include <ctime>

#include "bt/clock.h"
#include "bt/delay_release.h"

namespace bt {

namespace {
std::atomic<int32_t> g_utc_offset{0};
std::atomic<bool> g_utc_offset_known{false};
}  // namespace

// The zone offset localtime_r reports with the local time (daylight saving included). mktime is
// not used: it reloads the C library's zone settings on every call (freeing and copying its zone
// name when TZ is unset), which this once-a-second check would do concurrently with every other
// thread's time conversions; localtime_r reads the settings once per process.
int32_t compute_utc_offset()
{
    const time_t now = std::time(nullptr);
    tm local{};
    if (!localtime_r(&now, &local))
        return 0;
    return static_cast<int32_t>(local.tm_gmtoff);
}

int32_t utc_offset()
{
    if (!g_utc_offset_known.load()) {
        g_utc_offset.store(compute_utc_offset());
        g_utc_offset_known.store(true);
    }
    return g_utc_offset.load();
}

global_resource::global_resource() : tick_(system_tick()), tick_thread(this, 0) { tick_thread.start(); }

global_resource::~global_resource()
{
    {
        std::lock_guard<std::mutex> lock(wait_m_);
        stopping_ = true;
    }
    wait_cv_.notify_all();
    tick_thread.stop();
    singleton<global_delay_del_obj>::destroy();
}

void global_resource::run(intptr_t)
{
    tick_interval offset_check(1000, true);
    std::unique_lock<std::mutex> lock(wait_m_);
    while (tick_thread.running() && !stopping_) {
        tick_.store(system_tick(), std::memory_order_relaxed);
        if (offset_check.expired()) {
            g_utc_offset.store(compute_utc_offset());
            g_utc_offset_known.store(true);
        }
        wait_cv_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stopping_; });
    }
}

void global_resource::shutdown() { singleton<global_resource>::destroy(); }

uint32_t get_tick()
{
    if (clock_hooked()) return system_tick();
    global_resource* g = singleton<global_resource>::instance();
    return g ? g->tick() : system_tick();
}

tick_interval::tick_interval(uint32_t ms, bool system) : interval(ms), use_system_tick(system) { restart(); }

void tick_interval::restart() { last = use_system_tick ? system_tick() : get_tick(); }

bool tick_interval::expired() { return expired_at(use_system_tick ? system_tick() : get_tick()); }

bool tick_interval::expired_at(uint32_t now)
{
    const uint32_t diff = now - last;
    if (diff <= interval) return false;
    if (interval == 0)
        last = now;
    else
        last += interval * (diff / interval);
    return true;
}

flux::flux(uint32_t window_ms) : window_(window_ms ? window_ms : 1)
{
    window_start = get_tick();
    last_data = window_start;
}

void flux::add(uint64_t bytes)
{
    const uint32_t now = get_tick();
    window_bytes += bytes;
    last_data = now;
    const uint32_t elapsed = now - window_start;
    if (elapsed >= window_) {
        rate_ = window_bytes * 1000u / elapsed;
        window_start = now;
        window_bytes = 0;
    }
}

uint64_t flux::get_flux() const
{
    const uint32_t now = get_tick();
    if (now - last_data >= window_) return 0;
    const uint32_t rest = window_start + window_ - last_data;
    return (rate_ * rest + window_bytes * 1000u) / window_;
}

}  // namespace bt
