// The dh family end to end, through Nexcore's exports only: a simulated dh recorder logged in
// through the transport host and dhdevice, its H.264 and H.265 channels decoded by dhplayer in
// two windows, playback by time with its controls, A-law talk both ways, a video
// loss with its derived end, an intelligent event with its picture, the LAN search, a device
// that registers and logs in by serial, and a firmware upgrade's progress.
#include "DhTestBed.h"
#include "FamilyEndToEnd.h"
#include "HikEndToEnd.h"
#include "PictureCheck.h"
#include "QxTestBed.h"
#include "TestClock.h"
#include "../support/LocalTime.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cmath>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include "FreePort.h"

namespace {

using e2e::WaitUntil;
// The id the recorder is logged in under. Records carry it by default, and the talk recording's
// file name starts with it.
constexpr const char* kDeviceId = "71";

// Three devices told apart by their loopback address: a two-channel H.264 recorder with a
// four-minute recording, an H.265 device with one channel, and one that the registration test lets
// register itself. The playback tests ask for exactly the recording's span, so a change here has
// to be repeated there.
const char* const kDevices = R"([device]
address = 127.0.0.1
port = 37777
user = admin
password = dh-pass
serial = DH-E2E-NVR
channels = 2
stream = sample.h264
frame_interval_ms = 5
recording = 0, 2024-03-01 00:00:00, 2024-03-01 00:04:00, 1048576, 1
talk_formats = 2, 4
[device]
address = 127.0.0.2
port = 37777
user = admin
password = dh-pass
serial = DH-E2E-265
channels = 1
stream = sample.h265, h265
frame_interval_ms = 5
[device]
address = 127.0.0.4
port = 37779
user = admin
password = reg-pass
serial = DH-E2E-REG
channels = 1
)";

