// Face-search result buffers handed out by address: kept at least 10 whole seconds on the
// test's own clock, freed one per step in list order, and none outlives its owner.
#include "FaceRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {

TEST(ExpiringBuffers, KeptTenSecondsThenFreedInOrder)
{
    std::atomic<int64_t> now{1000};
    ExpiringBuffers buffers([&] { return now.load(); });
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

TEST(ExpiringBuffers, YoungBuffersGoWithTheirOwner)
{
    std::atomic<int64_t> now{5};
    auto* buffers = new ExpiringBuffers([&] { return now.load(); });
    buffers->Add(1, std::calloc(1, 5400));
    delete buffers;  // the leak check of the suite reports a buffer left behind
}

}  // namespace
