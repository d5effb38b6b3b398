// The decoding core behind the three player libraries: streams and record files decode to
// exactly ffmpeg's pictures, windows without a display get memory frames, and the play
// controls, snapshots and errors behave as a player's caller relies on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <thread>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "picture.h"
#include "player.h"
#include "port_table.h"
#include "video_sink.h"
#include "test_media.h"
#include "wait_for.h"

using namespace playcore;
using testmedia::VideoCodec;
using testmedia::waitFor;

namespace {

// One set of encoded samples with ffmpeg's own MD5 for each decoded picture, in picture order, so
// entry i is the reference for zero-based picture i. The tests share it and treat it as read-only
// apart from adding files to the folder.
struct Media {
    testmedia::TempDir dir;
    testmedia::Sample h264, h265, bars;
    std::vector<std::string> md5264, md5265, md5bars;
};
// Made once for the suite and deleted in the suite's tear-down, so tests may keep plain pointers
// into it for their whole run.
Media* g_media = nullptr;

// Collects the pictures a player hands to its decode callback.
struct Collector {
    // Guards the three containers below: the player's thread fills them while the test thread
    // polls count(). It is not recursive, so count() must not be called while a test holds it.
    std::mutex mutex;
    std::vector<std::string> md5s;
    std::set<std::thread::id> threads;
    std::vector<PictureInfo> infos;

    // The returned callback keeps a bare pointer to this Collector, which therefore has to outlive
    // every call the player can still make.
    Player::PictureCallback callback() {
        return [this](const uint8_t* yv12, int size, const PictureInfo& info) {
            // YV12 stores the V plane before U. The reference sums are over I420, so the chroma
            // planes change places before hashing.
            const std::vector<uint8_t> i420 = testmedia::yv12ToI420(yv12, info.width, info.height);
            EXPECT_EQ(static_cast<size_t>(size), i420.size());
            std::lock_guard<std::mutex> lock(mutex);
            md5s.push_back(testmedia::md5Hex(i420.data(), i420.size()));
            threads.insert(std::this_thread::get_id());
            infos.push_back(info);
        };
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return md5s.size();
    }
};

// Encoding is slow, so the samples are made once per suite, while each test builds its own player
// and shares no playing state with the others.
class PlayerCore : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        unsetenv("DISPLAY");  // windows become memory frames
        g_media = new Media;
        const std::string d = g_media->dir.path();
        testmedia::run("mkdir -p '" + d + "/a' '" + d + "/b' '" + d + "/c'");
        g_media->h264 = testmedia::makeSample(d + "/a", VideoCodec::H264, 320, 240, 50);
        g_media->md5264 = testmedia::frameMd5s(g_media->h264);
        g_media->h265 = testmedia::makeSample(d + "/b", VideoCodec::H265, 320, 240, 50);
        g_media->md5265 = testmedia::frameMd5s(g_media->h265);
        // The bars are a still test pattern. Snapshot checks can compare against one fixed picture
        // without knowing exactly which of the ten is on show.
        g_media->bars = testmedia::makeSample(d + "/c", VideoCodec::H264, 320, 240, 10, "smptebars");
        g_media->md5bars = testmedia::frameMd5s(g_media->bars);
    }
    static void TearDownTestSuite() {
        delete g_media;
        g_media = nullptr;
    }

