// hikplayer's own handling: the stream opens with the header of the first buffer, a play
// request made before waits for it, short or broken first buffers are refused and the next
// buffer tries again, and snapshots of an unknown type write nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <thread>
#include <mutex>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "plugin_host.h"
#include "test_media.h"
#include "wait_for.h"

using testmedia::VideoCodec;
using testmedia::waitFor;

namespace {

std::atomic<int> g_pictures{0};
// A second port that plays the same stream freely, counted apart: its pictures pace a check
// that another port shows nothing more.
std::atomic<int32_t> g_pacePort{-1};
std::atomic<int> g_pacePictures{0};
void countPicture(int32_t port, const char*, int32_t, PlaySDK_FrameInfo*, int32_t, intptr_t) {
    if (port == g_pacePort)
        ++g_pacePictures;
    else
        ++g_pictures;
}

constexpr int32_t kParamError = 2;
constexpr int32_t kHeaderError = 6;
constexpr int32_t kNoPicture = 8;

class HikPlayer : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        unsetenv("DISPLAY");  // windows are drawn into memory frames
        dir_ = new testmedia::TempDir;
        sample_ = testmedia::makeSample(dir_->path(), VideoCodec::H264, 320, 240, 30);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

protected:
    void SetUp() override {
        ASSERT_FALSE(sample_.path.empty());
        ASSERT_EQ(sdk.load("hikplayer"), "");
        sdk.SetGlobalDecCallBack(countPicture);
        g_pictures = 0;
        ASSERT_EQ(sdk.GetFreePort(&port, &err), 1);
        ASSERT_EQ(sdk.OpenStream(port, 1 << 20, 0, &err), 1);
        header = testmedia::hikHeader(VideoCodec::H264, 320, 240, 25);
        data = testmedia::readFile(sample_.path);
        const auto eos = testmedia::endOfStream(VideoCodec::H264);
        data.insert(data.end(), eos.begin(), eos.end());
    }
    void TearDown() override {
        sdk.CloseStream(port, &err);
        sdk.ReleasePort(port, &err);
    }
    // The whole sample in buffers of header + 4000 bytes; the results of each input.
    std::vector<int32_t> feedAll() { return feedAll(port); }
    std::vector<int32_t> feedAll(int32_t target) {
        std::vector<int32_t> results;
        for (size_t at = 0; at < data.size(); at += 4000) {
            std::vector<uint8_t> buffer = header;
            buffer.insert(buffer.end(), data.begin() + static_cast<long>(at),
                          data.begin() + static_cast<long>(std::min(at + 4000, data.size())));
            results.push_back(sdk.InputData(target, buffer.data(), static_cast<int32_t>(buffer.size()), 0, &err));
        }
        return results;
    }
    bool allOk(const std::vector<int32_t>& results) {
        return std::all_of(results.begin(), results.end(), [](int32_t r) { return r == 1; });
    }

    static testmedia::TempDir* dir_;
    static testmedia::Sample sample_;
    PlaySdk sdk;
    int32_t port = -1;
    int32_t err = 0;
    std::vector<uint8_t> header, data;
};
testmedia::TempDir* HikPlayer::dir_ = nullptr;
testmedia::Sample HikPlayer::sample_;

TEST_F(HikPlayer, PlayBeforeTheFirstInputWaitsForTheStreamToOpen) {
    ASSERT_EQ(sdk.Play(port, 0, 0, &err), 1);  // stored: nothing is open yet
    EXPECT_EQ(sdk.GetPlayedFrames(port, 0), 0);
    // A header alone opens the stream and feeds nothing.
    EXPECT_EQ(sdk.InputData(port, header.data(), 40, 0, &err), 1);
    // On the opened stream a header alone feeds nothing and answers 0.
    EXPECT_EQ(sdk.InputData(port, header.data(), 40, 0, &err), 0);
    ASSERT_TRUE(allOk(feedAll()));
    ASSERT_TRUE(waitFor([&] { return g_pictures == 30; })) << g_pictures;
}

