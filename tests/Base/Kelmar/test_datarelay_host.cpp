// Datarelay as the host of the device plug-ins: it loads hikdevice by manufacturer kind and
// turns its callbacks into the device-event and alarm-data callbacks that Nexcore registers.
#include "AlarmTracker.h"
#include "DatarelayHost.h"
#include "HikTestBed.h"
#include "IDatarelay.h"
#include "TestClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <vector>

namespace {

struct Received {
    Recorder recorder;
    struct Event {
        int32_t kind;
        std::vector<int32_t> words;  // connection and alarm data
        int32_t handle = 0, subKind = 0;
        std::vector<uint8_t> bytes;  // stream and talk data
    };
    std::vector<Event> events;
    std::vector<std::pair<int, std::vector<uint8_t>>> alarmData;

    std::vector<Event> Of(int32_t kind)
    {
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        std::vector<Event> found;
        for (const auto& e : events)
            if (e.kind == kind)
                found.push_back(e);
        return found;
    }
};

void OnDeviceEvent(DatarelayDeviceEvent event, void* user)
{
    auto* r = static_cast<Received*>(user);
    Received::Event e{event.nKind, {}, 0, 0, {}};
    if (event.nKind == DATARELAY_EVENT_CONNECTION) {
        const auto* d = static_cast<const DatarelayConnectionData*>(event.pData);
        e.words = {d->nHandle, d->nReserved, d->nState};
    } else if (event.nKind == DATARELAY_EVENT_ALARM) {
        const auto* d = static_cast<const DatarelayAlarmEventData*>(event.pData);
        e.words = {d->nHandle, d->nChannel, d->nSubKind, d->nState};
    } else if (event.nKind == DATARELAY_EVENT_PROGRESS) {
        const auto* d = static_cast<const DatarelayProgressData*>(event.pData);
        e.handle = d->nHandle;
        e.words = {d->nPercent};
    } else if (event.nKind == DATARELAY_EVENT_LIVE_STREAM || event.nKind == DATARELAY_EVENT_TALK_AUDIO ||
               event.nKind == DATARELAY_EVENT_PLAYBACK) {
        const auto* d = static_cast<const DatarelayStreamData*>(event.pData);
        e.handle = d->nHandle;
        e.subKind = d->nSubKind;
        const auto* bytes = static_cast<const uint8_t*>(d->pData);
        e.bytes.assign(bytes, bytes + d->nLength);
    }
    r->recorder.Add([&] { r->events.push_back(std::move(e)); });
}

void OnAlarmData(int kind, int handle, const void* payload, int size, void* user)
{
    auto* r = static_cast<Received*>(user);
    const auto* bytes = static_cast<const uint8_t*>(payload);
    r->recorder.Add([&] { r->alarmData.emplace_back(kind * 1000 + handle, std::vector<uint8_t>(bytes, bytes + size)); });
}

const char* const kDevices = R"([device]
address = 127.0.0.1
port = 8000
user = admin
password = right-pass
serial = SIM-HIK-0002
device_type = 7
analog_channels = 4
first_analog = 1
ip_channels = 2
first_ip = 33
alarm_inputs = 4
alarm_outputs = 2
stream = sample.h264
frame_interval_ms = 2
recording = 1, 1, 2024-05-01 08:00:00, 2024-05-01 09:00:00, rec_0800, 2048000, C7
recording = 1, 0, 2024-05-01 09:00:00, 2024-05-01 10:00:00, rec_0900, 1024000
)";

class DatarelayHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ::setenv("ORVANE_HIKDEVICE_ALARM_LISTEN", "127.0.0.1:0", 1);
        dir = std::make_unique<TempDir>();
        sample = MakeH264Sample(dir->Path());
        ASSERT_FALSE(sample.empty());
        sim = LoadSim();
        char error[256] = {};
        ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "devices.txt", kDevices).c_str(), error, sizeof error))
            << error;
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        ASSERT_EQ(0, InitDatarelay());
        relay = CreateDatarelay();
        ASSERT_NE(nullptr, relay);
        ASSERT_EQ(0, relay->Init(OnDeviceEvent, OnAlarmData, OnAlarmData, nullptr, &received));
    }
    void TearDown() override
    {
        EXPECT_EQ(0, relay->Uninit());
        EXPECT_EQ(0, DestroyDatarelay(relay));
        EXPECT_EQ(0, UninitDatarelay());
        sim.SetOnline("127.0.0.1", 8000, 1);
    }

    int Login(const char* password, int manufactory, int* error)
    {
        DeviceLoginInfo info;
        std::memset(&info, 0, sizeof info);
        std::strcpy(info.szDeviceId, "17");
        info.nIsLogin = 1;
        info.nAddingMode = 1;
        std::strcpy(info.szAddress, "127.0.0.1");
        info.nPort = 8000;
        std::strcpy(info.szUser, "admin");
        std::strcpy(info.szPassword, password);
        info.nManufactory = manufactory;
        return relay->LoginDevice(&info, error);
    }

    static std::unique_ptr<TempDir> dir;
    static std::string sample;
    static SimApi sim;
    IDatarelay* relay = nullptr;
    Received received;
};

std::unique_ptr<TempDir> DatarelayHostTest::dir;
std::string DatarelayHostTest::sample;
SimApi DatarelayHostTest::sim;

TEST_F(DatarelayHostTest, LoginsByManufacturerKind)
{
    int error = 0;
    EXPECT_EQ(-9998, Login("wrong", 3, &error)) << "the main program's code for a wrong password";
    EXPECT_EQ(3001, error) << "the vendor's error through the plug-in";
    EXPECT_EQ(DATARELAY_ERR_NOT_SUPPORTED, Login("right-pass", 7, &error)) << "no plug-in serves kind 7";
    EXPECT_EQ(DATARELAY_ERR_PARAM, relay->LoginDevice(nullptr, &error));

    const int handle = Login("right-pass", 3, &error);
    ASSERT_GE(handle, 1);
    EXPECT_EQ(0, error);
    char model[DATARELAY_MODEL_TEXT_SIZE], serial[DATARELAY_SERIAL_TEXT_SIZE];
    int channels = 0, inputs = 0, v1 = 0, v2 = 0, v3 = 0;
    ASSERT_EQ(0, relay->GetDeviceInfo(handle, &error, model, &channels, &inputs, serial, &v3, &v1, &v2));
    EXPECT_EQ(6, channels);
    EXPECT_EQ(4, inputs);
    EXPECT_STREQ("SIM-HIK-0002", serial);
    EXPECT_EQ(7, v2);
    std::vector<unsigned char> names(6 * DATARELAY_CHANNEL_INFO_SIZE, 0xEE);
    ASSERT_EQ(0, relay->GetChannelInfo(handle, 6, names.data()));
    EXPECT_STREQ("Camera 01", reinterpret_cast<const char*>(names.data()));
    EXPECT_STREQ("Camera 34", reinterpret_cast<const char*>(names.data() + 5 * DATARELAY_CHANNEL_INFO_SIZE));
    EXPECT_EQ(0, relay->PtzControl(handle, 4, &error, 16, 0, 0, 3, 0));
    EXPECT_NE(std::string::npos, sim.Log().find("NET_DVR_PTZPreset_Other channel=33 command=8 preset=3"));
    EXPECT_EQ(0, relay->SetAlarmOutput(handle, 1, 1));
    EXPECT_EQ(0, relay->LogoutDevice(handle, &error));
    EXPECT_EQ(DATARELAY_ERR_NO_SESSION, relay->LogoutDevice(handle, &error));
    EXPECT_EQ(DATARELAY_ERR_NO_SESSION, relay->GetDeviceInfo(handle, &error, model, &channels, &inputs, serial, &v3, &v1, &v2));
}

// The host object behind the interface; its type information stays inside the library, so
// the sanitizer's check of the dynamic type is left out here.
__attribute__((no_sanitize("vptr"))) std::size_t LiveContextsOf(IDatarelay* relay)
{
    return static_cast<CDatarelayHost*>(relay)->LiveContextCount();
}

