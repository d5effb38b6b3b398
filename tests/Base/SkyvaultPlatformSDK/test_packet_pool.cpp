// The packet pool's chain of descriptors and slices, and the per-thread caches in front of its
// store: how much a refill takes, how many released descriptors a thread keeps, that a thread's
// end and a failed allocation bring everything back, and that packets cross threads safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "packet_memory/packet.h"

namespace {

using packet_memory::CPacket;
using packet_memory::slab;

// Runs the body on a fresh thread (fresh caches) and waits for its end.
template <class F>
void on_fresh_thread(F&& f)
{
    std::thread(std::forward<F>(f)).join();
}

// Restores the pool's per-thread figures after a test that changes them.
struct figures_guard {
    uint32_t refill = slab::instance()->thread_refill();
    uint32_t keep = slab::instance()->thread_keep();
    ~figures_guard() { slab::instance()->set_thread_params(refill, keep); }
};

TEST(PacketPool, ARefillTakesTheThreadFigureTwiceForTheSmallestSegments)
{
    struct row { uint64_t size; int order; uint32_t left_in_ring; };
    const row rows[] = {
        {1, 0, 2 * slab::kThreadRefill - 1},     // 1 KiB segments: twice the figure
        {2048, 1, slab::kThreadRefill - 1},
        {32 * 1024, 5, slab::kThreadRefill - 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.size);
        on_fresh_thread([&] {
            slab* s = slab::instance();
            CPacket* p = s->alloc(r.size, true);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->segment_count(), 1u);
            const auto v = s->on_this_thread();
            EXPECT_EQ(v.ring[r.order], r.left_in_ring);
            for (int o = 0; o < slab::kRingOrders; ++o)
                if (o != r.order) { EXPECT_EQ(v.ring[o], 0u) << o; }
            p->release();
        });
    }
}

TEST(PacketPool, AChainBelowTheLimitComesFromTheRingAndALargerOneFromTheStore)
{
    on_fresh_thread([] {
        slab* s = slab::instance();
        CPacket* two = s->alloc(33 * 1024);  // two 32 KiB segments from the thread's ring
        ASSERT_NE(two, nullptr);
        EXPECT_EQ(two->segment_count(), 2u);
        EXPECT_EQ(s->on_this_thread().ring[5], slab::kThreadRefill - 2);
        CPacket* big = s->alloc(200 * 1024);  // above 192 KiB: the store, in 32 KiB segments
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->total_capacity(), 200u * 1024);  // six 32 KiB segments and one of 8 KiB
        EXPECT_EQ(s->on_this_thread().ring[5], slab::kThreadRefill - 2);
        big->release();
        two->release();
    });
}

TEST(PacketPool, ReleasedDescriptorsAreKeptUntilTheKeepFigureThenGoToTheStore)
{
    on_fresh_thread([] {
        slab* s = slab::instance();
        const uint32_t keep = s->thread_keep();
        std::vector<CPacket*> packets;
        for (uint32_t i = 0; i < keep; ++i) packets.push_back(s->alloc(1, true));
        for (uint32_t i = 0; i + 1 < keep; ++i) {
            packets[i]->release();
            EXPECT_EQ(s->on_this_thread().released, i + 1);
        }
        packets[keep - 1]->release();  // reaches the figure: the cache is emptied into the store
        EXPECT_EQ(s->on_this_thread().released, 0u);
    });
}

TEST(PacketPool, ALongChainGoesWholeToTheStore)
{
    on_fresh_thread([] {
        slab* s = slab::instance();
        const uint32_t half = s->thread_keep() / 2;
        CPacket* p = s->alloc(1, true);
        for (uint32_t i = 1; i < half; ++i) p->append_packet(s->alloc(1, true));
        ASSERT_EQ(p->segment_count(), half);
        p->release();  // not fewer than half the keep figure
        EXPECT_EQ(s->on_this_thread().released, 0u);
        CPacket* q = s->alloc(1, true);
        for (uint32_t i = 2; i < half; ++i) q->append_packet(s->alloc(1, true));
        q->release();  // one segment fewer: kept
        EXPECT_EQ(s->on_this_thread().released, half - 1);
    });
}

TEST(PacketPool, ZeroFiguresSwitchTheThreadCachesOff)
{
    figures_guard restore;
    slab::instance()->set_thread_params(0, 0);
    on_fresh_thread([] {
        slab* s = slab::instance();
        CPacket* p = s->alloc(1, true);
        CPacket* q = s->alloc(5000);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(q, nullptr);
        p->release();
        q->release();
        const auto v = s->on_this_thread();
        for (int o = 0; o < slab::kRingOrders; ++o) EXPECT_EQ(v.ring[o], 0u);
        EXPECT_EQ(v.released, 0u);
    });
}

