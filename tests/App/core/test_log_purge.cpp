// The operation-log purge on a db_log.db seeded and read back with the sqlite3 tool, and the
// alarm-picture purge on folders of a fresh storage root, both on an injected date.
#include "ClearLogs.h"
#include "SqlLogDatabase.h"
#include "support/CoreFixture.h"
#include "support/SqliteCli.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QThreadPool>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <thread>

namespace {

int64_t noonOf(const QDate& date)
{
    return QDateTime(date, QTime(12, 0)).toSecsSinceEpoch();
}

class LogPurgeTest : public CoreFixture
{
protected:
    void setSetting(const QString& key, const QVariant& value)
    {
        QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
        settings.setValue(key, value);
        settings.sync();
    }
    QString logFile() const { return programDir.filePath("db_log.db"); }
    void seedLog(const QStringList& times)
    {
        QStringList sql{SqlLogDatabase::tableStatements().first() + ";"};
        for (const QString& t : times)
            sql << QStringLiteral("insert into table_log(devid,chanid,type,alarmtime,user,log) values(1,1,1,%1,'op','x');").arg(t);
        const QStringList out = sqliteRows(logFile(), sql.join(' '));
        ASSERT_TRUE(out.isEmpty()) << out.join('\n').toStdString();
    }
    QStringList remainingTimes()
    {
        return sqliteRows(logFile(), "select quote(alarmtime) from table_log order by id");
    }
};

TEST_F(LogPurgeTest, OnlyCalendarDatesBeforeTheKeepPeriodGo)
{
    now = noonOf(QDate(2024, 3, 20));
    setSetting("system/logkeep", 0);  // 7 days
    seedLog({"'2024-03-13 10:00:00'", "'2024-03-12 23:59:59'", "'2024-03-13 00:00:00'", "'2023-12-31 08:00:00'",
             "'2024-03-20 11:00:00'", "'not a time'", "'2024-02-30 10:00:00'", "'2024-03-01'", "12345",
             "'2024-03-01 25:00:00'", "'2024-03-01T10:00:00'", "'2024-03-01 24:00:00'", "X'00'"});
    ClearLogs purge;
    EXPECT_EQ(purge.clearOldLogs(), 2);
    EXPECT_EQ(remainingTimes(),
              QStringList({"'2024-03-13 10:00:00'", "'2024-03-13 00:00:00'", "'2024-03-20 11:00:00'", "'not a time'",
                           "'2024-02-30 10:00:00'", "'2024-03-01'", "'12345'", "'2024-03-01 25:00:00'",
                           "'2024-03-01T10:00:00'", "'2024-03-01 24:00:00'", "X'00'"}));
}

TEST_F(LogPurgeTest, KeepSettings)
{
    struct Case
    {
        int setting;
        int days;
    };
    for (const Case& c : {Case{0, 7}, Case{1, 15}, Case{2, 30}, Case{3, 60}, Case{4, 90}, Case{-1, -1},
                          Case{10, 10}, Case{-5, -1}}) {
        EXPECT_EQ(ClearLogs::logKeepDays(c.setting), c.days) << c.setting;
    }
    now = noonOf(QDate(2024, 3, 20));
    setSetting("system/logkeep", 2);
    // 30 days: 2024-02-19 plus 30 days is today, not before it.
    seedLog({"'2024-02-18 23:59:59'", "'2024-02-19 00:00:00'"});
    ClearLogs purge;
    EXPECT_EQ(purge.clearOldLogs(), 1);
    EXPECT_EQ(remainingTimes(), QStringList({"'2024-02-19 00:00:00'"}));
}

TEST_F(LogPurgeTest, NoPurgeLeavesTheFileAlone)
{
    setSetting("system/logkeep", -1);
    ClearLogs purge;
    EXPECT_EQ(purge.clearOldLogs(), -1);
    EXPECT_FALSE(QFile::exists(logFile())) << "the log table is not even opened";
}

class PicturePurgeTest : public LogPurgeTest
{
protected:
    QString pictures() const { return storeDir.filePath("alarmpic"); }
    QString makeFolder(const QString& name, const QDate& changed)
    {
        const QString path = pictures() + "/" + name;
        EXPECT_TRUE(QDir().mkpath(path + "/001"));
        QFile f(path + "/001/120000_x_1.jpg");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("jpg");
        f.close();
        setChanged(path, changed);
        return path;
    }
    static void setChanged(const QString& path, const QDate& date)
    {
        const int64_t t = noonOf(date);
        struct timeval times[2] = {{static_cast<time_t>(t), 0}, {static_cast<time_t>(t), 0}};
        ::utimes(QFile::encodeName(path).constData(), times);
    }
    QTemporaryDir storeDir;
};

TEST_F(PicturePurgeTest, FoldersGoByTheirLastChange)
{
    ClearLogs purge;
    purge.setEntryPauseMs(0);
    const QString kept = makeFolder("20240316", QDate(2024, 3, 16));
    QFile loose(pictures() + "/loose.jpg");
    ASSERT_TRUE(loose.open(QIODevice::WriteOnly));
    loose.close();
    setChanged(loose.fileName(), QDate(2020, 1, 1));
    now = noonOf(QDate(2024, 3, 19));
    EXPECT_TRUE(purge.purgeAlarmPictures(3, storeDir.path()));
    EXPECT_TRUE(QDir(kept).exists());
    now = noonOf(QDate(2024, 3, 20));
    EXPECT_TRUE(purge.purgeAlarmPictures(3, storeDir.path()));
    EXPECT_FALSE(QDir(kept).exists());
    EXPECT_TRUE(loose.exists()) << "files beside the folders are never touched";
}

TEST_F(PicturePurgeTest, HiddenEntriesStayAndLinksAreNotFollowed)
{
    ClearLogs purge;
    purge.setEntryPauseMs(0);
    QTemporaryDir outside;
    QFile precious(outside.filePath("precious.jpg"));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.close();
    const QString withHidden = makeFolder("a", QDate(2024, 1, 1));
    QFile hidden(withHidden + "/.keep");
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    const QString withLink = makeFolder("b", QDate(2024, 1, 1));
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(),
                        QFile::encodeName(withLink + "/001/out").constData()), 0);
    setChanged(withHidden, QDate(2024, 1, 1));
    setChanged(withLink, QDate(2024, 1, 1));
    // A first-level link to a folder elsewhere is not judged at all.
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(),
                        QFile::encodeName(pictures() + "/c").constData()), 0);
    now = noonOf(QDate(2024, 3, 20));
    EXPECT_TRUE(purge.purgeAlarmPictures(3, storeDir.path()));
    EXPECT_TRUE(QFile::exists(withHidden + "/.keep"));
    EXPECT_FALSE(QFile::exists(withHidden + "/001"));
    EXPECT_FALSE(QDir(withLink).exists());
    EXPECT_TRUE(precious.exists()) << "the link went, not what it points to";
    EXPECT_TRUE(QFileInfo(pictures() + "/c").isSymLink());
    // Nothing outside the picture folder is removed on request.
    EXPECT_FALSE(purge.removeFolder(outside.path(), pictures()));
    EXPECT_FALSE(purge.removeFolder(pictures(), pictures()));
    EXPECT_TRUE(precious.exists());
}

