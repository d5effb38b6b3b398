// The client device registry: unique names, own groups with their channels, modify and
// re-login rules, the delete cascade, and what reaches the device database file.
#include "SqlDeviceDatabase.h"
#include "RecordText.h"
#include "support/CoreFixture.h"
#include "support/SqliteCli.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>

namespace {

DeviceRecord device(int id, const QString& name, int group = 0, int video = 0, int alarms = 0)
{
    DeviceRecord d;
    d.deviceId = id;
    d.name = name;
    d.ip = "127.0.0." + QString::number(id);
    d.port = 8000;
    d.user = "admin";
    d.passwd = "pw" + QString::number(id);
    d.myGroup = group;
    d.devclass = 1;
    d.addingMode = 1;
    d.videoInNum = video;
    d.alarmInNum = alarms;
    return d;
}

// Keeps two views of the same state apart: the tests ask the registry for what is in memory, and
// use rows() to read what was written to the database file. A change that updates only one of them
// shows up as a mismatch.
class DeviceRegistryTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        registry = CDevManager::GetInstance();
        // What the start-up end does, without starting the login timer.
        QObject::connect(common, &CCommon::signalDeviceNotice, registry, &CDevManager::SlotDeviceNotify);
    }
    QString dbFile() const { return programDir.filePath("db_device.db"); }
    QStringList rows(const QString& sql) { return sqliteRows(dbFile(), sql); }
    // Returns copies in the order they were recorded, so a result stays usable after clearPosts().
    // The codes looked for below are 402 for a changed login, 403 for a logout and 413 for the
    // clock.
    std::vector<RecordingNexcore::Post> postsOf(int code)
    {
        std::vector<RecordingNexcore::Post> found;
        for (const auto& post : recorder->posts()) {
            if (post.record.nMsgId == code) {
                found.push_back(post);
            }
        }
        return found;
    }
    // A successful login reply for the device, as Nexcore sends it.
    void loginOk(int id, int video, int alarms, const QString& serial)
    {
        // Value-initialised so that fields not set here are zero. A zero nParam2 is what makes
        // this reply a success, and the device is named by its id as text in byExtra, not by a
        // number.
        Dorv_Proto_t r{};
        r.nMsgId = 401;
        r.nParam2 = 0;
        r.nParam7 = video;
        r.nParam8 = alarms;
        RecordText::put(r.byExtra, QString::number(id));
        RecordText::put(r.szText, serial);
        // Delivering is only half of the way: onNoticeTimer() hands the notice on to
        // SlotDeviceNotify. Called here by hand, it means the registry has taken in the login when
        // loginOk() returns.
        deliver(r);
        common->onNoticeTimer();
    }
    // Not owned by the fixture. The pointer is dead after CDevManager::DestroyInstance(), so a
    // test that destroys the singleton must fetch it again before the next use.
    CDevManager* registry = nullptr;
};

TEST_F(DeviceRegistryTest, SecondAndThirdDeviceOfANameGetCountedSuffixes)
{
    // The spy is attached before the first add, so its count covers all five calls below.
    QSignalSpy changes(registry, &CDevManager::signalDeviceChange);
    registry->AddDevice(device(1, "Cam"), true);
    registry->AddDevice(device(2, "Cam(1)"), true);
    // The plain name is taken by device 1 and the first suffix by device 2, whose own name happens
    // to be "Cam(1)". The next free name is therefore "Cam(2)", and device 4 then gets "Cam(3)".
    registry->AddDevice(device(3, "Cam"), true);
    registry->AddDevice(device(4, "Cam"), true);
    registry->AddDevice(device(4, "Other"), true);  // an id that exists changes nothing
    EXPECT_EQ(rows("SELECT deviceId, name FROM DeviceTable ORDER BY deviceId"),
              QStringList({"1|Cam", "2|Cam(1)", "3|Cam(2)", "4|Cam(3)"}));
    // Five calls but four signals: the repeated id 4 is refused without telling the listeners. The
    // second signal argument gives the kind of change, 0 for an add here and 2 for a delete in the
    // delete test.
    EXPECT_EQ(changes.size(), 4);
    EXPECT_EQ(changes.front().at(1).toInt(), 0);
    // Passwords never reach the file in clear text.
    const QStringList stored = rows("SELECT passwd FROM DeviceTable WHERE deviceId=1");
    // A fatal check, because front() on an empty list is undefined.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_NE(stored.front(), "pw1");
    DeviceRecord back;
    ASSERT_TRUE(registry->GetDeviceInfo(1, back));
    // The registry hands out the usable password although the stored column differs from it, so
    // callers never have to deal with the stored form.
    EXPECT_EQ(back.passwd, "pw1");
}