// hikdevice answers every decoder export with a constant 0: a hik device logged in as a
// decoder must not have its wall requests read as done.
TEST_F(DatarelayHostTest, WallRequestsOfAFamilyWithoutAWallAreRefused)
{
    int error = 0;
    const int handle = Login("right-pass", 3, &error);
    ASSERT_GT(handle, 0);
    std::vector<uint8_t> block(400 * 4, 0);
    char output[256] = "1";
    int value = 0;
    const int32_t rect[4] = {0, 0, 100, 100};
    const intptr_t r = reinterpret_cast<intptr_t>(rect);
    EXPECT_EQ(DATARELAY_ERR_NOT_SUPPORTED, relay->DecoderEnableNode(handle, reinterpret_cast<intptr_t>(block.data()), 4, &value));
    EXPECT_EQ(DATARELAY_ERR_NOT_SUPPORTED, relay->DecoderBlockCommand(handle, block.data()));
    EXPECT_EQ(DATARELAY_ERR_NOT_SUPPORTED, relay->DecoderTextCommand(handle, output, 1));
    EXPECT_EQ(DATARELAY_ERR_NOT_SUPPORTED, relay->DecoderWindowControl(handle, r, output, &value));
    EXPECT_EQ(DATARELAY_ERR_NOT_SUPPORTED, relay->DecoderWindowCommand(handle, r, output, 1));
    EXPECT_EQ(DATARELAY_ERR_NOT_SUPPORTED, relay->DecoderSetWindowState(handle, output, 1));
    EXPECT_EQ(DATARELAY_ERR_NOT_SUPPORTED, relay->DecoderPlayChannel(handle, 1, 0, 1, output));
    EXPECT_EQ(DATARELAY_ERR_NOT_SUPPORTED, relay->DecoderClearWindows(handle, 2, 0, output));
    EXPECT_EQ(DATARELAY_ERR_NOT_SUPPORTED, relay->DecoderSendScene(handle, 3, &value, 0, output, 0));
    EXPECT_EQ(0, value) << "no window id was made up";
}

TEST_F(DatarelayHostTest, LiveStreamReachesTheDeviceEventCallback)
{
    int error = 0;
    const int handle = Login("right-pass", 3, &error);
    ASSERT_GE(handle, 1);
    RealplayParam param{};
    std::strcpy(reinterpret_cast<char*>(param.data), "17");
    const int32_t channel = 1, window = 0, streamType = 0;
    std::memcpy(param.data + 128, &channel, 4);
    std::memcpy(param.data + 132, &window, 4);
    std::memcpy(param.data + 136, &streamType, 4);
    const int play = relay->StartRealPlay(handle, param, &error);
    ASSERT_GE(play, 1);
    std::ifstream in(sample, std::ios::binary | std::ios::ate);
    const size_t sampleSize = static_cast<size_t>(in.tellg());
    ASSERT_TRUE(received.recorder.WaitFor([&] {
        size_t bytes = 0;
        for (const auto& e : received.events)
            bytes += e.kind == DATARELAY_EVENT_LIVE_STREAM && e.subKind == 2 ? e.bytes.size() : 0;
        return bytes > sampleSize;
    }, 20000));
    EXPECT_EQ(0, relay->StopRealpaly(play, &error));
    EXPECT_EQ(DATARELAY_ERR_NO_SESSION, relay->StopRealpaly(play, &error));
    const auto events = received.Of(DATARELAY_EVENT_LIVE_STREAM);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(1, events[0].subKind);
    EXPECT_EQ(40u, events[0].bytes.size());
    const std::string path = dir->Path() + "/relayed.h264";
    {
        std::ofstream out(path, std::ios::binary);
        for (size_t i = 1; i < events.size(); ++i) {
            EXPECT_EQ(play, events[i].handle);
            EXPECT_EQ(2, events[i].subKind);
            out.write(reinterpret_cast<const char*>(events[i].bytes.data()), std::streamsize(events[i].bytes.size()));
        }
    }
    EXPECT_GE(CountDecodedFrames(path), 50);
    EXPECT_EQ(DATARELAY_ERR_NO_SESSION, relay->StartRealPlay(999, param, &error));

    // Starting and stopping again and again keeps one context, not one per start.
    for (int i = 0; i < 20; ++i) {
        const int again = relay->StartRealPlay(handle, param, &error);
        ASSERT_GE(again, 1);
        ASSERT_EQ(0, relay->StopRealpaly(again, &error));
    }
    EXPECT_EQ(1u, LiveContextsOf(relay));
}

