// The download window's queue over the real facade and core (posts recorded, not carried
// out): adding and grouping tasks, one running task per channel, progress and completion
// notices through the facade, the stall rule on an injected clock, device loss, cancel and
// the history list, with the databases read back by the sqlite3 tool.
#include "support/CoreFixture.h"
#include "support/SqliteCli.h"

#include "DownloadDetailWidget.h"
#include "DownloadFinishedWidget.h"
#include "DownloadRowWidgets.h"
#include "DownloadTasks.h"
#include "FileReveal.h"
#include "PlaybackNotice.h"
#include "SqlLogDatabase.h"
#include "VideoDownloadWidget.h"
#include "VideoKeepToWidget.h"
#include "basedata/BaseDataDatabase.h"
#include "picturebuttons/PushButton.h"
#include "picturebuttons/ZPressButton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

// These three functions hold what the hooks share with the tests. Their statics outlast a test, so
// SetUp empties the lists and sets the answer back to yes.
QStringList& shown()
{
    static QStringList list;
    return list;
}
// Returns a reference, so a test changes the operator's next answer by assigning to the call.
bool& answerYes()
{
    static bool yes = true;
    return yes;
}
QStringList& asked()
{
    static QStringList list;
    return list;
}

class DownloadQueueTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        ASSERT_NE(recorder, nullptr);
        recorder->swallowPosts(true);
        for (int id = 1; id <= 9; ++id)
            recorder->setOnline(id, true);
        const QDir dir(programDir.path());
        ASSERT_TRUE(dir.mkpath("download"));
        logFile = dir.filePath("db_log.db");
        baseFile = dir.filePath("basedata.db");
        // The two databases report success differently: the log database's open() gives true, the
        // base data one gives 0. Both are open before the queue is built.
        ASSERT_TRUE(SqlLogDatabase::instance()->open(logFile));
        SqlLogDatabase::instance()->createTables();
        ASSERT_EQ(BaseDataDatabase::instance()->open(baseFile), 0);
        shown().clear();
        asked().clear();
        answerYes() = true;
        playbacknotice::setHook([](const QString& t) { shown() << t; });
        playbacknotice::setQuestionHook([](const QString& t) {
            asked() << t;
            return answerYes();
        });
        // This hook captures the fixture, so TearDown has to take it away before the fixture
        // object is destroyed.
        filereveal::setHook([this](const QString& p) { revealed << p; });
        queue = std::make_unique<VideoDownloadWidget>();
    }

    void TearDown() override
    {
        // The queue goes while both databases and the hooks are still there, and pending events
        // run before those are taken down.
        queue.reset();
        QApplication::processEvents();
        filereveal::setHook({});
        playbacknotice::setHook(nullptr);
        playbacknotice::setQuestionHook(nullptr);
        BaseDataDatabase::release();
        SqlLogDatabase::release();
        CoreFixture::TearDown();
    }

    static QDateTime at(int hour, int minute = 0)
    {
        return QDateTime(QDate(2026, 5, 1), QTime(hour, minute));
    }

    TaskDownInfo task(int device, int channel, int fromHour, int toHour)
    {
        TaskDownInfo t;
        // Gives each task its own id, but the tests find tasks by device, channel and time range,
        // so two tasks with the same range count as one whatever their ids.
        t.taskId = ++ids;
        t.deviceId = device;
        t.wayNum = channel;
        t.startTime = at(fromHour);
        t.stopTime = at(toHour);
        t.savePath = downloadtasks::downloadFolder();
        return t;
    }

    // Adds the task as the cut does: queued and stored.
    void add(TaskDownInfo& t)
    {
        queue->addDownloadTask(t);
        BaseDataDatabase::instance()->addDownloadTask(t);
    }

    // Records posted with this code: (device, channel counted from 1, start, stop).
    QList<std::tuple<int, int, int64_t, int64_t>> posts(int code) const
    {
        QList<std::tuple<int, int, int64_t, int64_t>> out;
        for (const auto& p : recorder->posts()) {
            if (p.record.nMsgId != code)
                continue;
            int64_t start = 0, stop = 0;
            // A start or stop post carries its range in byExtra: the start at byte 16 and the stop
            // at byte 24, eight bytes each. They are copied out because a byte array can't be read
            // as int64_t in place.
            std::memcpy(&start, p.record.byExtra + 16, 8);
            std::memcpy(&stop, p.record.byExtra + 24, 8);
            out << std::make_tuple(QByteArray(p.record.szDevId).toInt(), p.record.nParam3 + 1, start, stop);
        }
        return out;
    }
    int startsOf(const TaskDownInfo& t) const
    {
        // Counts the start posts (510) for exactly this device, channel and range since the test
        // began, so a task started, stopped and started again gives 2.
        return posts(510).count(std::make_tuple(t.deviceId, t.wayNum, t.startTime.toSecsSinceEpoch(), t.stopTime.toSecsSinceEpoch()));
    }
    int stopsOf(const TaskDownInfo& t) const
    {
        // The same count for stop posts (511).
        return posts(511).count(std::make_tuple(t.deviceId, t.wayNum, t.startTime.toSecsSinceEpoch(), t.stopTime.toSecsSinceEpoch()));
    }

    // A progress notice as Nexcore sends it, through the facade's notice path.
    void progress(const TaskDownInfo& t, int percent)
    {
        Dorv_Proto_t r{};
        r.nMsgId = 512;
        r.nParam2 = percent;
        r.nParam3 = t.wayNum - 1;
        // The range is sent twice: cut to 32 bits here, and whole in llValue1 and llValue2 below.
        // The two agree up to January 2038.
        r.nParam7 = static_cast<int32_t>(t.startTime.toSecsSinceEpoch());
        r.nParam8 = static_cast<int32_t>(t.stopTime.toSecsSinceEpoch());
        r.llValue1 = t.startTime.toSecsSinceEpoch();
        r.llValue2 = t.stopTime.toSecsSinceEpoch();
        std::snprintf(r.szDevId, sizeof r.szDevId, "%d", t.deviceId);
        const QByteArray path = (downloadtasks::downloadFolder() + "/" + downloadtasks::taskName(t)).toUtf8();
        std::snprintf(r.szText, sizeof r.szText, "%s", path.constData());
        deliver(r);
        // Passes the delivered notice on at once, so a test can check the queue as soon as
        // progress() returns.
        common->DispatchNotice();
    }

    // Tells three cases apart: -1 when the task is no longer queued, 0 when it is queued but
    // stopped, and above 0 when it runs. Once progress has come in, the running value is the
    // percent.
    int stateOf(const TaskDownInfo& t) const
    {
        QList<TaskDownInfo> list;
        queue->getTaskList(list);
        for (const TaskDownInfo& q : list) {
            if (downloadtasks::sameRange(q, t))
                return q.state;
        }
        return -1;
    }

    QStringList rowTitles() const
    {
        QStringList out;
        for (int r = 0; r < queue->detailWidget()->rowCount(); ++r)
            out << queue->detailWidget()->rowBar(r)->title();
        return out;
    }

    // Gives -1 when the task has no row. Rows move up when one above them is removed, so tests
    // look the row up again and don't keep its number.
    int rowOf(const TaskDownInfo& t) const
    {
        return rowTitles().indexOf(downloadtasks::taskName(t));
    }

    void click(QAbstractButton* b)
    {
        // click() does nothing on a disabled button, so a check that follows also fails when the
        // button was not enabled.
        b->click();
        // The row buttons' slots are queued (the history list's through two hops).
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    QStringList sql(const QString& file, const QString& statement) const { return sqliteRows(file, statement); }

    std::unique_ptr<VideoDownloadWidget> queue;
    QString logFile, baseFile;
    QStringList revealed;
    // GoogleTest makes a new fixture object for each test, so the ids begin at 1 in each.
    int ids = 0;
};