TEST_F(DeviceRegistryTest, OwnGroupIsBuiltWithVideoChannelsAndAlarmInputs)
{
    // Two video channels and one alarm input give three channel rows. Numbering starts at 1 within
    // each style, so waynum 1 occurs twice and only style (1 video, 2 alarm input) tells the two
    // apart.
    registry->AddDevice(device(1, "Gate", 5, 2, 1), true);
    EXPECT_EQ(rows("SELECT groupId, name, GroupType FROM GroupTable"), QStringList({"5|Gate|1"}));
    EXPECT_EQ(rows("SELECT myGroup, name, myDevice, waynum, style FROM ChannelTable ORDER BY style, waynum"),
              QStringList({"5|Gate-1|1|1|1", "5|Gate-2|1|2|1", "5|Gate-alarm1|1|1|2"}));
    ChannelRecord channel;
    // The arguments are device, channel number and style, the same order as in MakeChannelKey
    // below. With (1, 1, 2) the key selects the alarm input and not "Gate-1".
    ASSERT_TRUE(registry->GetChannelInfo(1, 2, 1, channel));
    EXPECT_EQ(channel.name, "Gate-2");
    ASSERT_TRUE(registry->GetChannelInfoByKey(CCommon::MakeChannelKey(1, 1, 2), channel));
    EXPECT_EQ(channel.name, "Gate-alarm1");
    // Channel 3 is one past the two video channels, so the lookup has to report failure.
    EXPECT_FALSE(registry->GetChannelInfo(1, 3, 1, channel));

    // A second device naming an existing group is added without its channels.
    registry->AddDevice(device(2, "Yard", 5, 4, 0), true);
    // The device asks for four channels but gets none, since group 5 already belongs to "Gate".
    // The device row itself is still written, which the next count confirms.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ChannelTable WHERE myDevice=2"), QStringList({"0"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM DeviceTable"), QStringList({"2"}));
}

TEST_F(DeviceRegistryTest, NewIdsStartAboveTheStoredMaximumAndNeverRepeat)
{
    registry->AddDevice(device(7, "A"), true);
    // Destroying the singleton drops all in-memory counters, so the next instance can only know
    // about id 7 from the database file.
    CDevManager::DestroyInstance();
    registry = CDevManager::GetInstance();
    EXPECT_EQ(registry->GetNewDeviceId(), 8);
    // Asking is enough to use an id up: 8 is not handed out again even though no device was added
    // with it. Group ids count separately and start at 1, as device 7 was added without a group.
    EXPECT_EQ(registry->GetNewDeviceId(), 9);
    EXPECT_EQ(registry->GetNewGroupId(), 1);
}

