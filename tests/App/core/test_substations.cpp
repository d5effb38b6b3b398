// Sub-stations: db_substation.db as the sqlite3 tool sees it, sealed passwords, ids, the
// all-or-nothing save, the accounts and channel table a save sends to the sub-station's decoder
// object in the real Nexcore over the scripted transport, deletion, and the login timer.
#include "CoreServices.h"
#include "DecoderRelay.h"
#include "RecordText.h"
#include "SlaveManage.h"
#include "support/CoreFixture.h"
#include "support/SqliteCli.h"

#include <QMetaMethod>
#include <QMetaObject>

#include <cstring>

namespace {

// Drives SlaveManage against a real database file and a scripted relay, then checks both ends: the
// rows the sqlite3 tool reads, and the posts or decoder operations that went out. A save is built
// up in the manager's working state (edit mode, current sub-station, links, users) and carried out
// by saveSlave. Decoder operations are expected only once the sub-station is logged in, which
// loginStation brings about by calling the timer handler by hand. Rows seeded for a test must be
// in the file before its first getInstance call, which loads them.
template <size_t N>
void put(char (&field)[N], const QString& text)
{
    std::memset(field, 0, N);
    const QByteArray b = text.toUtf8();
    // At most N - 1 bytes are copied, so the last byte keeps its zero from the memset and the
    // field always ends. Longer text is cut by bytes, which can split a multi-byte character.
    std::memcpy(field, b.constData(), std::min<size_t>(N - 1, static_cast<size_t>(b.size())));
}

class SubStationTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        common->StartNoticeTimer();
    }
    void TearDown() override
    {
        // The singleton outlives a test unless it is destroyed here; the next getInstance then
        // builds a new manager that reads the file again.
        SlaveManage::destroyInstance();
        CoreFixture::TearDown();
    }
    QString file() const { return programDir.filePath("db_substation.db"); }
    // Creates the tables with the store's own statements, so the rows fit its columns. Creates and
    // inserts print nothing, so any output is an error message. The ASSERT leaves only this
    // helper, not the test that called it.
    void seed(const QStringList& statements)
    {
        QStringList sql;
        for (const QString& s : SqlSubStationDatabase::tableStatements())
            sql << s + ";";
        sql << statements;
        const QStringList out = sqliteRows(file(), sql.join(' '));
        ASSERT_TRUE(out.isEmpty()) << out.join('\n').toStdString();
    }
    // The user name and the default password are the ones loginStation scripts into its decoder; a
    // sub-station saved with others would not log in there.
    SlaveRecord slave(int id, const QString& ip, int port, const QString& password = "slavepw")
    {
        SlaveRecord s;
        s.id = id;
        put(s.name, QStringLiteral("Station %1").arg(id));
        put(s.ip, ip);
        s.port = port;
        put(s.userName, "admin");
        put(s.passWd, password);
        return s;
    }
    SlaveUserRecord user(int id, const QString& name, const QString& pass)
    {
        SlaveUserRecord u;
        u.id = id;
        put(u.name, name);
        put(u.pass, pass);
        // Marks both ends of the 32 rights bytes, so a shifted or shortened blob shows in the hex
        // text: 01, thirty zero bytes, 07.
        u.rights[0] = 1;
        u.rights[31] = 7;
        return u;
    }
    void addCamera(int id, const QString& ip, int port, const QString& user, const QString& pass, int channels = 16)
    {
        DeviceRecord d;
        d.deviceId = id;
        d.name = QStringLiteral("cam%1").arg(id);
        d.ip = ip;
        d.port = port;
        d.user = user;
        d.passwd = pass;
        d.devclass = 1;
        d.videoInNum = channels;
        CDevManager::GetInstance()->AddDevice(d, true);
    }
    // Saves a new sub-station with these channels and users.
    bool addStation(const SlaveRecord& s, const QList<int>& keys, const QList<SlaveUserRecord>& users)
    {
        SlaveManage* m = SlaveManage::getInstance();
        // Mode 1 stores a new sub-station; the tests use mode 2 together with selectSlave to
        // modify a stored one.
        m->setEditMode(1);
        m->setCurrentSlave(s);
        m->setLinkChannels(keys);
        for (const SlaveUserRecord& u : users)
            m->addSlaveUser(u);
        return m->saveSlave();
    }
    // Logs the sub-station in through the manager's timer against a scripted decoder.
    void loginStation(int id, const QString& ip, int port)
    {
        relaydouble::Device d;
        d.address = ip.toStdString();
        d.port = port;
        d.user = "admin";
        d.password = "slavepw";
        relaydouble::AddDevice(d);
        SlaveManage* m = SlaveManage::getInstance();
        // A tick asks one sub-station, so with several stored the wanted one may have to wait for
        // its turn; hence up to ten rounds.
        for (int i = 0; i < 10; ++i) {
            SlaveRecord s;
            m->getSlave(id, s);
            if (s.loginState == 1)
                return;
            m->onLoginTimer();
            // State -1 means that no answer has come yet. Leaving it is not success, since a
            // failure code ends the wait too; only the check for 1 at the head of the loop accepts
            // the login.
            waitFor([&] {
                SlaveRecord now;
                m->getSlave(id, now);
                return now.loginState != -1;
            }, 3000);
        }
        FAIL() << "sub-station " << id << " did not log in";
    }
};

