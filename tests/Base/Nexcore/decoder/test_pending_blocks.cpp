// Scene-query result blocks kept for the main program: how long they live on a clock of the
// test's own, the order they go in, and that none outlives its owner.
#include "PendingBlocks.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

PendingBlock Block(int kind, int64_t created)
{
    return {kind, created, PendingBlockList::AllocateBlock(kind)};
}

TEST(PendingBlocks, SizesFollowTheSubCommand)
{
    EXPECT_EQ(PendingBlockList::BlockSize(1), 1288u);
    EXPECT_EQ(PendingBlockList::BlockSize(2), 24u);
    EXPECT_EQ(PendingBlockList::BlockSize(3), 132u);
    EXPECT_EQ(PendingBlockList::BlockSize(4), 35208u);
    EXPECT_EQ(PendingBlockList::BlockSize(7), 0u);
    EXPECT_EQ(PendingBlockList::AllocateBlock(7), nullptr);
}

// A block lives at least 5 full seconds: at t + 5 it is still there, at t + 6 it goes.
TEST(PendingBlocks, ExpiryAtSixSecondsNotFive)
{
    PendingBlockList list;
    const PendingBlock b = Block(4, 1000);
    list.Add(b);
    for (int64_t t = 1000; t <= 1005; ++t) {
        EXPECT_FALSE(list.DropOneExpired(t)) << t;
        EXPECT_TRUE(list.Holds(b.block));
    }
    EXPECT_TRUE(list.DropOneExpired(1006));
    EXPECT_EQ(list.Size(), 0u);
}

TEST(PendingBlocks, OneBlockPerStepInListOrder)
{
    PendingBlockList list;
    const PendingBlock first = Block(1, 100);
    const PendingBlock young = Block(2, 200);
    const PendingBlock second = Block(3, 100);
    list.Add(first);
    list.Add(young);
    list.Add(second);
    list.Add({4, 0, nullptr});  // a reply without a block leaves nothing to keep
    EXPECT_EQ(list.Size(), 3u);
    EXPECT_TRUE(list.DropOneExpired(110));
    EXPECT_FALSE(list.Holds(first.block));
    EXPECT_TRUE(list.Holds(second.block));
    EXPECT_TRUE(list.DropOneExpired(110));
    EXPECT_FALSE(list.Holds(second.block));
    EXPECT_FALSE(list.DropOneExpired(110));
    EXPECT_TRUE(list.Holds(young.block));
}

// A clock set back gives a negative age: the block waits until the clock passes its creation
// by more than 5 seconds.
TEST(PendingBlocks, ClockSetBackKeepsTheBlock)
{
    PendingBlockList list;
    list.Add(Block(3, 5000));
    EXPECT_FALSE(list.DropOneExpired(100));
    EXPECT_FALSE(list.DropOneExpired(5005));
    EXPECT_TRUE(list.DropOneExpired(5006));
}

// Blocks of every age go with the list (the decoder device's end): a block only a few seconds
// old would otherwise be lost for good, and the leak check of the suite reports it.
TEST(PendingBlocks, EveryBlockGoesWithTheList)
{
    auto* list = new PendingBlockList;
    list->Add(Block(4, 1000));   // young
    list->Add(Block(1, -100000)); // old
    list->Add(Block(2, 999999999));
    EXPECT_EQ(list->Size(), 3u);
    delete list;
}

}  // namespace