TEST_F(DeviceRegistryTest, RenameKeepsTheDeviceOnlineAndRenamesItsChannelsEverywhere)
{
    registry->AddDevice(device(1, "Gate", 5, 2, 0), true);
    GroupRecord shared;
    shared.groupId = 9;
    shared.name = "Shared";
    // The channel lists of a group are keyed by device id, so this is the list for device 1. The
    // entry repeats "Gate-2" from the device's own group, which gives the rename a second place to
    // reach.
    shared.channels[1] = {};
    ChannelRecord c;
    c.myGroup = 9;
    c.myDevice = 1;
    c.waynum = 2;
    c.style = 1;
    c.name = "Gate-2";
    shared.channels[1].append(c);
    registry->AddGroup(shared);
    // The reply repeats the stored count of two video channels, so the login brings no channel
    // change of its own into the test.
    loginOk(1, 2, 0, "");
    ASSERT_TRUE(registry->IsDeviceOnline(1));
    // Forgets everything posted so far, so that a 402 found below could only come from
    // ModifyDevice().
    recorder->clearPosts();

    DeviceRecord renamed;
    ASSERT_TRUE(registry->GetDeviceInfo(1, renamed));
    renamed.name = "Door";
    // The return value says whether the device has to log in again: false for a name alone, true
    // for a changed channel count or password in the tests that follow.
    EXPECT_FALSE(registry->ModifyDevice(renamed));
    EXPECT_TRUE(postsOf(402).empty()) << "a rename needs no new login";
    EXPECT_TRUE(registry->IsDeviceOnline(1));
    EXPECT_EQ(rows("SELECT name FROM DeviceTable WHERE deviceId=1"), QStringList({"Door"}));
    // The device's own group carries the device name and is renamed along with it, while "Shared"
    // only has its channel entry changed.
    EXPECT_EQ(rows("SELECT name FROM GroupTable WHERE groupId=5"), QStringList({"Door"}));
    EXPECT_EQ(rows("SELECT myGroup, name FROM ChannelTable ORDER BY myGroup, waynum"),
              QStringList({"5|Door-1", "5|Door-2", "9|Door-2"}));
}

TEST_F(DeviceRegistryTest, FewerChannelsRemoveThemFromEveryGroupAndLogTheDeviceInAgain)
{
    registry->AddDevice(device(1, "Nvr", 5, 16, 0), true);
    GroupRecord shared;
    shared.groupId = 9;
    shared.name = "Shared";
    // The three numbers lie around the new limit of 8: channel 2 stays, 9 is the first that must
    // go and 16 is the last.
    for (int n : {2, 9, 16}) {
        ChannelRecord c;
        c.myGroup = 9;
        c.myDevice = 1;
        c.waynum = n;
        c.style = 1;
        c.name = "Nvr-" + QString::number(n);
        shared.channels[1].append(c);
    }
    registry->AddGroup(shared);
    // Attached after the set-up, so just the signals caused by ModifyDevice() are counted.
    QSignalSpy states(registry, &CDevManager::signalChannelStateChange);

    DeviceRecord changed;
    ASSERT_TRUE(registry->GetDeviceInfo(1, changed));
    changed.videoInNum = 8;
    EXPECT_TRUE(registry->ModifyDevice(changed));
    // Highest number and row count are both 8: channels 9 to 16 are cut off the end and the
    // remaining ones keep their numbers.
    EXPECT_EQ(rows("SELECT MAX(waynum), COUNT(*) FROM ChannelTable WHERE myGroup=5"), QStringList({"8|8"}));
    EXPECT_EQ(rows("SELECT waynum FROM ChannelTable WHERE myGroup=9"), QStringList({"2"}));
    ASSERT_EQ(postsOf(402).size(), 1u);
    ASSERT_EQ(states.size(), 1);
    // A single signal with state -1 covers the whole device; there is no signal for each removed
    // channel.
    EXPECT_EQ(states.front().at(1).toInt(), -1);
}

TEST_F(DeviceRegistryTest, PasswordChangeMarksTheDeviceUntilTheNextLoginReply)
{
    registry->AddDevice(device(1, "Cam"), true);
    // The device starts from a completed login, so the marker checked below is known to come from
    // the password change.
    loginOk(1, 0, 0, "");
    DeviceRecord changed;
    ASSERT_TRUE(registry->GetDeviceInfo(1, changed));
    changed.passwd = "new-pass";
    EXPECT_TRUE(registry->ModifyDevice(changed));
    DeviceRecord after;
    ASSERT_TRUE(registry->GetDeviceInfo(1, after));
    // The marker is set within ModifyDevice() itself, before any reply arrives, and it replaces
    // the state of the earlier login.
    EXPECT_EQ(after.loginState, -9999);
    const auto modify = postsOf(402);
    ASSERT_EQ(modify.size(), 1u);
    // User name and password share the text field. "admin" takes five characters and one more byte
    // ends it, so the password starts at offset 6.
    EXPECT_STREQ(modify.front().record.szText + 6, "new-pass");
    // A successful reply replaces the marker with 1, the normal logged-in state.
    loginOk(1, 0, 0, "");
    ASSERT_TRUE(registry->GetDeviceInfo(1, after));
    EXPECT_EQ(after.loginState, 1);
}