TEST_F(SubStationTest, FileIsCreatedWithTheThreeTables)
{
    SlaveManage::getInstance();
    QStringList expected;
    for (const QString& s : SqlSubStationDatabase::tableStatements())
        expected << s.mid(QStringLiteral("create table if not exists ").size());
    // The tool prints each table as CREATE TABLE, its text and a semicolon. With both ends taken
    // off, the line can be compared with the store's own statement less its opening words, in the
    // same table order.
    QStringList schema = sqliteRows(file(), ".schema");
    for (QString& line : schema) {
        line.remove(QRegExp("^CREATE TABLE "));
        line.chop(1);
    }
    EXPECT_EQ(schema, expected);
}

TEST_F(SubStationTest, ClearLegacyPasswordsAreSealedOnFirstLoad)
{
    // Longer than the record's name field: the load must cut it to 254 characters plus the
    // terminator instead of running over.
    const QString longName = QString(300, QChar('x'));
    seed({QStringLiteral("insert into SlaveInfo values(10001,'%1','10.1.1.1',8000,'admin','clearpw','');").arg(longName),
          "insert into SlaveUser values(10001,10001,'op','userpw','',X'0102');",
          "insert into SlaveLinkChannel values(10001,10001,10011);"});
    SlaveManage* m = SlaveManage::getInstance();
    SlaveRecord s;
    ASSERT_TRUE(m->getSlave(10001, s));
    EXPECT_STREQ(s.passWd, "clearpw");
    EXPECT_EQ(std::strlen(s.name), 254u);
    EXPECT_EQ(s.loginState, -1);
    // With union all, equal values would still give two rows, so the size check counts one
    // password from each table.
    const QStringList stored = sqliteRows(file(), "select PassWd from SlaveInfo union all select PassWd from SlaveUser");
    ASSERT_EQ(stored.size(), 2);
    for (const QString& p : stored) {
        EXPECT_TRUE(p.startsWith(SecretBox::kMarker)) << p.toStdString();
        EXPECT_FALSE(p.contains("clearpw") || p.contains("userpw"));
    }
    // getSlaveUsers returns the users of the selected sub-station, so the selection has to come
    // first.
    m->selectSlave(10001);
    QList<SlaveUserRecord> users;
    m->getSlaveUsers(users);
    ASSERT_EQ(users.size(), 1);
    EXPECT_STREQ(users[0].pass, "userpw");
    // The blob in the file holds just two bytes, 01 and 02; the second one lands in rights[1].
    EXPECT_EQ(users[0].rights[1], 2);
    // A second start reads the sealed values back.
    SlaveManage::destroyInstance();
    ASSERT_TRUE(SlaveManage::getInstance()->getSlave(10001, s));
    EXPECT_STREQ(s.passWd, "clearpw");
}

