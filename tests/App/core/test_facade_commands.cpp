// The facade's commands: the record each one posts to the real Nexcore object, the state
// check of the commands that need an online device, and the results.
#include "LiveScreenManager.h"
#include "RecordText.h"
#include "support/CoreFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <functional>

namespace {

class FacadeCommandTest : public CoreFixture
{
protected:
    const RecordingNexcore::Post& onlyPost()
    {
        posts = recorder->posts();
        EXPECT_EQ(posts.size(), 1u);
        if (posts.empty()) {
            static RecordingNexcore::Post none{};
            return none;
        }
        return posts.front();
    }
    std::vector<RecordingNexcore::Post> posts;
};

struct CommandRow
{
    const char* name;
    std::function<int(CCommon&)> call;
    int code;
    int sync;
    int result;
    std::function<void(const Dorv_Proto_t&)> check;
};

QString text(const char* field, size_t size)
{
    return RecordText::get(field, size);
}

TEST_F(FacadeCommandTest, EachCommandPostsItsRecord)
{
    unsigned char descriptor[616];
    for (int i = 0; i < 616; ++i) {
        descriptor[i] = static_cast<unsigned char>(0x80 + i % 100);
    }
    const int rect[4] = {1, 2, 3, 4};
    const std::vector<CommandRow> rows = {
        {"live view", [](CCommon& c) { return c.StartRealPlay(9001, 1, 3, 12, 0, 4); }, 201, 0, 0,
         [](const Dorv_Proto_t& r) {
             EXPECT_EQ(r.nParam2, 1); EXPECT_EQ(r.nParam3, 2); EXPECT_EQ(r.nParam7, 9001);
             EXPECT_EQ(text(r.szDevId, 256), "12");
         }},
        {"stop live view", [](CCommon& c) { return c.StopRealPlay(9001, 0, 1, 12, true); }, 204, 0, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam3, 0); EXPECT_EQ(r.nParam7, 9001); }},
        {"local recording passes the caller's flag",
         [](CCommon& c) { return c.StartRealRecord(2, 1, 12, QString::fromUtf8("/data/vidéo"), 30, 1); }, 208, 1, 0,
         [](const Dorv_Proto_t& r) {
             EXPECT_EQ(r.nParam2, 1); EXPECT_EQ(r.nParam7, 1); EXPECT_EQ(r.nParam8, 30);
             EXPECT_EQ(text(r.szText, 256), QString::fromUtf8("/data/vidéo")) << "paths travel as UTF-8";
         }},
        {"snapshot", [](CCommon& c) { return c.CaptureRealPicture(1, 0, 77, 12, "/pics"); }, 210, 0, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam2, 0); EXPECT_EQ(r.nParam7, 77); }},
        {"analytics overlay, kind 0", [](CCommon& c) { return c.SetChannelIvsShow(0, 5, 1, 12, 2, true); }, 217, 0, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam8, 1); EXPECT_EQ(r.nParam3, 1); }},
        {"analytics overlay, kind 1", [](CCommon& c) { return c.SetChannelIvsShow(1, 5, 7, 12, 2, false); }, 519, 0, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam8, 0); EXPECT_EQ(r.nParam2, 7); }},
        {"zoom on playback is synchronous",
         [&](CCommon& c) { return c.SetZoomRect(1, 1, 12, 33, 2, rect, 1, 0, 9); }, 515, 1, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam8, 2); EXPECT_EQ(text(r.szText, 256), "9"); }},
        {"zoom on live view", [&](CCommon& c) { return c.SetZoomRect(1, 1, 12, 33, 2, rect, 0, 0, 9); }, 222, 1, 0, nullptr},
        {"record search", [](CCommon& c) {
             return c.SearchRecordFile(2, 5, 1, "2026-01-01 00:00:00", "2026-01-01 01:00:00", 12, "cond", 3);
         }, 501, 0, 0,
         [](const Dorv_Proto_t& r) {
             EXPECT_EQ(r.nParam2, 131077);
             EXPECT_EQ(r.nParam7, QDateTime::fromString("2026-01-01 00:00:00", "yyyy-MM-dd hh:mm:ss").toSecsSinceEpoch());
             EXPECT_EQ(r.llValue1, 1);
             EXPECT_EQ(text(r.szText, 256), "cond");
         }},
        {"record search with flag 0 sends 0", [](CCommon& c) {
             return c.SearchRecordFile(0, 0, 1, "2026-01-01 00:00:00", "2026-01-01 01:00:00", 12, "", 0);
         }, 501, 0, 0, [](const Dorv_Proto_t& r) { EXPECT_EQ(r.llValue1, 0); }},
        {"playback gets the descriptor with 2, 1, 1 in front",
         [&](CCommon& c) { return c.StartPlayback(44, 1, 12, descriptor, 6); }, 503, 0, 0,
         [&](const Dorv_Proto_t& r) {
             int32_t words[3];
             std::memcpy(words, r.byExtra, sizeof words);
             EXPECT_EQ(words[0], 2); EXPECT_EQ(words[1], 1); EXPECT_EQ(words[2], 1);
             EXPECT_EQ(std::memcmp(r.byExtra + 12, descriptor + 12, 604), 0);
             EXPECT_EQ(descriptor[0], 0x80) << "the caller's descriptor is not changed";
             EXPECT_EQ(r.nParam8, 6);
         }},
        {"pause is synchronous", [](CCommon& c) { return c.PausePlayback(1, 44, 12, 6); }, 504, 1, 0, nullptr},
        {"stop download is synchronous", [&](CCommon& c) { return c.StopDownloadRecord(12, 2, descriptor, 5); }, 511, 1,
         0, [](const Dorv_Proto_t& r) { EXPECT_EQ(r.llValue1, 5); EXPECT_EQ(r.nParam3, 1); EXPECT_EQ(r.nParam7, 0); }},
        {"playback save carries the path in the first text",
         [](CCommon& c) { c.StartPlaybackSave(44, 3, "/save/a.mp4"); return 0; }, 508, 0, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(text(r.szDevId, 256), "/save/a.mp4"); }},
        {"PTZ direction", [](CCommon& c) { return c.PtzDirectionControl(12, 3, 1, 5, 1); }, 601, 0, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam2, 3); EXPECT_EQ(r.nParam7, 5); EXPECT_EQ(r.nParam8, 1); }},
        {"PTZ lens stop in llValue1", [](CCommon& c) { c.PtzLensControl(12, 1, 2, 3, 4, 1); return 0; }, 602, 0, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.llValue1, 1); EXPECT_EQ(r.nParam7, 3); EXPECT_EQ(r.nParam8, 4); }},
        {"preset run inverted", [](CCommon& c) { c.PtzPresetControl(12, 1, 51, true); return 0; }, 609, 0, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam7, 0); }},
        {"track stop inverted", [](CCommon& c) { c.PtzTrackControl(12, 1, 62, "t", 2, false); return 0; }, 610, 0, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam7, 1); EXPECT_EQ(r.nParam8, 2); }},
        {"talk", [](CCommon& c) { return c.StartTalk(12, 8, 1); }, 701, 0, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam2, 8); EXPECT_EQ(r.nParam3, 0); }},
        {"alarm output counts from 1", [](CCommon& c) { return c.ControlAlarmOut(2, 1, 12); }, 802, 0, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam2, 1); EXPECT_EQ(r.nParam3, 1); }},
        {"face request 905", [](CCommon& c) { return c.FaceCompareRequest905(1, 2, 3, 4); }, 905, 0, 0,
         [](const Dorv_Proto_t& r) {
             EXPECT_EQ(r.nParam2, 1); EXPECT_EQ(r.nParam4, 2); EXPECT_EQ(r.nParam3, 3); EXPECT_EQ(r.nParam7, 4);
             EXPECT_EQ(r.nParam8, 1);
         }},
        {"upgrade is synchronous", [](CCommon& c) { return c.UpgradeDevice(12, "/fw.bin") >= -1 ? 0 : 1; }, 1017, 1, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(text(r.szText, 256), "/fw.bin"); }},
    };
    for (int id : {12}) {
        recorder->setOnline(id, true);
    }
    for (const CommandRow& row : rows) {
        SCOPED_TRACE(row.name);
        recorder->clearPosts();
        EXPECT_EQ(row.call(*common), row.result);
        const RecordingNexcore::Post& post = onlyPost();
        EXPECT_EQ(post.record.nMsgId, row.code);
        EXPECT_EQ(post.sync, row.sync);
        if (row.check) {
            row.check(post.record);
        }
    }
}

