#include "bt/thread.h"

#include <cstdio>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

namespace bt {

uint32_t current_thread_id() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

bool thread::start()
{
    std::lock_guard<std::mutex> guard(start_stop_);
    int idle = 0;
    if (!state_.compare_exchange_strong(idle, 1)) return false;
    if (handle_.joinable()) handle_.join();  // a self-stopped thread left behind
    try {
        handle_ = std::thread([this] {
            tid_.store(current_thread_id());
            run(argument_);
        });
    } catch (const std::exception&) {
        state_.store(0);
        return false;
    }
    return true;
}

void thread::stop()
{
    std::lock_guard<std::mutex> guard(start_stop_);
    int running = 1;
    if (!state_.compare_exchange_strong(running, 2)) return;
    if (handle_.joinable()) {
        if (handle_.get_id() == std::this_thread::get_id()) {
            std::printf("dont call WaitForSingleObject.tid=%u\n", current_thread_id());
            handle_.detach();
        } else {
            handle_.join();
        }
    }
    tid_.store(0);
    state_.store(0);
}

multi_thread::~multi_thread()
{
    stop();
    threads_.clear();
}

void multi_thread::resize(size_t count)
{
    if (count == 0) count = 1;
    while (threads_.size() > count) threads_.pop_back();
    while (threads_.size() < count) threads_.push_back(std::make_unique<thread>(this, argument_));
}

bool multi_thread::start()
{
    int idle = 0;
    if (threads_.empty() || !state_.compare_exchange_strong(idle, 1)) return false;
    for (auto& t : threads_) {
        t->bind(this, argument_);
        if (!t->start()) {
            stop();
            return false;
        }
    }
    return true;
}

void multi_thread::stop()
{
    int running = 1;
    if (!state_.compare_exchange_strong(running, 2)) return;
    for (auto& t : threads_) t->stop();
    state_.store(0);
}

struct thread_local_ptr::slot {
    thread_local_ptr* owner;
    uint32_t tid;
    void* value;
};

thread_local_ptr::thread_local_ptr(tlp_listener* owner, intptr_t owner_value)
    : owner_(owner), owner_value_(owner_value)
{
    if (pthread_key_create(&tls_index, &thread_local_ptr::on_thread_exit) != 0)
        throw std::runtime_error("thread_local_ptr");
}

thread_local_ptr::~thread_local_ptr()
{
    pthread_key_delete(tls_index);
    mutex_guard guard(m_);
    for (auto& e : values_) delete e.second;
    values_.clear();
}

void* thread_local_ptr::get() const
{
    auto* s = static_cast<slot*>(pthread_getspecific(tls_index));
    return s ? s->value : nullptr;
}

void thread_local_ptr::set(void* value)
{
    auto* s = static_cast<slot*>(pthread_getspecific(tls_index));
    mutex_guard guard(m_);
    if (!s) {
        s = new slot{this, current_thread_id(), nullptr};
        pthread_setspecific(tls_index, s);
    }
    s->value = value;
    values_[s->tid] = s;
}

size_t thread_local_ptr::size() const
{
    mutex_guard guard(m_);
    return values_.size();
}

void thread_local_ptr::set_owner(tlp_listener* owner, intptr_t owner_value)
{
    if (!owner) {
        std::map<uint32_t, slot*> taken;
        {
            mutex_guard guard(m_);
            for (auto& e : values_) {
                // The slot stays with its thread, emptied, so its end gives nothing back twice.
                taken.emplace(e.first, new slot{nullptr, e.first, e.second->value});
                e.second->value = nullptr;
            }
        }
        for (auto& e : taken) {
            if (e.second->value && owner_) owner_->give_back(e.first, e.second->value, owner_value_);
            delete e.second;
        }
    }
    owner_ = owner;
    owner_value_ = owner_value;
}

void thread_local_ptr::on_thread_exit(void* record)
{
    auto* s = static_cast<slot*>(record);
    s->owner->thread_exit(s);
}

void thread_local_ptr::thread_exit(slot* s)
{
    void* value = nullptr;
    {
        mutex_guard guard(m_);
        auto it = values_.find(s->tid);
        if (it != values_.end() && it->second == s) values_.erase(it);
        value = s->value;
    }
    const uint32_t tid = s->tid;
    delete s;
    if (value && owner_) owner_->give_back(tid, value, owner_value_);
}

}  // namespace bt
