// Voice talk: start and stop with a device channel, the device's audio played and recorded,
// the microphone's blocks sent to the device, and the capture format of each maker.
#include "PlaybackFixture.h"

#include <QDir>

using namespace pbtest;

namespace {

using VoiceTalk = PlaybackTest;

Dorv_Proto_t TalkRequest(int32_t code, int32_t tag, int channel, const std::string& deviceId = kDeviceId)
{
    Dorv_Proto_t r = nextest::MakeRecord(code, tag);
    nextest::SetText(r.szDevId, sizeof(r.szDevId), deviceId);
    if (code == LOT_VoiceTalk_StartTalk || code == LOT_VoiceTalk_StopTalk)
        r.nParam3 = channel;
    else
        r.nParam2 = channel;
    return r;
}

// The windowless player of the talk: the open port that plays into no window.
int TalkPort()
{
    for (const recplayer::PortLog& p : recplayer::Ports())
        if (!p.freed && p.streamOpen && p.window == 0)
            return p.port;
    return -1;
}

TEST_F(VoiceTalk, AudioFlowsBothWaysAndIsRecorded)
{
    Login(kDeviceId, kPort, 1);
    Dorv_Proto_t start = TalkRequest(LOT_VoiceTalk_StartTalk, NextTag(), 2);
    start.nParam2 = 0;
    const Notice started = Request(start);
    ASSERT_EQ(started.record.nParam2, 0);
    EXPECT_EQ(started.record.nParam3, 2);
    ASSERT_EQ(pbdouble::TalkStarts(), (std::vector<int>{2}));
    const int talkHandle = 900;
    int online = 0, live = 0, playback = 0, recording = 0, talk = 0;
    ASSERT_EQ(nexcore->GetDeviceState(kDeviceId, &online, &live, &playback, &recording, &talk), 0);
    EXPECT_EQ(talk, 1);

    // Microphone to device.
    ASSERT_TRUE(pbplayer::CaptureBlock({1, 2, 3, 4}));
    ASSERT_EQ(pbdouble::TalkSent().size(), 1u);
    EXPECT_EQ(pbdouble::TalkSent()[0], (std::vector<uint8_t>{1, 2, 3, 4}));

    // Device to player, and into the recording once it runs.
    const int port = TalkPort();
    ASSERT_GE(port, 0);
    ASSERT_TRUE(pbdouble::RaiseTalkAudio(talkHandle, {7, 7}));
    const std::string folder = dir.path().toStdString();
    Dorv_Proto_t record = TalkRequest(LOT_VoiceTalk_StartTalkRecord, NextTag(), 2);
    record.nParam8 = 1;
    nextest::SetText(record.szText, sizeof(record.szText), folder);
    EXPECT_EQ(Request(record).record.nParam2, 0);
    ASSERT_TRUE(pbdouble::RaiseTalkAudio(talkHandle, {8, 9}));
    ASSERT_TRUE(pbdouble::RaiseTalkAudio(talkHandle + 1, {5}));  // no talk holds this handle
    const std::vector<std::vector<uint8_t>> played = LogOf(port).inputs;
    EXPECT_EQ(played, (std::vector<std::vector<uint8_t>>{{7, 7}, {8, 9}}));
    EXPECT_EQ(Request(TalkRequest(LOT_VoiceTalk_StopTalkRecord, NextTag(), 2)).record.nParam2, 0);
    const QStringList files = QDir(dir.path()).entryList({"7_2_*.dav"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    std::vector<uint8_t> expected = {8, 9};
    const std::vector<uint8_t> trailer = Trailer(1);
    expected.insert(expected.end(), trailer.begin(), trailer.end());
    EXPECT_EQ(ReadFile(folder + "/" + files[0].toStdString()), expected);

    // Stop: the device talk ends, the channel goes, and late microphone blocks are dropped.
    const Notice stopped = Request(TalkRequest(LOT_VoiceTalk_StopTalk, NextTag(), 2));
    EXPECT_EQ(stopped.record.nParam2, 0);
    EXPECT_EQ(pbdouble::TalkStops(), (std::vector<int>{talkHandle}));
    EXPECT_FALSE(pbplayer::CaptureState().running);
    EXPECT_FALSE(pbplayer::CaptureBlock({6}));
    EXPECT_EQ(pbdouble::TalkSent().size(), 1u);
    ASSERT_EQ(nexcore->GetDeviceState(kDeviceId, &online, &live, &playback, &recording, &talk), 0);
    EXPECT_EQ(talk, 0);
    EXPECT_EQ(Request(TalkRequest(LOT_VoiceTalk_StopTalk, NextTag(), 2)).record.nParam2, PROTO_ERR_NO_DEVICE);
}

TEST_F(VoiceTalk, CaptureFormatOfEachMaker)
{
    struct Case {
        int manufactory;
        int encoding;
        int rate;
        int bits;
        int block;
    };
    const Case cases[] = {
        {1, 0, 8000, 16, 640},  {4, 3, 8000, 16, 640},   {2, 4, 8000, 16, 320}, {2, 1, 8000, 8, 1024},
        {2, 3, 8000, 16, 640},  {2, 9, 8000, 16, 1024},  {3, 0, 16000, 16, 1280}, {5, 2, 8000, 8, 1024},
        {5, 6, 8000, 16, 1024}, {9, 0, 0, 0, 1024},
    };
    int port = kPort;
    for (const Case& c : cases) {
        const std::string id = std::to_string(100 + port - kPort);
        Login(id, ++port, c.manufactory);
        Dorv_Proto_t start = TalkRequest(LOT_VoiceTalk_StartTalk, NextTag(), 0, id);
        start.nParam2 = c.encoding;
        ASSERT_EQ(Request(start).record.nParam2, 0) << "maker " << c.manufactory;
        const pbplayer::CaptureFormat f = pbplayer::CaptureState();
        EXPECT_EQ(f.sampleRate, c.rate) << "maker " << c.manufactory << " encoding " << c.encoding;
        EXPECT_EQ(f.bitsPerSample, c.bits) << "maker " << c.manufactory << " encoding " << c.encoding;
        EXPECT_EQ(f.bytesPerBlock, c.block) << "maker " << c.manufactory << " encoding " << c.encoding;
        EXPECT_EQ(Request(TalkRequest(LOT_VoiceTalk_StopTalk, NextTag(), 0, id)).record.nParam2, 0);
    }
}

TEST_F(VoiceTalk, RefusalsAndFailures)
{
    Login();
    struct Case {
        const char* name;
        int32_t code;
        std::string deviceId;
        int channel;
        int32_t result;
    };
    const Case cases[] = {
        {"start, negative channel", LOT_VoiceTalk_StartTalk, kDeviceId, -1, PROTO_ERR_PARAM},
        {"start, empty id", LOT_VoiceTalk_StartTalk, "", 0, PROTO_ERR_PARAM},
        {"start, unknown device", LOT_VoiceTalk_StartTalk, "99", 0, PROTO_ERR_NO_DEVICE},
        {"stop, nothing runs", LOT_VoiceTalk_StopTalk, kDeviceId, 0, PROTO_ERR_NO_DEVICE},
        {"record, nothing runs", LOT_VoiceTalk_StartTalkRecord, kDeviceId, 0, PROTO_ERR_NO_DEVICE},
        {"record stop, empty id", LOT_VoiceTalk_StopTalkRecord, "", 0, PROTO_ERR_PARAM},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Request(TalkRequest(c.code, NextTag(), c.channel, c.deviceId)).record.nParam2, c.result) << c.name;

    // The device refuses the talk: -1, and no talk channel stays behind.
    pbdouble::SetTalkStartResult(-7);
    EXPECT_EQ(Request(TalkRequest(LOT_VoiceTalk_StartTalk, NextTag(), 1)).record.nParam2, -1);
    int online = 0, live = 0, playback = 0, recording = 0, talk = 0;
    ASSERT_EQ(nexcore->GetDeviceState(kDeviceId, &online, &live, &playback, &recording, &talk), 0);
    EXPECT_EQ(talk, 0);

    // A recording folder that cannot be written is reported.
    pbdouble::SetTalkStartResult(0);
    ASSERT_EQ(Request(TalkRequest(LOT_VoiceTalk_StartTalk, NextTag(), 1)).record.nParam2, 0);
    Dorv_Proto_t record = TalkRequest(LOT_VoiceTalk_StartTalkRecord, NextTag(), 1);
    nextest::SetText(record.szText, sizeof(record.szText), dir.path().toStdString() + "/missing/x");
    EXPECT_EQ(Request(record).record.nParam2, -1);
    record.nParam8 = -2;
    record.nParam1 = NextTag();
    nextest::SetText(record.szText, sizeof(record.szText), dir.path().toStdString());
    EXPECT_EQ(Request(record).record.nParam2, -1);
    EXPECT_EQ(Request(TalkRequest(LOT_VoiceTalk_StopTalk, NextTag(), 1)).record.nParam2, 0);
}

}  // namespace