TEST_F(HikPlayer, AFirstBufferShorterThanTheHeaderIsRefusedAndTheNextOneOpens) {
    ASSERT_EQ(sdk.Play(port, 0, 0, &err), 1);
    for (size_t length : {size_t{1}, size_t{10}, size_t{39}}) {
        SCOPED_TRACE(length);
        // Exactly `length` bytes on the heap: reading past them would not go unnoticed.
        std::unique_ptr<unsigned char[]> shortBuffer(new unsigned char[length]);
        std::memcpy(shortBuffer.get(), header.data(), length);
        err = 0;
        EXPECT_EQ(sdk.InputData(port, shortBuffer.get(), static_cast<int32_t>(length), 0, &err), 0);
        EXPECT_EQ(err, kParamError);
    }
    ASSERT_TRUE(allOk(feedAll()));
    ASSERT_TRUE(waitFor([&] { return g_pictures == 30; })) << g_pictures;
}

TEST_F(HikPlayer, AFailedFirstOpenIsTriedAgainWithTheNextBuffer) {
    ASSERT_EQ(sdk.Play(port, 0, 0, &err), 1);
    std::vector<uint8_t> broken(40, 0x5A);  // no stream header
    broken.insert(broken.end(), data.begin(), data.begin() + 100);
    err = 0;
    EXPECT_EQ(sdk.InputData(port, broken.data(), static_cast<int32_t>(broken.size()), 0, &err), 0);
    EXPECT_EQ(err, kHeaderError);
    ASSERT_TRUE(allOk(feedAll()));
    ASSERT_TRUE(waitFor([&] { return g_pictures == 30; })) << g_pictures;
}

TEST_F(HikPlayer, SnapshotsWriteBmpOrJpegAndNothingForAnUnknownType) {
    const std::string bmp = dir_->file("shot.bmp"), jpg = dir_->file("shot.jpg"), other = dir_->file("shot.xyz");
    err = 0;
    EXPECT_EQ(sdk.CapturePicture(port, bmp.c_str(), 1, &err), 0);  // nothing decoded yet
    EXPECT_EQ(err, kNoPicture);
    EXPECT_TRUE(testmedia::readFile(bmp).empty());

    ASSERT_EQ(sdk.Play(port, 0, 0, &err), 1);
    ASSERT_TRUE(allOk(feedAll()));
    ASSERT_TRUE(waitFor([&] { return g_pictures == 30; }));

    ASSERT_EQ(sdk.CapturePicture(port, bmp.c_str(), 1, &err), 1);
    const std::vector<uint8_t> b = testmedia::readFile(bmp);
    ASSERT_EQ(b.size(), 54u + 320 * 240 * 3);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 2), "BM");
    ASSERT_EQ(sdk.CapturePicture(port, jpg.c_str(), 2, &err), 1);
    const std::vector<uint8_t> j = testmedia::readFile(jpg);
    ASSERT_GT(j.size(), 4u);
    EXPECT_EQ(j[0], 0xFF);
    EXPECT_EQ(j[1], 0xD8);
    EXPECT_EQ(j[j.size() - 2], 0xFF);
    EXPECT_EQ(j[j.size() - 1], 0xD9);

    for (int32_t type : {0, 3, -1}) {
        SCOPED_TRACE(type);
        err = 0;
        EXPECT_EQ(sdk.CapturePicture(port, other.c_str(), type, &err), 0);
        EXPECT_EQ(err, kParamError);
        EXPECT_EQ(access(other.c_str(), F_OK), -1);  // no empty file
    }
    // An existing file of that name is left as it was.
    ASSERT_TRUE(testmedia::writeFile(other, {'k', 'e', 'e', 'p'}));
    EXPECT_EQ(sdk.CapturePicture(port, other.c_str(), 3, &err), 0);
    EXPECT_EQ(testmedia::readFile(other), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
}