// Gives each test its own simulated devices and a Nexcore with the recorder already logged in.
// Requests leave on the test's thread through PostMsg, and answers and unasked notices alike are
// collected in host, where tests look them up by code and, for replies, by tag.
class DhEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The samples and devices.txt share this folder; the device text names its streams by bare
        // file name.
        dir = std::make_unique<TempDir>();
        h264 = MakeQxSample(dir->Path(), false);
        h265 = MakeQxSample(dir->Path(), true);
        ASSERT_FALSE(h264.empty());
        ASSERT_FALSE(h265.empty());
        sim = LoadDhSim();
        // This loader answers with the number of devices, so the 3 must follow the count of
        // [device] blocks in the text.
        ASSERT_EQ(3, sim.LoadDeviceFile(WriteFile(dir->Path(), "devices.txt", kDevices).c_str()));
        ASSERT_EQ(0, InitNexcore());
        nexcore = CreateNexcore();
        ASSERT_NE(nullptr, nexcore);
        ASSERT_EQ(0, nexcore->Init(&e2e::NoticeLog::OnNotice, &host));
        ASSERT_EQ(0, Post(LoginRecord(kDeviceId, "127.0.0.1", 37777, "dh-pass")).nParam2) << sim.Log();
    }
    void TearDown() override
    {
        // TearDown also runs after a fatal failure in SetUp, when nexcore may still be null.
        if (nexcore) {
            EXPECT_EQ(0, nexcore->Uninit());
            EXPECT_EQ(0, DestroyNexcore(nexcore));
            EXPECT_EQ(0, UninitNexcore());
        }
    }

    // Mode 1 logs in at an address and port. Mode 3 is used for a device that has registered
    // itself, with port 0.
    Dorv_Proto_t LoginRecord(const char* id, const char* address, int port, const char* password, int mode = 1)
    {
        Dorv_Proto_t login = Record(LOT_DataCenter_LoginDevice);
        // Clears the device id that Record wrote, as the address takes its place and the id moves
        // to byExtra.
        std::memset(login.szDevId, 0, sizeof login.szDevId);
        std::snprintf(login.szDevId, sizeof login.szDevId, "%s", address);
        std::strcpy(login.szText, "admin");
        // The password follows the user name as a second string: "admin" with its terminator is
        // six bytes long.
        std::snprintf(login.szText + 6, sizeof login.szText - 6, "%s", password);
        std::snprintf(login.byExtra, sizeof login.byExtra, "%s", id);
        login.nParam2 = mode;
        login.nParam3 = port;
        login.nParam7 = 2; // the dh family
        login.nParam8 = 1;
        return login;
    }
    Dorv_Proto_t Record(int32_t code, const char* id = kDeviceId)
    {
        Dorv_Proto_t r;
        std::memset(&r, 0, sizeof r);
        r.nMsgId = code;
        // Tags start at 1 and are not reused within a test, which is how Post tells the replies to
        // two equal requests apart.
        r.nParam1 = ++tag;
        std::strncpy(r.szDevId, id, sizeof r.szDevId - 1);
        return r;
    }
    Dorv_Proto_t Post(const Dorv_Proto_t& record)
    {
        // A return of 0 only means the request was taken; its outcome is the nParam2 of the notice
        // that comes back with the same code and tag.
        EXPECT_EQ(0, nexcore->PostMsg(&record, 0));
        Dorv_Proto_t reply;
        std::memset(&reply, 0, sizeof reply);
        EXPECT_TRUE(WaitUntil([&] {
            for (const Dorv_Proto_t& n : host.WithCode(record.nMsgId))
                if (n.nParam1 == record.nParam1) {
                    reply = n;
                    return true;
                }
            return false;
        })) << "no reply to " << record.nMsgId;
        return reply;
    }
    // A live request names the channel in nParam3 and the window in nParam7.
    Dorv_Proto_t Live(int32_t code, int32_t channel, intptr_t window, const char* id = kDeviceId)
    {
        Dorv_Proto_t r = Record(code, id);
        r.nParam3 = channel;
        r.nParam7 = window;
        return r;
    }
    // kind: 0 for a live window, 1 for a playback window.
    bool Decoded(intptr_t window, int kind = 0)
    {
        // valid is passed in as the kind of window and read back as a flag, so it is set anew for
        // each poll. For a playback window it already starts at 1, which leaves the return value
        // and the width, reset to 0 and expected to be the sample's 320, to prove that a picture
        // was decoded.
        return WaitUntil([&] {
            int valid = kind, w = 0, h = 0;
            return nexcore->GetPictureSize(window, &valid, &w, &h) == 0 && valid == 1 && w == 320;
        });
    }

    std::unique_ptr<TempDir> dir;
    std::string h264, h265;
    DhSimApi sim;
    INexcore* nexcore = nullptr;
    // Init receives this log's address as its user value, so Nexcore has to be shut down before
    // the fixture is destroyed; TearDown sees to that.
    e2e::NoticeLog host;
    int32_t tag = 0;
};

// The shared family behaviour over this fixture: the recorder is online, a wrong password is
// refused, and the simulated recorder's log never holds the good password.
class DhFamily : public DhEndToEnd {
public:
    static constexpr const char* kFamily = "dh";
    bool DeviceOnline()
    {
        // The call fills five values, of which only the online flag is of interest here.
        int online = 0, live = 0, playback = 0, recording = 0, talk = 0;
        return nexcore->GetDeviceState(kDeviceId, &online, &live, &playback, &recording, &talk) == 0 && online == 1;
    }
    // The address and port are right and the id is a new one, so the password is the only reason
    // for a refusal and the login of the recorder is left alone.
    int32_t LoginWithWrongPassword() { return Post(LoginRecord("72", "127.0.0.1", 37777, "wrong")).nParam2; }
    void ExpectTheDevicesSideOfTheRefusal() { EXPECT_EQ(std::string::npos, sim.Log().find("dh-pass")); }
    // The H.264 recorder, and the H.265 one logged in for it.
    std::vector<e2e::LiveCase> LiveCases()
    {
        EXPECT_EQ(0, Post(LoginRecord("73", "127.0.0.2", 37777, "dh-pass")).nParam2);
        // The four window values are distinct, so a picture reported for one window cannot come
        // from another case.
        return {{kDeviceId, 0, h264, {0x73000001, 0x73000002}}, {"73", 0, h265, {0x73000003, 0x73000004}}};
    }
    void RaiseAlarm()
    {
        // One byte per channel, and the recorder has two; index 0 stays clear.
        const uint8_t flags[2] = {0, 1};   // the second channel's video is lost
        ASSERT_EQ(0, sim.RaiseMessage("127.0.0.1", 0x2103, flags, 2));
    }
    e2e::NoticeLog& Notices() { return host; }
    Dorv_Proto_t LiveRecord(int32_t code, const e2e::LiveCase& c, intptr_t window)
    {
        return Live(code, c.channel, window, c.device.c_str());
    }
};
// Registered first, so the shared behaviour runs before the family's own tests.
INSTANTIATE_TYPED_TEST_SUITE_P(Dh, FamilyEndToEnd, DhFamily);

