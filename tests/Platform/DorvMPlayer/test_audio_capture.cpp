// Microphone capture of the player manager. Under the test environment SDL's dummy driver
// captures silence in real time, so blocks arrive without a microphone.
#include "IDorvMPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What the callback saw; shared with SDL's audio thread.
struct Sink {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> lengths;
    std::vector<unsigned char> firstBlock;
    bool allSilent = true;
    unsigned char silence = 0;
    Clock::time_point firstAt;
    Clock::time_point lastAt;
    std::thread::id callerThread;
    std::atomic<bool> stopped{false};
    std::atomic<bool> calledAfterStop{false};
    std::atomic<bool> inCallback{false};
    std::atomic<int> delayMs{0};

    static void Callback(const void* data, int length, void* user)
    {
        auto* self = static_cast<Sink*>(user);
        self->inCallback = true;
        if (self->stopped)
            self->calledAfterStop = true;
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            const auto* bytes = static_cast<const unsigned char*>(data);
            if (self->lengths.empty()) {
                self->firstAt = Clock::now();
                self->callerThread = std::this_thread::get_id();
            }
            self->lastAt = Clock::now();
            self->lengths.push_back(length);
            for (int i = 0; i < length; ++i)
                if (bytes[i] != self->silence)
                    self->allSilent = false;
        }
        self->changed.notify_all();
        if (self->delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(self->delayMs.load()));
        self->inCallback = false;
    }

    bool WaitForBlocks(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return lengths.size() >= count; });
    }

    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lengths.size();
    }
};

class AudioCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitDorvMPlayer(), 0);
        player = CreateDorvMPlayer();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(player->Init(), 0);
    }
    void TearDown() override
    {
        if (player) {
            player->Uninit();
            DestroyDorvMPlayer(player);
        }
        UninitDorvMPlayer();
    }

    int Start(Sink& sink, int bits, int rate, int block)
    {
        return player->StartAudioCapture(&Sink::Callback, bits, rate, block, 0, &sink);
    }

    IDorvMPlayer* player = nullptr;
};

struct Format {
    int bits;
    int rate;
    int block;
};

class AudioCaptureFormats : public AudioCaptureTest, public ::testing::WithParamInterface<Format> {};

// The formats voice talk asks for: whole blocks of the asked size, of silence in the asked
// sample format, at about the asked rate, from a thread of the manager's.
TEST_P(AudioCaptureFormats, DeliversWholeBlocksAtTheAskedRate)
{
    const Format f = GetParam();
    Sink sink;
    sink.silence = f.bits == 8 ? 0x80 : 0x00;
    const auto started = Clock::now();
    ASSERT_NE(Start(sink, f.bits, f.rate, f.block), 0);
    constexpr std::size_t kBlocks = 12;
    ASSERT_TRUE(sink.WaitForBlocks(kBlocks));
    EXPECT_NE(player->StopAudioCapture(), 0);

    std::lock_guard<std::mutex> lock(sink.mutex);
    EXPECT_NE(sink.callerThread, std::this_thread::get_id());
    for (int length : sink.lengths)
        EXPECT_EQ(length, f.block);
    EXPECT_TRUE(sink.allSilent);
    // Blocks are audio time: kBlocks of them cannot arrive faster than they were spoken, and
    // a capture at a wrong rate or sample size would be off by a factor of two or more.
    const double blockSeconds = static_cast<double>(f.block) / (f.bits / 8) / f.rate;
    const double elapsed = std::chrono::duration<double>(sink.lastAt - started).count();
    EXPECT_GE(elapsed, blockSeconds * kBlocks * 0.6) << "blocks arrive faster than real time";
    const double between =
        std::chrono::duration<double>(sink.lastAt - sink.firstAt).count() / static_cast<double>(kBlocks - 1);
    EXPECT_GE(between, blockSeconds * 0.6);
}

INSTANTIATE_TEST_SUITE_P(TalkFormats, AudioCaptureFormats,
                         ::testing::Values(Format{16, 8000, 640}, Format{16, 16000, 1280}, Format{8, 8000, 1024},
                                           Format{16, 8000, 320}, Format{16, 8000, 8000}));

TEST_F(AudioCaptureTest, StopWaitsForARunningCallbackAndEndsDelivery)
{
    Sink sink;
    sink.delayMs = 30;
    ASSERT_NE(Start(sink, 16, 8000, 320), 0);
    ASSERT_TRUE(sink.WaitForBlocks(3));
    EXPECT_NE(player->StopAudioCapture(), 0);
    EXPECT_FALSE(sink.inCallback) << "a callback was still running when stop returned";
    sink.stopped = true;
    const std::size_t count = sink.Count();
    // Stopping again, with nothing captured, is harmless.
    EXPECT_NE(player->StopAudioCapture(), 0);
    // A new capture of the same block size is the clock: while it delivers fifteen blocks, a
    // capture still running would have delivered again.
    Sink pace;
    ASSERT_NE(Start(pace, 16, 8000, 320), 0);
    ASSERT_TRUE(pace.WaitForBlocks(15));
    EXPECT_NE(player->StopAudioCapture(), 0);
    EXPECT_EQ(sink.Count(), count);
    EXPECT_FALSE(sink.calledAfterStop);
}

