// A host feeds each plug-in the stream formats it serves, live and from record files, and
// gets ffmpeg's pictures back through the decode callback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include <cstdlib>

#include "plugin_host.h"
#include "test_media.h"
#include "wait_for.h"

using testmedia::VideoCodec;
using testmedia::waitFor;

namespace {

// What the process-wide callbacks of the plug-ins received.
struct Received {
    // Both callbacks hold it while they append and the tests hold it while they read, since
    // pictures can arrive while a test is waiting.
    std::mutex mutex;
    // md5s, infos, users and ports grow together under one lock, so the same index in all four
    // describes the same picture.
    std::vector<std::string> md5s;
    std::vector<PlaySDK_FrameInfo> infos;
    std::vector<intptr_t> users;
    std::vector<int32_t> ports;
    std::vector<std::array<intptr_t, 3>> fileEnds;

    // Run for each case after the plug-in is loaded and before its callbacks are set, so what an
    // earlier case received cannot be counted again.
    void clear() {
        std::lock_guard<std::mutex> lock(mutex);
        md5s.clear();
        infos.clear();
        users.clear();
        ports.clear();
        fileEnds.clear();
    }
    // Takes the mutex itself, and std::mutex is not recursive: calling this with the lock already
    // held would deadlock.
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return md5s.size();
    }
};
// Global because the callbacks are plain functions. Their user value is not a pointer to this
// object but a marker number that the tests check.
Received g_received;

// Keeps nothing of the plug-in's buffer: the picture is reduced to a hash and the frame info is
// copied before returning.
void onDecoded(int32_t port, const char* buffer, int32_t size, PlaySDK_FrameInfo* info, int32_t reserved, intptr_t user) {
    EXPECT_EQ(reserved, 0);
    // YV12 stores the V plane before the U plane and I420 the other way round, so the planes are
    // put into I420 order before hashing. Without that the hashes could not match ffmpeg's. A
    // 320x240 picture has 320 * 240 * 3 / 2 = 115200 bytes in either order.
    const auto i420 = testmedia::yv12ToI420(reinterpret_cast<const uint8_t*>(buffer), info->width, info->height);
    EXPECT_EQ(static_cast<size_t>(size), i420.size());
    // Locked only after the conversion and the hashing, so a polling test is held up for no longer
    // than the appends take.
    std::lock_guard<std::mutex> lock(g_received.mutex);
    g_received.md5s.push_back(testmedia::md5Hex(i420.data(), i420.size()));
    g_received.infos.push_back(*info);
    g_received.users.push_back(user);
    g_received.ports.push_back(port);
}

void onFileEnd(int32_t port, intptr_t a, intptr_t b) {
    std::lock_guard<std::mutex> lock(g_received.mutex);
    g_received.fileEnds.push_back({port, a, b});
}

// Encoded once for the whole suite, together with the hash of each picture as ffmpeg decodes it;
// the tests only read it.
struct Media {
    testmedia::TempDir dir;
    testmedia::Sample h264, h265;
    std::vector<std::string> md5264, md5265;
};
Media* g_media = nullptr;

// The first two differ from the others by the header only: HikFramed carries the same data as
// Qxav, and HikAnnexB the same as AnnexB.
enum class Format { HikAnnexB, HikFramed, Qxav, Dhav, AnnexB };

class PluginStreams : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        unsetenv("DISPLAY");  // windows are drawn into memory frames
        g_media = new Media;
        const std::string d = g_media->dir.path();
        // One directory per codec, so the two samples cannot overwrite each other whatever file
        // names makeSample uses.
        testmedia::run("mkdir -p '" + d + "/a' '" + d + "/b'");
        g_media->h264 = testmedia::makeSample(d + "/a", VideoCodec::H264, 320, 240, 30);
        g_media->md5264 = testmedia::frameMd5s(g_media->h264);
        g_media->h265 = testmedia::makeSample(d + "/b", VideoCodec::H265, 320, 240, 30);
        g_media->md5265 = testmedia::frameMd5s(g_media->h265);
    }
    static void TearDownTestSuite() {
        delete g_media;
        g_media = nullptr;
    }

