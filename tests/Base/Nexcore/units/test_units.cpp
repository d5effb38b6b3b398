// Reference counting, bounded texts and the queue thread of Nexcore.
#include "CMsgReceiver.h"
#include "ThreadSignalStack.h"
#include "IAddRefAble.h"
#include "TextUtil.h"

#include <gtest/gtest.h>

#include <csignal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class Counted : public IAddRefAble {
public:
    explicit Counted(bool* deleted) : m_deleted(deleted) {}
    ~Counted() override { *m_deleted = true; }
    int WorkStep() override { return 0; }

private:
    bool* m_deleted;
};

TEST(ReferenceCount, LastReleaseDeletesAndAnExtraReleaseDoesNot)
{
    bool deleted = false;
    auto* object = new Counted(&deleted);
    EXPECT_EQ(object->AddRef(), 1);
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_TRUE(deleted);

    // A count driven below 0 is stored as 0 and reported negative; nothing is deleted.
    deleted = false;
    auto* fresh = new Counted(&deleted);
    EXPECT_EQ(fresh->Release(), -1);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(fresh->RefCount(), 0);
    EXPECT_EQ(fresh->AddRef(), 1);
    EXPECT_EQ(fresh->Release(), 0);
    EXPECT_TRUE(deleted);
}

TEST(ReferenceCount, ConcurrentReferencesDeleteExactlyOnce)
{
    bool deleted = false;
    auto* object = new Counted(&deleted);
    object->AddRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([object] {
            for (int i = 0; i < 1000; ++i) {
                object->AddRef();
                object->Release();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(deleted);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_TRUE(deleted);
}

// A running object whose destructor says when its stop has returned.
class Looping : public IAddRefAble {
public:
    explicit Looping(std::promise<void>* stopReturned) : m_stopReturned(stopReturned) {}
    ~Looping() override
    {
        StopThread();
        m_stopReturned->set_value();
    }
    int WorkStep() override { return 0; }

private:
    std::promise<void>* m_stopReturned;
};

TEST(ReferenceCount, DestroyingARunningObjectStopsItsLoopByTheFlagAlone)
{
    // The stop looks only at whether the loop still runs: it returns once the loop is over,
    // without waiting for the thread's own end work (its finished handlers) as a join would.
    std::promise<void> stopReturned;
    std::future<void> returned = stopReturned.get_future();
    std::atomic<bool> stopReturnedFirst{false};
    auto* object = new Looping(&stopReturned);
    QObject::connect(object, &QThread::finished, [&] {
        stopReturnedFirst = returned.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    });
    object->start();
    delete object;
    EXPECT_TRUE(stopReturnedFirst.load());
}

TEST(BoundedText, CopiesAreTerminatedAndCutAtCharacterBoundaries)
{
    struct Case {
        const char* what;
        const char* source;
        std::size_t capacity;
        const char* expected;
    };
    const Case cases[] = {
        {"fits", "abc", 8, "abc"},
        {"exactly fits", "abcdefg", 8, "abcdefg"},
        {"cut", "abcdefghij", 8, "abcdefg"},
        {"cut before a three-byte character", "ab\xE4\xBA\xBA", 4, "ab"},
        {"three-byte character fits", "ab\xE4\xBA\xBA", 6, "ab\xE4\xBA\xBA"},
        {"cut before a four-byte character", "a\xF0\x9F\x98\x80z", 5, "a"},
        {"null source", nullptr, 4, ""},
    };
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, 'X', sizeof(buffer));
        CopyText(buffer, c.capacity, c.source);
        EXPECT_STREQ(buffer, c.expected) << c.what;
    }
    // A source without a terminator is read no further than it is long.
    const char raw[4] = {'w', 'x', 'y', 'z'};
    char buffer[16];
    CopyText(buffer, sizeof(buffer), raw, sizeof(raw));
    EXPECT_STREQ(buffer, "wxyz");
    EXPECT_TRUE(TextFits("abc", 4));
    EXPECT_FALSE(TextFits("abcd", 4));
    EXPECT_FALSE(TextFits(raw, 4, sizeof(raw)));
}

// Records the handled codes and the threads they were handled on.
class Recorder : public CMsgReceiver {
public:
    explicit Recorder(bool stopped) : CMsgReceiver(stopped) {}
    ~Recorder() override { stopAndJoin(); }

    int handleMessage(ProtoRecord& record) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++entered;
            changed.notify_all();
        }
        if (record.proto.nParam2 < 0) {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return gateOpen; });
        }
        stack_t signalStack{};
        ::sigaltstack(nullptr, &signalStack);
        std::lock_guard<std::mutex> lock(mutex);
        codes.push_back(record.proto.nMsgId);
        threads.push_back(std::this_thread::get_id());
        signalStackBytes.push_back(signalStack.ss_flags & SS_DISABLE ? 0 : signalStack.ss_size);
        changed.notify_all();
        return record.proto.nMsgId + 1;
    }

    bool WaitForCount(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return codes.size() >= count; });
    }

    bool WaitForEntered(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return entered >= count; });
    }

    void OpenGate()
    {
        std::lock_guard<std::mutex> lock(mutex);
        gateOpen = true;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool gateOpen = false;
    int entered = 0;  // records the handler has begun, finished or not
    std::vector<int32_t> codes;
    std::vector<std::thread::id> threads;
    std::vector<std::size_t> signalStackBytes;
};

