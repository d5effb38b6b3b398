// The qx family end to end, through Nexcore's exports only: a simulated qx recorder logged in
// through the transport host and qxdevice, its H.264 and H.265 channels decoded by qxplayer in
// two windows, playback with its controls, talk both ways, a motion alarm with its derived
// end, a face match with its picture, a LAN search finding a decoder, and a device registering.
#include "PictureCheck.h"
#include "FamilyEndToEnd.h"
#include "QxEndToEnd.h"
#include "TestClock.h"
#include "FaceServerSdk.h"
#include "../support/LocalTime.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include "FreePort.h"

namespace {

using e2e::WaitUntil;
constexpr const char* kDeviceId = "51";

const char* const kDevices = R"([device]
address = 127.0.0.1
port = 37777
user = admin
password = qx-pass
serial = QX-E2E-NVR
kind = recorder
channels = 2
intelligent = 1
stream = 0, main, sample.h264
stream = 1, main, sample.h265
frame_interval_ms = 5
recording = 0, 1, 2024-03-01 00:00:00, 2024-03-01 00:04:00, 1048576, 0, 100
[device]
address = 127.0.0.6
port = 37777
user = admin
password = dec-pass
serial = QX-E2E-NVD
kind = decoder
channels = 4
node = 127.0.0.8, 37777, 80, NVD-2000, 00:11:22:33:44:77, admin, node-pass
)";

using Host = e2e::NoticeLog;

class QxEndToEnd : public e2e::QxDeviceTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartAndLogIn(kDevices, host, kDeviceId, "127.0.0.1", 37777, "qx-pass"));
    }
    Dorv_Proto_t Live(int32_t code, int32_t channel, intptr_t window)
    {
        Dorv_Proto_t r = Record(code);
        r.nParam3 = channel;
        r.nParam2 = 0;
        r.nParam7 = window;
        return r;
    }

    Host host;
};

// The shared family behaviour over this fixture: the recorder is online, a wrong password is
// refused, and the simulated recorder's log never holds the good password.
class QxFamily : public QxEndToEnd {
public:
    static constexpr const char* kFamily = "qx";
    bool DeviceOnline()
    {
        int online = 0, live = 0, playback = 0, recording = 0, talk = 0;
        return nexcore->GetDeviceState(kDeviceId, &online, &live, &playback, &recording, &talk) == 0 && online == 1;
    }
    int32_t LoginWithWrongPassword() { return Post(LoginRecord("52", "127.0.0.1", 37777, "wrong")).nParam2; }
    void ExpectTheDevicesSideOfTheRefusal() { EXPECT_EQ(std::string::npos, sim.Log().find("qx-pass")); }
    // The recorder's H.264 channel and its H.265 one.
    std::vector<e2e::LiveCase> LiveCases()
    {
        return {{kDeviceId, 0, h264, {0x71000001, 0x71000002}}, {kDeviceId, 1, h265, {0x71000003, 0x71000004}}};
    }
    void RaiseAlarm() { ASSERT_EQ(1, sim.RaiseMessage("127.0.0.1", 37777, QXNET_MSG_MOTION, 1, 1)); }
    e2e::NoticeLog& Notices() { return host; }
    Dorv_Proto_t LiveRecord(int32_t code, const e2e::LiveCase& c, intptr_t window)
    {
        return Live(code, c.channel, window);
    }
};
// Registered first, so the shared behaviour runs before the family's own tests.
INSTANTIATE_TYPED_TEST_SUITE_P(Qx, FamilyEndToEnd, QxFamily);

