// The configuration database: stored layout, e-mail settings with a protected password,
// page state, recipients, download tasks, and use from the state-saving worker thread.

#include "SecretBox.h"
#include "basedata/BaseDataDatabase.h"
#include "support/DbTestSupport.h"
#include "support/stores_text.h"

#include <QSqlDatabase>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace {

template <size_t N>
void setText(char (&field)[N], const QString& value)
{
    std::memset(field, 0, N);
    const QByteArray b = value.toUtf8();
    std::memcpy(field, b.constData(), qMin(size_t(b.size()), N - 1));
}

PLAYDATA play(int device, int channel, intptr_t handle = 0)
{
    PLAYDATA d;
    d.deviceId = device;
    d.wayNum = channel;
    d.bitType = 1;
    d.groupId = 3;
    d.vscreenId = 0;
    d.hwd = handle;
    return d;
}

TaskDownInfo task(int device, int channel, const QString& start, const QString& end)
{
    TaskDownInfo t;
    t.deviceId = device;
    t.wayNum = channel;
    t.startTime = QDateTime::fromString(start, "yyyy-MM-dd hh:mm:ss");
    t.stopTime = QDateTime::fromString(end, "yyyy-MM-dd hh:mm:ss");
    return t;
}

class BaseDataDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = BaseDataDatabase::instance();
        ASSERT_EQ(db->open(file()), 0);
    }
    void TearDown() override { BaseDataDatabase::release(); }

    QString file() const { return dir.path() + "/basedata.db"; }
    QString sql(const QString& query)
    {
        const auto r = dbtest::sqlite3Script(file(), query + ";\n");
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out.trimmed();
    }

    dbtest::WorkDir dir;
    BaseDataDatabase* db = nullptr;
};

} // namespace

TEST_F(BaseDataDatabaseTest, FreshFileHasTheStoredLayout)
{
    const QStringList expected{
        "CREATE TABLE emailconfig ( id INTEGER PRIMARY KEY,  company VARCHAR(64) , mailHost VARCHAR(128) , "
        "mailReceiver VARCHAR(64) ,mailPass VARCHAR(64) ,mailPort INTEGER ,mailSender VARCHAR(128),mailUser "
        "VARCHAR(64),nameSender VARCHAR(64),timeOut INTEGER )",
        "CREATE TABLE receiveaddress ( id INTEGER PRIMARY KEY AUTOINCREMENT,address VARCHAR(64))",
        "CREATE TABLE sqlite_sequence(name,seq)",
        "CREATE TABLE downloadtask ( id INTEGER PRIMARY KEY AUTOINCREMENT,  device INTEGER NOT NULL DEFAULT 0, "
        "channel INTEGER NOT NULL DEFAULT 0, startTime VARCHAR(64) ,endTime VARCHAR(64) )",
        "CREATE TABLE config ( id INTEGER PRIMARY KEY,  configvalue INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE openmoudle ( id INTEGER PRIMARY KEY AUTOINCREMENT,  moudle INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE realplayinfo ( id INTEGER PRIMARY KEY AUTOINCREMENT,realplayWidget INTEGER NOT NULL DEFAULT "
        "0, winIndex  INTEGER NOT NULL DEFAULT 0, groupId INTEGER NOT NULL DEFAULT 0,deviceId INTEGER NOT NULL "
        "DEFAULT 0,wayNum INTEGER NOT NULL DEFAULT 0,bitType INTEGER NOT NULL DEFAULT 0,hwd INTEGER NOT NULL "
        "DEFAULT 0,vscreenId INTEGER NOT NULL DEFAULT 0)",
    };
    EXPECT_EQ(dbtest::schemaOf(file()), expected);
    EXPECT_EQ(db->open(file()), 0) << "opening again keeps the tables";
    EXPECT_EQ(dbtest::schemaOf(file()), expected);
}

