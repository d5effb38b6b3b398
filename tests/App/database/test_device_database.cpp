// The device database: schema, devices with protected passwords, groups with channels,
// decoder nodes.

#include "SecretBox.h"
#include "SqlDeviceDatabase.h"
#include "support/DbTestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>

using dbtest::WorkDir;

namespace {

class DeviceDatabaseTest : public ::testing::Test
{
protected:
    void TearDown() override { SqlDeviceDatabase::release(); }
    QString dbFile() const { return dir.file(QStringLiteral("db_device.db")); }
    QString tool(const QString &sql) const { return dbtest::sqlite3(dbFile(), sql).out.trimmed(); }
    void seed(const QString &script) const
    {
        const auto r = dbtest::sqlite3Script(dbFile(), script);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    WorkDir dir;
};

DeviceRecord device(int id, const QString &name, const QString &password, int mode = 1)
{
    DeviceRecord d;
    d.deviceId = id;
    d.name = name;
    d.ip = QStringLiteral("127.0.0.1");
    d.port = 8000 + id;
    d.user = QStringLiteral("admin");
    d.passwd = password;
    d.addingMode = mode;
    d.devclass = 2;
    d.devstyle = QStringLiteral("style");
    d.videoInNum = 4;
    return d;
}

ChannelRecord channel(int dev, int way, const QString &name, int ownGroup = 99)
{
    ChannelRecord c;
    c.myGroup = ownGroup;
    c.myDevice = dev;
    c.waynum = way;
    c.name = name;
    c.style = 1;
    return c;
}

QList<int> nodeIds(const NvdNodeRecord &filter)
{
    NvdNodeRecord *nodes = nullptr;
    int count = 0;
    SqlDeviceDatabase::instance()->queryNvdNodes(filter, &nodes, &count);
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        ids << nodes[i].id;
    SqlDeviceDatabase::freeNvdNodes(nodes, count);
    return ids;
}

} // namespace

TEST_F(DeviceDatabaseTest, FreshFileGetsTheFourTablesExactly)
{
    SqlDeviceDatabase *db = SqlDeviceDatabase::instance();
    ASSERT_TRUE(db->isOpen());
    const QStringList expected = {
        QStringLiteral("CREATE TABLE GroupTable (groupId INTEGER PRIMARY KEY,name VARCHAR(64),myGroup INTEGER,GroupType INTEGER)"),
        QStringLiteral("CREATE TABLE DeviceTable (deviceId INTEGER PRIMARY KEY,name VARCHAR(64),ip VARCHAR(256),port INTEGER,"
                       "user VARCHAR(64),passwd VARCHAR(64),myGroup INTEGER,seqNum VARCHAR(64),manufactory INTEGER,"
                       "addingMode INTEGER,devclass INTEGER,devstyle VARCHAR(64),videoInNum INTEGER,videoOutNum INTEGER,"
                       "alarmInNum INTEGER,alarmOutNum INTEGER,saveAlarmVideo INTEGER,FYUsername VARCHAR(64))"),
        QStringLiteral("CREATE TABLE ChannelTable (myGroup INTEGER,name VARCHAR(64),myDevice INTEGER,waynum INTEGER,style INTEGER)"),
        QStringLiteral("CREATE TABLE NvdNodeTable (id INTEGER PRIMARY KEY,name VARCHAR(256),ip VARCHAR(256),port INTEGER,"
                       "webport INTEGER,master INTEGER,parent INTEGER,nodeid VARCHAR(64),mac VARCHAR(40),devtype VARCHAR(32),"
                       "user VARCHAR(255),pass VARCHAR(255),mark VARCHAR(64))"),
    };
    EXPECT_EQ(dbtest::schemaOf(dbFile()), expected);
    QStringList fromCode;
    for (const QString &s : SqlDeviceDatabase::tableStatements())
        fromCode << dbtest::storedForm(s);
    EXPECT_EQ(fromCode, expected);
    SqlDeviceDatabase::release();
    SqlDeviceDatabase::instance();
    EXPECT_EQ(dbtest::schemaOf(dbFile()), expected);
}

TEST_F(DeviceDatabaseTest, DevicesKeepPasswordsProtectedAndLoadInClear)
{
    SqlDeviceDatabase *db = SqlDeviceDatabase::instance();
    EXPECT_EQ(db->getMaxDeviceId(), 0);
    db->addDevice(device(1, QStringLiteral("Gate \"A\"; drop"), QStringLiteral("dev-secret-1")));
    db->addDevice(device(2, QStringLiteral("Cloud cam"), QStringLiteral("dev-secret-2"), 2));
    DeviceRecord cloud2 = device(3, QStringLiteral("Other account"), QStringLiteral("p3-clear"), 2);
    cloud2.FYUsername = QStringLiteral("o'neil");
    DeviceRecord cloud1 = device(2, QStringLiteral("dup id"), QStringLiteral("x"), 2);
    db->addDevice(cloud1); // existing id: ignored without error
    db->addDevice(cloud2);
    EXPECT_EQ(db->getMaxDeviceId(), 3);
    EXPECT_EQ(tool(QStringLiteral("select name from DeviceTable where deviceId=2")), QStringLiteral("Cloud cam"));

    // The file holds no clear password.
    const QString stored = tool(QStringLiteral("select group_concat(passwd, ' ') from DeviceTable"));
    EXPECT_FALSE(stored.contains(QStringLiteral("dev-secret")));
    EXPECT_FALSE(stored.contains(QStringLiteral("p3-clear")));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from DeviceTable where passwd like '$orvsec1$%'")), QStringLiteral("3"));

    QMap<int, DeviceRecord> map;
    DeviceRecord &existing = map[1];
    existing.loginState = 1;
    existing.lastLoginTime = 12345;
    std::strcpy(existing.channelNames[0], "old name");
    DeviceRecord untouched = device(42, QStringLiteral("not in file"), QString());
    map[42] = untouched;
    db->loadDevices(map);
    EXPECT_EQ(map.keys(), (QList<int>{1, 42})) << "cloud devices skipped, map not cleared";
    EXPECT_EQ(map[1].passwd, QStringLiteral("dev-secret-1"));
    EXPECT_EQ(map[1].name, QStringLiteral("Gate \"A\"; drop"));
    EXPECT_EQ(map[1].loginState, 0);
    EXPECT_EQ(map[1].lastLoginTime, 0);
    EXPECT_EQ(map[1].channelNames[0][0], '\0');
    EXPECT_EQ(map[1].devclass, 2);

    QMap<int, DeviceRecord> cloud;
    db->loadDevicesOfCloudUser(QStringLiteral("o'neil"), cloud);
    EXPECT_EQ(cloud.keys(), QList<int>{3});
    EXPECT_EQ(cloud[3].passwd, QStringLiteral("p3-clear"));
    QMap<int, DeviceRecord> none;
    db->loadDevicesOfCloudUser(QStringLiteral("o'neil' or '1'='1"), none);
    EXPECT_TRUE(none.isEmpty());

    DeviceRecord changed = map[1];
    changed.devclass = 4;
    changed.devstyle = QStringLiteral("changed");
    changed.seqNum = QStringLiteral("SN-1");
    changed.passwd = QStringLiteral("new-secret");
    db->modifyDevice(changed);
    EXPECT_EQ(tool(QStringLiteral("select devclass||'|'||devstyle||'|'||seqNum from DeviceTable where deviceId=1")),
              QStringLiteral("2|style|SN-1"));
    QMap<int, DeviceRecord> again;
    db->loadDevices(again);
    EXPECT_EQ(again[1].passwd, QStringLiteral("new-secret"));

    db->deleteDevice(1);
    EXPECT_EQ(tool(QStringLiteral("select count(*) from DeviceTable")), QStringLiteral("2"));
}

TEST_F(DeviceDatabaseTest, SeededRowsWithLegacyAndForeignPasswords)
{
    SqlDeviceDatabase::instance();
    SqlDeviceDatabase::release();
    const QString longName = QString(300, QLatin1Char('n'));
    seed(QStringLiteral("insert into DeviceTable values (5,'%1','10.0.0.1',80,'ad''min','legacy-clear',0,'SN',1,1,3,"
                        "'s',1,0,2,0,1,'');"
                        "insert into DeviceTable values (6,'foreign','h',80,'u','$orvsec1$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==',"
                        "0,'',1,1,0,X'0102',0,0,0,0,0,'');")
             .arg(longName));
    SqlDeviceDatabase *db = SqlDeviceDatabase::instance();
    QMap<int, DeviceRecord> map;
    db->loadDevices(map);
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(map[5].name, longName) << "QString fields keep long texts";
    EXPECT_EQ(map[5].user, QStringLiteral("ad'min"));
    EXPECT_EQ(map[5].passwd, QStringLiteral("legacy-clear")) << "clear value from an older file";
    EXPECT_EQ(map[5].alarmInNum, 2);
    EXPECT_EQ(map[6].passwd, QString()) << "unreadable secret: empty, never ciphertext";

    db->modifyDevice(map[5]);
    EXPECT_TRUE(tool(QStringLiteral("select passwd from DeviceTable where deviceId=5")).startsWith(QStringLiteral("$orvsec1$")))
        << "written protected at the next write";
    QMap<int, DeviceRecord> again;
    db->loadDevices(again);
    EXPECT_EQ(again[5].passwd, QStringLiteral("legacy-clear"));
}

TEST_F(DeviceDatabaseTest, LegacyClearPasswordIsSealedOnFirstLoad)
{
    SqlDeviceDatabase::instance();
    SqlDeviceDatabase::release();
    const QString foreign = QStringLiteral("$orvsec1$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==");
    seed(QStringLiteral("insert into DeviceTable values (5,'old','10.0.0.1',80,'admin','legacy-clear',0,'',1,1,0,'',1,0,0,0,0,'');"
                        "insert into DeviceTable values (6,'foreign','h',80,'u','%1',0,'',1,1,0,'',0,0,0,0,0,'');"
                        "insert into DeviceTable values (7,'none','h',80,'u','',0,'',1,1,0,'',0,0,0,0,0,'');")
             .arg(foreign));
    SqlDeviceDatabase *db = SqlDeviceDatabase::instance();
    QMap<int, DeviceRecord> map;
    db->loadDevices(map);
    EXPECT_EQ(map[5].passwd, QStringLiteral("legacy-clear"));
    // Read once, and the file no longer holds the password in clear: no later write needed.
    const QString stored = tool(QStringLiteral("select passwd from DeviceTable where deviceId=5"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$orvsec1$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("legacy-clear")));
    EXPECT_EQ(tool(QStringLiteral("select passwd from DeviceTable where deviceId=6")), foreign)
        << "a value this key cannot open is left as it is";
    EXPECT_EQ(tool(QStringLiteral("select passwd from DeviceTable where deviceId=7")), QString());
    QMap<int, DeviceRecord> again;
    db->loadDevices(again);
    EXPECT_EQ(again[5].passwd, QStringLiteral("legacy-clear"));
    EXPECT_EQ(tool(QStringLiteral("select passwd from DeviceTable where deviceId=5")), stored)
        << "sealed once, not again on every load";
}

TEST_F(DeviceDatabaseTest, WithoutAKeyNoPasswordIsWrittenInClear)
{
    SqlDeviceDatabase *db = SqlDeviceDatabase::instance();
    db->addDevice(device(1, QStringLiteral("kept"), QStringLiteral("first-secret")));
    // The key folder cannot be created: the writes that would store a password refuse.
    SecretBox::setSharedKeyFolder(QStringLiteral("/proc/orvane-no-key-here"));
    db->addDevice(device(2, QStringLiteral("new"), QStringLiteral("clear-secret")));
    DeviceRecord changed = device(1, QStringLiteral("renamed"), QStringLiteral("clear-secret"));
    db->modifyDevice(changed);
    NvdNodeRecord node;
    node.pass = QStringLiteral("clear-secret");
    db->addNvdNode(node);
    EXPECT_EQ(tool(QStringLiteral("select group_concat(deviceId||':'||name) from DeviceTable")), QStringLiteral("1:kept"));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from NvdNodeTable")), QStringLiteral("0"));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from DeviceTable where passwd like '%clear-secret%'")), QStringLiteral("0"));
    // A device without a password needs no key.
    db->addDevice(device(3, QStringLiteral("open"), QString()));
    EXPECT_EQ(tool(QStringLiteral("select count(*) from DeviceTable")), QStringLiteral("2"));
    SecretBox::setSharedKeyFolder(dir.path() + QStringLiteral("/config/orvane"));
    QMap<int, DeviceRecord> map;
    db->loadDevices(map);
    EXPECT_EQ(map[1].passwd, QStringLiteral("first-secret")) << "the same key again after the folder is back";
}