TEST_F(DhEndToEnd, PlaybackByTimeWithPauseSeekAndSpeed)
{
    // The whole recording, from its first to its last second.
    const int64_t start = LocalTime(2024, 3, 1, 0, 0, 0), end = LocalTime(2024, 3, 1, 0, 4, 0);
    // By time, with pause, seek and speed.
    constexpr intptr_t kWindow = 0x74000002;
    Dorv_Proto_t play = Record(LOT_Playback_StartPlayback);
    play.nParam7 = kWindow;
    std::memset(play.byExtra, 0, 616);
    const int32_t byTime = 2;
    // byExtra holds the request: the mode as four bytes at 0, then start and end as eight-byte
    // times at 16 and 24. memcpy writes them without relying on the buffer's alignment.
    std::memcpy(play.byExtra, &byTime, 4);
    std::memcpy(play.byExtra + 16, &start, 8);
    std::memcpy(play.byExtra + 24, &end, 8);
    ASSERT_EQ(0, Post(play).nParam2) << sim.Log();
    EXPECT_TRUE(Decoded(kWindow, 1)) << "no decoded picture by time";
    Dorv_Proto_t pause = Record(LOT_Playback_PausePlayback);
    pause.nParam7 = kWindow;
    EXPECT_EQ(0, Post(pause).nParam2);
    EXPECT_NE(std::string::npos, sim.Log().find("DHNET_PausePlayBack 1"));
    // The request has no on or off value, so the same record goes out a second time. It needs a
    // new tag, or Post would return the first reply, which is still in the log.
    pause.nParam1 = ++tag;
    EXPECT_EQ(0, Post(pause).nParam2);
    // The counts below expect exactly one line each, so earlier calls are dropped from the log
    // first.
    sim.ClearCallLog();
    EXPECT_EQ(0, nexcore->FastPlayback(kWindow));
    EXPECT_EQ(1, CountLines(sim.Log(), "DHNET_FastPlayBack"));
    EXPECT_EQ(0, nexcore->SlowPlayback(kWindow));
    EXPECT_EQ(1, CountLines(sim.Log(), "DHNET_SlowPlayBack"));
    Dorv_Proto_t seek = Record(LOT_Playback_SyncPlayback);
    seek.nParam7 = kWindow;
    // The target is an absolute time in seconds, two minutes into the recording; the simulator's
    // log shows it as local time.
    seek.nParam8 = static_cast<int32_t>(LocalTime(2024, 3, 1, 0, 2, 0));
    EXPECT_EQ(0, Post(seek).nParam2);
    EXPECT_NE(std::string::npos, sim.Log().find("channel 0 2024-03-01 00:02:00")) << sim.Log();
    EXPECT_TRUE(WaitUntil([&] {
        // Play-time notices are not replies and carry no tag to wait for, so the window and an
        // nParam2 of 100 pick out the one that ends the playback.
        for (const Dorv_Proto_t& n : host.WithCode(LOT_Playback_PlayTimeNotice))
            if (n.nParam7 == kWindow && n.nParam2 == 100)
                return true;
        return false;
    })) << "no end of playback";
    // Reaching the end does not close the playback: the stop must still find it and answer 0.
    Dorv_Proto_t stop = Record(LOT_Playback_StopPlayback);
    stop.nParam7 = kWindow;
    EXPECT_EQ(0, Post(stop).nParam2);
}