TEST_F(DownloadQueueTest, ADuplicateIsDroppedWithOneLogEntryAndChannelsStayTogether)
{
    TaskDownInfo a1 = task(1, 1, 8, 9), b1 = task(1, 2, 8, 9), a2 = task(1, 1, 10, 11);
    // Same device, channel and range under a new id: the duplicate must be recognised by its range
    // and not by its id.
    TaskDownInfo again = a1;
    again.taskId = ++ids;
    add(a1);
    queue->addDownloadTask(again);
    add(b1);
    add(a2);
    QList<TaskDownInfo> list;
    queue->getTaskList(list);
    ASSERT_EQ(list.size(), 3);
    // A2 was added last but is placed behind A1, ahead of B1, because tasks of one channel are
    // kept next to each other.
    EXPECT_TRUE(downloadtasks::sameRange(list[0], a1));
    EXPECT_TRUE(downloadtasks::sameRange(list[1], a2));
    EXPECT_TRUE(downloadtasks::sameRange(list[2], b1));
    EXPECT_EQ(rowTitles(), (QStringList{downloadtasks::taskName(a1), downloadtasks::taskName(a2),
                                        downloadtasks::taskName(b1)}));
    EXPECT_EQ(sql(logFile, "select count(*) from table_log where type=1004"), QStringList{"3"})
        << "one entry per added task, none for the duplicate";
    EXPECT_TRUE(posts(510).isEmpty()) << "adding starts nothing";
}

