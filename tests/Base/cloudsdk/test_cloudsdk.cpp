// cloudsdk through its exports, over the kit stand-in and the account double: the login's
// outcomes, the device list with its pages and sorting, records, PTZ, alarm outputs, status,
// events with their pictures, talk, players, the session watch and a cloud that never
// answers.
#include "CloudFixture.h"
#include "CloudTimeZones.h"
#include "LvKit.h"
#include "RequireOrSkip.h"
#include "ScratchFolder.h"
#include "ToneAnalysis.h"
#include "ZerUV.h"
#include "WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <thread>

using namespace cloudtest;

namespace {

CloudTestBed* g_bed = nullptr;

struct StatusEvent {
    std::string deviceId;
    int channel;
    int status;
    int lookup; // ZerUV_GetChannelInfo's answer, asked from inside the callback
};
Collector<StatusEvent> g_status;
Collector<int> g_exceptions;
Collector<ZerUV_AlarmRecord> g_alarms;
Collector<std::pair<std::string, std::thread::id>> g_alarmThreads; // event id, the callback's thread
Collector<ZerUV_DeviceInfo> g_infos;

void OnStatus(const char* id, int32_t channel, int32_t status, intptr_t, intptr_t)
{
    ZerUV_ChannelInfo info{};
    const int lookup = ZerUV_GetChannelInfo(id, channel < 0 ? 0 : channel, &info);
    g_status.Add({id, channel, status, lookup});
}

void OnException(int32_t code, int32_t, intptr_t user1, intptr_t user2)
{
    if (user1 == 11 && user2 == 22)
        g_exceptions.Add(code);
}

void OnAlarm(const ZerUV_AlarmRecord* record, intptr_t, intptr_t)
{
    g_alarmThreads.Add({record->eventId, std::this_thread::get_id()});
    g_alarms.Add(*record);
}

void OnInfo(const ZerUV_DeviceInfo* info, intptr_t user1, intptr_t)
{
    if (user1 == 7)
        g_infos.Add(*info);
}

// A fresh platform logged in to the account.
class CloudSdk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(g_bed, nullptr);
        ZerUV_Cleanup();
        LvKitReset();
        g_bed->ClearCalls();
        g_status.Clear();
        g_exceptions.Clear();
        g_alarms.Clear();
        g_alarmThreads.Clear();
        g_infos.Clear();
        ZerUV_Init(&OnStatus, 1, 2);
        ZerUV_SetExceptionCallback(&OnException, 11, 22);
        ZerUV_StartAlarmListen(&OnAlarm, 3, 4);
    }
    void TearDown() override
    {
        LvKitControl("silent off");
        ZerUV_StopAlarmListen();
        ZerUV_Cleanup();
    }
    void Login() { ASSERT_EQ(ZerUV_Login("alice", "s3cret"), 0); }
};

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool AllZero(const void* data, size_t from, size_t to)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = from; i < to; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

// The bytes after the text's terminator up to the field's end are zero.
bool TailZero(const char* field, size_t width)
{
    const size_t length = strnlen(field, width);
    return length < width && AllZero(field, length, width);
}

} // namespace

TEST_F(CloudSdk, LoginOutcomes)
{
    struct Row {
        Certificate certificate;
        const char* account;
        const char* password;
        int expected;
        bool reachesService; // the POST is sent (the certificate was accepted)
    };
    const Row rows[] = {
        {Certificate::Trusted, "alice", "s3cret", 0, true},
        {Certificate::Trusted, "alice", "wrong", -1, true},
        {Certificate::Trusted, "busy", "x", -1, true},
        {Certificate::Trusted, "nojson", "x", -1, true},
        {Certificate::Trusted, "nocode", "x", -1, true},
        {Certificate::Trusted, "silent", "x", -1, true},
        {Certificate::Trusted, "forged", "x", -1, true},
        {Certificate::UnknownAuthority, "alice", "s3cret", -1, false},
        {Certificate::WrongName, "alice", "s3cret", -1, false},
    };
    Certificate running = Certificate::Trusted;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.account) + "/" + row.password + " cert " +
                     std::to_string(static_cast<int>(row.certificate)));
        ZerUV_Cleanup();
        if (row.certificate != running) {
            ASSERT_GT(g_bed->StartDouble(row.certificate), 0);
            g_bed->WriteSettings();
            running = row.certificate;
        }
        ZerUV_Init(&OnStatus, 1, 2);
        QFile::remove(g_bed->folder() + "/double.log");
        EXPECT_EQ(ZerUV_Login(row.account, row.password), row.expected);
        const QByteArray log = ReadFile(g_bed->folder() + "/double.log");
        EXPECT_EQ(log.contains("POST /flying/sysAppUser/appLogin"), row.reachesService) << log.constData();
        // A refused login fetches no device list.
        if (row.expected != 0) {
            ZerUV_ChannelInfo info{};
            EXPECT_EQ(ZerUV_GetChannelInfo("0010CAM00001", 0, &info), -2);
        }
        ZerUV_Logout();
    }
    ZerUV_Cleanup();
    ASSERT_GT(g_bed->StartDouble(Certificate::Trusted), 0);
    g_bed->WriteSettings();
    g_bed->WriteCloud(MakeCloud(*g_bed));
}

// The kit ends the account service before its caller goes: an answer still due to a login
// or a logout is never delivered afterwards (the caller's callback object is gone by then).
TEST_F(CloudSdk, EndingTheAccountServiceDropsTheAnswersStillDue)
{
    struct Answers : IIotOaCallback {
        std::atomic<int> count{0};
        void onSuccess(const std::string&) override { ++count; }
        void onFailure(const std::string&, int, const std::string&, const std::string&) override { ++count; }
    };
    ASSERT_TRUE(LvKitControl("latency 300"));
    Answers answers;
    IIotOpenAccount* account = getSharedIotOpenAccount();
    account->loginByOAuth("no-such-code", &answers);
    account->logout(&answers);
    account->deinit();
    // A logout posted after the first two, with a callback of its own, marks when they were due.
    Answers marker;
    account->logout(&marker);
    ASSERT_TRUE(testsupport::waitFor([&] { return marker.count.load() > 0; }));
    EXPECT_EQ(answers.count.load(), 0);
    ASSERT_TRUE(LvKitControl("latency 0"));
    account->deinit();
}

