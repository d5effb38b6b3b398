// Record search: results come back in pages of at most 100 that Nexcore keeps until the
// search is closed, followed by a closing reply; a device that does not move on ends it.
#include "PlaybackFixture.h"

using namespace pbtest;

namespace {

using PlaybackSearch = PlaybackTest;

const int64_t kDay = LocalTime(2024, 3, 1, 0, 0, 0);

struct Page {
    int64_t count;
    const uint8_t* records;
    int32_t result;
};

// Every reply to a search, in order, with what the client would copy from each page.
std::vector<Page> PagesOf(const std::vector<Notice>& replies)
{
    std::vector<Page> pages;
    for (const Notice& n : replies)
        pages.push_back({n.record.llValue2, reinterpret_cast<const uint8_t*>(n.record.nParam4), n.record.nParam2});
    return pages;
}

TEST_F(PlaybackSearch, PagesOfAHundredThenTheClosingReply)
{
    Login();
    struct Case {
        const char* name;
        int recordings;
        int64_t end;                        // search end, from the day's start
        std::vector<int64_t> pageCounts;    // closing reply not included
        std::size_t deviceQueries;
    };
    const Case cases[] = {
        {"250 records", 250, 86400, {100, 100, 50}, 3},
        {"exactly 100: asked once more", 100, 86400, {100}, 2},
        {"full page reaching the end stops", 250, 100 * 60 - 1, {100}, 1},
        {"one short page", 7, 86400, {7}, 1},
    };
    for (const Case& c : cases) {
        pbdouble::Reset();
        pbdouble::SetRecordings(Minutes(kDay, c.recordings));
        sink.Clear();
        const Dorv_Proto_t request = Search(1, 0, kDay, kDay + c.end);
        const std::vector<Page> pages = PagesOf(RepliesTo(request));
        ASSERT_EQ(pages.size(), c.pageCounts.size() + 1) << c.name;
        int64_t expectedStart = kDay;
        for (std::size_t i = 0; i < c.pageCounts.size(); ++i) {
            EXPECT_EQ(pages[i].result, PROTO_OK) << c.name;
            ASSERT_EQ(pages[i].count, c.pageCounts[i]) << c.name << " page " << i;
            ASSERT_NE(pages[i].records, nullptr);
            for (int64_t r = 0; r < pages[i].count; ++r) {
                const uint8_t* rec = pages[i].records + r * kRecordSize;
                EXPECT_EQ(Int64At(rec, 16), expectedStart) << c.name;
                // The request field at offset 0 never carries the device's value.
                EXPECT_EQ(Int32At(rec, 0), 0);
                EXPECT_EQ(Int32At(rec, 4), 7);
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec + 32)),
                          "file-" + std::to_string(expectedStart));
                expectedStart += 60;
            }
        }
        EXPECT_EQ(pages.back().result, PROTO_OK) << c.name;
        EXPECT_EQ(pages.back().count, 0) << c.name;
        EXPECT_EQ(pages.back().records, nullptr) << c.name;
        const std::vector<int64_t> starts = pbdouble::SearchStarts();
        ASSERT_EQ(starts.size(), c.deviceQueries) << c.name;
        for (std::size_t q = 1; q < starts.size(); ++q)
            EXPECT_EQ(starts[q], kDay + static_cast<int64_t>(q) * 100 * 60 - 60 + 59 + 1) << c.name;
        // Close each search so the next case starts from a fresh channel.
        Dorv_Proto_t close = PlayRequest(LOT_Playback_CloseRecordSearch, 1, 0, 0);
        EXPECT_EQ(Request(close).record.nParam2, 0) << c.name;
    }
}

TEST_F(PlaybackSearch, ADeviceThatRepeatsItsPageEndsTheSearch)
{
    Login();
    pbdouble::SetRecordings(Minutes(kDay, 300));
    pbdouble::SetIgnoreStart(true);
    const std::vector<Page> pages = PagesOf(RepliesTo(Search(0, 0, kDay, kDay + 86400)));
    // The first page, then the closing reply: the repeated page is not handed out again.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].count, 100);
    EXPECT_EQ(pages[1].count, 0);
    EXPECT_EQ(pbdouble::SearchStarts().size(), 2u);
}