TEST_F(DownloadQueueTest, StartAllStartsOnlyChannelsWithoutARunningTask)
{
    TaskDownInfo a1 = task(1, 1, 8, 9), a2 = task(1, 1, 10, 11), b1 = task(1, 2, 8, 9), b2 = task(1, 2, 10, 11);
    for (TaskDownInfo* t : {&a1, &a2, &b1, &b2})
        add(*t);
    click(queue->detailWidget()->rowButtons(rowOf(a1))->startButton());
    EXPECT_EQ(startsOf(a1), 1);
    // The task counts as running as soon as it is started, before any progress notice; otherwise
    // Start All would start a second task on the same channel.
    EXPECT_GT(stateOf(a1), 0);
    // Four tasks, one start: A1 already runs, A2 is held back by A1, B1 finds its channel free,
    // and B2 is held back by the B1 just started.
    click(queue->detailWidget()->startAllButton());
    EXPECT_EQ(startsOf(a1), 1);
    EXPECT_EQ(startsOf(a2), 0);
    EXPECT_EQ(startsOf(b1), 1) << "only B1 starts";
    EXPECT_EQ(startsOf(b2), 0);

    // The row start of A2 stops A1 first.
    click(queue->detailWidget()->rowButtons(rowOf(a2))->startButton());
    EXPECT_EQ(stopsOf(a1), 1);
    EXPECT_EQ(stateOf(a1), 0);
    EXPECT_EQ(startsOf(a2), 1);
}

TEST_F(DownloadQueueTest, StopAllThenStartAllKeepsOneRunningTaskPerChannel)
{
    TaskDownInfo a1 = task(1, 1, 8, 9), a2 = task(1, 1, 10, 11), b1 = task(2, 1, 8, 9);
    for (TaskDownInfo* t : {&a1, &a2, &b1})
        add(*t);
    click(queue->detailWidget()->startAllButton());
    // A1 and B1 are both on channel 1 but of different devices, so they don't hold each other
    // back; only A2 has to wait.
    EXPECT_EQ(posts(510).size(), 2);
    click(queue->detailWidget()->stopAllButton());
    EXPECT_EQ(stopsOf(a1), 1);
    EXPECT_EQ(stopsOf(b1), 1);
    EXPECT_EQ(stateOf(a1), 0);
    EXPECT_EQ(stateOf(b1), 0);
    click(queue->detailWidget()->startAllButton());
    // The posts are counted over the whole test: one start from the first Start All and one from
    // the second.
    EXPECT_EQ(startsOf(a1), 2);
    EXPECT_EQ(startsOf(a2), 0);
    EXPECT_EQ(startsOf(b1), 2);
    int runningA = 0;
    for (const TaskDownInfo* t : {&a1, &a2})
        runningA += stateOf(*t) > 0 ? 1 : 0;
    EXPECT_EQ(runningA, 1);
}