TEST_F(FacadeCommandTest, CommandsThatNeedAnOnlineDeviceRefuseOneNexcoreDoesNotKnow)
{
    const std::vector<std::pair<const char*, std::function<int(CCommon&)>>> checked = {
        {"live view", [](CCommon& c) { return c.StartRealPlay(1, 0, 1, 77, 0, 0); }},
        {"recording", [](CCommon& c) { return c.StartRealRecord(1, 0, 77, "/v", 10, 0); }},
        {"snapshot", [](CCommon& c) { return c.CaptureRealPicture(1, 0, 1, 77, "/p"); }},
        {"playback", [](CCommon& c) { return c.StartPlayback(1, 1, 77, nullptr, 0); }},
        {"pause", [](CCommon& c) { return c.PausePlayback(1, 1, 77, 0); }},
        {"stop playback", [](CCommon& c) { return c.StopPlayback(77, 1, 1, 0, 0); }},
        {"talk", [](CCommon& c) { return c.StartTalk(77, 0, 1); }},
        {"web stream", [](CCommon& c) { return c.StartWebServerRealTimeVideo(0, 1, 77, 0, 0); }},
    };
    for (const auto& [name, call] : checked) {
        recorder->clearPosts();
        EXPECT_EQ(call(*common), -1) << name;
        EXPECT_TRUE(recorder->posts().empty()) << name;
    }
    EXPECT_EQ(LiveScreenManager::getInstance()->playRecordCount(), 0) << "a refused live view records no window";
}

