// PTZ, configuration and device queries of hikdevice against the simulated recorder.
#include "HikFixture.h"

#include <cstring>
#include <ctime>

namespace {

// Adds no members: it gives these tests a suite name of their own, while the loaded api, the
// simulator and LoginMain come from the shared fixture.
class HikConfigTest : public HikPluginTest {};

// Each row goes through SDK_PtzControl and is then judged by the text the simulator logged for the
// resulting vendor call. Host and vendor codes differ, and not by a fixed offset: host 6 becomes
// 27 while host 7 becomes 26, so the rows pin the mapping one command at a time.
TEST_F(HikConfigTest, PtzCommandsMapToVendorCalls)
{
    const int32_t login = LoginMain();
    struct Case {
        int32_t command;
        uint8_t stop;
        // Commands 32, 33 and 35 are the rows that set this. For 35 it shows up as the last number
        // of the logged record (4).
        int32_t parameter;
        // Doubles as the preset number for commands 15, 16 and 17, so the row with speed 5 expects
        // preset=5 and a value of 0 is refused. For movement it is a speed with an upper limit: 9
        // reaches the vendor as 7, while 3 passes unchanged.
        int32_t speed;
        // Zero-based host channel. With four analog channels, 0 becomes vendor channel 1, 4
        // becomes 33 and 5 becomes 34; 12 lies past the last channel and is refused.
        int32_t channel;
        const char* vendorCall; // nullptr: refused
    } cases[] = {
        {1, 0, 0, 9, 0, "NET_DVR_PTZControlWithSpeed_Other channel=1 command=21 stop=0 speed=7"},
        {4, 1, 0, 3, 4, "NET_DVR_PTZControlWithSpeed_Other channel=33 command=24 stop=1 speed=3"},
        {5, 0, 0, 1, 0, "command=25 stop=0 speed=1"},
        {6, 0, 0, 1, 0, "command=27 stop=0"},
        {7, 0, 0, 1, 0, "command=26 stop=0"},
        {8, 0, 0, 1, 0, "command=28 stop=0"},
        {9, 0, 0, 2, 0, "command=11 stop=0 speed=2"},
        {14, 0, 0, 2, 0, "command=16 stop=0"},
        {18, 0, 0, 2, 0, "command=29 stop=0"},
        {22, 0, 0, 2, 0, "command=2 stop=0"},
        {25, 0, 0, 2, 0, "command=6 stop=0"},
        {26, 0, 0, 2, 0, "command=7 stop=0"},
        {15, 0, 0, 5, 0, "NET_DVR_PTZPreset_Other channel=1 command=39 preset=5"},
        {16, 0, 0, 5, 0, "NET_DVR_PTZPreset_Other channel=1 command=8 preset=5"},
        {17, 0, 0, 12, 5, "NET_DVR_PTZPreset_Other channel=34 command=9 preset=12"},
        {35, 0, 4, 0, 2, "NET_DVR_RemoteControl command=3313 size=80 record=80,2,36,4"},
        {35, 1, 4, 0, 2, "NET_DVR_RemoteControl command=3313 size=80 record=80,2,44,4"},
        {32, 0, 4, 0, 2, "NET_DVR_RemoteControl command=3313 size=80 record=0,0,0,0"},
        {33, 0, 4, 0, 2, "NET_DVR_RemoteControl command=3313 size=80 record=0,0,0,0"},
        {20, 0, 0, 3, 0, nullptr},
        {1, 0, 0, 3, 12, nullptr},
        {16, 0, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The log accumulates, so without this a call made for an earlier row could satisfy the
        // search below.
        sim.ClearCallLog();
        const int32_t result = api.SDK_PtzControl(login, c.channel, c.command, c.stop, c.parameter, c.speed, 0);
        // The three refused rows cover a command without a mapping (20), a channel the device
        // lacks (12) and preset number 0. They share one error code.
        if (!c.vendorCall) {
            EXPECT_EQ(SDK_ERR_PTZ, result);
            continue;
        }
        EXPECT_EQ(0, result);
        // This is a substring match, so rows that leave out the call name or the speed do not
        // check those parts. The " stop=" after the number matters: it keeps "command=2" from
        // matching "command=21".
        EXPECT_NE(std::string::npos, sim.Log().find(c.vendorCall)) << sim.Log();
    }
}

// One export answers for several kinds of link, and they fill the structure differently. The
// queries use host channel 1, which is vendor channel 2, so the blocks prepared here must be
// stored under 2.
TEST_F(HikConfigTest, LinkChannelKinds)
{
    const int32_t login = LoginMain();
    // Picture settings of vendor channel 2 (host 1): motion links channels 0 and 5 on a
    // Monday-to-Sunday schedule whose vendor day 0 (host day 1) runs 07:15 to 19:45.
    std::vector<uint8_t> picture(HCSDK_CFG_PICTURE_SIZE, 0);
    // One byte per linked channel starts at offset 7240 of the picture block; setting bytes 0 and
    // 5 is what makes kind 3 report channels 0 and 5.
    picture[7240 + 0] = 1;
    picture[7240 + 5] = 1;
    // Start hour, start minute, end hour, end minute. The vendor form has no seconds.
    const uint8_t segment[4] = {7, 15, 19, 45};
    std::memcpy(picture.data() + 7016, segment, 4);
    // A vendor day takes 32 bytes, so day 3 of this second schedule starts at 216 + 96 = 312. Kind
    // 1 reads this one and kind 3 the one at 7016; placing them on different days shows a mix-up
    // of the two.
    std::memcpy(picture.data() + 216 + 3 * 32, segment, 4); // vendor day 3 -> host day 4
    ASSERT_EQ(0, sim.SetConfig(kMainAddress, kMainPort, HCSDK_CFG_GET_PICTURE, 2, picture.data(),
                               static_cast<uint32_t>(picture.size())));
    struct Case {
        int32_t kind;
        int32_t result;
        int32_t count;
        std::vector<int> linked; // {-1}: all 64
        int hostDay;             // where the segment shows, -1 none
    } cases[] = {
        {1, 0, 64, {-1}, 4},
        {3, 0, 64, {0, 5}, 1},
        {16, 0, 64, {1}, 0},   // the default alarm-input block links the channel itself
        {4, 0, 0, {}, -1},
        {17, 0, 0, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SDK_LinkChannel link;
        // A filler that is neither 0 nor 1 tells bytes the call wrote from bytes it left alone.
        std::memset(&link, 0x5A, sizeof link);
        ASSERT_EQ(c.result, api.SDK_GetDVRLinkChannel(login, 1, c.kind, &link));
        // Kinds 4 and 17 succeed with a count of 0, and nothing else is checked for them.
        EXPECT_EQ(c.count, link.count);
        if (c.count == 0)
            continue;
        for (int i = 0; i < 64; ++i) {
            bool want = !c.linked.empty() && c.linked[0] == -1;
            for (int l : c.linked)
                want = want || l == i;
            // Kinds 3 and 16 only set flags; what the caller had stays.
            EXPECT_EQ(want ? 1 : 0x5A, link.linked[i]) << i;
        }
        if (c.kind == 16) {
            // Default vendor arming: every day 00:00 to 23:59.
            EXPECT_EQ(23, link.schedule.segment[0][0][3]);
            continue;
        }
        // First segment of the day. Vendor days count from Monday and host days from Sunday, so
        // vendor day 0 is looked up at 1 and vendor day 3 at 4.
        const int32_t* s = link.schedule.segment[c.hostDay][0];
        // Host times are hour, minute, second triples. The missing seconds are filled in as 0 at
        // the start and 59 at the end, so 19:45 covers its whole last minute.
        const int32_t expected[6] = {7, 15, 0, 19, 45, 59};
        EXPECT_EQ(0, std::memcmp(s, expected, sizeof expected));
    }
    // Kind 2 reports success yet writes nothing: count still reads as four filler bytes. A caller
    // can't take a result of 0 as proof that the structure was filled.
    SDK_LinkChannel untouched;
    std::memset(&untouched, 0x5A, sizeof untouched);
    EXPECT_EQ(0, api.SDK_GetDVRLinkChannel(login, 1, 2, &untouched));
    EXPECT_EQ(0x5A5A5A5A, untouched.count);
    EXPECT_EQ(-1, api.SDK_GetDVRLinkChannel(-1, 1, 1, &untouched));
    EXPECT_EQ(-1, api.SDK_GetDVRLinkChannel(login, 12, 1, &untouched));
}

// Channel settings are gathered channel by channel until the device refuses one, which ends the
// list without failing the call. Names are then read and written one at a time, with the limits on
// buffer and length checked at their edges.
TEST_F(HikConfigTest, ChannelConfigurationAndNames)
{
    const int32_t login = LoginMain();
    // Room for more channels than the device has, so the list must end because of the device and
    // not because of the buffer.
    std::vector<SDK_ChannelCfg> cfg(16);
    int32_t count = -1;
    ASSERT_EQ(0, api.SDK_GetChannelCfg(login, cfg.data(), 16, &count));
    EXPECT_EQ(12, count) << "4 analog and 8 IP channels, then the device refuses";
    EXPECT_STREQ("Camera 01", cfg[0].name);
    // Host entry 4 is the first IP channel, and its default name carries the vendor number 33.
    EXPECT_STREQ("Camera 33", cfg[4].name);
    // Compression bytes 12, 20, 5, 7, 16 of vendor channel 1: (i * 7 + 1) & 0x7f.
    const uint8_t main[5] = {85, 13, 36, 50, 113};
    // The bytes must come out in the order 12, 20, 5, 7, 16. Byte 12 gives 12 * 7 + 1 = 85; byte
    // 20 gives 141, which the mask 0x7f reduces to 13.
    EXPECT_EQ(0, std::memcmp(cfg[0].mainStream, main, 5));
    EXPECT_EQ(0, std::memcmp(cfg[0].mainStreamCopy, main, 5));
    EXPECT_EQ(400, cfg[0].osdX);
    EXPECT_EQ(500, cfg[0].osdY);
    EXPECT_EQ(1, cfg[0].osdShow);
    EXPECT_EQ(16, cfg[0].nameX);
    EXPECT_EQ(32, cfg[0].nameY);
    EXPECT_EQ(100, cfg[0].maskWidth);
    EXPECT_EQ(-1, api.SDK_GetChannelCfg(login, nullptr, 4, &count));
    EXPECT_EQ(-1, api.SDK_GetChannelCfg(login, cfg.data(), 0, &count));

    // A device whose third channel can not be read: two entries.
    const int32_t busy = api.SDK_Login(9, kMainAddress, kBusyPort, "admin", "second", nullptr, 0);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(0, api.SDK_GetChannelCfg(busy, cfg.data(), 4, &count));
    EXPECT_EQ(2, count);

    char name[40];
    // A null buffer has its own error code, unlike the buffer that is too small on the next line,
    // which gives -1.
    EXPECT_EQ(SDK_ERR_INVALID_ARGUMENT, api.SDK_GetChannelName(login, 0, nullptr, 40));
    // Refused for its size alone: a default name such as "Camera 01" would fit in 16 bytes. The
    // 32-byte read at the end of this test is accepted.
    EXPECT_EQ(-1, api.SDK_GetChannelName(login, 0, name, 16));
    ASSERT_EQ(0, api.SDK_GetChannelName(login, 2, name, sizeof name));
    EXPECT_STREQ("Camera 03", name);

    const std::string tooLong(32, 'x');
    // 31 characters and the terminator fill 32 bytes exactly, so this is the longest name accepted
    // and 32 characters is one too many.
    const std::string longest(31, 'y');
    sim.ClearCallLog();
    EXPECT_EQ(-1, api.SDK_SetChannelName(login, 2, tooLong.c_str()));
    EXPECT_EQ("", sim.Log()) << "refused before asking the device";
    EXPECT_EQ(0, api.SDK_SetChannelName(login, 2, longest.c_str()));
    EXPECT_NE(std::string::npos, sim.Log().find("NET_DVR_SetDVRConfig command=1003 channel=3"));
    ASSERT_EQ(0, api.SDK_GetChannelName(login, 2, name, sizeof name));
    EXPECT_EQ(longest, name);
    ASSERT_EQ(0, api.SDK_GetChannelName(login, 2, name, 32));
    EXPECT_EQ(longest, name);
}

// The vendor keeps one plan whose segments carry a record type, while the host wants one week per
// type. Types 0, 1 and 2 go to the first, second and third schedule, and a segment keeps its index
// within the day.
TEST_F(HikConfigTest, RecordPlanBecomesThreeWeekSchedules)
{
    const int32_t login = LoginMain();
    HCSDK_RecordPlan plan{};
    plan.size = sizeof plan;
    plan.days[0] = HCSDK_RecordDay{1, 1, 0};                        // vendor day 0: all day, type 1
    plan.segments[2][0] = HCSDK_RecordSegment{8, 30, 12, 0, 0, {}}; // vendor day 2 -> host day 3
    plan.segments[2][3] = HCSDK_RecordSegment{13, 0, 18, 15, 2, {}};
    plan.segments[2][4] = HCSDK_RecordSegment{19, 0, 20, 0, 7, {}}; // a type no schedule takes
    ASSERT_EQ(0, sim.SetConfig(kMainAddress, kMainPort, HCSDK_CFG_RECORD_PLAN, 1, &plan, sizeof plan));
    SDK_WeekSchedule week[3];
    // The filler makes the all-zero rows below meaningful: those zeros must have been written by
    // the call.
    std::memset(week, 0x33, sizeof week);
    ASSERT_EQ(0, api.SDK_GetDvrRecordConfig(login, 0, &week[0], &week[1], &week[2]));
    // Values are start and end as hour, minute, second. An all-day entry becomes 0:00:00 to
    // 24:00:00, and end seconds stay 0 here, unlike the 59 used for link schedules. The type 7
    // segment leaves its slot empty.
    struct Case {
        int schedule, day, segment;
        int32_t values[6];
    } cases[] = {
        {1, 1, 0, {0, 0, 0, 24, 0, 0}},
        {0, 3, 0, {8, 30, 0, 12, 0, 0}},
        {2, 3, 3, {13, 0, 0, 18, 15, 0}},
        {0, 3, 4, {0, 0, 0, 0, 0, 0}},
        {1, 0, 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.schedule) + "/" + std::to_string(c.day) + "/" + std::to_string(c.segment));
        EXPECT_EQ(0, std::memcmp(week[c.schedule].segment[c.day][c.segment], c.values, sizeof c.values));
    }
    EXPECT_EQ(-1, api.SDK_GetDvrRecordConfig(login, 0, &week[0], nullptr, &week[2]));
    EXPECT_EQ(-1, api.SDK_GetDvrRecordConfig(login, 12, &week[0], &week[1], &week[2]));
}

TEST_F(HikConfigTest, DeviceLogTypesFiltersAndCodes)
{
    const int32_t login = LoginMain();
    // Runs one search over the whole of 1 May 2024 and leaves in out just the records reported.
    // Capacity is given in records and passed on in bytes; it is separate from max, the limit
    // carried inside the query.
    auto query = [&](int32_t type, int32_t max, int32_t capacity, std::vector<SDK_LogRecord>* out) {
        SDK_LogQuery q{};
        q.logType = type;
        const int32_t start[6] = {2024, 5, 1, 0, 0, 0};
        const int32_t end[6] = {2024, 5, 1, 23, 59, 59};
        std::memcpy(q.start, start, sizeof start);
        std::memcpy(q.end, end, sizeof end);
        q.maxRecords = max;
        out->assign(static_cast<size_t>(capacity), SDK_LogRecord{});
        int32_t count = -1;
        const int32_t result = api.SDK_GetDeviceLog(login, &q, out->data(),
                                                    capacity * static_cast<int32_t>(sizeof(SDK_LogRecord)), &count);
        // Count starts at -1 and could still be negative after a failure; cast to size_t it would
        // ask for an enormous vector, so it is raised to 0 first.
        out->resize(static_cast<size_t>(std::max(count, 0)));
        return result;
    };
    std::vector<SDK_LogRecord> logs;
    // Types 12 and 13 both search major=1 but keep different entries, so the major alone does not
    // decide the result. Type 8 succeeds with an empty list and no search at all.
    struct Case {
        int32_t type;
        std::vector<int32_t> codes;
        const char* vendorMajor; // nullptr: no search
    } cases[] = {
        {0, {205, 1, 7}, "major=0"}, {10, {205}, "major=4"}, {11, {1}, "major=2"},
        {12, {7}, "major=1"},        {13, {}, "major=1"},    {8, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        sim.ClearCallLog();
        ASSERT_EQ(0, query(c.type, 10, 10, &logs));
        std::vector<int32_t> codes;
        for (const auto& l : logs)
            codes.push_back(l.code);
        EXPECT_EQ(c.codes, codes);
        const std::string log = sim.Log();
        if (c.vendorMajor) {
            EXPECT_NE(std::string::npos, log.find(c.vendorMajor)) << log;
        } else {
            EXPECT_EQ(std::string::npos, log.find("FindDVRLog"));
        }
    }
    ASSERT_EQ(0, query(0, 10, 3, &logs));
    EXPECT_EQ(2024, logs[0].time[0]);
    EXPECT_EQ(8, logs[0].time[3]);
    EXPECT_STREQ("upgrade", logs[0].text);
    EXPECT_EQ(2, logs[0].valueIndex);
    EXPECT_EQ(165, logs[0].value);
    // Three entries match, so a limit of 2 has to cut the list even though the buffer holds ten.
    // The next query reverses the roles, and again the smaller bound wins.
    ASSERT_EQ(0, query(0, 2, 10, &logs));
    EXPECT_EQ(2u, logs.size()) << "the query's record limit";
    ASSERT_EQ(0, query(0, 10, 1, &logs));
    EXPECT_EQ(1u, logs.size()) << "the buffer's capacity";
    SDK_LogQuery q{};
    EXPECT_EQ(-1, api.SDK_GetDeviceLog(login, nullptr, logs.data(), 72, nullptr));
    EXPECT_EQ(-1, api.SDK_GetDeviceLog(-1, &q, logs.data(), 72, nullptr));
}

// Reads back several kinds of device state on one login. The later steps build on what the earlier
// ones set, such as the alarm output and the clock.
TEST_F(HikConfigTest, DiskRecordingIoAndClockState)
{
    const int32_t login = LoginMain();
    SDK_DiskInfo disks{};
    ASSERT_EQ(0, api.SDK_GetDiskInfo(login, &disks));
    ASSERT_EQ(2, disks.count);
    EXPECT_EQ(1000000u, disks.disks[0].capacity);
    EXPECT_EQ(2, disks.disks[1].state);
    int32_t noSpace = 0, diskError = 0;
    ASSERT_EQ(0, api.SDK_GetDevDiskState(login, &noSpace, &diskError));
    EXPECT_EQ(1, noSpace);
    EXPECT_EQ(1, diskError);
    uint8_t recording[64];
    // Six channels are asked for, so the seventh byte must still hold this 9 afterwards.
    std::memset(recording, 9, sizeof recording);
    ASSERT_EQ(0, api.SDK_GetDevRecordState(login, recording, 6));
    const uint8_t expected[6] = {1, 0, 0, 0, 1, 0}; // vendor channels 1 and 33 hold recordings
    EXPECT_EQ(0, std::memcmp(recording, expected, 6));
    EXPECT_EQ(9, recording[6]);
    // 4242 is not a login obtained here. These queries answer it with a code of their own, not a
    // plain -1.
    EXPECT_EQ(SDK_ERR_DISK_STATE, api.SDK_GetDevDiskState(4242, &noSpace, &diskError));
    EXPECT_EQ(SDK_ERR_RECORD_STATE, api.SDK_GetDevRecordState(4242, recording, 6));

    int32_t io[32];
    EXPECT_EQ(0, api.SDK_ControlIOData(login, 1, 1));
    EXPECT_NE(std::string::npos, sim.Log().find("NET_DVR_SetAlarmOut port=1 value=1"));
    // Command 95 reads the output states, so slot 1 shows the output switched on just above and
    // slot 0 stays off. The neighbouring command 96 is refused.
    ASSERT_EQ(0, api.SDK_GetIOStateData(login, 95, io));
    EXPECT_EQ(0, io[0]);
    EXPECT_EQ(1, io[1]);
    EXPECT_EQ(-1, api.SDK_GetIOStateData(login, 96, io));
    EXPECT_EQ(-1, api.SDK_ControlIOData(login, 2, 1)) << "the device has two outputs";
    EXPECT_EQ(-1, api.SDK_ControlIOData(login, -1, 1));

    const int64_t setAt = static_cast<int64_t>(std::time(nullptr));
    // Three days back is far outside the tolerance below, so an answer taken from the host's own
    // clock would fail.
    const int64_t wanted = setAt - 86400 * 3;
    ASSERT_EQ(0, api.SDK_SetDeviceTime(login, wanted));
    int64_t deviceTime = 0;
    ASSERT_EQ(0, api.SDK_GetDeviceTime(login, &deviceTime));
    const int64_t readAt = static_cast<int64_t>(std::time(nullptr));
    // The device's clock went on from the time set for as long as the two requests took, and
    // no longer (a second either way for whole seconds).
    EXPECT_GE(deviceTime, wanted - 1);
    EXPECT_LE(deviceTime, wanted + (readAt - setAt) + 1);
    EXPECT_EQ(SDK_ERR_GET_TIME, api.SDK_GetDeviceTime(4242, &deviceTime));
    EXPECT_EQ(SDK_ERR_SET_TIME, api.SDK_SetDeviceTime(4242, wanted));

    SDK_DevConfig dev{};
    ASSERT_EQ(0, api.SDK_GetDevConfig(login, &dev, 0, 0, 0));
    EXPECT_EQ(144, dev.size);
    EXPECT_EQ(4, dev.value92);
    EXPECT_EQ(8, dev.value96);
    EXPECT_EQ(3, dev.value123);
    EXPECT_EQ(-1, api.SDK_GetDevConfig(-1, &dev, 0, 0, 0));

    // Preview flags from the compression block.
    std::vector<uint8_t> compression(HCSDK_CFG_COMPRESSION_SIZE, 0);
    compression[4] = 0;
    compression[20] = 0xFF;
    compression[21] = 0xFF;
    // Distinct values show the reordering: block bytes 4, 6, 12 and 5 become preview bytes 0 to 3.
    compression[6] = 61;
    compression[12] = 62;
    compression[5] = 63;
    ASSERT_EQ(0, sim.SetConfig(kMainAddress, kMainPort, HCSDK_CFG_COMPRESSION, 1, compression.data(),
                               static_cast<uint32_t>(compression.size())));
    SDK_PreviewConfig preview;
    std::memset(&preview, 0x77, sizeof preview);
    ASSERT_EQ(0, api.SDK_GetPreviewConfig(login, 0, &preview));
    const uint8_t bytes[5] = {0, 61, 62, 63, 0};
    EXPECT_EQ(0, std::memcmp(preview.bytes, bytes, 5));
    EXPECT_EQ(2, preview.value8);
    EXPECT_EQ(0, preview.value12);
    // This one block byte drives two preview bytes, the first and the fifth, so both must turn to
    // 1.
    compression[4] = 1;
    sim.SetConfig(kMainAddress, kMainPort, HCSDK_CFG_COMPRESSION, 1, compression.data(),
                  static_cast<uint32_t>(compression.size()));
    ASSERT_EQ(0, api.SDK_GetPreviewConfig(login, 0, &preview));
    EXPECT_EQ(1, preview.bytes[0]);
    EXPECT_EQ(1, preview.bytes[4]);
    EXPECT_EQ(-1, api.SDK_GetPreviewConfig(login, 0, nullptr));
}

} // namespace
