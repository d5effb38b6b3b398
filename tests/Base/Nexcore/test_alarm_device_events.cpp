// Device alarm events from the transport become alarm notices 801 with start/end
// de-duplication, and the alarm requests 802, 805, 807 and 811 are answered.
#include "AlarmPayloads.h"
#include "NexcoreHarness.h"

#include <cstring>

using namespace nextest;
using namespace alarmtest;

namespace {

class AlarmEvents : public NexcoreTest {
protected:
    void SetUp() override
    {
        NexcoreTest::SetUp();
        LoginOk("127.0.0.1", 8000, "42");
        handle = relaydouble::SessionOf("127.0.0.1", 8000);
        ASSERT_GT(handle, 0);
        sink.Clear();
    }

    // Raises the events, then a marker notice, and returns the 801 notices before it.
    std::vector<Notice> AlarmsAfter(const std::vector<std::vector<int32_t>>& events)
    {
        for (const auto& words : events)
            EXPECT_TRUE(relaydouble::RaiseEvent(DATARELAY_EVENT_ALARM, words));
        relaydouble::WaitEventsDelivered();
        // Notices of the events are queued on the output before the marker's reply.
        RepliesTo(MakeRecord(LOT_DataCenter_DeviceAction, NextTag()));
        std::vector<Notice> alarms = sink.WithCode(LOT_Alarm_DeviceAlarm);
        sink.Clear();
        return alarms;
    }