protected:
    struct Case {
        const char* plugin;
        Format format;
        VideoCodec codec;
    };
    const testmedia::Sample& sample(VideoCodec c) { return c == VideoCodec::H264 ? g_media->h264 : g_media->h265; }
    const std::vector<std::string>& md5s(VideoCodec c) {
        return c == VideoCodec::H264 ? g_media->md5264 : g_media->md5265;
    }
    // The stream data behind any header, as the device side hands it over.
    std::vector<uint8_t> streamData(const Case& c, bool endOfStream) {
        const testmedia::Sample& s = sample(c.codec);
        std::vector<uint8_t> data;
        switch (c.format) {
        case Format::HikFramed:
        case Format::Qxav: data = testmedia::framedStream(s, "QXAV"); break;
        case Format::Dhav: data = testmedia::framedStream(s, "DHAV"); break;
        case Format::HikAnnexB:
        case Format::AnnexB:
            data = testmedia::readFile(s.path);
            // Annex B units carry no length: one ends where the next start code begins. The
            // end-of-stream unit therefore marks the last picture as complete, which a live stream
            // would otherwise leave open.
            if (endOfStream) {
                const auto eos = testmedia::endOfStream(c.codec);
                data.insert(data.end(), eos.begin(), eos.end());
            }
            break;
        }
        return data;
    }
    // streamData leaves the header out because its place differs: a live host repeats it in every
    // buffer, a record file has it once at the start.
    static bool hasHikHeader(Format f) { return f == Format::HikAnnexB || f == Format::HikFramed; }
};

const char* formatName(Format f) {
    switch (f) {
    case Format::HikAnnexB: return "hik header + Annex B";
    case Format::HikFramed: return "hik header + QXAV frames";
    case Format::Qxav: return "QXAV frames";
    case Format::Dhav: return "DHAV frames";
    case Format::AnnexB: return "raw Annex B";
    }
    return "";
}

TEST_F(PluginStreams, LiveStreamsOfEveryServedFormatComeBackAsFfmpegsPictures) {
    ASSERT_FALSE(g_media->h264.path.empty());
    const Case cases[] = {
        {"hikplayer", Format::HikAnnexB, VideoCodec::H264}, {"hikplayer", Format::HikAnnexB, VideoCodec::H265},
        {"hikplayer", Format::HikFramed, VideoCodec::H264}, {"qxplayer", Format::Qxav, VideoCodec::H264},
        {"qxplayer", Format::Qxav, VideoCodec::H265},       {"qxplayer", Format::AnnexB, VideoCodec::H264},
        {"qxplayer", Format::AnnexB, VideoCodec::H265},     {"dhplayer", Format::Dhav, VideoCodec::H264},
        {"dhplayer", Format::Dhav, VideoCodec::H265},       {"dhplayer", Format::AnnexB, VideoCodec::H264},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugin) + ", " + formatName(c.format) +
                     (c.codec == VideoCodec::H264 ? ", H.264" : ", H.265"));
        // Debian's ffmpeg encodes both codecs: a missing sample is a broken test set-up.
        ASSERT_FALSE(sample(c.codec).path.empty()) << "ffmpeg could not encode the sample";
        PlaySdk sdk;
        ASSERT_EQ(sdk.load(c.plugin), "");
        // Must come before the decode callback is set, or pictures of this case could be wiped.
        g_received.clear();
        // The Init value comes back as the user argument of the decode callback, which is checked
        // at the end of the case.
        sdk.Init(0x77);
        sdk.SetGlobalDecCallBack(onDecoded);
        int32_t port = -1, err = 0;
        ASSERT_EQ(sdk.GetFreePort(&port, &err), 1);
        ASSERT_EQ(sdk.OpenStream(port, 2 << 20, 0, &err), 1);
        ASSERT_EQ(sdk.Play(port, 0, 0, &err), 1) << err;  // no window: pictures go to the decode callback

        const std::vector<uint8_t> header = testmedia::hikHeader(c.codec, 320, 240, 25);
        const std::vector<uint8_t> data = streamData(c, true);
        // The cuts ignore frame and unit boundaries, so the player has to join the pieces again.
        // 7000 bytes of data would go in as 3000, 3000 and 1000.
        const size_t chunk = 3000;
        for (size_t at = 0; at < data.size();) {
            const size_t n = std::min(chunk, data.size() - at);
            std::vector<uint8_t> buffer;
            if (hasHikHeader(c.format)) buffer = header;  // the host puts the header in front of every buffer
            buffer.insert(buffer.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
            // The size passed includes the header, while the position moves on by n, the stream
            // bytes alone.
            ASSERT_EQ(sdk.InputData(port, buffer.data(), static_cast<int32_t>(buffer.size()), 0, &err), 1) << err;
            at += n;
        }
        // Input returns before all pictures are out, so the test waits until as many have arrived
        // as ffmpeg decoded.
        ASSERT_TRUE(waitFor([&] { return g_received.count() == md5s(c.codec).size(); })) << g_received.count();
        EXPECT_EQ(sdk.GetPlayedFrames(port, 0), 30);
        int32_t w = 0, h = 0;
        EXPECT_EQ(sdk.GetPictureSize(port, &w, &h, &err), 1);
        // Checks both numbers at once: 320 * 1000 + 240 = 320240, whereas swapped sides would give
        // 240320.
        EXPECT_EQ(w * 1000 + h, 320240);
        // The port is closed before the mutex is taken: a callback still waiting for that mutex
        // could otherwise block a close that waits for the callback.
        EXPECT_EQ(sdk.CloseStream(port, &err), 1);
        EXPECT_EQ(sdk.ReleasePort(port, &err), 1);
        std::lock_guard<std::mutex> lock(g_received.mutex);
        EXPECT_EQ(g_received.md5s, md5s(c.codec));
        EXPECT_EQ(g_received.infos[0].frameType, 5);  // YV12
        EXPECT_EQ(g_received.infos[0].width, 320);
        EXPECT_EQ(g_received.infos[0].height, 240);
        EXPECT_EQ(g_received.infos[0].frameRate, 25);
        EXPECT_EQ(g_received.users[0], 0x77);
        EXPECT_EQ(g_received.ports[0], port);
    }
}