TEST_F(SubStationTest, IdsStartAbove10000AndSaveStoresEveryLinkButSends32)
{
    addCamera(1, "192.168.1.5", 8000, "camuser", "campw", 40);
    SlaveManage* m = SlaveManage::getInstance();
    // With no sub-station stored the highest id reads as 10000, which makes the first new one
    // 10001.
    EXPECT_EQ(m->getMaxSlaveId() + 1, 10001);
    relaydouble::Device d;
    d.address = "10.1.1.1";
    d.port = 8000;
    d.user = "admin";
    d.password = "slavepw";
    relaydouble::AddDevice(d);
    QList<int> keys;
    for (int ch = 1; ch <= 40; ++ch)
        keys << CCommon::MakeChannelKey(1, ch, 1);
    ASSERT_TRUE(addStation(slave(10001, "10.1.1.1", 8000), keys, {user(10001, "op", "opw")}));
    EXPECT_EQ(sqliteRows(file(), "select count(*) from SlaveLinkChannel"), QStringList{"40"});
    // Link ids count from 10001 as well, apart from the sub-station ids: 40 links take 10001 to
    // 10040.
    EXPECT_EQ(sqliteRows(file(), "select min(ID), max(ID) from SlaveLinkChannel"), QStringList{"10001|10040"});
    EXPECT_EQ(sqliteRows(file(), "select ID, PID, Name, hex(Right) from SlaveUser"),
              QStringList{"10001|10001|op|01000000000000000000000000000000000000000000000000000000000000" "07"});
    EXPECT_TRUE(sqliteRows(file(), "select PassWd from SlaveInfo").first().startsWith(SecretBox::kMarker));

    // Logged in, a modifying save reaches the decoder object: accounts, then the table.
    loginStation(10001, "10.1.1.1", 8000);
    // Forgets earlier operations, so that the three counted below belong to the modifying save
    // alone.
    decoderdouble::Reset();
    m->setEditMode(2);
    m->selectSlave(10001);
    ASSERT_TRUE(m->saveSlave());
    const auto ops = decoderdouble::Operations();
    // The one user goes out twice, first with a leading byte of 1 and then of 0, and the channel
    // table follows. In an account block the name starts at byte 8 and the password at byte 24.
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].name, "DeviceAccount");
    EXPECT_EQ(ops[0].block[0], 1);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ops[0].block.data()) + 8), "op");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ops[0].block.data()) + 24), "opw");
    EXPECT_EQ(ops[1].name, "DeviceAccount");
    EXPECT_EQ(ops[1].block[0], 0);
    EXPECT_EQ(ops[2].name, "DeviceSet");
    const std::vector<unsigned char>& table = ops[2].block;
    // 32 entries of 440 bytes each, although 40 channels are linked.
    ASSERT_EQ(table.size(), 14080u);
    for (int i = 0; i < 32; ++i) {
        const unsigned char* e = table.data() + i * 440;
        // Holds the integers found at offsets 260, 392, 396, 400 and 404 of an entry, in that
        // order. They are copied out because a byte buffer cannot simply be read as int32_t. Entry
        // 5, for example, starts at byte 2200 and has its port at byte 2460.
        int32_t words[5];
        std::memcpy(&words[0], e + 260, 4);
        std::memcpy(&words[1], e + 392, 4);
        std::memcpy(&words[2], e + 396, 4);
        std::memcpy(&words[3], e + 400, 4);
        std::memcpy(&words[4], e + 404, 4);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(e + 4)), "192.168.1.5");
        EXPECT_EQ(words[0], 8000);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(e + 264)), "camuser");
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(e + 328)), "campw");
        // Channels count from 0 in the table but from 1 in the keys, so the link to channel 1
        // arrives as 0 and the last one sent, channel 32, as 31.
        EXPECT_EQ(words[1], i);
        EXPECT_EQ(words[2], 1);
        EXPECT_EQ(words[3], 0);
        EXPECT_EQ(words[4], 1);
    }
    // The modified sub-station keeps its id, its rows get new ids, its state starts again.
    EXPECT_EQ(sqliteRows(file(), "select min(ID), count(*) from SlaveLinkChannel"), QStringList{"10041|40"});
    SlaveRecord s;
    m->getSlave(10001, s);
    EXPECT_EQ(s.loginState, -1);
}

// A save pushes only the saved sub-station's own accounts, not every sub-station's.
TEST_F(SubStationTest, OnlyTheStationsOwnAccountsAreSent)
{
    SlaveManage* m = SlaveManage::getInstance();
    ASSERT_TRUE(addStation(slave(10001, "10.1.1.1", 8000), {}, {user(1, "alice", "a"), user(2, "bob", "b")}));
    loginStation(10001, "10.1.1.1", 8000);
    decoderdouble::Reset();
    // This sub-station is saved after the reset and is not logged in; carol must not turn up in
    // the list below, neither from this save nor from the next one.
    ASSERT_TRUE(addStation(slave(10002, "10.1.1.2", 8000), {}, {user(1, "carol", "c")}));
    m->setEditMode(2);
    m->selectSlave(10001);
    ASSERT_TRUE(m->saveSlave());
    QStringList names;
    for (const auto& op : decoderdouble::OperationsNamed("DeviceAccount"))
        names << QString::fromUtf8(reinterpret_cast<const char*>(op.block.data()) + 8) + "/" + QString::number(op.block[0]);
    // The order matters too: every account goes out with 1 before the first is repeated with 0.
    EXPECT_EQ(names, QStringList({"alice/1", "bob/1", "alice/0", "bob/0"}));
}