    int handle = 0;
};

TEST_F(AlarmEvents, EachStartAndEndOfTheFourKindsIsReportedOnce)
{
    struct Case {
        int subKind;
        const char* name;
    };
    const Case cases[] = {{2, "video loss"}, {3, "motion"}, {4, "blind"}, {5, "alarm input"}};
    for (const Case& c : cases) {
        const int channel = c.subKind;  // a channel of its own per kind
        const std::vector<Notice> alarms = AlarmsAfter({AlarmWords(handle, channel, c.subKind, 1, 9),
                                                        AlarmWords(handle, channel, c.subKind, 1, 9),
                                                        AlarmWords(handle, channel, c.subKind, 2, 9),
                                                        AlarmWords(handle, channel, c.subKind, 2, 9)});
        ASSERT_EQ(alarms.size(), 2u) << c.name;
        for (std::size_t i = 0; i < 2; ++i) {
            const Dorv_Proto_t& r = alarms[i].record;
            EXPECT_EQ(r.nParam1, 0) << c.name;
            EXPECT_EQ(r.nParam2, c.subKind) << c.name;
            EXPECT_EQ(r.nParam3, static_cast<int>(i + 1)) << c.name << ": start, then end";
            EXPECT_EQ(r.nParam7, channel) << c.name;
            EXPECT_EQ(r.nParam8, 9) << c.name;
            EXPECT_STREQ(r.szDevId, "42") << c.name;
            int y, mo, d, h, mi, s;
            EXPECT_EQ(std::sscanf(r.szText, "%04d-%02d-%02d %02d:%02d:%02d", &y, &mo, &d, &h, &mi, &s), 6) << r.szText;
            EXPECT_NE(alarms[i].thread, std::this_thread::get_id());
        }
    }
}

TEST_F(AlarmEvents, KindsAreKeptApartPerChannelAndKind)
{
    // Motion on channel 0 and on channel 1, and video loss on channel 0, are three alarms.
    const std::vector<Notice> alarms = AlarmsAfter({AlarmWords(handle, 0, 3, 1), AlarmWords(handle, 1, 3, 1),
                                                    AlarmWords(handle, 0, 2, 1), AlarmWords(handle, 0, 3, 2),
                                                    AlarmWords(handle, 0, 3, 1)});
    ASSERT_EQ(alarms.size(), 5u);
    EXPECT_EQ(alarms[3].record.nParam3, 2);
    EXPECT_EQ(alarms[4].record.nParam3, 1) << "a start after an end is reported again";
}

TEST_F(AlarmEvents, EndsAndOddStatesWithoutAStartAreDropped)
{
    struct Case {
        std::vector<int32_t> words;
        std::size_t notices;
        const char* what;
    };
    const Case cases[] = {
        {AlarmWords(handle, 3, 3, 2), 0u, "an end on a channel that never alarmed"},
        {AlarmWords(handle, 0, 3, 0), 0u, "state 0"},
        {AlarmWords(handle, 0, 3, -1), 0u, "negative state"},
        {AlarmWords(999, 0, 3, 1), 0u, "unknown login handle"},
        {AlarmWords(handle, 1, 3, 1), 1u, "a start creates the channel"},
        {AlarmWords(handle, 1, 3, 3), 1u, "a further state of a known channel passes unchanged"},
        {AlarmWords(handle, 1, 3, 2), 1u, "the end after the start"},
        {AlarmWords(handle, 1, 2, 2), 0u, "an end of a kind that did not start"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlarmsAfter({c.words}).size(), c.notices) << c.what;
}

TEST_F(AlarmEvents, DeviceStateKindsOfferTheirOwnEffects)
{
    // Disk full and disk error: reported with the device's state, nothing changes.
    std::vector<Notice> alarms = AlarmsAfter({AlarmWords(handle, 0, 20, 1, 5), AlarmWords(handle, 0, 21, 7, 6)});
    ASSERT_EQ(alarms.size(), 2u);
    EXPECT_EQ(alarms[0].record.nParam2, 20);
    EXPECT_EQ(alarms[1].record.nParam2, 21);
    EXPECT_EQ(alarms[1].record.nParam3, 7);
    int online = 0;
    ASSERT_EQ(nexcore->GetDeviceState("42", &online, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(online, 1);

    // Offline: reported and the device's online flag drops.
    alarms = AlarmsAfter({AlarmWords(handle, 0, 22, 1)});
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0].record.nParam2, 22);
    ASSERT_EQ(nexcore->GetDeviceState("42", &online, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(online, 0);
}

TEST_F(AlarmEvents, DeviceLinkEventsSetAndClearTheLinkHandleSilently)
{
    // Link up for the device whose serial is SN0001: its link handle becomes 555, which the
    // history query then hands to the transport.
    EXPECT_TRUE(AlarmsAfter({AlarmWords(555, 0, 24, 1, 0, "SN0001"), AlarmWords(556, 0, 24, 1, 0, "OTHER")}).empty());
    relaydouble::SetQueryRecords(0, {std::vector<unsigned char>(16, 1)});
    Dorv_Proto_t query = MakeRecord(LOT_Alarm_QueryAlarmState, NextTag());
    SetText(query.szDevId, sizeof(query.szDevId), "42");
    query.nParam2 = (153 << 16) | 3;
    query.nParam3 = 0;
    query.nParam7 = 1000;
    query.nParam8 = 2000;
    Notice reply = Request(query);
    EXPECT_EQ(relaydouble::GetAlarmCalls().lastQueryHandle, 555);

    // Link down by that handle: cleared, nothing sent.
    EXPECT_TRUE(AlarmsAfter({AlarmWords(555, 0, 23, 1)}).empty());
    query.nParam1 = NextTag();
    reply = Request(query);
    EXPECT_EQ(relaydouble::GetAlarmCalls().lastQueryHandle, 0);
    Dorv_Proto_t release = MakeRecord(LOT_Alarm_ReleaseAlarmRecords, NextTag());
    SetText(release.szDevId, sizeof(release.szDevId), "42");
    release.nParam7 = 153;
    EXPECT_EQ(Request(release).record.nParam2, PROTO_OK);
}

TEST_F(AlarmEvents, HistoryQueryMapsFaceCodesBothWaysAndKeepsResultsUntilReleased)
{
    std::vector<std::vector<unsigned char>> records(3, std::vector<unsigned char>(relaydouble::kAlarmRecordSize, 0));
    const int32_t codes[] = {202, 206, 17};
    for (int i = 0; i < 3; ++i) {
        std::memcpy(records[i].data(), "camera-key", 10);
        std::memcpy(records[i].data() + 68, &codes[i], 4);
        records[i][100] = static_cast<unsigned char>(i + 1);
    }
    relaydouble::SetQueryRecords(0, records);

    Dorv_Proto_t query = MakeRecord(LOT_Alarm_QueryAlarmState, NextTag());
    SetText(query.szDevId, sizeof(query.szDevId), "42");
    SetText(query.szText, sizeof(query.szText), std::string(40, 'q'));
    query.nParam2 = (155 << 16) | 0x1234;
    query.nParam3 = 1;
    query.nParam7 = 1700000000;
    query.nParam8 = 1700003600;
    const Notice reply = Request(query);
    ASSERT_EQ(reply.record.nParam2, PROTO_OK);
    EXPECT_EQ(reply.record.llValue1, 155);
    ASSERT_EQ(reply.record.llValue2, 3);
    EXPECT_EQ(reply.record.nParam3, 1);
    EXPECT_EQ(reply.record.nParam7, 1700000000);
    EXPECT_EQ(reply.record.nParam8, 1700003600);

    const relaydouble::AlarmCalls calls = relaydouble::GetAlarmCalls();
    ASSERT_EQ(calls.lastQuery.size(), 64u);
    int32_t word = 0;
    std::memcpy(&word, calls.lastQuery.data(), 4);
    EXPECT_EQ(word, 0x1234);
    std::memcpy(&word, calls.lastQuery.data() + 4, 4);
    EXPECT_EQ(word, 206) << "the face-unknown type is asked for with the device's code";
    int64_t t = 0;
    std::memcpy(&t, calls.lastQuery.data() + 8, 8);
    EXPECT_EQ(t, 1700000000);
    std::memcpy(&t, calls.lastQuery.data() + 16, 8);
    EXPECT_EQ(t, 1700003600);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(calls.lastQuery.data() + 24)), std::string(31, 'q'));
    EXPECT_EQ(calls.lastQueryChannel, 1);

    const auto* array = reinterpret_cast<const unsigned char*>(reply.record.nParam4);
    ASSERT_NE(array, nullptr);
    const int32_t expected[] = {153, 155, 17};
    for (int i = 0; i < 3; ++i) {
        const unsigned char* r = array + static_cast<std::size_t>(i) * relaydouble::kAlarmRecordSize;
        EXPECT_STREQ(reinterpret_cast<const char*>(r), "42") << "the camera key becomes the device id";
        std::memcpy(&word, r + 68, 4);
        EXPECT_EQ(word, expected[i]);
        EXPECT_EQ(r[100], i + 1) << "the rest passes unchanged";
    }

    Dorv_Proto_t release = MakeRecord(LOT_Alarm_ReleaseAlarmRecords, NextTag());
    SetText(release.szDevId, sizeof(release.szDevId), "42");
    release.nParam2 = 1;
    release.nParam7 = 155;
    const Notice released = Request(release);
    EXPECT_EQ(released.record.nParam2, PROTO_OK);
    EXPECT_EQ(released.record.nParam3, 1);
    EXPECT_EQ(released.record.nParam7, 155);
}

TEST_F(AlarmEvents, AlarmRequestsRefuseBadArgumentsWithTheirResults)
{
    struct Case {
        int32_t code;
        const char* devId;
        int32_t channelParam2;
        int32_t channelParam3;
        int32_t result;
        const char* what;
    };
    const Case cases[] = {
        {LOT_Alarm_QueryAlarmState, "", 0, 0, PROTO_ERR_PARAM, "query without a device"},
        {LOT_Alarm_QueryAlarmState, "77", 0, 0, PROTO_ERR_NO_DEVICE, "query of an unknown device"},
        {LOT_Alarm_QueryAlarmState, "42", 0, 2, PROTO_ERR_FAILED, "query that finds nothing"},
        {LOT_Alarm_ReleaseAlarmRecords, "42", -1, 0, PROTO_ERR_PARAM, "release of a negative channel"},
        {LOT_Alarm_ReleaseAlarmRecords, "", 0, 0, PROTO_ERR_PARAM, "release without a device"},
        {LOT_Alarm_ReleaseAlarmRecords, "42", 9, 0, PROTO_ERR_NO_DEVICE, "release on a channel never used"},
        {LOT_Alarm_FaceDownload, "", 0, 0, PROTO_ERR_PARAM, "picture fetch without a device"},
        {LOT_Alarm_FaceDownload, "77", 0, 0, PROTO_ERR_NO_DEVICE, "picture fetch of an unknown device"},
        {LOT_Alarm_ControlAlarmOut, "77", 3, 0, PROTO_ERR_NO_DEVICE, "alarm output of an unknown device"},
    };
    relaydouble::SetQueryRecords(0, {});
    for (const Case& c : cases) {
        Dorv_Proto_t r = MakeRecord(c.code, NextTag());
        SetText(r.szDevId, sizeof(r.szDevId), c.devId);
        r.nParam2 = c.channelParam2;
        r.nParam3 = c.channelParam3;
        const std::vector<Notice> replies = RepliesTo(r);
        ASSERT_EQ(replies.size(), 1u) << c.what;
        EXPECT_EQ(replies[0].record.nParam2, c.result) << c.what;
        if (c.code == LOT_Alarm_QueryAlarmState) {
            EXPECT_EQ(replies[0].record.nParam4, 0) << c.what;
            EXPECT_EQ(replies[0].record.llValue2, 0) << c.what;
        }
        if (c.code == LOT_Alarm_ControlAlarmOut) {
            EXPECT_EQ(replies[0].record.nParam3, 3) << c.what;
        }
    }
}

TEST_F(AlarmEvents, AlarmOutputAndPictureFetchReplyOnlyOnFailure)
{
    Dorv_Proto_t out = MakeRecord(LOT_Alarm_ControlAlarmOut, NextTag());
    SetText(out.szDevId, sizeof(out.szDevId), "42");
    out.nParam2 = 2;
    out.nParam3 = 1;
    EXPECT_TRUE(RepliesTo(out).empty());
    relaydouble::AlarmCalls calls = relaydouble::GetAlarmCalls();
    EXPECT_EQ(calls.alarmOutput, 1);
    EXPECT_EQ(calls.lastOutputHandle, handle);
    EXPECT_EQ(calls.lastOutput, 2);
    EXPECT_EQ(calls.lastOutputValue, 1);

    Dorv_Proto_t fetch = MakeRecord(LOT_Alarm_FaceDownload, NextTag());
    SetText(fetch.szDevId, sizeof(fetch.szDevId), "42");
    SetText(fetch.szText, sizeof(fetch.szText), "pic/001.jpg");
    EXPECT_TRUE(RepliesTo(fetch).empty());
    EXPECT_EQ(relaydouble::GetAlarmCalls().lastFaceText, "pic/001.jpg");

    relaydouble::SetFaceTextResult(-9931);
    fetch.nParam1 = NextTag();
    const std::vector<Notice> refused = RepliesTo(fetch);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].record.nParam2, -9931) << "the device's own code";
}

