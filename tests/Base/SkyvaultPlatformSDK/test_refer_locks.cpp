// Reference counts, the lock family and singletons.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bt/locks.h"
#include "bt/refer.h"
#include "bt/singleton.h"

namespace {

struct counted : bt::refer {
    explicit counted(int* deleted) : deleted_(deleted) {}
    ~counted() override { ++*deleted_; }
    int* deleted_;
};

struct closing : bt::tow_refer {
    closing(int* closes, int* deletes) : closes_(closes), deletes_(deletes) {}
    ~closing() override { ++*deletes_; }
    void last_release() override { ++*closes_; }
    int* closes_;
    int* deletes_;
};

// An object whose final release hands it back to a pool instead of deleting it.
struct pooled : bt::refer {
    int returned = 0;
    void final_release(bt::refer*) override { ++returned; }
};

// The underflow handler is a plain function: it counts here, and each test that installs it
// starts the count again (a repeated or shuffled run sees only its own).
std::atomic<int> g_underflows{0};
void count_underflow(const bt::refer*, int32_t) { ++g_underflows; }

TEST(Refer, AddOnceReleaseTwiceDeletesOnce)
{
    int deleted = 0;
    auto* o = new counted(&deleted);
    EXPECT_EQ(o->add_ref(), 2);
    EXPECT_EQ(o->release(), 1);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(o->release(), 0);
    EXPECT_EQ(deleted, 1);
}

// What an expiry that arrives while its object ends finds: no reference is taken back from
// inside the final release, so the object is never freed twice.
struct probing : bt::refer {
    probing(int* deleted, bool* taken_back) : deleted_(deleted), taken_back_(taken_back) {}
    ~probing() override
    {
        *taken_back_ = try_add_ref();
        ++*deleted_;
    }
    int* deleted_;
    bool* taken_back_;
};

TEST(Refer, TryAddRefHoldsOnlyWhileAReferenceIsHeld)
{
    int deleted = 0;
    bool taken_back = true;
    auto* o = new probing(&deleted, &taken_back);
    EXPECT_TRUE(o->try_add_ref());
    EXPECT_EQ(o->ref_count(), 2);
    EXPECT_EQ(o->release(), 1);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(o->release(), 0);
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(taken_back);
}

TEST(Refer, ReleaseBelowZeroReportsAndDoesNotReachPoolTwice)
{
    g_underflows = 0;
    bt::set_refer_underflow_handler(&count_underflow);
    pooled p;
    p.release();
    EXPECT_EQ(p.returned, 1);
    p.release();
    EXPECT_EQ(p.returned, 1);
    EXPECT_EQ(g_underflows.load(), 1);
    EXPECT_LT(p.ref_count(), 0);
    bt::set_refer_underflow_handler(nullptr);
}

TEST(ReferDeathTest, ReleaseBelowZeroAbortsWithClearMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            pooled p;
            p.release();
            p.release();
        },
        "released below zero");
}

TEST(TowRefer, OuterGoneWhileInnerHeldClosesOnceAndStaysAllocated)
{
    int closes = 0, deletes = 0;
    auto* o = new closing(&closes, &deletes);
    o->inner()->add_ref();
    o->release();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(deletes, 0);
    EXPECT_TRUE(o->closed());
    // Taken up again and dropped: the hook does not run a second time.
    o->add_ref();
    o->release();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(deletes, 0);
    o->inner()->release();
    EXPECT_EQ(deletes, 1);
}

TEST(TowRefer, InnerDroppedFirstThenOuter)
{
    int closes = 0, deletes = 0;
    auto* o = new closing(&closes, &deletes);
    o->inner()->add_ref();
    o->inner()->release();
    EXPECT_EQ(deletes, 0);
    o->release();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(deletes, 1);
}

TEST(Locks, TryLockTable)
{
    bt::mutex m;
    bt::weak_spin_lock spin;
    bt::null_lock null;
    struct row { const char* name; bt::base_lock* lock; bool second_try_fails; };
    const row rows[] = {{"mutex", &m, true}, {"spin", &spin, true}, {"null", &null, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(r.lock->try_lock());
        bool second = true;
        std::thread([&] { second = r.lock->try_lock(); if (second) r.lock->unlock(); }).join();
        EXPECT_EQ(second, !r.second_try_fails);
        r.lock->unlock();
        std::thread([&] { second = r.lock->try_lock(); if (second) r.lock->unlock(); }).join();
        EXPECT_TRUE(second);
    }
}

TEST(Locks, WriteTryLockFailsAtOnceWhileReaderHolds)
{
    bt::weak_rw_lock rw;
    rw.reader().lock();
    EXPECT_FALSE(rw.writer().try_lock());
    rw.reader().unlock();
    EXPECT_TRUE(rw.writer().try_lock());
    EXPECT_FALSE(rw.reader().try_lock());
    rw.writer().unlock();
}

TEST(Locks, WeakLockOwnerAndOtherExclude)
{
    bt::weak_lock w;
    ASSERT_TRUE(w.mine().try_lock());
    bool other = true;
    std::thread([&] { other = w.other().try_lock(); if (other) w.other().unlock(); }).join();
    EXPECT_FALSE(other);
    w.mine().unlock();
    std::thread([&] { other = w.other().try_lock(); if (other) w.other().unlock(); }).join();
    EXPECT_TRUE(other);

    // Counting under both sides from two threads never loses an increment.
    int counter = 0;
    std::thread t([&] { for (int i = 0; i < 20000; ++i) { w.other().lock(); ++counter; w.other().unlock(); } });
    for (int i = 0; i < 20000; ++i) { w.mine().lock(); ++counter; w.mine().unlock(); }
    t.join();
    EXPECT_EQ(counter, 40000);
}

TEST(Locks, DynaLockOwnsItsTargetAndIsNeverNull)
{
    bt::dyna_lock d;
    EXPECT_EQ(d.target(), bt::null_lock::shared());
    EXPECT_FALSE(d.is_null());
    d.use_mutex();
    EXPECT_NE(d.target(), bt::null_lock::shared());
    bt::auto_lock guard(d);
    bool taken = true;
    std::thread([&] { taken = d.try_lock(); if (taken) d.unlock(); }).join();
    EXPECT_FALSE(taken);
}

std::atomic<int> g_constructed{0};
struct slow_single {
    slow_single() { ++g_constructed; std::this_thread::yield(); }
};

TEST(Singleton, RaceConstructsOnce)
{
    // The singleton is destroyed at the end, so a repeat constructs it once again.
    ASSERT_EQ(bt::singleton<slow_single>::peek(), nullptr);
    g_constructed = 0;
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    std::vector<slow_single*> seen(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            ++ready;
            while (ready.load() < 8) std::this_thread::yield();
            seen[i] = bt::singleton<slow_single>::instance();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(g_constructed.load(), 1);
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);
    bt::singleton<slow_single>::destroy();
    EXPECT_EQ(bt::singleton<slow_single>::peek(), nullptr);
}

}  // namespace
