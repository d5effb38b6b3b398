// Event plans: the file db_eventplan.db as the sqlite3 tool sees it, rows seeded by the tool
// loaded as the manager keeps them, the plan an alarm selects, the schedule test on the alarm's
// own weekday, and the linkage's commands with the bytes of their polling lists.
#include "EventPlanManage.h"
#include "MessageCenter.h"
#include "RecordText.h"
#include "eventplan/SqlEventPlanDatabase.h"
#include "support/CoreFixture.h"
#include "support/SqliteCli.h"

#include <QDateTime>

#include <cstring>

namespace {

// A schedule BLOB as sqlite3 hex: armed (AF) at the given bytes, 0 elsewhere, n bytes long.
QString scheduleHex(std::initializer_list<int> armed, int n = 672)
{
    QByteArray bytes(n, '\0');
    for (int i : armed)
        bytes[i] = static_cast<char>(0xAF);
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
}

QString idsHex(std::initializer_list<int32_t> ids)
{
    QByteArray bytes;
    for (int32_t id : ids)
        bytes.append(reinterpret_cast<const char*>(&id), 4);
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
}

class EventPlanTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        recorder->swallowPosts(true);
    }
    void TearDown() override
    {
        EventPlanManage::destroyInstance();
        MessageCenter::destroyInstance();
        freeBlocks();
        CoreFixture::TearDown();
    }
    QString file() const { return programDir.filePath("db_eventplan.db"); }
    void seed(const QStringList& statements)
    {
        QStringList sql;
        for (const QString& s : SqlEventPlanDatabase::tableStatements())
            sql << s + ";";
        sql << statements;
        const QStringList out = sqliteRows(file(), sql.join(' '));
        ASSERT_TRUE(out.isEmpty()) << out.join('\n').toStdString();
    }
    void addDevice(int id, const QString& style, const QString& ip = "10.0.0.1", int port = 8000,
                   const QString& user = "admin", const QString& passwd = "pw")
    {
        DeviceRecord d;
        d.deviceId = id;
        d.name = QStringLiteral("dev%1").arg(id);
        d.devstyle = style;
        d.ip = ip;
        d.port = port;
        d.user = user;
        d.passwd = passwd;
        d.devclass = style.isEmpty() ? 1 : 2;
        CDevManager::GetInstance()->AddDevice(d, true);
    }
    DEVICENOTICE* alarm(int deviceId, int channel, int type, const QString& time)
    {
        auto* n = new DEVICENOTICE();
        n->AddRef();
        n->nMsgId = 801;
        n->strDevId = QString::number(deviceId);
        n->nChannel = channel;
        n->nSubId = type;
        n->strTime = time;
        return n;
    }
    void fire(int deviceId, int channel, int type, const QString& time)
    {
        DEVICENOTICE* n = alarm(deviceId, channel, type, time);
        EventPlanManage::getInstance()->dispatchMessage(n);
        n->Release();
    }
    // The (split code, decoder id) and (list, decoder id) pairs posted, in order.
    struct Command
    {
        int code;
        int decoder;
        int32_t split = 0;
        QByteArray list;
    };
    std::vector<Command> commands()
    {
        std::vector<Command> out;
        for (const auto& p : recorder->posts()) {
            Command c;
            c.code = p.record.nMsgId;
            c.decoder = RecordText::get(p.record.szDevId, 256).toInt();
            if (c.code == LOT_Decode_SetSplit)
                std::memcpy(&c.split, reinterpret_cast<const void*>(p.record.nParam4), 4);
            if (c.code == LOT_Decode_PollingControl)
                c.list = QByteArray(reinterpret_cast<const char*>(p.record.nParam4),
                                    1267620);
            out.push_back(c);
        }
        return out;
    }
    void freeBlocks()
    {
        if (!recorder)
            return;
        for (const auto& p : recorder->posts()) {
            if (p.record.nMsgId == LOT_Decode_SetSplit || p.record.nMsgId == LOT_Decode_PollingControl)
                freeNexcoreBlock(reinterpret_cast<void*>(p.record.nParam4));
        }
        recorder->clearPosts();
    }
    static int32_t word(const QByteArray& block, size_t at)
    {
        int32_t v = 0;
        std::memcpy(&v, block.constData() + at, 4);
        return v;
    }
    static QByteArray entry(const QByteArray& list, int k)
    {
        return list.mid(4 + k * 35208, 35208); // the entries follow the count
    }
};