TEST(PacketPool, AThreadsEndBringsItsCachesBackToTheStore)
{
    slab* s = slab::instance();
    s->gather();
    const uint32_t store_before = s->store_free_kib();
    const uint32_t cached_before = s->cached_kib();
    on_fresh_thread([&] {
        CPacket* a = s->alloc(1, true);
        CPacket* b = s->alloc(40 * 1024);
        a->release();
        b->release();
        EXPECT_GT(s->cached_kib(), cached_before);
    });
    EXPECT_EQ(s->cached_kib(), cached_before);
    EXPECT_EQ(s->store_free_kib(), store_before);  // every block merged back
}

TEST(PacketPool, GatheringEmptiesEveryThreadsCaches)
{
    slab* s = slab::instance();
    std::atomic<bool> filled{false}, gathered{false};
    std::thread keeper([&] {
        CPacket* p = s->alloc(1, true);
        p->release();
        filled = true;
        while (!gathered) std::this_thread::yield();
        const auto v = s->on_this_thread();
        EXPECT_EQ(v.ring[0], 0u);
        EXPECT_EQ(v.released, 0u);
    });
    while (!filled) std::this_thread::yield();
    s->gather();
    EXPECT_EQ(s->cached_kib(), 0u);
    gathered = true;
    keeper.join();
}

TEST(PacketPool, AnAllocationTheStoreCannotMeetGathersTheCachesFirst)
{
    slab* s = slab::instance();
    figures_guard restore;
    // Take the whole store, straight from it (no thread caches in the way); the failures on
    // the way gather whatever earlier tests left in caches.
    s->set_thread_params(0, 0);
    std::vector<CPacket*> held;
    for (int order = slab::kLevels - 1; order >= 0; --order)
        while (CPacket* p = s->alloc(uint64_t(1024) << order, true)) held.push_back(p);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(s->store_free_kib(), 0u);
    EXPECT_EQ(s->cached_kib(), 0u);
    // Another thread releases one of them into its own cache and keeps running.
    s->set_thread_params(restore.refill, restore.keep);
    CPacket* kept = held.back();
    held.pop_back();
    const uint64_t kept_bytes = kept->total_capacity();
    std::atomic<bool> released{false}, done{false};
    std::thread keeper([&] {
        kept->release();
        released = true;
        while (!done) std::this_thread::yield();
    });
    while (!released) std::this_thread::yield();
    EXPECT_EQ(s->store_free_kib(), 0u);
    EXPECT_EQ(s->cached_kib(), uint32_t(kept_bytes / 1024));
    // Only the keeper's cache can meet this request.
    s->set_thread_params(0, 0);
    CPacket* last = s->alloc(kept_bytes, true);
    EXPECT_NE(last, nullptr);
    EXPECT_EQ(s->cached_kib(), 0u);
    if (last) held.push_back(last);
    for (CPacket* p : held) p->release();
    done = true;
    keeper.join();
    EXPECT_EQ(s->store_free_kib(), slab::kRegionKiB);
}

TEST(PacketPool, SlicesAreChainedThroughTheSegmentsTheyPointInto)
{
    slab* s = slab::instance();
    CPacket* p = s->alloc(4096, true);
    p->append_packet(s->alloc(4096, true));
    std::vector<uint8_t> data(5000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13);
    p->write(data.data(), data.size());
    const auto segs = p->segments();
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0].used, 4096u);
    EXPECT_EQ(segs[1].used, 904u);
    p->commit(7);
    auto sl = p->slices();
    ASSERT_EQ(sl.size(), 2u);
    EXPECT_EQ(sl[0].flags, 1);
    EXPECT_EQ(sl[1].flags, 2);
    EXPECT_EQ(sl[0].total, 5000u);
    EXPECT_EQ(sl[1].total, 5000u);
    EXPECT_EQ(sl[0].data, segs[0].data);
    EXPECT_EQ(sl[1].data, segs[1].data);
    EXPECT_EQ(sl[0].next != nullptr, true);
    p->write(data.data(), 100);
    ASSERT_TRUE(p->split(9));
    sl = p->slices();
    ASSERT_EQ(sl.size(), 3u);
    EXPECT_EQ(sl[2].flags, 3);
    EXPECT_EQ(sl[2].len, 100u);
    EXPECT_EQ(sl[2].total, 100u);
    EXPECT_EQ(sl[2].data, segs[1].data + 904);
    EXPECT_EQ(0, std::memcmp(sl[2].data, data.data(), 100));
    p->release();
}

