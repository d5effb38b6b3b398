// The sample streams and talk audio of the simulated devices: an Annex B file is cut into
// pictures (parameter sets ride with the picture after them, key pictures marked) for H.264 and
// H.265; G.711 words decode to their standard values and A-law survives a round trip within its
// step; a stream's thread ends when stopped from outside or from inside its own callback.
#include "SimG711.h"
#include "SimSample.h"
#include "SimStreamThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string WriteTemp(const std::vector<uint8_t>& bytes)
{
    char path[] = "/tmp/simsupport_sample_XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    if (fd >= 0) {
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
    return path;
}

TEST(SimSample, StartCodesAreFoundWithTheirLeadingZero)
{
    const std::vector<uint8_t> d{0, 0, 0, 1, 0x67, 0xAA, 0, 0, 1, 0x68, 0, 0, 0, 1, 0x65, 0, 0};
    EXPECT_EQ(simsupport::StartCodeOffsets(d), (std::vector<size_t>{0, 6, 10}));
    EXPECT_TRUE(simsupport::StartCodeOffsets({0, 0}).empty());
}

TEST(SimSample, UnitsAreClassifiedForBothCodecs)
{
    struct Case {
        uint8_t header;
        bool h265, picture, key;
    } cases[] = {
        {0x67, false, false, false}, // H.264 sequence parameter set
        {0x41, false, true, false},  // H.264 non-key slice
        {0x65, false, true, true},   // H.264 IDR slice
        {0x06, false, false, false}, // H.264 SEI
        {0x40, true, false, false},  // H.265 VPS (type 32)
        {0x02, true, true, false},   // H.265 TRAIL_R (type 1)
        {0x26, true, true, true},    // H.265 IDR_W_RADL (type 19)
        {0x2A, true, true, true},    // H.265 CRA (type 21)
    };
    for (const Case& c : cases) {
        bool picture = !c.picture, key = !c.key;
        simsupport::ClassifyUnit(&c.header, c.h265, &picture, &key);
        EXPECT_EQ(picture, c.picture) << int(c.header) << " h265 " << c.h265;
        EXPECT_EQ(key, c.key) << int(c.header) << " h265 " << c.h265;
    }
}

TEST(SimSample, AFileIsCutIntoPicturesWithTheirParameterSets)
{
    // SPS, PPS, IDR | slice | SEI, slice
    const std::vector<uint8_t> bytes{0, 0, 0, 1, 0x67, 1, 2, 0, 0, 0, 1, 0x68, 3, 0, 0, 1, 0x65, 4, 5,
                                     0, 0, 0, 1, 0x41, 6, 0, 0, 1, 0x06, 7, 0, 0, 1, 0x41, 8, 9};
    const std::string path = WriteTemp(bytes);
    const auto sample = simsupport::LoadSample(path, false, "test");
    std::remove(path.c_str());
    ASSERT_NE(sample, nullptr);
    EXPECT_FALSE(sample->h265);
    EXPECT_EQ(sample->bytes, bytes);
    ASSERT_EQ(sample->frames.size(), 3u);
    EXPECT_EQ(simsupport::SampleBytes(*sample), bytes.size());
    const struct {
        size_t offset, length;
        bool key;
    } expected[] = {{0, 19, true}, {19, 6, false}, {25, 11, false}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sample->frames[i].offset, expected[i].offset) << i;
        EXPECT_EQ(sample->frames[i].length, expected[i].length) << i;
        EXPECT_EQ(sample->frames[i].key, expected[i].key) << i;
    }
}

TEST(SimSample, TheBytesAfterTheLastPictureAreNotCounted)
{
    // IDR, then a parameter set with no picture after it.
    const std::vector<uint8_t> bytes{0, 0, 1, 0x65, 1, 2, 0, 0, 1, 0x67, 3};
    const std::string path = WriteTemp(bytes);
    const auto sample = simsupport::LoadSample(path, false, "test");
    std::remove(path.c_str());
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(sample->frames.size(), 1u);
    EXPECT_EQ(simsupport::SampleBytes(*sample), 6u);
    EXPECT_EQ(simsupport::SampleBytes(simsupport::Sample{}), 0u);
}

TEST(SimSample, AMissingFileGivesNoSample)
{
    EXPECT_EQ(simsupport::LoadSample("/nonexistent/simsupport/sample.h264", true, "test"), nullptr);
}

TEST(SimG711, WordsDecodeToTheirStandardValues)
{
    struct Case {
        uint8_t word;
        int16_t alaw, ulaw;
    } cases[] = {{0xD5, 8, 716},       {0x55, -8, -716},  {0xAA, 32256, 5372}, {0x2A, -32256, -5372},
                 {0x80, 5504, 32124}, {0x00, -5504, -32124}, {0xFF, 848, 0},  {0x7F, -848, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(simsupport::DecodeALaw(c.word), c.alaw) << int(c.word);
        EXPECT_EQ(simsupport::DecodeULaw(c.word), c.ulaw) << int(c.word);
    }
}

TEST(SimG711, ALawSurvivesARoundTripWithinItsStep)
{
    for (int pcm = -32768; pcm <= 32767; pcm += 7) {
        const int back = simsupport::DecodeALaw(simsupport::EncodeALaw(static_cast<int16_t>(pcm)));
        const int magnitude = pcm < 0 ? -pcm : pcm;
        const int step = magnitude < 512 ? 16 : magnitude / 16 + 1;
        ASSERT_LE(std::abs(back - pcm), step) << pcm;
    }
    // Every word decodes and encodes back to itself.
    for (int word = 0; word < 256; ++word)
        EXPECT_EQ(simsupport::EncodeALaw(simsupport::DecodeALaw(static_cast<uint8_t>(word))), word) << word;
}

struct FakeStream {
    std::mutex mutex;
    std::condition_variable cv;
    bool stop = false;
    std::thread thread;
};

TEST(SimStreamThread, AStopFromOutsideJoinsTheThread)
{
    FakeStream stream;
    std::atomic<bool> ended{false};
    stream.thread = std::thread([&] {
        std::unique_lock<std::mutex> lock(stream.mutex);
        stream.cv.wait(lock, [&] { return stream.stop; });
        ended = true;
    });
    simsupport::StopStreamThread(stream);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(stream.thread.joinable());
}

TEST(SimStreamThread, AStopFromItsOwnCallbackLeavesTheThreadToEnd)
{
    auto stream = std::make_shared<FakeStream>();
    std::promise<bool> stoppedInside;
    std::unique_lock<std::mutex> hold(stream->mutex); // the thread waits for its handle to be set
    stream->thread = std::thread([stream, &stoppedInside] {
        { std::lock_guard<std::mutex> wait(stream->mutex); }
        simsupport::StopStreamThread(*stream);
        stoppedInside.set_value(stream->stop && !stream->thread.joinable());
    });
    hold.unlock();
    auto result = stoppedInside.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(result.get());
}

} // namespace
