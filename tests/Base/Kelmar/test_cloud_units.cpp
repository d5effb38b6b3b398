// clouddevice's tables without cloudsdk: the alarm translation (plain reports, intelligent
// events and their picture), the login-handle counter and the alarm queue's order.
#include "NoThreadsLeft.h"
#include "CloudAlarmQueue.h"
#include "CloudDeviceTable.h"
#include "PlusCallBack.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using namespace clouddevice;

namespace {

struct Report {
    std::string channel; // "message", "text" or "picture"
    int32_t kind;
    int32_t hostId;
    std::vector<uint8_t> bytes;
};

std::mutex g_mutex;
std::condition_variable g_cv;
std::vector<Report> g_reports;

void Record(const char* channel, int32_t kind, int32_t hostId, const void* data, int32_t length)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto* bytes = static_cast<const uint8_t*>(data);
    g_reports.push_back({channel, kind, hostId, std::vector<uint8_t>(bytes, bytes + length)});
    g_cv.notify_all();
}

void OnMessage(int32_t kind, int32_t hostId, const void* buffer, int32_t length, int32_t, void*)
{
    Record("message", kind, hostId, buffer, length);
}
void OnText(int32_t kind, int32_t hostId, const void* records, int32_t length, void*)
{
    Record("text", kind, hostId, records, length);
}
void OnPicture(int32_t kind, int32_t hostId, const void* records, int32_t length, void*)
{
    Record("picture", kind, hostId, records, length);
}

bool WaitReports(size_t count)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    return g_cv.wait_for(lock, std::chrono::seconds(20), [&] { return g_reports.size() >= count; });
}

std::vector<Report> TakeReports()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<Report> taken;
    taken.swap(g_reports);
    return taken;
}

ZerUV_AlarmRecord Alarm(const char* device, int32_t channel, int32_t type, int pictures = 0)
{
    ZerUV_AlarmRecord record;
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.deviceId, device);
    record.channel = channel;
    record.eventType = type;
    record.eventTime = 1767225600;
    record.pictureCount = pictures;
    for (int i = 0; i < pictures; ++i) {
        record.picture[i].kind = i;
        std::snprintf(record.picture[i].path, sizeof record.picture[i].path, "/pictures/%d.jpg", i);
    }
    return record;
}

int32_t Read32(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

class CloudUnits : public ::testing::Test {
protected:
    void SetUp() override
    {
        TakeReports();
        kelmar::PlusCallBack* frame = kelmar::PlusCallBack::Instance();
        frame->SetMessageCallback(&OnMessage, nullptr);
        frame->SetIntelligentCallbacks(&OnText, &OnPicture);
        CloudDeviceTable& table = CloudDeviceTable::Instance();
        table.ClearDeviceTable();
        ZerUV_DeviceInfo info{};
        std::strcpy(info.deviceId, "0020NVR00001");
        info.status = 1;
        table.Store(info);
        table.SetDeviceLogin("0020NVR00001", 100777, 42);
        kelmar::LoginInfo login;
        login.hostId = 42;
        login.loginHandle = 100777;
        frame->AddLogin(login);
    }
};

// Without a thread for its worker the alarm queue is not made, and Create says so instead of
// throwing into the host through SDK_Init.
TEST(CloudQueueThreads, CreateFailsWhenNoWorkerCanBeStarted)
{
    KELMAR_EXPECT_ZERO_WHERE_NO_THREAD_STARTS([] { return CloudAlarmQueue::Create() ? 1 : 0; }) << "1: reported made";
}

} // namespace

