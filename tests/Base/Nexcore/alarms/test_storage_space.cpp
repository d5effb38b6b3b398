// The storage space manager keeps the alarm folders under their keep sizes by its policy.
#include "CStorageSpaceManage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

constexpr int64_t kHeadroom = 314572800LL;

void WriteFile(const QString& path, int bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'v'));
}

// Waits (bounded) until the condition holds; true when it did.
bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class StorageSpace : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        video = dir.path() + "/video";
        pictures = dir.path() + "/pictures";
        ASSERT_TRUE(QDir().mkpath(video));
        ASSERT_TRUE(QDir().mkpath(pictures));
    }

    // Keep sizes that put the limit (keep size - 300 MiB) at the given usage.
    void Init(int policy, int64_t videoLimit, int64_t pictureLimit)
    {
        manager.InitSpaceSize(policy, video.toUtf8().constData(), pictures.toUtf8().constData(),
                              videoLimit + kHeadroom, pictureLimit + kHeadroom);
    }

    bool Exists(const QString& relative) const { return QFileInfo::exists(dir.path() + "/" + relative); }

    QTemporaryDir dir;
    QString video;
    QString pictures;
    CStorageSpaceManage manager{false};
};

TEST_F(StorageSpace, FoldersAreMeasuredOnceWithoutHiddenFilesOrLinks)
{
    WriteFile(video + "/20260101/a_1/000/10.dav", 1000);
    WriteFile(video + "/20260102/a_1/000/11.dav", 500);
    WriteFile(video + "/.hidden/x", 700);
    WriteFile(dir.path() + "/outside/big", 9000);
    ASSERT_EQ(::symlink((dir.path() + "/outside").toUtf8().constData(), (video + "/link").toUtf8().constData()), 0);
    WriteFile(pictures + "/IPC/20260101/000/a.jpg", 42);
    Init(0, 1 << 30, 1 << 30);
    EXPECT_EQ(manager.VideoUsage(), 1500);
    EXPECT_EQ(manager.PictureUsage(), 42);
    manager.AddVideoBytes(10);
    manager.AddPictureBytes(8);
    EXPECT_EQ(manager.VideoUsage(), 1510);
    EXPECT_EQ(manager.PictureUsage(), 50);
}

TEST_F(StorageSpace, OverwritePolicyRemovesTheOldestDayOnceTheLimitIsPassed)
{
    WriteFile(video + "/20260103/a_1/000/10.dav", 300);
    WriteFile(video + "/20260101/a_1/000/10.dav", 100);
    WriteFile(video + "/20260102/a_1/000/10.dav", 200);
    WriteFile(video + "/notes/readme", 5);
    Init(0, 605, 1 << 30);  // usage 605: at the limit, not past it
    manager.WorkStep();
    EXPECT_TRUE(Exists("video/20260101")) << "usage equal to the limit does nothing";

    manager.AddVideoBytes(1);
    manager.WorkStep();
    EXPECT_FALSE(Exists("video/20260101")) << "one byte more removes the oldest day";
    EXPECT_TRUE(Exists("video/20260102"));
    EXPECT_TRUE(Exists("video/notes/readme")) << "folders that are no day are kept";
    EXPECT_EQ(manager.VideoUsage(), 506);
    manager.WorkStep();
    EXPECT_TRUE(Exists("video/20260102")) << "under the limit again";

    manager.AddVideoBytes(100);
    manager.WorkStep();
    EXPECT_FALSE(Exists("video/20260102"));
    EXPECT_TRUE(Exists("video/20260103"));
    EXPECT_EQ(manager.VideoUsage(), 406);
    EXPECT_FALSE(manager.VideoAreaFull());
}

TEST_F(StorageSpace, PicturePurgeTakesTheOldestDayOfEveryDeviceFolderAndNothingElse)
{
    WriteFile(pictures + "/IPC/20260101/000/a.jpg", 100);
    WriteFile(pictures + "/IPC/20260105/000/b.jpg", 100);
    WriteFile(pictures + "/NVR/20251231/003/c.jpg", 100);
    WriteFile(pictures + "/time20260101101010/20260101/000/d.jpg", 100);
    WriteFile(pictures + "/Download/IPC/Chn1/e_0.jpg", 100);
    WriteFile(pictures + "/IPC/odd-folder/f.jpg", 100);
    Init(0, 1 << 30, 10);
    manager.WorkStep();
    EXPECT_FALSE(Exists("pictures/IPC/20260101"));
    EXPECT_TRUE(Exists("pictures/IPC/20260105/000/b.jpg"));
    EXPECT_FALSE(Exists("pictures/NVR/20251231"));
    EXPECT_FALSE(Exists("pictures/time20260101101010/20260101"));
    EXPECT_TRUE(Exists("pictures/Download/IPC/Chn1/e_0.jpg")) << "fetched pictures have no day folder";
    EXPECT_TRUE(Exists("pictures/IPC/odd-folder/f.jpg"));
    EXPECT_EQ(manager.PictureUsage(), 300);
}

