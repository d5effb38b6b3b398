#pragma once
// The SDK's task pool: ten workers take reference-counted tasks from a high- and a
// low-priority queue; the resource thread runs the shared timer service (and the callback
// pipeline of the socket links). qrm_res::domain_resolve turns a host text into an IPv4
// address in the background.
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include "bt/locks.h"
#include "bt/refer.h"
#include "bt/semaphore.h"
#include "bt/thread.h"
#include "bt/tick.h"
#include "bt/timer.h"
#include "net/back_thread.h"

namespace qrm_res {

class async_task;
using task_fn = void (*)(void* arg, async_task* task);

class async_task : public bt::refer {
public:
    async_task() = default;
    ~async_task() override { if (keep_alive_) keep_alive_->release(); }
    void init(task_fn fn, void* arg, bt::refer* keep_alive, intptr_t user_value)
    {
        fn_ = fn;
        arg_ = arg;
        if (keep_alive) keep_alive->add_ref();
        if (keep_alive_) keep_alive_->release();
        keep_alive_ = keep_alive;
        user_value_ = user_value;
    }
    void execute() { if (fn_) fn_(arg_, this); }
    intptr_t user_value() const { return user_value_; }
    void* arg() const { return arg_; }

protected:
    task_fn fn_ = nullptr;
    void* arg_ = nullptr;
    bt::refer* keep_alive_ = nullptr;
    intptr_t user_value_ = 0;
};

// Marker of classes that post tasks.
class send_task_obj {};

class resource : public bt::thread_body {
public:
    static constexpr size_t kHighLimit = 10000;
    resource();
    ~resource() override;

    static resource* instance();

    bool start();
    void stop();
    // Queues the task with one reference of its own; false when the high queue is full (the
    // caller's reference is then the last one and its release destroys the task).
    bool post(async_task* task);
    bool post_low(async_task* task);
#ifdef ORVANE_TEST_HOOKS
    // The high queue's length above which posts are refused. Tests lower it to reach the
    // refusal paths without queueing ten thousand tasks; the program keeps kHighLimit.
    void set_high_limit(size_t limit) { high_limit_.store(limit); }
#endif

    bt::complex_timer& get_timer() { return timer_; }
    // The callback thread of the RTSP and snapshot links, driven by the resource thread.
    net::comm_back_thread& back_thread() { return back_thread_; }
    size_t high_size();
    size_t low_size();
    int busy() const { return busy_.load(); }
    size_t worker_count() const { return worker_count_; }
    bool started() const { return resource_thread.running(); }

    void run(intptr_t argument) override;

private:
    void run_worker();
    void run_resource();
    async_task* take();
    bool busy_report_due();

    bt::thread resource_thread;
    bt::complex_timer timer_;
    std::atomic<bool> stopping_{false};
    bt::multi_thread workers_;
    size_t worker_count_ = 10;
    bt::semaphore wake_;
    bt::mutex high_m_, low_m_;
    std::deque<async_task*> high_, low_;
    std::atomic<size_t> high_limit_{kHighLimit};
    std::atomic<int> busy_{0};
    std::mutex busy_report_lock_;
    bt::tick_interval busy_report_{1000};
    net::comm_back_thread back_thread_;
    std::mutex idle_m_;
    std::condition_variable idle_cv_;
};

// Background name resolution. A MAC-address text goes to the UDP search service's lookup;
// while that service is not running it is answered empty at once (the caller retries).
class resolve_task;
using resolve_callback = void (*)(void* callback_arg, resolve_task* task);

class resolve_task : public async_task {
public:
    char name[128] = {0};
    char address[32] = {0};
    resolve_callback callback = nullptr;
    void* callback_arg = nullptr;
};

// The MAC lookup of the UDP search service: answers false when it cannot take the request
// (engine not running), true when it will call done(task) later from its own thread.
using mac_lookup = bool (*)(const char* mac, resolve_task* task);
void set_mac_lookup(mac_lookup lookup);

class domain_resolve : public send_task_obj {
public:
    static domain_resolve* instance();
    void resolve(const char* host, resolve_callback callback, void* callback_arg, bt::refer* keep_alive);
    // The lookup's answer (empty when not found); releases the task.
    static void on_getip(resolve_task* task, const char* address);

private:
    static void lookup_step(void* self, async_task* task);
};

}  // namespace qrm_res
