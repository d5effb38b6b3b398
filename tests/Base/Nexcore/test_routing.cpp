// How posted records reach the processors and how answers come back.
#include "NexcoreHarness.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <mutex>

using namespace nextest;

namespace {

using Routing = NexcoreTest;

// Every processor sees every record and acts only on its own codes, whatever range the code
// falls in; codes outside every range, and codes no processor acts on yet, get no answer.
TEST_F(Routing, EachCodeIsAnsweredByTheProcessorThatKnowsIt)
{
    struct Case {
        int32_t code;
        bool answered;
        int32_t result;
    };
    const Case cases[] = {
        {0, false, 0},
        {150, false, 0},
        {2000, false, 0},
        {-5, false, 0},
        {103, false, 0},                                        // data-centre range, no handler
        {LOT_RealMonitor_StartRealPlay, true, PROTO_ERR_PARAM}, // live view: no device id
        {203, false, 0},                                        // live-view range, no handler
        {223, false, 0},
        {LOT_Playback_SearchRecordFile, true, PROTO_ERR_PARAM}, // playback: no device id
        {LOT_PTZ_PtzDirectionControl, true, PROTO_ERR_PARAM},   // PTZ: no device id
        {604, false, 0},                                        // PTZ range, no handler
        {LOT_VoiceTalk_StartTalk, true, PROTO_ERR_PARAM},       // voice talk: no device id
        {LOT_Alarm_ControlAlarmOut, true, PROTO_ERR_NO_DEVICE},  // alarm output of no device
        {LOT_Decode_PollingControl, true, PROTO_ERR_PARAM},            // decoder: no device id
        {LOT_FaceCompare_NotSupported, true, PROTO_ERR_FAILED},   // face compare: not supported
        {LOT_DataCenter_DeviceAction, true, PROTO_ERR_PARAM},   // data centre, in its own range
        {LOT_DataCenter_UpgradeDevice, true, PROTO_ERR_PARAM},  // decoder range, data centre acts
        {LOT_DataCenter_CancelUpgradeDevice, true, PROTO_ERR_PARAM},
        {LOT_Alarm_QueryHistoryAlarmEx, true, PROTO_ERR_NO_DEVICE},  // alarm range, face compare acts
        {LOT_Alarm_ReleaseHistoryAlarm, true, PROTO_ERR_NO_DEVICE},
    };
    for (const Case& c : cases) {
        const Dorv_Proto_t record = MakeRecord(c.code, NextTag());
        const std::vector<Notice> replies = RepliesTo(record);
        if (!c.answered) {
            EXPECT_TRUE(replies.empty()) << "code " << c.code;
            continue;
        }
        ASSERT_EQ(replies.size(), 1u) << "code " << c.code;
        EXPECT_EQ(replies[0].record.nParam2, c.result) << "code " << c.code;
    }
}

TEST_F(Routing, FaceHistoryRequestsEchoTheirLoginFields)
{
    Dorv_Proto_t query = MakeRecord(LOT_Alarm_QueryHistoryAlarmEx, NextTag());
    query.llValue2 = 0x1234;
    const Notice queryReply = Request(query);
    EXPECT_EQ(queryReply.record.nParam2, PROTO_ERR_NO_DEVICE);
    EXPECT_EQ(queryReply.record.llValue1, 0x1234);

    Dorv_Proto_t release = MakeRecord(LOT_Alarm_ReleaseHistoryAlarm, NextTag());
    release.nParam7 = 77;
    const Notice releaseReply = Request(release);
    EXPECT_EQ(releaseReply.record.nParam2, PROTO_ERR_NO_DEVICE);
    EXPECT_EQ(releaseReply.record.nParam7, 77);
}

TEST_F(Routing, QueuedRequestIsAnsweredOnTheOutputThread)
{
    const Dorv_Proto_t record = MakeRecord(LOT_DataCenter_DeviceAction, NextTag());
    const Notice reply = Request(record);
    EXPECT_NE(reply.thread, std::this_thread::get_id());
    EXPECT_NE(reply.thread, std::thread::id());
}

TEST_F(Routing, SynchronousRequestIsAnsweredBeforePostReturns)
{
    // Fill the queues first: the synchronous request must not wait behind them.
    for (int i = 0; i < 50; ++i) {
        const Dorv_Proto_t queued = MakeRecord(LOT_DataCenter_DeviceAction, NextTag());
        ASSERT_EQ(nexcore->PostMsg(&queued, 0), 0);
    }
    const Dorv_Proto_t record = MakeRecord(LOT_DataCenter_CancelUpgradeDevice, NextTag());
    ASSERT_EQ(nexcore->PostMsg(&record, 1), 0);
    const std::vector<Notice> replies = sink.WithCode(LOT_DataCenter_CancelUpgradeDevice);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].record.nParam1, record.nParam1);
    EXPECT_EQ(replies[0].record.nParam2, PROTO_ERR_PARAM);
    EXPECT_EQ(replies[0].thread, std::this_thread::get_id());
}

