// Device login and offline handling: the 2-second login loop with its 20-second spacing,
// the errors that stop retries, offline alarms, channel states, gate guards and the
// restart of live windows, with the real Nexcore over the scripted transport.
#include "GateGuardService.h"
#include "RecordText.h"
#include "ScriptedDatarelay.h"
#include "support/CoreFixture.h"
#include "support/FakeLiveView.h"
#include "support/SqliteCli.h"

#include <QSignalSpy>

#include <thread>

namespace {

class DeviceLoginTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        registry = CDevManager::GetInstance();
        QObject::connect(common, &CCommon::signalDeviceNotice, registry, &CDevManager::SlotDeviceNotify);
    }

    DeviceRecord addDevice(int id, const QString& password, int port)
    {
        DeviceRecord d;
        d.deviceId = id;
        d.name = "Cam" + QString::number(id);
        d.ip = "127.0.0.1";
        d.port = port;
        d.user = "admin";
        d.passwd = password;
        d.devclass = 1;
        d.addingMode = 1;
        d.videoInNum = 4;
        d.alarmInNum = 2;
        d.seqNum = "NVR-16";  // what the scripted transport reports, so a login changes no channels
        registry->AddDevice(d, true);
        return d;
    }
    void scriptDevice(int port, bool reachable = true)
    {
        relaydouble::Device device;
        device.address = "127.0.0.1";
        device.port = port;
        device.user = "admin";
        device.password = "secret";
        device.channels = 4;
        device.secondCount = 2;
        device.reachable = reachable;
        relaydouble::AddDevice(device);
    }
    int loginPosts(int id)
    {
        int count = 0;
        for (const auto& post : recorder->posts()) {
            if (post.record.nMsgId == 401 && RecordText::get(post.record.byExtra) == QString::number(id)) {
                ++count;
            }
        }
        return count;
    }
    int postsOf(int code)
    {
        int count = 0;
        for (const auto& post : recorder->posts()) {
            count += post.record.nMsgId == code ? 1 : 0;
        }
        return count;
    }
    // Waits for Nexcore's replies to reach the queue, then runs one notice tick.
    void tickAfterReplies(int replies)
    {
        ASSERT_TRUE(waitFor([&] { return CCommon::PendingRecordCount() >= replies; }));
        common->onNoticeTimer();
    }
    int stateOf(int id)
    {
        DeviceRecord d;
        registry->GetDeviceInfo(id, d);
        return d.loginState;
    }
    void deliverNotice(int code, int id, int param2, int param3 = 0, int param7 = 0)
    {
        Dorv_Proto_t r{};
        r.nMsgId = code;
        r.nParam2 = param2;
        r.nParam3 = param3;
        r.nParam7 = param7;
        if (code == 401 || code == 402) {
            RecordText::put(r.byExtra, QString::number(id));
        } else {
            RecordText::put(r.szDevId, QString::number(id));
        }
        deliver(r);
        common->onNoticeTimer();
    }
    CDevManager* registry = nullptr;
};

TEST_F(DeviceLoginTest, LoginErrorIsRetriedAfterMoreThanTwentySeconds)
{
    scriptDevice(8101, false);  // unreachable: an error that is retried
    addDevice(1, "secret", 8101);
    const int64_t start = now.load();
    registry->SlotLoginTimer();
    EXPECT_EQ(loginPosts(1), 1);
    registry->SlotLoginTimer();
    EXPECT_EQ(loginPosts(1), 1) << "a request is outstanding";
    tickAfterReplies(1);
    EXPECT_EQ(stateOf(1), relaydouble::kUnreachable);

    now = start + 20;
    registry->SlotLoginTimer();
    EXPECT_EQ(loginPosts(1), 1);
    // The device comes back before the retry is posted: Nexcore handles the post on its own
    // thread, so reachability must not change while that request may be in flight.
    relaydouble::SetReachable("127.0.0.1", 8101, true);
    now = start + 21;
    registry->SlotLoginTimer();
    EXPECT_EQ(loginPosts(1), 2);
    tickAfterReplies(1);
    EXPECT_EQ(stateOf(1), 1);
    now = start + 100;
    registry->SlotLoginTimer();
    EXPECT_EQ(loginPosts(1), 2) << "an online device is not asked";
}