TEST_F(CloudSdk, DeviceListPagesAndSorting)
{
    Login();
    // The login fetched the list without reporting it.
    EXPECT_TRUE(g_infos.Items().empty());
    g_bed->ClearCalls();
    ASSERT_EQ(ZerUV_SearchDevice(&OnInfo, 7, 8), 0);
    const QStringList pages = g_bed->Calls("api /uc/listBindingByAccount");
    ASSERT_EQ(pages.size(), 4) << pages.join('\n').toStdString(); // 308 entries by 100
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("{\"pageNo\":%1,\"pageSize\":100}").arg(i + 1)))
            << pages[i].toStdString();

    std::map<std::string, ZerUV_DeviceInfo> byId;
    for (const ZerUV_DeviceInfo& info : g_infos.Items())
        byId[info.deviceId] = info;
    ASSERT_EQ(byId.size(), 3u);
    const ZerUV_DeviceInfo& nvr = byId["0020NVR00001"];
    EXPECT_STREQ(nvr.iotId, "iot-nvr");
    EXPECT_EQ(nvr.kind, 1);
    EXPECT_STREQ(nvr.name, "录像机");
    EXPECT_EQ(nvr.status, 1);
    EXPECT_STREQ(nvr.address, "10.0.0.5");
    EXPECT_EQ(nvr.port, 8000);
    EXPECT_EQ(nvr.alarmChannels, 4);
    EXPECT_EQ(nvr.channelCount, 300);
    const ZerUV_DeviceInfo& cam = byId["0010CAM00001"];
    EXPECT_EQ(cam.kind, 0);
    EXPECT_STREQ(cam.name, "Camera One");
    EXPECT_EQ(cam.channelCount, 1);
    EXPECT_STREQ(cam.address, "10.0.0.9");
    const ZerUV_DeviceInfo& sparse = byId["0120NVR00002"];
    EXPECT_EQ(sparse.kind, 1);
    EXPECT_EQ(sparse.status, 3);
    EXPECT_EQ(sparse.channelCount, 2);

    struct Case {
        const char* id;
        int channel;
        int result;
        const char* name;
        int status;
    };
    const Case cases[] = {
        {"0020NVR00001", 0, 0, "通道1", 1},     {"0020NVR00001", 4, 0, "大门", 3},
        {"0020NVR00001", 299, 0, "通道300", 1}, {"0020NVR00001", 300, -2, "", 0},
        {"0020NVR00001", -1, -2, "", 0},        {"0010CAM00001", 0, 0, "前门", 1},
        {"0120NVR00002", 4, 0, "five", 1},      {"0120NVR00002", 2, -2, "", 0},
        {"0030BOX00001", 0, -2, "", 0},         {"nobody", 0, -2, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.channel));
        ZerUV_ChannelInfo info{};
        ASSERT_EQ(ZerUV_GetChannelInfo(c.id, c.channel, &info), c.result);
        if (c.result == 0) {
            EXPECT_STREQ(info.name, c.name);
            EXPECT_EQ(info.status, c.status);
        }
    }
}

