#pragma once
// Occupies every worker of the SDK's task pool and lowers its queue limit until one queued
// task fills it, so the next post is refused; lets everything run again when it goes.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "qrm_res/task_pool.h"

namespace skyvault_test {

class pool_jam {
public:
    pool_jam()
    {
        qrm_res::resource* pool = qrm_res::resource::instance();
        const size_t workers = pool->worker_count();
        for (size_t i = 0; i < workers + 1; ++i) {
            auto* task = new blocker;
            task->shared = gate_;
            task->init(&pool_jam::block, task, nullptr, 0);
            pool->post(task);
            task->release();
        }
        {
            std::unique_lock<std::mutex> guard(gate_->lock);
            gate_->wake.wait(guard, [&] { return gate_->arrived >= workers; });
        }
        // The last blocker waits in the queue: with the limit at 0 the queue is full.
        pool->set_high_limit(0);
    }
    ~pool_jam()
    {
        qrm_res::resource::instance()->set_high_limit(qrm_res::resource::kHighLimit);
        std::lock_guard<std::mutex> guard(gate_->lock);
        gate_->open = true;
        gate_->wake.notify_all();
    }
    pool_jam(const pool_jam&) = delete;
    pool_jam& operator=(const pool_jam&) = delete;

private:
    struct gate {
        std::mutex lock;
        std::condition_variable wake;
        size_t arrived = 0;
        bool open = false;
    };
    struct blocker : qrm_res::async_task {
        std::shared_ptr<gate> shared;   // the gate outlives the jam while blockers still wake
    };
    static void block(void* arg, qrm_res::async_task*)
    {
        gate* g = static_cast<blocker*>(arg)->shared.get();
        std::unique_lock<std::mutex> guard(g->lock);
        ++g->arrived;
        g->wake.notify_all();
        g->wake.wait(guard, [&] { return g->open; });
    }
    std::shared_ptr<gate> gate_ = std::make_shared<gate>();
};

}  // namespace skyvault_test
