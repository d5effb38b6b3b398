// The simulated devices' sound: with an `audio` line in its device file, every family's live
// stream carries audio frames of its own stream format ("QXAV" for qx and hik, "DHAV" for
// dh), each in front of its picture with the picture's media time, holding the tone the build
// made for that channel (400 Hz + 100 Hz per channel). The frames are read back with the
// players' own parser and decoder.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "DhNetSdk.h"
#include "HcNetSdk.h"
#include "QxNetSdk.h"
#include "RequireOrSkip.h"
#include "ToneAnalysis.h"
#include "audio_decoder.h"
#include "framed_stream_parser.h"

#ifndef ORVANE_SIM_TONE_DIR
#error "the build names the folder of the sound tracks"
#endif

namespace {

// Hands stream bytes from the SDK callbacks to the waiting test. The mutex guards bytes, and the
// tests also lock it directly when they empty the buffer between two channels.
struct Collected {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<uint8_t> bytes;
    void add(const uint8_t* data, size_t length) {
        std::lock_guard<std::mutex> lock(mutex);
        bytes.insert(bytes.end(), data, data + length);
        cv.notify_all();
    }
    // Returns false if fewer than length bytes have come after 30 seconds. The predicate looks at
    // the total size, so bytes left from an earlier stream count too.
    bool waitFor(size_t length) {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(30), [&] { return bytes.size() >= length; });
    }
    // Gives a copy and leaves the buffer filled, so a callback may go on appending while the copy
    // is parsed.
    std::vector<uint8_t> take() {
        std::lock_guard<std::mutex> lock(mutex);
        return bytes;
    }
};
// The callbacks reach the running test's buffer through this pointer and use it without a null
// check, so a stream has to be stopped before TearDown clears it.
Collected* g_collected = nullptr;

void onQx(int32_t, int32_t, const uint8_t* data, int32_t length, intptr_t) {
    g_collected->add(data, static_cast<size_t>(length));
}
void onDh(int32_t, uint32_t, const uint8_t* data, uint32_t length, intptr_t) { g_collected->add(data, length); }
void onHik(int32_t, uint32_t type, uint8_t* data, uint32_t length, void*) {
    // Other data types are left out, so the parser gets stream data only.
    if (type == HCSDK_DATA_STREAM) g_collected->add(data, length);
}

// An empty TMPDIR counts as unset. The result is empty if no folder could be made.
std::string tempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvane-simsound-XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable copy with its
    // own terminating zero.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

// What came: the decoded sound, and whether every audio frame carried its picture's time.
struct Heard {
    std::vector<int16_t> pcm;
    int audioFrames = 0;
    // Pictures whose stamp equals that of the audio frame just before them.
    int stampsMatched = 0;
};

Heard listenTo(const std::vector<uint8_t>& bytes) {
    Heard heard;
    playcore::AudioDecoder decoder;
    // The stamp of an audio frame still waiting for its picture, or -1 for none. Audio stamped 40
    // followed by a picture stamped 40 is a match; a second picture stamped 40 finds -1 and adds
    // nothing.
    int pendingStamp = -1;
    playcore::FramedStreamParser::parse(
        bytes.data(), bytes.size(),
        [&](const uint8_t*, const playcore::FramedVideoFrame& v) {
            if (pendingStamp >= 0 && pendingStamp == v.stamp) ++heard.stampsMatched;
            // Cleared even on a mismatch, so an audio frame is compared with the next picture
            // only.
            pendingStamp = -1;
        },
        [&](const uint8_t* buf, const playcore::FramedAudioFrame& a) {
            ++heard.audioFrames;
            pendingStamp = a.stamp;
            EXPECT_EQ(a.format.codec, playcore::AudioCodec::G711U);
            EXPECT_EQ(a.format.sampleRate, 8000);
            decoder.decode(a.format, buf + a.offset, a.size, &heard.pcm);
        });
    return heard;
}

class SimSound : public ::testing::Test {
public:
    // Encodes one clip for the whole suite: 2 seconds at 25 pictures per second, with a key
    // picture at least every 25. The bitstream filter writes Annex B start codes. If the command
    // fails, the empty sample_ tells SetUp that the clip is missing.
    static void SetUpTestSuite() {
        dir_ = tempDir();
        sample_ = dir_ + "/sample.h264";
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                                    "testsrc=size=160x120:rate=25 -t 2 -pix_fmt yuv420p -c:v libx264 -g 25 "
                                    "-bsf:v h264_mp4toannexb -f h264 '" + sample_ + "'";
        if (std::system(command.c_str()) != 0) sample_.clear();
    }
    static void TearDownTestSuite() { std::system(("rm -rf '" + dir_ + "'").c_str()); }

protected:
    void SetUp() override {
        REQUIRE_OR_SKIP(!sample_.empty(), "ffmpeg with libx264");
        // One track stands for the whole set here; the other channels' tracks are not looked for.
        REQUIRE_OR_SKIP(testsupport::fileBytes(std::string(ORVANE_SIM_TONE_DIR) + "/tone_3.ulaw") > 0,
                        "the sound tracks of the build (ffmpeg at build time)");
        g_collected = &collected_;
    }
    void TearDown() override { g_collected = nullptr; }
    // The body must end with a newline, since the audio line is appended straight to it. The text
    // {channel} is written literally, for the SDK to fill in. The qx file names the clip for each
    // of channels 0 to 3, the others have a single stream line.
    std::string deviceFile(const std::string& name, const std::string& body) {
        const std::string path = dir_ + "/" + name;
        std::ofstream file(path);
        file << body << "audio = " << ORVANE_SIM_TONE_DIR << "/tone_{channel}.ulaw\n"
             << "frame_interval_ms = 5\n";
        if (name == "qx.ini") {
            for (int channel = 0; channel < 4; ++channel) file << "stream = " << channel << ", main, " << sample_ << "\n";
        } else {
            file << "stream = " << sample_ << "\n";
        }
        return path;
    }
    // Checks the collected stream: the channel's tone and no neighbour's.
    void expectTone(int channel) {
        // A failed wait leaves only this function, so the calling test still goes on to stop its
        // stream.
        ASSERT_TRUE(collected_.waitFor(120 * 1024));
        const Heard heard = listenTo(collected_.take());
        EXPECT_GE(heard.audioFrames, 10);
        // The bytes can end between an audio frame and its picture, so one frame may stay
        // unmatched.
        EXPECT_GE(heard.stampsMatched, heard.audioFrames - 1);
        // Channel 2 has to hold 600 Hz, with 700 Hz and 500 Hz both below 0.01. A track taken from
        // the neighbouring channel would therefore fail on both sides.
        const double own = testsupport::toneLevel(heard.pcm, 400 + 100 * channel);
        EXPECT_GT(own, 0.1) << "channel " << channel;
        EXPECT_LT(testsupport::toneLevel(heard.pcm, 400 + 100 * (channel + 1)), 0.01);
        EXPECT_LT(testsupport::toneLevel(heard.pcm, 400 + 100 * (channel - 1)), 0.01);
    }