TEST_F(DhEndToEnd, AlawTalkCarriesTheMicrophoneToTheDeviceAndTheDeviceBack)
{
    Dorv_Proto_t start = Record(LOT_VoiceTalk_StartTalk);
    start.nParam2 = 2; // A-law
    ASSERT_EQ(0, Post(start).nParam2) << sim.Log();
    // The recorder offers two talk formats, 2 and 4; the log proves that the requested one was
    // used.
    EXPECT_NE(std::string::npos, sim.Log().find("type 2 encoding 2"));
    // The captured microphone reaches the device as A-law frames it decodes.
    ASSERT_TRUE(WaitUntil([&] { return sim.ReceivedTalkPcm("127.0.0.1", nullptr, 0) >= 512; }));
    // Eight bytes are enough for the check below, which reads a 16-bit value at offset 4 of the
    // received data.
    std::vector<uint8_t> frames(8);
    ASSERT_GE(sim.ReceivedTalkFrames("127.0.0.1", frames.data(), 8), 8);
    uint16_t tagValue = 0;
    std::memcpy(&tagValue, frames.data() + 4, 2);
    EXPECT_EQ(526, tagValue);
    // The device's audio reaches the talk's player.
    const std::string folder = dir->Path() + "/talk";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    Dorv_Proto_t record = Record(LOT_VoiceTalk_StartTalkRecord);
    record.nParam8 = 1;
    std::strncpy(record.szText, folder.c_str(), sizeof record.szText - 1);
    ASSERT_EQ(0, Post(record).nParam2);
    // A-law takes one byte per sample, so this is 640 samples, and the recorded file is expected
    // to hold at least as many bytes.
    std::vector<uint8_t> audio(640, 0x55);
    int32_t talkHandle = -1;
    // Nexcore does not tell the test its talk handle, so handles are tried from 1 upwards. The
    // first one the simulator accepts ends the loop, so the audio is sent just once.
    for (int32_t h = 1; h < 200 && talkHandle < 0; ++h)
        if (sim.SendDeviceAudio(h, audio.data(), static_cast<uint32_t>(audio.size())) == 0)
            talkHandle = h;
    ASSERT_GT(talkHandle, 0);
    // The flush stands between sending and stopping the recording, because the size check counts
    // on the audio being in the file by then.
    ASSERT_EQ(0, sim.Flush(5000));
    Dorv_Proto_t stopRecord = Record(LOT_VoiceTalk_StopTalkRecord);
    EXPECT_EQ(0, Post(stopRecord).nParam2);
    // For device 71 the pattern is "71_0_*.dav", and exactly one file may match. The folder is new
    // for this test, so no older recording can be counted.
    const QStringList files =
        QDir(QString::fromStdString(folder)).entryList({QString("%1_0_*.dav").arg(kDeviceId)}, QDir::Files);
    ASSERT_EQ(1, files.size());
    EXPECT_GE(QFileInfo(QString::fromStdString(folder) + "/" + files[0]).size(), 640);
    Dorv_Proto_t stop = Record(LOT_VoiceTalk_StopTalk);
    EXPECT_EQ(0, Post(stop).nParam2);
}