TEST_F(DeviceDatabaseTest, GroupsAndTheirChannels)
{
    SqlDeviceDatabase *db = SqlDeviceDatabase::instance();
    EXPECT_EQ(db->getMaxGroupId(), 0);
    GroupRecord g;
    g.groupId = 3;
    g.name = QStringLiteral("Lobby 'north'");
    g.myGroup = 7;
    g.GroupType = 1;
    g.channels[9] << channel(9, 1, QStringLiteral("n9-1")) << channel(9, 2, QStringLiteral("n9-2"));
    g.channels[4] << channel(4, 5, QStringLiteral("n4-5"));
    db->addGroup(g, true);
    GroupRecord cloud;
    cloud.groupId = 4;
    cloud.GroupType = 2;
    cloud.channels[1] << channel(1, 1, QStringLiteral("c"));
    db->addGroup(cloud, true);
    EXPECT_EQ(db->getMaxGroupId(), 4);

    EXPECT_EQ(tool(QStringLiteral("select group_concat(myGroup||':'||myDevice||':'||waynum, ' ') from ChannelTable")),
              QStringLiteral("3:4:5 3:9:1 3:9:2 4:1:1"))
        << "own group id written, smaller device first";

    QMap<int, GroupRecord> groups;
    db->loadGroups(groups);
    ASSERT_EQ(groups.keys(), QList<int>{3}) << "cloud group dropped";
    EXPECT_EQ(groups[3].name, g.name);
    EXPECT_EQ(groups[3].myGroup, 7);
    ASSERT_EQ(groups[3].channels[9].size(), 2);
    EXPECT_EQ(groups[3].channels[9][1].name, QStringLiteral("n9-2"));
    EXPECT_EQ(groups[3].channels[9][0].myGroup, 3);
    EXPECT_TRUE(groups[3].channels[9][0].runFlagA);
    EXPECT_EQ(tool(QStringLiteral("select count(*) from ChannelTable where myGroup=4")), QStringLiteral("1"))
        << "cloud group's channels stay in the file";

    GroupRecord changed = groups[3];
    changed.channels.remove(9);
    changed.name = QStringLiteral("renamed");
    db->modifyGroup(changed);
    QMap<int, GroupRecord> after;
    db->loadGroups(after);
    EXPECT_EQ(after[3].name, QStringLiteral("renamed"));
    EXPECT_EQ(after[3].channels.keys(), QList<int>{4});

    db->deleteGroup(3, true);
    EXPECT_EQ(tool(QStringLiteral("select count(*) from ChannelTable where myGroup=3")), QStringLiteral("0"));

    db->addDevice(device(1, QStringLiteral("d"), QString()));
    DeviceRecord inGroup = device(1, QStringLiteral("d"), QString());
    inGroup.myGroup = 4;
    db->modifyDevice(inGroup);
    db->dropGroups();
    EXPECT_EQ(tool(QStringLiteral("select myGroup from DeviceTable")), QStringLiteral("0"));
    db->addGroup(g, true);
    EXPECT_EQ(tool(QStringLiteral("select count(*) from sqlite_master where name in ('GroupTable','ChannelTable')")),
              QStringLiteral("0"))
        << "nothing stored until the next start";
}