TEST_F(DownloadQueueTest, CompletionStoresTheHistoryDropsTheStoredTaskAndStartsTheChannelsNext)
{
    TaskDownInfo a1 = task(1, 1, 8, 9), a2 = task(1, 1, 10, 11);
    add(a1);
    add(a2);
    click(queue->detailWidget()->startAllButton());
    progress(a1, 40);
    EXPECT_EQ(queue->detailWidget()->rowBar(rowOf(a1))->value(), 40);
    // The total is the mean over the queued rows: 40 and 0 over two tasks give 20.
    EXPECT_EQ(queue->detailWidget()->totalPercentText(), "20%");
    QSignalSpy finished(queue.get(), &VideoDownloadWidget::onSignalFinishedTask);
    progress(a1, 100);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(stopsOf(a1), 1) << "the stop closes the file under its final name";
    EXPECT_EQ(rowOf(a1), -1);
    EXPECT_GE(startsOf(a2), 1) << "the channel's next task starts";
    // The sqlite3 tool prints a row as one line with its columns split by bars. The history counts
    // channels from 1, while the task's name holds the channel counted from 0.
    EXPECT_EQ(sql(logFile, "select name, pos, devid, chanid from table_download"),
              QStringList{downloadtasks::taskName(a1) + "|100|1|1"});
    // Both tasks were stored by add(); the finished one's row is deleted and the one starting at
    // 10:00 stays.
    EXPECT_EQ(sql(baseFile, "select startTime from downloadtask"), QStringList{"2026-05-01 10:00:00"});
    EXPECT_EQ(queue->finishedWidget()->rowCount(), 1);
    EXPECT_EQ(queue->finishedWidget()->cellText(0, 3), "Downloaded");
    EXPECT_EQ(queue->finishedWidget()->titleText(), "downloaded 1");
}

TEST_F(DownloadQueueTest, AStalledDownloadBreaksOffStaysQueuedAndCompletesOnRetry)
{
    TaskDownInfo a1 = task(1, 1, 8, 9);
    add(a1);
    click(queue->detailWidget()->startAllButton());
    EXPECT_TRUE(queue->checkTimer()->isActive());
    progress(a1, 40);
    // Moves the injected clock, so no real time has to pass. At 90 seconds after the last progress
    // the task still runs; one second more, at 91, it is stopped.
    now += VideoDownloadWidget::kStallSeconds;
    queue->onSlotCheckDownloadTimeout();
    EXPECT_GT(stateOf(a1), 0) << "exactly 90 s is not a stall";
    now += 1;
    queue->onSlotCheckDownloadTimeout();
    EXPECT_EQ(stopsOf(a1), 1);
    EXPECT_EQ(stateOf(a1), 0) << "kept, stopped";
    ASSERT_EQ(rowOf(a1), 0);
    EXPECT_FALSE(queue->detailWidget()->rowButtons(0)->runningShown());
    // The history gets a line for the broken download too, with the percent it had reached.
    EXPECT_EQ(sql(logFile, "select pos from table_download"), QStringList{"40"});
    EXPECT_EQ(queue->finishedWidget()->cellText(0, 3), "Break off");
    EXPECT_EQ(sql(baseFile, "select count(*) from downloadtask"), QStringList{"1"}) << "still resumable";

    click(queue->detailWidget()->startAllButton());
    EXPECT_EQ(startsOf(a1), 2) << "Start tries it again";
    progress(a1, 100);
    // A single row comes back, so the completed retry has updated the broken download's line and
    // not added a second one.
    EXPECT_EQ(sql(logFile, "select pos from table_download"), QStringList{"100"}) << "the row is brought up to date";
    EXPECT_EQ(queue->finishedWidget()->cellText(0, 3), "Downloaded");
    EXPECT_EQ(sql(baseFile, "select count(*) from downloadtask"), QStringList{"0"});
}

TEST_F(DownloadQueueTest, EveryStaleTaskIsCaughtNotOnlyTheFirst)
{
    TaskDownInfo a1 = task(1, 1, 8, 9), b1 = task(2, 1, 8, 9);
    add(a1);
    add(b1);
    click(queue->detailWidget()->startAllButton());
    // Each task needs a progress notice first, because a download that never reported any is not
    // treated as stalled.
    progress(a1, 10);
    progress(b1, 20);
    now += 120;
    // Both tasks are 120 seconds behind, and this one check has to stop them both.
    queue->onSlotCheckDownloadTimeout();
    EXPECT_EQ(stateOf(a1), 0);
    EXPECT_EQ(stateOf(b1), 0);
    EXPECT_EQ(sql(logFile, "select devid, pos from table_download order by devid"), (QStringList{"1|10", "2|20"}));
}

TEST_F(DownloadQueueTest, ATaskWithoutProgressIsNeverStalled)
{
    TaskDownInfo a1 = task(1, 1, 8, 9);
    add(a1);
    click(queue->detailWidget()->startAllButton());
    // Far beyond the 90 seconds, yet the task keeps running: the stall time is counted from a
    // progress notice, and none has come.
    now += 1000;
    queue->onSlotCheckDownloadTimeout();
    EXPECT_GT(stateOf(a1), 0);
}

