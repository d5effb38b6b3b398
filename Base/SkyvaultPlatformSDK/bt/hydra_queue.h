#pragma once
// A queue with many producers and one consumer that keeps one global order: every producing
// thread writes its own ring (no lock on the ring: one writer, one reader), every item is
// stamped from one shared sequence counter, and the consumer takes the items strictly by their
// numbers, whichever queue holds the next one. A full ring spills into its queue's overflow
// list, so a producer never waits for the consumer and nothing is refused.
//
// Lock order. The queue's two locks (a producer queue's overflow lock, the list of new
// producer queues' lock) are leaves: nothing is called and no other lock is taken under them,
// and they are never held together. A producer pushes under whatever it holds already (a
// socket worker's dispatch lock, net::link_lock while attaching), so no code may wait for one
// of those while it holds a queue lock. The consumer delivers (pipeline::run_once calls the
// dealwith) with no queue lock held.
//
// The ring's invariant: the overflow only ever holds items younger than every item in the
// ring, because a producer writes the ring only while its overflow is empty. The consumer
// therefore takes from the overflow only when the ring is empty, and must judge "empty" by the
// write position it reads under the overflow's lock: read before, it may be stale (the
// producer, finding room the consumer has just made, can fill the ring and spill again in
// between), and the consumer would take those younger spilled items first, wait for ever for
// the older one left in the ring, and deliver nothing more.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "bt/locks.h"
#include "bt/thread.h"

namespace bt {

#ifdef ORVANE_TEST_HOOKS
// Called by the consumer between making room in a ring and looking at its overflow, so a test
// can hand the processor to the producers exactly there.
inline std::atomic<void (*)()> hydra_refill_pause{nullptr};
#endif

template <class T>
class hydra_queue : public tlp_listener {
public:
    static constexpr uint32_t kSequenceStart = uint32_t(-1000);
    static constexpr uint32_t kBatch = 16;
    // Room kept free in a ring: a push goes to the overflow once (write - read) + 11 reaches
    // the capacity.
    static constexpr uint32_t kSpare = 11;

    struct entry {
        T item;
        uint32_t sequence;
    };

    // One producing thread's queue: written by that thread only, read by the consumer only.
    class producer_queue {
    public:
        explicit producer_queue(size_t capacity)
        {
            size_t n = 32;
            while (n < capacity) n <<= 1;
            ring_.resize(n);
            mask_ = uint32_t(n - 1);
        }
        size_t capacity() const { return ring_.size(); }

        // Producer side.
        void push(const entry& e)
        {
            const uint32_t w = write_.load(std::memory_order_relaxed);
            const uint32_t r = read_.load(std::memory_order_acquire);
            if (overflow_count_.load(std::memory_order_acquire) == 0 && (w - r) + kSpare < ring_.size()) {
                ring_[w & mask_] = e;
                write_.store(w + 1, std::memory_order_release);
                return;
            }
            mutex_guard g(overflow_m_);
            overflow_.push_back(e);
            overflow_count_.fetch_add(1, std::memory_order_release);
        }

        // Consumer side.
        bool batch_empty() const { return cursor_ >= count_; }
        const entry& head() const { return batch_[cursor_]; }
        entry take() { return std::move(batch_[cursor_++]); }
        bool holds_items() const
        {
            return write_.load(std::memory_order_acquire) != read_.load(std::memory_order_relaxed) ||
                   overflow_count_.load(std::memory_order_acquire) != 0;
        }
        // Up to kBatch items, oldest first: from the ring, and from the overflow only once the
        // ring is empty (the overflow only ever holds items younger than the ring's).
        void refill()
        {
            cursor_ = count_ = 0;
            const uint32_t r = read_.load(std::memory_order_relaxed);
            const uint32_t w = write_.load(std::memory_order_acquire);
            uint32_t n = w - r;
            if (n > kBatch) n = kBatch;
            for (uint32_t i = 0; i < n; ++i) batch_[count_++] = std::move(ring_[(r + i) & mask_]);
            read_.store(r + n, std::memory_order_release);
#ifdef ORVANE_TEST_HOOKS
            if (void (*pause)() = hydra_refill_pause.load(std::memory_order_acquire)) pause();
#endif
            if (count_ < kBatch && r + n == w && overflow_count_.load(std::memory_order_acquire) != 0) {
                mutex_guard g(overflow_m_);
                // The ring may have been written since w was read: its items are older than
                // any in the overflow, so they go first (the next refill). Under the lock the
                // overflow is not empty, so the producer cannot write the ring meanwhile.
                if (write_.load(std::memory_order_acquire) != r + n) return;
                while (count_ < kBatch && !overflow_.empty()) {
                    batch_[count_++] = std::move(overflow_.front());
                    overflow_.pop_front();
                    overflow_count_.fetch_sub(1, std::memory_order_release);
                }
            }
        }
        // Everything left, in queue order (the owner's destruction).
        template <class F>
        void drain(F&& f)
        {
            for (;;) {
                while (!batch_empty()) {
                    entry e = take();
                    f(e.item);
                }
                if (!holds_items()) return;
                refill();
            }
        }