TEST_F(DeviceDatabaseTest, DecoderNodeFiltersAndPasswords)
{
    SqlDeviceDatabase *db = SqlDeviceDatabase::instance();
    struct N { const char *ip; int port; int master; } nodes[] = {
        {"10.0.0.1", 80, 1}, {"10.0.0.1", 81, 1}, {"10.0.0.2", 80, 1}, {"10.0.0.1", 80, 2},
    };
    for (const N &n : nodes) {
        NvdNodeRecord r;
        r.name = QStringLiteral("node");
        r.ip = QString::fromLatin1(n.ip);
        r.port = n.port;
        r.master = n.master;
        r.pass = QStringLiteral("node-secret");
        r.mac = QStringLiteral("00:11");
        r.devtype = QStringLiteral("type");
        db->addNvdNode(r);
    }
    EXPECT_EQ(db->getLastNvdNodeId(), 4);
    EXPECT_EQ(tool(QStringLiteral("select count(*) from NvdNodeTable where pass like '%node-secret%'")), QStringLiteral("0"));

    auto filter = [](int id, const char *ip, int port, int master) {
        NvdNodeRecord f;
        f.id = id;
        f.ip = QString::fromLatin1(ip);
        f.port = port;
        f.master = master;
        return f;
    };
    struct Q { const char *name; NvdNodeRecord f; QList<int> ids; } queries[] = {
        {"only ip", filter(0, "10.0.0.1", 0, 0), {1, 2, 4}},
        {"ip and port", filter(0, "10.0.0.1", 80, 0), {1, 4}},
        {"only port: ignored", filter(0, "", 80, 0), {1, 2, 3, 4}},
        {"master", filter(0, "", 0, 2), {4}},
        {"id", filter(3, "", 0, 0), {3}},
    };
    for (const Q &q : queries)
        EXPECT_EQ(nodeIds(q.f), q.ids) << q.name;

    NvdNodeRecord *nodesOut = nullptr;
    int count = 0;
    db->queryNvdNodes(filter(1, "", 0, 0), &nodesOut, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(nodesOut[0].pass, QStringLiteral("node-secret"));
    EXPECT_EQ(nodesOut[0].mac, QStringLiteral("00:11"));
    EXPECT_EQ(nodesOut[0].devtype, QStringLiteral("type"));
    NvdNodeRecord *held = nodesOut;
    count = 5;
    db->queryNvdNodes(NvdNodeRecord(), &nodesOut, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(nodesOut, held) << "pointer not null: untouched";
    SqlDeviceDatabase::freeNvdNodes(held, 1);

    NvdNodeRecord mod = filter(2, "10.0.0.9", 90, 7);
    mod.pass = QStringLiteral("changed");
    db->modifyNvdNode(mod);
    EXPECT_EQ(tool(QStringLiteral("select ip||'|'||master from NvdNodeTable where id=2")), QStringLiteral("10.0.0.9|1"))
        << "master kept";

    db->deleteNvdNodes(filter(0, "10.0.0.1", 0, 1)); // decoder 1's nodes at that address
    EXPECT_EQ(nodeIds(NvdNodeRecord()), (QList<int>{2, 3, 4}));
    db->deleteNvdNodes(filter(0, "", 80, 2)); // port without ip is ignored
    EXPECT_EQ(nodeIds(NvdNodeRecord()), (QList<int>{2, 3}));
    db->deleteNvdNodes(NvdNodeRecord()); // no condition: every node
    EXPECT_TRUE(nodeIds(NvdNodeRecord()).isEmpty());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
