// Two-way talk through hikdevice: 1280-byte PCM blocks on the host side, 80-byte frames
// on the device side.
#include "HikFixture.h"
#include "TalkSignal.h"

#include <cmath>
#include <cstring>

namespace {

int32_t OnTalk(int32_t hostHandle, const uint8_t* buffer, int32_t length, void* user)
{
    auto* events = static_cast<HostEvents*>(user);
    std::vector<uint8_t> block(buffer, buffer + length);
    events->recorder.Add([&] {
        events->talk.push_back(std::move(block));
        events->talkHandles.push_back(hostHandle);
    });
    return length;
}

class HikTalkTest : public HikPluginTest {
protected:
    size_t Blocks()
    {
        std::lock_guard<std::mutex> guard(events.recorder.Mutex());
        return events.talk.size();
    }
    void Deliver(int32_t talk, const uint8_t* data, uint32_t length, uint8_t flag = 1)
    {
        ASSERT_EQ(0, sim.SendDeviceAudio(talk, data, length, flag));
        ASSERT_EQ(0, sim.Flush(5000));
    }
};

TEST_F(HikTalkTest, HostAudioIsEncodedIntoWholeFrames)
{
    const int32_t login = LoginMain();
    const int32_t format[4] = {16, 1, 16000, 16};
    const int32_t talk = api.SDK_StartTalk(31, login, 0, format, OnTalk, &events);
    ASSERT_GE(talk, 0);

    const std::vector<uint8_t> tone = Tone(8 * 640, 400.0);
    struct Case {
        int32_t length;
        size_t framesSent; // in total so far
    } cases[] = {{1000, 0}, {4000, 3}, {0, 3}};
    size_t offset = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(c.length, api.SDK_SendTalkData(talk, tone.data() + offset, c.length));
        EXPECT_EQ(static_cast<int32_t>(c.framesSent * 80), sim.ReceivedTalkData(talk, nullptr, 0));
    }
    // Whole blocks arrive at the device as a recognisable tone.
    const std::vector<uint8_t> blocks(tone.begin() + 4 * 1280, tone.end());
    EXPECT_EQ(static_cast<int32_t>(blocks.size()), api.SDK_SendTalkData(talk, blocks.data(), int32_t(blocks.size())));
    const int32_t received = sim.ReceivedTalkData(talk, nullptr, 0);
    ASSERT_EQ(7 * 80, received);
    std::vector<uint8_t> frames(static_cast<size_t>(received));
    sim.ReceivedTalkData(talk, frames.data(), received);
    void* decoder = sim.InitDecoder(16000);
    std::vector<uint8_t> decoded;
    uint8_t pcm[1280];
    // The device hears the three blocks of the 4000-byte send, then the four whole blocks.
    for (size_t f = 0; f < 7; ++f) {
        ASSERT_TRUE(sim.Decode(decoder, frames.data() + f * 80, pcm));
        decoded.insert(decoded.end(), pcm, pcm + 1280);
    }
    sim.ReleaseDecoder(decoder);
    const std::vector<uint8_t> expected(tone.begin(), tone.begin() + 3 * 1280);
    std::vector<uint8_t> sent(expected);
    sent.insert(sent.end(), blocks.begin(), blocks.end());
    EXPECT_GT(Similarity(sent, decoded, 320), 0.8);

    sim.FailNext("NET_DVR_VoiceComSendData", 8);
    EXPECT_EQ(SDK_ERR_SEND_TALK, api.SDK_SendTalkData(talk, tone.data(), 2560));
    EXPECT_EQ(0, api.SDK_StopTalk(talk));
    EXPECT_EQ(SDK_ERR_STOP_TALK, api.SDK_StopTalk(talk));
}

TEST_F(HikTalkTest, DeviceAudioIsReassembledIntoFramesAndDecoded)
{
    const int32_t login = LoginMain();
    const int32_t talk = api.SDK_StartTalk(32, login, 0, nullptr, OnTalk, &events);
    ASSERT_GE(talk, 0);

    // The device speaks a tone: eight frames from the stand-in's own encoder.
    const std::vector<uint8_t> tone = Tone(8 * 640, 300.0);
    void* encoder = sim.InitEncoder();
    std::vector<uint8_t> frames(8 * 80);
    for (size_t f = 0; f < 8; ++f)
        ASSERT_TRUE(sim.Encode(encoder, tone.data() + f * 1280, frames.data() + f * 80));
    sim.ReleaseEncoder(encoder);

    struct Piece {
        uint32_t length;
        uint8_t flag;
        size_t blocksAfter;
    } pieces[] = {
        {50, 1, 0},  // no whole frame yet
        {110, 1, 2}, // 160 bytes: two frames, nothing left over
        {90, 0, 2},  // not device audio: never reaches the host
        {90, 1, 3},  // one frame, 10 bytes kept
        {70, 1, 4},  // the kept 10 and these 70 make a frame
        {160, 1, 6},
    };
    size_t offset = 0;
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.length);
        Deliver(talk, frames.data() + offset, p.length, p.flag);
        if (p.flag == 1)
            offset += p.length;
        EXPECT_EQ(p.blocksAfter, Blocks());
    }
    std::vector<uint8_t> heard;
    {
        std::lock_guard<std::mutex> guard(events.recorder.Mutex());
        for (size_t i = 0; i < events.talk.size(); ++i) {
            EXPECT_EQ(1280u, events.talk[i].size());
            EXPECT_EQ(32, events.talkHandles[i]);
            heard.insert(heard.end(), events.talk[i].begin(), events.talk[i].end());
        }
    }
    EXPECT_GT(Similarity(tone, heard, 320), 0.8);

    EXPECT_EQ(0, api.SDK_StopTalk(talk));
    sim.FailNext("NET_DVR_StartVoiceCom_MR_V30", 4);
    EXPECT_EQ(SDK_ERR_START_TALK, api.SDK_StartTalk(33, login, 0, nullptr, OnTalk, &events));
    EXPECT_EQ(3004, api.SDK_GetLastError());
}

} // namespace