TEST_F(QxEndToEnd, PlaybackByTimeWithPauseAndSeek)
{
    constexpr intptr_t kWindow = 0x72000001;
    Dorv_Proto_t play = Record(LOT_Playback_StartPlayback);
    play.nParam2 = 0;
    play.nParam7 = kWindow;
    std::memset(play.byExtra, 0, 616);
    const int32_t byTime = 2;
    const int64_t start = LocalTime(2024, 3, 1, 0, 0, 0), end = LocalTime(2024, 3, 1, 0, 4, 0);
    std::memcpy(play.byExtra, &byTime, 4);
    std::memcpy(play.byExtra + 16, &start, 8);
    std::memcpy(play.byExtra + 24, &end, 8);
    ASSERT_EQ(0, Post(play).nParam2) << sim.Log();
    EXPECT_TRUE(WaitUntil([&] {
        int valid = 1, width = 0, height = 0;  // asked as a playback window
        return nexcore->GetPictureSize(kWindow, &valid, &width, &height) == 0 && valid == 1 && width == 320;
    })) << "no decoded picture";
    Dorv_Proto_t pause = Record(LOT_Playback_PausePlayback);
    pause.nParam7 = kWindow;
    EXPECT_EQ(0, Post(pause).nParam2);
    EXPECT_EQ(0, Post(Retagged(pause)).nParam2);
    sim.ClearCallLog();
    Dorv_Proto_t seek = Record(LOT_Playback_SyncPlayback);
    seek.nParam7 = kWindow;
    seek.nParam8 = static_cast<int32_t>(LocalTime(2024, 3, 1, 0, 2, 0));
    EXPECT_EQ(0, Post(seek).nParam2);
    EXPECT_NE(std::string::npos, sim.Log().find("PlayBack timeex channel=0")) << "the seek starts a new playback";
    // The play time the player reads from the frames rises, then the end comes.
    EXPECT_TRUE(WaitUntil([&] {
        for (const Dorv_Proto_t& n : host.WithCode(LOT_Playback_PlayTimeNotice))
            if (n.nParam7 == kWindow && n.nParam2 == 100)
                return true;
        return false;
    })) << "no end of playback";
    std::vector<int64_t> times;
    for (const Dorv_Proto_t& n : host.WithCode(LOT_Playback_PlayTimeNotice))
        if (n.nParam7 == kWindow && n.nParam2 != 100 && n.nParam8 > 0)
            times.push_back(n.nParam8);
    ASSERT_GE(times.size(), 2u) << "no play times";
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i], times[i - 1]) << "play times go back at " << i;
    EXPECT_GT(times.back(), times.front()) << "play times do not rise";
    Dorv_Proto_t stop = Record(LOT_Playback_StopPlayback);
    stop.nParam7 = kWindow;
    EXPECT_EQ(0, Post(stop).nParam2);
}

TEST_F(QxEndToEnd, TalkCarriesTheMicrophoneToTheDeviceAndTheDeviceBack)
{
    Dorv_Proto_t start = Record(LOT_VoiceTalk_StartTalk);
    start.nParam3 = 0;
    ASSERT_EQ(0, Post(start).nParam2) << sim.Log();
    // The captured microphone reaches the device in whole encoded blocks.
    ASSERT_TRUE(WaitUntil([&] { return sim.ReceivedTalkData(0, nullptr, 0) >= 1280; }));
    const std::string folder = dir->Path() + "/talk";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    Dorv_Proto_t record = Record(LOT_VoiceTalk_StartTalkRecord);
    record.nParam8 = 1;
    std::strncpy(record.szText, folder.c_str(), sizeof record.szText - 1);
    ASSERT_EQ(0, Post(record).nParam2);
    std::vector<int16_t> tone(3200);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(6000 * std::sin(2 * M_PI * 400.0 * double(i) / 8000.0));
    ASSERT_EQ(1, sim.SendDeviceAudio(0, tone.data(), int32_t(tone.size() * 2)));
    ASSERT_EQ(1, sim.Flush(5000));
    Dorv_Proto_t stopRecord = Record(LOT_VoiceTalk_StopTalkRecord);
    EXPECT_EQ(0, Post(stopRecord).nParam2);
    const QStringList files = QDir(QString::fromStdString(folder)).entryList({QString("%1_0_*.dav").arg(kDeviceId)}, QDir::Files);
    ASSERT_EQ(1, files.size());
    std::ifstream in(folder + "/" + files[0].toStdString(), std::ios::binary);
    const std::vector<char> recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(recorded.size(), tone.size() * 2);
    EXPECT_EQ(0, std::memcmp(recorded.data(), tone.data(), tone.size() * 2)) << "the device's audio as it sent it";
    Dorv_Proto_t stop = Record(LOT_VoiceTalk_StopTalk);
    EXPECT_EQ(0, Post(stop).nParam2);
}

