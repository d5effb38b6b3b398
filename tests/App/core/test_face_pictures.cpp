// Face pictures: paths built from device texts stay under the storage root, pictures on disk
// are returned at once, and missing alarm pictures are requested one at a time on a clock of
// the test's own.
#include "CFaceManager.h"
#include "RecordText.h"
#include "support/CoreFixture.h"

#include <QDir>
#include <QImage>
#include <QSettings>

namespace {

class FacePictureTest : public CoreFixture
{
protected:
    void beforeFacade() override
    {
        QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
        settings.setValue("system/storepath", storeDir.path());
        settings.sync();
    }
    void SetUp() override
    {
        CoreFixture::SetUp();
        recorder->swallowPosts(true);
        DeviceRecord d;
        d.deviceId = 9;
        d.name = "face";
        d.seqNum = "SN-77";
        d.devclass = 3;
        CDevManager::GetInstance()->AddDevice(d, true);
    }
    void TearDown() override
    {
        CFaceManager::destroyInstance();
        CoreFixture::TearDown();
    }
    int downloads()
    {
        int n = 0;
        for (const auto& p : recorder->posts())
            n += p.record.nMsgId == LOT_Alarm_FaceDownload;
        return n;
    }
    CFaceManager::AlarmPicture picture(const QString& name, const QByteArray& ref)
    {
        CFaceManager::AlarmPicture p;
        p.pictureName = name;
        p.channel = 2;
        p.pictureRef = ref;
        return p;
    }
    QTemporaryDir storeDir;
};

TEST_F(FacePictureTest, PathsStayUnderTheStorageRoot)
{
    CFaceManager* m = CFaceManager::getInstance();
    const QString root = QDir::cleanPath(storeDir.path());
    EXPECT_EQ(m->alarmPicturePath("SN-77", 2, "p1"), root + "/alarmpic/Download/SN-77/Chn2/p1_0.jpg");
    EXPECT_EQ(m->alarmPicturePath("../../etc", 2, "p1"), root + "/alarmpic/Download/.._.._etc/Chn2/p1_0.jpg");
    EXPECT_TRUE(m->alarmPicturePath("..", 2, "p1").isEmpty());
    EXPECT_TRUE(m->alarmPicturePath("SN", 2, "").isEmpty());
    EXPECT_TRUE(m->alarmPicturePath("SN", 2, QString(300, 'x')).isEmpty()) << "too long: refused, not cut";
    CFaceManager::LibraryPicture t;
    t.year = 2024;
    t.month = 3;
    t.day = 5;
    t.hour = 7;
    t.minute = 8;
    t.second = 9;
    EXPECT_EQ(m->faceLibPicturePath(9, QString::fromUtf8("张三/x"), t),
              root + QString::fromUtf8("/Facelib/9/张三_x_2024-03-05 070809.jpg"));
}

TEST_F(FacePictureTest, PictureOnDiskIsReturnedAtOnce)
{
    CFaceManager* m = CFaceManager::getInstance();
    const QString path = m->alarmPicturePath("SN-77", 2, "p1");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "JPG"));
    QString out;
    EXPECT_TRUE(m->GetAlarmPicture(9, picture("p1", "ref-1"), out));
    EXPECT_EQ(out, path);
    EXPECT_EQ(m->queuedCount(), 0);
    EXPECT_FALSE(m->GetAlarmPicture(4711, picture("p1", "ref-1"), out)) << "unknown device";

    CFaceManager::LibraryPicture lib;
    lib.personText = "Lee";
    EXPECT_TRUE(m->GetFaceLibPicture(9, lib, out, true)) << "without download nothing is asked";
    EXPECT_TRUE(recorder->posts().empty());
}

// Three missing pictures and no reply: each request waits until the one before has been out
// for more than 10 seconds; a reported arrival lets the next go at once.
TEST_F(FacePictureTest, MissingPicturesAreRequestedOneAtATime)
{
    CFaceManager* m = CFaceManager::getInstance();
    QString out;
    for (const char* name : {"a", "b", "c"})
        EXPECT_FALSE(m->GetAlarmPicture(9, picture(name, QByteArray("ref-") + name), out));
    EXPECT_EQ(m->queuedCount(), 3);
    m->slotOnDownloadTimer();
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(m->timerInterval(), 10);
    EXPECT_EQ(RecordText::get(recorder->posts().back().record.szText, 256), "ref-a");
    now += 10;
    m->slotOnDownloadTimer();
    EXPECT_EQ(downloads(), 1) << "10 seconds are still waited for";
    EXPECT_EQ(m->timerInterval(), 200);
    now += 1;
    m->slotOnDownloadTimer();
    EXPECT_EQ(downloads(), 2);
    m->ResetDownload(1);  // the picture arrived
    m->slotOnDownloadTimer();
    EXPECT_EQ(downloads(), 3);
    m->slotOnDownloadTimer();
    EXPECT_EQ(m->timerInterval(), 1000) << "idle, still ticking";
    EXPECT_TRUE(m->inProgress());
    // Dropping the queue leaves the request in flight.
    m->GetAlarmPicture(9, picture("d", "ref-d"), out);
    m->ResetDownload(0);
    EXPECT_EQ(m->queuedCount(), 0);
    EXPECT_TRUE(m->inProgress());
}

}  // namespace
