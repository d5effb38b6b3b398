// Starting and stopping Nexcore through its exports.
#include "NexcoreHarness.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <cstring>

#include <dirent.h>

using namespace nextest;

namespace {

// Threads of this process, the test's own included.
int ThreadCount()
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(tasks);
    return count;
}

TEST(NexcoreExports, DestroyIgnoresNullAndInitUninitAlwaysSucceed)
{
    EXPECT_EQ(InitNexcore(), 0);
    EXPECT_EQ(DestroyNexcore(nullptr), 0);
    EXPECT_EQ(UninitNexcore(), 0);
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        relaydouble::Reset();
        playerdouble::Reset();
        InitNexcore();
        nexcore = CreateNexcore();
        ASSERT_NE(nexcore, nullptr);
    }
    void TearDown() override
    {
        DestroyNexcore(nexcore);
        UninitNexcore();
        // Nothing of the transport keeps running once Nexcore is gone.
        EXPECT_FALSE(relaydouble::Initialised());
    }

    NoticeSink sink;
    INexcore* nexcore = nullptr;
};

TEST_F(Lifecycle, PostIsRefusedBeforeInitAndAfterUninit)
{
    const Dorv_Proto_t record = MakeRecord(LOT_DataCenter_DeviceAction, 1);
    EXPECT_EQ(nexcore->PostMsg(&record, 0), -1);
    EXPECT_EQ(nexcore->PostMsg(&record, 1), -1);
    ASSERT_EQ(nexcore->Init(&NoticeSink::Callback, &sink), 0);
    EXPECT_EQ(nexcore->PostMsg(&record, 1), 0);
    EXPECT_EQ(nexcore->PostMsg(nullptr, 0), -1);
    EXPECT_EQ(nexcore->Uninit(), 0);
    sink.Clear();
    EXPECT_EQ(nexcore->PostMsg(&record, 0), -1);
    EXPECT_EQ(nexcore->PostMsg(&record, 1), -1);
    EXPECT_EQ(sink.Count(), 0u);
}

TEST_F(Lifecycle, InitFailsWhenAnOutsideLibraryRefusesToStart)
{
    struct Case {
        const char* what;
        int relayInit;
        int playerInit;
    };
    const Case cases[] = {{"player manager refuses", 0, 0}, {"transport refuses", -1, 1}};
    for (const Case& c : cases) {
        INexcore* core = CreateNexcore();
        ASSERT_NE(core, nullptr);
        relaydouble::SetInitResult(c.relayInit);
        playerdouble::SetInitResult(c.playerInit);
        EXPECT_EQ(core->Init(&NoticeSink::Callback, &sink), -1) << c.what;
        const Dorv_Proto_t record = MakeRecord(LOT_DataCenter_DeviceAction, 1);
        EXPECT_EQ(core->PostMsg(&record, 1), -1) << c.what;
        EXPECT_EQ(core->Uninit(), 0) << c.what;
        EXPECT_EQ(DestroyNexcore(core), 0);
        EXPECT_EQ(sink.Count(), 0u) << c.what;
    }
}

TEST_F(Lifecycle, SecondInitIsRefused)
{
    ASSERT_EQ(nexcore->Init(&NoticeSink::Callback, &sink), 0);
    EXPECT_EQ(nexcore->Init(&NoticeSink::Callback, &sink), -1);
    EXPECT_EQ(playerdouble::InitCalls(), 1);
    EXPECT_EQ(nexcore->Uninit(), 0);
    EXPECT_EQ(playerdouble::UninitCalls(), 1);
}