TEST_F(DhEndToEnd, AnIntelligentEventWithItsPictureIsAnAlarmWithAFile)
{
    const QString pictures = QString::fromStdString(dir->Path()) + QStringLiteral("/alarmpictures");
    const QString video = QString::fromStdString(dir->Path()) + QStringLiteral("/alarmvideo");
    ASSERT_TRUE(QDir().mkpath(pictures));
    ASSERT_TRUE(QDir().mkpath(video));
    // The folders are set before the event is raised, since the alarm's picture is to be stored
    // there.
    ASSERT_EQ(0, nexcore->SetStoragePaths(pictures.toUtf8().constData(), video.toUtf8().constData(), nullptr));
    // Only the JPEG start and end markers are real; the bytes between are no image. That is
    // enough, because the stored file is compared byte by byte and not decoded.
    const std::string jpeg("\xFF\xD8\xFF\xE0\x01\x02\x03\x04\xFF\xD9", 10);
    const std::string picture = WriteFile(dir->Path(), "event.jpg", jpeg);
    std::vector<uint8_t> record(1024, 0);
    const int32_t fields[] = {2024, 3, 1, 0, 1, 2};
    // The event's time goes in as six 32-bit values, 24 bytes from offset 144: 2024-03-01
    // 00:01:02.
    std::memcpy(record.data() + 144, fields, sizeof fields);
    ASSERT_EQ(0, sim.RaiseEvent("127.0.0.1", 1, 2, record.data(), static_cast<uint32_t>(record.size()), picture.c_str()));
    Dorv_Proto_t alarm;
    ASSERT_TRUE(WaitUntil([&] {
        for (const Dorv_Proto_t& n : host.WithCode(LOT_Alarm_IntelligentAlarm)) {
            // The first notice with this code is taken; the test raises a single event.
            alarm = n;
            return true;
        }
        return false;
    })) << "no 804";
    EXPECT_EQ(181, alarm.nParam2);
    const QString path = QString::fromUtf8(alarm.byExtra);
    // The notice may arrive before the file it names is there, so the test waits for the file
    // instead of checking once.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(path).isFile(); })) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray(jpeg.data(), int(jpeg.size())), file.readAll());
}

TEST_F(DhEndToEnd, SearchRegistrationAndUpgrade)
{
    Dorv_Proto_t search = Record(LOT_DataCenter_SearchDevice);
    search.nParam2 = 2; // the dh maker code
    const Dorv_Proto_t found = Post(search);
    ASSERT_EQ(0, found.nParam2);
    ASSERT_NE(0, found.nParam4);
    // nParam4 carries the address of an array of nParam7 entries, 620 bytes each, with the serial
    // at offset 136. The serial of the third entry is therefore at 2 * 620 + 136 = 1376.
    const auto* entries = reinterpret_cast<const char*>(found.nParam4);
    int recorders = 0;
    for (int i = 0; i < found.nParam7; ++i)
        recorders += std::strcmp(entries + i * 620 + 136, "DH-E2E-NVR") == 0;
    // The receiver owns the array and frees it. The copy of this notice in host keeps the old
    // address, which must not be used from here on.
    std::free(reinterpret_cast<void*>(found.nParam4));
    EXPECT_EQ(1, recorders) << "found " << found.nParam7;

    // 416 names the dh listener's own port beside the qx one.
    const int port = testsupport::FreePort();
    Dorv_Proto_t server = Record(LOT_DataCenter_StartRegisterServer);
    std::strcpy(server.szDevId, "127.0.0.1");
    server.nParam3 = port;
    // The server must be listening before the simulated device registers with it.
    ASSERT_EQ(0, Post(server).nParam2);
    ASSERT_EQ(0, sim.Register("127.0.0.1", uint16_t(port), "DH-E2E-REG", "127.0.0.4", 37779, 1));
    ASSERT_TRUE(WaitUntil([&] { return !host.WithCode(LOT_DataCenter_RegisterDeviceOnline).empty(); }));
    // A registration is not the answer to a request, so it is looked up by its code alone.
    const Dorv_Proto_t online = host.WithCode(LOT_DataCenter_RegisterDeviceOnline)[0];
    EXPECT_STREQ("127.0.0.4", online.szDevId);
    EXPECT_STREQ("DH-E2E-REG", online.szText);
    // 417: the registered device logs in by the serial it registered with.
    sim.ClearCallLog();
    // Port 0 goes with mode 3, as the device is reached through its registration. The log was
    // cleared before, so the line found next belongs to this login.
    ASSERT_EQ(0, Post(LoginRecord("75", "127.0.0.4", 0, "reg-pass", 3)).nParam2) << sim.Log();
    EXPECT_NE(std::string::npos, sim.Log().find("mode 2 serial DH-E2E-REG"));

    // 1017: progress notices up to 100 %.
    const std::string firmware = WriteFile(dir->Path(), "firmware.bin", std::string(300000, 'f'));
    // Record fills in the default id, so the recorder is upgraded and not the device that has just
    // registered.
    Dorv_Proto_t upgrade = Record(LOT_DataCenter_UpgradeDevice);
    std::strncpy(upgrade.szText, firmware.c_str(), sizeof upgrade.szText - 1);
    // Posted without waiting for a reply, because the outcome is followed in the separate progress
    // notices.
    EXPECT_EQ(0, nexcore->PostMsg(&upgrade, 0));
    EXPECT_TRUE(WaitUntil([&] {
        for (const Dorv_Proto_t& n : host.WithCode(LOT_DataCenter_UpgradeProgress))
            if (n.nParam8 == 100)
                return true;
        return false;
    })) << "no progress to 100 %";
}

