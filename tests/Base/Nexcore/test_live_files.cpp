// Files of a live channel: a recording or snapshot that cannot be written is reported, and a
// device id is one file-name component of the recording and the picture.
#include "LiveViewFixture.h"
#include "PlaybackPlayer.h"

#include <QDir>
#include <QTemporaryDir>

using namespace livetest;

namespace {

// Adds a temporary folder and two request builders to the live view fixture. A test changes just
// the id, path or window, so two requests in one test differ only in what is being checked.
class LiveFiles : public LiveViewTest {
protected:
    void SetUp() override
    {
        // One test leaves the player's capture failure switched on, so the playback double is
        // reset before each test, ahead of the base set-up.
        pbplayer::Reset();
        LiveViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    Dorv_Proto_t RecordStart(const std::string& deviceId, const std::string& path)
    {
        Dorv_Proto_t r = nextest::MakeRecord(LOT_RealMonitor_StartRealRecord, NextTag());
        nextest::SetText(r.szDevId, sizeof(r.szDevId), deviceId);
        // For recording and capture requests the channel travels in nParam2, which the reply then
        // uses for the result.
        r.nParam2 = 1;
        r.nParam7 = 0;
        r.nParam8 = 1;
        nextest::SetText(r.szText, sizeof(r.szText), path);
        return r;
    }
    Dorv_Proto_t Capture(const std::string& deviceId, intptr_t window)
    {
        Dorv_Proto_t r = nextest::MakeRecord(LOT_RealMonitor_CaptureRealPicture, NextTag());
        nextest::SetText(r.szDevId, sizeof(r.szDevId), deviceId);
        r.nParam2 = 1;
        r.nParam7 = window;
        nextest::SetText(r.szText, sizeof(r.szText), folder.path().toStdString());
        return r;
    }
    QTemporaryDir folder;
};

constexpr intptr_t kWindow = 0x6e00001;

TEST_F(LiveFiles, ARecordingThatCannotBeWrittenIsReported)
{
    Login();
    ASSERT_EQ(Start(kWindow).record.nParam2, 0);
    // Nothing creates "missing", so a file below it cannot be opened. The start must answer -1 and
    // leave the recording state at 0, not half started.
    const std::string missing = folder.path().toStdString() + "/missing/deeper";
    EXPECT_EQ(Request(RecordStart(kDeviceId, missing)).record.nParam2, -1);
    int32_t live = 0, playback = 0, recording = 0, talk = 0;
    ASSERT_EQ(nexcore->GetChannelState(kDeviceId, 1, 0, &live, &playback, &recording, &talk), 0);
    EXPECT_EQ(recording, 0);
    // A writable folder afterwards records as usual.
    EXPECT_EQ(Request(RecordStart(kDeviceId, folder.path().toStdString())).record.nParam2, 0);
    ASSERT_EQ(nexcore->GetChannelState(kDeviceId, 1, 0, &live, &playback, &recording, &talk), 0);
    EXPECT_EQ(recording, 1);
}

TEST_F(LiveFiles, ASnapshotThePlayerRefusesIsReported)
{
    Login();
    ASSERT_EQ(Start(kWindow).record.nParam2, 0);
    EXPECT_EQ(Request(Capture(kDeviceId, kWindow)).record.nParam2, 0);
    // The request is the same one that has just succeeded, so the -1 can only come from the
    // player's refusal.
    pbplayer::SetCaptureFails(true);
    EXPECT_EQ(Request(Capture(kDeviceId, kWindow)).record.nParam2, -1);
}

TEST_F(LiveFiles, DeviceIdsAreOneFileNameComponent)
{
    const std::string id = "../up";
    Login(id);
    ASSERT_EQ(Start(kWindow, 1, 0, id).record.nParam2, 0);
    ASSERT_EQ(Request(RecordStart(id, folder.path().toStdString())).record.nParam2, 0);
    ASSERT_EQ(Request(Capture(id, kWindow)).record.nParam2, 0);
    // Only the recording shows up on disk. The player double logs the path it was asked to write,
    // so the picture is checked through that log below.
    const QStringList inside = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_EQ(inside.size(), 1) << "the recording stays inside its folder";
    // The leading dot and the slash each become an underscore while the second dot stays: "../up"
    // turns into "_._up", followed by channel 1.
    EXPECT_TRUE(inside[0].startsWith("_._up_1_")) << inside[0].toStdString();
    bool pictureInside = false;
    for (const recplayer::PortLog& p : recplayer::Ports())
        for (const std::string& path : p.captures)
            pictureInside = pictureInside || path.rfind(folder.path().toStdString() + "/_._up_1_", 0) == 0;
    EXPECT_TRUE(pictureInside);
    // Used unchanged, the id would give "folder/../up_1_...", which is a file beginning with "up_"
    // in the parent folder.
    QDir parent(folder.path());
    parent.cdUp();
    EXPECT_TRUE(parent.entryList({"up_*"}, QDir::Files).isEmpty());
}

}  // namespace