TEST_F(Routing, PostedRecordIsNeverWritten)
{
    Dorv_Proto_t record = MakeLogin("127.0.0.1", 9000, "", "", "3", NextTag());
    record.szDevId[255] = 'x';  // no terminator: Nexcore forces its own
    const Dorv_Proto_t before = record;
    EXPECT_EQ(nexcore->PostMsg(&record, 1), 0);
    EXPECT_EQ(std::memcmp(&before, &record, sizeof(record)), 0);
}

// Records are handled one at a time in the order they were posted, and a burst is carried
// through without being dropped.
TEST_F(Routing, BurstIsAnsweredCompletelyAndInOrder)
{
    constexpr int kBurst = 300;
    const int32_t first = NextTag();
    for (int i = 0; i < kBurst; ++i) {
        Dorv_Proto_t record = MakeRecord(LOT_DataCenter_DeviceAction, first + 1 + i);
        ASSERT_EQ(nexcore->PostMsg(&record, 0), 0);
    }
    ASSERT_TRUE(sink.WaitFor([&](const std::vector<Notice>& all) {
        return std::count_if(all.begin(), all.end(), [&](const Notice& n) {
                   return n.record.nParam1 > first && n.record.nParam1 <= first + kBurst;
               }) == kBurst;
    }));
    int32_t expected = first + 1;
    for (const Notice& n : sink.All()) {
        if (n.record.nParam1 > first && n.record.nParam1 <= first + kBurst) {
            EXPECT_EQ(n.record.nParam1, expected++);
        }
    }
}

TEST_F(Routing, BurstOfLoginsRegistersEveryDevice)
{
    constexpr int kDevices = 200;
    for (int i = 0; i < kDevices; ++i)
        relaydouble::AddDevice(ScriptedDevice("127.0.0.1", 10000 + i));
    for (int i = 0; i < kDevices; ++i) {
        const Dorv_Proto_t login =
            MakeLogin("127.0.0.1", 10000 + i, "admin", "secret", std::to_string(i + 1), 5000 + i);
        ASSERT_EQ(nexcore->PostMsg(&login, 0), 0);
    }
    ASSERT_TRUE(sink.WaitFor([&](const std::vector<Notice>& all) {
        return std::count_if(all.begin(), all.end(), [](const Notice& n) {
                   return n.record.nMsgId == LOT_DataCenter_LoginDevice;
               }) == kDevices;
    }));
    int32_t expected = 5000;
    for (const Notice& n : sink.WithCode(LOT_DataCenter_LoginDevice)) {
        EXPECT_EQ(n.record.nParam1, expected++);
        EXPECT_EQ(n.record.nParam2, 0);
    }
    for (int i = 0; i < kDevices; ++i) {
        int online = -1;
        ASSERT_EQ(nexcore->GetDeviceState(std::to_string(i + 1).c_str(), &online, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(online, 1);
    }
}

std::mutex g_logMutex;
std::vector<std::string> g_log;

void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.push_back(message.toStdString());
}

// Starts the capture from an empty log: a line an earlier run of the test left must not count.
QtMessageHandler StartCapture()
{
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_log.clear();
    }
    return qInstallMessageHandler(&CaptureLog);
}

std::vector<std::string> SlowLines()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::vector<std::string> lines;
    for (const std::string& line : g_log) {
        if (line.find("slow slow slow!!!!!!!!!!!!!!") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// A processor that holds the router for more than two seconds leaves one line in the debug
// log naming the code and the synchronous flag. A queued login only waits in the data
// centre's own queue, so it holds nobody up.
TEST_F(Routing, HandlerThatHoldsTheRouterIsLogged)
{
    const QtMessageHandler previous = StartCapture();
    relaydouble::AddDevice(ScriptedDevice("127.0.0.1", 8000));
    relaydouble::SetLoginDelay(2100);

    EXPECT_EQ(Request(MakeLogin("127.0.0.1", 8000, "admin", "secret", "1", NextTag())).record.nParam2, 0);
    EXPECT_TRUE(SlowLines().empty());

    const Dorv_Proto_t login = MakeLogin("127.0.0.1", 8000, "admin", "secret", "2", NextTag());
    EXPECT_EQ(nexcore->PostMsg(&login, 1), 0);
    qInstallMessageHandler(previous);
    const std::vector<std::string> lines = SlowLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("401 1"), std::string::npos) << lines[0];
}

}  // namespace
