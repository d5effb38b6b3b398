// The notice path from Nexcore's callback to the receivers: alarm starts, play times, the
// queue drained by the tick, the grace release, and notices reaching receivers on other
// threads.
#include "NexcoreApi.h"
#include "RecordText.h"
#include "support/CoreFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSemaphore>
#include <QSettings>
#include <QThread>

#include <future>
#include <thread>

namespace {

// The file a program run replaces to move the core clock, named before anything in this
// test reads the clock (the name is taken at the first reading).
const QString shiftFile = [] {
    // The process id keeps test processes that run at the same time from moving each other's
    // clock. This runs during static initialisation, before an application object exists; both Qt
    // calls work without one.
    const QString path =
        QDir::temp().filePath(QStringLiteral("orvane-core-clock-shift-%1").arg(QCoreApplication::applicationPid()));
    qputenv("ORVANE_CORE_CLOCK_SHIFT_FILE", QFile::encodeName(path));
    return path;
}();

// Builds an 801 record: type in nParam2, value in nParam3 (1 starts an alarm, 0 ends it),
// zero-based channel in nParam7. The 55 in nParam8 is a marker that is expected in nAux.
Dorv_Proto_t alarm(int type, int value, int channelIndex, const char* device)
{
    Dorv_Proto_t r{};
    r.nMsgId = 801;
    r.nParam1 = 1;
    r.nParam2 = type;
    r.nParam3 = value;
    r.nParam7 = channelIndex;
    r.nParam8 = 55;
    RecordText::put(r.szDevId, QString::fromUtf8(device));
    RecordText::put(r.szText, "2026-03-04 05:06:07");
    return r;
}

class NoticePathTest : public CoreFixture
{
protected:
    // Empties the facade's alarm list into a new one. The references come along with it, so each
    // test has to finish with releaseAll or the notices leak.
    QList<DEVICENOTICE*> takeAlarms()
    {
        QList<DEVICENOTICE*> alarms;
        common->TakeAlarmNotices(alarms);
        return alarms;
    }
    // Drops the one reference held for each notice, then clears the list so that no pointer to a
    // deleted notice stays behind. Pointers taken from the list earlier are invalid afterwards.
    static void releaseAll(QList<DEVICENOTICE*>& notices)
    {
        for (DEVICENOTICE* n : notices) {
            n->Release();
        }
        notices.clear();
    }
};

// An alarm start skips the pending queue and the tick: the notice is ready as soon as deliver()
// returns.
TEST_F(NoticePathTest, AlarmStartBecomesAnAlarmNoticeAndNeverJoinsTheQueue)
{
    deliver(alarm(3, 1, 0, "14"));
    EXPECT_EQ(CCommon::PendingRecordCount(), 0);
    QList<DEVICENOTICE*> alarms = takeAlarms();
    ASSERT_EQ(alarms.size(), 1);
    const DEVICENOTICE* n = alarms.front();
    EXPECT_EQ(n->nMsgId, 801);
    EXPECT_EQ(n->strDevId, "14");
    // The record's index 0 becomes 1. Notices that go through the queue keep the index as it is,
    // so the same device channel has two numbers depending on the path.
    EXPECT_EQ(n->nChannel, 1) << "alarm starts count channels from 1";
    EXPECT_EQ(n->nSubId, 3);
    EXPECT_EQ(n->nResult, 1);
    EXPECT_EQ(n->nAux, 55);
    EXPECT_EQ(n->strTime, "2026-03-04 05:06:07");
    // Dispatched notices carry the core clock's time; this one did not go through the tick and
    // keeps 0.
    EXPECT_EQ(n->tTime, 0);
    EXPECT_TRUE(takeAlarms().isEmpty()) << "the list was handed over";
    releaseAll(alarms);
}

// Type 22 goes both to the alarm list and to the queue and is not put to the filter; type 3 is,
// and a refusal keeps it off both paths. That is why one alarm and one pending record are left
// after two deliveries.
TEST_F(NoticePathTest, DeviceOfflineStartTakesBothPathsAndIsNeverFilteredOut)
{
    QList<int> asked;
    coreServices().filterAlarm = [&](int, int, int type, const QString&) {
        asked.append(type);
        return false;  // refuses everything it is asked about
    };
    deliver(alarm(22, 1, 0, "6"));
    deliver(alarm(3, 1, 0, "6"));
    QList<DEVICENOTICE*> alarms = takeAlarms();
    ASSERT_EQ(alarms.size(), 1);
    EXPECT_EQ(alarms.front()->nSubId, 22);
    EXPECT_EQ(asked, QList<int>{3}) << "a refused alarm leaves no trace; offline is not even asked";
    releaseAll(alarms);

    EXPECT_EQ(CCommon::PendingRecordCount(), 1);
    NoticeCollector collector(common);
    common->onNoticeTimer();
    ASSERT_EQ(collector.seen.size(), 1u);
    EXPECT_EQ(collector.seen[0].nSubId, 22);
    EXPECT_EQ(collector.seen[0].nChannel, 0) << "the queued copy keeps the record's channel index";
}

// The picture data lies in the caller's buffers. They are overwritten with zeros after deliver(),
// so a notice that had kept the pointers would show 0 instead of 0x44 and 0x55.
TEST_F(NoticePathTest, IntelligentAlarmCopiesItsPictureDataDuringTheCallback)
{
    // Three items of 16 bytes make 48, so the check of index 47 reads the last byte; likewise 1259
    // is the last of the 1260 bytes of the block.
    std::vector<unsigned char> items(3 * 16, 0x44);
    std::vector<unsigned char> block(1260, 0x55);
    Dorv_Proto_t r{};
    r.nMsgId = 804;
    r.nParam2 = 60;
    r.nParam3 = 3;
    r.nParam4 = reinterpret_cast<intptr_t>(items.data());
    r.nParam5 = reinterpret_cast<intptr_t>(block.data());
    r.nParam7 = 1;
    RecordText::put(r.szDevId, "2");
    RecordText::put(r.byExtra, "plate ABC");
    deliver(r);
    // Nexcore's buffers are gone once the callback has returned.
    std::fill(items.begin(), items.end(), 0);
    std::fill(block.begin(), block.end(), 0);

    EXPECT_EQ(CCommon::PendingRecordCount(), 0);
    QList<DEVICENOTICE*> alarms = takeAlarms();
    ASSERT_EQ(alarms.size(), 1);
    const DEVICENOTICE* n = alarms.front();
    EXPECT_EQ(n->nMsgId, 804);
    EXPECT_EQ(n->nChannel, 2);
    // The result is 1, marking a start, although the record holds 60 and 3 in nParam2 and nParam3;
    // here nParam3 is the item count.
    EXPECT_EQ(n->nResult, 1);
    EXPECT_EQ(n->strExtra, "plate ABC");
    ASSERT_EQ(n->nItemCount, 3);
    ASSERT_NE(n->pItems, nullptr);
    EXPECT_EQ(n->pItems[47], 0x44);
    ASSERT_NE(n->pBlock, nullptr);
    EXPECT_EQ(n->pBlock[1259], 0x55);
    releaseAll(alarms);
}

TEST_F(NoticePathTest, PlayTimesAreKeptPerWindowAndIgnoredWhenNotPositive)
{
    struct Case
    {
        intptr_t handle;
        int32_t time;
    };
    // Handle 7 gets 100 and later 150, and the last one counts. Handles 0 and -1 are ignored
    // whatever the time, and handle 8 is ignored because its times are 0 and -4.
    const Case cases[] = {{7, 100}, {0, 200}, {-1, 300}, {8, 0}, {8, -4}, {7, 150}};
    for (const Case& c : cases) {
        Dorv_Proto_t r{};
        r.nMsgId = 507;
        r.nParam7 = c.handle;
        r.nParam8 = c.time;
        deliver(r);
    }
    EXPECT_EQ(CCommon::PendingRecordCount(), 0) << "play times never reach the dispatch";
    EXPECT_EQ(common->GetNoticedPlayTime(7), 150);
    // 0 means that no time is known. It is also what a removed window gives, so callers cannot
    // tell the two apart.
    EXPECT_EQ(common->GetNoticedPlayTime(8), 0);
    EXPECT_EQ(common->GetNoticedPlayTime(0), 0);
    common->RemoveNoticedPlayTime(7);
    EXPECT_EQ(common->GetNoticedPlayTime(7), 0);
}

// The grace period ends only when the age is greater than 30 seconds: at 30 the notice stays, at
// 31 it goes. Receivers that take no reference depend on this time.
TEST_F(NoticePathTest, NoticeIsReleasedOnlyAfterMoreThanThirtySeconds)
{
    Dorv_Proto_t r{};
    r.nMsgId = 201;
    deliver(r);
    DEVICENOTICE* made = nullptr;
    QObject::connect(common, &CCommon::signalDeviceNotice, [&](void* p) { made = static_cast<DEVICENOTICE*>(p); });
    common->onNoticeTimer();
    ASSERT_NE(made, nullptr);
    bool deleted = false;
    // The destroyed signal sets a flag, so the test can tell that the notice is gone without
    // touching the pointer, which is invalid after the last tick.
    QObject::connect(made, &QObject::destroyed, [&] { deleted = true; });
    const int64_t madeAt = now.load();

    now = madeAt + 30;
    common->onNoticeTimer();
    EXPECT_FALSE(deleted) << "at t + 30 the notice is put back";
    EXPECT_EQ(common->GraceNoticeCount(), 1);
    now = madeAt + 31;
    common->onNoticeTimer();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(common->GraceNoticeCount(), 0);
}

TEST_F(NoticePathTest, TheShiftFileMovesTheSystemClockAndTheGraceReleaseFollowsIt)
{
    // Takes out the fixture's settable clock, so the core reads the system time plus the shift
    // from the file.
    CoreClock::setSource({});
    QFile::remove(shiftFile);
    auto replace = [](const QByteArray& text) {
        // QSaveFile writes to a temporary file and puts it in place at commit, so a reader sees
        // either the old text or the new one, not half of it.
        QSaveFile file(shiftFile);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
    };
    Dorv_Proto_t r{};
    r.nMsgId = 201;
    deliver(r);
    common->onNoticeTimer();
    // The first tick makes the notice; the second is the one that could release it and must not
    // yet.
    common->onNoticeTimer();
    EXPECT_EQ(common->GraceNoticeCount(), 1) << "without a shift the notice waits out its grace";
    ASSERT_TRUE(replace("31"));
    common->onNoticeTimer();
    EXPECT_EQ(common->GraceNoticeCount(), 0) << "31 s ahead, the next tick releases it";

    // Consecutive contents differ in length: two replacements within one tick of the file
    // system's clock may reuse the inode and the modification time.
    const struct
    {
        const char* text;  // nullptr: no file
        int64_t ahead;
    } cases[] = {{"1000", 1000}, {"45\n", 45}, {"soon", 0}, {"-20", -20}, {nullptr, 0}};
    // A trailing newline is accepted, text that is not a number counts as 0, a negative number
    // sets the clock back, and a missing file means no shift.
    for (const auto& c : cases) {
        if (c.text) {
            ASSERT_TRUE(replace(c.text));
        } else {
            ASSERT_TRUE(QFile::remove(shiftFile));
        }
        const int64_t core = CoreClock::nowSeconds();
        const int64_t system = QDateTime::currentSecsSinceEpoch();
        // The system clock is read second, so it may have passed one more second.
        EXPECT_LE(core - system, c.ahead) << (c.text ? c.text : "no file");
        // With a shift of 45, core may be read as 1045 at second 1000 and system as 1001 just
        // after, which gives 44. Hence the range from ahead - 1 to ahead.
        EXPECT_GE(core - system, c.ahead - 1) << (c.text ? c.text : "no file");
    }
}

// The grace release only drops the facade's own reference. A receiver that called AddRef keeps the
// notice alive and deletes it with its own Release.
TEST_F(NoticePathTest, GraceReleaseHandsTheLastReferenceToAReceiverThatStillHoldsIt)
{
    DEVICENOTICE* kept = nullptr;
    QObject::connect(common, &CCommon::signalDeviceNotice, [&](void* p) {
        kept = static_cast<DEVICENOTICE*>(p);
        kept->AddRef();  // a receiver that keeps the notice
    });
    Dorv_Proto_t r{};
    r.nMsgId = 401;
    deliver(r);
    common->onNoticeTimer();
    ASSERT_NE(kept, nullptr);
    bool deleted = false;
    QObject::connect(kept, &QObject::destroyed, [&] { deleted = true; });
    now += 31;
    common->onNoticeTimer();
    EXPECT_FALSE(deleted);
    // Release returns the number of references left; 0 means that this call deleted the notice, so
    // kept must not be used after it.
    EXPECT_EQ(kept->Release(), 0);
    EXPECT_TRUE(deleted);
}

// A tick takes the whole queue rather than one record, and the grace list is likewise emptied in
// one pass, so a burst does not spread over later ticks.
TEST_F(NoticePathTest, ABurstOfTwoHundredReachesTheReceiversInOneTickInOrder)
{
    NoticeCollector collector(common);
    for (int i = 0; i < 200; ++i) {
        Dorv_Proto_t r{};
        r.nMsgId = 401;
        r.nParam1 = i;
        deliver(r);
    }
    common->onNoticeTimer();
    ASSERT_EQ(collector.seen.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(collector.seen[size_t(i)].nParam1, i);
    }
    // All expire together, and all go at the first tick past the grace period.
    now += 31;
    common->onNoticeTimer();
    EXPECT_EQ(common->GraceNoticeCount(), 0);
}

// With five records too many, numbers 0 to 4 are dropped: the first notice seen has number 5 and
// the last kMaxPendingRecords + 4. Each dropped record is counted.
TEST_F(NoticePathTest, PendingQueueIsBoundedAndDropsTheOldest)
{
    const int extra = 5;
    // The drop count runs for the life of the process (the program's probe reads it so):
    // this test owns only the drops it causes.
    const quint64 droppedBefore = CCommon::DroppedRecordCount();
    for (int i = 0; i < CCommon::kMaxPendingRecords + extra; ++i) {
        Dorv_Proto_t r{};
        r.nMsgId = 921;
        r.nParam1 = i;
        deliver(r);
    }
    EXPECT_EQ(CCommon::PendingRecordCount(), CCommon::kMaxPendingRecords);
    EXPECT_EQ(CCommon::DroppedRecordCount() - droppedBefore, quint64(extra));
    NoticeCollector collector(common);
    common->onNoticeTimer();
    ASSERT_EQ(collector.seen.size(), size_t(CCommon::kMaxPendingRecords));
    EXPECT_EQ(collector.seen.front().nParam1, extra);
    EXPECT_EQ(collector.seen.back().nParam1, CCommon::kMaxPendingRecords + extra - 1);
}

// A receiver living on another thread, whose event loop is busy when the notice comes.
class SlowReceiver : public QObject
{
public:
    QString seenDevice;
    int seenCode = 0;
    std::atomic<bool> done{false};
    void onNotice(void* p)
    {
        auto* n = static_cast<DEVICENOTICE*>(p);
        // Takes and returns a reference of its own, as a receiver would; this works only if the
        // delivery still holds the notice when the slot starts.
        n->AddRef();
        seenDevice = n->strDevId;
        seenCode = n->nMsgId;
        n->Release();
        // Set last. The test thread reads the two plain members only after it has seen true in
        // this atomic, which makes the writes above visible to it.
        done = true;
    }
};

// The facade's reference is gone before the slot runs, so the queued delivery must hold one
// itself. With a bare pointer in the queue, the receiver would read a deleted notice.
TEST_F(NoticePathTest, QueuedReceiverNeverSeesANoticeTheGraceReleaseDeleted)
{
    QThread worker;
    worker.start();
    SlowReceiver receiver;
    receiver.moveToThread(&worker);
    common->ConnectNoticeReceiver(&receiver, &SlowReceiver::onNotice);

    // Keep the worker's event loop busy until the grace period is over.
    std::promise<void> unblock;
    std::shared_future<void> gate = unblock.get_future().share();
    // Posted before the notice, so it runs first and holds the worker's loop; the delivery waits
    // behind it until the gate opens.
    QMetaObject::invokeMethod(&receiver, [gate] { gate.wait(); }, Qt::QueuedConnection);

    Dorv_Proto_t r{};
    r.nMsgId = 403;
    RecordText::put(r.szText, "73");
    deliver(r);
    common->onNoticeTimer();
    now += 31;
    common->onNoticeTimer();
    EXPECT_EQ(common->GraceNoticeCount(), 0) << "the facade let go of its reference";

    unblock.set_value();
    ASSERT_TRUE(waitFor([&] { return receiver.done.load(); }));
    EXPECT_EQ(receiver.seenDevice, "73");
    EXPECT_EQ(receiver.seenCode, 403);
    // The thread has to be stopped before the function ends, because destroying a QThread that is
    // still running is a fatal error in Qt.
    worker.quit();
    worker.wait();
    receiver.moveToThread(QThread::currentThread());
}

TEST_F(NoticePathTest, QueuedDeliveryDroppedWithItsReceiverReleasesTheNotice)
{
    // The receiver's thread never runs, so the delivery is still waiting when the receiver
    // is deleted. Run under LeakSanitizer: the delivery's reference must not leak.
    QThread idle;
    auto* receiver = new SlowReceiver();
    receiver->moveToThread(&idle);
    common->ConnectNoticeReceiver(receiver, &SlowReceiver::onNotice);

    DEVICENOTICE* made = nullptr;
    QObject::connect(common, &CCommon::signalDeviceNotice, [&](void* p) { made = static_cast<DEVICENOTICE*>(p); });
    Dorv_Proto_t r{};
    r.nMsgId = 403;
    deliver(r);
    common->onNoticeTimer();
    ASSERT_NE(made, nullptr);
    bool deleted = false;
    QObject::connect(made, &QObject::destroyed, [&] { deleted = true; });

    now += 31;
    common->onNoticeTimer();
    EXPECT_FALSE(deleted) << "the waiting delivery still holds the notice";
    // Deleting a QObject discards the events still posted to it. That destroys the delivery, and
    // with it the last reference to the notice.
    delete receiver;
    EXPECT_TRUE(deleted) << "dropping the delivery released it";
}

// Records may arrive before StartNoticeTimer is called; they wait in the queue and come out in
// order. The first processEvents shows that the tick is not already running.
TEST_F(NoticePathTest, RecordsQueuedBeforeTheTickStartsAreAllDispatchedOnceItRuns)
{
    for (int i = 0; i < 5; ++i) {
        Dorv_Proto_t r{};
        r.nMsgId = 201;
        r.nParam1 = i;
        deliver(r);
    }
    NoticeCollector collector(common);
    QCoreApplication::processEvents();
    EXPECT_TRUE(collector.seen.empty()) << "nothing moves before the tick starts";
    common->StartNoticeTimer();
    ASSERT_TRUE(waitFor([&] { return collector.seen.size() == 5; }));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(collector.seen[size_t(i)].nParam1, i);
    }
}