TEST_F(FacadeCommandTest, SoundByPlayerHandleAloneReachesNexcoreAndADeviceMustBeOnLine)
{
    recorder->setOnline(12, true);
    struct Row
    {
        const char* what;
        int deviceId;
        int channel;
        intptr_t handle;
        bool reaches;
        const char* volumeRequest;
    };
    // Nexcore's channel counts from 0; the device travels as decimal text.
    const Row rows[] = {
        {"a playback named by its window alone", 0, 0, 7001, true, "0/-1/7001/40"},
        {"no device and no handle", 0, 0, 0, false, nullptr},
        {"an on-line device's channel", 12, 3, 7002, true, "12/2/7002/40"},
        {"an unknown device, even with a handle", 77, 1, 7003, false, nullptr},
    };
    for (const Row& row : rows) {
        const QStringList opensBefore = recorder->openSoundDevices();
        const QStringList volumesBefore = recorder->volumeRequests();
        const int opened = common->OpenSound(row.deviceId, row.channel, row.handle);
        const int set = common->SetVolume(row.deviceId, row.channel, row.handle, 40);
        const QStringList opens = recorder->openSoundDevices().mid(opensBefore.size());
        const QStringList volumes = recorder->volumeRequests().mid(volumesBefore.size());
        if (row.reaches) {
            EXPECT_EQ(opens, QStringList{QString::number(row.deviceId)}) << row.what;
            EXPECT_EQ(volumes, QStringList{QString::fromLatin1(row.volumeRequest)}) << row.what;
        } else {
            EXPECT_EQ(opened, -1) << row.what;
            EXPECT_EQ(set, -1) << row.what;
            EXPECT_TRUE(opens.isEmpty()) << row.what;
            EXPECT_TRUE(volumes.isEmpty()) << row.what;
        }
    }
}

