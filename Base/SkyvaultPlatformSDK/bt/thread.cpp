#include "bt/thread.h"

#include "bt/singleton.h"

#include <cstdio>
#include <stdexcept>
#include <vector>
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
            const uint32_t tid = current_thread_id();
            tid_.store(tid);
            run(argument_);
            // A thread that stopped itself may have lost its object by now: only the registry
            // is used from here on.
            thread_exit_registry::instance()->notify_end(tid);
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

thread_exit_registry::thread_exit_registry()
{
    watch_key_made_ = pthread_key_create(&watch_key_, &thread_exit_registry::on_watched_end) == 0;
}

thread_exit_registry::~thread_exit_registry()
{
    if (watch_key_made_) pthread_key_delete(watch_key_);
}

thread_exit_registry* thread_exit_registry::instance() { return singleton<thread_exit_registry>::instance(); }

void thread_exit_registry::add(thread_exit_listener* listener)
{
    mutex_guard guard(m_);
    listeners_.insert(listener);
    changed = true;
}

void thread_exit_registry::remove(thread_exit_listener* listener)
{
    mutex_guard guard(m_);
    listeners_.erase(listener);
    changed = true;
}

size_t thread_exit_registry::size() const
{
    mutex_guard guard(m_);
    return listeners_.size();
}

void thread_exit_registry::walk(uint32_t thread_id, walk_kind kind)
{
    mutex_guard guard(m_);
    std::set<thread_exit_listener*> told;
    bool again = true;
    while (again) {
        again = false;
        changed = false;
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            thread_exit_listener* l = *it;
            if (!told.insert(l).second) continue;
            if (kind == exit_walk)
                l->thread_exit(thread_id);
            else
                l->thread_end(thread_id);
            if (changed) {  // the set changed under the walk: start over, skipping the told
                again = true;
                break;
            }
        }
    }
}

void thread_exit_registry::notify_exit(uint32_t thread_id) { walk(thread_id, exit_walk); }

void thread_exit_registry::notify_end(uint32_t thread_id)
{
    // The thread announces itself; its watch would only repeat the notice.
    if (watch_key_made_ && thread_id == current_thread_id()) pthread_setspecific(watch_key_, nullptr);
    notify_exit(thread_id);
    walk(thread_id, end_walk);
}

void thread_exit_registry::watch_thread()
{
    if (!watch_key_made_ || pthread_getspecific(watch_key_)) return;
    // The value is only a mark (never null); the thread's id is read again at its end.
    pthread_setspecific(watch_key_, this);
}

bool thread_exit_registry::watched() const { return watch_key_made_ && pthread_getspecific(watch_key_); }

void thread_exit_registry::on_watched_end(void* value)
{
    static_cast<thread_exit_registry*>(value)->notify_exit(current_thread_id());
}

thread_local_ptr::thread_local_ptr(tlp_listener* owner, intptr_t owner_value)
    : owner_(owner), owner_value_(owner_value)
{
    if (pthread_key_create(&tls_index, nullptr) != 0) throw std::runtime_error("thread_local_ptr");
    thread_exit_registry::instance()->add(this);
}

thread_local_ptr::~thread_local_ptr()
{
    // Waits for a walk in progress, so no notice reaches a destroyed object.
    thread_exit_registry::instance()->remove(this);
    pthread_key_delete(tls_index);
    mutex_guard guard(m_);
    for (auto& e : values_) delete e.second;
    values_.clear();
}

void* thread_local_ptr::get() const
{
    auto* s = static_cast<slot*>(pthread_getspecific(tls_index));
    return s ? s->value.load(std::memory_order_acquire) : nullptr;
}

void thread_local_ptr::set(void* value)
{
    auto* s = static_cast<slot*>(pthread_getspecific(tls_index));
    {
        mutex_guard guard(m_);
        if (!s) {
            s = new slot;
            pthread_setspecific(tls_index, s);
        }
        s->value.store(value, std::memory_order_release);
        values_[current_thread_id()] = s;
    }
    if (value) thread_exit_registry::instance()->watch_thread();
}

size_t thread_local_ptr::size() const
{
    mutex_guard guard(m_);
    return values_.size();
}

void thread_local_ptr::set_owner(tlp_listener* owner, intptr_t owner_value)
{
    if (!owner) {
        std::vector<std::pair<uint32_t, void*>> taken;
        {
            mutex_guard guard(m_);
            // Each slot stays with its thread, emptied, so its end gives nothing back twice.
            for (auto& e : values_)
                if (void* v = e.second->value.exchange(nullptr)) taken.emplace_back(e.first, v);
        }
        tlp_listener* was = nullptr;
        intptr_t was_value = 0;
        {
            mutex_guard guard(m_);
            was = owner_;
            was_value = owner_value_;
        }
        if (was)
            for (auto& e : taken) was->give_back(e.first, e.second, was_value);
    }
    mutex_guard guard(m_);
    owner_ = owner;
    owner_value_ = owner_value;
}

void thread_local_ptr::thread_exit(uint32_t thread_id)
{
    void* value = nullptr;
    tlp_listener* owner = nullptr;
    intptr_t owner_value = 0;
    {
        mutex_guard guard(m_);
        owner = owner_;
        owner_value = owner_value_;
        auto it = values_.find(thread_id);
        if (it == values_.end()) return;
        slot* s = it->second;
        value = s->value.exchange(nullptr);
        if (thread_id == current_thread_id()) {
            // The ending thread's own record goes with it. Another thread's stays, emptied,
            // because that thread may still read it.
            pthread_setspecific(tls_index, nullptr);
            values_.erase(it);
            delete s;
        }
    }
    if (value && owner) owner->give_back(thread_id, value, owner_value);
}

}  // namespace bt
