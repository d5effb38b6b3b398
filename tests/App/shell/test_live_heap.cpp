// The program's live heap figure: blocks of a mebibyte (which the allocator maps on their own)
// count as much as small ones, and the figure falls back when they are freed. Built twice:
// with the build's sanitizers (their allocator's count) and without (glibc's arenas and its
// blocks mapped apart).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#if !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

#include "startup/LiveHeap.h"

namespace {

// Keeps the compiler from leaving out an allocation nothing reads.
void keep(void* p) { asm volatile("" : : "g"(p) : "memory"); }

TEST(LiveHeap, LargeAndSmallBlocksAreCountedAndFallBackWhenFreed)
{
#if !defined(__SANITIZE_ADDRESS__)
    // Blocks above 128 KiB are mapped on their own, whatever was freed before (glibc raises
    // its threshold as mapped blocks are freed).
    ASSERT_EQ(::mallopt(M_MMAP_THRESHOLD, 128 * 1024), 1);
#endif
    constexpr size_t kLarge = size_t{1} << 20;
    constexpr int kLargeCount = 4;
    constexpr size_t kSmall = 200;
    const int64_t before = LiveHeap::bytes();
    std::vector<void*> blocks;
    for (int i = 0; i < kLargeCount; ++i) {
        void* p = std::malloc(kLarge);
        ASSERT_NE(p, nullptr);
        std::memset(p, i + 1, kLarge);
        keep(p);
        blocks.push_back(p);
    }
    void* small = std::malloc(kSmall);
    ASSERT_NE(small, nullptr);
    std::memset(small, 7, kSmall);
    keep(small);
    const int64_t held = LiveHeap::bytes();
    EXPECT_GE(held - before, static_cast<int64_t>(kLargeCount * kLarge + kSmall))
        << "the figure grew by less than was asked";
    for (void* p : blocks) std::free(p);
    std::free(small);
    const int64_t after = LiveHeap::bytes();
    EXPECT_LE(after, held - static_cast<int64_t>(kLargeCount * kLarge)) << "the figure did not fall back";
}

}  // namespace
