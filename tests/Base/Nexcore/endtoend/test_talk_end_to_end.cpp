// Voice talk end to end, through Nexcore's exports only: a talk with a simulated hik device
// through the transport host and hikdevice, the microphone captured by the player manager
// (SDL's dummy driver captures silence) reaching the device as encoded frames, the device's
// tone coming back decoded into a talk recording, and the stop ending both directions.
#include "HikEndToEnd.h"
#include "TalkSignal.h"

#include <QDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using e2e::WaitUntil;
constexpr const char* kDeviceId = "41";
// A hik talk carries 16 kHz 16-bit PCM in 1280-byte blocks, 80-byte frames on the device side.
constexpr size_t kBlock = 1280;
constexpr size_t kFrame = 80;

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TalkEndToEnd : public e2e::HikDeviceTest {
protected:
    void SetUp() override
    {
        StartAndLogIn("[device]\naddress = 127.0.0.1\nport = 8000\nuser = admin\npassword = talk-pass\n"
                      "serial = SIM-HIK-TALK\nanalog_channels = 1\nfirst_analog = 1\n"
                      "stream = sample.h264\nframe_interval_ms = 5\n",
                      host, kDeviceId, "talk-pass");
    }

    e2e::NoticeLog host;
};

TEST_F(TalkEndToEnd, TalkCarriesAudioBothWaysAndRecordsTheDevice)
{
    Dorv_Proto_t start = Record(LOT_VoiceTalk_StartTalk);
    start.nParam3 = 0;
    start.nParam2 = 0;
    const Dorv_Proto_t started = Post(start);
    ASSERT_EQ(0, started.nParam2) << sim.Log();
    EXPECT_EQ(0, started.nParam3);
    int online = 0, live = 0, playback = 0, recording = 0, talk = 0;
    ASSERT_EQ(0, nexcore->GetDeviceState(kDeviceId, &online, &live, &playback, &recording, &talk));
    EXPECT_EQ(1, talk);
    // The only talk this program opens on the simulated device.
    constexpr int32_t kTalk = 0;

    // Microphone to device: the captured silence arrives as whole encoded frames, and keeps
    // arriving while the talk runs.
    ASSERT_TRUE(WaitUntil([&] { return sim.ReceivedTalkData(kTalk, nullptr, 0) >= int32_t(3 * kFrame); }))
        << sim.ReceivedTalkData(kTalk, nullptr, 0);
    const int32_t early = sim.ReceivedTalkData(kTalk, nullptr, 0);
    EXPECT_EQ(0, early % int32_t(kFrame));
    ASSERT_TRUE(WaitUntil([&] { return sim.ReceivedTalkData(kTalk, nullptr, 0) > early; }));

    // Device to host, recorded once the recording runs.
    const std::string folder = dir->Path() + "/talk";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    Dorv_Proto_t record = Record(LOT_VoiceTalk_StartTalkRecord);
    record.nParam2 = 0;
    record.nParam8 = 1;
    std::strncpy(record.szText, folder.c_str(), sizeof record.szText - 1);
    ASSERT_EQ(0, Post(record).nParam2);
    const std::vector<uint8_t> tone = Tone(8 * kBlock / 2, 300.0);
    void* encoder = sim.InitEncoder();
    ASSERT_NE(nullptr, encoder);
    std::vector<uint8_t> frames(8 * kFrame);
    for (size_t f = 0; f < 8; ++f)
        ASSERT_TRUE(sim.Encode(encoder, tone.data() + f * kBlock, frames.data() + f * kFrame));
    sim.ReleaseEncoder(encoder);
    ASSERT_EQ(0, sim.SendDeviceAudio(kTalk, frames.data(), uint32_t(frames.size()), 1));
    ASSERT_EQ(0, sim.Flush(5000));
    // The device's audio reaches the talk on the delivering thread, so after the flush it is
    // in the recording, which the stop closes.
    const QStringList pattern{QString("%1_0_*.dav").arg(kDeviceId)};
    Dorv_Proto_t stopRecord = Record(LOT_VoiceTalk_StopTalkRecord);
    stopRecord.nParam2 = 0;
    EXPECT_EQ(0, Post(stopRecord).nParam2);
    const QStringList files = QDir(QString::fromStdString(folder)).entryList(pattern, QDir::Files);
    ASSERT_EQ(1, files.size());
    const std::vector<uint8_t> recorded = ReadAll(folder + "/" + files[0].toStdString());
    ASSERT_GE(recorded.size(), 8 * kBlock) << sim.Log();
    const std::vector<uint8_t> heard(recorded.begin(), recorded.begin() + 8 * kBlock);
    EXPECT_GT(Similarity(tone, heard, 320), 0.8);

    // Stop: the device's talk is gone and the capture with it.
    Dorv_Proto_t stop = Record(LOT_VoiceTalk_StopTalk);
    stop.nParam3 = 0;
    EXPECT_EQ(0, Post(stop).nParam2);
    EXPECT_EQ(-1, sim.ReceivedTalkData(kTalk, nullptr, 0));
    ASSERT_EQ(0, nexcore->GetDeviceState(kDeviceId, &online, &live, &playback, &recording, &talk));
    EXPECT_EQ(0, talk);

    // The microphone is free again: a second talk captures and sends as well.
    start = Record(LOT_VoiceTalk_StartTalk);
    ASSERT_EQ(0, Post(start).nParam2);
    constexpr int32_t kSecondTalk = 1;
    EXPECT_TRUE(WaitUntil([&] { return sim.ReceivedTalkData(kSecondTalk, nullptr, 0) >= int32_t(kFrame); }));
    stop = Record(LOT_VoiceTalk_StopTalk);
    EXPECT_EQ(0, Post(stop).nParam2);
}

}  // namespace
