// The playback page's side of downloads: a cut range becomes a queued and stored task with
// the shown day's date, stored tasks are resumed with fresh numbers, and marks are stored,
// removed and drawn again — the databases read back with the sqlite3 tool.
#include "support/PlaybackFixture.h"
#include "support/SqliteCli.h"

#include "DeviceVideoWidget.h"
#include "DownloadProgressDialog.h"
#include "LocalInfoWidget.h"
#include "LocalMediaFile.h"
#include "RealCtrlBar.h"
#include "WorkThread.h"
#include "tabwidget/TabPushButton.h"
#include "tabwidget/TabWidget.h"

#include <QFile>
#include <QPushButton>
#include "DatabaseFolder.h"
#include "DownloadTasks.h"
#include "SqlLogDatabase.h"
#include "VideoDownloadWidget.h"
#include "basedata/BaseDataDatabase.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include "ChannelWindowWidget.h"
#include "SingleScreen.h"
#include "TimeScale.h"
#include "VqTimeLineWidget.h"
#include "WindowLogInfoWidget.h"

namespace {
const QDate D(2026, 3, 10);

class PlaybackDownloadsTest : public PlaybackFixture
{
protected:
    void SetUp() override
    {
        // The databases open here, before the facade's fixture names their folder: name it
        // first, so that no database opens beside the test binary.
        DatabaseFolder::setPath(programDir.path());
        const QDir dir(programDir.path());
        logFile = dir.filePath("db_log.db");
        baseFile = dir.filePath("basedata.db");
        ASSERT_TRUE(SqlLogDatabase::instance()->open(logFile));
        SqlLogDatabase::instance()->createTables();
        ASSERT_EQ(BaseDataDatabase::instance()->open(baseFile), 0);
        PlaybackFixture::SetUp();
    }
    void TearDown() override
    {
        PlaybackFixture::TearDown();
        BaseDataDatabase::release();
        SqlLogDatabase::release();
    }
    QList<TaskDownInfo> queued() const
    {
        QList<TaskDownInfo> list;
        page->devicePanel()->getDownloadTasks(list);
        return list;
    }
    void searched()
    {
        search({{1, 1}}, secs(D, QTime(0, 0)), secs(D, QTime(23, 59, 59)));
        reply(1, 1, {{secs(D, QTime(8, 0)), secs(D, QTime(9, 30))}});
        closingReply(1, 1);
        grid()->setSelectedWnd(1);
    }
    QString logFile, baseFile;
};

TEST_F(PlaybackDownloadsTest, ACutRangeIsQueuedAndStoredOnceWithTheShownDaysDate)
{
    searched();
    const QDate elsewhere(2001, 1, 1);
    page->onSlotCutTimeLine(QDateTime(elsewhere, QTime(8, 10)), QDateTime(elsewhere, QTime(8, 20)));
    ASSERT_EQ(queued().size(), 1);
    const TaskDownInfo t = queued().first();
    EXPECT_EQ(t.deviceId, 1);
    EXPECT_EQ(t.wayNum, 1);
    EXPECT_EQ(t.startTime, QDateTime(D, QTime(8, 10)));
    EXPECT_EQ(t.stopTime, QDateTime(D, QTime(8, 20)));
    EXPECT_EQ(t.taskId, PlaybackWidget::lastTaskId());
    EXPECT_EQ(t.savePath, downloadtasks::downloadFolder());
    EXPECT_EQ(sqliteRows(baseFile, "select device, channel, startTime, endTime from downloadtask"),
              QStringList{"1|1|2026-03-10 08:10:00|2026-03-10 08:20:00"});
    // The same range again: dropped by the queue, not stored twice.
    page->onSlotCutTimeLine(QDateTime(D, QTime(8, 10)), QDateTime(D, QTime(8, 20)));
    EXPECT_EQ(queued().size(), 1);
    EXPECT_EQ(sqliteRows(baseFile, "select count(*) from downloadtask"), QStringList{"1"});
    // A range without any recording under it is dropped.
    page->onSlotCutTimeLine(QDateTime(D, QTime(12, 0)), QDateTime(D, QTime(12, 30)));
    EXPECT_EQ(queued().size(), 1);
}

TEST_F(PlaybackDownloadsTest, AConfirmedCutStopsTheWindowAsAStoppedPlaybackDoes)
{
    // Window 1 plays from 08:30; the scissors, the band's end line to 08:50, the scissors
    // again: the playback is stopped and the window no longer counts as playing, so its stream
    // watch does not report the stop as an interrupted stream.
    searched();
    SingleScreen* screen = grid()->getSingleScreen(1);
    ChannelWindowWidget* bars = line()->rows()->bars();
    bars->setSelectedRow(1);
    const int x830 = static_cast<int>(timescale::timeToX(QTime(8, 30), bars->width()));
    QTest::mouseDClick(bars, Qt::LeftButton, {}, QPoint(x830, 15));
    screen->setPlaybackPlaying(true);
    page->onSlotCutRecord(true);
    ASSERT_TRUE(page->cutMode());
    const int x850 = static_cast<int>(timescale::timeToX(QTime(8, 50), bars->width()));
    QTest::mousePress(bars, Qt::LeftButton, {}, QPoint(static_cast<int>(bars->cutEnd().x()), 15));
    QMouseEvent move(QEvent::MouseMove, QPointF(x850, 15), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bars, &move);
    QTest::mouseRelease(bars, Qt::LeftButton, {}, QPoint(x850, 15));
    screen->setPlaybackPlaying(true);  // the release restarted the window at 08:50
    notices().clear();
    recorder->clearPosts();
    page->onSlotCutRecord(false);
    EXPECT_EQ(notices(), QStringList{"Cut record success"});
    EXPECT_EQ(posted(LOT_Playback_StopPlayback).size(), 1u);
    ASSERT_EQ(queued().size(), 1);
    EXPECT_FALSE(screen->isPlaying());
}

TEST_F(PlaybackDownloadsTest, CuttingAWindowWithoutRecordsIsRefused)
{
    grid()->setSelectedWnd(1);
    notices().clear();
    page->onSlotCutRecord(true);
    EXPECT_EQ(notices(), QStringList{"Channel has no records!"});
    EXPECT_FALSE(page->cutMode());
    searched();
    notices().clear();
    page->onSlotCutRecord(true);
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_TRUE(page->cutMode());
}

TEST_F(PlaybackDownloadsTest, StoredTasksResumeWithFreshNumbers)
{
    const int before = PlaybackWidget::lastTaskId();
    page->resumeDownloadTasks();
    EXPECT_EQ(PlaybackWidget::lastTaskId(), before) << "an empty table changes nothing";
    for (const char* s : {"insert into downloadtask (device, channel, startTime, endTime) values "
                          "(1, 1, '2026-03-10 08:00:00', '2026-03-10 08:30:00')",
                          "insert into downloadtask (device, channel, startTime, endTime) values "
                          "(2, 3, '2026-03-10 09:00:00', '2026-03-10 09:30:00')"})
        ASSERT_TRUE(sqliteRows(baseFile, s).isEmpty());
    page->resumeDownloadTasks();
    const QList<TaskDownInfo> list = queued();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].taskId, before + 1);
    EXPECT_EQ(list[1].taskId, before + 2);
    EXPECT_EQ(list[1].wayNum, 3);
    EXPECT_EQ(list[1].startTime, QDateTime(D, QTime(9, 0)));
    EXPECT_EQ(list[0].state, 0) << "resumed tasks wait for Start";
    EXPECT_TRUE(posted(510).empty());
}

