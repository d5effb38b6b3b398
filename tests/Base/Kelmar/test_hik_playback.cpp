// Record search and playback through hikdevice.
#include "HikFixture.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <ctime>
#include <fstream>

namespace {

SDK_Time T(int y, int mo, int d, int h, int mi, int s)
{
    return SDK_Time{0, y, mo, d, h, mi, s};
}

class HikPlaybackTest : public HikPluginTest {
protected:
    int32_t Search(int32_t login, int32_t channel, int32_t type, int32_t max, std::vector<SDK_RecordFile>* out,
                   uint8_t cardFlag = 0, const char* card = nullptr)
    {
        const SDK_Time start = T(2024, 5, 1, 0, 0, 0);
        const SDK_Time end = T(2024, 5, 1, 23, 59, 59);
        out->assign(8, SDK_RecordFile{});
        int32_t count = -1;
        const int32_t result = api.SDK_QueryRecordFile(login, channel, type, &start, &end, max, out->data(), &count,
                                                       0, 0, cardFlag, card, 0);
        if (result == 0)
            out->resize(static_cast<size_t>(count));
        return result;
    }
};

TEST_F(HikPlaybackTest, SearchMapsTypesNamesSizesAndTimes)
{
    const int32_t login = LoginMain();
    std::vector<SDK_RecordFile> files;
    ASSERT_EQ(0, Search(login, 0, 5, 8, &files));
    ASSERT_EQ(3u, files.size());
    struct Expect {
        const char* name;
        int32_t type;
        int32_t kib;
        int hour;
        const char* card;
    } expected[] = {{"ch01_0800", 2, 2048, 8, "CARD1"}, {"ch01_0900", 1, 1024, 9, ""}, {"ch01_1000", 4, 1, 10, ""}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(276, files[i].size);
        EXPECT_EQ(0, files[i].channel);
        EXPECT_STREQ(expected[i].name, files[i].fileName);
        EXPECT_EQ(expected[i].type, files[i].recordType);
        EXPECT_EQ(expected[i].kib, files[i].fileSize);
        EXPECT_STREQ(expected[i].card, files[i].cardNumber);
        EXPECT_EQ(2024, files[i].startTime.year);
        EXPECT_EQ(5, files[i].startTime.month);
        EXPECT_EQ(expected[i].hour, files[i].startTime.hour);
        EXPECT_EQ(expected[i].hour + 1, files[i].endTime.hour);
    }
    // Host types narrow the vendor search; the IP channel has its own recordings.
    struct TypeCase {
        int32_t hostType;
        const char* vendorType;
        size_t found;
    } types[] = {{1, "type=2", 1}, {2, "type=1", 1}, {3, "type=4", 0}, {4, "type=0", 1}, {0, "type=255", 3}};
    for (const TypeCase& c : types) {
        SCOPED_TRACE(c.hostType);
        sim.ClearCallLog();
        ASSERT_EQ(0, Search(login, 0, c.hostType, 8, &files));
        EXPECT_EQ(c.found, files.size());
        EXPECT_NE(std::string::npos, sim.Log().find(std::string("channel=1 ") + c.vendorType));
    }
    ASSERT_EQ(0, Search(login, 4, 5, 8, &files));
    ASSERT_EQ(1u, files.size());
    EXPECT_STREQ("ip33_0800", files[0].fileName);
    EXPECT_EQ(4, files[0].channel);
    // Limits, the card filter and the unsearchable type.
    ASSERT_EQ(0, Search(login, 0, 5, 2, &files));
    EXPECT_EQ(2u, files.size());
    ASSERT_EQ(0, Search(login, 0, 5, 0, &files));
    EXPECT_EQ(0u, files.size());
    ASSERT_EQ(0, Search(login, 0, 5, 8, &files, 1, "CARD1"));
    ASSERT_EQ(1u, files.size());
    EXPECT_STREQ("ch01_0800", files[0].fileName);
    sim.ClearCallLog();
    EXPECT_EQ(SDK_ERR_RECORD_SEARCH, Search(login, 0, 6, 8, &files));
    EXPECT_EQ(std::string::npos, sim.Log().find("FindFile")) << "type 6 never reaches the device";
    EXPECT_EQ(SDK_ERR_RECORD_SEARCH, Search(login, 12, 5, 8, &files));
}

TEST_F(HikPlaybackTest, BusyDeviceStillDeliversEveryRecord)
{
    const int32_t login = api.SDK_Login(9, kMainAddress, kBusyPort, "admin", "second", nullptr, 0);
    ASSERT_GE(login, 0);
    std::vector<SDK_RecordFile> files;
    ASSERT_EQ(0, Search(login, 0, 5, 8, &files));
    ASSERT_EQ(2u, files.size());
    EXPECT_STREQ("busy_0900", files[1].fileName);
}

TEST_F(HikPlaybackTest, SearchGivesUpAfterTwentySecondsWithoutARecord)
{
    const int32_t login = api.SDK_Login(10, kMainAddress, kStuckPort, "admin", "stuck", nullptr, 0);
    ASSERT_GE(login, 0);
    std::vector<SDK_RecordFile> files;
    std::atomic<bool> done{false};
    int32_t result = -1;
    std::thread search([&] {
        result = Search(login, 0, 5, 8, &files);
        done = true;
    });
    // The device never stops searching: time runs on until the plug-in gives up.
    const int64_t start = testclock::Now();
    while (!done) {
        testclock::Advance(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    search.join();
    EXPECT_EQ(0, result);
    EXPECT_TRUE(files.empty());
    EXPECT_GT(testclock::Now() - start, 20);
    EXPECT_NE(std::string::npos, sim.Log().find("NET_DVR_FindFile_V30 channel=1"));
}

void OnStream(int32_t kind, const void* record, void* user)
{
    auto* events = static_cast<HostEvents*>(user);
    HostEvents::StreamData data;
    data.kind = kind;
    if (kind == SDK_STREAM_POSITION) {
        const auto* r = static_cast<const SDK_PositionRecord*>(record);
        data.first = r->size;
        data.hostHandle = r->hostHandle;
        data.position = r->position;
    } else {
        const auto* r = static_cast<const SDK_StreamRecord*>(record);
        data.first = r->size;
        data.hostHandle = r->hostHandle;
        data.dataType = r->dataType;
        data.bytes.assign(r->data, r->data + r->length);
    }
    events->recorder.Add([&] { events->stream.push_back(std::move(data)); });
}

void OnPlainData(int32_t hostHandle, int32_t dataType, const uint8_t* buffer, int32_t length, void* user)
{
    auto* events = static_cast<HostEvents*>(user);
    HostEvents::StreamData data;
    data.hostHandle = hostHandle;
    data.dataType = dataType;
    data.bytes.assign(buffer, buffer + length);
    events->recorder.Add([&] { events->stream.push_back(std::move(data)); });
}

void OnPlainPosition(int32_t hostHandle, int32_t total, int32_t position, void* user)
{
    auto* events = static_cast<HostEvents*>(user);
    HostEvents::StreamData data;
    data.hostHandle = hostHandle;
    data.first = total;
    data.position = position;
    events->recorder.Add([&] { events->stream.push_back(std::move(data)); });
}

bool HasPosition(const HostEvents& events, int32_t position)
{
    for (const auto& s : events.stream)
        if (s.position == position)
            return true;
    return false;
}

TEST_F(HikPlaybackTest, PlaybackByNameRunsToTheEndAndDecodes)
{
    const int32_t login = LoginMain();
    std::vector<SDK_RecordFile> files;
    ASSERT_EQ(0, Search(login, 0, 5, 8, &files));
    const int32_t handle =
        api.SDK_PlayBackByRecordFile_V30(901, login, files[1].fileName, 0, OnStream, 5, OnStream, &events);
    ASSERT_GE(handle, 0);
    ASSERT_TRUE(events.recorder.WaitFor([&] { return HasPosition(events, 100); }, 20000));

    std::vector<HostEvents::StreamData> received;
    {
        std::lock_guard<std::mutex> guard(events.recorder.Mutex());
        received = events.stream;
    }
    const std::string path = dir->Path() + "/playback.h264";
    std::ofstream out(path, std::ios::binary);
    bool header = false;
    int hundreds = 0;
    for (const auto& s : received) {
        EXPECT_EQ(901, s.hostHandle);
        if (s.kind == SDK_STREAM_POSITION) {
            EXPECT_EQ(12, s.first);
            hundreds += s.position == 100;
            continue;
        }
        EXPECT_EQ(SDK_STREAM_PLAYBACK, s.kind);
        EXPECT_EQ(0, s.first);
        if (!header) {
            EXPECT_EQ(SDK_DATA_HEADER, s.dataType);
            EXPECT_EQ(40u, s.bytes.size());
            header = true;
            continue;
        }
        EXPECT_EQ(SDK_DATA_STREAM, s.dataType);
        out.write(reinterpret_cast<const char*>(s.bytes.data()), static_cast<std::streamsize>(s.bytes.size()));
    }
    out.close();
    EXPECT_TRUE(header);
    EXPECT_EQ(1, hundreds) << "the end is reported once";
    EXPECT_EQ(50, CountDecodedFrames(path));
    EXPECT_EQ(0, api.SDK_StopPlayBack(handle, 901));
    EXPECT_EQ(SDK_ERR_STOP_PLAYBACK, api.SDK_StopPlayBack(handle, 901));

    EXPECT_EQ(SDK_ERR_START_PLAYBACK,
              api.SDK_PlayBackByRecordFile(902, login, "no_such_file", 0, OnPlainPosition, 0, OnPlainData, &events));
    sim.FailNext("NET_DVR_SetPlayDataCallBack", 17);
    EXPECT_EQ(SDK_ERR_PLAYBACK_HOOK,
              api.SDK_PlayBackByRecordFile(903, login, "ch01_0800", 0, OnPlainPosition, 0, OnPlainData, &events));
    sim.FailNext("NET_DVR_PlayBackControl", 17);
    EXPECT_EQ(SDK_ERR_START_PLAYBACK,
              api.SDK_PlayBackByRecordFile(904, login, "ch01_0800", 0, OnPlainPosition, 0, OnPlainData, &events));
}

TEST_F(HikPlaybackTest, ControlCommandsReachTheDevice)
{
    const int32_t login = LoginMain();
    const SDK_Time start = T(2024, 5, 1, 8, 30, 0);
    const SDK_Time end = T(2024, 5, 1, 9, 30, 0);
    const int32_t handle =
        api.SDK_PlayBackByTime(700, login, 0, &start, &end, 0, OnPlainPosition, 3, OnPlainData, &events);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(0, api.SDK_PausePlayBack(handle, 1));
    EXPECT_EQ(0, api.SDK_PausePlayBack(handle, 0));
    EXPECT_EQ(SDK_ERR_PAUSE, api.SDK_PausePlayBack(handle + 1000, 1));

    struct Scale {
        int32_t n, d;
        const char* command;
        size_t count;
    } scales[] = {{1, 1, "", 0}, {4, 1, "command=6", 2}, {1, 2, "command=5", 3}, {9, 1, "command=6", 4}};
    for (const Scale& s : scales) {
        SCOPED_TRACE(std::to_string(s.n) + "/" + std::to_string(s.d));
        sim.ClearCallLog();
        EXPECT_EQ(0, api.SDK_PlayBackScale(700, handle, s.n, s.d));
        const std::string log = sim.Log();
        size_t found = 0;
        for (size_t at = 0; *s.command && (at = log.find(s.command, at)) != std::string::npos; ++at)
            ++found;
        EXPECT_EQ(s.count, found) << log;
    }
    EXPECT_EQ(-1, api.SDK_PlayBackScale(12345, handle, 2, 1));

    sim.ClearCallLog();
    EXPECT_EQ(handle, api.SDK_SeekPlayBack(700, handle, 0, 0));
    EXPECT_EQ(handle, api.SDK_SeekPlayBack(700, handle, -1, 5000));
    EXPECT_NE(std::string::npos, sim.Log().find("command=12 value=5000"));
    EXPECT_EQ(SDK_ERR_INVALID_ARGUMENT, api.SDK_SeekPlayBack(700, handle, 1714550000, 5000));
    EXPECT_EQ(SDK_ERR_SEEK, api.SDK_SeekPlayBack(700, handle, 0, 1LL << 40));

    // A time seek replaces the vendor playback; the host's callbacks go on with the new one.
    std::tm seekTo{};
    seekTo.tm_year = 124;
    seekTo.tm_mon = 4;
    seekTo.tm_mday = 1;
    seekTo.tm_hour = 9;
    seekTo.tm_isdst = -1;
    {
        std::lock_guard<std::mutex> guard(events.recorder.Mutex());
        events.stream.clear();
    }
    const int32_t replaced = api.SDK_SeekPlayBack(700, handle, static_cast<int64_t>(std::mktime(&seekTo)), 0);
    ASSERT_GE(replaced, 0);
    EXPECT_NE(handle, replaced);
    // The new playback opens with its own stream header and runs to its end.
    auto headerThenData = [&] {
        size_t header = events.stream.size();
        for (size_t i = 0; i < events.stream.size() && header == events.stream.size(); ++i)
            if (events.stream[i].dataType == SDK_DATA_HEADER)
                header = i;
        size_t data = 0;
        for (size_t i = header; i < events.stream.size(); ++i)
            data += events.stream[i].dataType == SDK_DATA_STREAM;
        return data > 5 && HasPosition(events, 100);
    };
    ASSERT_TRUE(events.recorder.WaitFor(headerThenData, 20000));
    {
        std::lock_guard<std::mutex> guard(events.recorder.Mutex());
        for (const auto& s : events.stream)
            EXPECT_EQ(700, s.hostHandle);
    }
    EXPECT_EQ(SDK_ERR_SEEK, api.SDK_SeekPlayBack(12345, replaced, 1714550000, 0));
    EXPECT_EQ(0, api.SDK_StopPlayBack(replaced, 700));

    const SDK_Time early = T(2023, 1, 1, 0, 0, 0);
    const SDK_Time earlyEnd = T(2023, 1, 1, 1, 0, 0);
    EXPECT_EQ(SDK_ERR_START_PLAYBACK,
              api.SDK_PlayBackByTime_V30(701, login, 0, 0, &early, &earlyEnd, 0, OnStream, 0, OnStream, &events));
}

} // namespace