// The lines a developer follows on standard error while the list is fetched: the begin marks
// around the first page, each page's request id, a recorder, a new recorder, each recorder
// channel and the properties' answer.
TEST_F(CloudSdk, DeviceListTraceLines)
{
    Login();
    testing::internal::CaptureStderr();
    ASSERT_EQ(ZerUV_SearchDevice(&OnInfo, 7, 8), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    for (const char* line : {"GetDeviceList--begin\n", "GetDeviceList--begin111\n", "GetDeviceList--begin2222\n",
                             "GetDeviceList requestId = ", "GetDeviceList 11111\n", "GetDeviceList 222222\n",
                             "GetDeviceList 33333 id:0020NVR000015chlindex = 5\n",
                             "GetDeviceList 33333 iotid:", "GetDeviceList 33333 name:",
                             "Device AddChannel: chl=4,id=0020NVR000015,iotid=iot-nvr-ch5",
                             "queryDeviceProperty:return ret = "})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(CloudSdk, RecordPages)
{
    Login();
    struct Case {
        int channel;
        int64_t end;
        int capacity;
        int pages;
        int copied;
    };
    const Case cases[] = {
        {0, kRecordBase + 100000, 4, 3, 4},  // 25 recordings: pages of 10, 10 and 5
        {1, kRecordBase + 100000, 50, 2, 10}, // exactly 10: a second page comes back empty
        {0, kRecordBase + 960, 50, 1, 10},    // the next begin would pass the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        g_bed->ClearCalls();
        std::vector<ZerUV_RecordFile> files(static_cast<size_t>(c.capacity));
        std::memset(files.data(), 0, files.size() * sizeof(ZerUV_RecordFile));
        int32_t count = -1;
        ASSERT_EQ(ZerUV_QueryDeviceRecordFiles("0020NVR00001", c.channel, kRecordBase, c.end, 99, files.data(),
                                               c.capacity, &count),
                  0);
        EXPECT_EQ(count, c.copied);
        const QStringList pages = g_bed->Calls("QueryRecordList");
        EXPECT_EQ(pages.size(), c.pages) << pages.join('\n').toStdString();
        EXPECT_STREQ(files[0].name, "rec-1.mp4");
        EXPECT_EQ(files[0].begin, kRecordBase);
        EXPECT_EQ(files[0].end, kRecordBase + 60);
        EXPECT_EQ(files[0].size, 1048576);
        EXPECT_EQ(files[1].recordType, 1);
        if (pages.size() > 1) {
            // The second page begins one second after the tenth recording's end.
            EXPECT_TRUE(pages[1].contains(QStringLiteral("\"BeginTime\":%1").arg(kRecordBase + 9 * 100 + 61)))
                << pages[1].toStdString();
        }
    }
    int32_t count = 5;
    ZerUV_RecordFile file{};
    EXPECT_EQ(ZerUV_QueryDeviceRecordFiles("nobody", 0, 0, 1, 99, &file, 1, &count), -3);
    EXPECT_EQ(count, 0);
}

// The bound on the pages of one record query (a guard against a platform that never ends
// its pages) cuts nothing silently: a listing that reaches it with pages still to come
// names the cut in its trace and answers -1, with the records found so far handed back.
TEST_F(CloudSdk, RecordListingCutByThePageBound)
{
    struct Case {
        const char* bound;
        int channel;
        int result;
        int copied;
        int pages;
    };
    const Case cases[] = {
        {"2", 0, -1, 20, 2}, // 25 recordings, two pages allowed
        {"1", 1, -1, 10, 1}, // exactly 10: a full first page may have more behind it
        {"3", 0, 0, 25, 3},  // the third page is short and ends the listing within the bound
        {"1", 2, 0, 0, 1},   // nothing recorded: the empty first page ends it
    };
    struct Restore {
        ~Restore()
        {
            qunsetenv("ORVANE_CLOUDSDK_RECORD_PAGES");
            ZerUV_Cleanup();
        }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("bound ") + c.bound + " channel " + std::to_string(c.channel));
        qputenv("ORVANE_CLOUDSDK_RECORD_PAGES", c.bound);
        ZerUV_Cleanup(); // the bound is read when the platform is made
        ZerUV_Init(&OnStatus, 1, 2);
        Login();
        g_bed->ClearCalls();
        std::vector<ZerUV_RecordFile> files(30);
        int32_t count = -1;
        testing::internal::CaptureStderr();
        const int result = ZerUV_QueryDeviceRecordFiles("0020NVR00001", c.channel, kRecordBase, kRecordBase + 100000,
                                                        99, files.data(), 30, &count);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(count, c.copied);
        EXPECT_EQ(g_bed->Calls("QueryRecordList").size(), c.pages);
        const bool named = log.find("QueryRecordFiles:cut after " + std::string(c.bound) + " pages (" +
                                    std::to_string(c.copied) + " records)") != std::string::npos;
        EXPECT_EQ(named, c.result != 0) << log;
        if (c.copied > 0) {
            EXPECT_STREQ(files[0].name, "rec-1.mp4");
            EXPECT_STREQ(files[static_cast<size_t>(c.copied - 1)].name,
                         ("rec-" + std::to_string(c.copied) + ".mp4").c_str());
        }
    }
}

// The wait's limit holds for each answer, not for the whole listing: pages that each come in
// time are all listed, however long they take together.
TEST_F(CloudSdk, SlowRecordPagesAreAllListed)
{
    Login();
    // Three pages, each answered well within the 1500 ms limit, together well past it.
    ASSERT_TRUE(LvKitControl("latency 700"));
    std::vector<ZerUV_RecordFile> files(30);
    int32_t count = -1;
    const int result = ZerUV_QueryDeviceRecordFiles("0020NVR00001", 0, kRecordBase, kRecordBase + 100000, 99,
                                                    files.data(), 30, &count);
    ASSERT_TRUE(LvKitControl("latency 0"));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(count, 25);
    EXPECT_EQ(g_bed->Calls("QueryRecordList").size(), 3);
}

TEST_F(CloudSdk, EachAnswerEndsOnlyItsOwnWait)
{
    Login();
    // Slow answers, so that a PTZ command and an alarm-output query arrive while the record
    // query still waits for its pages: their answers must not end its wait.
    ASSERT_TRUE(LvKitControl("latency 200"));
    int32_t count = -1;
    std::vector<ZerUV_RecordFile> files(30);
    std::thread records([&] {
        ZerUV_QueryDeviceRecordFiles("0020NVR00001", 0, kRecordBase, kRecordBase + 100000, 99, files.data(), 30,
                                     &count);
    });
    // Started once the record query is on its way (its first page request is in the kit's log).
    while (g_bed->Calls("QueryRecordList").isEmpty())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int ptz = 1;
    uint64_t mask = 0;
    std::thread others([&] {
        ptz = ZerUV_PtzControl("0020NVR00001", 0, 2, 5, 1);
        ZerUV_QueryIOStatus("0020NVR00001", &mask);
    });
    records.join();
    others.join();
    ASSERT_TRUE(LvKitControl("latency 0"));
    EXPECT_EQ(count, 25) << "every page of the record query came in";
    EXPECT_EQ(g_bed->Calls("QueryRecordList").size(), 3);
    EXPECT_EQ(ptz, 0);
    EXPECT_EQ(mask, 5u);
}

TEST_F(CloudSdk, PtzStepsAndAlarmOutputs)
{
    Login();
    const std::pair<int, int> steps[] = {{11, 5}, {-1, 5}, {0, 0}, {10, 10}};
    for (const auto& step : steps) {
        g_bed->ClearCalls();
        ASSERT_EQ(ZerUV_PtzControl("0020NVR00001", 4, 2, step.first, 1), 0);
        const QStringList calls = g_bed->Calls("service iot-nvr-ch5 PTZActionControl");
        ASSERT_EQ(calls.size(), 1);
        EXPECT_TRUE(calls[0].contains(QStringLiteral("\"Step\":%1 ,").arg(step.second))) << calls[0].toStdString();
        EXPECT_TRUE(calls[0].contains("{\"ActionType\":2 ,")) << calls[0].toStdString();
        EXPECT_TRUE(calls[0].contains("\"Action\":1 , \"Position\":1}")) << calls[0].toStdString();
    }
    EXPECT_EQ(ZerUV_PtzControl("0020NVR00001", 300, 2, 5, 1), -2);
    EXPECT_EQ(ZerUV_PtzControl("nobody", 0, 2, 5, 1), -2);

    uint64_t mask = 99;
    ASSERT_EQ(ZerUV_QueryIOStatus("0020NVR00001", &mask), 1);
    EXPECT_EQ(mask, 5u); // channels 1 and 3 on; 65 is out of range
    ASSERT_EQ(ZerUV_IOControl("0020NVR00001", 2, 1), 1);
    ASSERT_EQ(ZerUV_QueryIOStatus("0020NVR00001", &mask), 1);
    EXPECT_EQ(mask, 7u);
    EXPECT_EQ(ZerUV_IOControl("nobody", 1, 1), 0);
    EXPECT_EQ(ZerUV_QueryIOStatus("nobody", &mask), 0);
}

TEST_F(CloudSdk, StatusChanges)
{
    Login();
    ASSERT_TRUE(LvKitControl("status iot-nvr-ch1 3"));
    ASSERT_TRUE(LvKitControl("status iot-nvr-ch1 3")); // the same again: no second report
    ASSERT_TRUE(LvKitControl("status iot-cam 3"));
    ASSERT_TRUE(g_status.Wait(2));
    ASSERT_TRUE(LvKitControl("status iot-nvr 3"));
    ASSERT_TRUE(LvKitControl(
        "property iot-nvr {\"params\":{\"items\":{\"SubDeviceInfo\":{\"value\":["
        "{\"SubDeviceChannel\":\"0020NVR000012\",\"SubDeviceState\":3},"
        "{\"SubDeviceChannel\":\"0020NVR000013\",\"SubDeviceState\":1},"
        "{\"SubDeviceChannel\":\"nope\",\"SubDeviceState\":3}]}}}}"));
    // A recorder with the sparse channels 1 and 5: the fifth reports as well as the first.
    ASSERT_TRUE(LvKitControl("status iot-nvr2-ch5 3"));
    ASSERT_TRUE(LvKitControl("status iot-nvr2-ch1 3"));
    ASSERT_TRUE(g_status.Wait(6));
    const auto items = g_status.Items();
    ASSERT_EQ(items.size(), 6u);
    const std::tuple<std::string, int, int> expected[] = {
        {"0020NVR00001", 0, 3}, {"0010CAM00001", 0, 3}, {"0020NVR00001", -1, 3}, {"0020NVR00001", 1, 3},
        {"0120NVR00002", 4, 3}, {"0120NVR00002", 0, 3}};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].deviceId, std::get<0>(expected[i])) << i;
        EXPECT_EQ(items[i].channel, std::get<1>(expected[i])) << i;
        EXPECT_EQ(items[i].status, std::get<2>(expected[i])) << i;
        EXPECT_EQ(items[i].lookup, 0) << "an export called from the callback answers";
    }
}