TEST_F(DownloadQueueTest, OnlyADeletedOrOffLineDeviceStopsItsTasksWhichStartAgain)
{
    TaskDownInfo a1 = task(1, 1, 8, 9), b1 = task(2, 1, 8, 9);
    add(a1);
    add(b1);
    click(queue->detailWidget()->startAllButton());
    // The signal alone is not enough to stop a task. With device 1 still on line nothing happens;
    // the same signal stops A1 once the device answers as off line.
    emit CDevManager::GetInstance()->signalDeviceChange(1, 1);
    EXPECT_EQ(stopsOf(a1), 0) << "a change of a device still on line stops nothing";
    recorder->setOnline(1, false);
    emit CDevManager::GetInstance()->signalDeviceChange(1, 1);
    EXPECT_EQ(stopsOf(a1), 1);
    EXPECT_EQ(stopsOf(b1), 0);
    EXPECT_EQ(stateOf(a1), 0);
    EXPECT_FALSE(queue->detailWidget()->rowButtons(rowOf(a1))->runningShown());
    // The recorder still reports device 2 as on line, so it is the 2 in the signal, a deletion,
    // that stops B1.
    emit CDevManager::GetInstance()->signalDeviceChange(2, 2);
    EXPECT_EQ(stopsOf(b1), 1) << "deleted";
    recorder->setOnline(1, true);
    click(queue->detailWidget()->startAllButton());
    // The first start is counted too. The second can only happen if stopping freed the channel.
    EXPECT_EQ(startsOf(a1), 2) << "a stopped task no longer holds its channel";
}

// A late answer to a start request (message 510) for a task that was stopped meanwhile
// (its device went off line; its bar keeps what it had reached): a started download
// leaves the bar alone, a refused one puts it back to 0.
TEST_F(DownloadQueueTest, AStartAnswerResetsTheStoppedRowOnlyWhenTheStartFailed)
{
    struct Case
    {
        int replyCode;
        int barAfter;
    };
    // Any of the answers tried here other than 0 counts as refused, negative or positive: with -1
    // and with 5 the bar falls from 40 to 0, and with 0 it stays.
    for (const Case& c : {Case{0, 40}, Case{-1, 0}, Case{5, 0}}) {
        SCOPED_TRACE(c.replyCode);
        // Each case has a queue of its own, since the range is the same in all three and would be
        // dropped as a duplicate. The device is put back on line because the case before left it
        // off.
        queue = std::make_unique<VideoDownloadWidget>();
        TaskDownInfo a1 = task(1, 1, 8, 9);
        queue->addDownloadTask(a1);
        recorder->setOnline(1, true);
        click(queue->detailWidget()->startAllButton());
        progress(a1, 40);
        recorder->setOnline(1, false);
        emit CDevManager::GetInstance()->signalDeviceChange(1, 1);
        ASSERT_EQ(stateOf(a1), 0);
        ASSERT_EQ(queue->detailWidget()->rowBar(rowOf(a1))->value(), 40);

        // This answer names its task by the range in byExtra, in the same places a start post has
        // it, and not by llValue1 and llValue2 as a progress notice does.
        Dorv_Proto_t r{};
        r.nMsgId = 510;
        r.nParam2 = c.replyCode;
        r.nParam3 = a1.wayNum - 1;
        std::snprintf(r.szDevId, sizeof r.szDevId, "%d", a1.deviceId);
        const int64_t start = a1.startTime.toSecsSinceEpoch(), stop = a1.stopTime.toSecsSinceEpoch();
        std::memcpy(r.byExtra + 16, &start, 8);
        std::memcpy(r.byExtra + 24, &stop, 8);
        deliver(r);
        common->DispatchNotice();
        EXPECT_EQ(queue->detailWidget()->rowBar(rowOf(a1))->value(), c.barAfter);
    }
}

TEST_F(DownloadQueueTest, ProgressAfter2038MatchesItsTask)
{
    TaskDownInfo late;
    late.taskId = ++ids;
    late.deviceId = 1;
    late.wayNum = 1;
    // Seconds for 2040 don't fit in a signed 32-bit number, so the short fields of the progress
    // notice hold wrong values. The task can be matched only by the 64-bit ones.
    late.startTime = QDateTime(QDate(2040, 1, 1), QTime(8, 0));
    late.stopTime = QDateTime(QDate(2040, 1, 1), QTime(9, 0));
    add(late);
    click(queue->detailWidget()->startAllButton());
    progress(late, 55);
    EXPECT_EQ(stateOf(late), 55);
    EXPECT_EQ(queue->detailWidget()->rowBar(0)->value(), 55);
}

