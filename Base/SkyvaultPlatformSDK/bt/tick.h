#pragma once
// The coarse millisecond tick (sampled every 10 ms by the tick thread of bt::global_resource),
// the periodic check tick_interval, the rate meter flux and the local UTC offset.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "bt/singleton.h"
#include "bt/thread.h"

namespace bt {

// Owner of the tick thread. Created by the first get_tick and destroyed at SDK shut-down,
// which also destroys the process-wide deferred-release queue.
class global_resource : public thread_body {
public:
    global_resource();
    ~global_resource() override;
    void run(intptr_t argument) override;
    uint32_t tick() const { return tick_.load(std::memory_order_relaxed); }

    static void shutdown();

private:
    std::atomic<uint32_t> tick_;
    thread tick_thread;
    std::mutex wait_m_;
    std::condition_variable wait_cv_;
    bool stopping_ = false;
};

// The coarse tick; with a test clock installed, the test clock's milliseconds.
uint32_t get_tick();

// Seconds of local time minus UTC (recomputed once a second by the tick thread).
int32_t utc_offset();
int32_t compute_utc_offset();

struct tick_interval {
    uint32_t last = 0;
    uint32_t interval = 0;
    bool use_system_tick = false;

    tick_interval() = default;
    tick_interval(uint32_t ms, bool system = false);
    void restart();
    // True once more than interval ms have passed; missed intervals are skipped, not made
    // up, and last stays on its phase. Wrap-safe.
    bool expired();
    bool expired_at(uint32_t now);
};

class flux {
public:
    explicit flux(uint32_t window_ms = 1000);
    void add(uint64_t bytes);
    uint64_t get_flux() const;

private:
    uint64_t rate_ = 0;
    uint32_t window_start;
    uint64_t window_bytes = 0;
    uint32_t last_data;
    uint32_t window_;
};

}  // namespace bt