// A new device list rebuilds the alarm and status routing: every device and channel of the
// new list reports, each change and alarm once.
TEST_F(CloudSdk, RoutingFollowsTheNewDeviceList)
{
    Login();
    ASSERT_EQ(ZerUV_SearchDevice(&OnInfo, 7, 8), 0);
    ASSERT_EQ(ZerUV_SearchDevice(&OnInfo, 7, 8), 0);
    ASSERT_TRUE(LvKitControl("event iot-cam {\"id\":\"r\",\"params\":{\"identifier\":\"IntelligentAlarm\","
                             "\"value\":{\"EventList\":[{\"AlarmPicID\":\"\",\"EventTime\":\"1767225600000\","
                             "\"AlarmType\":3}]}}}"));
    ASSERT_TRUE(LvKitControl("status iot-nvr2-ch5 3"));
    ASSERT_TRUE(LvKitControl("status iot-nvr 3"));
    // Handled in the kit's order: once the last status is in, so is everything before it.
    ASSERT_TRUE(g_status.Wait(2));
    const auto statuses = g_status.Items();
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].deviceId, "0120NVR00002");
    EXPECT_EQ(statuses[0].channel, 4);
    EXPECT_EQ(statuses[1].deviceId, "0020NVR00001");
    EXPECT_EQ(statuses[1].channel, -1);
    const auto records = g_alarms.Items();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].eventId, "r1");
    EXPECT_STREQ(records[0].deviceId, "0010CAM00001");
}

// A channel's own property notice changes nothing and is traced; a status notice queued after
// it marks when it was handled.
TEST_F(CloudSdk, ChannelPropertiesAreOnlyTraced)
{
    Login();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(LvKitControl("property iot-nvr-ch1 {\"params\":{\"items\":{\"SubDeviceInfo\":{\"value\":["
                             "{\"SubDeviceChannel\":\"0020NVR000012\",\"SubDeviceState\":3}]}}}}"));
    ASSERT_TRUE(LvKitControl("status iot-cam 3"));
    const bool marked = g_status.Wait(1);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(marked);
    const auto items = g_status.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].deviceId, "0010CAM00001");
    EXPECT_NE(log.find("CChannel::onPropertyChange:: iotid = iot-nvr-ch1 id = 0020NVR000011 params:{"),
              std::string::npos)
        << log;
}