// A gated record holds the queue thread in the handler until the gate opens.
ProtoRecord Record(int32_t code, int32_t sync, bool gated = false)
{
    ProtoRecord record;
    ClearProto(record);
    record.proto.nMsgId = code;
    record.proto.nParam2 = gated ? -1 : 0;
    record.nSync = sync;
    return record;
}

TEST(QueueThread, StoppedReceiverHandlesOnTheCallingThread)
{
    Recorder receiver(true);
    EXPECT_EQ(receiver.postMessage(Record(41, 0)), 42);
    ASSERT_EQ(receiver.codes.size(), 1u);
    EXPECT_EQ(receiver.threads[0], std::this_thread::get_id());
}

TEST(QueueThread, RunningReceiverKeepsOrderAndAnswersSynchronousRecordsAtOnce)
{
    Recorder receiver(false);
    receiver.startQueue();
    // The first record holds the thread until the gate opens; the rest queue up behind it.
    EXPECT_EQ(receiver.postMessage(Record(1, 0, true)), 0);
    for (int32_t code = 2; code <= 50; ++code)
        EXPECT_EQ(receiver.postMessage(Record(code, 0)), 0);
    EXPECT_EQ(receiver.postMessage(Record(99, 1)), 100);
    {
        std::lock_guard<std::mutex> lock(receiver.mutex);
        ASSERT_EQ(receiver.codes, std::vector<int32_t>{99}) << "the synchronous record did not wait";
    }
    receiver.OpenGate();
    ASSERT_TRUE(receiver.WaitForCount(51));
    std::lock_guard<std::mutex> lock(receiver.mutex);
    std::vector<int32_t> queued;
    for (std::size_t i = 0; i < receiver.codes.size(); ++i) {
        if (receiver.codes[i] == 99) {
            EXPECT_EQ(receiver.threads[i], std::this_thread::get_id());
        } else {
            queued.push_back(receiver.codes[i]);
            EXPECT_NE(receiver.threads[i], std::this_thread::get_id());
        }
    }
    ASSERT_EQ(queued.size(), 50u);
    for (std::size_t i = 0; i < queued.size(); ++i)
        EXPECT_EQ(queued[i], static_cast<int32_t>(i) + 1);
}

// The queue thread has a signal stack of its own, where the crash filter's handler can still
// run after a stack overflow.
TEST(QueueThread, TheQueueThreadHasItsOwnSignalStack)
{
    Recorder receiver(false);
    receiver.startQueue();
    receiver.postMessage(Record(5, 0));
    ASSERT_TRUE(receiver.WaitForCount(1));
    std::lock_guard<std::mutex> lock(receiver.mutex);
    EXPECT_EQ(receiver.signalStackBytes[0], orvane::kThreadSignalStackBytes);
}

TEST(QueueThread, StopWaitsForTheThreadAndDropsWhatIsLeft)
{
    Recorder receiver(false);
    receiver.startQueue();
    // The first record holds the thread at the gate; the rest wait in the queue behind it.
    receiver.postMessage(Record(1, 0, true));
    for (int32_t code = 2; code <= 20; ++code)
        receiver.postMessage(Record(code, 0));
    ASSERT_TRUE(receiver.WaitForEntered(1)) << "the queue thread never took the first record";
    // The stop comes while the first record is in hand; the join lets it finish.
    receiver.stop();
    receiver.OpenGate();
    receiver.stopAndJoin();
    EXPECT_FALSE(receiver.isRunning());
    {
        std::lock_guard<std::mutex> lock(receiver.mutex);
        EXPECT_EQ(receiver.codes, std::vector<int32_t>{1}) << "the record in hand ends, the waiting ones are dropped";
        EXPECT_EQ(receiver.entered, 1);
    }
    // The thread has ended, so nothing is handled behind the caller's back any more: after the
    // stop a post is handled at once, on the calling thread.
    EXPECT_EQ(receiver.postMessage(Record(70, 0)), 71);
    ASSERT_EQ(receiver.codes.size(), 2u);
    EXPECT_EQ(receiver.codes.back(), 70);
    EXPECT_EQ(receiver.threads.back(), std::this_thread::get_id());
}

}  // namespace