TEST_F(AudioCaptureTest, SecondStartIsRefusedAndTheFirstKeepsRunning)
{
    Sink first;
    Sink second;
    ASSERT_NE(Start(first, 16, 8000, 640), 0);
    EXPECT_EQ(Start(second, 16, 16000, 1280), 0);
    const std::size_t before = first.Count();
    ASSERT_TRUE(first.WaitForBlocks(before + 3));
    EXPECT_NE(player->StopAudioCapture(), 0);
    EXPECT_EQ(second.Count(), 0u);
    {
        std::lock_guard<std::mutex> lock(first.mutex);
        for (int length : first.lengths)
            EXPECT_EQ(length, 640);
    }
    // Once stopped, the microphone can be taken again.
    ASSERT_NE(Start(second, 16, 16000, 1280), 0);
    ASSERT_TRUE(second.WaitForBlocks(2));
    EXPECT_NE(player->StopAudioCapture(), 0);
}

TEST_F(AudioCaptureTest, BadArgumentsAreRefusedAndLeaveNoCapture)
{
    struct Case {
        const char* what;
        bool callback;
        int bits;
        int rate;
        int block;
    };
    const Case cases[] = {
        {"no callback", false, 16, 8000, 640},
        {"zero bits", true, 0, 8000, 640},
        {"12 bits", true, 12, 8000, 640},
        {"24 bits", true, 24, 8000, 640},
        {"negative bits", true, -16, 8000, 640},
        {"zero rate", true, 16, 0, 640},
        {"negative rate", true, 16, -8000, 640},
        {"absurd rate", true, 16, 10000000, 640},
        {"zero block", true, 16, 8000, 0},
        {"negative block", true, 16, 8000, -640},
        {"half a sample", true, 16, 8000, 641},
        {"huge block", true, 16, 8000, 0x7fffffff},
    };
    Sink sink;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(player->StartAudioCapture(c.callback ? &Sink::Callback : nullptr, c.bits, c.rate, c.block, 0, &sink),
                  0);
    }
    // None of them left the microphone taken.
    ASSERT_NE(Start(sink, 16, 8000, 640), 0);
    ASSERT_TRUE(sink.WaitForBlocks(1));
    EXPECT_NE(player->StopAudioCapture(), 0);
    std::lock_guard<std::mutex> lock(sink.mutex);
    for (int length : sink.lengths)
        EXPECT_EQ(length, 640);
}

TEST_F(AudioCaptureTest, UninitAndDestroyEndACaptureStillRunning)
{
    Sink sink;
    ASSERT_NE(Start(sink, 16, 8000, 320), 0);
    ASSERT_TRUE(sink.WaitForBlocks(2));
    EXPECT_EQ(player->Uninit(), 0);
    EXPECT_FALSE(sink.inCallback);
    sink.stopped = true;

    // A capture forgotten at destruction ends with the manager too.
    Sink late;
    ASSERT_NE(Start(late, 16, 8000, 320), 0);
    ASSERT_TRUE(late.WaitForBlocks(2));
    EXPECT_EQ(DestroyDorvMPlayer(player), 0);
    player = nullptr;
    EXPECT_FALSE(late.inCallback);
    late.stopped = true;
    // A capture of a new manager is the clock: while it delivers ten blocks of the same size,
    // a capture the old one left running would have delivered again.
    player = CreateDorvMPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->Init(), 0);
    Sink pace;
    ASSERT_NE(Start(pace, 16, 8000, 320), 0);
    ASSERT_TRUE(pace.WaitForBlocks(10));
    EXPECT_NE(player->StopAudioCapture(), 0);
    EXPECT_FALSE(sink.calledAfterStop);
    EXPECT_FALSE(late.calledAfterStop);
}

// No audio system to capture from: the start fails, says why, and a later start with a
// working one succeeds.
TEST_F(AudioCaptureTest, MissingAudioSystemFailsAndIsLogged)
{
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string previous = saved ? saved : "";
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1), 0);
    Sink sink;
    ::testing::internal::CaptureStderr();
    const int result = Start(sink, 16, 8000, 640);
    const std::string log = ::testing::internal::GetCapturedStderr();
    if (saved)
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(result, 0);
    EXPECT_NE(log.find("DorvMPlayer"), std::string::npos) << log;
    EXPECT_EQ(sink.Count(), 0u);

    ASSERT_NE(Start(sink, 16, 8000, 640), 0);
    ASSERT_TRUE(sink.WaitForBlocks(1));
    EXPECT_NE(player->StopAudioCapture(), 0);
}

}  // namespace