TEST_F(FacadeCommandTest, LiveViewRecordsTheWindowAndStopForgetsItUnlessKept)
{
    recorder->setOnline(5, true);
    LiveScreenManager* screens = LiveScreenManager::getInstance();
    ASSERT_EQ(common->StartRealPlay(101, 0, 1, 5, 0, 0), 0);
    ASSERT_EQ(common->StartRealPlay(102, 0, 2, 5, 0, 0), 0);
    EXPECT_EQ(screens->playRecordCount(), 2);
    common->StopRealPlay(101, 0, 1, 5, true);
    EXPECT_EQ(screens->playRecordCount(), 2);
    common->StopRealPlay(101, 0, 1, 5, false);
    EXPECT_EQ(screens->playRecordCount(), 1);
}

TEST_F(FacadeCommandTest, NamesLongerThanTheFieldAreCutOnACharacterBoundary)
{
    // 300 bytes of three-byte characters: 85 whole characters fit in 255 bytes.
    const QString longName(100, QChar(0x4E2D));
    common->PtzGotoPreset(12, 1, 22, longName, 3);
    const RecordingNexcore::Post& post = onlyPost();
    const QByteArray sent(post.record.szText);
    EXPECT_EQ(sent.size(), 255);
    EXPECT_EQ(QString::fromUtf8(sent), QString(85, QChar(0x4E2D)));
    recorder->clearPosts();
    common->PtzTrackControl(12, 1, 61, QString::fromUtf8("Tür"), 1, true);
    EXPECT_EQ(text(onlyPost().record.szText, 256), QString::fromUtf8("Tür"));
}

TEST_F(FacadeCommandTest, AlarmRecordRefusesBadArguments)
{
    const struct
    {
        const char* id;
        int channel;
        intptr_t window;
    } bad[] = {{"", 1, 1}, {"3", 0, 1}, {"3", 1, 0}};
    for (const auto& b : bad) {
        common->StartAlarmRecord(b.id, b.channel, b.window, nullptr, 0);
    }
    EXPECT_TRUE(recorder->posts().empty());
    common->StartAlarmRecord("3", 1, 1, nullptr, 7);
    EXPECT_EQ(onlyPost().record.nParam1, 7);
}

TEST_F(FacadeCommandTest, LoginRecordCarriesAccountAndFlags)
{
    DeviceRecord device;
    device.deviceId = 15;
    device.ip = "127.0.0.1";
    device.port = 8000;
    device.user = "admin";
    device.passwd = "pa55";
    device.addingMode = 1;
    device.manufactory = 3;
    device.devclass = 2;
    device.seqNum = "SN15";
    common->LoginDevice(device, false);
    Dorv_Proto_t r = onlyPost().record;
    EXPECT_EQ(r.nMsgId, 401);
    EXPECT_EQ(r.llValue1, 1) << "no reply wanted";
    EXPECT_EQ(r.nParam2, 1);
    EXPECT_EQ(r.nParam3, 8000);
    EXPECT_EQ(r.nParam7, 3);
    EXPECT_EQ(r.nParam8, 2) << "decoder";
    EXPECT_EQ(text(r.szDevId, 256), "127.0.0.1");
    EXPECT_STREQ(r.szText, "admin");
    EXPECT_STREQ(r.szText + 6, "pa55");
    EXPECT_EQ(text(r.byExtra, 768), "15");

    // A cloud device logs in by its serial number without port; its modify keeps the address.
    recorder->clearPosts();
    device.manufactory = 8;
    device.devclass = 1;
    common->LoginDevice(device, true);
    r = onlyPost().record;
    EXPECT_EQ(r.llValue1, 0);
    EXPECT_EQ(text(r.szDevId, 256), "SN15");
    EXPECT_EQ(r.nParam3, 0);
    EXPECT_EQ(r.nParam8, 1);
    recorder->clearPosts();
    common->ModifyDevice(device);
    r = onlyPost().record;
    EXPECT_EQ(r.nMsgId, 402);
    EXPECT_EQ(text(r.szDevId, 256), "127.0.0.1");
    EXPECT_EQ(r.nParam3, 8000);

    recorder->clearPosts();
    common->LogoutDevice(15, 2);
    r = onlyPost().record;
    EXPECT_EQ(r.nMsgId, 403);
    EXPECT_EQ(r.nParam2, 2);
    EXPECT_EQ(text(r.szDevId, 256), "");
    EXPECT_EQ(text(r.szText, 256), "15");
}