        std::atomic<bool> exited{false};

    private:
        std::vector<entry> ring_;
        uint32_t mask_;
        std::atomic<uint32_t> read_{uint32_t(-101)};
        std::atomic<uint32_t> write_{uint32_t(-101)};
        mutex overflow_m_;
        std::deque<entry> overflow_;
        std::atomic<size_t> overflow_count_{0};
        entry batch_[kBatch];
        uint32_t cursor_ = 0;
        uint32_t count_ = 0;
    };

    explicit hydra_queue(size_t producer_capacity = 512) : producer_capacity_(producer_capacity), queues_(this, 0) {}
    ~hydra_queue() override
    {
        queues_.set_owner(nullptr, 0);  // no thread's end reaches a queue freed below
        adopt_new();
        for (producer_queue* q : consumer_) delete q;
    }
    hydra_queue(const hydra_queue&) = delete;
    hydra_queue& operator=(const hydra_queue&) = delete;

    size_t producer_capacity() const { return producer_capacity_; }

    // Any thread: stamp the item with the next number and append it to this thread's queue.
    void push(const T& item)
    {
        producer_queue* q = static_cast<producer_queue*>(queues_.get());
        if (!q) {
            q = new producer_queue(producer_capacity_);
            queues_.set(q);  // the thread's end sets the queue's exited flag
            mutex_guard g(new_m_);
            new_.push_back(q);
            has_new_.store(true, std::memory_order_release);
        }
        q->push(entry{item, sequence_.fetch_add(1, std::memory_order_acq_rel) + 1});
    }

    // Consumer: take up the queues that producers created since the last call.
    bool has_new() const { return has_new_.load(std::memory_order_acquire); }
    void adopt_new()
    {
        mutex_guard g(new_m_);
        consumer_.insert(consumer_.end(), new_.begin(), new_.end());
        new_.clear();
        has_new_.store(false, std::memory_order_release);
    }

    // Consumer: the item numbered one past the last delivered, or false when no queue offers
    // it yet (a number drawn but not yet stored is waited for by a later call). A queue whose
    // thread has exited is freed once it is empty.
    bool pop(T& out)
    {
        const uint32_t expected = delivered_.load(std::memory_order_relaxed) + 1;
        for (size_t i = 0; i < consumer_.size();) {
            producer_queue* q = consumer_[i];
            if (q->batch_empty()) {
                const bool exited = q->exited.load(std::memory_order_acquire);  // before the look
                if (!q->holds_items()) {
                    if (exited) {
                        delete q;
                        consumer_.erase(consumer_.begin() + std::ptrdiff_t(i));
                        continue;
                    }
                    ++i;
                    continue;
                }
                q->refill();
            }
            if (!q->batch_empty() && q->head().sequence == expected) {
                out = q->take().item;
                delivered_.store(expected, std::memory_order_release);
                return true;
            }
            ++i;
        }
        return false;
    }

    // Items stamped and not yet delivered.
    uint32_t pending() const
    {
        return sequence_.load(std::memory_order_acquire) - delivered_.load(std::memory_order_acquire);
    }
    bool empty() const { return pending() == 0; }
    size_t producers() const { return consumer_.size(); }

    // Consumer, at its end: every item left, queue by queue, out of order.
    template <class F>
    void drain(F&& f)
    {
        adopt_new();
        for (producer_queue* q : consumer_) q->drain(f);
    }

    void give_back(uint32_t, void* value, intptr_t) override { on_thread_exit(static_cast<producer_queue*>(value)); }
    static void on_thread_exit(producer_queue* q) { q->exited.store(true, std::memory_order_release); }

private:
    size_t producer_capacity_;
    thread_local_ptr queues_;
    std::atomic<uint32_t> sequence_{kSequenceStart};
    std::atomic<uint32_t> delivered_{kSequenceStart};
    std::vector<producer_queue*> consumer_;
    mutex new_m_;
    std::vector<producer_queue*> new_;
    std::atomic<bool> has_new_{false};
};

}  // namespace bt