TEST_F(CloudUnits, PlainAlarmsSetOneFlagOfTheArray)
{
    struct Case {
        int32_t type;
        int32_t channel;
        int32_t kind;
    };
    for (const Case& c : {Case{10006, 5, 2}, Case{20012, 0, 5}, Case{20010, 255, 6}}) {
        TranslateCloudAlarm(Alarm("0020NVR00001", c.channel, c.type));
        const auto reports = TakeReports();
        ASSERT_EQ(reports.size(), 1u) << c.type;
        EXPECT_EQ(reports[0].channel, "message");
        EXPECT_EQ(reports[0].kind, c.kind);
        EXPECT_EQ(reports[0].hostId, 42);
        ASSERT_EQ(reports[0].bytes.size(), 256u);
        for (size_t i = 0; i < 256; ++i)
            EXPECT_EQ(reports[0].bytes[i], i == static_cast<size_t>(c.channel) ? 1 : 0) << c.type << " byte " << i;
    }
    // Channels the array can not hold, unknown types, unknown or logged-out devices: nothing.
    TranslateCloudAlarm(Alarm("0020NVR00001", 300, 10006));
    TranslateCloudAlarm(Alarm("0020NVR00001", -1, 10006));
    TranslateCloudAlarm(Alarm("0020NVR00001", 0, 11007));
    TranslateCloudAlarm(Alarm("0099NOBODY00", 0, 10006));
    CloudDeviceTable::Instance().ClearDeviceLogin(100777);
    TranslateCloudAlarm(Alarm("0020NVR00001", 0, 10006));
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(CloudUnits, IntelligentEventsAndTheirPicture)
{
    struct Case {
        int32_t type;
        int32_t kind;
        size_t size;
        int32_t code;
        int32_t subCode;
    };
    const Case cases[] = {
        {1, 17, sizeof(SDK_IntelliEvent), 650, 655},      {11008, 17, sizeof(SDK_IntelliEvent), 650, 655},
        {3, 14, sizeof(SDK_IntelliEventItem), 449, 449},  {10008, 16, sizeof(SDK_IntelliEvent), 201, 201},
        {12003, 17, sizeof(SDK_IntelliEvent), 650, 652},  {11023, 14, sizeof(SDK_IntelliEventItem), 447, 447},
        {13001, 17, sizeof(SDK_IntelliEvent), 500, 500},
    };
    int32_t previous = 0;
    for (const Case& c : cases) {
        TranslateCloudAlarm(Alarm("0020NVR00001", 3, c.type));
        const auto reports = TakeReports();
        ASSERT_EQ(reports.size(), 1u) << c.type;
        EXPECT_EQ(reports[0].channel, "text");
        EXPECT_EQ(reports[0].kind, c.kind);
        ASSERT_EQ(reports[0].bytes.size(), c.size);
        EXPECT_EQ(Read32(reports[0].bytes, 0), c.code);
        EXPECT_EQ(Read32(reports[0].bytes, 4), c.subCode);
        EXPECT_EQ(Read32(reports[0].bytes, 8), 3);
        const int32_t number = Read32(reports[0].bytes, 12);
        if (previous) {
            EXPECT_EQ(number, previous + 1) << "consecutive events, consecutive numbers";
        }
        previous = number;
    }
    // Two pictures: the event, then one picture record with the first path and the same
    // number and time text.
    TranslateCloudAlarm(Alarm("0020NVR00001", 4, 1, 2));
    const auto reports = TakeReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].channel, "picture");
    EXPECT_EQ(reports[1].kind, 19);
    ASSERT_EQ(reports[1].bytes.size(), sizeof(SDK_EventPicture));
    const auto* event = reinterpret_cast<const SDK_IntelliEvent*>(reports[0].bytes.data());
    const auto* picture = reinterpret_cast<const SDK_EventPicture*>(reports[1].bytes.data());
    EXPECT_EQ(picture->channel, 4);
    EXPECT_EQ(picture->sequence, event->sequence);
    EXPECT_STREQ(picture->eventTime, event->eventTime);
    EXPECT_EQ(picture->pictureLength, 128);
    EXPECT_EQ(picture->isPath, 1);
    EXPECT_STREQ(picture->path, "/pictures/0.jpg");
}

// However many pictures an event has, the host gets the event and, when there is at least
// one, exactly one picture record with the first picture's path.
TEST_F(CloudUnits, AnEventWithOnePictureKeepsIt)
{
    struct Case {
        int pictures;
        size_t reports;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 2}}) {
        TranslateCloudAlarm(Alarm("0020NVR00001", 2, 10008, c.pictures));
        const auto reports = TakeReports();
        ASSERT_EQ(reports.size(), c.reports) << c.pictures << " pictures";
        EXPECT_EQ(reports[0].channel, "text");
        if (c.reports < 2)
            continue;
        EXPECT_EQ(reports[1].channel, "picture") << c.pictures << " pictures";
        ASSERT_EQ(reports[1].bytes.size(), sizeof(SDK_EventPicture));
        const auto* picture = reinterpret_cast<const SDK_EventPicture*>(reports[1].bytes.data());
        EXPECT_EQ(picture->channel, 2);
        EXPECT_STREQ(picture->path, "/pictures/0.jpg") << c.pictures << " pictures";
    }
}

TEST(CloudTable, LoginHandlesWrap)
{
    CloudDeviceTable& table = CloudDeviceTable::Instance();
    int32_t first = table.NextLoginHandle();
    int32_t last = first;
    // Run the counter to the top of its range.
    while (last != 200000)
        last = table.NextLoginHandle();
    EXPECT_GE(first, 100001);
    EXPECT_EQ(table.NextLoginHandle(), 100001);
    EXPECT_EQ(table.NextLoginHandle(), 100002);
}

// A device reported twice in one search (a late answer of the search before among them) is
// found once, with its latest report.
TEST(CloudTable, ADeviceReportedTwiceIsFoundOnce)
{
    CloudDeviceTable& table = CloudDeviceTable::Instance();
    table.ClearFound();
    ZerUV_DeviceInfo nvr{};
    std::snprintf(nvr.deviceId, sizeof nvr.deviceId, "0020NVR00001");
    ZerUV_DeviceInfo camera{};
    std::snprintf(camera.deviceId, sizeof camera.deviceId, "0010CAM00001");
    table.AddFound(nvr);
    table.AddFound(camera);
    nvr.channelCount = 300;
    table.AddFound(nvr);
    const std::vector<ZerUV_DeviceInfo> found = table.TakeFound();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_STREQ(found[0].deviceId, "0020NVR00001");
    EXPECT_EQ(found[0].channelCount, 300) << "the latest report stands";
    EXPECT_STREQ(found[1].deviceId, "0010CAM00001");
    EXPECT_TRUE(table.TakeFound().empty());
}

TEST_F(CloudUnits, QueueKeepsArrivalOrder)
{
    CloudAlarmQueue::Create();
    for (int channel = 0; channel < 10; ++channel)
        CloudAlarmQueue::Offer(Alarm("0020NVR00001", channel, 10006));
    ASSERT_TRUE(WaitReports(10));
    const auto reports = TakeReports();
    for (size_t i = 0; i < reports.size(); ++i)
        EXPECT_EQ(reports[i].bytes[i], 1) << i;
    CloudAlarmQueue::Destroy();
    CloudAlarmQueue::Offer(Alarm("0020NVR00001", 1, 10006)); // after clean-up: dropped
    EXPECT_TRUE(TakeReports().empty());
}
