#pragma once
// The callback thread: link events arise on the socket workers; an owner attaches its links
// here, the events are queued in order, and the owner's own thread delivers them to the
// listener it attached (data-ready notices become on_data calls with the received blocks).
// The task pool's resource thread and the UDP search engine each drive one.
#include <atomic>
#include <cstdint>
#include <deque>

#include "bt/delay_release.h"
#include "bt/locks.h"
#include "bt/thread.h"
#include "net/comm_link.h"

namespace net {

// Serialises attach and detach (and the task pool's final drain).
bt::mutex& link_lock();

class comm_back_thread;

// One link's attachment to one callback thread; kept in the link's user-data cell 9.
class link_parasitic : public bt::refer {
public:
    link_parasitic(comm_back_thread* owner, comm_listener_ex* listener, intptr_t user_value, bt::refer* keep_alive)
        : owner_(owner)
    {
        target_.set_deferred(false);
        target_.set(listener, user_value, keep_alive);
    }
    comm_back_thread* owner() const { return owner_; }
    comm_listener_ex* listener() const { return target_.listener(); }
    intptr_t user_value() const { return target_.user_value(); }

private:
    comm_back_thread* owner_;
    bt::callback_target<comm_listener_ex> target_;
};

class comm_back_thread : public comm_listener, public bt::heartbeat_body {
public:
    static constexpr int kBudget = 100;
    static constexpr int kBatch = 11;
    static constexpr int kDataBlocks = 64;
    static constexpr int kUserCell = 9;

    comm_back_thread();
    ~comm_back_thread() override;

    // Attaches the link; the caller's keep-alive reference passes to the attachment.
    void attach_link(comm_link* link, bool report_if_idle, comm_listener_ex* listener, intptr_t user_value, bt::refer* keep_alive);
    static void detach_link(comm_link* link);

    void on_notify(comm_link* link, notice n, intptr_t user_value) override;
    void post(comm_link* link, notice n);
    // Delivers up to the budget; 0 when more is waiting (call again at once), else 1.
    int run_once(intptr_t argument = 0);
    int run(intptr_t argument) override { return run_once(argument); }
    void flush_released() { released_.flush(); }
    size_t queued();

private:
    struct async_notify {
        int32_t kind;
        int32_t value;
        comm_link* link;  // holds one reference
        uint32_t sequence;
    };
    void dealwith(async_notify& it);
    void push(const async_notify& it);

    // One locked deque in place of a ring per producing thread with a shared sequence
    // counter: it keeps the one global order and never refuses an item, which is all the
    // listeners rely on. The SDK runs a single socket worker, so the lock is not contended
    // the way the per-producer rings were built to avoid.
    bt::mutex queue_m_;
    std::deque<async_notify> queue_;
    std::atomic<uint32_t> sequence_{0};
    bt::delay_dec_refer released_{2000};
};

}  // namespace net
