#pragma once
// The timer service: listeners arm one-shot or periodic timers identified by (listener, id);
// the thread that owns the service calls run(), which collects due timers under the lock and
// calls the listeners outside it, so a listener may arm and kill timers (its own too).
// Every armed timer and every queued expiry holds a reference on its keep-alive.
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "bt/locks.h"
#include "bt/refer.h"
#include "bt/thread.h"
#include "bt/tick.h"

namespace bt {

class timer_listener {
public:
    virtual ~timer_listener() = default;
    virtual void on_timer(int32_t id, intptr_t user_value) = 0;
};

// The schedule's side of the timer service: called for each entry whose due time has come.
class timer_kernal_parent {
public:
    virtual ~timer_kernal_parent() = default;
    virtual void on_expire(uint64_t now, uint64_t due, int32_t index) = 0;
};

class complex_timer : public heartbeat_body, public timer_kernal_parent {
public:
    complex_timer();
    ~complex_timer() override;
    complex_timer(const complex_timer&) = delete;
    complex_timer& operator=(const complex_timer&) = delete;

    // One-shot timer found by its slot index; -1 for a null listener.
    int32_t set_timer(timer_listener* listener, int32_t id, uint32_t delay_ms, intptr_t user_value, refer* keep_alive);
    // Keyed timer; re-arming a key replaces its schedule and keep-alive. period 0 = one-shot.
    void set_timer_ex(timer_listener* listener, int32_t id, uint32_t first_ms, uint32_t period_ms, refer* keep_alive);
    void kill_timer(timer_listener* listener, int32_t id);
    void kill_timer_at(timer_listener* listener, int32_t id, int32_t index);
    void clear();
    // The heartbeat step; answers 1.
    int run(intptr_t argument = 0) override;
    // The least time between two expiry passes, on the real clock (a test clock that stands
    // still must not stop the service). 0 runs every pass.
    void set_throttle(uint32_t ms) { throttle_ms_ = ms; }

    size_t armed() ;

private:
    struct slot {
        bool free = true;
        int32_t prev = -1, next = -1;
        timer_listener* listener = nullptr;
        intptr_t user_value = 0;
        refer* keep_alive = nullptr;
        int32_t id = 0;
        int64_t period = -1;  // microseconds; -1 one-shot without key, 0 keyed one-shot
        uint64_t due = 0;
    };
    struct event {
        int32_t id;
        timer_listener* listener;
        intptr_t user_value;
        refer* keep_alive;
    };

    int32_t take_slot();
    void free_slot(int32_t index);
    void unschedule(int32_t index);
    void on_expire(uint64_t now, uint64_t due, int32_t index) override;

    dyna_lock lock_;
    uint32_t throttle_ms_ = 10;
    uint32_t throttle_last_ = 0;
    std::vector<slot> slots_;
    int32_t used_ = 0;
    int32_t in_use_head_ = -1;
    int32_t free_head_ = -1;
    std::map<std::pair<timer_listener*, int32_t>, int32_t> keys_;
    std::multimap<uint64_t, int32_t> schedule_;
    std::deque<event> expired_;
};

// Remembers one armed timer so that it can be stopped or re-armed.
class timer_handle {
public:
    timer_handle(complex_timer* service, timer_listener* listener, int32_t id, refer* keep_alive)
        : service_(service), listener_(listener), id_(id), keep_alive_(keep_alive) {}
    void start_once(uint32_t delay_ms) { stop(); index_ = service_->set_timer(listener_, id_, delay_ms, 0, keep_alive_); }
    void start_keyed(uint32_t first_ms, uint32_t period_ms)
    {
        stop();
        service_->set_timer_ex(listener_, id_, first_ms, period_ms, keep_alive_);
        index_ = -2;
    }
    void stop();
    void restart() { stop(); index_ = service_->set_timer(listener_, id_, 1000, 0, keep_alive_); }
    int32_t index() const { return index_; }

private:
    complex_timer* service_;
    timer_listener* listener_;
    int32_t id_;
    refer* keep_alive_;
    int32_t index_ = -1;
};

}  // namespace bt