TEST_F(QxEndToEnd, FaceMatchWithItsPictureIsAnIntelligentAlarmWithAFile)
{
    const QString pictures = QString::fromStdString(dir->Path()) + QStringLiteral("/alarmpictures");
    const QString video = QString::fromStdString(dir->Path()) + QStringLiteral("/alarmvideo");
    ASSERT_TRUE(QDir().mkpath(pictures));
    ASSERT_TRUE(QDir().mkpath(video));
    ASSERT_EQ(0, nexcore->SetStoragePaths(pictures.toUtf8().constData(), video.toUtf8().constData(), nullptr));
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 0xFF, 0xD9};
    ASSERT_EQ(1, sim.RaisePicture("127.0.0.1", 37777, 0, "gate-1", 1, jpeg.data(), int(jpeg.size())));
    ASSERT_EQ(1, sim.Flush(5000));
    ASSERT_EQ(1, sim.RaiseAlarmInfo("127.0.0.1", 37777, 0, 1, 133, "gate-1"));
    Dorv_Proto_t alarm;
    ASSERT_TRUE(WaitUntil([&] {
        for (const Dorv_Proto_t& n : host.WithCode(LOT_Alarm_IntelligentAlarm)) {
            alarm = n;
            return true;
        }
        return false;
    })) << "no 804";
    EXPECT_EQ(153, alarm.nParam2);
    const QString path = QString::fromUtf8(alarm.byExtra);
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(jpeg.data()), int(jpeg.size())), file.readAll());
}

TEST_F(QxEndToEnd, LanSearchFindsTheDecoderAndARegisteringDeviceIsAnnounced)
{
    Dorv_Proto_t search = Record(LOT_DataCenter_SearchDevice);
    search.nParam2 = 1; // the qx maker code
    const Dorv_Proto_t found = Post(search);
    ASSERT_EQ(0, found.nParam2);
    ASSERT_NE(0, found.nParam4);
    const auto* entries = reinterpret_cast<const char*>(found.nParam4);
    bool decoder = false;
    for (int i = 0; i < found.nParam7; ++i)
        decoder = decoder || std::strncmp(entries + i * 620 + 520, "NVD", 3) == 0;
    std::free(reinterpret_cast<void*>(found.nParam4));
    EXPECT_TRUE(decoder) << "no NVD among " << found.nParam7;

    const int port = testsupport::FreePort();
    Dorv_Proto_t server = Record(LOT_DataCenter_StartRegisterServer);
    std::strcpy(server.szDevId, "127.0.0.1");
    server.nParam2 = port;
    ASSERT_EQ(0, Post(server).nParam2);
    ASSERT_EQ(1, sim.Register("127.0.0.1", uint16_t(port), "127.0.0.6", 37777, "QX-E2E-NVD", 1));
    EXPECT_TRUE(WaitUntil([&] { return !host.WithCode(LOT_DataCenter_RegisterDeviceOnline).empty(); }));
    const Dorv_Proto_t online = host.WithCode(LOT_DataCenter_RegisterDeviceOnline)[0];
    EXPECT_STREQ("127.0.0.1", online.szDevId);
    EXPECT_STREQ("QX-E2E-NVD", online.szText);
}

} // namespace