TEST_F(DeviceLoginTest, WrongPasswordAndTheSecondStoppingErrorEndRetries)
{
    scriptDevice(8102);
    addDevice(1, "wrong", 8102);  // the transport answers -9998
    addDevice(2, "secret", 8999);  // answered below with -9996
    recorder->setOnline(2, false);
    registry->SlotLoginTimer();
    EXPECT_EQ(loginPosts(1), 1);
    EXPECT_EQ(loginPosts(2), 1);
    tickAfterReplies(2);
    EXPECT_EQ(stateOf(1), -9998);
    deliverNotice(401, 2, -9996);
    EXPECT_EQ(stateOf(2), -9996);

    for (int step = 1; step <= 5; ++step) {
        now += 300;
        registry->SlotLoginTimer();
    }
    EXPECT_EQ(loginPosts(1), 1);
    EXPECT_EQ(loginPosts(2), 1);
}

TEST_F(DeviceLoginTest, ALoginWithoutReplyIsAskedAgainAfterTheReplyTimeout)
{
    addDevice(1, "secret", 8103);
    recorder->swallowPosts(true);
    const int64_t start = now.load();
    registry->SlotLoginTimer();
    EXPECT_EQ(loginPosts(1), 1);
    now = start + CDevManager::kLoginReplyTimeoutSeconds;
    registry->SlotLoginTimer();
    EXPECT_EQ(loginPosts(1), 1) << "still waiting for the reply";
    now = start + CDevManager::kLoginReplyTimeoutSeconds + 1;
    registry->SlotLoginTimer();
    EXPECT_EQ(loginPosts(1), 2);
}

TEST_F(DeviceLoginTest, OfflineAlarmLogsTheDeviceOutAndTheNextTickLogsItIn)
{
    scriptDevice(8104);
    addDevice(1, "secret", 8104);
    QSignalSpy states(registry, &CDevManager::signalChannelStateChange);
    registry->SlotLoginTimer();
    tickAfterReplies(1);
    ASSERT_EQ(stateOf(1), 1);
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.back().at(1).toInt(), -1);
    EXPECT_EQ(states.back().at(2).value<E_CHANNEL_STATE>(), CHANNEL_STATE_ONLINE);

    // Value 0 is no alarm start: nothing changes.
    deliverNotice(801, 1, 22, 0);
    EXPECT_EQ(stateOf(1), 1);
    EXPECT_EQ(postsOf(403), 0);

    Dorv_Proto_t offline{};
    offline.nMsgId = 801;
    offline.nParam2 = 22;
    offline.nParam3 = 1;
    RecordText::put(offline.szDevId, "1");
    deliver(offline);
    QList<DEVICENOTICE*> alarms;
    common->TakeAlarmNotices(alarms);
    ASSERT_EQ(alarms.size(), 1);
    alarms.front()->Release();
    common->onNoticeTimer();
    EXPECT_EQ(stateOf(1), 0);
    EXPECT_EQ(postsOf(403), 1);
    EXPECT_EQ(states.back().at(2).value<E_CHANNEL_STATE>(), CHANNEL_STATE_OFFLINE);

    now += 21;
    registry->SlotLoginTimer();
    EXPECT_EQ(loginPosts(1), 2);
    ASSERT_TRUE(waitFor([&] {
        common->onNoticeTimer();
        return stateOf(1) == 1;
    }));
}

TEST_F(DeviceLoginTest, RepliesForUnknownAndSubStationIdsAreIgnored)
{
    addDevice(1, "secret", 8105);
    QSignalSpy changes(registry, &CDevManager::signalDeviceChange);
    deliverNotice(401, 9999, 0);
    deliverNotice(401, 10001, 0);
    deliverNotice(401, 55, 0);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(stateOf(1), 0);
}

TEST_F(DeviceLoginTest, NewSerialWithSameCountsIsStoredAndRebuildsTheChannels)
{
    addDevice(1, "secret", 8106);
    GroupRecord own;
    own.groupId = 3;
    own.name = "Own";
    registry->AddGroup(own);
    DeviceRecord withGroup;
    registry->GetDeviceInfo(1, withGroup);
    withGroup.myGroup = 3;
    registry->ModifyDevice(withGroup);

    QSignalSpy states(registry, &CDevManager::signalChannelStateChange);
    QSignalSpy groups(registry, &CDevManager::signalGroupChange);
    Dorv_Proto_t r{};
    r.nMsgId = 401;
    r.nParam7 = 4;
    r.nParam8 = 2;
    RecordText::put(r.byExtra, "1");
    RecordText::put(r.szText, "SN-NEW");
    char names[4 * 64] = {};
    std::strcpy(names, "Front");
    std::strcpy(names + 64, "Back");
    r.nParam5 = reinterpret_cast<intptr_t>(names);
    deliver(r);
    common->onNoticeTimer();

    EXPECT_EQ(sqliteRows(programDir.filePath("db_device.db"), "SELECT seqNum FROM DeviceTable WHERE deviceId=1"),
              QStringList({"SN-NEW"}));
    EXPECT_EQ(sqliteRows(programDir.filePath("db_device.db"),
                         "SELECT name FROM ChannelTable WHERE myGroup=3 AND style=1 ORDER BY waynum"),
              QStringList({"Cam1-Front", "Cam1-Back", "Cam1-3", "Cam1-4"}));
    EXPECT_TRUE(states.isEmpty()) << "a rebuild replaces the channel-state signal";
    EXPECT_FALSE(groups.isEmpty());
    EXPECT_EQ(stateOf(1), 1);
}