protected:
    // A fatal failure here keeps the test body from running, so bodies can index the 50 H.264 sums
    // unchecked. The H.265 sample is checked only by the cases that use it.
    void SetUp() override {
        ASSERT_FALSE(g_media->h264.path.empty()) << "ffmpeg could not make the H.264 sample";
        ASSERT_EQ(g_media->md5264.size(), 50u);
    }
    std::shared_ptr<Player> newPlayer() { return std::make_shared<Player>(0); }

    // Feeds bytes in chunks the way a live source delivers them, waiting while the source
    // buffer is full.
    static void feed(Player& p, const std::vector<uint8_t>& bytes, size_t chunk = 4096) {
        // A refused chunk is offered again from the same position, so no byte is lost or repeated.
        // Something has to drain the buffer meanwhile: with a player that is not playing, a full
        // buffer would keep this loop going for ever.
        for (size_t at = 0; at < bytes.size();) {
            // The last chunk is the remainder: 10000 bytes go in as 4096, 4096 and 1808.
            const size_t n = std::min(chunk, bytes.size() - at);
            if (p.inputData(bytes.data() + at, n)) {
                at += n;
            } else {
                // Full is the one refusal worth waiting out. A fatal assertion leaves only this
                // helper, so the calling test carries on and usually fails at its next wait.
                ASSERT_EQ(p.lastError(), kErrBufferFull);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    }

    // Lays out a file as optional header, body, then a 16-byte trailer. The header names H.264 at
    // 320x240 and 25 pictures a second whatever the body holds, so it suits only bodies cut from
    // that sample.
    std::string writeRecordFile(const std::string& name, const std::vector<uint8_t>& body, bool hikHeader) {
        std::vector<uint8_t> file;
        if (hikHeader) file = testmedia::hikHeader(VideoCodec::H264, 320, 240, 25);
        file.insert(file.end(), body.begin(), body.end());
        // The text takes 13 bytes and the array's other three are zero. All 16 are written, so the
        // padding is part of the trailer.
        const char trailer[16] = "manufactory:1";
        file.insert(file.end(), trailer, trailer + 16);
        const std::string path = g_media->dir.file(name);
        EXPECT_TRUE(testmedia::writeFile(path, file));
        return path;
    }
};

TEST_F(PlayerCore, LiveStreamsDecodeToFfmpegsPicturesOnTheWorkerThread) {
    // `framed` wraps the sample in a container and `hikHeader` passes a header to openStream. The
    // sums are the same for every wrapping of a sample, since wrapping must not change a picture.
    struct Case {
        const char* name;
        const testmedia::Sample* sample;
        const std::vector<std::string>* md5s;
        bool framed;
        bool hikHeader;
        int openMode;
    };
    const Case cases[] = {
        {"H.264 Annex B", &g_media->h264, &g_media->md5264, false, false, 0},
        {"H.264 behind a hik header", &g_media->h264, &g_media->md5264, false, true, 0},
        {"H.264 QXAV frames", &g_media->h264, &g_media->md5264, true, false, 0},
        {"H.264 QXAV frames, recorded-data mode", &g_media->h264, &g_media->md5264, true, false, 1},
        {"H.265 Annex B", &g_media->h265, &g_media->md5265, false, false, 0},
        {"H.265 DHAV frames", &g_media->h265, &g_media->md5265, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Debian's ffmpeg encodes both codecs: a missing sample is a broken test set-up.
        ASSERT_FALSE(c.sample->path.empty()) << "ffmpeg could not encode the sample";
        auto player = newPlayer();
        Collector got;
        player->setDecodeCallback(got.callback());
        ASSERT_TRUE(player->setStreamOpenMode(c.openMode));
        std::vector<uint8_t> header;
        // Without a header the vector stays empty and openStream gets a length of zero, leaving
        // the player to find the format in the data itself.
        if (c.hikHeader) header = testmedia::hikHeader(c.sample->codec, 320, 240, 25);
        ASSERT_TRUE(player->openStream(header.data(), header.size(), 0));
        ASSERT_TRUE(player->play(0));
        std::vector<uint8_t> bytes = c.framed ? testmedia::framedStream(*c.sample, c.sample->codec == VideoCodec::H264 ? "QXAV" : "DHAV")
                                              : testmedia::readFile(c.sample->path);
        // Annex B carries no lengths: a picture is known to be complete only when something
        // follows it. The end-of-stream unit closes the last one, without which the wait for all
        // 50 could stall at 49.
        if (!c.framed) {
            const auto eos = testmedia::endOfStream(c.sample->codec);
            bytes.insert(bytes.end(), eos.begin(), eos.end());
        }
        feed(*player, bytes);
        if (c.openMode == 0) {
            ASSERT_TRUE(waitFor([&] { return got.count() == c.md5s->size(); })) << got.count();
        } else {
            // Recorded-data mode keeps a few pictures in the decoder threads while data may follow.
            ASSERT_TRUE(waitFor([&] { return got.count() >= c.md5s->size() / 2; })) << got.count();
        }
        // Close before taking the lock. A callback needs the same mutex, so a close that waited
        // for the worker while the test held it would never return.
        ASSERT_TRUE(player->closeStream());
        std::lock_guard<std::mutex> lock(got.mutex);
        for (size_t i = 0; i < got.md5s.size(); ++i) ASSERT_EQ(got.md5s[i], (*c.md5s)[i]) << "picture " << i;
        // No picture may have been delivered on the thread that called play and inputData.
        EXPECT_EQ(got.threads.count(std::this_thread::get_id()), 0u);
        EXPECT_EQ(got.infos.front().type, kFrameTypeYv12);
        EXPECT_EQ(got.infos.front().width, 320);
        // frameNum counts from 1 while stamps count from 0 in milliseconds, so the eleventh
        // picture, at index 10, is stamped 10 * 40 = 400.
        EXPECT_EQ(got.infos.front().frameNum, 1);
        EXPECT_EQ(got.infos[10].stamp, 400);  // 25 pictures a second
        EXPECT_EQ(player->playedFrames(), got.md5s.size());
    }
}

TEST_F(PlayerCore, WindowsWithoutADisplayGetMemoryFramesWithRegionsAndColour) {
    const testmedia::Sample& s = g_media->bars;
    // The handles are only keys for looking up memory frames; no such windows exist. Each test
    // uses its own values.
    const uintptr_t window = 0x51001, zoomWindow = 0x51002;
    // The exact `presented` counts below need a fresh start, so anything kept under these handles
    // is dropped first.
    forgetMemoryFrame(window);
    forgetMemoryFrame(zoomWindow);
    auto player = newPlayer();
    ASSERT_TRUE(player->openStream(nullptr, 0, 0));
    // Left, top, right, bottom with the far edges excluded: 260 - 100 and 200 - 40 give a 160x160
    // cut-out.
    const Rect crop{100, 40, 260, 200};
    // Set before play, so the zoom window also gets all ten pictures. Region 0 is the window given
    // to play(), which is why the extra one uses 1.
    ASSERT_TRUE(player->setDisplayRegion(1, &crop, zoomWindow, true));
    ASSERT_TRUE(player->play(window));
    std::vector<uint8_t> bytes = testmedia::readFile(s.path);
    const auto eos = testmedia::endOfStream(s.codec);
    bytes.insert(bytes.end(), eos.begin(), eos.end());
    feed(*player, bytes);

    MemoryFrame shown, zoomed;
    ASSERT_TRUE(waitFor([&] { return readMemoryFrame(window, &shown) && shown.presented == 10; }));
    // With colours untouched, the window's picture matches the decoder's output byte for byte.
    EXPECT_EQ(testmedia::md5Hex(shown.i420.data(), shown.i420.size()), g_media->md5bars.back());
    // The zoom window has its own count and is waited for separately, as the main window reaching
    // ten does not prove this one has.
    ASSERT_TRUE(waitFor([&] { return readMemoryFrame(zoomWindow, &zoomed) && zoomed.presented == 10; }));
    ASSERT_EQ(zoomed.width, 160);
    ASSERT_EQ(zoomed.height, 160);
    // Compares luma at 130 spread-out points. Zoomed (13, 17) is byte 17 * 160 + 13 = 2733 and
    // must equal picture point (113, 57), byte 57 * 320 + 113 = 18353. A wrong offset on either
    // axis shows up at the edges of the bars.
    for (int y = 0; y < 160; y += 17)
        for (int x = 0; x < 160; x += 13)
            ASSERT_EQ(zoomed.i420[y * 160 + x], shown.i420[(y + 40) * 320 + x + 100]) << x << "," << y;

    // Brighter and with more contrast: the picture on show changes at once, even when paused.
    auto meanLuma = [](const MemoryFrame& f) {
        // Only the first width * height bytes are summed: that is the Y plane, with chroma behind
        // it.
        double sum = 0;
        for (int i = 0; i < f.width * f.height; ++i) sum += f.i420[i];
        return sum / (f.width * f.height);
    };
    // All ten pictures are out and the player is paused, so an eleventh presentation can come only
    // from redrawing for the new colour.
    ASSERT_TRUE(player->pause(true));
    Colour brighter;
    // Only brightness is changed. The contrast of 64 read back below is the value a default Colour
    // carries.
    brighter.brightness = 100;
    ASSERT_TRUE(player->setColour(0, brighter));
    MemoryFrame adjusted;
    ASSERT_TRUE(waitFor([&] { return readMemoryFrame(window, &adjusted) && adjusted.presented == 11; }));
    EXPECT_GT(meanLuma(adjusted), meanLuma(shown) + 30);
    Colour read;
    ASSERT_TRUE(player->colour(0, &read));
    EXPECT_EQ(read.brightness, 100);
    EXPECT_EQ(read.contrast, 64);

    struct BadColour {
        int region;
        Colour colour;
    };
    Colour tooHigh;
    tooHigh.hue = 129;
    // One bad value per case: hue just above its limit with a good region, then a default colour
    // with the region one below and one above the valid 0 to kMaxDisplayRegions - 1.
    for (const BadColour& b : {BadColour{0, tooHigh}, BadColour{-1, Colour{}}, BadColour{kMaxDisplayRegions, Colour{}}}) {
        EXPECT_FALSE(player->setColour(b.region, b.colour));
        EXPECT_EQ(player->lastError(), kErrParam);
    }
    EXPECT_FALSE(player->setDisplayRegion(2, &crop, 0, true));  // a region needs a window
    EXPECT_EQ(player->lastError(), kErrParam);
}

TEST_F(PlayerCore, SnapshotsAreRealBmpAndJpegFilesOfThePictureOnShow) {
    const testmedia::Sample& s = g_media->bars;
    auto player = newPlayer();
    std::vector<uint8_t> out;
    ASSERT_TRUE(player->openStream(nullptr, 0, 0));
    // An open stream alone is not enough: until a picture has been decoded there is nothing to
    // save.
    EXPECT_FALSE(player->snapshot(false, &out));
    EXPECT_EQ(player->lastError(), kErrNoPicture);
    ASSERT_TRUE(player->play(0));
    feed(*player, testmedia::readFile(s.path));
    // No end-of-stream unit was fed, so the last picture may be held back. Waiting for five of the
    // ten avoids depending on it.
    ASSERT_TRUE(waitFor([&] { return player->playedFrames() >= 5; }));
    int w = 0, h = 0;
    ASSERT_TRUE(player->pictureSize(&w, &h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);

    const std::string bmpPath = g_media->dir.file("snap.bmp"), jpgPath = g_media->dir.file("snap.jpg");
    ASSERT_TRUE(player->snapshotToFile(bmpPath, false));
    ASSERT_TRUE(player->snapshotToFile(jpgPath, true));

    const std::vector<uint8_t> bmp = testmedia::readFile(bmpPath);
    // 54 bytes of headers (14 + 40), then 240 rows of 960 bytes. BMP pads rows to a multiple of
    // four and 960 already is one, so the total is exactly 230454.
    ASSERT_EQ(bmp.size(), 54u + 320 * 3 * 240);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(bmp[28], 24);  // bits per pixel
    // The bars as ffmpeg shows them (BMP rows run bottom-up, pixels are BGR).
    const std::vector<uint8_t> rgb = testmedia::frameRgb(s, 4, 320, 240);
    ASSERT_EQ(rgb.size(), 320u * 240 * 3);
    double diff = 0;
    // Row y of the reference is row 239 - y of the file, and 2 - c swaps red and blue. The red of
    // the top-left pixel is bmp[54 + 239 * 960 + 2], byte 229496, against rgb[0].
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            for (int c = 0; c < 3; ++c)
                diff += std::abs(int(bmp[54 + (239 - y) * 960 + x * 3 + (2 - c)]) - int(rgb[(y * 320 + x) * 3 + c]));
    // Two YUV to RGB conversions may round differently, so an average gap below 4 of 255 levels is
    // allowed. Swapped channels or upside-down rows would go far beyond it.
    EXPECT_LT(diff / (320 * 240 * 3), 4.0);

    std::string probe;
    // An outside program reads the JPEG, so the check does not rest on the player's own code. The
    // comparison includes the newline that ffprobe prints.
    ASSERT_TRUE(testmedia::run("ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 '" + jpgPath + "'", &probe));
    EXPECT_EQ(probe, "mjpeg,320,240\n");

    // A file that cannot be written: failure, and nothing is left behind.
    const std::string badPath = g_media->dir.file("no-such-folder/snap.bmp");
    EXPECT_FALSE(player->snapshotToFile(badPath, false));
    EXPECT_EQ(player->lastError(), kErrWriteFile);
}

TEST_F(PlayerCore, RecordFilesPlayToTheEndAndReportItFromTheWorker) {
    const std::vector<uint8_t> sample = testmedia::readFile(g_media->h264.path);
    const uint32_t start = testmedia::packTime(2024, 3, 15, 8, 30, 5);
    struct Case {
        const char* name;
        std::string path;
        bool timed;
    };
    const Case cases[] = {
        {"hik header, Annex B, trailer", writeRecordFile("a.dav", sample, true), false},
        {"QXAV frames with times, trailer", writeRecordFile("b.dav", testmedia::framedStream(g_media->h264, "QXAV", start), false), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = newPlayer();
        Collector got;
        std::atomic<int> ends{0}, indexed{0};
        // Written on whichever thread runs the callback and read by the test, hence atomic.
        std::atomic<bool> endOnCaller{false};
        const auto caller = std::this_thread::get_id();
        player->setDecodeCallback(got.callback());
        player->setFileEndCallback([&] {
            if (std::this_thread::get_id() == caller) endOnCaller = true;
            ++ends;
        });
        player->setFileIndexCallback([&] { ++indexed; });
        ASSERT_TRUE(player->openFile(c.path));
        // The frame count is ready as soon as openFile returns, without waiting for the index
        // callback.
        EXPECT_EQ(player->totalFrames(), 50u);
        // 50 pictures at 25 a second last 2 seconds. The timed file gives 2 as well, although its
        // time words run over 49 steps.
        EXPECT_EQ(player->fileTimeSeconds(), 2u);
        ASSERT_TRUE(waitFor([&] { return indexed == 1; }));
        ASSERT_TRUE(player->play(0));
        // The end is reported once, after the last picture: the very next lines expect position
        // 1.0 and all 50 pictures without further waiting.
        ASSERT_TRUE(waitFor([&] { return ends == 1; }));
        EXPECT_FALSE(endOnCaller);
        EXPECT_EQ(player->playPos(), 1.0f);
        // count() takes the mutex itself, so it has to come before the lock on the next line.
        ASSERT_EQ(got.count(), 50u);
        std::lock_guard<std::mutex> lock(got.mutex);
        EXPECT_EQ(got.md5s, g_media->md5264);
        if (c.timed) {
            // The time word goes up by one per picture in this file, so the fiftieth carries start
            // + 49. A file without times reports 0.
            EXPECT_EQ(player->currentTimeWord(), start + 49);
        } else {
            EXPECT_EQ(player->currentTimeWord(), 0u);
        }
    }

    auto player = newPlayer();
    EXPECT_FALSE(player->openFile(g_media->dir.file("missing.dav")));
    EXPECT_EQ(player->lastError(), kErrOpenFile);
    const std::string junk = g_media->dir.file("junk.dav");
    // A file that opens but holds nothing recognisable gives the header error, distinct from the
    // open error for a missing file.
    testmedia::writeFile(junk, std::vector<uint8_t>(1000, 0x42));
    EXPECT_FALSE(player->openFile(junk));
    EXPECT_EQ(player->lastError(), kErrStreamHeader);
}

TEST_F(PlayerCore, SeeksAndStepsShowTheRequestedPicture) {
    const std::string path = writeRecordFile("seek.dav", testmedia::readFile(g_media->h264.path), true);
    const uintptr_t window = 0x52001;
    forgetMemoryFrame(window);
    auto player = newPlayer();
    ASSERT_TRUE(player->openFile(path));
    ASSERT_TRUE(player->play(window));
    // Paused, so the picture changes only when a step asks for it and stays there long enough to
    // be checked.
    ASSERT_TRUE(player->pause(true));
    // Gives an empty string while the window has no picture yet. That equals no MD5, so the wait
    // simply goes on.
    auto shownMd5 = [&] {
        MemoryFrame f;
        return readMemoryFrame(window, &f) ? testmedia::md5Hex(f.i420.data(), f.i420.size()) : std::string();
    };
    struct Step {
        const char* name;
        std::function<bool()> action;
        uint32_t expectedFrame;
    };
    // The steps run in order on one player, each from where the last one ended: 37, 38, 37, then
    // 0.5 * 50 = 25, then 3 and 2. Reordering them changes the expected frames of the relative
    // steps.
    const Step steps[] = {
        {"to frame 37 (after the second key frame)", [&] { return player->setCurrentFrame(37); }, 37},
        {"one forward", [&] { return player->stepForward(); }, 38},
        {"one back", [&] { return player->stepBackward(); }, 37},
        {"to the middle", [&] { return player->setPlayPos(0.5f); }, 25},
        {"to frame 3 (before it)", [&] { return player->setCurrentFrame(3); }, 3},
        {"one back again", [&] { return player->stepBackward(); }, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(s.action());
        // Number and pixels must agree: the frame number alone could be right while the window
        // still shows the picture before. Frames count from 0 here, matching the MD5 list.
        ASSERT_TRUE(waitFor([&] { return player->currentFrame() == s.expectedFrame && shownMd5() == g_media->md5264[s.expectedFrame]; }, 10))
            << player->currentFrame();
    }
    // The position is frame over total, so frame 2 of 50 gives 0.04.
    EXPECT_NEAR(player->playPos(), 2.0f / 50, 1e-6);
    // Frames run from 0 to 49, which makes 50 the first refused.
    EXPECT_FALSE(player->setCurrentFrame(50));
    EXPECT_EQ(player->lastError(), kErrParam);
    EXPECT_FALSE(player->setPlayPos(1.5f));
    EXPECT_EQ(player->lastError(), kErrParam);
}

TEST_F(PlayerCore, CallsOutOfOrderAndFullBuffersFailWithTheirErrors) {
    auto player = newPlayer();
    const std::vector<uint8_t> data(64 * 1024, 0x33);
    const std::vector<uint8_t> badHeader(40, 0x11);
    struct Case {
        const char* name;
        std::function<bool()> call;
        PlayError error;
    };
    // All run on one player that was never opened, so each refused call must leave it unopened for
    // the next. That includes the bad header: the openStream after the loop has to succeed on the
    // same player.
    const Case beforeOpen[] = {
        {"input before open", [&] { return player->inputData(data.data(), data.size()); }, kErrOrder},
        {"play before open", [&] { return player->play(0); }, kErrOrder},
        {"pause before play", [&] { return player->pause(true); }, kErrOrder},
        {"close a stream never opened", [&] { return player->closeStream(); }, kErrOrder},
        {"seek without a file", [&] { return player->setPlayPos(0.5f); }, kErrUnsupported},
        {"open with a header that is none", [&] { return player->openStream(badHeader.data(), badHeader.size(), 0); }, kErrStreamHeader},
        {"an unknown open mode", [&] { return player->setStreamOpenMode(7); }, kErrParam},
        {"an unknown buffer", [&] { return player->resetBuffer(9); }, kErrParam},
    };
    for (const Case& c : beforeOpen) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(player->lastError(), c.error);
    }

    // Not playing: the source buffer fills up and then refuses, and a reset empties it.
    ASSERT_TRUE(player->openStream(nullptr, 0, 256 * 1024));
    EXPECT_FALSE(player->openStream(nullptr, 0, 0));
    EXPECT_EQ(player->lastError(), kErrOrder);
    // 256 KiB holds exactly four chunks of 64 KiB. A buffer may be filled to its last byte, and
    // only the fifth chunk is refused.
    int accepted = 0;
    while (player->inputData(data.data(), data.size())) ++accepted;
    EXPECT_EQ(accepted, 4);
    EXPECT_EQ(player->lastError(), kErrBufferFull);
    // The value is the number of bytes waiting, not the space left: the whole capacity when full,
    // 0 after a reset.
    EXPECT_EQ(player->sourceBufferRemain(), 256u * 1024);
    EXPECT_EQ(player->bufferValue(kVideoSourceBuffer), 256u * 1024);
    ASSERT_TRUE(player->resetSourceBuffer());
    EXPECT_EQ(player->sourceBufferRemain(), 0u);
    EXPECT_TRUE(player->inputData(data.data(), data.size()));
    ASSERT_TRUE(player->closeStream());
}

TEST_F(PlayerCore, APortClosedOrReleasedFromItsOwnCallbackEndsCleanly) {
    PortTable ports(4);
    // Ports are handed out lowest free number first: 0, then 1.
    const int port = ports.take();
    ASSERT_EQ(port, 0);
    EXPECT_EQ(ports.take(), 1);
    // The test holds its own reference, so the player object outlives the port's release and can
    // still be called while feeding.
    auto player = ports.get(port);
    std::atomic<int> pictures{0};
    player->setDecodeCallback([&](const uint8_t*, int, const PictureInfo&) {
        // Released from inside the player's own callback, where a release that waited for the
        // running callback would wait for itself. Comparing with exactly 5 makes it happen once,
        // even if more pictures follow.
        if (++pictures == 5) ports.release(port);  // the host gives the port back mid-stream
    });
    ASSERT_TRUE(player->openStream(nullptr, 0, 0));
    ASSERT_TRUE(player->play(0));
    feed(*player, testmedia::readFile(g_media->h264.path));
    ASSERT_TRUE(waitFor([&] { return ports.get(port) == nullptr; }));
    EXPECT_EQ(ports.lastError(port), kErrBadPort);
    // The test's reference goes before the port is taken again, so port 0 is shown to be reusable
    // with the old player let go.
    player.reset();
    // Port 1 is still taken, so getting 0 shows that the released number came back rather than a
    // new one being used.
    EXPECT_EQ(ports.take(), 0);  // the port is free again
    EXPECT_EQ(ports.lastError(99), kErrBadPort);
}

TEST_F(PlayerCore, RecordingWritesTheStreamAsFed) {
    auto player = newPlayer();
    const std::vector<uint8_t> header = testmedia::hikHeader(VideoCodec::H264, 320, 240, 25);
    const std::vector<uint8_t> data = testmedia::readFile(g_media->h264.path);
    const std::string path = g_media->dir.file("record.dav");
    EXPECT_FALSE(player->startRecord(path));  // nothing open
    ASSERT_TRUE(player->openStream(header.data(), header.size(), 0));
    // Started before any data goes in, so the recording holds the stream from its first byte.
    ASSERT_TRUE(player->startRecord(path));
    EXPECT_FALSE(player->startRecord(path));
    ASSERT_TRUE(player->play(0));
    feed(*player, data);
    // The file is read back only after stopRecord, when nothing more is being written to it.
    ASSERT_TRUE(player->stopRecord());
    EXPECT_FALSE(player->stopRecord());
    // The expected file is the opening header and then the fed bytes, unchanged, with no framing
    // or trailer added.
    std::vector<uint8_t> expected = header;
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(testmedia::readFile(path), expected);
}

// A picture of the given format filled with a pattern that moves with `seed`.
FramePtr patternFrame(int format, int seed) {
    // Format and size have to be set before av_frame_get_buffer, which works out the planes from
    // them.
    AVFrame* f = av_frame_alloc();
    f->format = format;
    f->width = 64;
    f->height = 48;
    EXPECT_EQ(av_frame_get_buffer(f, 0), 0);
    // 4:2:0 halves the chroma height, giving 24 rows; the other format used here, 4:4:4, keeps all
    // 48.
    const int chromaHeight = format == AV_PIX_FMT_YUV420P ? 24 : 48;
    // Fills each row to its full linesize, padding included. Values wrap at 256: plane 2, x 63, y
    // 47 with seed 99 gives 603, stored as 91. Neighbouring seeds differ in every byte, so an
    // overwritten picture cannot pass for the old one.
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < (p == 0 ? 48 : chromaHeight); ++y)
            for (int x = 0; x < f->linesize[p]; ++x)
                f->data[p][y * f->linesize[p] + x] = static_cast<uint8_t>(x * 3 + y * 5 + p * 40 + seed);
    // av_frame_free wants the address of a pointer, which it sets to null. The lambda's own copy
    // serves for that, and the frame goes with its last owner.
    return FramePtr(f, [](AVFrame* p) { av_frame_free(&p); });
}

TEST(PictureConversion, FourTwoZeroPassesAsItIsAndOtherFormatsReuseTheirPictures) {
    Yuv420Converter converter;
    const FramePtr planar = patternFrame(AV_PIX_FMT_YUV420P, 1);
    const FramePtr passed = converter.convert(planar.get());
    ASSERT_TRUE(passed);
    EXPECT_EQ(passed->data[0], planar->data[0]);  // the decoder's planes, not a copy
    EXPECT_EQ(converter.conversions(), 0u);

    // A stream of 4:4:4 pictures while the port keeps the last one: each converted exactly as
    // a one-off conversion does, into a few pictures used again and again.
    FramePtr kept, shown;
    std::vector<uint8_t> got, want, shownBytes;
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        const FramePtr full = patternFrame(AV_PIX_FMT_YUV444P, i);
        const FramePtr converted = converter.convert(full.get());
        const FramePtr once = toYuv420(full.get());
        ASSERT_TRUE(converted && once);
        copyToYv12(converted.get(), &got);
        copyToYv12(once.get(), &want);
        ASSERT_EQ(got, want);
        // A window holds a reference to the planes of the picture before: it stays as it was.
        if (shown) {
            // Checked after the new conversion, the moment at which a converter that reused a
            // picture too early would have overwritten these planes.
            copyToYv12(shown.get(), &got);
            ASSERT_EQ(got, shownBytes);
        }
        if (kept) {
            // Replacing `shown` drops the older reference, which leaves that picture free for the
            // next turn.
            shown = referenceFrame(kept.get());
            copyToYv12(shown.get(), &shownBytes);
        }
        kept = converted;
    }
    // The 4:2:0 picture passed through and the one-off conversions are not counted.
    EXPECT_EQ(converter.conversions(), 100u);
    // In turn 2, picture 0 is shown, picture 1 is kept and picture 2 is being written. From turn 3
    // on, one of the three is free again, so a fourth is not needed.
    EXPECT_LE(converter.allocations(), 3u);
}

TEST_F(PlayerCore, AStreamDecodesOnOneThreadUntilItsSourceBacksUpAndThenWithFrameThreads) {
    const std::vector<uint8_t> sample = testmedia::readFile(g_media->h264.path);
    const auto eos = testmedia::endOfStream(VideoCodec::H264);
    // The smallest source buffer a port takes (256 KiB); more than half of it waiting counts
    // as backed up. Whole samples, one after another, fill more than that half.
    const size_t capacity = 256u << 10;
    std::vector<uint8_t> stream;
    std::vector<std::string> expected;
    // Stops above 5/8 of the buffer, 163840 of 262144 bytes, which leaves a margin over the half
    // (131072) that counts as backed up.
    while (stream.size() <= capacity * 5 / 8) {
        stream.insert(stream.end(), sample.begin(), sample.end());
        expected.insert(expected.end(), g_media->md5264.begin(), g_media->md5264.end());
    }
    // The backed-up case puts the whole stream in before anything drains it, so it has to fit.
    ASSERT_LT(stream.size(), capacity) << "the sample is too big for this case";

    struct Case {
        const char* name;
        bool backedUp;
        Player::DecoderThreads expected;
    };
    for (const Case& c : {Case{"fed as fast as it decodes", false, Player::DecoderThreads::One},
                          Case{"fed faster than it decodes", true, Player::DecoderThreads::Frames}}) {
        SCOPED_TRACE(c.name);
        auto player = newPlayer();
        Collector got;
        player->setDecodeCallback(got.callback());
        ASSERT_TRUE(player->setStreamOpenMode(1));
        ASSERT_TRUE(player->openStream(nullptr, 0, static_cast<uint32_t>(capacity)));
        if (c.backedUp) {
            // Everything waits in the source buffer before the port plays.
            for (size_t at = 0; at < stream.size(); at += 4096)
                ASSERT_TRUE(player->inputData(stream.data() + at, std::min<size_t>(4096, stream.size() - at)));
            ASSERT_TRUE(player->play(0));
        } else {
            ASSERT_TRUE(player->play(0));
            for (size_t at = 0; at < stream.size(); at += 4096) {
                ASSERT_TRUE(player->inputData(stream.data() + at, std::min<size_t>(4096, stream.size() - at)));
                // Emptying the buffer after each 4096 bytes keeps it far below half full, so there
                // is no reason to turn to more threads.
                ASSERT_TRUE(waitFor([&] { return player->sourceBufferRemain() == 0; }));
            }
        }
        feed(*player, eos);
        // Frame threads hold pictures back until more data comes: the stream once more.
        if (c.backedUp) feed(*player, stream);
        // At least, not exactly: in the backed-up case the second copy of the stream brings
        // further pictures. Only the first expected.size() are compared below.
        ASSERT_TRUE(waitFor([&] { return got.count() >= expected.size(); })) << got.count();
        // Read while the stream is still open, so it describes the decoder that produced these
        // pictures.
        EXPECT_EQ(player->decoderThreads(), c.expected);
        ASSERT_TRUE(player->closeStream());
        std::lock_guard<std::mutex> lock(got.mutex);
        // The same pictures either way.
        EXPECT_EQ(std::vector<std::string>(got.md5s.begin(), got.md5s.begin() + static_cast<long>(expected.size())),
                  expected);
    }
}

TEST_F(PlayerCore, AStreamThatNeverTellsItsFramingIsRefusedWithAStreamErrorAndCanStartAfresh) {
    auto player = newPlayer();
    Collector got;
    player->setDecodeCallback(got.callback());
    ASSERT_TRUE(player->openStream(nullptr, 0, 0));
    ASSERT_TRUE(player->play(0));
    // Chunks with neither a framed header nor a start code, far past what a port holds.
    const std::vector<uint8_t> junk(64 * 1024, 0x7E);
    int taken = 0;
    // Each poll pushes until a chunk is refused and then looks at why. A full buffer is only a
    // pause and the next poll goes on; the header error means the player has given up on the
    // stream.
    ASSERT_TRUE(waitFor([&] {
        while (player->inputData(junk.data(), junk.size())) ++taken;
        return player->lastError() == kErrStreamHeader;
    })) << "still taking input after " << taken << " chunks";
    // The bytes accepted may exceed the undecided limit by up to 4 MiB, as input can still be
    // queued while the limit is being reached.
    EXPECT_LE(static_cast<size_t>(taken) * junk.size(), kMaxUndecidedBytes + (4u << 20));
    // Giving up also discards what was waiting, so junk does not stay in memory.
    EXPECT_EQ(player->sourceBufferRemain(), 0u);
    EXPECT_EQ(got.count(), 0u);

    // A reset source buffer takes a good stream again, and it plays.
    ASSERT_TRUE(player->resetSourceBuffer());
    // The good stream goes into the same open, playing port, with no close or second open in
    // between. Exactly 50 matching pictures show that nothing of the junk is left in the parser.
    feed(*player, testmedia::readFile(g_media->h264.path));
    const auto eos = testmedia::endOfStream(VideoCodec::H264);
    feed(*player, eos);
    ASSERT_TRUE(waitFor([&] { return got.count() == g_media->md5264.size(); })) << got.count();
    ASSERT_TRUE(player->closeStream());
    std::lock_guard<std::mutex> lock(got.mutex);
    EXPECT_EQ(got.md5s, g_media->md5264);
}

TEST_F(PlayerCore, GarbageAndCutStreamsAreSurvivedAndTheGoodPicturesStillCome) {
    // The seed is fixed and the standard defines this generator's output, so every run gets the
    // same garbage.
    std::mt19937 random(20240315);
    std::vector<uint8_t> garbage(20000);
    for (auto& b : garbage) b = static_cast<uint8_t>(random());
    // Start codes inside the garbage make it look like broken NAL units to the decoder.
    for (size_t at = 100; at + 4 < garbage.size(); at += 997) garbage[at] = 0, garbage[at + 1] = 0, garbage[at + 2] = 1;

    const std::vector<uint8_t> sample = testmedia::readFile(g_media->h264.path);
    const std::vector<uint8_t> framed = testmedia::framedStream(g_media->h264, "QXAV");
    const auto eos = testmedia::endOfStream(VideoCodec::H264);
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
    };
    std::vector<uint8_t> annexB = garbage;
    annexB.insert(annexB.end(), sample.begin(), sample.end());
    annexB.insert(annexB.end(), eos.begin(), eos.end());
    std::vector<uint8_t> qxav = garbage;
    qxav.insert(qxav.end(), framed.begin(), framed.end());
    // A frame cut short in the middle of the stream, then the rest.
    std::vector<uint8_t> cut(framed.begin(), framed.begin() + static_cast<long>(framed.size() / 2));
    // After half the framed stream and 500 bytes of garbage the whole stream follows, so early
    // pictures may appear twice. For that reason only the last 25 are compared.
    cut.insert(cut.end(), garbage.begin(), garbage.begin() + 500);
    cut.insert(cut.end(), framed.begin(), framed.end());
    const Case cases[] = {{"garbage before Annex B", annexB}, {"garbage before QXAV", qxav}, {"QXAV cut short", cut}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = newPlayer();
        Collector got;
        player->setDecodeCallback(got.callback());
        ASSERT_TRUE(player->openStream(nullptr, 0, 0));
        ASSERT_TRUE(player->play(0));
        // Small chunks of 1500 bytes make headers and pictures straddle calls, so the parser has
        // to join them.
        feed(*player, c.stream, 1500);
        // The pictures from the second key frame on (25..49) cannot depend on anything broken.
        ASSERT_TRUE(waitFor([&] {
            std::lock_guard<std::mutex> lock(got.mutex);
            // The size is tested first, so back() is never called on an empty list. The last
            // picture's sum then shows that the stream has come through to its end.
            return got.md5s.size() >= 25 && got.md5s.back() == g_media->md5264.back();
        })) << got.count();
        ASSERT_TRUE(player->closeStream());
        std::lock_guard<std::mutex> lock(got.mutex);
        const std::vector<std::string> tail(got.md5s.end() - 25, got.md5s.end());
        EXPECT_EQ(tail, std::vector<std::string>(g_media->md5264.begin() + 25, g_media->md5264.end()));
    }

    // A record file cut in the middle of a picture plays what it holds.
    const std::string path = writeRecordFile("cut.dav", std::vector<uint8_t>(sample.begin(), sample.begin() + static_cast<long>(sample.size() * 3 / 4)), true);
    auto player = newPlayer();
    Collector got;
    std::atomic<int> ends{0};
    player->setDecodeCallback(got.callback());
    player->setFileEndCallback([&] { ++ends; });
    ASSERT_TRUE(player->openFile(path));
    // Pictures differ in size, so three quarters of the bytes is not an exact number of pictures;
    // the bounds only require a good part of the 50 but not all.
    EXPECT_GT(player->totalFrames(), 30u);
    EXPECT_LT(player->totalFrames(), 50u);
    ASSERT_TRUE(player->play(0));
    ASSERT_TRUE(waitFor([&] { return ends == 1; }));
    // The announced total has to match what is really delivered, even where the last picture is
    // incomplete.
    EXPECT_EQ(got.count(), player->totalFrames());
}

}  // namespace