TEST_F(PlaybackSearch, KeptPagesAreCapped)
{
    Login();
    // A device that always moves one second on and always fills the page: without the cap
    // the search would go on for a day of seconds.
    std::vector<pbdouble::Recording> recordings;
    for (int i = 0; i < 200000; ++i)
        recordings.push_back({kDay + i, kDay + i});
    pbdouble::SetRecordings(std::move(recordings));
    const std::vector<Page> pages = PagesOf(RepliesTo(Search(0, 0, kDay, kDay + 86400 * 3)));
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back().count, 0);
    EXPECT_EQ(pages.size() - 1, 1000u);
    EXPECT_EQ(pbdouble::SearchStarts().size(), 1000u);
    // The closing reply says the list is cut short, so the page never shows it as the
    // range's whole content.
    EXPECT_EQ(pages.back().result, PROTO_ERR_INCOMPLETE);
    for (std::size_t i = 0; i + 1 < pages.size(); ++i)
        ASSERT_EQ(pages[i].result, PROTO_OK) << "page " << i;
}

TEST_F(PlaybackSearch, RefusalsAndFailures)
{
    Login();
    pbdouble::SetRecordings(Minutes(kDay, 10));
    struct Case {
        const char* name;
        std::string deviceId;
        int channel;
        bool deviceFails;
        int32_t result;
    };
    const Case cases[] = {
        {"negative channel", kDeviceId, -1, false, PROTO_ERR_PARAM},
        {"empty id", "", 0, false, PROTO_ERR_PARAM},
        {"unknown device", "99", 0, false, PROTO_ERR_NO_DEVICE},
        {"device search fails", kDeviceId, 0, true, PROTO_ERR_FAILED},
    };
    for (const Case& c : cases) {
        pbdouble::SetSearchFails(c.deviceFails);
        const std::vector<Page> pages = PagesOf(RepliesTo(Search(c.channel, 0, kDay, kDay + 3600, c.deviceId)));
        ASSERT_EQ(pages.size(), 1u) << c.name << ": no closing reply after a failure";
        EXPECT_EQ(pages[0].result, c.result) << c.name;
    }
    pbdouble::SetSearchFails(false);
    // Nothing found: FAILED and no closing reply.
    const std::vector<Page> none = PagesOf(RepliesTo(Search(0, 0, kDay - 7200, kDay - 3600)));
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].result, PROTO_ERR_FAILED);
}

TEST_F(PlaybackSearch, ADeviceThatIsNotLoggedInIsOffline)
{
    relaydouble::Device device = nextest::ScriptedDevice(kAddress, kPort);
    device.reachable = false;
    relaydouble::AddDevice(device);
    const Notice login = Request(nextest::MakeLogin(kAddress, kPort, "admin", "secret", kDeviceId, NextTag()));
    ASSERT_NE(login.record.nParam2, 0);
    pbdouble::SetRecordings(Minutes(kDay, 10));
    const std::vector<Page> pages = PagesOf(RepliesTo(Search(0, 0, kDay, kDay + 3600)));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].result, PROTO_ERR_OFFLINE);
    EXPECT_TRUE(pbdouble::SearchStarts().empty());
}

TEST_F(PlaybackSearch, ASecondSearchAddsPagesAndCloseFreesThem)
{
    Login();
    pbdouble::SetRecordings(Minutes(kDay, 30));
    const std::vector<Page> first = PagesOf(RepliesTo(Search(2, 1, kDay, kDay + 600)));
    const std::vector<Page> second = PagesOf(RepliesTo(Search(2, 1, kDay + 600, kDay + 1200)));
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    // Both pages are still readable: the channel kept the first while adding the second.
    EXPECT_EQ(Int64At(first[0].records, 16), kDay);
    EXPECT_EQ(Int64At(second[0].records, 16), kDay + 600);

    int online = 0, live = 0, playback = 0, recording = 0, talk = 0;
    ASSERT_EQ(nexcore->GetDeviceState(kDeviceId, &online, &live, &playback, &recording, &talk), 0);
    EXPECT_EQ(playback, 1) << "the search channel hangs in the device's playback list";

    Dorv_Proto_t close = PlayRequest(LOT_Playback_CloseRecordSearch, 2, 1, 0);
    close.nParam7 = 1;
    EXPECT_EQ(Request(close).record.nParam2, 0);
    ASSERT_EQ(nexcore->GetDeviceState(kDeviceId, &online, &live, &playback, &recording, &talk), 0);
    EXPECT_EQ(playback, 0);
    // Closing again finds nothing.
    Dorv_Proto_t again = PlayRequest(LOT_Playback_CloseRecordSearch, 2, 1, 0);
    again.nParam7 = 1;
    EXPECT_EQ(Request(again).record.nParam2, PROTO_ERR_NO_DEVICE);
}