TEST_F(AlarmEvents, SynchronousAlarmRequestIsAnsweredBeforeThePostReturns)
{
    Dorv_Proto_t r = MakeRecord(LOT_Alarm_ReleaseAlarmRecords, NextTag());
    r.nParam2 = -1;
    ASSERT_EQ(nexcore->PostMsg(&r, 1), 0);
    EXPECT_EQ(sink.WithCode(LOT_Alarm_ReleaseAlarmRecords).size(), 1u);
}

TEST_F(AlarmEvents, AlarmVideoRequestsAnswerWithTheirFields)
{
    struct Case {
        int32_t code;
        const char* devId;
        int32_t channel;
        int32_t result;
        const char* what;
    };
    const Case cases[] = {
        {LOT_Alarm_StopAlarmVideo, "42", 1, PROTO_ERR_NO_DEVICE, "stop on a channel never used"},
        {LOT_Alarm_StartAlarmVideo, "", 1, PROTO_ERR_PARAM, "start without a device"},
        {LOT_Alarm_StartAlarmVideo, "42", -1, PROTO_ERR_PARAM, "start on a negative channel"},
        {LOT_Alarm_StartAlarmVideo, "77", 1, PROTO_ERR_NO_DEVICE, "start on an unknown device"},
        // The clip's player opens on the window; the store then reads the clip.
        {LOT_Alarm_StartAlarmVideo, "42", 1, PROTO_OK, "start of a clip"},
        {LOT_Alarm_StopAlarmVideo, "42", 1, PROTO_OK, "stop once the channel exists"},
        {LOT_Alarm_StopAlarmVideo, "", 1, PROTO_ERR_PARAM, "stop without a device"},
        {LOT_Alarm_StopAlarmVideo, "42", -2, PROTO_ERR_PARAM, "stop on a negative channel"},
        {LOT_Alarm_StopAlarmVideo, "77", 1, PROTO_ERR_NO_DEVICE, "stop on an unknown device"},
    };
    for (const Case& c : cases) {
        Dorv_Proto_t r = MakeRecord(c.code, NextTag());
        SetText(r.szDevId, sizeof(r.szDevId), c.devId);
        r.nParam2 = c.channel;
        r.nParam7 = 0x5A5A;
        int64_t start = 1700000000, end = 1700000600;
        std::memcpy(r.byExtra + 16, &start, 8);
        std::memcpy(r.byExtra + 24, &end, 8);
        const std::vector<Notice> replies = RepliesTo(r);
        ASSERT_EQ(replies.size(), 1u) << c.what;
        EXPECT_EQ(replies[0].record.nParam2, c.result) << c.what;
        EXPECT_EQ(replies[0].record.nParam3, c.channel) << c.what;
        EXPECT_EQ(replies[0].record.nParam7, 0x5A5A) << c.what;
        if (c.code == LOT_Alarm_StartAlarmVideo) {
            EXPECT_EQ(std::memcmp(replies[0].record.byExtra, r.byExtra, sizeof(r.byExtra)), 0) << c.what;
        }
    }

    int state = 7;
    EXPECT_EQ(nexcore->PauseAlarmVideo("42", 1, &state), 0);
    EXPECT_EQ(state, 0) << "no clip plays";
    EXPECT_EQ(nexcore->PauseAlarmVideo("42", 3, &state), -1) << "no alarm channel";
    EXPECT_EQ(nexcore->PauseAlarmVideo("77", 1, &state), -1) << "no device";
}

}  // namespace
