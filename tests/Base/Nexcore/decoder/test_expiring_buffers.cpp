// Face-search result buffers handed out by address: kept at least 10 whole seconds on the
// test's own clock, freed one per step in list order, and none outlives its owner.
#include "FaceRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

TEST(ExpiringBuffers, KeptTenSecondsThenFreedInOrder)
{
    std::atomic<int64_t> now{1000};
    ExpiringBuffers buffers([&] { return now.load(); }, ExpiringBuffers::Sweep::Manual);
    buffers.Add(1, std::calloc(1, 16));
    buffers.Add(2, std::calloc(1, 16));
    buffers.Add(1, nullptr);  // nothing to keep
    now = 1010;
    EXPECT_FALSE(buffers.DropOneExpired());
    now = 1011;
    EXPECT_TRUE(buffers.DropOneExpired());
    EXPECT_EQ(buffers.Size(), 1u);
    EXPECT_TRUE(buffers.DropOneExpired());
    EXPECT_FALSE(buffers.DropOneExpired());
}

TEST(ExpiringBuffers, TheSweeperFreesThemWithoutBeingAsked)
{
    std::atomic<int64_t> now{1000};
    ExpiringBuffers buffers([&] { return now.load(); });
    buffers.Add(1, std::calloc(1, 16));
    buffers.Add(2, std::calloc(1, 16));
    EXPECT_EQ(buffers.Size(), 2u);
    now = 1011;
    // The sweeper looks every quarter second; a minute is only a ceiling for a stalled machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (buffers.Size() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(buffers.Size(), 0u);
}

TEST(ExpiringBuffers, YoungBuffersGoWithTheirOwner)
{
    std::atomic<int64_t> now{5};
    auto* buffers = new ExpiringBuffers([&] { return now.load(); });
    buffers->Add(1, std::calloc(1, 5400));
    delete buffers;  // the leak check of the suite reports a buffer left behind
}

}  // namespace