TEST_F(PlaybackSearch, TheDeviceReceivesTheConditionInItsFixedLayout)
{
    Login();
    const std::string longText(100, 'x');
    struct Case {
        const char* name;
        int channel;
        int32_t value;
        std::string text;
        int32_t low;
        int32_t high;
        std::string textSeen;
    };
    const Case cases[] = {
        {"two halves", 3, (5 << 16) | 2, "motion", 2, 5, "motion"},
        {"a negative value is split without its sign", 0, static_cast<int32_t>(0xFFFF8001u), "", 0x8001, 0xFFFF, ""},
        {"a long text is cut to fit with its end", 1, 0, longText, 0, 0, longText.substr(0, 63)},
    };
    for (const Case& c : cases) {
        pbdouble::Reset();
        pbdouble::SetRecordings(Minutes(kDay, 3));
        sink.Clear();
        Dorv_Proto_t request = Search(c.channel, 0, kDay, kDay + 3600);
        request.nParam2 = c.value;
        nextest::SetText(request.szText, sizeof(request.szText), c.text);
        RepliesTo(request);
        const std::vector<std::vector<uint8_t>> conditions = pbdouble::SearchConditions();
        ASSERT_EQ(conditions.size(), 1u) << c.name;
        const uint8_t* block = conditions[0].data();
        ASSERT_EQ(conditions[0].size(), 160u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block)), kDeviceId) << c.name;
        EXPECT_EQ(Int32At(block, 64), c.channel) << c.name;
        EXPECT_EQ(Int32At(block, 68), c.low) << c.name;
        EXPECT_EQ(Int32At(block, 72), c.high) << c.name;
        EXPECT_EQ(Int32At(block, 76), 0) << c.name << ": the reserved word stays empty";
        EXPECT_EQ(Int64At(block, 80), kDay) << c.name;
        EXPECT_EQ(Int64At(block, 88), kDay + 3600) << c.name;
        EXPECT_EQ(block[96 + 63], 0) << c.name << ": the text ends inside its 64 bytes";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block + 96)), c.textSeen) << c.name;
        Dorv_Proto_t close = PlayRequest(LOT_Playback_CloseRecordSearch, c.channel, 0, 0);
        EXPECT_EQ(Request(close).record.nParam2, 0) << c.name;
    }
}

TEST_F(PlaybackSearch, ANextPageAsksWithTheSameConditionFromALaterStart)
{
    Login();
    pbdouble::SetRecordings(Minutes(kDay, 150));
    Dorv_Proto_t request = Search(2, 0, kDay, kDay + 86400);
    request.nParam2 = (9 << 16) | 4;
    nextest::SetText(request.szText, sizeof(request.szText), "line");
    RepliesTo(request);
    const std::vector<std::vector<uint8_t>> conditions = pbdouble::SearchConditions();
    ASSERT_EQ(conditions.size(), 2u);
    EXPECT_EQ(Int64At(conditions[1].data(), 80), kDay + 100 * 60);
    std::vector<uint8_t> first = conditions[0];
    std::vector<uint8_t> second = conditions[1];
    std::memset(first.data() + 80, 0, 8);
    std::memset(second.data() + 80, 0, 8);
    EXPECT_EQ(first, second) << "only the start moves on";
}

TEST_F(PlaybackSearch, PlaybackAndAlarmRequestsDrawOneSerial)
{
    Login();
    RepliesTo(Search(1, 0, kDay, kDay + 3600));
    // An alarm request between two searches draws the next serial from the same counter,
    // whatever it then finds.
    Dorv_Proto_t alarm = nextest::MakeRecord(LOT_Alarm_StopAlarmVideo, NextTag());
    nextest::SetText(alarm.szDevId, sizeof(alarm.szDevId), kDeviceId);
    alarm.nParam2 = 0;
    EXPECT_EQ(Request(alarm).record.nParam2, PROTO_ERR_NO_DEVICE);
    RepliesTo(Search(2, 0, kDay, kDay + 3600));
    const std::vector<int> serials = pbdouble::SearchSerials();
    ASSERT_EQ(serials.size(), 2u);
    EXPECT_GT(serials[0], 0);
    EXPECT_EQ(serials[1], serials[0] + 2);
}

}  // namespace
