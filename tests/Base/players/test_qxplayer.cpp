// qxplayer and dhplayer, one source in two builds: where the two differ, and what each hands
// to its library.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <thread>

#include "plugin_host.h"
#include "test_media.h"
#include "wait_for.h"

using testmedia::VideoCodec;
using testmedia::waitFor;

namespace {

// Atomic because the callback may run on a thread of the player while the test reads the count.
std::atomic<int> g_pictures{0};
void countPicture(int32_t, const char*, int32_t, PlaySDK_FrameInfo*, int32_t, intptr_t) { ++g_pictures; }

// The dh flag selects the expected result, or the frame tag of the stream, wherever the two builds
// are treated differently.
struct Variant {
    const char* plugin;
    bool dh;
};
const Variant kVariants[] = {{"qxplayer", false}, {"dhplayer", true}};

class QxDhPlayers : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        dir_ = new testmedia::TempDir;
        sample_ = testmedia::makeSample(dir_->path(), VideoCodec::H264, 320, 240, 30);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with an empty
    // sample.
    void SetUp() override { ASSERT_FALSE(sample_.path.empty()); }
    static testmedia::TempDir* dir_;
    static testmedia::Sample sample_;
};
testmedia::TempDir* QxDhPlayers::dir_ = nullptr;
testmedia::Sample QxDhPlayers::sample_;

TEST_F(QxDhPlayers, OnlyQxplayerLogsAFailedStreamOpen) {
    const std::string log = dir_->file("realplay.log");
    setenv("ORVANE_QXPLAYER_LOG", log.c_str(), 1);
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.plugin);
        // Both variants use the same path. Without the removal, dhplayer's turn would find the two
        // lines qxplayer wrote before it.
        std::remove(log.c_str());
        PlaySdk sdk;
        ASSERT_EQ(sdk.load(v.plugin), "");
        int32_t err = 0;
        // Port 200 was never taken: the library refuses to open it.
        EXPECT_EQ(sdk.OpenStream(200, 0, 4, &err), 0);
        EXPECT_EQ(err, 1);
        // The second failure shows that the log is appended to: two equal lines are expected, not
        // one.
        EXPECT_EQ(sdk.OpenStream(200, 0, 4, &err), 0);
        const std::vector<uint8_t> text = testmedia::readFile(log);
        if (v.dh) {
            EXPECT_TRUE(text.empty());
        } else {
            const std::string line = "qxplay QXPLAY_OpenStream failed \r\n";
            EXPECT_EQ(std::string(text.begin(), text.end()), line + line);
        }
    }
    // The variable belongs to the whole process and would otherwise stay set for later tests.
    unsetenv("ORVANE_QXPLAYER_LOG");
}

TEST_F(QxDhPlayers, OpenStreamTypeOfANegativePortOnlyInQxplayer) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.plugin);
        PlaySdk sdk;
        ASSERT_EQ(sdk.load(v.plugin), "");
        EXPECT_EQ(sdk.SetOpenStreamType(-1, 2, 0), v.dh ? 0 : 1);
        // Both accept port 3 although it was neither taken nor opened here.
        EXPECT_EQ(sdk.SetOpenStreamType(3, 2, 0), 1);
    }
}

TEST_F(QxDhPlayers, AStreamOfTypeTwoKeepsItsPicturesFromTheDecodeCallback) {
    for (const Variant& v : kVariants) {
        // Type 1 is the control: the same stream gives 30 callbacks there, so the 0 of type 2
        // comes from the type and not from a failed decode.
        for (int32_t type : {2, 1}) {
            SCOPED_TRACE(std::string(v.plugin) + " type " + std::to_string(type));
            PlaySdk sdk;
            ASSERT_EQ(sdk.load(v.plugin), "");
            sdk.SetGlobalDecCallBack(countPicture);
            g_pictures = 0;
            int32_t port = -1, err = 0;
            ASSERT_EQ(sdk.GetFreePort(&port, &err), 1);
            // The type is set for the port before its stream is opened.
            ASSERT_EQ(sdk.SetOpenStreamType(port, type, 0), 1);
            ASSERT_EQ(sdk.OpenStream(port, 0, 0, &err), 1);
            ASSERT_EQ(sdk.Play(port, 0, 0, &err), 1);
            std::vector<uint8_t> data = testmedia::framedStream(sample_, v.dh ? "DHAV" : "QXAV");
            ASSERT_EQ(sdk.InputData(port, data.data(), static_cast<int32_t>(data.size()), 0, &err), 1);
            ASSERT_TRUE(waitFor([&] { return sdk.GetPlayedFrames(port, 0) == 30; }));
            // A picture is counted as played just before it is handed to the callback.
            if (type != 2) {
                EXPECT_TRUE(waitFor([&] { return g_pictures == 30; })) << g_pictures;
            }
            EXPECT_EQ(g_pictures, type == 2 ? 0 : 30);
            sdk.CloseStream(port, &err);
            sdk.ReleasePort(port, &err);
        }
    }
}

