// What the simulated SDKs keep about the calls made into them: a queued fault fails the next call
// of its function only; each thread, and each SDK, has its own last error; handles are looked up
// in their tables and a device's logins listed in handle order.
#include "SimCallState.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

namespace {

using simsupport::FaultQueue;

TEST(SimCallState, AQueuedFaultFailsTheNextCallOfItsFunctionOnly)
{
    FaultQueue faults;
    EXPECT_EQ(faults.Take("Login"), 0u);
    faults.FailNext("Login", 7);
    faults.FailNext(nullptr, 9); // no function: nothing queued
    EXPECT_EQ(faults.Take("Logout"), 0u);
    EXPECT_EQ(faults.Take("Login"), 7u);
    EXPECT_EQ(faults.Take("Login"), 0u);
    // A second fault for the same function replaces the first.
    faults.FailNext("Login", 3);
    faults.FailNext("Login", 4);
    EXPECT_EQ(faults.Take("Login"), 4u);
    EXPECT_EQ(faults.Take("Login"), 0u);
}

struct FirstSdk;
struct SecondSdk;

TEST(SimCallState, EachThreadAndEachSdkKeepsItsOwnLastError)
{
    using First = simsupport::ThreadError<FirstSdk>;
    using Second = simsupport::ThreadError<SecondSdk>;
    EXPECT_FALSE(First::Fail(17));
    EXPECT_EQ(First::Value(), 17u);
    EXPECT_EQ(Second::Value(), 0u);
    uint32_t seenOnOtherThread = 99;
    std::thread other([&] { seenOnOtherThread = First::Value(); });
    other.join();
    EXPECT_EQ(seenOnOtherThread, 0u);
    First::Succeed();
    EXPECT_EQ(First::Value(), 0u);
}

struct Login {
    size_t device;
};

TEST(SimCallState, HandlesAreFoundAndADevicesLoginsListedInOrder)
{
    std::map<int32_t, Login> logins{{5, {1}}, {2, {0}}, {9, {1}}, {3, {1}}};
    ASSERT_NE(simsupport::FindHandle(logins, 9), nullptr);
    EXPECT_EQ(simsupport::FindHandle(logins, 9), &logins[9]);
    EXPECT_EQ(simsupport::FindHandle(logins, 4), nullptr);
    EXPECT_EQ(simsupport::LoginsTo(logins, 1), (std::vector<int32_t>{3, 5, 9}));
    EXPECT_EQ(simsupport::LoginsTo(logins, 0), (std::vector<int32_t>{2}));
    EXPECT_TRUE(simsupport::LoginsTo(logins, 7).empty());
}

} // namespace