TEST(PacketPool, ASegmentHoldsFourSlicesAndAFifthSplitIsRefusedWithNothingRecorded)
{
    CPacket* p = slab::instance()->alloc(1024, true);
    const uint8_t b = 1;
    for (int i = 0; i < 4; ++i) {
        p->write(&b, 1);
        ASSERT_TRUE(p->split(uint8_t(i)));
    }
    p->write(&b, 1);
    EXPECT_FALSE(p->split(4));
    EXPECT_EQ(p->slices().size(), 4u);
    p->release();
}

TEST(PacketPool, AppendingKeepsBothSliceListsInOrder)
{
    slab* s = slab::instance();
    CPacket* a = s->alloc(1024, true);
    CPacket* b = s->alloc(1024, true);
    const uint8_t x[3] = {1, 2, 3};
    a->write(x, 2);
    a->commit(1);
    b->write(x, 3);
    b->commit(2);
    a->append_packet(b);
    const auto sl = a->slices();
    ASSERT_EQ(sl.size(), 2u);
    EXPECT_EQ(sl[0].kind, 1);
    EXPECT_EQ(sl[0].len, 2u);
    EXPECT_EQ(sl[1].kind, 2);
    EXPECT_EQ(sl[1].len, 3u);
    EXPECT_EQ(a->length(), 5u);
    EXPECT_EQ(a->segment_count(), 2u);
    a->release();
}

TEST(PacketPool, CompactOfASingleLargeSegmentHalvesUntil16KiBAndKeepsEmptySegmentsBehind)
{
    slab* s = slab::instance();
    CPacket* p = s->alloc(64 * 1024, true);
    p->append_packet(s->alloc(2048, true));  // an empty segment behind
    const uint8_t x[10] = {};
    p->write(x, 10);
    CPacket* spare = p->compact();
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(p->total_capacity(), 16u * 1024);
    EXPECT_EQ(p->segment_count(), 1u);
    const auto segs = spare->segments();
    ASSERT_EQ(segs.size(), 3u);  // 16 KiB and 32 KiB upper halves, then the 2 KiB segment
    EXPECT_EQ(segs[0].capacity, 16u * 1024);
    EXPECT_EQ(segs[1].capacity, 32u * 1024);
    EXPECT_EQ(segs[2].capacity, 2u * 1024);
    EXPECT_EQ(spare->length(), 0u);
    EXPECT_EQ(spare->ref_count(), 1);
    spare->release();
    p->release();
}

std::atomic<int> g_underflows{0};
void count_underflow(const bt::refer*, int32_t) { ++g_underflows; }

TEST(PacketPool, AReleaseTooManyIsCaughtAndDoesNotReachThePoolTwice)
{
    g_underflows = 0;  // counted afresh in every repeat
    on_fresh_thread([] {
        slab* s = slab::instance();
        bt::set_refer_underflow_handler(&count_underflow);
        CPacket* p = s->alloc(1, true);
        p->release();
        EXPECT_EQ(s->on_this_thread().released, 1u);
        p->release();  // the descriptor waits in the cache with no reference left
        EXPECT_EQ(g_underflows.load(), 1);
        EXPECT_EQ(s->on_this_thread().released, 1u);
        bt::set_refer_underflow_handler(nullptr);
    });
}

// What a frame's maker writes: the maker and the frame's number first, then a byte of both on
// every byte after them; a frame another thread was handed too, or that shares a segment with
// one, shows another maker's bytes somewhere.
std::vector<uint8_t> frame_bytes(int maker, int frame, size_t size)
{
    std::vector<uint8_t> b(size, uint8_t(maker * 31 + frame * 7 + 1));
    b[0] = uint8_t(maker);
    if (size > 1) b[1] = uint8_t(frame);
    return b;
}

// Frames written from several threads at once, each one to the full size asked.
CPacket* make_frame(slab* s, int maker, int frame, size_t size, bool single)
{
    CPacket* p = s->alloc(size, single);
    if (!p) return nullptr;
    const std::vector<uint8_t> b = frame_bytes(maker, frame, size);
    p->write(b.data(), b.size());
    p->commit(1);
    return p;
}

// The frame's bytes are exactly what its maker wrote (read from the first two).
bool frame_intact(const CPacket* p, size_t size)
{
    const std::vector<uint8_t> got = p->bytes();
    if (got.size() != size || size < 2) return got.size() == size;
    return got == frame_bytes(got[0], got[1], size);
}

size_t frame_size(int frame) { return 2 + size_t(frame * 977) % 70000; }