TEST_F(HikPlayer, PlayingTimeIsTheFramesLocalDateAndTime) {
    EXPECT_EQ(sdk.GetPlayingTime(port, 0), 0);  // nothing shown yet
    ASSERT_EQ(sdk.Play(port, 0, 0, &err), 1);
    // Framed data behind the hik header carries a time word per frame: 2024-03-15 08:30:05 on.
    data = testmedia::framedStream(sample_, "QXAV", testmedia::packTime(2024, 3, 15, 8, 30, 5));
    ASSERT_TRUE(allOk(feedAll()));
    ASSERT_TRUE(waitFor([&] { return g_pictures == 30; }));
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 15;
    t.tm_hour = 8;
    t.tm_min = 30;
    t.tm_sec = 5 + 29;
    t.tm_isdst = -1;
    EXPECT_EQ(sdk.GetPlayingTime(port, 0), static_cast<int64_t>(std::mktime(&t)));
}

TEST_F(HikPlayer, ReleasingAPortForgetsItsRequests) {
    // Requests before the stream plays answer 1 whatever the library says.
    EXPECT_EQ(sdk.Fast(port, &err), 1);
    EXPECT_EQ(sdk.Slow(port, &err), 1);
    EXPECT_EQ(sdk.PlayOneByOne(port, &err), 1);
    EXPECT_EQ(sdk.PlaySound(port, &err), 1);
    ASSERT_EQ(sdk.Play(port, 0, 0, &err), 1);
    ASSERT_TRUE(allOk(feedAll()));
    // The single-step request was carried out when the stream opened: one picture, then it waits.
    ASSERT_TRUE(waitFor([&] { return g_pictures >= 1; }));
    // While a free-running port plays the whole stream, the stepped one shows nothing more.
    int32_t pace = -1;
    ASSERT_EQ(sdk.GetFreePort(&pace, &err), 1);
    ASSERT_EQ(sdk.OpenStream(pace, 1 << 20, 0, &err), 1);
    g_pacePictures = 0;
    g_pacePort = pace;
    ASSERT_EQ(sdk.Play(pace, 0, 0, &err), 1);
    ASSERT_TRUE(allOk(feedAll(pace)));
    ASSERT_TRUE(waitFor([&] { return g_pacePictures == 30; })) << g_pacePictures;
    EXPECT_EQ(g_pictures, 1) << "the stepped port went on by itself";
    ASSERT_EQ(sdk.CloseStream(pace, &err), 1);
    ASSERT_EQ(sdk.ReleasePort(pace, &err), 1);
    g_pacePort = -1;
    // Now that it plays, requests answer what the library says.
    EXPECT_EQ(sdk.PlayOneByOne(port, &err), 1);
    ASSERT_TRUE(waitFor([&] { return g_pictures == 2; }));
    EXPECT_EQ(sdk.Pause(port, 0, &err), 1);  // free running again
    ASSERT_TRUE(waitFor([&] { return g_pictures == 30; }));

    // After the port is given back and taken again, the next stream replays nothing.
    ASSERT_EQ(sdk.CloseStream(port, &err), 1);
    ASSERT_EQ(sdk.ReleasePort(port, &err), 1);
    ASSERT_EQ(sdk.GetFreePort(&port, &err), 1);
    ASSERT_EQ(sdk.OpenStream(port, 1 << 20, 0, &err), 1);
    g_pictures = 0;
    ASSERT_EQ(sdk.Play(port, 0, 0, &err), 1);
    ASSERT_TRUE(allOk(feedAll()));
    ASSERT_TRUE(waitFor([&] { return g_pictures == 30; })) << g_pictures;
}