// Uninit with records still queued on every thread: it waits for the threads, so no notice
// arrives once it has returned, and nothing leaks or is touched after it is freed.
TEST_F(Lifecycle, UninitWithRecordsInFlightDeliversNothingAfterwards)
{
    const int threadsBefore = ThreadCount();
    ASSERT_GT(threadsBefore, 0);
    ASSERT_EQ(nexcore->Init(&NoticeSink::Callback, &sink), 0);
    std::atomic<int> inCallback{0};
    std::atomic<bool> uninitReturned{false};
    std::atomic<int> afterUninit{0};
    sink.SetHook([&](const Dorv_Proto_t&) {
        ++inCallback;
        if (uninitReturned.load())
            ++afterUninit;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        --inCallback;
    });
    relaydouble::AddDevice(ScriptedDevice("127.0.0.1", 8000));
    for (int i = 0; i < 400; ++i) {
        Dorv_Proto_t record = i % 4 == 0 ? MakeLogin("127.0.0.1", 8000, "admin", "secret", "1", i)
                                         : MakeRecord(LOT_DataCenter_DeviceAction, i);
        ASSERT_EQ(nexcore->PostMsg(&record, 0), 0);
        if (i % 50 == 0)
            relaydouble::RaiseEvent(DATARELAY_EVENT_RELAY_A, {1, 2, 3});
    }
    ASSERT_EQ(nexcore->Uninit(), 0);
    uninitReturned = true;
    EXPECT_EQ(inCallback.load(), 0);
    const std::size_t delivered = sink.Count();
    // Events the transport would raise now find no library to take them.
    EXPECT_FALSE(relaydouble::RaiseEvent(DATARELAY_EVENT_RELAY_A, {1, 2, 3}));
    // Only a thread could still deliver: once every thread Init started is gone (the system
    // may take a moment to let a joined one go), nothing can.
    const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
    while (ThreadCount() > threadsBefore && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_LE(ThreadCount(), threadsBefore) << "a thread of the library outlived Uninit";
    EXPECT_EQ(sink.Count(), delivered);
    EXPECT_EQ(afterUninit.load(), 0);
}

// A search reply still queued for the notice callback when Uninit stops the output thread
// never reaches the main program; the result buffer it carries must not leak (LeakSanitizer
// reports it at exit otherwise).
TEST_F(Lifecycle, UninitReleasesTheBufferOfAnUndeliveredSearchReply)
{
    ASSERT_EQ(nexcore->Init(&NoticeSink::Callback, &sink), 0);
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool gateOpen = false;
    bool holding = false;
    sink.SetHook([&](const Dorv_Proto_t& record) {
        if (record.nMsgId != LOT_DataCenter_DeviceAction)
            return;
        std::unique_lock<std::mutex> lock(gateMutex);
        holding = true;
        gateChanged.notify_all();
        gateChanged.wait(lock, [&] { return gateOpen; });
    });
    // The first reply holds the output thread inside the callback ...
    const Dorv_Proto_t action = MakeRecord(LOT_DataCenter_DeviceAction, 1);
    ASSERT_EQ(nexcore->PostMsg(&action, 0), 0);
    {
        std::unique_lock<std::mutex> lock(gateMutex);
        ASSERT_TRUE(gateChanged.wait_for(lock, kGenerousWait, [&] { return holding; }));
    }
    // ... so the search reply waits in the output queue behind it. The data centre takes its
    // records in order: once it asks the transport for the second search, it has queued the
    // reply to the first.
    relaydouble::SetSearchResult(0, 3);
    for (int value : {1, 2}) {
        Dorv_Proto_t search = MakeRecord(LOT_DataCenter_SearchDevice, 1 + value);
        search.nParam2 = value;
        ASSERT_EQ(nexcore->PostMsg(&search, 0), 0);
    }
    const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
    while (relaydouble::LastSearchValue() != 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(relaydouble::LastSearchValue(), 2);
    // Stop, and let the callback go once the stop is under way (posts are refused).
    std::thread stopper([&] { EXPECT_EQ(nexcore->Uninit(), 0); });
    const Dorv_Proto_t probe = MakeRecord(LOT_DataCenter_DeviceAction, 9);
    while (nexcore->PostMsg(&probe, 0) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(nexcore->PostMsg(&probe, 0), -1) << "the stop never began";
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        gateOpen = true;
    }
    gateChanged.notify_all();
    stopper.join();
    // Should the reply have slipped through before the stop, it is ours to free as any receiver.
    for (const Notice& notice : sink.WithCode(LOT_DataCenter_SearchDevice))
        std::free(reinterpret_cast<void*>(notice.record.nParam4));
}

TEST_F(Lifecycle, DestroyWithoutUninitStopsEverything)
{
    ASSERT_EQ(nexcore->Init(&NoticeSink::Callback, &sink), 0);
    relaydouble::AddDevice(ScriptedDevice("127.0.0.1", 8000));
    for (int i = 0; i < 100; ++i) {
        Dorv_Proto_t record = MakeLogin("127.0.0.1", 8000, "admin", "secret", "1", i);
        ASSERT_EQ(nexcore->PostMsg(&record, 0), 0);
    }
    EXPECT_EQ(DestroyNexcore(nexcore), 0);
    nexcore = nullptr;
    EXPECT_FALSE(relaydouble::Initialised());
    EXPECT_EQ(playerdouble::UninitCalls(), 1);
}

}  // namespace