TEST_F(DeviceRegistryTest, DeleteRemovesRowsGroupsChannelsAndTellsTheOtherStores)
{
    // The callbacks below write into this local list by reference, so they must not be called once
    // the test body has ended. One shared list is used so that the order between different stores
    // can be compared too.
    QList<QString> calls;
    CoreServices& services = coreServices();
    services.dropDeviceSubscriptions = [&](int id) { calls.append("subscriptions " + QString::number(id)); };
    services.deleteChannelBindsByDevice = [&](int id) { calls.append("binds " + QString::number(id)); };
    services.deletePresetDataByDevice = [&](int id) { calls.append("presets " + QString::number(id)); };
    services.removeDeviceFromAllBindings = [&](int id) { calls.append("bindings " + QString::number(id)); };
    services.dropSubStationLinks = [&](int id, int) { calls.append("substations " + QString::number(id)); };
    services.dropGroupSubscriptions = [&](int id) { calls.append("group " + QString::number(id)); };

    registry->AddDevice(device(1, "Cam", 5, 2, 0), true);
    registry->AddDevice(device(2, "Keep", 6, 1, 0), true);
    // Group 9 holds a channel of each device. Deleting device 1 must take its entry out without
    // removing the group or the entry of device 2.
    GroupRecord shared;
    shared.groupId = 9;
    shared.name = "Shared";
    ChannelRecord c;
    c.myGroup = 9;
    c.myDevice = 1;
    c.waynum = 1;
    c.style = 1;
    c.name = "Cam-1";
    shared.channels[1].append(c);
    // The same record is changed and appended again. The list holds its own copy, so the first
    // entry still names device 1.
    c.myDevice = 2;
    c.name = "Keep-1";
    shared.channels[2].append(c);
    registry->AddGroup(shared);
    QSignalSpy deleted(registry, &CDevManager::signalDeleteAlarm);
    QSignalSpy changes(registry, &CDevManager::signalDeviceChange);
    recorder->clearPosts();

    registry->DeleteDevice(1, false);
    EXPECT_EQ(rows("SELECT deviceId FROM DeviceTable"), QStringList({"2"}));
    // Group 5 goes because it was the device's own group. Group 9 stays, although it has lost one
    // of its two channels.
    EXPECT_EQ(rows("SELECT groupId FROM GroupTable ORDER BY groupId"), QStringList({"6", "9"}));
    EXPECT_EQ(rows("SELECT myGroup, myDevice FROM ChannelTable ORDER BY myGroup"), QStringList({"6|2", "9|2"}));
    ASSERT_EQ(postsOf(403).size(), 1u);
    // The logout names the device by its id as text.
    EXPECT_STREQ(postsOf(403).front().record.szText, "1");
    // The comparison fixes the order as well as the set: the subscriptions of the removed group 5
    // are dropped first, then the device's links, subscriptions, binds, presets and bindings.
    EXPECT_EQ(calls, QList<QString>({"group 5", "substations 1", "subscriptions 1", "binds 1", "presets 1", "bindings 1"}));
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted.front().at(1).toBool(), false);
    ASSERT_FALSE(changes.isEmpty());
    // Only the last signal is checked, because removing groups and channels may announce other
    // changes first. Value 2 stands for the deleted device.
    EXPECT_EQ(changes.back().at(1).toInt(), 2);
    DeviceRecord gone;
    EXPECT_FALSE(registry->GetDeviceInfo(1, gone));

    // Deleting again is a no-op without signals.
    changes.clear();
    registry->DeleteDevice(1, false);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(DeviceRegistryTest, DeleteWithAlarmDataRemovesTheDevicesFilesOnly)
{
    QDir root(programDir.path());
    for (const char* folder : {"cap", "vid", "down"}) {
        root.mkpath(folder);
    }
    {
        // The inner block ends the life of the settings object, which writes its values to
        // config.ini. The delete below therefore finds the three folders.
        QSettings settings(programDir.filePath("config.ini"), QSettings::IniFormat);
        settings.setValue("FilePath/capturefile", programDir.filePath("cap"));
        settings.setValue("FilePath/videofile", programDir.filePath("vid"));
        settings.setValue("FilePath/downfile", programDir.filePath("down"));
    }
    // A file belongs to device 3 when its name starts with "3_". "33_a.jpg" guards against
    // matching the digit without the underscore, and the upper-case ".DAV" against a comparison
    // that depends on letter case.
    const QStringList files = {"cap/3_a.jpg", "cap/3_b.dav", "cap/33_a.jpg", "vid/3_x.dav", "down/3_y.DAV", "down/4_y.dav"};
    for (const QString& name : files) {
        QFile file(root.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Zero is no device id used here, so a value still at zero would show that the callback was
    // not called.
    int ignored = 0;
    int alarmData = 0;
    coreServices().setIgnoredDevice = [&](int id) { ignored = id; };
    coreServices().deleteAlarmDataByDevice = [&](int id) { alarmData = id; };
    registry->AddDevice(device(3, "Cam"), true);
    QSignalSpy deleted(registry, &CDevManager::signalDeleteAlarm);
    // The second argument asks for the alarm data to go as well. It reaches both callbacks and the
    // files, and is passed on in signalDeleteAlarm.
    registry->DeleteDevice(3, true);

    EXPECT_EQ(ignored, 3);
    EXPECT_EQ(alarmData, 3);
    EXPECT_FALSE(QFile::exists(root.filePath("cap/3_a.jpg")));
    EXPECT_TRUE(QFile::exists(root.filePath("cap/3_b.dav"))) << "the snapshot folder gives pictures only";
    EXPECT_TRUE(QFile::exists(root.filePath("cap/33_a.jpg")));
    EXPECT_FALSE(QFile::exists(root.filePath("vid/3_x.dav")));
    EXPECT_FALSE(QFile::exists(root.filePath("down/3_y.DAV")));
    EXPECT_TRUE(QFile::exists(root.filePath("down/4_y.dav")));
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_TRUE(deleted.front().at(1).toBool());
}

TEST_F(DeviceRegistryTest, DeletingADecoderRemovesItsNodesButLeavesAlarmDataAlone)
{
    bool subscriptionsTouched = false;
    // Replaced by a flag because the test only asks whether the call happens at all.
    coreServices().dropDeviceSubscriptions = [&](int) { subscriptionsTouched = true; };
    DeviceRecord decoder = device(4, "Wall");
    // Class 2 makes the record a decoder; device() builds class 1.
    decoder.devclass = 2;
    registry->AddDevice(decoder, true);
    // Two nodes belong to decoder 4 and one to 5, so the test shows both that all matching nodes
    // go and that a foreign one stays.
    for (int master : {4, 4, 5}) {
        NvdNodeRecord node;
        node.name = "node";
        node.master = master;
        SqlDeviceDatabase::instance()->addNvdNode(node);
    }
    // Alarm data is asked for on purpose: for a decoder the device subscriptions must stay
    // untouched even then.
    registry->DeleteDevice(4, true);
    EXPECT_EQ(rows("SELECT master FROM NvdNodeTable"), QStringList({"5"}));
    EXPECT_FALSE(subscriptionsTouched);
    const auto logout = postsOf(403);
    ASSERT_EQ(logout.size(), 1u);
    // The logout carries 2 in nParam2, the same value as the decoder's devclass.
    EXPECT_EQ(logout.front().record.nParam2, 2);
}

TEST_F(DeviceRegistryTest, CloudAccountLogoutRemovesItsDevicesFromMemoryOnly)
{
    DeviceRecord cloud = device(1, "Cloud", 5, 1, 0);
    // The account name ties the device to the login. "Local" leaves it empty and so must survive
    // the removal.
    cloud.FYUsername = "acc";
    registry->AddDevice(cloud, true);
    registry->AddDevice(device(2, "Local"), true);
    // After this call memory and file differ: the device and its group 5 are gone from the maps,
    // while their rows remain and can be loaded again.
    registry->RemoveCloudDevices("acc", false);
    QMap<int, DeviceRecord> devices;
    registry->GetDeviceMap(devices);
    EXPECT_EQ(devices.keys(), QList<int>({2}));
    QMap<int, GroupRecord> groups;
    registry->GetGroupMap(groups);
    EXPECT_FALSE(groups.contains(5));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM DeviceTable"), QStringList({"2"}));
    // The one row is group 5. "Local" was added with group 0 and never had a group row.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GroupTable"), QStringList({"1"}));
}

TEST_F(DeviceRegistryTest, LookupsByNameAndAddressAndClockSynchronisation)
{
    registry->AddDevice(device(1, "A"), true);
    DeviceRecord cloud = device(2, "B");
    // Manufactory 8 is what marks this record as a cloud device for the clock test below; it has
    // no account name.
    cloud.manufactory = 8;
    registry->AddDevice(cloud, true);
    registry->AddDevice(device(3, "C"), true);
    DeviceRecord found;
    EXPECT_TRUE(registry->GetDeviceByNameAndIp("C", "127.0.0.3", found));
    EXPECT_EQ(found.deviceId, 3);
    // Both values exist, but on different devices. Name and address have to match on the same
    // record.
    EXPECT_FALSE(registry->GetDeviceByNameAndIp("C", "127.0.0.1", found));
    // All three devices use port 8000, so the address alone decides which one is found.
    EXPECT_TRUE(registry->GetDeviceByIpPort("127.0.0.1", 8000, found));
    EXPECT_EQ(found.deviceId, 1);

    recorder->clearPosts();
    // None of the devices has logged in during this test, so the clock posts do not depend on a
    // device being online.
    emit common->signalSynchroTime(time_t(1'700'000'123));
    const auto sync = postsOf(413);
    ASSERT_EQ(sync.size(), 2u) << "the cloud device is left out";
    EXPECT_STREQ(sync[0].record.szDevId, "1");
    EXPECT_STREQ(sync[1].record.szDevId, "3");
    // The time travels as whole seconds in nParam2, unchanged from the signal's value.
    EXPECT_EQ(sync[0].record.nParam2, 1'700'000'123);
}

TEST_F(DeviceRegistryTest, ActiveRegistrationKeepsUnknownSerialsOnly)
{
    DeviceRecord known = device(1, "Known");
    known.seqNum = "SN-KNOWN";
    registry->AddDevice(known, true);
    auto registered = [&](const char* serial, const char* address, int port) {
        Dorv_Proto_t r{};
        r.nMsgId = 417;
        r.nParam2 = port;
        r.nParam3 = 3;
        RecordText::put(r.szText, serial);
        RecordText::put(r.szDevId, address);
        deliver(r);
    };
    // Three notices are delivered before a single onNoticeTimer() call. The first is dropped as
    // known, the second creates an entry, and the third has the same serial and overwrites its
    // address and port.
    registered("SN-KNOWN", "127.0.0.9", 1);
    registered("SN-NEW", "127.0.0.10", 2);
    registered("SN-NEW", "127.0.0.11", 3);
    common->onNoticeTimer();
    QMap<QString, DeviceRecord> map;
    common->GetRegisterDeviceMap(map);
    ASSERT_EQ(map.keys(), QStringList({"SN-NEW"}));
    EXPECT_EQ(map["SN-NEW"].ip, "127.0.0.11");
    // The notice brings no name, so the address is used as one, and it follows the address when
    // the entry is overwritten.
    EXPECT_EQ(map["SN-NEW"].name, "127.0.0.11");
    EXPECT_EQ(map["SN-NEW"].port, 3);
    EXPECT_EQ(map["SN-NEW"].addingMode, 3);
    EXPECT_EQ(map["SN-NEW"].devclass, 1);

    Dorv_Proto_t offline{};
    offline.nMsgId = 418;
    // Going offline is matched by serial alone; address and port stay empty in this notice.
    RecordText::put(offline.szText, "SN-NEW");
    deliver(offline);
    common->onNoticeTimer();
    // The map still holds "SN-NEW" from the earlier call. It ends up empty because the getter
    // replaces the contents instead of adding to them.
    common->GetRegisterDeviceMap(map);
    EXPECT_TRUE(map.isEmpty());
}

}  // namespace
