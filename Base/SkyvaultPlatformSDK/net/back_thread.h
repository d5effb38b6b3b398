#pragma once
// The callback thread: link events arise on the socket workers; an owner attaches its links
// here, the events are queued in order, and the owner's own thread delivers them to the
// listener it attached (data-ready notices become on_data calls with the received blocks).
// The task pool's resource thread and the UDP search engine each drive one.
#include <atomic>
#include <cstdint>

#include "bt/delay_release.h"
#include "bt/locks.h"
#include "bt/pipeline.h"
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

// One link event on its way to the owner's thread; holds one reference on its link.
struct async_notify {
    int32_t kind = 0;
    int32_t value = 0;
    comm_link* link = nullptr;
};

class comm_back_thread : public comm_listener, public bt::heartbeat_body, public bt::pipeline_dealwith<async_notify> {
public:
    static constexpr int kBudget = bt::pipeline<async_notify>::kBudget;
    static constexpr int kBatch = bt::pipeline<async_notify>::kPop;
    static constexpr int kDataBlocks = 64;
    static constexpr int kUserCell = 9;
    // Each producing thread's ring (16384 entries once rounded up to a power of two).
    static constexpr size_t kProducerCapacity = 10240;

    comm_back_thread();
    ~comm_back_thread() override;

    // Attaches the link; the caller's keep-alive reference passes to the attachment.
    void attach_link(comm_link* link, bool report_if_idle, comm_listener_ex* listener, intptr_t user_value, bt::refer* keep_alive);
    static void detach_link(comm_link* link);

    void on_notify(comm_link* link, notice n, intptr_t user_value) override;
    void post(comm_link* link, notice n);
    // Delivers up to the budget; 0 when the budget was used up (call again at once), else 1.
    int run_once(intptr_t argument = 0);
    int run(intptr_t argument) override { return run_once(argument); }
    void flush_released() { released_.flush(); }
    size_t queued() { return pipeline_.pending(); }

    // Delivery of one item on the owner's thread.
    void dealwith(async_notify& it, intptr_t argument) override;

private:
    // The socket workers (and attaching threads) push into rings of their own; the owner's
    // thread takes the items in the one order their shared sequence numbers give.
    bt::pipeline<async_notify> pipeline_;
    bt::delay_dec_refer released_{2000};
};

}  // namespace net
