// The ring of length-prefixed records between a stream's thread and a player's feeder, and
// the bit-rate meter of live and playback channels.
#include "CBufferEx.h"
#include "CFluxCalc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> Pattern(int length, uint8_t seed)
{
    std::vector<uint8_t> bytes(static_cast<std::size_t>(length));
    std::iota(bytes.begin(), bytes.end(), seed);
    return bytes;
}

struct ReadBack {
    int32_t result = 0;
    std::vector<uint8_t> payload;
    int32_t length = -1;
    int32_t t1 = -1;
    int32_t t2 = -1;
    uint32_t t3 = 0;
    int32_t fill = -1;
};

ReadBack Read(CBufferEx& ring, std::size_t room = 4096)
{
    ReadBack r;
    r.payload.resize(room);
    r.result = ring.Read(r.payload.data(), static_cast<int32_t>(room), &r.length, &r.t1, &r.t2, &r.t3, &r.fill);
    r.payload.resize(r.result > 0 ? static_cast<std::size_t>(r.result) : 0);
    return r;
}

TEST(StreamRing, RefusesBadArgumentsAndMissingStorage)
{
    CBufferEx ring;
    int32_t fill = -1;
    const uint8_t byte = 1;
    EXPECT_EQ(ring.Write(&byte, 1, 0, 0, 0, &fill), -1);  // no storage yet
    EXPECT_EQ(fill, 100);
    EXPECT_FALSE(ring.Init(0));
    ASSERT_TRUE(ring.Init(64));
    EXPECT_EQ(ring.Write(nullptr, 1, 0, 0, 0, &fill), -1);
    EXPECT_EQ(ring.Write(&byte, 0, 0, 0, 0, &fill), -1);
    EXPECT_EQ(ring.Write(&byte, 1, 0, 0, 0, nullptr), -1);
    int32_t length, t1, t2;
    uint32_t t3;
    uint8_t dest[8];
    EXPECT_EQ(ring.Read(nullptr, 8, &length, &t1, &t2, &t3, &fill), -1);
    EXPECT_EQ(ring.Read(dest, 8, &length, &t1, &t2, &t3, nullptr), -1);
    // Nothing waiting: 0 and the outputs untouched.
    length = 77;
    EXPECT_EQ(ring.Read(dest, 8, &length, &t1, &t2, &t3, &fill), 0);
    EXPECT_EQ(length, 77);
}

// The reader's room is checked against the record under the ring's lock: a record longer than
// the destination stays in the ring (its size reported) and nothing is written past the end.
TEST(StreamRing, RecordLongerThanTheDestinationStaysAndIsNeverCopied)
{
    CBufferEx ring;
    ASSERT_TRUE(ring.Init(4096));
    int32_t fill = -1;
    const std::vector<uint8_t> record = Pattern(200, 3);
    ASSERT_EQ(ring.Write(record.data(), 200, 4, 5, 6, &fill), 200);

    // An exactly sized heap block, so that a byte written past it is caught.
    std::unique_ptr<uint8_t[]> small(new uint8_t[50]);
    std::memset(small.get(), 0xAB, 50);
    int32_t length = -1, t1 = 0, t2 = 0;
    uint32_t t3 = 0;
    EXPECT_EQ(ring.Read(small.get(), 50, &length, &t1, &t2, &t3, &fill), CBufferEx::kTooLarge);
    EXPECT_EQ(length, 200);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(small[static_cast<std::size_t>(i)], 0xAB) << i;
    EXPECT_EQ(ring.Read(small.get(), -1, &length, &t1, &t2, &t3, &fill), -1);

    // With room enough the same record comes out whole.
    const ReadBack whole = Read(ring, 200);
    EXPECT_EQ(whole.result, 200);
    EXPECT_EQ(whole.payload, record);
}

TEST(StreamRing, RecordThatFillsTheFreeSpaceExactlyFitsAndOneByteMoreDoesNot)
{
    CBufferEx ring;
    ASSERT_TRUE(ring.Init(64));
    int32_t fill = -1;
    const std::vector<uint8_t> tooBig = Pattern(64 - 16 + 1, 0);
    EXPECT_EQ(ring.Write(tooBig.data(), static_cast<int32_t>(tooBig.size()), 1, 2, 3, &fill), 0);
    EXPECT_EQ(fill, 100);
    EXPECT_EQ(Read(ring).result, 0);  // the refused record left nothing behind

    const std::vector<uint8_t> exact = Pattern(64 - 16, 9);
    EXPECT_EQ(ring.Write(exact.data(), static_cast<int32_t>(exact.size()), 1, 2, 3, &fill), 48);
    EXPECT_EQ(fill, 0);  // level before this write
    // Full: even the smallest record is dropped.
    const uint8_t byte = 5;
    EXPECT_EQ(ring.Write(&byte, 1, 0, 0, 0, &fill), 0);
    const ReadBack back = Read(ring);
    EXPECT_EQ(back.payload, exact);
    EXPECT_EQ(back.fill, 0);

    // A record larger than the whole buffer never fits and never writes past it.
    const std::vector<uint8_t> huge = Pattern(1000, 0);
    EXPECT_EQ(ring.Write(huge.data(), 1000, 0, 0, 0, &fill), 0);
}