TEST_F(DownloadQueueTest, CancelAsksAndRemovesOnlyThatRowAndItsFile)
{
    TaskDownInfo a1 = task(1, 1, 8, 9), a2 = task(1, 1, 10, 11);
    add(a1);
    add(a2);
    // Stands for what a started download has written so far, at the path the queue works out for
    // this task.
    QFile part(downloadtasks::taskFilePath(a1));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("partial");
    part.close();
    answerYes() = false;
    click(queue->detailWidget()->rowButtons(rowOf(a1))->cancelButton());
    EXPECT_EQ(asked(), QStringList{"Delete this download task,really?"});
    // Answering No must leave both the row and the partial file; the same button with Yes then
    // removes both.
    EXPECT_EQ(queue->detailWidget()->rowCount(), 2) << "No changes nothing";
    EXPECT_TRUE(QFile::exists(part.fileName()));
    answerYes() = true;
    click(queue->detailWidget()->rowButtons(rowOf(a1))->cancelButton());
    EXPECT_EQ(rowTitles(), QStringList{downloadtasks::taskName(a2)});
    EXPECT_FALSE(QFile::exists(part.fileName()));
    EXPECT_EQ(sql(baseFile, "select startTime from downloadtask"), QStringList{"2026-05-01 10:00:00"});
    click(queue->detailWidget()->rowButtons(0)->openDirButton());
    // The hook collects the path, so no file manager is opened.
    EXPECT_EQ(revealed.size(), 1);
}

TEST_F(DownloadQueueTest, ARowScrolledIntoViewShowsWhatItsTaskDidMeanwhile)
{
    // Rows get their widgets only once they come into view: what happened to a task before
    // (progress, a stop, a completion above it) must show when its row is scrolled to.
    QList<TaskDownInfo> tasks;
    // Tasks 0 to 35 are channels 1 to 36 of device 1, and tasks 36 to 39 are channels 1 to 4 of
    // device 2. No two share a channel, so Start All can start all 40.
    for (int i = 0; i < 40; ++i)
        tasks << (i < 36 ? task(1, i + 1, 8, 9) : task(2, i - 35, 8, 9));
    // The queue is given a copy, so that tasks keeps its order and can be used by index below.
    QList<TaskDownInfo> added = tasks;
    queue->addDownloadTasks(added);
    DownloadDetailWidget* detail = queue->detailWidget();
    ASSERT_EQ(detail->rowCount(), 40);
    queue->show();
    // Row widgets depend on what is in view, so the window has to be really on screen before the
    // first ones can be expected.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(queue.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail->rowWidgetsMade(0); }));
    EXPECT_FALSE(detail->rowWidgetsMade(30)) << "rows out of view have no widgets yet";

    click(detail->startAllButton());
    // All 40 start although most rows have no buttons yet: starting works on the tasks and not on
    // the row widgets.
    EXPECT_EQ(posts(510).size(), 40);
    progress(tasks[35], 64);
    progress(tasks[38], 37);
    recorder->setOnline(2, false);
    // Stops tasks 36 to 39 at once, as they all belong to device 2.
    emit CDevManager::GetInstance()->signalDeviceChange(2, 1);
    EXPECT_EQ(stopsOf(tasks[38]), 1);
    // Finishing task 30 removes its row, so the tasks behind it move up by one: task 31 is now in
    // row 30 and task 39 in row 38.
    progress(tasks[30], 100);
    ASSERT_EQ(detail->rowCount(), 39) << "the finished task's row is gone";
    // Makes sure that the changes above reached these rows while they had no widgets; otherwise
    // the checks after the scroll would prove nothing.
    for (int r = 29; r < 39; ++r)
        ASSERT_FALSE(detail->rowWidgetsMade(r)) << r;
    // 101 over 39 rows is about 2.6, which is rounded up to 3.
    EXPECT_EQ(detail->totalPercentText(), "3%") << "64 and 37 over 39 rows";

    detail->table()->scrollToBottom();
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail->rowWidgetsMade(38); }));
    // Row and task differ by one in each case because of the row removed above them.
    struct Case
    {
        int row;
        int task;
        int percent;
        bool running;
    } cases[] = {
        {30, 31, 0, true},   // moved up into the finished task's place
        {34, 35, 64, true},  // progress while out of view
        {38, 39, 0, false},  // stopped with its device
        {37, 38, 37, false}, // progress, then stopped: the bar keeps its value
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(detail->rowWidgetsMade(c.row)) << c.row;
        EXPECT_EQ(detail->rowBar(c.row)->title(), downloadtasks::taskName(tasks[c.task])) << c.row;
        EXPECT_EQ(detail->rowBar(c.row)->value(), c.percent) << c.row;
        EXPECT_EQ(detail->rowBar(c.row)->percentText(), QString("%1%").arg(c.percent)) << c.row;
        EXPECT_EQ(detail->rowButtons(c.row)->runningShown(), c.running) << c.row;
    }

    // The buttons of a row made late act on its task.
    click(detail->rowButtons(34)->stopButton());
    EXPECT_EQ(stopsOf(tasks[35]), 1);
    EXPECT_EQ(stateOf(tasks[35]), 0);
    EXPECT_FALSE(detail->rowButtons(34)->runningShown());
    // The device must be on line again before its stopped task is started. Start All gave the
    // first start post, this click the second.
    recorder->setOnline(2, true);
    click(detail->rowButtons(37)->startButton());
    EXPECT_EQ(startsOf(tasks[38]), 2);
    EXPECT_TRUE(detail->rowButtons(37)->runningShown());
}

