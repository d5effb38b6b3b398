#pragma once
// Deferred release: items handed to a delay_del_object are released only after one to two
// hold periods, so a listener replaced while another thread is still calling it stays alive
// until that call has finished.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "bt/locks.h"
#include "bt/refer.h"
#include "bt/thread.h"
#include "bt/tick.h"

namespace bt {

template <class T>
class delay_del_object : public heartbeat_body {
public:
    explicit delay_del_object(uint32_t hold_ms = 2000) : interval_(hold_ms) {}
    ~delay_del_object() override = default;  // derived classes flush: release_item is theirs

    dyna_lock& lock() { return lock_; }
    void set_hold(uint32_t ms) { interval_.interval = ms; interval_.restart(); }

    void add(T item)
    {
        auto_lock guard(lock_);
        fresh_.push_back(item);
    }

    // Rotates once the hold period has expired: held items are released, fresh ones are held.
    int run(intptr_t) override
    {
        if (interval_.expired()) {
            std::vector<T> out;
            {
                auto_lock guard(lock_);
                out.swap(held_);
                held_.swap(fresh_);
            }
            for (T& item : out) release_item(item);
        }
        return static_cast<int>(interval_.interval / 2);
    }

    void flush()
    {
        std::vector<T> held, fresh;
        {
            auto_lock guard(lock_);
            held.swap(held_);
            fresh.swap(fresh_);
        }
        for (T& item : held) release_item(item);
        for (T& item : fresh) release_item(item);
    }

    size_t pending() 
    {
        auto_lock guard(lock_);
        return fresh_.size() + held_.size();
    }

protected:
    virtual void release_item(T item) = 0;

private:
    dyna_lock lock_;
    std::vector<T> fresh_;
    std::vector<T> held_;
    tick_interval interval_;
};

class delay_dec_refer final : public delay_del_object<refer*> {
public:
    explicit delay_dec_refer(uint32_t hold_ms = 2000) : delay_del_object<refer*>(hold_ms) { lock().use_mutex(); }
    ~delay_dec_refer() override { flush(); }

protected:
    void release_item(refer* item) override { if (item) item->release(); }
};

// The process-wide queue: its thread runs the queue every 15 s with a 5 s hold period, so an
// item is released 15 to 30 s after it was queued. The thread waits on a condition variable,
// so shut-down does not sit out the current 15 s.
class global_delay_del_obj : public thread_body {
public:
    global_delay_del_obj();
    ~global_delay_del_obj() override;
    void add(refer* item);
    void run(intptr_t argument) override;
    bool thread_running() const { return thread_.running(); }
    size_t pending() { return queue_.pending(); }
#ifdef ORVANE_TEST_HOOKS
    // Test view: heartbeats the thread has run.
    uint64_t heartbeats() const { return heartbeats_.load(); }
#endif

    static constexpr uint32_t kPeriodMs = 15000;

private:
    mutex m_;
    thread thread_;
    delay_dec_refer queue_{5000};
    std::mutex wait_m_;
    std::condition_variable wait_cv_;
    bool stopping_ = false;
    uint32_t period_start_ = 0;  // phase of the 15 s heartbeats
#ifdef ORVANE_TEST_HOOKS
    std::atomic<uint64_t> heartbeats_{0};
#endif
};

// Queues one reference (the caller's) on the process-wide deferred-release queue.
void global_delay_release(refer* item);

// A listener binding that keeps its listener alive while bound and releases a replaced
// keep-alive only through deferred-release queues.
template <class L>
class callback_target {
public:
    callback_target() = default;
    callback_target(const callback_target& o) { set(o.listener_, o.user_value_, o.keep_alive_); }
    callback_target& operator=(const callback_target& o)
    {
        if (this != &o) set(o.listener_, o.user_value_, o.keep_alive_);
        return *this;
    }
    ~callback_target() { if (keep_alive_) keep_alive_->release(); }

    void set(L* listener, intptr_t user_value, refer* keep_alive)
    {
        listener_ = listener;
        user_value_ = user_value;
        if (keep_alive) keep_alive->add_ref();
        refer* old = keep_alive_;
        keep_alive_ = keep_alive;
        if (!old) return;
        if (deferred_) {
            old->add_ref();
            global_delay_release(old);
        }
        for (delay_dec_refer* q : delay_lists) {
            old->add_ref();
            q->add(old);
        }
        old->release();
    }
    void clear() { set(nullptr, 0, nullptr); }
    void add_delay_list(delay_dec_refer* q)
    {
        for (auto* e : delay_lists) if (e == q) return;
        delay_lists.push_back(q);
    }
    void set_deferred(bool on) { deferred_ = on; }

    L* listener() const { return listener_; }
    intptr_t user_value() const { return user_value_; }
    refer* keep_alive() const { return keep_alive_; }

private:
    L* listener_ = nullptr;
    intptr_t user_value_ = 0;
    refer* keep_alive_ = nullptr;
    bool deferred_ = true;
    std::vector<delay_dec_refer*> delay_lists;
};

}  // namespace bt
