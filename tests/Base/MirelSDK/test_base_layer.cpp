// The base layer and the memory pool: reference counting, the bounded text helpers, the
// splitter, the gated threads, the pool's classes, reuse and free-list limit, and buffers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "memory/MemoryPool.h"
#include "os/KxOS.h"

namespace {

struct Counted : Kx_OS::IReferable {
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    int* deaths_;
};

TEST(BaseLayer, ReferenceCounting)
{
    int deaths = 0;
    auto* o = new Counted(&deaths);
    EXPECT_EQ(o->RefCount(), 0);
    {
        Kx_OS::CRefPtr<Counted> p(o);
        EXPECT_EQ(o->RefCount(), 1);
        p = o;  // the object it already holds: unchanged
        EXPECT_EQ(o->RefCount(), 1);
        Kx_OS::CRefPtr<Counted> q = p;
        EXPECT_EQ(o->RefCount(), 2);
        EXPECT_TRUE(o->TryAddRef());
        EXPECT_FALSE(o->Release());
    }
    EXPECT_EQ(deaths, 1);
    auto* gone = new Counted(&deaths);
    EXPECT_FALSE(gone->TryAddRef());  // never referenced: not revived
    gone->AddRef();
    EXPECT_TRUE(gone->Release());
    EXPECT_EQ(deaths, 2);
}

TEST(BaseLayer, TextHelpers)
{
    char one[1] = {'x'};
    EXPECT_EQ(Kx_OS::StrCopy(one, "abc", 1), 0u);
    EXPECT_EQ(one[0], '\0');
    char four[4];
    EXPECT_EQ(Kx_OS::StrCopy(four, "abcdef", 4), 3u);
    EXPECT_STREQ(four, "abc");
    EXPECT_EQ(Kx_OS::StrCat(four, "z", 4), 0u);  // full: stays terminated
    EXPECT_STREQ(four, "abc");
    char six[6] = "ab";
    EXPECT_EQ(Kx_OS::StrCat(six, "cdefg", 6), 3u);
    EXPECT_STREQ(six, "abcde");
    EXPECT_EQ(Kx_OS::StrCopy(four, nullptr, 4), 0u);
    EXPECT_STREQ(four, "");
    char field[8] = "keep";
    EXPECT_FALSE(Kx_OS::CopyIfFits(field, sizeof field, "12345678"));
    EXPECT_STREQ(field, "keep");
    EXPECT_TRUE(Kx_OS::CopyIfFits(field, sizeof field, "1234567"));
    char shortBuf[32];
    EXPECT_EQ(Kx_OS::FormatShort(shortBuf, "%s", std::string(40, 'x').c_str()), 31);
    EXPECT_EQ(std::strlen(shortBuf), 31u);
}

TEST(BaseLayer, BoundedCopyOfAGivenLength)
{
    struct Case {
        size_t capacity;
        const char* src;
        size_t srcLength;
        const char* expect;
        size_t copied;
    };
    const Case cases[] = {
        {8, "abcdef", 3, "abc", 3},     // the length is the bound
        {4, "abcdef", 6, "abc", 3},     // the buffer is the bound
        {4, "abcdef", 4, "abc", 3},     // a length equal to the room: the buffer still bounds
        {8, "ab", 5, "ab", 2},          // the text ends first
        {8, "abcdef", 0, "", 0},        // nothing to read: empty
        {1, "abcdef", 6, "", 0},        // room for the terminator only
    };
    for (const Case& c : cases) {
        char dst[8];
        std::memset(dst, 'x', sizeof dst);
        EXPECT_EQ(Kx_OS::StrCopyN(dst, c.capacity, c.src, c.srcLength), c.copied) << c.src << " " << c.srcLength;
        EXPECT_STREQ(dst, c.expect) << c.capacity << " " << c.srcLength;
    }
    char untouched[4] = "abc";
    EXPECT_EQ(Kx_OS::StrCopyN(untouched, 0, "zz", 2), 0u);
    EXPECT_STREQ(untouched, "abc");
}

TEST(BaseLayer, TokensCutInPlace)
{
    char text[] = ",,alpha, beta,,gamma,";
    char* cursor = reinterpret_cast<char*>(1);
    std::vector<std::string> tokens;
    for (char* t = Kx_OS::StrToken(text, ", ", &cursor); t; t = Kx_OS::StrToken(nullptr, ", ", &cursor))
        tokens.emplace_back(t);
    EXPECT_EQ(tokens, (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(Kx_OS::StrToken(nullptr, ", ", &cursor), nullptr);  // used up: stays so

    // The last token runs to the end of the text: the cursor is null at once.
    char tail[] = "one;two";
    EXPECT_STREQ(Kx_OS::StrToken(tail, ";", &cursor), "one");
    EXPECT_EQ(cursor, tail + 4);
    EXPECT_STREQ(Kx_OS::StrToken(nullptr, ";", &cursor), "two");
    EXPECT_EQ(cursor, nullptr);

    char onlyDelimiters[] = ";;;";
    cursor = onlyDelimiters;
    EXPECT_EQ(Kx_OS::StrToken(onlyDelimiters, ";", &cursor), nullptr);
    EXPECT_EQ(cursor, nullptr);
}

TEST(BaseLayer, Splitter)
{
    struct Case {
        const char* source;
        const char* separator;
        bool trim;
        std::vector<std::string> tokens;
    };
    const std::vector<Case> cases = {
        {"a:b", ":", true, {"a", "b"}},
        {"a::b", ":", true, {"a", "", "b"}},
        {":a", ":", true, {"", "a"}},
        {"a:", ":", true, {"a", ""}},
        {" a \t: b\r\n", ":", true, {"a", "b"}},
        {" a : b", ":", false, {" a ", " b"}},
        {"k=v&x=1", "&", true, {"k=v", "x=1"}},
        {"aXYbxy", "xy", true, {"aXYb", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        CStrParse p;
        p.source = c.source;
        p.separator = c.separator;
        p.trim = c.trim;
        ASSERT_TRUE(p.Parse());
        EXPECT_EQ(p.tokens, c.tokens);
    }
    CStrParse p;
    p.tokens = {"kept"};
    EXPECT_FALSE(p.Parse());  // empty source
    p.source = "a";
    p.separator = "";
    EXPECT_FALSE(p.Parse());
    EXPECT_EQ(p.tokens, std::vector<std::string>{"kept"});
    p.separator = "=";
    p.source = "count=42";
    ASSERT_TRUE(p.Parse());
    EXPECT_EQ(p.Get(-1), "count");
    EXPECT_EQ(p.GetInt(), 42);
    EXPECT_EQ(p.Get(5), "");
    EXPECT_EQ(p.cursor, 6);
    EXPECT_EQ(p.Get(-1), "");
}

TEST(BaseLayer, ThreadsStartThroughTheGate)
{
    Kx_OS::Thread t;
    std::atomic<bool> sawRunning{false};
    ASSERT_EQ(t.Start([&] { sawRunning = t.Running(); }), 0);
    EXPECT_EQ(t.Start([] {}), -1);  // one routine per thread
    EXPECT_EQ(t.Join(), 0);
    EXPECT_TRUE(sawRunning.load());
    EXPECT_EQ(t.Join(), -1);
    uint64_t a = Kx_OS::TickCount64();
    EXPECT_GE(Kx_OS::TickCount64(), a);
}

TEST(MemoryPool, ClassesReuseAndLimits)
{
    struct Case {
        uint32_t size;
        int cls;
    };
    for (const Case& c : std::vector<Case>{{0, 0}, {1152, 0}, {1153, 1}, {4224, 1}, {4225, 2}, {32896, 4},
                                           {131200, 6}, {131201, 7}}) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(CMemeryPool::ClassOf(c.size), c.cls);
    }
    CMemeryPool& pool = CMemeryPool::GetMemeryPool();
    {
        auto big = pool.Allocate(131201);
        EXPECT_EQ(big->Capacity(), 131201u);
        EXPECT_EQ(big->ClassIndex(), 7);
    }
    EXPECT_EQ(pool.UnpooledAllocations(), pool.UnpooledReleases());

    EXPECT_EQ(CAutoBuffer::CreateAutoBuffer(0, nullptr, true), nullptr);
    EXPECT_EQ(CAutoBuffer::CreateAutoBuffer(-3, nullptr, false), nullptr);
    // The pool is the process's: whatever earlier users left on the class's free list is
    // taken and held, so the list is empty when the block below comes back.
    std::vector<Kx_OS::CRefPtr<CMemeryBlock>> held;
    while (pool.FreeBlocks(0) > 0) held.push_back(pool.Allocate(64));
    unsigned char* old = nullptr;
    {
        Kx_OS::CRefPtr<CAutoBuffer> b(CAutoBuffer::CreateAutoBufferCopy(5, "hello"));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->GetLength(), 5);
        EXPECT_EQ(b->GetData()[5], 0);
        EXPECT_EQ(b->Block()->ClassIndex(), 0);
        EXPECT_EQ(b->Block()->RequestedSize(), 9u);
        old = b->GetData();
    }
    // The block went back to a free list that was empty: it is all the list holds, and the
    // next allocation of its class gets it with its old bytes, not cleared.
    ASSERT_EQ(pool.FreeBlocks(0), 1u);
    {
        Kx_OS::CRefPtr<CMemeryBlock> reused(pool.Allocate(100));
        EXPECT_EQ(reused->Data(), old);
        EXPECT_EQ(std::memcmp(reused->Data(), "hello", 6), 0);
        EXPECT_EQ(reused->RequestedSize(), 100u);
        EXPECT_EQ(pool.FreeBlocks(0), 0u);
    }
    {
        // Back again, it goes to the first of the next two: a buffer made without data, whose
        // length + 4 bytes are zero-filled; the block asked for after it is a new one.
        Kx_OS::CRefPtr<CAutoBuffer> again(CAutoBuffer::CreateAutoBuffer(3, nullptr, false));
        Kx_OS::CRefPtr<CMemeryBlock> block(pool.Allocate(100));
        EXPECT_EQ(again->GetData(), old);
        EXPECT_NE(block->Data(), old);
        EXPECT_EQ(std::memcmp(again->GetData(), "\0\0\0\0\0\0\0", 7), 0);
        // A buffer adopting its bytes releases them itself.
        Kx_OS::CRefPtr<CAutoBuffer> adopted(CAutoBuffer::CreateAutoBuffer(4, new unsigned char[4]{1, 2, 3, 4}, false));
        EXPECT_EQ(adopted->GetData()[3], 4);
        EXPECT_EQ(adopted->Block(), nullptr);
    }

    held.clear();
    // The free list of a class keeps at most its limit plus one; more blocks are deleted.
    std::vector<Kx_OS::CRefPtr<CMemeryBlock>> many;
    for (int i = 0; i < 10010; ++i) many.push_back(pool.Allocate(64));
    const int32_t live = pool.LiveBlocks(0);
    many.clear();
    EXPECT_EQ(pool.FreeBlocks(0), 10001u);
    EXPECT_EQ(pool.LiveBlocks(0), 10001);
    EXPECT_LT(pool.LiveBlocks(0), live);
}

}  // namespace
