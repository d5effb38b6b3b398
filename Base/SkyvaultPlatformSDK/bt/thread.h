#pragma once
// Thread objects that run a body, thread groups, and per-thread values that go back to their
// owner when their thread ends (any thread, through the POSIX thread-key destructor).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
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

// Owner of per-thread values.
class tlp_listener {
public:
    virtual ~tlp_listener() = default;
    virtual void give_back(uint32_t thread_id, void* value, intptr_t owner_value) = 0;
};

// A per-thread value whose owner gets it back exactly once: when its thread ends, or when the
// owner detaches with set_owner(nullptr).
class thread_local_ptr {
public:
    thread_local_ptr(tlp_listener* owner = nullptr, intptr_t owner_value = 0);
    ~thread_local_ptr();
    thread_local_ptr(const thread_local_ptr&) = delete;
    thread_local_ptr& operator=(const thread_local_ptr&) = delete;

    void* get() const;
    void set(void* value);
    void set_owner(tlp_listener* owner, intptr_t owner_value);
    size_t size() const;

private:
    struct slot;
    static void on_thread_exit(void* record);
    void thread_exit(slot* s);

    pthread_key_t tls_index;
    tlp_listener* owner_;
    intptr_t owner_value_;
    mutable mutex m_;
    std::map<uint32_t, slot*> values_;
};

}  // namespace bt