TEST_F(EventPlanTest, MissingFileIsCreatedWithTheFiveTables)
{
    EventPlanManage::getInstance();
    QStringList expected;
    for (const QString& s : SqlEventPlanDatabase::tableStatements())
        expected << s.mid(QStringLiteral("create table if not exists ").size());
    QStringList schema = sqliteRows(file(), ".schema");
    for (QString& line : schema) {
        line.remove(QRegExp("^CREATE TABLE "));
        line.chop(1);  // ';'
    }
    EXPECT_EQ(schema, expected);
    EXPECT_TRUE(EventPlanManage::getInstance()->tables().plans.isEmpty());
    fire(1, 1, 3, "2024-03-18 10:00:00");
    EXPECT_TRUE(recorder->posts().empty());
}

TEST_F(EventPlanTest, SeededRowsLoadAsStored)
{
    const QString longName = QString(300, QChar('n'));
    seed({QStringLiteral("insert into EventPlan values(5,'%1',3,2,%2,1,'desc');").arg(longName, scheduleHex({0}, 10)),
          QStringLiteral("insert into EPChannel values(1,5,10010,1,1,3,X'0102',NULL);"),
          QStringLiteral("insert into EPLinkChannel values(1,5,10010,1,1,1);"),
          QStringLiteral("insert into EPLinkSlave values(1,5,10010,1,%1);").arg(idsHex({7, 0, 9})),
          QStringLiteral("insert into EPLinkTv values(1,5,10020,1,%1,%2);").arg(idsHex({10}), idsHex({1, 2}))});
    const EventPlanTables& t = EventPlanManage::getInstance()->tables();
    ASSERT_EQ(t.plans.size(), 1);
    EXPECT_EQ(std::strlen(t.plans[0].Name), 254u) << "a 300-byte name is read as its first 254 bytes";
    EXPECT_EQ(static_cast<unsigned char>(t.plans[0].Time[0]), 0xAF);
    EXPECT_EQ(t.plans[0].Time[10], 0) << "a short schedule leaves the rest unarmed";
    EXPECT_STREQ(t.plans[0].Description, "desc");
    ASSERT_EQ(t.bindings.size(), 1);
    EXPECT_EQ(t.bindings[0].LinkOut[1], 2);
    ASSERT_EQ(t.decoderLinks.size(), 1);
    EXPECT_EQ(t.decoderLinks[0].SlaveId[0], 7);
    EXPECT_EQ(t.decoderLinks[0].SlaveId[2], 9);
    EXPECT_EQ(t.decoderLinks[0].SlaveId[31], 0);
    ASSERT_EQ(t.tvWallLinks.size(), 1);
    EXPECT_EQ(t.tvWallLinks[0].Time[1], 2);
    EXPECT_EQ(t.linkChannels.size(), 1);
}

