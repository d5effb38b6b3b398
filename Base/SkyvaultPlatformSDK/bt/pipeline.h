#pragma once
// Items pushed by any thread and dealt with, in the order they were pushed, by the one thread
// that runs the pipeline: a hydra_queue for storage, a budget per run so that the consumer's
// other work (its timers) still runs between runs, and an optional wait for items.
#include <atomic>
#include <cstdint>

#include "bt/hydra_queue.h"
#include "bt/semaphore.h"
#include "bt/thread.h"

namespace bt {

template <class T>
class pipeline_dealwith {
public:
    virtual ~pipeline_dealwith() = default;
    virtual void dealwith(T& item, intptr_t argument) = 0;
};

template <class T>
class pipeline : public heartbeat_body, public pipeline_dealwith<T> {
public:
    static constexpr int kBudget = 100;
    static constexpr int kPop = 11;

    explicit pipeline(size_t producer_capacity = 512, pipeline_dealwith<T>* delegate = nullptr)
        : queue_(producer_capacity), delegate_(delegate)
    {
    }

    void set_delegate(pipeline_dealwith<T>* delegate) { delegate_ = delegate; }
    void set_argument(intptr_t argument) { argument_ = argument; }
    // How long one run may wait for items when there are none; 0 never waits.
    void set_wait_time(uint32_t ms) { wait_time_ = ms; }
    uint32_t wait_time() const { return wait_time_; }
    // True while a run waits for items.
    bool waiting() const { return waiting_.load(std::memory_order_acquire); }

    void push(const T& item)
    {
        if (!wait_time_) {
            queue_.push(item);
            return;
        }
        const bool was_empty = queue_.empty();
        queue_.push(item);
        if (was_empty && waiting_.load(std::memory_order_acquire)) sema_.release();
    }

    // Delivers up to the budget, kPop items at a time. 0 when the budget was used up (call
    // again at once); otherwise the wait time, or 1 when the pipeline never waits.
    int run_once()
    {
        int count = 0;
        bool waited = false;
        for (;;) {
            if (queue_.has_new()) queue_.adopt_new();
            T items[kPop];
            const int want = kBudget - count < kPop ? kBudget - count : kPop;
            int n = 0;
            while (n < want && queue_.pop(items[n])) ++n;
            if (n) {
                for (int i = 0; i < n; ++i) dealwith(items[i], argument_);
                count += n;
                if (count >= kBudget) return 0;
                if (n < want) return idle_answer();
                continue;
            }
            if (!waited && wait_time_) {
                waited = true;
                waiting_.store(true, std::memory_order_release);
                const bool signalled = queue_.empty() ? sema_.wait_for(wait_time_) : true;
                waiting_.store(false, std::memory_order_release);
                if (signalled) continue;
            }
            return idle_answer();
        }
    }
    int run(intptr_t) override { return run_once(); }

    void dealwith(T& item, intptr_t argument) override
    {
        if (delegate_) delegate_->dealwith(item, argument);
    }

    // Items pushed and not yet dealt with.
    uint32_t pending() const { return queue_.pending(); }
    // The owner's end: every item left, not dealt with.
    template <class F>
    void drop_all(F&& f)
    {
        queue_.drain(f);
    }
    hydra_queue<T>& queue() { return queue_; }

private:
    int idle_answer() const { return wait_time_ ? int(wait_time_) : 1; }

    hydra_queue<T> queue_;
    semaphore sema_{0, 2147483647};
    std::atomic<bool> waiting_{false};
    uint32_t wait_time_ = 0;
    pipeline_dealwith<T>* delegate_;
    intptr_t argument_ = 0;
};

}  // namespace bt