TEST_F(BaseDataDatabaseTest, FileMadeByTheCommandLineToolLoads)
{
    BaseDataDatabase::release();
    QFile::remove(file());
    const QString long300 = stores_test::longText(300);
    const auto r = dbtest::sqlite3Script(file(), QString(
        "CREATE TABLE emailconfig ( id INTEGER PRIMARY KEY,  company VARCHAR(64) , mailHost VARCHAR(128) , mailReceiver VARCHAR(64) ,mailPass VARCHAR(64) ,mailPort INTEGER ,mailSender VARCHAR(128),mailUser VARCHAR(64),nameSender VARCHAR(64),timeOut INTEGER );"
        "CREATE TABLE receiveaddress ( id INTEGER PRIMARY KEY AUTOINCREMENT,address VARCHAR(64));"
        "CREATE TABLE downloadtask ( id INTEGER PRIMARY KEY AUTOINCREMENT,  device INTEGER NOT NULL DEFAULT 0, channel INTEGER NOT NULL DEFAULT 0, startTime VARCHAR(64) ,endTime VARCHAR(64) );"
        "CREATE TABLE config ( id INTEGER PRIMARY KEY,  configvalue INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE openmoudle ( id INTEGER PRIMARY KEY AUTOINCREMENT,  moudle INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE realplayinfo ( id INTEGER PRIMARY KEY AUTOINCREMENT,realplayWidget INTEGER NOT NULL DEFAULT 0, winIndex  INTEGER NOT NULL DEFAULT 0, groupId INTEGER NOT NULL DEFAULT 0,deviceId INTEGER NOT NULL DEFAULT 0,wayNum INTEGER NOT NULL DEFAULT 0,bitType INTEGER NOT NULL DEFAULT 0,hwd INTEGER NOT NULL DEFAULT 0,vscreenId INTEGER NOT NULL DEFAULT 0);"
        "insert into emailconfig values (1,'Dorv \"HQ\"','%1','o''brien@example.org','old clear p''ass',25,'a@example.org','Alarm','n',30);"
        "insert into receiveaddress values (4,'x''y@example.org');"
        "insert into downloadtask values (2,7,3,'2026-05-01 08:00:00','2026-05-01 09:00:00');"
        "insert into config values (1,5),(2,4),(3,9);"
        "insert into openmoudle values (1,4),(2,7);"
        "insert into realplayinfo values (1,4,2,3,11,5,1,140737488355328,0);\n").arg(long300));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    db = BaseDataDatabase::instance();
    ASSERT_EQ(db->open(file()), 0);

    EmailConfigRecord mail;
    ASSERT_TRUE(db->getEmailConfig(mail));
    EXPECT_STREQ(mail.company, "Dorv \"HQ\"");
    EXPECT_TRUE(long300.toUtf8().startsWith(QByteArray(mail.mailHost)));
    EXPECT_GE(strlen(mail.mailHost), 126u);
    EXPECT_LE(strlen(mail.mailHost), 127u);
    EXPECT_STREQ(mail.mailReceiver, "o'brien@example.org");
    EXPECT_STREQ(mail.mailPass, "old clear p'ass") << "a clear value from an older file is read";
    EXPECT_EQ(mail.mailPort, 25);
    EXPECT_EQ(mail.timeOut, 30);
    EXPECT_EQ(db->getLastPage(), 5);
    EXPECT_EQ(db->getLastMonitorPage(), 4);
    EXPECT_EQ(db->getLastMonitorSplit(), 9);
    QList<int> modules;
    int count = 0;
    ASSERT_TRUE(db->getOpenModules(modules, count));
    EXPECT_EQ(modules, QList<int>({4, 7}));
    QMap<int, PLAYDATA> windows;
    ASSERT_TRUE(db->getRealPlayInfo(4, windows, 16));
    EXPECT_EQ(windows[2].deviceId, 11);
    EXPECT_EQ(windows[2].hwd, intptr_t(140737488355328)) << "a window handle wider than 32 bits";
    QStringList addresses;
    db->getReceiveAddresses(addresses);
    EXPECT_EQ(addresses, QStringList({"x'y@example.org"}));
    QList<TaskDownInfo> tasks;
    ASSERT_TRUE(db->getDownloadTasks(tasks));
    EXPECT_EQ(tasks[0].deviceId, 7);
    EXPECT_EQ(tasks[0].startTime.toString("yyyy-MM-dd hh:mm:ss"), "2026-05-01 08:00:00");
}