TEST_F(PicturePurgeTest, NeverTwoPurgesAtOnce)
{
    ClearLogs purge;
    purge.setEntryPauseMs(20);
    for (int i = 0; i < 5; ++i)
        makeFolder(QString("old%1").arg(i), QDate(2024, 1, 1));
    now = noonOf(QDate(2024, 3, 20));
    std::atomic<bool> firstDone{false};
    std::thread first([&] {
        purge.purgeAlarmPictures(3, storeDir.path());
        firstDone = true;
    });
    // Once the first purge has removed something it is running; a second one is refused.
    QDir dir(pictures());
    while (dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() == 5 && !firstDone)
        std::this_thread::yield();
    const bool second = purge.purgeAlarmPictures(3, storeDir.path());
    const bool firstWasRunning = !firstDone.load();
    first.join();
    // Four folders of pauses were left when the second asked, so the first was still at work.
    ASSERT_TRUE(firstWasRunning);
    EXPECT_FALSE(second);
    EXPECT_TRUE(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(PicturePurgeTest, TimerStartsNothingWhenSwitchedOff)
{
    setSetting("system/alarmpicover", 0);
    setSetting("system/storepath", storeDir.path());
    makeFolder("old", QDate(2000, 1, 1));
    ClearLogs purge;
    purge.onPurgeTimer();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(QDir(pictures() + "/old").exists());
    setSetting("system/alarmpicover", 3);
    purge.setEntryPauseMs(0);
    purge.onPurgeTimer();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_FALSE(QDir(pictures() + "/old").exists());
}

}  // namespace
