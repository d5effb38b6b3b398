#include "bt/delay_release.h"

#include <chrono>

#include "bt/clock.h"
#include "bt/singleton.h"

namespace bt {

global_delay_del_obj::global_delay_del_obj() : thread_(this, 0) {}

global_delay_del_obj::~global_delay_del_obj()
{
    {
        std::lock_guard<std::mutex> lock(wait_m_);
        stopping_ = true;
    }
    wait_cv_.notify_all();
    thread_.stop();
    queue_.flush();
}

void global_delay_del_obj::add(refer* item)
{
    queue_.add(item);
    if (!thread_.running()) {
        mutex_guard guard(m_);
        if (!thread_.running()) {
            period_start_ = get_tick();
            thread_.start();
        }
    }
}

void global_delay_del_obj::run(intptr_t)
{
    std::unique_lock<std::mutex> lock(wait_m_);
    uint32_t start = period_start_;
    while (thread_.running() && !stopping_) {
        // Wait out the period on the tick (so a test clock drives it); a stop ends it at once.
        for (;;) {
            const uint32_t waited = get_tick() - start;
            if (stopping_ || waited >= kPeriodMs) break;
            const auto slice = clock_hooked() ? std::chrono::milliseconds(2)
                                              : std::chrono::milliseconds(kPeriodMs - waited);
            wait_cv_.wait_for(lock, slice);
        }
        if (stopping_) break;
        lock.unlock();
        queue_.run(0);
#ifdef ORVANE_TEST_HOOKS
        heartbeats_.fetch_add(1);
#endif
        start += kPeriodMs;
        if (get_tick() - start > kPeriodMs) start = get_tick();  // a stall is skipped, not made up
        lock.lock();
    }
}

void global_delay_release(refer* item)
{
    global_delay_del_obj* g = singleton<global_delay_del_obj>::instance();
    if (g)
        g->add(item);
    else if (item)
        item->release();
}

}  // namespace bt