TEST_F(DhEndToEnd, ASearchedRecordPlaysBackByFileFromItsNameText)
{
    // 501: the day's records of channel 0, under a search key of 5.
    const int64_t start = LocalTime(2024, 3, 1, 0, 0, 0), end = LocalTime(2024, 3, 1, 0, 4, 0);
    Dorv_Proto_t search = Record(LOT_Playback_SearchRecordFile);
    search.nParam3 = 0;
    search.llValue1 = 5;
    // The range runs from 23:00 of the day before to 23:00 of the day itself, so the recording
    // from 00:00 to 00:04 lies well inside. The start goes in nParam7 and the end in nParam8.
    search.nParam7 = static_cast<intptr_t>(LocalTime(2024, 3, 1, 0, 0, 0) - 3600);
    search.nParam8 = static_cast<int32_t>(LocalTime(2024, 3, 1, 23, 0, 0));
    ASSERT_EQ(0, nexcore->PostMsg(&search, 0));
    ASSERT_TRUE(WaitUntil([&] {
        // The search may send more than one notice under its tag, so the first will not do: the
        // wait goes on until one has an llValue2 of 0.
        for (const Dorv_Proto_t& n : host.WithCode(LOT_Playback_SearchRecordFile))
            if (n.nParam1 == search.nParam1 && n.llValue2 == 0)
                return true;
        return false;
    })) << sim.Log();
    EXPECT_NE(std::string::npos, sim.Log().find("CLIENT_QueryRecordFile"));
    // 503 by file: the record as the search described it, its name text naming the file.
    constexpr intptr_t kWindow = 0x74000001;
    Dorv_Proto_t byFile = Record(LOT_Playback_StartPlayback);
    byFile.nParam2 = 0;
    // The search key ties this playback to the search above; the stop has to repeat it.
    byFile.nParam8 = 5;
    byFile.nParam7 = kWindow;
    std::memset(byFile.byExtra, 0, 616);
    const int32_t fileMode = 1;
    // Mode 1 plays by file, where the other playback test uses 2 for by time. The times keep their
    // places at 16 and 24, and the name text is added at 100.
    std::memcpy(byFile.byExtra, &fileMode, 4);
    std::memcpy(byFile.byExtra + 16, &start, 8);
    std::memcpy(byFile.byExtra + 24, &end, 8);
    // The text joins channel 0, drive 1, cluster 1000, the size 1048576 and the two times. The
    // simulator's log must show the first three again, which proves they were read from this text.
    const std::string name = "0-1-1000-1048576-" + std::to_string(start) + "-" + std::to_string(end);
    std::strcpy(byFile.byExtra + 100, name.c_str());
    ASSERT_EQ(0, Post(byFile).nParam2) << sim.Log();
    EXPECT_TRUE(Decoded(kWindow, 1)) << "no decoded picture by file";
    EXPECT_NE(std::string::npos, sim.Log().find("channel 0 drive 1 cluster 1000"));
    Dorv_Proto_t stop = Record(LOT_Playback_StopPlayback);
    stop.nParam2 = 0;
    stop.nParam8 = 5;
    stop.nParam7 = kWindow;
    EXPECT_EQ(0, Post(stop).nParam2);
    // The search is closed after the playback that refers to it has stopped; here its key travels
    // in nParam7.
    Dorv_Proto_t close = Record(LOT_Playback_CloseRecordSearch);
    close.nParam2 = 0;
    close.nParam7 = 5;
    EXPECT_EQ(0, Post(close).nParam2);
}

} // namespace