TEST_F(PlaybackDownloadsTest, MarksAreStoredRemovedAndDrawnAgain)
{
    searched();
    QSignalSpy drawn(page.get(), &PlaybackWidget::signalRefreshMarkInfo);
    page->onSlotNewMarkTime(1, QDateTime(D, QTime(8, 15)), true);
    EXPECT_EQ(sqliteRows(logFile, "select devid, chanid, time from table_mark"),
              QStringList{"1|1|2026-03-10 08:15:00"});
    ASSERT_EQ(drawn.count(), 1);
    EXPECT_EQ(drawn.last().at(1).value<QList<QDateTime>>().size(), 1);
    page->onSlotNewMarkTime(1, QDateTime(D, QTime(8, 15)), false);
    EXPECT_EQ(sqliteRows(logFile, "select count(*) from table_mark"), QStringList{"0"});
    EXPECT_EQ(drawn.last().at(1).value<QList<QDateTime>>().size(), 0);
    notices().clear();
    page->onSlotNewMarkTime(37, QDateTime(D, QTime(8, 15)), true);
    page->onSlotNewMarkTime(0, QDateTime(D, QTime(8, 15)), true);
    EXPECT_TRUE(notices().isEmpty());
    page->onSlotNewMarkTime(1, QDateTime(D, QTime(0, 0)), true);
    EXPECT_EQ(notices(), QStringList{"Please select a mark at first!"});
    EXPECT_EQ(sqliteRows(logFile, "select count(*) from table_mark"), QStringList{"0"});
}

TEST_F(PlaybackDownloadsTest, TheBarsSaveButtonCopiesThePickedLocalFile)
{
    const QString folder = downloadtasks::downloadFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + "/1_0_20260310081000_20260310082000.dav");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(300000, 'd') + QByteArray("manufactory:3").leftJustified(16, '\0'));
    file.close();
    // The operator's click on the tab: the grid's bar takes the local tab's layout.
    page->tabs()->tabButtons().at(1)->click();
    RealCtrlBar* bar = grid()->ctrlBar();
    QPushButton* save = bar->saveRecordButton();
    ASSERT_TRUE(save->isVisibleTo(bar));
    notices().clear();
    save->click();
    EXPECT_EQ(notices(), QStringList{"Select a record,please!"});

    RecordSearchCond cond;
    cond.deviceId = 1;
    cond.wayNum = 1;
    cond.fileType = 1;
    cond.startTime = 0;
    cond.stopTime = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch() + 3600);
    page->localFiles()->searchLocalFiles(searchcond::toVariant(cond));
    ASSERT_EQ(page->localFiles()->table()->rowCount(), 1);
    page->localFiles()->table()->setCurrentCell(0, 1);
    QTemporaryDir out;
    mediafile::setSaveNameSource([&](const QString&, const QString&, const QString&) { return out.filePath("clip.dav"); });
    page->localFiles()->progressDialog()->workThread()->setChunkPause(0);
    QSignalSpy copied(page->localFiles(), &LocalInfoWidget::signalRefreshKeepFileList);
    save->click();
    ASSERT_TRUE(copied.wait(10000));
    mediafile::setSaveNameSource({});
    QFile copy(out.filePath("1_0_clip.dav"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), file.readAll());
}

} // namespace