// A file that refuses the save keeps its rows; memory keeps what the file keeps; nothing is
// sent; the caller is told.
TEST_F(SubStationTest, FailedSaveChangesNothing)
{
    SlaveManage* m = SlaveManage::getInstance();
    ASSERT_TRUE(addStation(slave(10001, "10.1.1.1", 8000), {10011}, {user(1, "alice", "a")}));
    // Another program took the link id the next save would use.
    ASSERT_TRUE(sqliteRows(file(), "insert into SlaveLinkChannel values(10002, 999, 5);").isEmpty());
    recorder->clearPosts();
    m->setEditMode(2);
    m->selectSlave(10001);
    // A modifying save replaces the old link rows by new ones, here with ids from 10002 on. The
    // first already collides with the foreign row, so the removal of link 10001 has to be undone
    // as well.
    m->setLinkChannels({10021, 10031});
    EXPECT_FALSE(m->saveSlave());
    EXPECT_EQ(sqliteRows(file(), "select ID, PID, ChannelId from SlaveLinkChannel order by ID"),
              QStringList({"10001|10001|10011", "10002|999|5"}));
    EXPECT_EQ(sqliteRows(file(), "select count(*) from SlaveUser"), QStringList{"1"});
    // Selecting again brings the sub-station's links back from memory, which must show the stored
    // 10011 and not the refused 10021 and 10031.
    SlaveManage::getInstance()->selectSlave(10001);
    QList<SlaveChannelRecord> links;
    m->getLinkChannels(links);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].channelId, 10011);
    QList<SlaveRecord> all;
    m->getSlaves(all);
    EXPECT_EQ(all.size(), 1);
}

TEST_F(SubStationTest, DeletingAStationLogsItOut)
{
    SlaveManage* m = SlaveManage::getInstance();
    ASSERT_TRUE(addStation(slave(10001, "10.1.1.1", 8000), {10011}, {user(1, "alice", "a")}));
    recorder->clearPosts();
    ASSERT_TRUE(m->deleteSlave(10001));
    // Counts are never negative, so a sum of 0 proves all three tables empty with one query.
    EXPECT_EQ(sqliteRows(file(), "select (select count(*) from SlaveInfo) + (select count(*) from SlaveUser) + "
                                 "(select count(*) from SlaveLinkChannel)"),
              QStringList{"0"});
    bool loggedOut = false;
    // The logout may stand anywhere among the posts, so one match is enough; the sub-station's id
    // travels as text in szText.
    for (const auto& p : recorder->posts())
        loggedOut |= p.record.nMsgId == LOT_DataCenter_LogoutDevice && RecordText::get(p.record.szText, 256) == "10001" &&
                     p.record.nParam2 == 2;
    EXPECT_TRUE(loggedOut);
}

TEST_F(SubStationTest, RemovedDeviceLeavesEveryStation)
{
    addCamera(3, "192.168.1.9", 8000, "u", "p", 16);
    // The keys are 30011, 30161, 30022 and 40011: device, channel and a last digit taken from the
    // third argument. Removing device 3 takes its keys that end in 1 from both sub-stations, while
    // 30022 and device 4's key stay.
    ASSERT_TRUE(addStation(slave(10001, "10.1.1.1", 8000),
                           {CCommon::MakeChannelKey(3, 1, 1), CCommon::MakeChannelKey(3, 16, 1),
                            CCommon::MakeChannelKey(3, 2, 2), CCommon::MakeChannelKey(4, 1, 1)}, {}));
    ASSERT_TRUE(addStation(slave(10002, "10.1.1.2", 8000), {CCommon::MakeChannelKey(3, 5, 1)}, {}));
    CDevManager::GetInstance()->DeleteDevice(3, false);
    EXPECT_EQ(sqliteRows(file(), "select ChannelId from SlaveLinkChannel order by ID"), QStringList({"30022", "40011"}));
}