// The schedule byte an alarm tests, on the alarm's own date (2024-03-18 is a Monday, the 23rd a
// Saturday, the 24th a Sunday), whatever the computer's date is.
TEST_F(EventPlanTest, ScheduleIsTestedOnTheAlarmsOwnWeekday)
{
    addDevice(1, "");
    addDevice(7, "SCD-4");
    seed({QStringLiteral("insert into EventPlan values(1,'p',3,1,%1,1,'');").arg(scheduleHex({0, 1, 671, 5 * 96 + 95})),
          QStringLiteral("insert into EPChannel values(1,1,10010,1,1,3,NULL,NULL);"),
          QStringLiteral("insert into EPLinkSlave values(1,1,10010,1,%1);").arg(idsHex({7}))});
    struct Case
    {
        const char* time;
        bool runs;
    };
    // The computer's date is a Sunday throughout.
    now = QDateTime(QDate(2024, 3, 24), QTime(0, 30)).toSecsSinceEpoch();
    for (const Case& c : {Case{"2024-03-18 00:14:59", true}, Case{"2024-03-18 00:15:00", true},
                          Case{"2024-03-18 00:30:00", false}, Case{"2024-03-24 23:59:59", true},
                          Case{"2024-03-23 23:50:00", true}, Case{"2024-03-23 23:40:00", false},
                          Case{"2024-03-19 00:00:00", false}}) {
        freeBlocks();
        fire(1, 1, 3, c.time);
        EXPECT_EQ(!recorder->posts().empty(), c.runs) << c.time;
    }
}

TEST_F(EventPlanTest, TheFirstMatchingBindingDecides)
{
    addDevice(1, "");
    addDevice(7, "SCD-4");
    seed({QStringLiteral("insert into EventPlan values(1,'on',22,1,%1,1,'');").arg(scheduleHex({}, 0).replace("X''", "NULL")),
          QStringLiteral("insert into EventPlan values(2,'armed',3,1,%1,1,'');").arg(scheduleHex({0})),
          QStringLiteral("insert into EventPlan values(3,'off',3,1,%1,0,'');").arg(scheduleHex({0})),
          QStringLiteral("insert into EventPlan values(4,'armed',3,1,%1,1,'');").arg(scheduleHex({0})),
          QStringLiteral("insert into EPChannel values(1,2,10030,1,3,22,NULL,NULL);"),
          QStringLiteral("insert into EPChannel values(2,3,10020,1,2,3,NULL,NULL);"),
          QStringLiteral("insert into EPChannel values(3,4,10020,1,2,3,NULL,NULL);"),
          QStringLiteral("insert into EPChannel values(4,99,10040,1,4,3,NULL,NULL);"),
          QStringLiteral("insert into EPChannel values(5,-1,10050,1,5,3,NULL,NULL);")});
    EventPlanManage* m = EventPlanManage::getInstance();
    EXPECT_EQ(m->planIdFor(1, 9, 22), 2) << "device offline matches every channel";
    EXPECT_EQ(m->planIdFor(1, 9, 3), -1);
    EXPECT_EQ(m->planIdFor(1, 3, 3), -1) << "other types only on their own channel";
    EXPECT_EQ(m->planIdFor(1, 2, 3), 3) << "the first binding counts, even when its plan is off";
    EXPECT_EQ(m->planIdFor(1, 4, 3), 99);
}