namespace {

// A qx decoder (device class 2) beside the recorder: what Nexcore's decoder requests tell it.
class QxDecoderEndToEnd : public QxEndToEnd {
protected:
    static constexpr const char* kDecoderId = "61";
    void SetUp() override
    {
        QxEndToEnd::SetUp();
        Dorv_Proto_t login = LoginRecord(kDecoderId, "127.0.0.6", 37777, "dec-pass");
        login.nParam8 = 2; // a decoder
        ASSERT_EQ(0, Post(login).nParam2);
        sim.ClearCallLog();
    }
    Dorv_Proto_t Decoder(int32_t code)
    {
        Dorv_Proto_t r = Record(code);
        std::memset(r.szDevId, 0, sizeof r.szDevId);
        std::strcpy(r.szDevId, kDecoderId);
        return r;
    }
    // The node to link (1005, action 1): ip, port, web port, user, password.
    static std::vector<uint8_t> LinkBlock(const char* address, const char* password)
    {
        std::vector<uint8_t> block(360, 0);
        std::strcpy(reinterpret_cast<char*>(block.data()), address);
        const int32_t port = 37777;
        std::memcpy(block.data() + 256, &port, 4);
        std::strcpy(reinterpret_cast<char*>(block.data() + 264), "admin");
        std::strcpy(reinterpret_cast<char*>(block.data() + 280), password);
        return block;
    }
};

TEST_F(QxDecoderEndToEnd, DecoderRequestsReachTheDecoderWithTheirValues)
{
    // 1001: the four state queries, each answered with a result block.
    const char* const queries[] = {"GetDecoderState", "GetDecChannelState 2", "GetDecPlayState 2", "GetDecTourState 2 0"};
    for (int sub = 1; sub <= 4; ++sub) {
        Dorv_Proto_t scene = Decoder(LOT_Decode_QueryScene);
        scene.nParam2 = sub;
        scene.nParam7 = 2;
        const Dorv_Proto_t reply = Post(scene);
        EXPECT_EQ(0, reply.nParam2) << sub;
        EXPECT_NE(0, reply.nParam4) << sub;
        EXPECT_NE(std::string::npos, sim.Log().find(queries[sub - 1])) << sim.Log();
    }
    // 1002: the split code opens the block.
    std::vector<int32_t> split(33, 0);
    split[0] = 6;
    Dorv_Proto_t setSplit = Decoder(LOT_Decode_SetSplit);
    setSplit.nParam4 = reinterpret_cast<intptr_t>(split.data());
    setSplit.nParam7 = 1;
    EXPECT_EQ(0, Post(setSplit).nParam2);
    EXPECT_NE(std::string::npos, sim.Log().find("SetDecMode output=1 split=6"));
    // 1003: a polling list naming the recorder's channel 0, then its control.
    std::vector<uint8_t> list(1267620, 0);
    const int32_t one = 1, port = 37777, channel = 0;
    std::memcpy(list.data(), &one, 4);
    std::strcpy(reinterpret_cast<char*>(list.data() + 4 + 28), "127.0.0.1");
    std::memcpy(list.data() + 4 + 156, &port, 4);
    std::memcpy(list.data() + 4 + 12, &channel, 4);
    std::strcpy(reinterpret_cast<char*>(list.data() + 4 + 176), "qx-pass");
    Dorv_Proto_t polling = Decoder(LOT_Decode_PollingControl);
    polling.nParam2 = 6;
    polling.nParam7 = 3;
    polling.nParam4 = reinterpret_cast<intptr_t>(list.data());
    EXPECT_EQ(0, Post(polling).nParam2);
    EXPECT_NE(std::string::npos, sim.Log().find("SetDecPlayByList channel=3 count=1 source=127.0.0.1:37777/0"))
        << sim.Log();
    EXPECT_EQ(std::string::npos, sim.Log().find("qx-pass")) << "the source's password stays out of the log";
    Dorv_Proto_t control = Decoder(LOT_Decode_PollingControl);
    control.nParam2 = 7;
    control.nParam7 = 3;
    control.nParam8 = 1;
    control.nParam4 = reinterpret_cast<intptr_t>(list.data());
    EXPECT_EQ(0, Post(control).nParam2);
    EXPECT_NE(std::string::npos, sim.Log().find("ControlDecPlay 3 1"));
    // 1005: a node linked, its id returned.
    Dorv_Proto_t node = Decoder(LOT_Decode_ModifyNVDecoder);
    node.nParam2 = 1;
    std::vector<uint8_t> link = LinkBlock("127.0.0.8", "node-pass");
    node.nParam4 = reinterpret_cast<intptr_t>(link.data());
    const Dorv_Proto_t added = Post(node);
    EXPECT_EQ(0, added.nParam2);
    EXPECT_EQ(0, std::strncmp(added.szText, "NODE-", 5)) << added.szText;
    // 1010 and 1011: the virtual matrix set and read back.
    std::vector<uint8_t> matrix(600000, 0);
    Dorv_Proto_t setMatrix = Decoder(LOT_Decode_SetVirtualMatrix);
    setMatrix.nParam2 = 1;
    setMatrix.nParam4 = reinterpret_cast<intptr_t>(matrix.data());
    EXPECT_EQ(0, Post(setMatrix).nParam2);
    EXPECT_NE(std::string::npos, sim.Log().find("SetVirtualMatrix 1"));
    // The sub-station's channel table and account.
    std::vector<uint8_t> table(14080, 0x11);
    EXPECT_EQ(0, nexcore->DecodeDeviceSet(kDecoderId, table.data()));
    EXPECT_NE(std::string::npos, sim.Log().find("SetNvrConfig"));
    std::vector<uint8_t> account(912, 0);
    std::strcpy(reinterpret_cast<char*>(account.data() + 8), "station2");
    std::strcpy(reinterpret_cast<char*>(account.data() + 24), "st-pass");
    EXPECT_EQ(0, nexcore->DecodeDeviceAccount(kDecoderId, account.data()));
    EXPECT_NE(std::string::npos, sim.Log().find("OperateUserInfo operation=3 user=station2 rights=0")) << sim.Log();
}

// The wall requests reach the decoder and what they change comes back: the node search, a
// linked node's state, a window opened, given a channel, moved, raised and closed, the
// output's window list, and a scene saved, read back and played.
TEST_F(QxDecoderEndToEnd, WallRequestsChangeTheDecoderAndTheRepliesShowIt)
{
    // 1004: the node search, its count in nParam3.
    std::vector<uint8_t> found(200 * 400, 0);
    Dorv_Proto_t search = Decoder(LOT_Decode_EnableNVDecoderNode);
    search.nParam2 = 200;
    search.nParam4 = reinterpret_cast<intptr_t>(found.data());
    const Dorv_Proto_t searched = Post(search);
    EXPECT_EQ(0, searched.nParam2);
    EXPECT_EQ(1, searched.nParam3);
    EXPECT_STREQ("127.0.0.8", reinterpret_cast<const char*>(found.data() + 40));
    // 1005 links it; 1009 reads its state by its id.
    Dorv_Proto_t link = Decoder(LOT_Decode_ModifyNVDecoder);
    link.nParam2 = 1;
    std::vector<uint8_t> block = LinkBlock("127.0.0.8", "node-pass");
    link.nParam4 = reinterpret_cast<intptr_t>(block.data());
    const Dorv_Proto_t linked = Post(link);
    ASSERT_EQ(0, linked.nParam2);
    std::vector<uint8_t> state(332, 0);
    std::memcpy(state.data(), linked.szText, strnlen(linked.szText, 47));
    Dorv_Proto_t nodeState = Decoder(LOT_Decode_BlockCommand);
    nodeState.nParam4 = reinterpret_cast<intptr_t>(state.data());
    EXPECT_EQ(0, Post(nodeState).nParam2);
    EXPECT_STREQ("127.0.0.8", reinterpret_cast<const char*>(state.data() + 52));
    std::strcpy(reinterpret_cast<char*>(state.data()), "NODE-99");
    EXPECT_LT(Post(Retagged(nodeState)).nParam2, 0) << "an unknown node";

    // 1012 command 1: a window opened on output 2, its id back in nParam8.
    int32_t rect[4] = {0, 0, 960, 540};
    Dorv_Proto_t open = Decoder(LOT_Decode_WindowControl);
    open.nParam2 = 1;
    open.nParam4 = reinterpret_cast<intptr_t>(rect);
    std::strcpy(open.szText, "2");
    const Dorv_Proto_t opened = Post(open);
    ASSERT_EQ(0, opened.nParam2);
    const int32_t window = opened.nParam8;
    ASSERT_GE(window, 1);
    // 1014: channel 4 (index 3) played in it.
    Dorv_Proto_t play = Decoder(LOT_Decode_PlayChannel);
    play.nParam2 = 1;
    play.nParam4 = window;
    play.nParam7 = 3;
    std::strcpy(play.szText, "2");
    EXPECT_EQ(0, Post(play).nParam2);
    EXPECT_NE(std::string::npos, sim.Log().find("StartWindowPlay output=2 window=" + std::to_string(window) + " channel=3"))
        << sim.Log();
    // 1012 command 3 moves it, 1013 raises it.
    int32_t moved[4] = {10, 20, 640, 360};
    Dorv_Proto_t move = Decoder(LOT_Decode_WindowControl);
    move.nParam2 = 3;
    move.nParam4 = reinterpret_cast<intptr_t>(moved);
    move.nParam8 = window;
    std::strcpy(move.szText, "2");
    EXPECT_EQ(0, Post(move).nParam2);
    Dorv_Proto_t raise = Decoder(LOT_Decode_WindowState);
    raise.nParam7 = window;
    std::strcpy(raise.szText, "2");
    EXPECT_EQ(0, Post(raise).nParam2);
    // 1015 mode 1: the output's window list shows it where it went, playing its channel.
    std::vector<uint8_t> list(1908808, 0);
    Dorv_Proto_t windows = Decoder(LOT_Decode_ClearWindows);
    windows.nParam2 = 1;
    windows.nParam4 = reinterpret_cast<intptr_t>(list.data());
    std::strcpy(windows.szText, "2");
    EXPECT_EQ(0, Post(windows).nParam2);
    int32_t words[8];
    std::memcpy(words, list.data(), sizeof words);
    EXPECT_EQ(2, words[0]);
    ASSERT_EQ(1, words[1]);
    EXPECT_EQ(window, words[2]);
    EXPECT_EQ(10, words[3]);
    EXPECT_EQ(360, words[6]);
    EXPECT_EQ(3, words[7]) << "the channel it plays";
    // 1007: names shown on the output.
    Dorv_Proto_t names = Decoder(LOT_Decode_TextCommand);
    names.nParam7 = 1;
    std::strcpy(names.szText, "2");
    EXPECT_EQ(0, Post(names).nParam2);

    // 1016 mode 2 saves the scene, mode 1 reads it back (its window count in nParam7).
    std::vector<uint8_t> scene(15270552, 0), read(15270552, 0);
    const int32_t head[] = {1, 0, 0, 0, 0, 1, 0, 0, 1920, 1080, 4, 0};
    std::memcpy(scene.data(), head, sizeof head);
    Dorv_Proto_t save = Decoder(LOT_Decode_SendScene);
    save.nParam2 = 2;
    save.nParam4 = reinterpret_cast<intptr_t>(scene.data());
    std::strcpy(save.szText, "Hall");
    EXPECT_EQ(0, Post(save).nParam2);
    Dorv_Proto_t get = Decoder(LOT_Decode_SendScene);
    get.nParam2 = 1;
    get.nParam4 = reinterpret_cast<intptr_t>(read.data());
    get.nParam8 = 1;
    std::strcpy(get.szText, "Hall");
    const Dorv_Proto_t got = Post(get);
    EXPECT_EQ(0, got.nParam2);
    EXPECT_EQ(1, got.nParam7);
    EXPECT_TRUE(read == scene);
    std::strcpy(get.szText, "Nowhere");
    EXPECT_LT(Post(Retagged(get)).nParam2, 0) << "a scene never saved";

    // 1012 command 2 closes the window; closing it again is refused.
    Dorv_Proto_t close = Decoder(LOT_Decode_WindowControl);
    close.nParam2 = 2;
    close.nParam8 = window;
    std::strcpy(close.szText, "2");
    EXPECT_EQ(0, Post(close).nParam2);
    EXPECT_LT(Post(Retagged(close)).nParam2, 0);
    EXPECT_EQ(0, Post(Retagged(windows)).nParam2);
    std::memcpy(words, list.data(), sizeof words);
    EXPECT_EQ(0, words[1]);
}

} // namespace