TEST_F(CloudSdk, EventsBecomeRecords)
{
    Login();
    // A device-level alarm whose iotId matches no channel gives nothing; the camera's own
    // channel reports its two events.
    ASSERT_TRUE(LvKitControl("event iot-nvr {\"id\":\"none\",\"params\":{\"identifier\":\"IntelligentAlarm\","
                             "\"value\":{\"EventList\":[{\"AlarmPicID\":\"\",\"EventTime\":\"1\",\"AlarmType\":3}]}}}"));
    ASSERT_TRUE(LvKitControl("event iot-cam {\"id\":\"abc\",\"params\":{\"identifier\":\"IntelligentAlarm\","
                             "\"value\":{\"EventList\":[{\"AlarmPicID\":\"\",\"EventTime\":\"1767225600999\","
                             "\"AlarmType\":3},{\"AlarmPicID\":\"\",\"EventTime\":\"1767225601000\",\"AlarmType\":12}]}}}"));
    ASSERT_TRUE(LvKitControl("event iot-nvr {\"id\":\"dev\",\"params\":{\"identifier\":\"DeviceStatusAlarm\","
                             "\"value\":{\"EventList\":[{\"AlarmTime\":\"12345\",\"AlarmList\":20012}]}}}"));
    // The recorder's records come from another thread than these three: they are asked
    // for once these are in, so that the order below holds.
    ASSERT_TRUE(g_alarms.Wait(3));
    ASSERT_TRUE(LvKitControl("event iot-nvr-ch3 {\"id\":\"n\",\"params\":{\"identifier\":\"IntelligentAlarm\","
                             "\"value\":{\"EventList\":[{\"AlarmPicID\":\"\",\"EventTime\":\"1767225600000\","
                             "\"AlarmType\":10001}]}}}"));
    ASSERT_TRUE(g_alarms.Wait(5));
    const auto records = g_alarms.Items();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_STREQ(records[0].eventId, "abc1");
    EXPECT_EQ(records[0].eventTime, 1767225600); // 999 ms cut, not rounded
    EXPECT_EQ(records[0].eventType, 3);
    EXPECT_STREQ(records[1].eventId, "abc2");
    EXPECT_EQ(records[1].eventTime, 1767225601);
    for (int i = 0; i < 2; ++i) {
        EXPECT_STREQ(records[i].deviceId, "0010CAM00001");
        EXPECT_STREQ(records[i].iotId, "iot-cam");
        EXPECT_EQ(records[i].channel, 0);
        EXPECT_EQ(records[i].pictureCount, 0);
    }
    EXPECT_STREQ(records[2].deviceId, "0020NVR00001");
    EXPECT_EQ(records[2].channel, -1);
    EXPECT_EQ(records[2].eventTime, 12345);
    EXPECT_EQ(records[2].eventType, 20012);
    // The recorder channel's event came back through the recorder's event list.
    EXPECT_STREQ(records[3].eventId, "nvr-ev-1");
    EXPECT_STREQ(records[3].deviceId, "0020NVR00001");
    EXPECT_STREQ(records[3].iotId, "iot-nvr-ch3");
    EXPECT_EQ(records[3].channel, 2);
    EXPECT_EQ(records[3].eventType, 10001);
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 3;
    local.tm_min = 4;
    local.tm_sec = 5;
    local.tm_isdst = -1;
    EXPECT_EQ(records[3].eventTime, static_cast<int64_t>(std::mktime(&local)));
    EXPECT_STREQ(records[4].eventId, "nvr-ev-2");
    EXPECT_EQ(records[4].channel, 5);
    EXPECT_EQ(g_bed->Calls("api /vision/customer/nvr/event/query").size(), 1);
    // The devices' alarms reach the host queued to the platform's thread; the recorder's event
    // list is answered on the kit's thread, which hands its records over there and then.
    std::map<std::string, std::thread::id> threadOf;
    for (const auto& delivered : g_alarmThreads.Items())
        threadOf[delivered.first] = delivered.second;
    ASSERT_EQ(threadOf.size(), 5u);
    EXPECT_EQ(threadOf["abc1"], threadOf["dev1"]);
    EXPECT_NE(threadOf["abc1"], std::this_thread::get_id());
    EXPECT_EQ(threadOf["nvr-ev-1"], threadOf["nvr-ev-2"]);
    EXPECT_NE(threadOf["nvr-ev-1"], threadOf["abc1"]);
    EXPECT_NE(threadOf["nvr-ev-1"], std::this_thread::get_id());
    for (const ZerUV_AlarmRecord& record : records) {
        EXPECT_TRUE(TailZero(record.eventId, sizeof record.eventId));
        EXPECT_TRUE(TailZero(record.deviceId, sizeof record.deviceId));
        EXPECT_TRUE(TailZero(record.iotId, sizeof record.iotId));
        EXPECT_EQ(record.reserved, 0);
        EXPECT_TRUE(AllZero(&record, offsetof(ZerUV_AlarmRecord, picture), offsetof(ZerUV_AlarmRecord, eventType)));
    }
}