TEST_F(StorageSpace, PurgeNeverFollowsALinkOutOfTheRoot)
{
    WriteFile(dir.path() + "/precious/20200101/000/keep.jpg", 100);
    WriteFile(dir.path() + "/precious/file.txt", 100);
    ASSERT_EQ(::symlink((dir.path() + "/precious").toUtf8().constData(), (pictures + "/LINK").toUtf8().constData()), 0);
    WriteFile(pictures + "/IPC/20260101/000/a.jpg", 100);
    ASSERT_EQ(::symlink((dir.path() + "/precious/file.txt").toUtf8().constData(),
                        (pictures + "/IPC/20260101/000/link.jpg").toUtf8().constData()),
              0);
    ASSERT_EQ(::symlink((dir.path() + "/precious").toUtf8().constData(),
                        (pictures + "/IPC/20260101/000/folder-link").toUtf8().constData()),
              0);
    WriteFile(video + "/20260101/a_1/000/10.dav", 100);
    ASSERT_EQ(::symlink((dir.path() + "/precious").toUtf8().constData(),
                        (video + "/20260101/a_1/000/jump").toUtf8().constData()),
              0);
    Init(0, 10, 10);
    for (int i = 0; i < 3; ++i)
        manager.WorkStep();
    EXPECT_FALSE(Exists("pictures/IPC/20260101")) << "the day and the links in it are gone";
    EXPECT_FALSE(Exists("video/20260101"));
    EXPECT_TRUE(Exists("precious/20200101/000/keep.jpg"));
    EXPECT_TRUE(Exists("precious/file.txt"));
    EXPECT_TRUE(QFileInfo(pictures + "/LINK").isSymLink()) << "a top-level link is not entered";
}

TEST_F(StorageSpace, StopPolicyRaisesTheFullFlagsAndRemovesNothing)
{
    WriteFile(video + "/20260101/a_1/000/10.dav", 100);
    WriteFile(pictures + "/IPC/20260101/000/a.jpg", 100);
    Init(1, 1 << 20, 50);
    manager.WorkStep();
    EXPECT_FALSE(manager.VideoAreaFull());
    EXPECT_TRUE(manager.PictureAreaFull());
    EXPECT_TRUE(Exists("pictures/IPC/20260101/000/a.jpg"));

    // A full video area ends the step before the pictures are looked at.
    CStorageSpaceManage other(false);
    other.InitSpaceSize(1, video.toUtf8().constData(), pictures.toUtf8().constData(), 50 + kHeadroom,
                        50 + kHeadroom);
    other.WorkStep();
    EXPECT_TRUE(other.VideoAreaFull());
    EXPECT_FALSE(other.PictureAreaFull());
    EXPECT_TRUE(Exists("video/20260101/a_1/000/10.dav"));
}

TEST_F(StorageSpace, OtherPoliciesAndUnsetKeepSizesDoNothing)
{
    WriteFile(video + "/20260101/a_1/000/10.dav", 100);
    WriteFile(pictures + "/IPC/20260101/000/a.jpg", 100);
    struct Case {
        int policy;
        int64_t videoKeep;
        int64_t pictureKeep;
        const char* what;
    };
    const Case cases[] = {
        {5, kHeadroom + 1, kHeadroom + 1, "unknown policy"},
        {0, 0, kHeadroom + 1, "video keep size unset"},
        {1, kHeadroom + 1, 0, "picture keep size unset"},
        {0, 1, 1, "keep sizes below the headroom"},
    };
    for (const Case& c : cases) {
        CStorageSpaceManage m(false);
        m.InitSpaceSize(c.policy, video.toUtf8().constData(), pictures.toUtf8().constData(), c.videoKeep,
                        c.pictureKeep);
        m.WorkStep();
        EXPECT_FALSE(m.VideoAreaFull()) << c.what;
        EXPECT_FALSE(m.PictureAreaFull()) << c.what;
        EXPECT_TRUE(Exists("video/20260101/a_1/000/10.dav")) << c.what;
        EXPECT_TRUE(Exists("pictures/IPC/20260101/000/a.jpg")) << c.what;
    }
}

// A negative keep size would pass the unsigned comparison as a huge limit: it is refused and
// the size held before goes on working.
TEST_F(StorageSpace, NegativeKeepSizesAreRefusedAndTheKeptSizesStay)
{
    WriteFile(video + "/20260101/a_1/000/10.dav", 100);
    WriteFile(pictures + "/IPC/20260101/000/a.jpg", 100);
    Init(0, 10, 10);
    manager.InitSpaceSize(0, video.toUtf8().constData(), pictures.toUtf8().constData(), -1, -5);
    manager.WorkStep();
    EXPECT_FALSE(Exists("video/20260101"));
    EXPECT_FALSE(Exists("pictures/IPC/20260101"));
}

TEST_F(StorageSpace, OnlyTodaysFolderLeftIsRemovedToo)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const QString today = QString::asprintf("%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    WriteFile(video + "/" + today + "/a_1/000/10.dav", 100);
    Init(0, 10, 1 << 30);
    manager.WorkStep();
    EXPECT_FALSE(Exists("video/" + today));
    EXPECT_EQ(manager.VideoUsage(), 0);
}

// The manager's own thread: once the counted bytes pass the limit, the oldest days go one
// after the other until the folder is under it again; newer days stay.
TEST_F(StorageSpace, ItsThreadRemovesOldDaysUntilTheFolderIsUnderTheLimit)
{
    WriteFile(video + "/20260101/a_1/000/10.dav", 100);
    WriteFile(video + "/20260102/a_1/000/10.dav", 100);
    WriteFile(video + "/20260103/a_1/000/10.dav", 100);
    CStorageSpaceManage running(true);
    running.InitSpaceSize(0, video.toUtf8().constData(), pictures.toUtf8().constData(), 300 + kHeadroom,
                          (1 << 30) + kHeadroom);
    running.AddVideoBytes(150);  // 450 counted against a limit of 300: two days must go
    EXPECT_TRUE(WaitUntil([&] { return running.VideoUsage() == 250; })) << running.VideoUsage();
    EXPECT_FALSE(Exists("video/20260101"));
    EXPECT_FALSE(Exists("video/20260102"));
    EXPECT_TRUE(Exists("video/20260103"));
}

}  // namespace