TEST_F(BaseDataDatabaseTest, MailPasswordIsStoredProtected)
{
    EmailConfigRecord none;
    EXPECT_FALSE(db->getEmailConfig(none));

    EmailConfigRecord c;
    setText(c.company, "Dorv");
    setText(c.mailHost, "smtp.example.org");
    setText(c.mailPass, "s3cr\"et' pass");
    setText(c.mailSender, "o'hara@example.org");
    c.mailPort = 465;
    ASSERT_EQ(db->setEmailConfig(c), 0);
    setText(c.mailHost, "smtp2.example.org");
    ASSERT_EQ(db->setEmailConfig(c), 0);
    EXPECT_EQ(sql("select count(*)||':'||min(id) from emailconfig"), "1:1");
    const QString stored = sql("select mailPass from emailconfig");
    EXPECT_FALSE(stored.contains("s3cr")) << stored.toStdString();
    EXPECT_TRUE(SecretBox::isProtected(stored));

    EmailConfigRecord back;
    ASSERT_TRUE(db->getEmailConfig(back));
    EXPECT_STREQ(back.mailPass, "s3cr\"et' pass");
    EXPECT_STREQ(back.mailHost, "smtp2.example.org");
    EXPECT_STREQ(back.mailSender, "o'hara@example.org");

    // A file from another installation: its protected value cannot be opened here and
    // reads as an empty password, never as the stored text.
    SecretBox::setSharedKeyFolder(dir.path() + "/other-installation");
    EmailConfigRecord foreign;
    setText(foreign.mailPass, "stale");
    ASSERT_TRUE(db->getEmailConfig(foreign));
    EXPECT_STREQ(foreign.mailPass, "");
    EXPECT_STREQ(foreign.mailHost, "smtp2.example.org");
}

TEST_F(BaseDataDatabaseTest, PageStateAndSettings)
{
    EXPECT_EQ(db->getConfigValue(7), -1);
    db->setConfigValue(7, 1);
    db->setConfigValue(7, 2);
    EXPECT_EQ(db->getConfigValue(7), 2);
    EXPECT_EQ(sql("select count(*) from config where id=7"), "1");

    const int codes[] = {7, 3, 7};
    db->setOpenModules(codes, 3);
    QList<int> modules;
    int count = -1;
    ASSERT_TRUE(db->getOpenModules(modules, count));
    EXPECT_EQ(modules, QList<int>({7, 3}));
    EXPECT_EQ(count, 2);
    db->setOpenModules(nullptr, 0);
    modules.clear();
    EXPECT_FALSE(db->getOpenModules(modules, count));
    EXPECT_EQ(count, 0);

    QMap<int, PLAYDATA> page;
    for (int w = 0; w < 9; ++w)
        page[w] = play(10 + w, w);
    EXPECT_EQ(db->setRealPlayInfo(3, page), 0);
    EXPECT_EQ(db->setRealPlayInfo(3, {}), -1);
    QMap<int, PLAYDATA> first4;
    first4[99] = play(1, 1);
    EXPECT_FALSE(db->getRealPlayInfo(3, first4, 0));
    EXPECT_EQ(first4.size(), 1);
    ASSERT_TRUE(db->getRealPlayInfo(3, first4, 4));
    EXPECT_EQ(first4.keys(), QList<int>({0, 1, 2, 3, 99}));

    QMap<int, PLAYDATA> change;
    change[2] = play(77, 5);
    change[2].winIndex = 40; // the key is the window, not this member
    EXPECT_EQ(db->setRealPlayInfo(3, change), 0);
    EXPECT_EQ(sql("select count(*) from realplayinfo"), "9");
    EXPECT_EQ(sql("select deviceId from realplayinfo where realplayWidget=3 and winIndex=2"), "77");
    EXPECT_EQ(sql("select deviceId from realplayinfo where realplayWidget=3 and winIndex=3"), "13");
}

