// Pool classes, caches, byte buffers, text, URL, time-zone and JPEG helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <string>
#include <thread>

#include "bt/byte_buffer.h"
#include "bt/mem_pool.h"
#include "bt/text.h"

namespace {

TEST(PoolClasses, TableFromTheRule)
{
    // Each size shows another side of the rule. For 32, 32 + 8 = 40 rounds up to 48 and 4096 / 48
    // gives 85 for slab and batch alike. For 512 the stride is 528 and only 7 blocks fit, so the
    // batch is lifted to 10. For 4096 the stride exceeds 4096 and the quotient is 0, so the slab
    // is lifted to 1.
    struct row { size_t size; size_t stride; size_t slab; size_t batch; };
    // stride = round_up(size + 8, 16); slab = max(1, 4096 / stride); batch = max(slab, 10)
    const row rows[] = {{4, 16, 256, 256},  {8, 16, 256, 256},   {16, 32, 128, 128}, {32, 48, 85, 85},
                        {64, 80, 51, 51},   {128, 144, 28, 28},  {256, 272, 15, 15}, {512, 528, 7, 10},
                        {1024, 1040, 3, 10}, {2048, 2064, 1, 10}, {4096, 4112, 1, 10}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.size);
        EXPECT_EQ(bt::block_stride(r.size), r.stride);
        EXPECT_EQ(bt::slab_count_for(r.size), r.slab);
        EXPECT_EQ(bt::batch_for(r.size), r.batch);
    }
}

