// The task pool's queues, priorities, stop and name resolution.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "qrm_res/task_pool.h"

namespace {

struct gate {
    std::mutex m;
    std::condition_variable cv;
    int open = 0;  // blockers allowed through
    int entered = 0;
    std::vector<std::string> order;
};

struct named_task : qrm_res::async_task {
    int* destroyed;
    explicit named_task(int* d = nullptr) : destroyed(d) {}
    ~named_task() override { if (destroyed) ++*destroyed; }
};

void wait_at_gate(void* arg, qrm_res::async_task*)
{
    auto* g = static_cast<gate*>(arg);
    std::unique_lock<std::mutex> l(g->m);
    ++g->entered;
    g->cv.notify_all();
    g->cv.wait(l, [g] { return g->open > 0; });
    --g->open;
}

void record(void* arg, qrm_res::async_task* t)
{
    auto* g = static_cast<gate*>(arg);
    std::lock_guard<std::mutex> l(g->m);
    g->order.push_back(t->user_value() == 1 ? "high" : "low");
    g->cv.notify_all();
}

void nothing(void*, qrm_res::async_task*) {}

TEST(TaskPool, PostRefusesAboveTheHighLimitAndTellsTheCaller)
{
    qrm_res::resource pool;  // not started: tasks stay queued
    int destroyed = 0;
    for (size_t i = 0; i <= qrm_res::resource::kHighLimit; ++i) {
        auto* t = new named_task(&destroyed);
        t->init(&nothing, nullptr, nullptr, 0);
        ASSERT_TRUE(pool.post(t));
        t->release();
    }
    EXPECT_EQ(pool.high_size(), qrm_res::resource::kHighLimit + 1);
    auto* refused = new named_task(&destroyed);
    refused->init(&nothing, nullptr, nullptr, 0);
    EXPECT_FALSE(pool.post(refused));
    refused->release();
    EXPECT_EQ(destroyed, 1);  // the creator's release destroyed the refused task
    pool.stop();              // releases what is still in high
    EXPECT_EQ(destroyed, int(qrm_res::resource::kHighLimit) + 2);
}

TEST(TaskPool, LowQueueAcceptsEleventhRefusesTwelfth)
{
    qrm_res::resource pool;
    std::vector<named_task*> tasks;
    for (int i = 0; i < 12; ++i) {
        auto* t = new named_task;
        t->init(&nothing, nullptr, nullptr, 0);
        tasks.push_back(t);
    }
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(pool.post_low(tasks[i])) << i;
    EXPECT_FALSE(pool.post_low(tasks[11]));
    pool.stop();
    EXPECT_EQ(pool.low_size(), 11u);  // stop leaves the low queue as it is
    for (auto* t : tasks) t->release();
}

TEST(TaskPool, HighRunsBeforeLowAndBlockedWorkersQueue)
{
    qrm_res::resource pool;
    ASSERT_TRUE(pool.start());
    gate blockers, log;
    std::vector<qrm_res::async_task*> mine;
    auto post = [&](qrm_res::task_fn fn, void* arg, intptr_t user, bool low) {
        auto* t = new named_task;
        t->init(fn, arg, nullptr, user);
        bool ok = low ? pool.post_low(t) : pool.post(t);
        t->release();
        return ok;
    };
    for (int i = 0; i < 10; ++i) post(&wait_at_gate, &blockers, 0, false);
    {
        std::unique_lock<std::mutex> l(blockers.m);
        blockers.cv.wait(l, [&] { return blockers.entered == 10; });
    }
    ASSERT_TRUE(post(&record, &log, 2, true));
    ASSERT_TRUE(post(&record, &log, 1, false));
    EXPECT_EQ(pool.high_size(), 1u);
    {
        // One worker comes free: it takes the high task first, then the low one.
        std::lock_guard<std::mutex> l(blockers.m);
        blockers.open = 1;
    }
    blockers.cv.notify_all();
    {
        std::unique_lock<std::mutex> l(log.m);
        log.cv.wait(l, [&] { return log.order.size() == 2; });
    }
    EXPECT_EQ(log.order[0], "high");
    EXPECT_EQ(log.order[1], "low");
    {
        std::lock_guard<std::mutex> l(blockers.m);
        blockers.open = 100;
    }
    blockers.cv.notify_all();
    pool.stop();
    // Started again after a stop.
    ASSERT_TRUE(pool.start());
    ASSERT_TRUE(post(&record, &log, 1, false));
    {
        std::unique_lock<std::mutex> l(log.m);
        log.cv.wait(l, [&] { return log.order.size() == 3; });
    }
    pool.stop();
}

// Objects wait in their destructors for the jobs they posted; a job handed to a stopped pool
// must be refused at once (its release ends the count), not sit in the queue until a later
// start runs it on an object that is gone.
TEST(TaskPool, AStoppedPoolRefusesNewTasksAndNoneOfThemRunsAfterALaterStart)
{
    qrm_res::resource pool;
    ASSERT_TRUE(pool.start());
    pool.stop();
    gate log;
    int destroyed = 0;
    auto* late = new named_task(&destroyed);
    late->init(&record, &log, nullptr, 1);
    auto* late_low = new named_task(&destroyed);
    late_low->init(&record, &log, nullptr, 1);
    EXPECT_FALSE(pool.post(late));
    EXPECT_FALSE(pool.post_low(late_low));
    late->release();
    late_low->release();
    EXPECT_EQ(destroyed, 2);  // no queue kept a reference
    ASSERT_TRUE(pool.start());
    auto* marker = new named_task;
    marker->init(&record, &log, nullptr, 2);
    ASSERT_TRUE(pool.post(marker));
    marker->release();
    {
        std::unique_lock<std::mutex> l(log.m);
        log.cv.wait(l, [&] { return !log.order.empty(); });
    }
    pool.stop();
    EXPECT_EQ(log.order, std::vector<std::string>{"low"});  // only the marker ran
}

struct resolve_result {
    std::mutex m;
    std::condition_variable cv;
    int calls = 0;
    std::string address;
};

void on_resolved(void* arg, qrm_res::resolve_task* t)
{
    auto* r = static_cast<resolve_result*>(arg);
    std::lock_guard<std::mutex> l(r->m);
    ++r->calls;
    r->address = t->address;
    r->cv.notify_all();
}

TEST(DomainResolve, Table)
{
    qrm_res::resource::instance()->start();
    struct row { const char* host; std::string expect; };
    const row rows[] = {{"localhost", "127.0.0.1"},
                        {"no-such-host.invalid", ""},
                        // A MAC text with no search engine running: answered empty at once.
                        {"00-11-22-33-44-55", ""}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.host);
        resolve_result res;
        qrm_res::domain_resolve::instance()->resolve(r.host, &on_resolved, &res, nullptr);
        std::unique_lock<std::mutex> l(res.m);
        res.cv.wait(l, [&] { return res.calls > 0; });
        EXPECT_EQ(res.calls, 1);
        EXPECT_EQ(res.address, r.expect);
    }
    qrm_res::resource::instance()->stop();
}

bool g_lookup_called = false;
bool fake_lookup(const char*, qrm_res::resolve_task* task)
{
    g_lookup_called = true;
    qrm_res::domain_resolve::on_getip(task, "10.1.2.3");
    return true;
}

TEST(DomainResolve, MacTextGoesToTheSearchLookupNotTheResolver)
{
    qrm_res::set_mac_lookup(&fake_lookup);
    resolve_result res;
    qrm_res::domain_resolve::instance()->resolve("00:11:22:33:44:55", &on_resolved, &res, nullptr);
    EXPECT_TRUE(g_lookup_called);
    EXPECT_EQ(res.address, "10.1.2.3");
    qrm_res::set_mac_lookup(nullptr);
}

}  // namespace