TEST_F(DownloadQueueTest, FinishedLinesShowTheirStateSizeAndDeleteOnlyOwnedFiles)
{
    const QString folder = downloadtasks::downloadFolder();
    QFile big(folder + "/1_0_a.dav");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One and a half megabytes, shown as 1MB below because the size is cut to whole megabytes.
    big.write(QByteArray(1536 * 1024, 'x'));
    big.close();
    QTemporaryDir outside;
    QFile victim(outside.filePath("victim.dav"));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep");
    victim.close();
    // A relative path that climbs out of the download folder to the other file. It has no
    // extension, like the names in the other rows, which stand for files ending in .dav.
    const QString escape = QDir(folder).relativeFilePath(outside.filePath("victim"));
    const QStringList inserts = {
        QString("insert into table_download (name,time,start,stop,pos,chanid,devid,path) values "
                "('1_0_a','t1',1,2,100,1,1,'')"),
        QString("insert into table_download (name,time,start,stop,pos,chanid,devid,path) values "
                "('1_0_b','t2',3,4,37,1,1,'')"),
        QString("insert into table_download (name,time,start,stop,pos,chanid,devid,path) values "
                "('%1','t3',5,6,100,1,1,'')").arg(escape),
    };
    for (const QString& s : inserts)
        ASSERT_TRUE(sql(logFile, s).isEmpty());
    DownloadFinishedWidget* list = queue->finishedWidget();
    list->reloadFinishedList();
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->titleText(), "downloaded 3");
    // The cell joins the channel's name and the file's size with a bar. No such channel is known
    // here, hence the message in the first half; the second row has no file, so a message takes
    // the place of its size.
    EXPECT_EQ(list->cellText(0, 1), "channel not exists!|1MB");
    EXPECT_EQ(list->cellText(0, 3), "Downloaded");
    EXPECT_EQ(list->cellText(1, 1), "channel not exists!|Can not find this file");
    // The state comes from the stored percent: 100 reads as downloaded, and the 37 of this row as
    // broken off.
    EXPECT_EQ(list->cellText(1, 3), "Break off");

    answerYes() = false;
    click(list->cleanAllButton());
    EXPECT_EQ(list->rowCount(), 3) << "Clean All answered No";
    answerYes() = true;
    click(list->rowButtons(0)->deleteButton());
    EXPECT_FALSE(QFile::exists(big.fileName()));
    EXPECT_EQ(list->rowCount(), 2);
    // Clears the two rows left, one without a file and one whose name leads outside. Both lines go
    // from the table, but the outside file stays.
    click(list->cleanAllButton());
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_TRUE(QFile::exists(victim.fileName())) << "a row's name never reaches outside the download folder";
    EXPECT_EQ(sql(logFile, "select count(*) from table_download"), QStringList{"0"});
}