struct DrawCall {
    int32_t port;
    uintptr_t deviceContext;
    intptr_t drawUser, user;
};
std::mutex g_drawMutex;
std::vector<DrawCall> g_draws;
void onDraw(int32_t port, uintptr_t dc, intptr_t drawUser, intptr_t user) {
    std::lock_guard<std::mutex> lock(g_drawMutex);
    g_draws.push_back({port, dc, drawUser, user});
}
std::atomic<int> g_indexed{0};
std::atomic<intptr_t> g_indexUser{0};
std::thread::id g_indexThread;
void onFileIndexed(int32_t, intptr_t user) {
    g_indexUser = user;
    g_indexThread = std::this_thread::get_id();
    ++g_indexed;
}

TEST_F(HikPlayer, DrawAndFileIndexCallbacksComeThroughTheirAdapters) {
    sdk.Init(0x99);
    {
        std::lock_guard<std::mutex> lock(g_drawMutex);
        g_draws.clear();
    }
    ASSERT_EQ(sdk.RigisterDrawFun(port, onDraw, 0x44, &err), 1);
    const PlaySDK_HWND window = 0x6001;
    ASSERT_EQ(sdk.Play(port, window, 0, &err), 1);
    ASSERT_TRUE(allOk(feedAll()));
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(g_drawMutex);
        return g_draws.size() == 30;
    }));
    {
        std::lock_guard<std::mutex> lock(g_drawMutex);
        EXPECT_EQ(g_draws[0].port, port);
        EXPECT_EQ(g_draws[0].deviceContext, window);
        EXPECT_EQ(g_draws[0].drawUser, 0x44);
        EXPECT_EQ(g_draws[0].user, 0x99);
    }
    EXPECT_EQ(g_pictures, 0);  // a window, no decode callback asked for
    sdk.RigisterDrawFun(port, nullptr, 0, &err);

    // The file index is announced from the library's thread, not inside the call.
    const std::string path = dir_->file("indexed.dav");
    std::vector<uint8_t> file = header;
    file.insert(file.end(), data.begin(), data.end());
    ASSERT_TRUE(testmedia::writeFile(path, file));
    int32_t filePort = -1;
    ASSERT_EQ(sdk.GetFreePort(&filePort, &err), 1);
    g_indexed = 0;
    ASSERT_EQ(sdk.SetFileRefCallBack(filePort, onFileIndexed, 0x21, &err), 1);
    ASSERT_EQ(sdk.OpenFile(filePort, path.c_str(), &err), 1);
    ASSERT_TRUE(waitFor([&] { return g_indexed == 1; }));
    EXPECT_EQ(g_indexUser, 0x21);
    EXPECT_NE(g_indexThread, std::this_thread::get_id());
    EXPECT_EQ(sdk.GetFileTotalFrames(filePort, 0), 30);
    sdk.CloseFile(filePort, &err);
    sdk.ReleasePort(filePort, &err);
}

TEST_F(HikPlayer, AStreamOfTypeTwoPlaysWithoutTheDecodeCallback) {
    ASSERT_EQ(sdk.SetOpenStreamType(port, 2, 0), 1);
    ASSERT_EQ(sdk.Play(port, 0, 0, &err), 1);
    ASSERT_TRUE(allOk(feedAll()));
    ASSERT_TRUE(waitFor([&] { return sdk.GetPlayedFrames(port, 0) == 30; }));
    EXPECT_EQ(g_pictures, 0);

    // The type goes with the port's release: the port handed out next decodes to the callback.
    sdk.CloseStream(port, &err);
    ASSERT_EQ(sdk.ReleasePort(port, &err), 1);
    ASSERT_EQ(sdk.GetFreePort(&port, &err), 1);
    ASSERT_EQ(sdk.OpenStream(port, 1 << 20, 0, &err), 1);
    ASSERT_EQ(sdk.Play(port, 0, 0, &err), 1);
    ASSERT_TRUE(allOk(feedAll()));
    ASSERT_TRUE(waitFor([&] { return g_pictures == 30; })) << g_pictures;
}

}  // namespace