class StoreFolderTest : public CoreFixture
{
protected:
    // Writes config.ini before the facade exists, since the store path is settled while it starts.
    // With configured empty no path is written, which is the fallback case. The settings object
    // saves its values when it is destroyed at the end of this function.
    void beforeFacade() override
    {
        QSettings settings(programDir.filePath("config.ini"), QSettings::IniFormat);
        if (configured == "missing") {
            settings.setValue("system/storepath", programDir.filePath("does/not/exist"));
        } else if (configured == "set") {
            QDir().mkpath(programDir.filePath("mystore"));
            settings.setValue("system/storepath", programDir.filePath("mystore"));
        }
        // Start from another folder: nothing may land in the working directory.
        previousDir = QDir::currentPath();
        // A store path taken relative to the working directory would leave its folders here, where
        // the test looks for them.
        QDir::setCurrent(otherDir.path());
    }
    void TearDown() override
    {
        // The base class goes first, so its clean-up still runs in the other folder; the old one
        // is restored before otherDir's destructor removes the directory.
        CoreFixture::TearDown();
        QDir::setCurrent(previousDir);
    }
    // Chosen by the derived fixtures: empty, "missing" or "set". It must be assigned before
    // StoreFolderTest::beforeFacade runs.
    QString configured;
    QString previousDir;
    QTemporaryDir otherDir;
};