// Two links of the plan name decoder 7 (one of them twice), another plan's link names it too;
// a TV-wall link names 10, 0, 12; decoder 8 is not a scene decoder and 9 is unknown.
TEST_F(EventPlanTest, LinkageSendsOneSplitAndOneListPerDecoder)
{
    addDevice(1, "", "192.168.1.20", 8000, "admin", "s3cret");
    addDevice(2, "", "192.168.1.21", 37777, "viewer", "pw2");
    addDevice(7, "SCD-9");
    addDevice(8, "NVD-1");
    addDevice(10, "SCD-4");
    addDevice(12, "SCD-4");
    seed({QStringLiteral("insert into EventPlan values(1,'p',3,1,%1,1,'');").arg(scheduleHex({0})),
          QStringLiteral("insert into EPChannel values(1,1,10010,1,1,3,NULL,NULL);"),
          QStringLiteral("insert into EPLinkSlave values(1,1,10010,1,%1);").arg(idsHex({7, 8, 9})),
          QStringLiteral("insert into EPLinkSlave values(2,1,10030,1,%1);").arg(idsHex({0, 7, 7})),
          QStringLiteral("insert into EPLinkSlave values(3,2,20020,2,%1);").arg(idsHex({7})),
          QStringLiteral("insert into EPLinkTv values(1,1,20040,2,%1,NULL);").arg(idsHex({10, 0, 12}))});
    fire(1, 1, 3, "2024-03-18 00:01:00");
    const auto sent = commands();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].code, LOT_Decode_SetSplit);
    EXPECT_EQ(sent[0].decoder, 7);
    EXPECT_EQ(sent[0].split, 2) << "four sources take the 4-window split";
    EXPECT_EQ(sent[1].code, LOT_Decode_PollingControl);
    EXPECT_EQ(sent[1].decoder, 7);
    EXPECT_EQ(sent[2].decoder, 10);
    EXPECT_EQ(sent[2].split, 1);
    EXPECT_EQ(sent[3].decoder, 10);

    const QByteArray& list = sent[1].list;
    EXPECT_EQ(word(list, 0), 4);
    const int channels[] = {1, 3, 3, 2};
    for (int k = 0; k < 4; ++k) {
        const QByteArray e = entry(list, k);
        EXPECT_EQ(word(e, 0), k);
        EXPECT_EQ(word(e, 4), 1);
        EXPECT_EQ(word(e, 12), channels[k] - 1);
        EXPECT_EQ(word(e, 20), 0);
        EXPECT_EQ(word(e, 35080), 1);
    }
    const QByteArray first = entry(list, 0);
    EXPECT_EQ(QByteArray(first.constData() + 28), "192.168.1.20");
    EXPECT_EQ(word(first, 156), 8000);
    EXPECT_EQ(QByteArray(first.constData() + 160), "admin");
    EXPECT_EQ(QByteArray(first.constData() + 176), "s3cret");
    EXPECT_EQ(QByteArray(entry(list, 3).constData() + 28), "192.168.1.21");
    EXPECT_EQ(entry(list, 4), QByteArray(35208, '\0'));
    EXPECT_EQ(list.right(128), QByteArray(128, '\0'));

    const QByteArray& wall = sent[3].list;
    EXPECT_EQ(word(wall, 0), 1);
    EXPECT_EQ(word(entry(wall, 0), 12), 3);
    EXPECT_EQ(word(entry(wall, 0), 20), 20);
    EXPECT_EQ(word(entry(wall, 0), 35080), 0);
    EXPECT_EQ(word(entry(wall, 0), 156), 37777);
}

TEST_F(EventPlanTest, FiveSourcesAskForSixWindows)
{
    addDevice(1, "");
    addDevice(7, "SCD-9");
    QStringList rows{QStringLiteral("insert into EventPlan values(1,'p',3,1,%1,1,'');").arg(scheduleHex({0})),
                     QStringLiteral("insert into EPChannel values(1,1,10010,1,1,3,NULL,NULL);")};
    for (int i = 1; i <= 5; ++i)
        rows << QStringLiteral("insert into EPLinkSlave values(%1,1,%2,1,%3);").arg(i).arg(10000 + i * 10 + 1).arg(idsHex({7}));
    seed(rows);
    fire(1, 1, 3, "2024-03-18 00:00:00");
    const auto sent = commands();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].split, 3);
    EXPECT_EQ(word(sent[1].list, 0), 5);
}

TEST_F(EventPlanTest, DisarmScheduleIsKeptInMemory)
{
    EventPlanManage* m = EventPlanManage::getInstance();
    WeekSchedule s;
    m->getDisarmSchedule(s);
    EXPECT_EQ(s.quarters[0], 0);
    WeekSchedule armed = WeekSchedule::allArmed();
    m->setDisarmSchedule(armed);
    m->getDisarmSchedule(s);
    EXPECT_EQ(s.quarters[671], WeekSchedule::kArmed);
    EXPECT_EQ(m->getDisarmState(), 0);
    m->setDisarmSchedule(WeekSchedule::allDisarmed());
}

}  // namespace