TEST_F(DeviceLoginTest, ChannelStateCodesFollowTheNoticeResultOrTheDeviceState)
{
    addDevice(1, "secret", 8107);
    deliverNotice(401, 1, 0);  // online
    addDevice(2, "secret", 8108);  // stays offline
    struct Row
    {
        int code;
        int device;
        int param2;
        int channelIndex;
        bool signal;
        int channel;
        int state;
    };
    const Row rows[] = {
        {201, 1, 0, 0, true, 1, 3},   {201, 1, 5, 0, false, 0, 0}, {204, 1, 0, 1, true, 2, 3},
        {204, 2, 0, 1, false, 0, 0},  {208, 1, 0, 2, true, 3, 4},  {209, 1, 7, 2, true, 3, 3},
        {701, 1, 0, 0, true, 1, 2},   {702, 2, 0, 0, false, 0, 0}, {505, 1, 0, 3, true, 4, 3},
        {505, 2, 0, 3, false, 0, 0},
    };
    for (const Row& row : rows) {
        QSignalSpy states(registry, &CDevManager::signalChannelStateChange);
        deliverNotice(row.code, row.device, row.param2, row.channelIndex);
        ASSERT_EQ(states.size(), row.signal ? 1 : 0) << "code " << row.code << " device " << row.device;
        if (row.signal) {
            EXPECT_EQ(states.front().at(0).toInt(), row.device);
            EXPECT_EQ(states.front().at(1).toInt(), row.channel) << "code " << row.code;
            EXPECT_EQ(int(states.front().at(2).value<E_CHANNEL_STATE>()), row.state) << "code " << row.code;
        }
    }
}

// Video windows and monitor pages as the live view provides them.
using FakeWindow = FakeLiveWindow;
using FakePage = FakeLivePage;

TEST_F(DeviceLoginTest, LiveWindowsOfADeviceRestartAfterItsSuccessfulLogin)
{
    scriptDevice(8109);
    addDevice(7, "secret", 8109);
    registry->SlotLoginTimer();
    tickAfterReplies(1);
    ASSERT_EQ(stateOf(7), 1);

    LiveScreenManager* screens = LiveScreenManager::getInstance();
    FakeWindow a(101), b(102), closedPageWindow(103), busy(104, true), single(105);
    FakePage page2, page3;
    page3.closed = true;
    screens->bindMonitor(2, &page2);
    screens->bindMonitor(3, &page3);
    screens->addWindow(2, &a);
    screens->addWindow(2, &b);
    screens->addWindow(3, &closedPageWindow);
    screens->addWindow(2, &busy);
    screens->addWindow(99, &single);
    for (intptr_t handle : {101, 102, 103, 104, 105}) {
        ASSERT_EQ(common->StartRealPlay(handle, 1, int(handle - 100), 7, 0, 9), 0);
    }
    ASSERT_EQ(screens->playRecordCount(), 5);

    // A failed login restores nothing and keeps the records.
    deliverNotice(401, 7, -2);
    EXPECT_EQ(screens->playRecordCount(), 5);
    EXPECT_EQ(a.state, 0);

    recorder->clearPosts();
    now += 21;
    registry->SlotLoginTimer();
    ASSERT_TRUE(waitFor([&] {
        common->onNoticeTimer();
        return stateOf(7) == 1;
    }));

    std::vector<intptr_t> restarted;
    for (const auto& post : recorder->posts()) {
        if (post.record.nMsgId == 201) {
            restarted.push_back(post.record.nParam7);
        }
    }
    EXPECT_EQ(restarted, (std::vector<intptr_t>{101, 102, 105}));
    for (FakeWindow* w : {&a, &b, &single}) {
        EXPECT_EQ(w->state, 1);
        EXPECT_TRUE(w->live);
        EXPECT_EQ(w->data.deviceId, 7);
        EXPECT_EQ(w->data.groupId, 9);
    }
    EXPECT_EQ(a.data.wayNum, 1);
    EXPECT_EQ(closedPageWindow.state, 0);
    EXPECT_EQ(busy.state, 0);
    EXPECT_EQ(screens->playRecordCount(), 3) << "skipped windows are forgotten";
}