TEST(PacketPool, PacketsReleasedOnOtherThreadsThanTheyWereMadeOn)
{
    // A frame is built on one thread and read and released on another (the player's); run many
    // at once through one hand-over place, so most frames go to a thread other than their maker.
    slab* s = slab::instance();
    constexpr int kThreads = 4;
    constexpr int kFrames = 300;
    struct handed { CPacket* p; size_t size; };
    std::mutex m;
    std::vector<handed> waiting;
    std::atomic<int> bad{0}, crossed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kFrames; ++i) {
                const size_t size = frame_size(i);
                CPacket* p = make_frame(s, t, i, size, (i % 3) == 0);
                if (!p) {
                    ++bad;
                    continue;
                }
                handed theirs{nullptr, 0};
                {
                    std::lock_guard<std::mutex> g(m);
                    waiting.push_back({p, size});
                    if (waiting.size() > 8) {
                        theirs = waiting.front();
                        waiting.erase(waiting.begin());
                    }
                }
                if (theirs.p) {
                    if (!frame_intact(theirs.p, theirs.size)) ++bad;
                    if (theirs.p->bytes()[0] != t) ++crossed;
                    theirs.p->release();
                }
            }
        });
    for (auto& t : threads) t.join();
    for (const handed& h : waiting) {
        if (!frame_intact(h.p, h.size)) ++bad;
        h.p->release();
    }
    EXPECT_EQ(bad.load(), 0) << "frames whose bytes another frame overwrote";
    EXPECT_GT(crossed.load(), 0) << "no frame went to another thread";
}

// Frames made, handed across threads and released in every mix of sizes lose no memory: once
// the threads have ended, the store holds again every KiB it held before.
TEST(PacketPool, ThreadsMakingAndReleasingFramesLoseNoMemory)
{
    slab* s = slab::instance();
    s->gather();
    const uint32_t store_before = s->store_free_kib();
    const uint32_t cached_before = s->cached_kib();
    constexpr int kThreads = 4;
    std::mutex m;
    std::vector<CPacket*> waiting;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 400; ++i) {
                CPacket* p = make_frame(s, t, i, frame_size(i) + (i % 5 == 0 ? 300 * 1024 : 0), (i % 3) == 0);
                ASSERT_NE(p, nullptr);
                if (i % 7 == 0) p->append_packet(s->alloc(1, true));  // a chain with an empty tail
                CPacket* theirs = nullptr;
                {
                    std::lock_guard<std::mutex> g(m);
                    waiting.push_back(p);
                    if (waiting.size() > 6) {
                        theirs = waiting.front();
                        waiting.erase(waiting.begin());
                    }
                }
                if (theirs) theirs->release();
            }
        });
    for (auto& t : threads) t.join();
    for (CPacket* p : waiting) p->release();
    s->gather();
    EXPECT_EQ(s->cached_kib(), cached_before);
    EXPECT_EQ(s->store_free_kib(), store_before) << "KiB lost";
}

// Packets alive at one time never share a byte, whether they came from a thread's ring, its
// released descriptors or the store, and however often they were released and made again.
TEST(PacketPool, NoTwoLivePacketsShareMemory)
{
    slab* s = slab::instance();
    constexpr int kThreads = 4;
    std::mutex m;
    std::vector<std::pair<const uint8_t*, const uint8_t*>> ranges;
    std::vector<CPacket*> alive;
    std::vector<std::thread> threads;
    std::atomic<int> torn{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::vector<std::pair<CPacket*, size_t>> mine;
            for (int i = 0; i < 120; ++i) {
                // Release every third, so released descriptors and segments are handed out again.
                if (i % 3 == 2 && !mine.empty()) {
                    if (!frame_intact(mine.back().first, mine.back().second)) ++torn;
                    mine.back().first->release();
                    mine.pop_back();
                }
                const size_t size = frame_size(i * 3 + t);
                CPacket* p = make_frame(s, t, i, size, (i % 2) == 0);
                ASSERT_NE(p, nullptr);
                mine.emplace_back(p, size);
            }
            for (const auto& [p, size] : mine)
                if (!frame_intact(p, size)) ++torn;
            std::lock_guard<std::mutex> g(m);
            for (const auto& [p, size] : mine) {
                alive.push_back(p);
                for (const auto& seg : p->segments()) ranges.emplace_back(seg.data, seg.data + seg.capacity);
            }
        });
    for (auto& t : threads) t.join();
    std::sort(ranges.begin(), ranges.end());
    size_t overlaps = 0;
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second) ++overlaps;
    EXPECT_EQ(overlaps, 0u) << "segments handed out twice";
    EXPECT_EQ(torn.load(), 0) << "frames whose bytes another frame overwrote";
    for (CPacket* p : alive) p->release();
}

}  // namespace