TEST_F(DatarelayHostTest, AlarmStartsAndDerivedEndsAndTheDeviceDropping)
{
    int error = 0;
    const int handle = Login("right-pass", 3, &error);
    ASSERT_GE(handle, 1);
    const int64_t t0 = testclock::Now();
    HCSDK_AlarmInfo alarm;
    std::memset(&alarm, 0, sizeof alarm);
    alarm.alarmType = 3; // motion
    alarm.channels[2] = 1;
    alarm.channels[33] = 1; // first IP channel: host channel 4
    ASSERT_EQ(1, sim.RaiseAlarm("127.0.0.1", 8000, &alarm));
    ASSERT_EQ(0, sim.Flush(5000));
    auto alarms = received.Of(DATARELAY_EVENT_ALARM);
    ASSERT_EQ(2u, alarms.size());
    EXPECT_EQ((std::vector<int32_t>{handle, 2, 3, 1}), alarms[0].words);
    EXPECT_EQ((std::vector<int32_t>{handle, 4, 3, 1}), alarms[1].words);
    // Reported again: no second start.
    ASSERT_EQ(1, sim.RaiseAlarm("127.0.0.1", 8000, &alarm));
    ASSERT_EQ(0, sim.Flush(5000));
    EXPECT_EQ(2u, received.Of(DATARELAY_EVENT_ALARM).size());
    // The plug-in's ageing clears the flags; the host turns that into ends.
    testclock::Set(t0 + 6);
    ASSERT_TRUE(received.recorder.WaitFor([&] {
        size_t n = 0;
        for (const auto& e : received.events)
            n += e.kind == DATARELAY_EVENT_ALARM;
        return n >= 4;
    }));
    alarms = received.Of(DATARELAY_EVENT_ALARM);
    EXPECT_EQ((std::vector<int32_t>{handle, 2, 3, 2}), alarms[2].words);
    EXPECT_EQ((std::vector<int32_t>{handle, 4, 3, 2}), alarms[3].words);

    const uint8_t record[12] = {9, 8, 7};
    ASSERT_EQ(1, sim.RaiseDeviceRecord("127.0.0.1", 8000, record, sizeof record));
    ASSERT_EQ(0, sim.Flush(5000));
    {
        std::lock_guard<std::mutex> guard(received.recorder.Mutex());
        ASSERT_EQ(1u, received.alarmData.size());
        EXPECT_EQ(18 * 1000 + handle, received.alarmData[0].first);
        EXPECT_EQ(12u, received.alarmData[0].second.size());
    }

    ASSERT_EQ(1, sim.RaiseException("127.0.0.1", 8000, HCSDK_EXCEPTION_LINK_LOST, 0));
    ASSERT_EQ(0, sim.Flush(5000));
    const auto connection = received.Of(DATARELAY_EVENT_CONNECTION);
    ASSERT_EQ(1u, connection.size());
    EXPECT_EQ(handle, connection[0].words[0]);
    EXPECT_LT(connection[0].words[2], 0);
    alarms = received.Of(DATARELAY_EVENT_ALARM);
    EXPECT_EQ((std::vector<int32_t>{handle, 0, 22, 1}), alarms.back().words) << "device offline";
}

TEST_F(DatarelayHostTest, TalkAudioBothWays)
{
    int error = 0;
    const int handle = Login("right-pass", 3, &error);
    ASSERT_GE(handle, 1);
    const int talk = relay->StartTalk(handle, 0, nullptr);
    ASSERT_GE(talk, 1);
    std::vector<uint8_t> pcm(2 * 1280, 0);
    EXPECT_EQ(2560, relay->SendTalkData(talk, nullptr, pcm.data(), int(pcm.size())));
    // The stand-in numbers its talks itself; find the device side of this one.
    int32_t deviceTalk = -1;
    for (int32_t t = 0; t < 64 && deviceTalk < 0; ++t)
        if (sim.ReceivedTalkData(t, nullptr, 0) == 160)
            deviceTalk = t;
    ASSERT_GE(deviceTalk, 0);
    std::vector<uint8_t> frames(240, 0x55);
    ASSERT_EQ(0, sim.SendDeviceAudio(deviceTalk, frames.data(), uint32_t(frames.size()), 1));
    ASSERT_EQ(0, sim.Flush(5000));
    const auto audio = received.Of(DATARELAY_EVENT_TALK_AUDIO);
    ASSERT_EQ(3u, audio.size());
    EXPECT_EQ(talk, audio[0].handle);
    EXPECT_EQ(1280u, audio[0].bytes.size());
    EXPECT_EQ(0, relay->StopTalk(talk, nullptr));
    EXPECT_EQ(DATARELAY_ERR_NO_SESSION, relay->SendTalkData(talk, nullptr, pcm.data(), 1280));
}