TEST_F(FacadeCommandTest, LongCredentialsKeepBothTerminatorsInsideTheField)
{
    DeviceRecord device;
    device.deviceId = 1;
    device.user = QString(200, 'u');
    device.passwd = QString(200, 'p');
    common->LoginDevice(device, true);
    const Dorv_Proto_t r = onlyPost().record;
    const size_t userLength = std::strlen(r.szText);
    EXPECT_EQ(userLength, 200u);
    const size_t passLength = std::strlen(r.szText + userLength + 1);
    EXPECT_EQ(userLength + 1 + passLength + 1, 256u);
}

TEST_F(FacadeCommandTest, AFailedSearchPostDoesNotBlockTheNextSearch)
{
    recorder->failPosts(true);
    EXPECT_FALSE(common->SearchDevice(1));
    recorder->failPosts(false);
    EXPECT_TRUE(common->SearchCloudDevice(1));
    EXPECT_EQ(recorder->posts().back().record.nMsgId, 415);
    // Nexcore answers the search; the answer's buffer is freed with the queued record.
    EXPECT_TRUE(waitFor([] { return CCommon::PendingRecordCount() >= 1; }));
}

TEST_F(FacadeCommandTest, RegistrationServerAndClockSynchronisation)
{
    EXPECT_FALSE(common->StartRegisterServer("127.0.0.1", 0));
    EXPECT_TRUE(recorder->posts().empty());
    EXPECT_TRUE(common->StartRegisterServer("127.0.0.1", 9500));
    Dorv_Proto_t r = onlyPost().record;
    EXPECT_EQ(r.nMsgId, 416);
    EXPECT_EQ(r.nParam2, 9500);
    EXPECT_EQ(text(r.szDevId, 256), "127.0.0.1");
    recorder->clearPosts();
    EXPECT_TRUE(common->StopRegisterServer());
    EXPECT_EQ(onlyPost().record.nMsgId, 419);
}

TEST_F(FacadeCommandTest, DeviceFilesAreFoundByPrefixAndKind)
{
    QDir dir(programDir.path());
    dir.mkpath("files");
    for (const char* name : {"12_a.DAV", "112_a.dav", "12_a.jpg", "12_b.Png", "12_c.txt", "13_a.dav"}) {
        QFile file(dir.filePath(QString("files/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString folder = dir.filePath("files");
    QStringList videos = CCommon::FindDeviceFiles(folder, "12_", 1);
    ASSERT_EQ(videos.size(), 1);
    EXPECT_TRUE(videos.front().endsWith("/files/12_a.DAV"));
    QStringList pictures = CCommon::FindDeviceFiles(folder, "12_", 2);
    pictures.sort();
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_TRUE(pictures[0].endsWith("12_a.jpg"));
    EXPECT_TRUE(pictures[1].endsWith("12_b.Png"));
    EXPECT_TRUE(CCommon::FindDeviceFiles(dir.filePath("none"), "12_", 1).isEmpty());
}

}  // namespace