TEST_F(BaseDataDatabaseTest, RecipientsAndDownloadTasks)
{
    QStringList addresses;
    EXPECT_TRUE(db->getReceiveAddresses(addresses));
    EXPECT_TRUE(addresses.isEmpty());
    EXPECT_EQ(db->addReceiveAddresses({"a@example.org", "o'b@example.org"}), 0);
    EXPECT_EQ(db->addReceiveAddresses({"a@example.org"}), 0);
    EXPECT_EQ(db->addReceiveAddresses({}), -1);
    ASSERT_TRUE(db->getReceiveAddresses(addresses));
    EXPECT_EQ(addresses, QStringList({"a@example.org", "o'b@example.org"}));

    db->addDownloadTask(task(5, 1, "2026-05-01 08:00:00", "2026-05-01 09:00:00"));
    db->addDownloadTask(task(5, 2, "2026-05-01 08:00:00", "2026-05-01 09:00:00"));
    db->addDownloadTask(task(5, 1, "2026-05-02 08:00:00", "2026-05-02 09:00:00"));
    db->addDownloadTask(task(6, 1, "2026-05-01 08:00:00", "2026-05-01 09:00:00"));
    EXPECT_TRUE(db->deleteDownloadTask(task(5, 1, "2026-05-02 08:00:00", "2026-05-02 09:00:00")));
    EXPECT_EQ(sql("select count(*) from downloadtask"), "3");
    // Channel 0 sets no channel condition: every channel of that device and time goes.
    EXPECT_TRUE(db->deleteDownloadTask(task(5, 0, "2026-05-01 08:00:00", "2026-05-01 09:00:00")));
    QList<TaskDownInfo> tasks;
    ASSERT_TRUE(db->getDownloadTasks(tasks));
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0].deviceId, 6);
}

TEST_F(BaseDataDatabaseTest, BeforeOpenAndAfterClose)
{
    BaseDataDatabase::release();
    db = BaseDataDatabase::instance();
    EmailConfigRecord mail;
    setText(mail.company, "untouched");
    EXPECT_FALSE(db->getEmailConfig(mail));
    EXPECT_STREQ(mail.company, "untouched");
    EXPECT_EQ(db->getConfigValue(1), -1);
    EXPECT_EQ(db->setEmailConfig(mail), -1);
    EXPECT_EQ(db->close(), -1);
    QStringList addresses{"kept"};
    EXPECT_TRUE(db->getReceiveAddresses(addresses));
    EXPECT_TRUE(addresses.isEmpty());

    ASSERT_EQ(db->open(file()), 0);
    db->setConfigValue(1, 6);
    EXPECT_EQ(db->close(), 0);
    EXPECT_EQ(db->getConfigValue(1), -1);
    QMap<int, PLAYDATA> page;
    page[0] = play(1, 1);
    EXPECT_EQ(db->setRealPlayInfo(3, page), -1);
}

TEST_F(BaseDataDatabaseTest, StateSavingWorkerRunsOnItsOwnConnection)
{
    db->setConfigValue(1, 3);
    std::atomic<int> failures{0};
    QThread* worker = QThread::create([&] {
        for (int round = 0; round < 20; ++round) {
            QMap<int, PLAYDATA> page;
            for (int w = 0; w < 4; ++w)
                page[w] = play(100 + round, w);
            if (db->setRealPlayInfo(3, page) != 0)
                ++failures;
            db->setLastPage(round);
            if (db->getConfigValue(1) != round)
                ++failures;
        }
    });
    worker->start();
    // The GUI thread keeps using its connection meanwhile.
    for (int i = 0; i < 20; ++i) {
        if (db->addReceiveAddresses({QString("r%1@example.org").arg(i)}) != 0)
            ++failures;
        if (db->getConfigValue(2) != -1)
            ++failures;
    }
    ASSERT_TRUE(worker->wait(120000));
    delete worker;
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(sql("select count(*)||':'||min(deviceId) from realplayinfo"), "4:119");
    EXPECT_EQ(db->getLastPage(), 19);
    EXPECT_EQ(sql("select count(*) from receiveaddress"), "20");
    EXPECT_TRUE(QSqlDatabase::database(QSqlDatabase::defaultConnection, false).isOpen());
    // The worker left no connection of its own behind.
    for (const QString& name : QSqlDatabase::connectionNames())
        EXPECT_FALSE(name.startsWith("basedata_worker")) << name.toStdString();
}