TEST(StreamRing, RecordsWrapAroundTheEndByteForByte)
{
    CBufferEx ring;
    ASSERT_TRUE(ring.Init(50));
    int32_t fill = -1;
    // Advance the positions so that the next header and payload straddle the end.
    struct Step {
        int length;
        int32_t t1;
        int32_t t2;
        uint32_t t3;
    };
    const Step steps[] = {{20, 1, -1, 10u}, {9, 2, -2, 0xFFFFFFFFu}, {25, 3, -3, 7u}, {30, 4, -4, 8u}};
    for (const Step& s : steps) {
        const std::vector<uint8_t> payload = Pattern(s.length, static_cast<uint8_t>(s.t1 * 40));
        ASSERT_EQ(ring.Write(payload.data(), s.length, s.t1, s.t2, s.t3, &fill), s.length) << s.t1;
        const ReadBack back = Read(ring);
        EXPECT_EQ(back.payload, payload) << s.t1;
        EXPECT_EQ(back.t1, s.t1);
        EXPECT_EQ(back.t2, s.t2);
        EXPECT_EQ(back.t3, s.t3);
        EXPECT_EQ(back.fill, 0);
    }
}

TEST(StreamRing, ReadsOneRecordAtATimeAndReportsTheLevelLeft)
{
    CBufferEx ring;
    ASSERT_TRUE(ring.Init(100));
    int32_t fill = -1;
    const std::vector<uint8_t> a = Pattern(24, 1);
    const std::vector<uint8_t> b = Pattern(34, 2);
    ASSERT_EQ(ring.Write(a.data(), 24, 1, 0, 0, &fill), 24);
    ASSERT_EQ(ring.Write(b.data(), 34, 2, 0, 0, &fill), 34);
    EXPECT_EQ(fill, 40);  // 40 of 100 bytes in use before the second write
    const ReadBack first = Read(ring);
    EXPECT_EQ(first.payload, a);
    EXPECT_EQ(first.fill, 50);  // the second record's 50 bytes remain
    EXPECT_EQ(Read(ring).payload, b);

    ASSERT_EQ(ring.Write(a.data(), 24, 1, 0, 0, &fill), 24);
    EXPECT_TRUE(ring.Clear());
    EXPECT_EQ(Read(ring).result, 0);
}

TEST(StreamRing, OneWriterAndOneReaderPassEveryRecordInOrder)
{
    CBufferEx ring;
    ASSERT_TRUE(ring.Init(1000));
    constexpr int kRecords = 3000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < kRecords;) {
            const std::vector<uint8_t> payload = Pattern(1 + i % 97, static_cast<uint8_t>(i));
            int32_t fill = 0;
            if (ring.Write(payload.data(), static_cast<int32_t>(payload.size()), i, 0, 0, &fill) > 0)
                ++i;
            else
                std::this_thread::yield();
        }
        done = true;
    });
    int expected = 0;
    while (expected < kRecords) {
        const ReadBack back = Read(ring);
        if (back.result == 0) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(back.t1, expected);
        ASSERT_EQ(back.payload, Pattern(1 + expected % 97, static_cast<uint8_t>(expected)));
        ++expected;
    }
    writer.join();
    EXPECT_TRUE(done);
}

TEST(BitRateMeter, SteadyStreamReadsItsRateAndAnIdleOneReadsZero)
{
    CFluxCalc meter;
    meter.SetWindow(10);
    const int64_t t0 = 1700000000;
    for (int64_t t = t0; t <= t0 + 10; ++t)
        meter.AddBytesAt(1000, t);
    EXPECT_EQ(meter.GetRateAt(t0 + 10), 1000);
    for (int64_t t = t0 + 11; t <= t0 + 25; ++t) {
        meter.AddBytesAt(1000, t);
        EXPECT_EQ(meter.GetRateAt(t), 1000) << t - t0;
    }
    // 11 seconds after the last bytes the stream reads idle.
    EXPECT_EQ(meter.GetRateAt(t0 + 25 + 10), 1000);
    EXPECT_EQ(meter.GetRateAt(t0 + 25 + 11), 0);
}

TEST(BitRateMeter, PauseLongerThanTheWindowStartsAFreshWindow)
{
    CFluxCalc meter;
    meter.SetWindow(3);
    meter.AddBytesAt(3000, 100);
    EXPECT_EQ(meter.GetRateAt(100), 1000);
    // After a pause of more than the window, the new window starts one window before now
    // and the old rate counts for nothing.
    meter.AddBytesAt(600, 200);
    EXPECT_EQ(meter.GetRateAt(200), 200);
    meter.AddBytesAt(600, 201);
    // A young window borrows the previous rate for its missing seconds: (2 x 200 + 600) / 3.
    EXPECT_EQ(meter.GetRateAt(201), 333);
}

TEST(BitRateMeter, WindowIsNeverBelowOneSecondAndResetClearsIt)
{
    for (int seconds : {0, -5, 1}) {
        CFluxCalc meter;
        meter.SetWindow(seconds);
        EXPECT_EQ(meter.Window(), 1) << seconds;
    }
    CFluxCalc meter;
    meter.SetWindow(3);
    meter.AddBytesAt(3000, 50);
    meter.Reset();
    EXPECT_EQ(meter.Window(), 1);
    EXPECT_EQ(meter.GetRateAt(50), 0);
}

}  // namespace