TEST_F(PluginStreams, RecordFilesPlayThroughAndEndWithTheFileEndCallback) {
    ASSERT_FALSE(g_media->h264.path.empty());
    const Case cases[] = {
        {"hikplayer", Format::HikAnnexB, VideoCodec::H264},
        {"qxplayer", Format::Qxav, VideoCodec::H264},
        {"dhplayer", Format::Dhav, VideoCodec::H265},
        {"qxplayer", Format::AnnexB, VideoCodec::H265},
    };
    int fileNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugin) + ", " + formatName(c.format));
        // Debian's ffmpeg encodes both codecs: a missing sample is a broken test set-up.
        ASSERT_FALSE(sample(c.codec).path.empty()) << "ffmpeg could not encode the sample";
        std::vector<uint8_t> file;
        if (hasHikHeader(c.format)) file = testmedia::hikHeader(c.codec, 320, 240, 25);
        // No end-of-stream unit here: the end of the file has to complete the last picture.
        const std::vector<uint8_t> data = streamData(c, false);
        file.insert(file.end(), data.begin(), data.end());
        // The text has 13 characters, and the array's remaining 3 bytes are zero. These 16 bytes
        // follow the last picture and must not add to the 30 frames expected below.
        const char trailer[16] = "manufactory:2";
        file.insert(file.end(), trailer, trailer + 16);
        const std::string path = g_media->dir.file("rec" + std::to_string(fileNumber++) + ".dav");
        ASSERT_TRUE(testmedia::writeFile(path, file));

        PlaySdk sdk;
        ASSERT_EQ(sdk.load(c.plugin), "");
        g_received.clear();
        // Init gets 0x55 and the file-end callback 0x33, so the check at the end can tell which
        // value arrived in which argument.
        sdk.Init(0x55);
        sdk.SetGlobalDecCallBack(onDecoded);
        sdk.SetGlobalFileEndCallBack(onFileEnd);
        int32_t port = -1, err = 0;
        ASSERT_EQ(sdk.GetFreePort(&port, &err), 1);
        ASSERT_EQ(sdk.OpenFile(port, path.c_str(), &err), 1) << err;
        EXPECT_EQ(sdk.GetFileTotalFrames(port, 0), 30);
        // 30 pictures at 25 per second last 1.2 seconds, of which the whole second is expected.
        EXPECT_EQ(sdk.GetFileTime(port, 0), 1);
        ASSERT_EQ(sdk.SetFileEndCallBack(port, 0x33, 0), 1);
        // A file port plays straight through the library: the host asks for decoded pictures.
        ASSERT_EQ(sdk.SetDecCallBack(port, &err), 1);
        ASSERT_EQ(sdk.Play(port, 0, 0, &err), 1);
        // Waits for the file end and not for the pictures. Their hashes are compared later without
        // another wait, so all of them must have been delivered by the time the file is closed.
        ASSERT_TRUE(waitFor([&] {
            std::lock_guard<std::mutex> lock(g_received.mutex);
            return !g_received.fileEnds.empty();
        }));
        EXPECT_EQ(sdk.GetPlayPos(port, &err), 1.0f);
        EXPECT_EQ(sdk.CloseFile(port, &err), 1);
        EXPECT_EQ(sdk.ReleasePort(port, &err), 1);
        std::lock_guard<std::mutex> lock(g_received.mutex);
        EXPECT_EQ(g_received.md5s, md5s(c.codec));
        // Exactly one file end is allowed, and the check stops the test before the first element
        // of an empty vector is read.
        ASSERT_EQ(g_received.fileEnds.size(), 1u);
        // hikplayer reports (port, 0, 2); the others the file-end user value and the Init value.
        const std::array<intptr_t, 3> expected =
            std::string(c.plugin) == "hikplayer" ? std::array<intptr_t, 3>{port, 0, 2}
                                                 : std::array<intptr_t, 3>{port, 0x33, 0x55};
        EXPECT_EQ(g_received.fileEnds[0], expected);
    }
}

