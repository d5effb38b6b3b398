#pragma once
// Thread objects that run a body, thread groups, the registry that announces a thread's end to
// its listeners, and per-thread values that go back to their owner when their thread ends.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <set>
#include <thread>
#include <vector>

#include "bt/locks.h"

namespace bt {

class thread_body {
public:
    virtual ~thread_body() = default;
    virtual void run(intptr_t argument) = 0;
};

class heartbeat_body {
public:
    virtual ~heartbeat_body() = default;
    // One step of periodic work; answers how many ms it can wait before the next call.
    virtual int run(intptr_t argument) = 0;
};

// Kernel thread id of the calling thread.
uint32_t current_thread_id();

// A thin thread. States: 0 idle, 1 running, 2 stopping. A body polls running() and returns
// when it turns false. stop() joins (a thread stopping itself is detached instead), and a
// later start() creates a new thread, so an object is started again after a stop.
class thread : public thread_body {
public:
    explicit thread(thread_body* body = nullptr, intptr_t argument = 0) : body_(body), argument_(argument) {}
    ~thread() override { stop(); }
    thread(const thread&) = delete;
    thread& operator=(const thread&) = delete;

    void bind(thread_body* body, intptr_t argument) { body_ = body; argument_ = argument; }
    bool start();
    void stop();
    int state() const { return state_.load(std::memory_order_acquire); }
    bool running() const { return state() == 1; }
    uint32_t thread_id() const { return tid_.load(); }

    void run(intptr_t argument) override { if (body_) body_->run(argument); }

private:
    thread_body* body_;
    intptr_t argument_;
    std::atomic<int> state_{0};
    std::atomic<uint32_t> tid_{0};
    std::thread handle_;
    std::mutex start_stop_;
};

// A group of workers running one body with one argument.
class multi_thread : public thread_body {
public:
    explicit multi_thread(thread_body* body = nullptr, intptr_t argument = 0) : body_(body), argument_(argument) {}
    ~multi_thread() override;
    void bind(thread_body* body, intptr_t argument) { body_ = body; argument_ = argument; }
    void resize(size_t count);
    size_t size() const { return threads_.size(); }
    bool start();
    void stop();
    bool running() const { return state_.load() == 1; }
    void run(intptr_t argument) override { if (body_) body_->run(argument); }

private:
    std::vector<std::unique_ptr<thread>> threads_;
    std::atomic<int> state_{0};
    thread_body* body_;
    intptr_t argument_;
};

// Told of the end of a thread: thread_exit when its per-thread values are to go back,
// thread_end when a bt::thread has finished its run (on that thread, after thread_exit).
class thread_exit_listener {
public:
    virtual ~thread_exit_listener() = default;
    virtual void thread_end(uint32_t thread_id) = 0;
    virtual void thread_exit(uint32_t thread_id) = 0;
};

// The process-wide set of thread-exit listeners (created on first use, never destroyed).
// A bt::thread announces its own end with notify_end; any other thread that has been watched
// (watch_thread, asked for by the first value it stores through a thread_local_ptr) has its end
// announced with notify_exit on that thread itself as it ends, through a POSIX thread-key
// destructor. Its mutex is held while listeners are called, so a listener being removed waits
// for a walk in progress; the mutex is re-entrant, so a listener may add or remove listeners,
// after which the walk starts over from the first one. Every listener is called once per
// notice even when the walk starts over.
class thread_exit_registry {
public:
    thread_exit_registry();
    ~thread_exit_registry();
    static thread_exit_registry* instance();

    void add(thread_exit_listener* listener);
    void remove(thread_exit_listener* listener);
    void notify_exit(uint32_t thread_id);
    void notify_end(uint32_t thread_id);
    // Has the calling thread's end announced (notify_exit) when it ends; a thread is watched
    // once however often it asks.
    void watch_thread();
    bool watched() const;
    size_t size() const;

private:
    enum walk_kind { exit_walk, end_walk };
    void walk(uint32_t thread_id, walk_kind kind);
    static void on_watched_end(void* value);

    mutable mutex m_;
    bool changed = false;
    std::set<thread_exit_listener*> listeners_;
    pthread_key_t watch_key_;
    bool watch_key_made_ = false;
};

// Owner of per-thread values.
class tlp_listener {
public:
    virtual ~tlp_listener() = default;
    virtual void give_back(uint32_t thread_id, void* value, intptr_t owner_value) = 0;
};

// A per-thread value whose owner gets it back exactly once: when its thread ends, or when the
// owner detaches with set_owner(nullptr). The end reaches it through the thread registry.
class thread_local_ptr : public thread_exit_listener {
public:
    thread_local_ptr(tlp_listener* owner = nullptr, intptr_t owner_value = 0);
    ~thread_local_ptr() override;
    thread_local_ptr(const thread_local_ptr&) = delete;
    thread_local_ptr& operator=(const thread_local_ptr&) = delete;

    void* get() const;
    void set(void* value);
    void set_owner(tlp_listener* owner, intptr_t owner_value);
    size_t size() const;

    void thread_end(uint32_t) override {}
    void thread_exit(uint32_t thread_id) override;

private:
    // The calling thread's record; its value is cleared when the value is given back, so a
    // thread never reads a value its owner has taken back.
    struct slot {
        std::atomic<void*> value{nullptr};
    };

    pthread_key_t tls_index;
    tlp_listener* owner_;
    intptr_t owner_value_;
    mutable mutex m_;
    std::map<uint32_t, slot*> values_;
};

}  // namespace bt