// The timer asks one sub-station per tick: again for one that is offline or whose login
// failed for another reason, never for one online or refused for its password or lock.
TEST_F(SubStationTest, LoginTimerRetriesAsDevicesAre)
{
    // The posts are still recorded and can be counted, while the answers to them come from the
    // reply helper below, so the test decides how each login ends.
    recorder->swallowPosts(true);
    SlaveManage* m = SlaveManage::getInstance();
    for (int id : {10001, 10002, 10003})
        ASSERT_TRUE(addStation(slave(id, "10.1.1.1", 8000 + id), {}, {}));
    // Counts the login posts for one id since the last clearPosts; a login carries the id as text
    // in byExtra.
    auto loginsOf = [&](int id) {
        int n = 0;
        for (const auto& p : recorder->posts())
            n += p.record.nMsgId == LOT_DataCenter_LoginDevice && RecordText::get(p.record.byExtra, 768) == QString::number(id);
        return n;
    };
    auto reply = [&](int id, int result) {
        Dorv_Proto_t r{};
        r.nMsgId = LOT_DataCenter_LoginDevice;
        // Success travels as 0 in the message, so the helper's 1 is turned into 0; failure codes
        // go through unchanged and appear as the state in the signal.
        r.nParam2 = result == 1 ? 0 : result;
        RecordText::put(r.byExtra, sizeof r.byExtra, QString::number(id));
        deliver(r);
    };
    QList<QPair<int, int>> signalled;
    QObject::connect(m, &SlaveManage::signalSlaveInfo, [&](int id, int state) { signalled.append({id, state}); });
    for (int i = 0; i < 3; ++i)
        m->onLoginTimer();
    EXPECT_EQ(loginsOf(10001) + loginsOf(10002) + loginsOf(10003), 3);
    reply(10001, 1);
    reply(10002, -9998);
    reply(10003, -9990);
    ASSERT_TRUE(waitFor([&] { return signalled.size() == 3; }));
    EXPECT_EQ(signalled[1], qMakePair(10002, -9998));
    recorder->clearPosts();
    // Three ticks give each of the three sub-stations one turn, so 10003 is asked once and not
    // three times.
    for (int i = 0; i < 3; ++i)
        m->onLoginTimer();
    EXPECT_EQ(loginsOf(10001), 0) << "online";
    EXPECT_EQ(loginsOf(10002), 0) << "wrong password";
    EXPECT_EQ(loginsOf(10003), 1) << "another failure is asked again";

    // The online one goes offline: state 0, signalled, and asked again at its turn.
    Dorv_Proto_t offline{};
    offline.nMsgId = LOT_Alarm_DeviceAlarm;
    offline.nParam2 = 22;
    offline.nParam3 = 1;
    RecordText::put(offline.szDevId, QStringLiteral("10001"));
    deliver(offline);
    ASSERT_TRUE(waitFor([&] { return signalled.size() == 4; }));
    EXPECT_EQ(signalled[3], qMakePair(10001, 0));
    recorder->clearPosts();
    for (int i = 0; i < 3; ++i)
        m->onLoginTimer();
    EXPECT_EQ(loginsOf(10001), 1);
}

TEST_F(SubStationTest, SavingWithoutEditModeStoresNothingButSendsTheTable)
{
    SlaveManage* m = SlaveManage::getInstance();
    m->setCurrentSlave(slave(10005, "10.1.1.1", 8000));
    m->setLinkChannels({10011});
    EXPECT_TRUE(m->saveSlave());
    EXPECT_EQ(sqliteRows(file(), "select count(*) from SlaveInfo"), QStringList{"0"});
    SlaveRecord current;
    m->getCurrentSlave(current);
    // The save leaves a blank working record, id 10000 and port -1, in place of the 10005 and 8000
    // set above; a later save cannot pick up old values.
    EXPECT_EQ(current.id, 10000);
    EXPECT_EQ(current.port, -1);
}

// The pages learn of login states through the one signal; the timer and notice handlers are
// connected by member function and are no meta-methods a string connection could reach.
TEST(SubStationMetaObject, TheLoginStateSignalIsTheOnlyMetaMethod)
{
    const QMetaObject& mo = SlaveManage::staticMetaObject;
    // methodCount includes the methods inherited from QObject; subtracting the offset leaves those
    // SlaveManage declares itself. A slot or invokable method added there would make this 2.
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), 1);
    const QMetaMethod only = mo.method(mo.methodOffset());
    EXPECT_EQ(only.methodType(), QMetaMethod::Signal);
    EXPECT_EQ(QByteArray(only.methodSignature()), QByteArray("signalSlaveInfo(int,int)"));
}

}  // namespace