TEST_F(PluginStreams, PicturesDrawnIntoAWindowReachTheDisplayCallback) {
    ASSERT_FALSE(g_media->h264.path.empty());
    // Hides the fixture's Case: here the enable value varies, and the codec is H.264 throughout.
    struct Case {
        const char* plugin;
        int32_t enable;
        bool hikHeader;
        intptr_t expectedUser;  // hikplayer's display path passes 2, the others the Init value
        int32_t expectedRate;
    };
    const Case cases[] = {
        {"hikplayer", 1, true, 2, 0},      {"hikplayer", 0x100, true, 0, 0},  // low byte 0: removed
        {"qxplayer", 0x301, false, 0x66, 25}, {"dhplayer", 1, false, 0x66, 25},
        {"dhplayer", 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugin) + " enable " + std::to_string(c.enable));
        PlaySdk sdk;
        ASSERT_EQ(sdk.load(c.plugin), "");
        g_received.clear();
        sdk.Init(0x66);
        sdk.SetGlobalDecCallBack(onDecoded);
        int32_t port = -1, err = 0;
        ASSERT_EQ(sdk.GetFreePort(&port, &err), 1);
        ASSERT_EQ(sdk.OpenStream(port, 0, 0, &err), 1);
        ASSERT_EQ(sdk.SetVisibleDecCallBack(port, &err, c.enable), 1);
        // A non-zero window makes the player draw; the live test passes 0 to have no window.
        ASSERT_EQ(sdk.Play(port, 0x7001 + port, 0, &err), 1);
        std::vector<uint8_t> data = testmedia::framedStream(g_media->h264, "QXAV");
        if (c.hikHeader) {
            const auto header = testmedia::hikHeader(VideoCodec::H264, 320, 240, 25);
            data.insert(data.begin(), header.begin(), header.end());
        }
        ASSERT_EQ(sdk.InputData(port, data.data(), static_cast<int32_t>(data.size()), 0, &err), 1);
        // Needed above all where nothing is to be displayed: the callback count is 0 from the
        // start, so only the played frames prove that the stream was decoded.
        ASSERT_TRUE(waitFor([&] { return sdk.GetPlayedFrames(port, 0) == 30; }));
        // Only the low byte decides: 0x301 & 0xff is 1, so pictures arrive, while 0x100 & 0xff is
        // 0.
        const bool displayed = (c.enable & 0xff) != 0;
        ASSERT_TRUE(waitFor([&] { return g_received.count() == (displayed ? 30u : 0u); }));
        sdk.CloseStream(port, &err);
        sdk.ReleasePort(port, &err);
        std::lock_guard<std::mutex> lock(g_received.mutex);
        // With no pictures received the vectors are empty, and reading their first element below
        // would be out of range.
        if (!displayed) continue;
        EXPECT_EQ(g_received.md5s, g_media->md5264);
        EXPECT_EQ(g_received.users[0], c.expectedUser);
        EXPECT_EQ(g_received.infos[0].frameRate, c.expectedRate);
        EXPECT_EQ(g_received.infos[0].frameNum, 0);
        EXPECT_EQ(g_received.infos[0].frameType, 5);
    }
}

}  // namespace