TEST_F(CloudSdk, AlarmPictures)
{
    Login();
    const QByteArray full = QByteArray("\xff\xd8 full picture ") + QByteArray(5000, 'F');
    const QByteArray thumb = QByteArray("\xff\xd8 thumbnail ") + QByteArray(700, 'T');
    ASSERT_TRUE(g_bed->WritePictures(full, thumb));
    const QString folder = QFileInfo(QDir::currentPath()).canonicalFilePath() + "/iot-cam";
    QDir(folder).removeRecursively();
    auto event = [](const char* id, const QStringList& pictures) {
        QString list;
        for (const QString& picture : pictures)
            list += QStringLiteral("%1{\"AlarmPicID\":\"%2\",\"EventTime\":\"1767225600000\",\"AlarmType\":1}")
                        .arg(list.isEmpty() ? "" : ",", picture);
        const QString line = QStringLiteral("event iot-cam {\"id\":\"%1\",\"params\":{\"identifier\":"
                                            "\"IntelligentAlarm\",\"value\":{\"EventList\":[%2]}}}")
                                 .arg(id, list);
        return LvKitControl(line.toUtf8().constData());
    };
    // Two alarms of one notice arrive in the same millisecond.
    ASSERT_TRUE(event("two", {"pic-both", "pic-thumb"}));
    ASSERT_TRUE(event("bad", {"pic-badfull", "pic-http", "pic-big", "pic-slow", "pic-unknown"}));
    ASSERT_TRUE(g_alarms.Wait(7));
    std::map<std::string, ZerUV_AlarmRecord> byId;
    for (const ZerUV_AlarmRecord& record : g_alarms.Items())
        byId[record.eventId] = record;
    ASSERT_EQ(byId.size(), 7u);

    const ZerUV_AlarmRecord& both = byId["two1"];
    ASSERT_EQ(both.pictureCount, 2);
    EXPECT_EQ(both.picture[0].kind, 0);
    EXPECT_EQ(both.picture[1].kind, 1);
    EXPECT_EQ(ReadFile(QString::fromUtf8(both.picture[0].path)), full);
    EXPECT_EQ(ReadFile(QString::fromUtf8(both.picture[1].path)), thumb);
    EXPECT_TRUE(QString::fromUtf8(both.picture[0].path).startsWith(folder + "/")) << both.picture[0].path;
    EXPECT_TRUE(QString::fromUtf8(both.picture[0].path).endsWith("_0.jpg"));

    const ZerUV_AlarmRecord& thumbOnly = byId["two2"];
    ASSERT_EQ(thumbOnly.pictureCount, 1);
    EXPECT_EQ(thumbOnly.picture[0].kind, 1);
    EXPECT_NE(QString::fromUtf8(thumbOnly.picture[0].path), QString::fromUtf8(both.picture[1].path));
    EXPECT_EQ(ReadFile(QString::fromUtf8(thumbOnly.picture[0].path)), thumb);
    EXPECT_TRUE(AllZero(&thumbOnly.picture[1], 0, sizeof thumbOnly.picture[1]));

    const ZerUV_AlarmRecord& badFull = byId["bad1"];
    ASSERT_EQ(badFull.pictureCount, 1);
    EXPECT_EQ(badFull.picture[0].kind, 1);
    const QString failed = QString::fromUtf8(badFull.picture[0].path).replace("_1.jpg", "_0.jpg");
    EXPECT_FALSE(QFile::exists(failed)) << "a failed transfer leaves no file";
    // Plain http and file addresses, a picture over the cap, a stalled transfer and an
    // unknown picture: delivered without pictures.
    for (const char* id : {"bad2", "bad3", "bad4", "bad5"}) {
        EXPECT_EQ(byId[id].pictureCount, 0) << id;
        EXPECT_TRUE(AllZero(&byId[id], offsetof(ZerUV_AlarmRecord, picture), offsetof(ZerUV_AlarmRecord, eventType)))
            << id;
    }
    const QStringList left = QDir(folder).entryList({"*_0.jpg", "*_1.jpg"}, QDir::Files);
    EXPECT_TRUE(left.isEmpty());
    QStringList written;
    for (const QFileInfo& day : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        written += QDir(day.filePath()).entryList(QDir::Files);
    EXPECT_EQ(written.size(), 4) << written.join(' ').toStdString();
    QDir(folder).removeRecursively();
}

// Signed picture addresses are secrets: every trace line that names one shows it without its
// user info and query, and the pictures still come.
TEST_F(CloudSdk, SignedPictureAddressesStayOutOfTheLog)
{
    Login();
    const QByteArray full = QByteArray("\xff\xd8 signed full ") + QByteArray(3000, 'S');
    const QByteArray thumb = QByteArray("\xff\xd8 signed thumb ") + QByteArray(300, 's');
    ASSERT_TRUE(g_bed->WritePictures(full, thumb));
    const QString folder = QFileInfo(QDir::currentPath()).canonicalFilePath() + "/iot-cam";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(LvKitControl("event iot-cam {\"id\":\"sig\",\"params\":{\"identifier\":\"IntelligentAlarm\","
                             "\"value\":{\"EventList\":[{\"AlarmPicID\":\"pic-signed\",\"EventTime\":"
                             "\"1767225600000\",\"AlarmType\":1}]}}}"));
    const bool delivered = g_alarms.Wait(1);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(delivered);
    const ZerUV_AlarmRecord record = g_alarms.Items()[0];
    ASSERT_EQ(record.pictureCount, 2);
    EXPECT_EQ(ReadFile(QString::fromUtf8(record.picture[0].path)), full);
    EXPECT_EQ(ReadFile(QString::fromUtf8(record.picture[1].path)), thumb);
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
    EXPECT_EQ(log.find("reader"), std::string::npos) << log;
    const std::string base = "https://127.0.0.1:" + std::to_string(g_bed->port()) + "/pictures/";
    const std::string safeFull = base + "full.jpg?…";
    const std::string safeThumb = base + "thumb.jpg?…";
    for (const std::string& line :
         {"downloadAlarmPicture:return ret = {\"pictureList\":[{\"iotId\":\"iot-cam\",\"pictureId\":\"pic-signed\","
          "\"pictureUrl\":\"" + safeFull + "\",\"thumbUrl\":\"" + safeThumb + "\"}]}",
          "downloadAlarmPicture:Encoded picUrl = " + safeFull + "\n",
          "downloadAlarmPicture:picUrl = " + safeFull + " , thumbUrl = " + safeThumb + "\n",
          "onSignalAlarmPictureUrlComplted: iotid = iot-cam , picId = pic-signed , picUrl = " + safeFull + "\n",
          "startDownload: " + safeFull + "\n", "startDownload: " + safeThumb + "\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    QDir(folder).removeRecursively();
}

TEST_F(CloudSdk, TalkAndSession)
{
    Login();
    EXPECT_EQ(ZerUV_StartTalk("0010CAM00001"), 1);
    EXPECT_EQ(g_bed->Calls("intercom start iot-cam").size(), 1);
    ASSERT_TRUE(LvKitControl("intercom refuse"));
    EXPECT_EQ(ZerUV_StartTalk("0010CAM00001"), 0);
    ASSERT_TRUE(g_exceptions.Wait(1));
    EXPECT_EQ(g_exceptions.Items()[0], 2);
    EXPECT_EQ(ZerUV_StartTalk("nobody"), 1);
    ZerUV_StopTalk();
    EXPECT_EQ(g_bed->Calls("intercom stop").size(), 1);

    g_exceptions.Clear();
    ASSERT_TRUE(LvKitControl("sessionlost"));
    ASSERT_TRUE(g_exceptions.Wait(1)); // the watch finds the session gone
    EXPECT_EQ(g_exceptions.Items()[0], 3);
    Login();
    g_exceptions.Clear();
    ASSERT_TRUE(LvKitControl("credentialinvalid"));
    ASSERT_TRUE(g_exceptions.Wait(1));
    EXPECT_EQ(g_exceptions.Items()[0], 3);
    EXPECT_EQ(ZerUV_Logout(), 0);
}

namespace {
struct Frame {
    int32_t handle;
    int32_t flag;
    uint64_t user;
    QByteArray head;
};
Collector<Frame> g_frames;
void OnFrame(int32_t handle, const uint8_t* data, int32_t size, int32_t flag, uint64_t user)
{
    g_frames.Add({handle, flag, user, QByteArray(reinterpret_cast<const char*>(data), std::min(size, 8))});
}
} // namespace

TEST_F(CloudSdk, PlayersDeliverFrames)
{
    Login();
    g_frames.Clear();
    const uint64_t user = 0x1122334455667788ULL;
    const int64_t live = ZerUV_Realplay("0010CAM00001", 0, 0, &OnFrame, user);
    ASSERT_GT(live, 0);
    ASSERT_TRUE(g_frames.Wait(12));
    ZerUV_Stop(live);
    int pictures = 0, flagged = 0;
    for (const Frame& frame : g_frames.Items()) {
        EXPECT_EQ(frame.user, user);
        EXPECT_EQ(frame.handle, static_cast<int32_t>(live));
        if (frame.flag) {
            ++flagged;
        } else {
            ++pictures;
            EXPECT_TRUE(frame.head.startsWith(QByteArray("\x00\x00\x00\x01\x09", 5))) << frame.head.toHex().constData();
        }
    }
    EXPECT_GE(pictures, 10);
    EXPECT_GE(flagged, 1);

    // Playback times reach the kit as the seconds they are.
    const int64_t begin = kRecordBase + 12345, end = kRecordBase + 23456;
    const int64_t playback = ZerUV_Playback("0020NVR00001", 0, 0, begin, end, &OnFrame, user);
    ASSERT_GT(playback, live);
    EXPECT_EQ(g_bed->Calls(QStringLiteral("vod source iot-nvr-ch1 %1 %2 0 0").arg(begin).arg(end)).size(), 1);
    EXPECT_EQ(ZerUV_Playback_Pause(playback), 0);
    EXPECT_EQ(ZerUV_Playback_Resume(playback), 0);
    EXPECT_EQ(ZerUV_Playback_SetSpeed(playback, 3), 0);
    EXPECT_TRUE(g_bed->Calls("vod speed").isEmpty()) << "code 3 calls nothing";
    EXPECT_EQ(ZerUV_Playback_Pause(live), 0);
    EXPECT_EQ(g_bed->Calls("vod pause").size(), 1) << "a live handle is not paused";
    EXPECT_EQ(ZerUV_Stop(playback), 0);
    EXPECT_EQ(ZerUV_Stop(playback), 0);

    EXPECT_EQ(ZerUV_Realplay("0010CAM00001", 0, 2, &OnFrame, user), -1) << "no source for stream type 2";
    EXPECT_EQ(ZerUV_Realplay("nobody", 0, 0, &OnFrame, user), -3);
    EXPECT_EQ(ZerUV_Playback("nobody", 0, 0, begin, end, &OnFrame, user), -3);
    const int64_t again = ZerUV_Realplay("0120NVR00002", 4, 1, &OnFrame, user);
    EXPECT_GT(again, playback);
    ZerUV_Stop(again);
}

namespace {
struct WholeFrame {
    int32_t flag;
    QByteArray bytes;
};
Collector<WholeFrame> g_whole;
void OnWholeFrame(int32_t, const uint8_t* data, int32_t size, int32_t flag, uint64_t)
{
    g_whole.Add({flag, QByteArray(reinterpret_cast<const char*>(data), size)});
}
int64_t Read64(const QByteArray& b, int at)
{
    int64_t v;
    std::memcpy(&v, b.constData() + at, 8);
    return v;
}
int32_t Read32(const QByteArray& b, int at)
{
    int32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}
} // namespace

// A channel's sound comes as sound frames, each just before its picture: a 24-byte head
// (codec 1 G.711 mu-law, 8000 Hz, one channel, the media time in ms) and 40 ms of the
// channel's track; live and recorded alike. A stream without sound has no sound frame.
TEST_F(CloudSdk, SoundFramesCarryTheirCodecAndMediaTime)
{
    QFile tone(TonePath(1));
    REQUIRE_OR_SKIP(tone.open(QIODevice::ReadOnly) && tone.size() >= 320, "the build's tones (ffmpeg at build time)");
    const QByteArray track = tone.readAll();
    Login();
    struct Case {
        const char* what;
        bool live;
    };
    for (const Case c : {Case{"live", true}, Case{"playback", false}}) {
        SCOPED_TRACE(c.what);
        g_whole.Clear();
        const int64_t handle = c.live ? ZerUV_Realplay("0020NVR00001", 1, 0, &OnWholeFrame, 0)
                                      : ZerUV_Playback("0020NVR00001", 1, 0, kRecordBase, kRecordBase + 60,
                                                       &OnWholeFrame, 0);
        ASSERT_GT(handle, 0);
        ASSERT_TRUE(g_whole.Wait(40));
        ZerUV_Stop(handle);
        const std::vector<WholeFrame> frames = g_whole.Items();
        std::vector<int64_t> stamps;
        QByteArray sound;
        for (size_t i = 0; i < frames.size(); ++i) {
            const WholeFrame& f = frames[i];
            if (f.flag != 2)
                continue;
            SCOPED_TRACE(i);
            ASSERT_EQ(f.bytes.size(), 24 + 320);
            EXPECT_EQ(Read32(f.bytes, 0), 1) << "G.711 mu-law";
            EXPECT_EQ(Read32(f.bytes, 4), 8000);
            EXPECT_EQ(Read32(f.bytes, 8), 1);
            stamps.push_back(Read64(f.bytes, 16));
            sound += f.bytes.mid(24);
            EXPECT_TRUE((track + track).contains(f.bytes.mid(24))) << "40 ms of the channel's track";
            if (i + 1 == frames.size())
                continue; // the stream stopped before its picture
            EXPECT_EQ(frames[i + 1].flag, 0) << "its picture follows";
            EXPECT_TRUE(frames[i + 1].bytes.startsWith(QByteArray("\x00\x00\x00\x01\x09", 5)));
        }
        ASSERT_GE(stamps.size(), 15u);
        for (size_t i = 1; i < stamps.size(); ++i)
            EXPECT_EQ(stamps[i] - stamps[i - 1], 40) << i;
        std::vector<int16_t> samples;
        testsupport::appendMulaw(reinterpret_cast<const uint8_t*>(sound.constData()), static_cast<size_t>(sound.size()),
                                 &samples);
        EXPECT_NEAR(testsupport::toneLevel(samples, ToneOf(1), 8000), 0.125, 0.02);
        EXPECT_LT(testsupport::toneLevel(samples, ToneOf(0), 8000), 0.01);
    }

    g_whole.Clear();
    const int64_t camera = ZerUV_Realplay("0010CAM00001", 0, 0, &OnWholeFrame, 0);
    ASSERT_GT(camera, 0);
    ASSERT_TRUE(g_whole.Wait(20));
    ZerUV_Stop(camera);
    for (const WholeFrame& f : g_whole.Items())
        EXPECT_NE(f.flag, 2) << "the camera sends no sound";
}

TEST_F(CloudSdk, NeverAnsweringCloudEndsEveryWait)
{
    Login();
    ASSERT_TRUE(LvKitControl("silent on"));
    ZerUV_RecordFile file{};
    int32_t count = -1;
    EXPECT_EQ(ZerUV_QueryDeviceRecordFiles("0020NVR00001", 0, kRecordBase, kRecordBase + 1000, 99, &file, 1, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ZerUV_PtzControl("0020NVR00001", 0, 2, 5, 1), 0);
    uint64_t mask = 1;
    EXPECT_EQ(ZerUV_QueryIOStatus("0020NVR00001", &mask), 1);
    EXPECT_EQ(mask, 0u) << "the previous state when the query is not answered";
    EXPECT_EQ(ZerUV_StartTalk("0010CAM00001"), 0);
    EXPECT_EQ(ZerUV_SearchDevice(&OnInfo, 7, 8), 0);
    EXPECT_EQ(ZerUV_Login("alice", "s3cret"), -1);
    EXPECT_EQ(ZerUV_Logout(), 0);
}

TEST_F(CloudSdk, ExportsFromAThreadWithoutEventLoop)
{
    Login();
    int result = 1;
    ZerUV_ChannelInfo info{};
    std::thread([&] { result = ZerUV_GetChannelInfo("0020NVR00001", 0, &info); }).join();
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(info.name, "通道1");
}

TEST(CloudTimeZones, Table)
{
    const std::pair<int, int> cases[] = {{28800, 13}, {20700, 9}, {-12600, 23}, {0, 0}, {46800, 19},
                                         {-43200, 32}, {50400, -1}, {3000, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(cloudsdk::TimeZoneIndexOf(c.first), c.second) << c.first;
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    const std::pair<const char*, int> zones[] = {{"Asia/Kathmandu", 9}, {"Pacific/Kiritimati", -1}, {"UTC", 0}};
    for (const auto& zone : zones) {
        setenv("TZ", zone.first, 1);
        tzset();
        EXPECT_EQ(cloudsdk::LocalTimeZoneIndex(), zone.second) << zone.first;
    }
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Short limits, so that the cases that wait them out stay quick.
    qputenv("ORVANE_CLOUDSDK_POST_MS", "1500");
    qputenv("ORVANE_CLOUDSDK_KIT_MS", "1500");
    qputenv("ORVANE_CLOUDSDK_PTZ_MS", "1500");
    qputenv("ORVANE_CLOUDSDK_WATCH_MS", "300");
    qputenv("ORVANE_CLOUDSDK_TRANSFER_MS", "2000");
    QCoreApplication app(argc, argv);
    // The alarm pictures go under the working folder, as they go under the program's own:
    // a folder of this process's own.
    testsupport::ScratchFolder work("cloudsdk-work");
    if (!QDir::setCurrent(QString::fromStdString(work.path())))
        return 1;
    CloudTestBed bed;
    if (!bed.StartCloud())
        return 1;
    g_bed = &bed;
    const int result = RUN_ALL_TESTS();
    ZerUV_Cleanup();
    ZerUV_Cleanup(); // harmless twice
    g_bed = nullptr;
    return result;
}