TEST(PoolClasses, SizeToClass)
{
    struct row { size_t size; int cls; };
    // Classes double from 4 bytes: 5 to 8 map to class 1, 9 to class 2, and 4 << 10 = 4096 to the
    // last, class 10. Zero shares class 0. 4097 has no class, yet the loop still demands a usable,
    // 16-byte aligned block for it from pool_alloc.
    const row rows[] = {{0, 0}, {1, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {4096, 10}, {4097, -1}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.size);
        EXPECT_EQ(bt::pool_class(r.size), r.cls);
        void* p = bt::pool_alloc(r.size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        std::memset(p, 0xAB, r.size);
        bt::pool_free(p, r.size);
    }
}

TEST(MemPool, FreeingTwoBatchesPlusOneKeepsBatchPlusOne)
{
    bt::nolock_mem_pool pool(64, bt::slab_count_for(64), 20);
    // The cache is counted per thread, so a fresh thread keeps blocks cached by earlier tests out
    // of the numbers.
    std::thread([&] {
        std::vector<void*> blocks;
        for (int i = 0; i < 41; ++i) blocks.push_back(pool.alloc());
        // Both counts are taken after the allocations, because a refill may leave spare blocks in
        // the cache. The expectation starts from what is really there rather than from zero.
        const size_t before_shared = pool.shared_blocks();
        const size_t cached = pool.cached_on_this_thread();
        for (void* b : blocks) pool.free(b);
        // cached + 41 freed: every time the cache passes 2 x batch it gives one batch away.
        size_t expect = cached + 41;
        size_t moved = 0;
        // Exactly 40 cached blocks stay put; 41 drop to 21. With 10 blocks left over from
        // refilling, 10 + 41 = 51 ends as 31 cached and 20 moved to the shared store.
        while (expect > 40) { expect -= 20; moved += 20; }
        EXPECT_EQ(pool.cached_on_this_thread(), expect);
        EXPECT_EQ(pool.shared_blocks(), before_shared + moved);
    }).join();
}

TEST(MemPool, CrossThreadFreeIsReusedByTheFreeingThread)
{
    bt::nolock_mem_pool pool(32, bt::slab_count_for(32), bt::batch_for(32));
    void* p = nullptr;
    std::thread([&] { p = pool.alloc(); }).join();
    std::thread([&] {
        pool.free(p);
        // The freed block goes to the cache of the thread that frees it, not back to the one that
        // allocated it, and the block freed last is handed out first.
        EXPECT_EQ(pool.alloc(), p);
        pool.free(p);
    }).join();
}

TEST(MemPool, ThreadEndHandsCacheBackForOthers)
{
    bt::nolock_mem_pool pool(128, bt::slab_count_for(128), bt::batch_for(128));
    void* first = nullptr;
    std::thread([&] {
        first = pool.alloc();
        pool.free(first);
    }).join();
    // The ended thread's whole cache (one slab) is in the shared store now.
    EXPECT_EQ(pool.shared_blocks(), bt::slab_count_for(128));
    // For 128 bytes slab and batch are both 28, so the first allocation here pulls all the
    // handed-back blocks over at once and leaves the shared store at 0.
    std::thread([&] {
        void* again = pool.alloc();
        EXPECT_EQ(pool.shared_blocks(), 0u);
        pool.free(again);
    }).join();
}

TEST(ByteBuffer, GrowsToHeapByDoublingKeepingInlineBytes)
{
    bt::byte_buffer<4096> b;
    std::vector<uint8_t> data(5000);
    // The pattern repeats only after 256 bytes, so bytes lost or shifted at the move to the heap
    // would show in the comparison.
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
    ASSERT_TRUE(b.append(data.data(), 100));
    EXPECT_FALSE(b.on_heap());
    // 100 + 4900 = 5000 no longer fits in 4096, and one doubling to 8192 is enough. The first 100
    // bytes must be carried over from the inline storage.
    ASSERT_TRUE(b.append(data.data() + 100, 4900));
    EXPECT_TRUE(b.on_heap());
    EXPECT_EQ(b.capacity(), 8192u);
    EXPECT_EQ(0, std::memcmp(b.data(), data.data(), 5000));
}

TEST(Text, FormatCutsAt1023)
{
    bt::pstring s;
    std::string big(2000, 'x');
    bt::string_format(s, "%s", big.c_str());
    // The size is that of the stored text, not the 2000 characters the full result would have
    // needed.
    EXPECT_EQ(s.size(), 1023u);
}

TEST(Text, TrimBoundsTable)
{
    struct row { const char* in; size_t len; const char* out; bool zero_written; };
    const row rows[] = {{"  ab  ", 2, "ab", true}, {"ab", 2, "ab", false}, {"   ", 0, "", true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.in);
        char buf[16];
        // The filler, and a copy made without its terminator, mean that a zero at buf[len] can
        // only have been written by trim_bounds. Text with nothing to trim keeps '#' there;
        // trimmed text is moved to the front and terminated.
        std::memset(buf, '#', sizeof buf);
        std::memcpy(buf, r.in, std::strlen(r.in));
        EXPECT_EQ(bt::trim_bounds(buf, std::strlen(r.in)), r.len);
        EXPECT_EQ(0, std::memcmp(buf, r.out, r.len));
        EXPECT_EQ(buf[r.len] == '\0', r.zero_written);
    }
}

TEST(Text, SplitSkipsEmptyPieces)
{
    std::list<bt::pstring, bt::pool_allocator<bt::pstring>> out;
    bt::split("a,,b,c,", ",", out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out.front(), "a");
    EXPECT_EQ(out.back(), "c");
    bt::pstring p("dir");
    bt::path_join(p, "/file");
    EXPECT_EQ(p, "dir/file");
}

TEST(Text, RecognisersTable)
{
    struct row { const char* text; bool mac; bool dotted; bool plain; };
    // The recognisers overlap: MAC text also counts as a plain name, while a dotted number does
    // not. A caller testing for several kinds must mind the order.
    const row rows[] = {{"00-11-22-aa-bb-cc", true, false, true},
                        {"00:11:22:AA:BB:CC", true, false, true},
                        {"192.168.1.10", false, true, false},
                        {"camera.local", false, false, true},
                        {"http://x/y", false, false, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(bt::is_mac_text(r.text), r.mac);
        EXPECT_EQ(bt::is_dotted_number(r.text), r.dotted);
        EXPECT_EQ(bt::is_plain_name(r.text), r.plain);
    }
    const uint32_t v = bt::ip_text_to_int("1.2.3.4");
    EXPECT_EQ(v & 0xFF, 1u);
    EXPECT_EQ(v >> 24, 4u);
}

TEST(Url, ParseTable)
{
    struct row { const char* text; bool ok; const char* scheme; const char* user; const char* pass; const char* host; int port; const char* path; };
    // The password starts after the first colon and may hold more of them. Port 0 stands for no
    // port given. A MAC address is kept whole as the host instead of losing its last pair to the
    // port, and an IPv6 host keeps its brackets.
    const row rows[] = {
        {"rtsp://admin:se:cret@192.168.1.64:554/Streaming/Channels/101", true, "rtsp", "admin", "se:cret", "192.168.1.64", 554, "/Streaming/Channels/101"},
        {"  http://cam/path  ", true, "http", "", "", "cam", 0, "/path"},
        {"00:11:22:33:44:55", true, "", "", "", "00:11:22:33:44:55", 0, ""},
        {"http://[fe80::1]:80/x", true, "http", "", "", "[fe80::1]", 80, "/x"},
        {"user@10.0.0.1:8080", true, "", "user", "", "10.0.0.1", 8080, ""},
        // A host longer than its field is refused, never cut into another address.
        {"rtsp://10.0.0.1.evil.example.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/x", false, "", "", "", "", 0, ""},
        {"rtsp://averyveryveryveryveryveryverylonguser:pw@h/x", false, "", "", "", "", 0, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        bt::url_parts u;
        testing::internal::CaptureStdout();
        EXPECT_EQ(bt::parse_url(r.text, u), r.ok);
        const std::string log = testing::internal::GetCapturedStdout();
        // The fields are compared for refused text too: they must all be empty, so a caller never
        // sees half an address.
        EXPECT_STREQ(u.scheme, r.scheme);
        EXPECT_STREQ(u.user, r.user);
        EXPECT_STREQ(u.password, r.pass);
        EXPECT_STREQ(u.host, r.host);
        EXPECT_EQ(u.port, r.port);
        EXPECT_STREQ(u.path, r.path);
        if (!r.ok) {
            EXPECT_NE(log.find("too long"), std::string::npos);
            EXPECT_EQ(log.find(":pw@"), std::string::npos);  // no user information in logs
        }
    }
}

TEST(Url, BuildGivesBackTheText)
{
    const char* text = "rtsp://admin:pw@192.168.1.64:554/live";
    bt::url_parts u;
    ASSERT_TRUE(bt::parse_url(text, u));
    bt::pstring s;
    bt::build_url(u, s);
    EXPECT_EQ(s, text);
    // Empty scheme and user drop their separators as well. The string still holds the previous
    // address, so build_url has to replace its content, not append.
    bt::url_parts bare{};
    std::strcpy(bare.host, "10.1.1.1");
    bare.port = 80;
    std::strcpy(bare.path, "/a");
    bt::build_url(bare, s);
    EXPECT_EQ(s, "10.1.1.1:80/a");
}

// Stream addresses of cameras with long profile tokens: the path is kept whole up to its
// bound and built back whole; one character more is refused with the bound named.
TEST(Url, LongPathsAreKeptWholeUpToTheirBound)
{
    struct row { size_t path_length; bool ok; };
    const row rows[] = {{200, true}, {1024, true}, {bt::kUrlPathMax, true}, {bt::kUrlPathMax + 1, false}};
    EXPECT_GE(bt::kUrlPathMax, 1024u);
    for (const row& r : rows) {
        SCOPED_TRACE(r.path_length);
        // The slash counts towards the length, hence the loop from 1.
        std::string path = "/";
        for (size_t i = 1; i < r.path_length; ++i)
            path += static_cast<char>('a' + i % 26);
        const std::string text = "rtsp://admin:pw@192.168.1.64:554" + path;
        bt::url_parts u;
        testing::internal::CaptureStdout();
        const bool ok = bt::parse_url(text.c_str(), u);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, r.ok);
        if (r.ok) {
            EXPECT_EQ(std::string(u.path), path);
            EXPECT_STREQ(u.host, "192.168.1.64");
            bt::pstring built;
            bt::build_url(u, built);
            EXPECT_EQ(std::string(built.c_str(), built.size()), text);
        } else {
            EXPECT_STREQ(u.path, "");
            // The host precedes the path in the text, yet a refused path leaves it empty too.
            EXPECT_STREQ(u.host, "");
            EXPECT_NE(log.find("path too long (at most " + std::to_string(bt::kUrlPathMax) + " characters)"),
                      std::string::npos) << log;
            EXPECT_EQ(log.find(":pw@"), std::string::npos);
        }
    }
    // The host keeps its own, short bound whatever the path.
    bt::url_parts u;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bt::parse_url(("rtsp://" + std::string(64, 'h') + "/short").c_str(), u));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("host too long (at most 63 characters)"), std::string::npos);
}