namespace {

// A qx face device as a face server: logged in by Nexcore's face-compare side (908), its
// libraries listed (911), logged out (909).
TEST_F(QxEndToEnd, FaceServerLogsInListsItsLibrariesAndLogsOut)
{
    const std::string devices = QxFaceDevice() + R"(intelligent = 1
face_group = Staff
face_group = Visitors
face_person = Staff, Alice, 2, ID-A1, alice.jpg
)";
    char error[256] = {};
    WriteFile(dir->Path(), "alice.jpg", std::string("\xFF\xD8" "alice" "\xFF\xD9"));
    ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "faces.txt", devices).c_str(), error, sizeof error));
    // The face server's own interface beside the face device.
    // Its camera 1 is the face device's channel 1, where the match below is seen.
    const char* const servers =
        "[device]\naddress = 127.0.0.9\nport = 37777\npassword = face-pass\ncamera = door, 127.0.0.9, 37777, 1\n";
    ASSERT_EQ(0, FSSIM_LoadServerFile(WriteFile(dir->Path(), "servers.txt", servers).c_str(), error, sizeof error));
    Dorv_Proto_t login = Record(LOT_FaceCompare_LoginServer);
    std::memset(login.szDevId, 0, sizeof login.szDevId);
    std::strcpy(login.szDevId, "127.0.0.9");
    login.nParam2 = 37777;
    std::strcpy(login.szText, "admin");
    std::strcpy(login.byExtra, "face-pass");
    const Dorv_Proto_t in = Post(login);
    ASSERT_EQ(0, in.nParam2);
    const int32_t id = static_cast<int32_t>(in.nParam7);
    EXPECT_GE(id, 1);
    // Library records of 268 bytes, the name at 64: the room for 16 and not a byte more.
    std::vector<uint8_t> libs(16 * 268, 0);
    Dorv_Proto_t list = Record(LOT_FaceCompare_QueryFaceLibs);
    list.nParam2 = 0;
    list.nParam3 = 16;
    list.nParam4 = reinterpret_cast<intptr_t>(libs.data());
    list.nParam7 = id;
    const Dorv_Proto_t listed = Post(list);
    EXPECT_EQ(0, listed.nParam2);
    ASSERT_EQ(2, listed.nParam3);
    EXPECT_STREQ("Staff", reinterpret_cast<const char*>(libs.data()) + 64);
    EXPECT_STREQ("Visitors", reinterpret_cast<const char*>(libs.data()) + 268 + 64);
    // 806: the server's history holds its face match, reported as a match (153).
    ASSERT_EQ(1, sim.RaiseFaceEvent("127.0.0.9", 37777, 1, 0, nullptr, 0, 91, 36, nullptr));
    ASSERT_EQ(1, sim.Flush(5000));
    Dorv_Proto_t history = Record(LOT_Alarm_QueryHistoryAlarmEx);
    history.nParam2 = 153 << 16;
    history.nParam3 = 10 << 16;
    history.nParam7 = 0;
    history.nParam8 = 0x7FFFFFFF;
    history.llValue2 = id;
    const Dorv_Proto_t found = Post(history);
    ASSERT_EQ(0, found.nParam2);
    ASSERT_EQ(1, found.llValue2);
    ASSERT_NE(0, found.nParam4);
    int32_t kind = 0;
    std::memcpy(&kind, reinterpret_cast<const uint8_t*>(found.nParam4) + 68, 4);
    EXPECT_EQ(153, kind);
    std::free(reinterpret_cast<void*>(found.nParam4));
    Dorv_Proto_t logout = Record(LOT_FaceCompare_LogoutServer);
    logout.nParam7 = id;
    EXPECT_EQ(0, Post(logout).nParam2);
}

} // namespace