TEST_F(StoreFolderTest, EmptyStorePathFallsBackToAWritableFolderBesideTheProgram)
{
    const QString expected = programDir.filePath("store");
    // A new settings object, so the value comes from what the facade wrote back and not from an
    // object used in the set-up.
    QSettings settings(programDir.filePath("config.ini"), QSettings::IniFormat);
    EXPECT_EQ(settings.value("system/storepath").toString(), expected);
    for (const char* folder : {"alarmpic", "alarmvideo", "intelcompare"}) {
        EXPECT_TRUE(QDir(expected + "/" + folder).exists()) << folder;
    }
    // The dot entries are left out because an empty folder has them too.
    EXPECT_TRUE(QDir(otherDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

class MissingStoreFolderTest : public StoreFolderTest
{
protected:
    void beforeFacade() override
    {
        // Has to come before the call to the base class, which reads it at once.
        configured = "missing";
        StoreFolderTest::beforeFacade();
    }
};

TEST_F(MissingStoreFolderTest, MissingStorePathIsReplacedAndWrittenBack)
{
    QSettings settings(programDir.filePath("config.ini"), QSettings::IniFormat);
    EXPECT_EQ(settings.value("system/storepath").toString(), programDir.filePath("store"));
    // Looks at the first part of the path, so even a partly created does/not/exist would be
    // noticed.
    EXPECT_FALSE(QDir(programDir.filePath("does")).exists());
}

class ConfiguredStoreFolderTest : public StoreFolderTest
{
protected:
    void beforeFacade() override
    {
        configured = "set";
        StoreFolderTest::beforeFacade();
    }
};

// An existing folder is used as it is: the setting stays, the three folders are made inside it,
// and no fallback store appears beside the program.
TEST_F(ConfiguredStoreFolderTest, ConfiguredStorePathGetsTheThreeFolders)
{
    QSettings settings(programDir.filePath("config.ini"), QSettings::IniFormat);
    EXPECT_EQ(settings.value("system/storepath").toString(), programDir.filePath("mystore"));
    for (const char* folder : {"alarmpic", "alarmvideo", "intelcompare"}) {
        EXPECT_TRUE(QDir(programDir.filePath("mystore") + "/" + folder).exists()) << folder;
    }
    EXPECT_FALSE(QDir(programDir.filePath("store")).exists());
}

}  // namespace