TEST_F(QxDhPlayers, PlayingTimeAndPlayInfoComeFromTheLibrarysQueries) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.plugin);
        PlaySdk sdk;
        ASSERT_EQ(sdk.load(v.plugin), "");
        int32_t port = -1, err = 0;
        ASSERT_EQ(sdk.GetFreePort(&port, &err), 1);
        ASSERT_EQ(sdk.OpenStream(port, 0, 0, &err), 1);
        EXPECT_EQ(sdk.GetPlayingTime(port, 0), 0);  // no picture yet
        ASSERT_EQ(sdk.Play(port, 0, 0, &err), 1);
        // The first frame is stamped 8:30:05 and each later one a second more, so the 30th and
        // last carries 5 + 29 = 34 seconds.
        const std::vector<uint8_t> data =
            testmedia::framedStream(sample_, v.dh ? "DHAV" : "QXAV", testmedia::packTime(2024, 3, 15, 8, 30, 5));
        ASSERT_EQ(sdk.InputData(port, data.data(), static_cast<int32_t>(data.size()), 0, &err), 1);
        ASSERT_TRUE(waitFor([&] { return sdk.GetPlayedFrames(port, 0) == 30; }));
        std::tm t{};
        // std::tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024.
        t.tm_year = 124, t.tm_mon = 2, t.tm_mday = 15, t.tm_hour = 8, t.tm_min = 30, t.tm_sec = 5 + 29;
        // With -1, mktime works out itself whether daylight saving time applies; the stamp is thus
        // read as local time.
        t.tm_isdst = -1;
        EXPECT_EQ(sdk.GetPlayingTime(port, 0), static_cast<int64_t>(std::mktime(&t)));

        int32_t values[6] = {};
        int32_t returned = 0;
        ASSERT_EQ(sdk.QueryPlayInfo(port, 1, reinterpret_cast<char*>(values), sizeof values, &returned, &err), 1);
        // Six 32-bit numbers, year to second, make 24 bytes. Unlike std::tm they hold the full
        // year and count months from 1.
        EXPECT_EQ(returned, 24);
        EXPECT_EQ(std::vector<int32_t>(values, values + 6), std::vector<int32_t>({2024, 3, 15, 8, 30, 34}));
        ASSERT_EQ(sdk.QueryPlayInfo(port, 2, reinterpret_cast<char*>(values), sizeof values, &returned, &err), 1);
        // Width and height only, 2 * 4 bytes; the values behind them are not part of this answer.
        EXPECT_EQ(returned, 8);
        EXPECT_EQ(values[0], 320);
        EXPECT_EQ(values[1], 240);
        // Any other type is passed as 0, which the library does not know.
        err = 0;
        // err was set to 0 just before, so the code checked next must come from this call.
        EXPECT_EQ(sdk.QueryPlayInfo(port, 9, reinterpret_cast<char*>(values), sizeof values, &returned, &err), 0);
        EXPECT_EQ(err, 2);
        // Too small a buffer is refused, not overrun.
        EXPECT_EQ(sdk.QueryPlayInfo(port, 1, reinterpret_cast<char*>(values), 23, &returned, &err), 0);
        // 23 bytes are one short of the 24 that the six numbers of type 1 take.
        EXPECT_EQ(err, 9);
        sdk.CloseStream(port, &err);
        sdk.ReleasePort(port, &err);
    }
}

TEST_F(QxDhPlayers, RecordingWritesTheStreamAsFedAndSnapshotsFollowTheType) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.plugin);
        PlaySdk sdk;
        ASSERT_EQ(sdk.load(v.plugin), "");
        int32_t port = -1, err = 0;
        ASSERT_EQ(sdk.GetFreePort(&port, &err), 1);
        ASSERT_EQ(sdk.OpenStream(port, 0, 0, &err), 1);
        const std::string record = dir_->file(std::string(v.plugin) + ".dav");
        // Started before the first input, so that the record can hold the stream from its first
        // byte.
        ASSERT_EQ(sdk.StartRecord(port, record.c_str(), 0, &err), 1);
        ASSERT_EQ(sdk.Play(port, 0, 0, &err), 1);
        const std::vector<uint8_t> data = testmedia::readFile(sample_.path);
        for (size_t at = 0; at < data.size(); at += 5000)
            ASSERT_EQ(sdk.InputData(port, data.data() + at, static_cast<int32_t>(std::min<size_t>(5000, data.size() - at)), 0, &err), 1);
        ASSERT_EQ(sdk.StopRecord(port, &err), 1);
        // Read straight after StopRecord with no wait: the file must be complete once that call
        // returns.
        EXPECT_EQ(testmedia::readFile(record), data);
        // 29 is enough because the raw stream is fed without an end-of-stream unit, so nothing
        // marks the 30th picture as complete.
        ASSERT_TRUE(waitFor([&] { return sdk.GetPlayedFrames(port, 0) >= 29; }));

        // Type 2 is JPEG; every other type reaches the library as BMP.
        struct Shot {
            int32_t type;
            uint8_t first, second;
        };
        // Told apart by their first two bytes: a JPEG file starts with FF D8, a BMP file with the
        // letters BM. Type 5 stands for the other values.
        for (const Shot& s : {Shot{2, 0xFF, 0xD8}, Shot{1, 'B', 'M'}, Shot{5, 'B', 'M'}}) {
            // The name has no extension, for example qxplayer2, so the type argument alone can
            // select the format.
            const std::string path = dir_->file(std::string(v.plugin) + std::to_string(s.type));
            ASSERT_EQ(sdk.CapturePicture(port, path.c_str(), s.type, &err), 1);
            const std::vector<uint8_t> bytes = testmedia::readFile(path);
            ASSERT_GT(bytes.size(), 2u);
            EXPECT_EQ(bytes[0], s.first);
            EXPECT_EQ(bytes[1], s.second);
        }
        err = 0;
        // The directory "missing" was never created, so the picture cannot be written and the
        // capture has to report it.
        EXPECT_EQ(sdk.CapturePicture(port, dir_->file("missing/dir.bmp").c_str(), 1, &err), 0);
        EXPECT_EQ(err, 10);
        sdk.CloseStream(port, &err);
        sdk.ReleasePort(port, &err);
    }
}

}  // namespace