TEST_F(DeviceLoginTest, LiveScreenRegistryRules)
{
    LiveScreenManager* screens = LiveScreenManager::getInstance();
    PLAYDATA* first = screens->addPlayRecord(11, 2, 1, 5, 0);
    PLAYDATA* again = screens->addPlayRecord(11, 9, 0, 6, 3);
    EXPECT_EQ(first, again);
    EXPECT_EQ(again->wayNum, 2) << "the old record's values stay";
    screens->removePlayRecord(99);
    EXPECT_EQ(screens->playRecordCount(), 1);
    screens->removePlayRecord(11);
    EXPECT_EQ(screens->playRecordCount(), 0);
}

class FakeGateGuard : public GateGuardService
{
public:
    int loginDevice(const DeviceRecord& record) override
    {
        logins.append(record.deviceId);
        return record.passwd == "ok" ? 0 : -1;
    }
    bool logoutDevice(int id) override
    {
        logouts.append(id);
        return true;
    }
    QString getDeviceKey(int id) const override { return "key-" + QString::number(id); }
    QList<int> logins;
    QList<int> logouts;
};

TEST_F(DeviceLoginTest, GateGuardsAreHandledWithoutNexcoreAndReportedAsNotices)
{
    FakeGateGuard* gate = nullptr;
    GateGuardService::setFactory([&] { return gate = new FakeGateGuard(); });
    CDevManager::DestroyInstance();  // picks up the gate-guard manager when built again
    registry = CDevManager::GetInstance();
    QObject::connect(common, &CCommon::signalDeviceNotice, registry, &CDevManager::SlotDeviceNotify);
    ASSERT_NE(gate, nullptr);

    DeviceRecord d;
    d.deviceId = 4;
    d.name = "Gate";
    d.devclass = 4;
    d.passwd = "ok";
    registry->AddDevice(d, true);
    DeviceRecord bad = d;
    bad.deviceId = 5;
    bad.name = "Gate2";
    bad.passwd = "no";
    registry->AddDevice(bad, true);

    NoticeCollector collector(common);
    recorder->clearPosts();
    // The login thread logs gate guards in too: the notice still reaches the GUI thread.
    std::thread loginThread([this] { registry->SlotLoginTimer(); });
    loginThread.join();
    ASSERT_TRUE(waitFor([&] { return collector.seen.size() == 2; }));
    EXPECT_TRUE(recorder->posts().empty()) << "nothing goes to Nexcore";
    EXPECT_EQ(collector.seen[0].nMsgId, 401);
    EXPECT_EQ(collector.seen[0].strDevId, "4");
    EXPECT_EQ(collector.seen[0].nResult, 1);
    EXPECT_EQ(collector.seen[0].strText, "key-4");
    EXPECT_EQ(collector.seen[1].nResult, 99);
    EXPECT_EQ(stateOf(4), 1);
    EXPECT_EQ(stateOf(5), 99);

    QSignalSpy changes(registry, &CDevManager::signalDeviceChange);
    emit gate->signalDeviceOffline(4);
    EXPECT_EQ(stateOf(4), 0);
    EXPECT_EQ(gate->logouts, QList<int>({4}));
    ASSERT_EQ(collector.seen.size(), 3u);
    EXPECT_EQ(collector.seen[2].nMsgId, 403);
    EXPECT_EQ(collector.seen[2].strDevId, "4");
    EXPECT_FALSE(changes.isEmpty());

    CDevManager::DestroyInstance();
    GateGuardService::destroyInstance();
    GateGuardService::setFactory({});
}

TEST_F(DeviceLoginTest, StartUpEndStartsTheLoginTimerOnItsOwnThread)
{
    scriptDevice(8110);
    addDevice(1, "secret", 8110);
    emit common->signalAppInitFinished();
    ASSERT_TRUE(waitFor([&] { return loginPosts(1) == 1; }));
    const auto posts = recorder->posts();
    ASSERT_FALSE(posts.empty());
    EXPECT_NE(posts.front().thread, QThread::currentThread());
    common->StartNoticeTimer();
    ASSERT_TRUE(waitFor([&] { return stateOf(1) == 1; }));
}

}  // namespace