    Collected collected_;
    static std::string dir_;
    static std::string sample_;
};
std::string SimSound::dir_;
std::string SimSound::sample_;

TEST_F(SimSound, QxChannelsCarryTheirOwnTone) {
    // The variable is set before the SDK starts. setenv copies the value, so the temporary path
    // may go away after the call.
    setenv("ORVANE_QXNETSDK_DEVICES",
           deviceFile("qx.ini", "[device]\naddress = 127.0.0.1\nport = 6000\nuser = admin\npassword = pw\nchannels = 4\n").c_str(), 1);
    ASSERT_TRUE(QXNET_Init(nullptr, 0));
    int32_t error = 0;
    QXNET_DeviceInfo info{};
    const int32_t login = QXNET_Login("127.0.0.1", 6000, "admin", "pw", 0, nullptr, &info, &error);
    ASSERT_GE(login, 0) << error;
    for (int channel : {2, 3}) {
        SCOPED_TRACE(channel);
        {
            std::lock_guard<std::mutex> lock(collected_.mutex);
            // Without this, the bytes of channel 2 would satisfy the wait for channel 3 at once,
            // and 600 Hz would be found where 700 Hz is expected.
            collected_.bytes.clear();
        }
        const int32_t play = QXNET_RealPlay(login, channel, 0, 0);
        ASSERT_GE(play, 0);
        ASSERT_TRUE(QXNET_SetRealDataCallBack(play, onQx, 0));
        expectTone(channel);
        EXPECT_TRUE(QXNET_StopRealPlay(play));
    }
    QXNET_Logout(login);
    QXNET_Cleanup();
}

TEST_F(SimSound, DhChannelsCarryTheirOwnTone) {
    setenv("ORVANE_DHNETSDK_DEVICES",
           deviceFile("dh.ini", "[device]\naddress = 127.0.0.1\nport = 37777\nuser = admin\npassword = pw\nchannels = 4\n").c_str(), 1);
    ASSERT_NE(DHNET_Init(nullptr, 0), 0);
    int32_t error = 0;
    uint8_t info[64] = {};
    const int32_t login = DHNET_LoginLegacy("127.0.0.1", 37777, "admin", "pw", 0, nullptr, info, &error);
    ASSERT_GT(login, 0) << error;
    for (int channel : {1, 2}) {
        SCOPED_TRACE(channel);
        {
            std::lock_guard<std::mutex> lock(collected_.mutex);
            collected_.bytes.clear();
        }
        const int32_t play = CLIENT_RealPlay(login, channel, 0, 0);
        // A handle of 0 counts as failure for dh, whereas the qx and hik tests accept it.
        ASSERT_GT(play, 0);
        ASSERT_NE(DHNET_SetRealDataCallback(play, onDh, 0), 0);
        expectTone(channel);
        EXPECT_NE(CLIENT_StopRealPlay(play), 0);
    }
    DHNET_Logout(login);
    DHNET_Cleanup();
}

TEST_F(SimSound, HikChannelsCarryTheirOwnToneInFramesBehindTheHeader) {
    setenv("ORVANE_HCNETSDK_DEVICES",
           deviceFile("hik.ini", "[device]\naddress = 127.0.0.1\nport = 8000\nuser = admin\npassword = pw\n"
                                 "analog_channels = 4\nfirst_analog = 1\n").c_str(), 1);
    ASSERT_TRUE(NET_DVR_Init());
    HCSDK_DeviceInfo info{};
    const int32_t login = NET_DVR_Login_V30("127.0.0.1", 8000, "admin", "pw", &info);
    ASSERT_GE(login, 0);
    // The first and last of the four analog channels, which are numbered from 1 here, so the tones
    // are 500 Hz and 800 Hz.
    for (int channel : {1, 4}) {
        SCOPED_TRACE(channel);
        {
            std::lock_guard<std::mutex> lock(collected_.mutex);
            collected_.bytes.clear();
        }
        HCSDK_ClientInfo client{};
        client.channel = channel;
        // The callback goes in with the start call, so data may arrive from here on and the buffer
        // has to be emptied beforehand.
        const int32_t play = NET_DVR_RealPlay_V30(login, &client, onHik, nullptr, 1);
        ASSERT_GE(play, 0);
        expectTone(channel);
        EXPECT_TRUE(NET_DVR_StopRealPlay(play));
    }
    NET_DVR_Logout_V30(login);
    NET_DVR_Cleanup();
}

}  // namespace
