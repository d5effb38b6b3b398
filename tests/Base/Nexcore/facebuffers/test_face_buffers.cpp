// The picture-search result buffers of a face-server login and of a face-compare channel:
// each object runs a thread of its own from its construction, and that thread frees a buffer
// once it is older than 10 seconds on the test's clock; younger ones go with the object.
#include "CFaceCompareChannel.h"
#include "CFaceServerUser.h"
#include "Nexcore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr std::size_t kHitBytes = 1080;

// Waits for a condition that the object's own thread makes true; a minute is only a ceiling
// for a stalled machine.
template <typename Condition>
bool Eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(FaceBuffers, ALoginsOwnThreadFreesItsSearchResultsAfterTenSeconds)
{
    Nexcore owner;
    std::atomic<int64_t> now{1000};
    auto* login = new CFaceServerUser(owner, [&] { return now.load(); });
    login->AddRef();
    EXPECT_TRUE(login->isRunning()) << "the thread starts with the login";
    const char picture[] = "jpeg";
    // No transport: the search fails, and still the login takes over its result buffer.
    EXPECT_EQ(login->SearchByPicture(7, picture, sizeof picture, std::calloc(5, kHitBytes), 80), -1);
    EXPECT_EQ(login->SearchByPicture(7, picture, sizeof picture, std::calloc(5, kHitBytes), 80), -1);
    EXPECT_EQ(login->PendingCount(), 2u);
    // Ten whole seconds are not more than ten: a step frees nothing yet.
    now = 1010;
    EXPECT_EQ(login->DropExpiredBuffer(), 0);
    EXPECT_EQ(login->PendingCount(), 2u);
    now = 1011;
    EXPECT_TRUE(Eventually([&] { return login->PendingCount() == 0; }));
    // Young buffers go with the last reference (the leak check of the suite sees one left).
    now = 2000;
    EXPECT_EQ(login->SearchByPicture(7, picture, sizeof picture, std::calloc(5, kHitBytes), 80), -1);
    EXPECT_EQ(login->Release(), 0);
}

TEST(FaceBuffers, AChannelsOwnThreadFreesItsSearchResultsAfterTenSeconds)
{
    Nexcore owner;
    std::atomic<int64_t> now{50};
    auto* channel = new CFaceCompareChannel(3, owner, [&] { return now.load(); });
    channel->AddRef();
    EXPECT_TRUE(channel->isRunning()) << "the thread starts with the channel";
    const char picture[] = "jpeg";
    EXPECT_EQ(channel->SearchPicture(picture, sizeof picture, 5, std::calloc(5, kHitBytes)), -1);
    EXPECT_EQ(channel->PendingCount(), 1u);
    now = 60;
    EXPECT_EQ(channel->DropExpiredBuffer(), 0);
    EXPECT_EQ(channel->PendingCount(), 1u);
    now = 61;
    EXPECT_TRUE(Eventually([&] { return channel->PendingCount() == 0; }));
    EXPECT_EQ(channel->SearchPicture(picture, sizeof picture, 5, std::calloc(5, kHitBytes)), -1);
    EXPECT_EQ(channel->Release(), 0);
}

}  // namespace