TEST(TimeZone, Table)
{
    struct row { const char* text; bool ok; int64_t seconds; };
    // "CST-8" follows the POSIX sign, where minus lies east of Greenwich, so it gives +28800;
    // after "GMT" the sign is the usual one, and -05:30 gives -(5 * 3600 + 30 * 60) = -19800. A
    // missing number means 0. An unknown name fails and sets 1, which differs from a real zero
    // offset.
    const row rows[] = {{"GMT+08:00", true, 28800},     {"CST-8", true, 28800},   {"GMT-05:30", true, -19800},
                        {"GMT+05:30", true, 19800},      {"Europe/Nowhere", false, 1}, {"korea standard", true, 32400},
                        {"China Standard Time", true, 28800}, {"GMT+", true, 0}, {"UTC:", true, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        int64_t s = 0;
        EXPECT_EQ(bt::parse_time_zone(r.text, s), r.ok);
        EXPECT_EQ(s, r.seconds);
    }
}

std::vector<uint8_t> jpeg_with(uint8_t sof, uint16_t w, uint16_t h)
{
    // Segment lengths include their own two bytes: 6 covers "JFIF", 0x0B the whole frame header.
    // Height comes before width, high byte first, so 1080 is stored as 0x04 0x38.
    std::vector<uint8_t> j = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F', 0xFF, sof, 0x00, 0x0B, 0x08,
                              uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 0x01, 0x01, 0x11, 0x00,
                              0xFF, 0xD9};
    return j;
}

TEST(Jpeg, SizeTable)
{
    bt::jpeg_size s;
    auto base = jpeg_with(0xC0, 1920, 1080);
    EXPECT_TRUE(bt::jpeg_get_size(base.data(), base.size(), s));
    EXPECT_EQ(s.width, 1920u);
    EXPECT_EQ(s.height, 1080u);
    // 0xC2 marks a progressive frame, which is refused. The struct still holds 1920 from the call
    // before, so the zero width shows that failure clears it.
    auto prog = jpeg_with(0xC2, 640, 480);
    EXPECT_FALSE(bt::jpeg_get_size(prog.data(), prog.size(), s));
    EXPECT_EQ(s.width, 0u);
    // 17 bytes end just after the height, before the width at offsets 17 and 18.
    EXPECT_FALSE(bt::jpeg_get_size(base.data(), 17, s));
    // This turns the start-of-image marker into end-of-image, so the data is refused although its
    // frame header is intact.
    base[1] = 0xD9;
    EXPECT_FALSE(bt::jpeg_get_size(base.data(), base.size(), s));
}

}  // namespace