int64_t Epoch(int y, int mo, int d, int h)
{
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

TEST_F(DatarelayHostTest, RecordSearchAndPlayback)
{
    int error = 0;
    const int handle = Login("right-pass", 3, &error);
    ASSERT_GE(handle, 1);
    RecordSearchCondition condition{};
    std::strcpy(reinterpret_cast<char*>(condition.data), "17");
    const int32_t channel = 0, type = 5;
    const int64_t from = Epoch(2024, 5, 1, 0), to = Epoch(2024, 5, 2, 0);
    std::memcpy(condition.data + 64, &channel, 4);
    const int32_t fileKind = 1;
    std::memcpy(condition.data + 68, &fileKind, 4);
    std::memcpy(condition.data + 72, &type, 4);
    std::memcpy(condition.data + 80, &from, 8);
    std::memcpy(condition.data + 88, &to, 8);
    int sequence = 1;
    {
        // The caller's room is honoured: one descriptor asked for, one written, the next
        // untouched; no room at all is refused.
        std::vector<RecordFileDescriptor> room(2);
        std::memset(room[1].data, 0x5A, sizeof room[1].data);
        int count = 1;
        ASSERT_EQ(1, relay->SearchRecordFiles(handle, 0, 0, condition, &sequence, room.data(), &count));
        EXPECT_EQ(1, count);
        EXPECT_EQ(std::vector<unsigned char>(sizeof room[1].data, 0x5A),
                  std::vector<unsigned char>(room[1].data, room[1].data + sizeof room[1].data));
        count = 0;
        EXPECT_EQ(DATARELAY_ERR_PARAM, relay->SearchRecordFiles(handle, 0, 0, condition, &sequence, room.data(), &count));
    }
    std::vector<RecordFileDescriptor> results(100);
    int count = static_cast<int>(results.size());
    ASSERT_EQ(2, relay->SearchRecordFiles(handle, 0, 0, condition, &sequence, results.data(), &count));
    ASSERT_EQ(2, count);
    int64_t start = 0, end = 0;
    std::memcpy(&start, results[0].data + 16, 8);
    std::memcpy(&end, results[0].data + 24, 8);
    EXPECT_EQ(Epoch(2024, 5, 1, 8), start);
    EXPECT_EQ(Epoch(2024, 5, 1, 9), end);
    EXPECT_STREQ("rec_0800", reinterpret_cast<const char*>(results[0].data + 100));
    EXPECT_STREQ("C7", reinterpret_cast<const char*>(results[0].data + 32));

    // By file: the search result with play kind 1.
    RecordFileDescriptor file = results[1];
    const int32_t byFile = 1;
    std::memcpy(file.data, &byFile, 4);
    const int play = relay->StartPlaybackByFile(handle, file, &sequence);
    ASSERT_GE(play, 1);
    ASSERT_TRUE(received.recorder.WaitFor([&] {
        for (const auto& e : received.events)
            if (e.kind == DATARELAY_EVENT_PROGRESS && e.handle == play && e.words[0] == 100)
                return true;
        return false;
    }, 20000));
    const auto data = received.Of(DATARELAY_EVENT_PLAYBACK);
    ASSERT_GT(data.size(), 2u);
    EXPECT_EQ(1, data[0].subKind);
    EXPECT_EQ(40u, data[0].bytes.size());
    for (const auto& e : data)
        EXPECT_EQ(play, e.handle);
    EXPECT_EQ(2, data.back().subKind);
    EXPECT_EQ(0, relay->PausePlayback(play, &sequence, 1));
    EXPECT_EQ(0, relay->SetPlaybackSpeed(play, 1, 4));
    EXPECT_NE(std::string::npos, sim.Log().find("command=6"));
    EXPECT_EQ(0, relay->StopPlayback(play, &sequence));
    EXPECT_EQ(DATARELAY_ERR_NO_SESSION, relay->StopPlayback(play, &sequence));

    // By time, then a seek to another time on the same play handle.
    RecordFileDescriptor range{};
    const int64_t rangeStart = Epoch(2024, 5, 1, 8), rangeEnd = Epoch(2024, 5, 1, 10);
    std::memcpy(range.data + 16, &rangeStart, 8);
    std::memcpy(range.data + 24, &rangeEnd, 8);
    const int byTime = relay->StartPlaybackByTime(handle, 0, 0, range, &sequence);
    ASSERT_GE(byTime, 1);
    EXPECT_EQ(0, relay->SyncPlayback(byTime, &sequence, 0, 0, -1, Epoch(2024, 5, 1, 9)));
    EXPECT_EQ(0, relay->StopPlayback(byTime, &sequence));
    const int64_t never = Epoch(2023, 1, 1, 0);
    std::memcpy(range.data + 16, &never, 8);
    std::memcpy(range.data + 24, &never, 8);
    EXPECT_LT(relay->StartPlaybackByTime(handle, 0, 0, range, &sequence), 0);
}

// A flag-array source reports the state of the whole kind: two channels on together start
// once each however often the record is repeated, a flag that drops ends its channel only,
// and a new start after that end is a second start.
TEST(AlarmTracker, TwoChannelsOfOneKindOnTogether)
{
    AlarmTracker tracker;
    const uint8_t both[4] = {0, 1, 1, 0};
    const uint8_t first[4] = {0, 1, 0, 0};
    const uint8_t none[4] = {0, 0, 0, 0};
    const struct {
        const uint8_t* flags;
        std::vector<std::pair<int32_t, int32_t>> changes; // channel, state
    } steps[] = {
        {both, {{1, 1}, {2, 1}}},
        {both, {}},
        {both, {}},
        {first, {{2, 2}}},
        {first, {}},
        {both, {{2, 1}}},
        {none, {{1, 2}, {2, 2}}},
    };
    int64_t now = 100;
    for (const auto& step : steps) {
        std::vector<std::pair<int32_t, int32_t>> seen;
        for (const AlarmChange& change : tracker.Report(1, 3, step.flags, 4, now++)) {
            EXPECT_EQ(3, change.subKind);
            seen.emplace_back(change.channel, change.state);
        }
        EXPECT_EQ(step.changes, seen) << "report at " << now - 1;
    }
}

TEST(AlarmTracker, StartOnlySourcesEndFiveSecondsAfterTheLastReport)
{
    AlarmTracker tracker;
    tracker.SetStartOnly(1, true);
    const uint8_t on[4] = {0, 1, 0, 0};
    const uint8_t off[4] = {0, 0, 0, 0};
    auto changes = tracker.Report(1, 3, on, 4, 100);
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(1, changes[0].channel);
    EXPECT_EQ(1, changes[0].state);
    EXPECT_TRUE(tracker.Report(1, 3, off, 4, 101).empty()) << "a start-only source never ends by a clear flag";
    EXPECT_TRUE(tracker.Report(1, 3, on, 4, 103).empty());
    EXPECT_TRUE(tracker.Age(108).empty());
    changes = tracker.Age(109);
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(2, changes[0].state);
    EXPECT_EQ(3, changes[0].subKind);
    // Disk alarms concern the whole device; unknown kinds are ignored.
    const uint8_t disks[32] = {0, 0, 1};
    changes = tracker.Report(1, 5, disks, 32, 200);
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(20, changes[0].subKind);
    EXPECT_EQ(0, changes[0].channel);
    EXPECT_TRUE(tracker.Report(1, 8, disks, 32, 200).empty());
    tracker.Forget(1);
    EXPECT_TRUE(tracker.Age(1000).empty());
}

} // namespace
