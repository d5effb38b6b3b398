#include "onvif_sdk/pool_jobs.h"

#include <utility>

#include "qrm_res/task_pool.h"

namespace onvif_sdk {
namespace {

struct counted_task : qrm_res::async_task {
    std::function<void()> body;
    std::function<void()> dropped;
    pool_jobs* owner = nullptr;
    bool ended = false;
    // A task the pool refused or dropped at its stop never ran: it is answered and stops
    // counting here.
    ~counted_task() override
    {
        if (ended)
            return;
        if (dropped)
            dropped();
        owner->end();
    }
};

}  // namespace

bool pool_jobs::post(std::function<void()> body, std::function<void()> dropped)
{
    auto* task = new counted_task;
    task->body = std::move(body);
    task->dropped = std::move(dropped);
    task->owner = this;
    begin();
    task->init(
        [](void* arg, qrm_res::async_task*) {
            auto* t = static_cast<counted_task*>(arg);
            t->body();
            // The last touch of the owner: its destructor may go on from here.
            t->ended = true;
            t->owner->end();
        },
        task, nullptr, 0);
    const bool queued = qrm_res::resource::instance()->post(task);
    task->release();
    return queued;
}

void pool_jobs::begin()
{
    std::lock_guard<std::mutex> guard(lock_);
    ++count_;
}

void pool_jobs::end()
{
    std::lock_guard<std::mutex> guard(lock_);
    --count_;
    idle_.notify_all();
}

void pool_jobs::wait_idle()
{
    std::unique_lock<std::mutex> guard(lock_);
    idle_.wait(guard, [this] { return count_ == 0; });
}

}  // namespace onvif_sdk
