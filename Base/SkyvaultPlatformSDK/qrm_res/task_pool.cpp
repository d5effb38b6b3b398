#include "qrm_res/task_pool.h"

#include "FixedText.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netdb.h>

#include "bt/log.h"
#include "bt/singleton.h"
#include "bt/text.h"

namespace qrm_res {

resource::resource() : resource_thread(this, 0), workers_(this, 1) {}

resource::~resource()
{
    stop();
    // stop() leaves low-priority tasks queued for a later start; a destroyed pool gives them up.
    bt::mutex_guard g(low_m_);
    for (async_task* t : low_) t->release();
    low_.clear();
}

resource* resource::instance() { return bt::singleton<resource>::instance(); }

bool resource::start()
{
    if (!resource_thread.start()) return false;
    worker_count_ = 10;
    workers_.resize(worker_count_);
    stopping_ = false;
    if (!workers_.start()) {
        stop();
        return false;
    }
    return true;
}

void resource::stop()
{
    stopping_ = true;
    wake_.release(static_cast<int64_t>(worker_count_));
    workers_.stop();
    {
        bt::mutex_guard g(high_m_);
        for (async_task* t : high_) t->release();
        high_.clear();
    }
    {
        std::lock_guard<std::mutex> l(idle_m_);
    }
    idle_cv_.notify_all();
    resource_thread.stop();
    {
        bt::mutex_guard g(net::link_lock());
        while (back_thread_.run_once() == 0) {}
        back_thread_.flush_released();
    }
    timer_.clear();
}

bool resource::post(async_task* task)
{
    if (!task) return false;
    {
        bt::mutex_guard g(high_m_);
        // A stopped pool takes nothing new: the task would wait for a later start and run then
        // on an object that may be gone, and its poster waiting for it would wait forever. (stop
        // sets the flag before it empties this queue under the same lock.)
        if (stopping_.load() || high_.size() > high_limit_.load()) return false;
        task->add_ref();
        high_.push_back(task);
    }
    wake_.release();
    return true;
}

bool resource::post_low(async_task* task)
{
    if (!task) return false;
    {
        bt::mutex_guard g(high_m_);
        if (stopping_.load() || high_.size() > high_limit_.load()) return false;
    }
    {
        bt::mutex_guard g(low_m_);
        if (low_.size() > worker_count_) return false;
        task->add_ref();
        low_.push_back(task);
    }
    wake_.release();
    return true;
}

size_t resource::high_size()
{
    bt::mutex_guard g(high_m_);
    return high_.size();
}

size_t resource::low_size()
{
    bt::mutex_guard g(low_m_);
    return low_.size();
}

bool resource::busy_report_due()
{
    // Several busy workers ask at once: the interval's start moves under a lock.
    std::lock_guard<std::mutex> guard(busy_report_lock_);
    return busy_report_.expired();
}

async_task* resource::take()
{
    {
        bt::mutex_guard g(high_m_);
        if (!high_.empty()) {
            async_task* t = high_.front();
            high_.pop_front();
            return t;
        }
    }
    bt::mutex_guard g(low_m_);
    if (!low_.empty()) {
        async_task* t = low_.front();
        low_.pop_front();
        return t;
    }
    return nullptr;
}

void resource::run(intptr_t argument)
{
    if (argument == 1)
        run_worker();
    else
        run_resource();
}

void resource::run_worker()
{
    bt::log_printf("skyvaultdvrsdk thread pool.thread_id=%u\n", bt::current_thread_id());
    while (workers_.running() && !stopping_) {
        wake_.wait();
        if (stopping_) break;
        const int now_busy = busy_.fetch_add(1) + 1;
        if (now_busy >= static_cast<int>(worker_count_) - 1 && busy_report_due())
            bt::log_printf("mixed:busy task num=%d.high queue size=%d, low queue size=%d\n", now_busy,
                           static_cast<int>(high_size()), static_cast<int>(low_size()));
        if (async_task* t = take()) {
            t->execute();
            t->release();
        }
        busy_.fetch_sub(1);
    }
}

void resource::run_resource()
{
    bt::log_printf("skyvaultdvrsdk resource thread %u\n", bt::current_thread_id());
    while (resource_thread.running()) {
        if (back_thread_.run_once() == 0) continue;  // more to deliver: no pause
        {
            std::unique_lock<std::mutex> l(idle_m_);
            idle_cv_.wait_for(l, std::chrono::milliseconds(10), [this] { return !resource_thread.running(); });
        }
        timer_.run();
    }
}

namespace {
std::atomic<mac_lookup> g_mac_lookup{nullptr};

}  // namespace

void set_mac_lookup(mac_lookup lookup) { g_mac_lookup.store(lookup); }

domain_resolve* domain_resolve::instance() { return bt::singleton<domain_resolve>::instance(); }

void domain_resolve::resolve(const char* host, resolve_callback callback, void* callback_arg, bt::refer* keep_alive)
{
    auto* task = new resolve_task;
    task->init(nullptr, this, keep_alive, 0);
    fixedtext::copy(task->name, sizeof task->name, host);
    task->callback = callback;
    task->callback_arg = callback_arg;
    if (bt::is_mac_text(task->name)) {
        // The task's first reference travels with the lookup. With no engine to ask, the
        // answer is empty at once instead of a request that never completes.
        mac_lookup lookup = g_mac_lookup.load();
        if (!lookup || !lookup(task->name, task)) on_getip(task, "");
        return;
    }
    task->init(&domain_resolve::lookup_step, this, keep_alive, 0);
    resource::instance()->post(task);
    task->release();
}

void domain_resolve::lookup_step(void*, async_task* base)
{
    auto* task = static_cast<resolve_task*>(base);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* list = nullptr;
    task->address[0] = '\0';
    if (getaddrinfo(task->name, nullptr, &hints, &list) == 0 && list) {
        char text[INET_ADDRSTRLEN] = {0};
        auto* sin = reinterpret_cast<sockaddr_in*>(list->ai_addr);
        if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) fixedtext::copy(task->address, sizeof task->address, text);
    }
    if (list) freeaddrinfo(list);
    if (task->callback) task->callback(task->callback_arg, task);
}

void domain_resolve::on_getip(resolve_task* task, const char* address)
{
    fixedtext::copy(task->address, sizeof task->address, address);
    if (task->callback) task->callback(task->callback_arg, task);
    task->release();
}

}  // namespace qrm_res