TEST_F(DownloadQueueTest, SavedRecordsReadUtf8AndDeleteOnlyOwnedFiles)
{
    const QString video = QDir(programDir.path()).filePath("video");
    ASSERT_TRUE(QDir().mkpath(video));
    QFile saved(video + "/1_0_clip.dav");
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write("v");
    saved.close();
    QTemporaryDir outside;
    QFile victim(outside.filePath("victim.dav"));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep");
    victim.close();
    // Three kinds of row: a video inside the program's video folder, a picture, and a video that
    // lies elsewhere.
    for (const QString& s : {QString("insert into table_keep (name,time,path) values ('录像一','2026-05-01 08:00:00','%1')")
                                 .arg(saved.fileName()),
                             QString("insert into table_keep (name,time,path) values ('p','t','%1')").arg(video + "/x.jpg"),
                             QString("insert into table_keep (name,time,path) values ('o','t','%1')").arg(victim.fileName())})
        ASSERT_TRUE(sql(logFile, s).isEmpty());
    // Built after the rows are inserted, because it shows them at once without being told to
    // reload.
    VideoKeepToWidget keep;
    ASSERT_EQ(keep.rowCount(), 3);
    EXPECT_EQ(keep.countText(), "total 3");
    EXPECT_EQ(keep.nameOf(0), QString::fromUtf8("录像一")) << "UTF-8, not Latin-1";
    // The picture was never created on disk, so the message depends on the path's ending and not
    // on the file's content.
    click(keep.rowButtons(1)->playButton());
    EXPECT_EQ(shown(), QStringList{"File is not a video!"});
    answerYes() = false;
    click(keep.rowButtons(0)->clearButton());
    EXPECT_EQ(keep.rowCount(), 3) << "acts only on Yes";
    answerYes() = true;
    click(keep.rowButtons(0)->clearButton());
    EXPECT_EQ(keep.rowCount(), 2);
    EXPECT_FALSE(QFile::exists(saved.fileName()));
    // Removes the picture's row and the one that names the file elsewhere; only the rows go, and
    // that file is still there afterwards.
    click(keep.clearAllButton());
    EXPECT_EQ(keep.rowCount(), 0);
    EXPECT_EQ(keep.countText(), "total 0");
    EXPECT_TRUE(QFile::exists(victim.fileName())) << "a row naming a file elsewhere never removes it";
}

// Needs no fixture, since these helpers work only on the values passed to them.
TEST(DownloadTexts, SizesTotalsAndNames)
{
    // Sizes below 2048 are shown in bytes, and from there on in megabytes cut to a whole number.
    // That is why 2048 bytes read as 0MB and five gigabytes as 5120MB.
    const QList<QPair<qint64, QString>> sizes = {{0, "0B"}, {2047, "2047B"}, {2048, "0MB"}, {1536 * 1024, "1MB"},
                                                 {5LL * 1024 * 1024 * 1024, "5120MB"}};
    for (const auto& s : sizes)
        EXPECT_EQ(downloadtasks::sizeText(s.first), s.second) << s.first;
    // The total is the mean rounded to the nearest whole, with halves going up: 95 over 2 is 47.5
    // and gives 48, 1 over 2 gives 1, and 100 over 3 gives 33. An empty list gives 0, without a
    // division by zero.
    const QList<QPair<QList<int>, int>> totals = {{{}, 0}, {{40, 55}, 48}, {{100}, 100}, {{0, 1}, 1}, {{33, 33, 34}, 33}};
    for (const auto& t : totals)
        EXPECT_EQ(downloadtasks::totalPercent(t.first), t.second);
    TaskDownInfo t;
    t.deviceId = 12;
    t.wayNum = 3;
    t.startTime = QDateTime(QDate(2024, 3, 1), QTime(10, 0));
    t.stopTime = QDateTime(QDate(2024, 3, 1), QTime(10, 30));
    // The name is built from the device, the channel counted from 0 (so 3 becomes 2), and the
    // start and stop down to the second.
    EXPECT_EQ(downloadtasks::taskName(t), "12_2_20240301100000_20240301103000");
    const QByteArray d = downloadtasks::descriptorFor(t);
    ASSERT_EQ(d.size(), 616);
    int64_t start = 0;
    // The start lies at byte 16, the same place where posts() looks for it in a recorded post.
    std::memcpy(&start, d.constData() + 16, 8);
    EXPECT_EQ(start, t.startTime.toSecsSinceEpoch());
}

} // namespace
