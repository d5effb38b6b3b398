// The notice dispatch: one row per code family, each record delivered through the host
// callback and turned into a notice by the notice tick.
#include "NexcoreApi.h"
#include "RecordText.h"
#include "support/CoreFixture.h"

#include <QSignalSpy>
#include <QTimer>

#include <functional>

namespace {

// One line of the dispatch table. The loop in the test runs fill on a fresh record, delivers it,
// ticks, and then runs check on the emitted notice. A row with emits false passes nullptr as
// check; the loop must skip it there, because calling an empty std::function throws.
struct Row
{
    const char* name;
    std::function<void(Dorv_Proto_t&)> fill;
    // Whether the tick raises the notice signal. False does not mean that no notice is made: the
    // loop expects the grace count to rise by one for these rows too.
    bool emits;
    std::function<void(const NoticeSnapshot&)> check;
};

// Builds a record in which only the code and nParam1 are set. 4242 is a marker: the table loop
// expects it back in nParam1 of each emitted notice, and the 1019 row expects it in nAux as well.
Dorv_Proto_t makeRecord(int code)
{
    // The braces zero the fields, so a row sets only what matters to it. Several expectations rest
    // on this: a row that leaves nParam2 at 0 and expects nResult 1 is checking 0 plus one.
    Dorv_Proto_t r{};
    r.nMsgId = code;
    r.nParam1 = 4242;
    return r;
}

// Fills the device id through the same helper that writes the other text fields, so tests don't
// depend on how the record stores its characters.
void setDev(Dorv_Proto_t& r, const char* id)
{
    RecordText::put(r.szDevId, QString::fromUtf8(id));
}

class NoticeDispatchTest : public CoreFixture
{
};

// Runs each row as its own deliver, tick and check cycle on one shared facade. A new code family
// needs just a new row, as long as its notice can be judged from the snapshot alone.
TEST_F(NoticeDispatchTest, EachCodeFamilyFillsItsFieldsAndEmitsOrNot)
{
    // The loop hands each fill a record with code 201, so a row for another code has to overwrite
    // nMsgId; the first row leaves it alone. In the 204 row nParam2 is 0x81000009, negative as an
    // int32_t, and the notice holds 0x8100000a: the one is added to error values too, not just to
    // 0.
    const std::vector<Row> rows = {
        {"201 live view started: channel +1, handle from nParam8",
         [](Dorv_Proto_t& r) { r.nParam3 = 2; r.nParam8 = 77; setDev(r, "12"); }, true,
         [](const NoticeSnapshot& n) {
             // nParam2 stayed 0, so the result is 0 + 1 = 1. The channel is nParam3 plus one, 2 +
             // 1 = 3, while the 210 and 503 rows expect nParam3 unchanged: the offset depends on
             // the code, and a shared rule for all of them would break one group.
             EXPECT_EQ(n.nSubId, 201); EXPECT_EQ(n.nResult, 1); EXPECT_EQ(n.strDevId, "12");
             EXPECT_EQ(n.nChannel, 3); EXPECT_EQ(n.nHandle, 77);
         }},
        {"204 live view stopped with an error keeps the error plus one",
         [](Dorv_Proto_t& r) { r.nMsgId = 204; r.nParam2 = int32_t(0x81000009); r.nParam3 = 0; setDev(r, "3"); }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.nResult, int32_t(0x8100000a)); EXPECT_EQ(n.nChannel, 1); }},
        {"208 recording: channel +1",
         [](Dorv_Proto_t& r) { r.nMsgId = 208; r.nParam3 = 4; setDev(r, "7"); }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.nSubId, 208); EXPECT_EQ(n.nChannel, 5); }},
        {"210 snapshot: channel as the record has it",
         [](Dorv_Proto_t& r) { r.nMsgId = 210; r.nParam3 = 4; setDev(r, "7"); }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.nChannel, 4); }},
        {"222 zoom reply makes a notice but emits nothing",
         [](Dorv_Proto_t& r) { r.nMsgId = 222; r.nParam3 = 1; }, false, nullptr},
        {"401 login ok: id from byExtra, serial, channel and alarm counts",
         [](Dorv_Proto_t& r) {
             // For a login reply the device id travels in byExtra and the serial in szText;
             // szDevId stays empty here, so an id read from there would show up as a mismatch.
             r.nMsgId = 401; r.nParam2 = 0; RecordText::put(r.byExtra, "5"); RecordText::put(r.szText, "SN-1");
             // llValue1 packs two 32-bit halves: (1 << 32) | 9 is 4294967305. The high half is set
             // so that nValueLow equals 9 only if the low half alone is taken.
             r.nParam7 = 16; r.nParam8 = 4; r.llValue1 = (int64_t(1) << 32) | 9; r.nParam6 = 66;
         }, true,
         [](const NoticeSnapshot& n) {
             // The result 1 comes from nParam2 0. The -9998 of the next row has to come through
             // without the added one.
             EXPECT_EQ(n.nResult, 1); EXPECT_EQ(n.strDevId, "5"); EXPECT_EQ(n.strText, "SN-1");
             EXPECT_EQ(n.nChannel, 16); EXPECT_EQ(n.nValue, 4); EXPECT_EQ(n.nValueLow, 9); EXPECT_EQ(n.nParam6, 66);
         }},
        {"402 login error -9998 stays unchanged",
         [](Dorv_Proto_t& r) { r.nMsgId = 402; r.nParam2 = -9998; RecordText::put(r.byExtra, "5"); }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.nSubId, 402); EXPECT_EQ(n.nResult, -9998); }},
        {"403 logout: device id from szText",
         [](Dorv_Proto_t& r) { r.nMsgId = 403; RecordText::put(r.szText, "44"); }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.strDevId, "44"); EXPECT_EQ(n.nResult, 1); }},
        {"408 handle and value",
         [](Dorv_Proto_t& r) { r.nMsgId = 408; r.nParam3 = 8; r.nParam7 = 9; }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.nHandle, 8); EXPECT_EQ(n.nValue, 9); }},
        {"503 playback started: channel as is, handle from nParam7",
         [](Dorv_Proto_t& r) { r.nMsgId = 503; r.nParam3 = 1; r.nParam7 = 31; setDev(r, "2"); }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.nSubId, 503); EXPECT_EQ(n.nChannel, 1); EXPECT_EQ(n.nHandle, 31); }},
        {"504 pause", [](Dorv_Proto_t& r) { r.nMsgId = 504; r.nParam3 = 2; }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.nSubId, 504); EXPECT_EQ(n.nChannel, 2); }},
        {"516 local-file event text from byExtra",
         [](Dorv_Proto_t& r) { r.nMsgId = 516; r.nParam7 = 5; RecordText::put(r.byExtra, "end"); }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.strInfo, "end"); EXPECT_EQ(n.nHandle, 5); }},
        {"517 playback snapshot path",
         [](Dorv_Proto_t& r) { r.nMsgId = 517; r.nParam7 = 5; RecordText::put(r.szText, "/tmp/x.jpg"); }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.strInfo, "/tmp/x.jpg"); }},
        {"601 PTZ reply", [](Dorv_Proto_t& r) { r.nMsgId = 601; r.nParam3 = 1; r.nParam7 = 2; r.nParam8 = 3; }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.nChannel, 1); EXPECT_EQ(n.nHandle, 2); EXPECT_EQ(n.nValue, 3); }},
        {"604 emits nothing", [](Dorv_Proto_t& r) { r.nMsgId = 604; }, false, nullptr},
        {"701 talk: channel +1", [](Dorv_Proto_t& r) { r.nMsgId = 701; r.nParam3 = 0; }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.nChannel, 1); }},
        {"703 talk record path", [](Dorv_Proto_t& r) { r.nMsgId = 703; r.nParam3 = 2; RecordText::put(r.szText, "a.wav"); },
         true, [](const NoticeSnapshot& n) { EXPECT_EQ(n.nChannel, 2); EXPECT_EQ(n.strInfo, "a.wav"); }},
        {"801 alarm end value 0: type, value, channel as the record has it, time",
         [](Dorv_Proto_t& r) {
             // For 801 nParam2 is the alarm type and ends up in nSubId, and nParam3 is the alarm
             // value and ends up in nResult with nothing added. Value 0 is emitted, value 2 in the
             // next row is not. The channel 2 comes from nParam7, without an offset.
             r.nMsgId = 801; r.nParam2 = 3; r.nParam3 = 0; r.nParam7 = 2; setDev(r, "9");
             RecordText::put(r.szText, "2026-01-02 03:04:05");
         }, true,
         [](const NoticeSnapshot& n) {
             EXPECT_EQ(n.nSubId, 3); EXPECT_EQ(n.nResult, 0); EXPECT_EQ(n.nChannel, 2);
             EXPECT_EQ(n.strTime, "2026-01-02 03:04:05");
         }},
        {"801 alarm end value 2 emits nothing", [](Dorv_Proto_t& r) { r.nMsgId = 801; r.nParam2 = 3; r.nParam3 = 2; },
         false, nullptr},
        {"809 alarm video emits nothing", [](Dorv_Proto_t& r) { r.nMsgId = 809; }, false, nullptr},
        {"810 alarm video stop emits nothing", [](Dorv_Proto_t& r) { r.nMsgId = 810; }, false, nullptr},
        {"811 with a failure emits nothing", [](Dorv_Proto_t& r) { r.nMsgId = 811; r.nParam2 = 1; }, false, nullptr},
        {"908 face result", [](Dorv_Proto_t& r) {
             // The number 12 in nParam7 is expected as the text "12" in strInfo, and szText lands
             // in strTime rather than strText, as it also does for 801.
             r.nMsgId = 908; r.nParam7 = 12; r.nParam3 = 1; setDev(r, "3"); RecordText::put(r.szText, "t");
             RecordText::put(r.byExtra, "x");
         }, true,
         [](const NoticeSnapshot& n) {
             EXPECT_EQ(n.strInfo, "12"); EXPECT_EQ(n.strDevId, "3"); EXPECT_EQ(n.strTime, "t"); EXPECT_EQ(n.strExtra, "x");
         }},
        {"914 swaps the texts", [](Dorv_Proto_t& r) {
             // The two texts cross over: szDevId goes to strText and szText goes to strDevId.
             // Copying szDevId to strDevId, as other codes do, would leave receivers with "dev" as
             // the id.
             r.nMsgId = 914; setDev(r, "dev"); RecordText::put(r.szText, "77");
         }, true, [](const NoticeSnapshot& n) { EXPECT_EQ(n.strText, "dev"); EXPECT_EQ(n.strDevId, "77"); }},
        {"916 kind, handle, value", [](Dorv_Proto_t& r) {
             // Four different values, so that a mix-up between source fields shows: nParam3 gives
             // the kind, nParam8 the handle, llValue1 the value, and nParam7 the info text.
             r.nMsgId = 916; r.nParam3 = 2; r.nParam8 = 3; r.llValue1 = 4; r.nParam7 = 5;
         }, true,
         [](const NoticeSnapshot& n) {
             EXPECT_EQ(n.nKind, 2); EXPECT_EQ(n.nHandle, 3); EXPECT_EQ(n.nValue, 4); EXPECT_EQ(n.strInfo, "5");
         }},
        {"920 device id from the 64-bit value", [](Dorv_Proto_t& r) { r.nMsgId = 920; r.llValue1 = 5000000000LL; },
         true, [](const NoticeSnapshot& n) { EXPECT_EQ(n.strDevId, "5000000000"); }},
        {"921 relay event has no status", [](Dorv_Proto_t& r) { r.nMsgId = 921; r.nParam7 = 1; r.nParam8 = 2; }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.nResult, 0); EXPECT_EQ(n.nHandle, 1); EXPECT_EQ(n.nValue, 2); }},
        {"1007 sub-code from nParam7", [](Dorv_Proto_t& r) { r.nMsgId = 1007; r.nParam7 = 3; }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.nSubId, 3); }},
        {"1017 upgrade", [](Dorv_Proto_t& r) { r.nMsgId = 1017; r.nParam2 = 6; r.nParam7 = 7; }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.nSubId, 6); EXPECT_EQ(n.nHandle, 7); }},
        {"1019 upgrade progress", [](Dorv_Proto_t& r) { r.nMsgId = 1019; r.nParam7 = 7; r.nParam8 = 50; }, true,
         [](const NoticeSnapshot& n) { EXPECT_EQ(n.nAux, 4242); EXPECT_EQ(n.nValue, 50); }},
        {"an unknown code emits nothing", [](Dorv_Proto_t& r) { r.nMsgId = 150; }, false, nullptr},
    };

    // Has to exist before the first tick, since the notices are emitted inside onNoticeTimer and a
    // later connection would miss them.
    NoticeCollector collector(common);
    for (const Row& row : rows) {
        // Leaves just this row's notice in the list, so that its size tells whether the row
        // emitted.
        collector.seen.clear();
        Dorv_Proto_t r = makeRecord(201);
        row.fill(r);
        deliver(r);
        // Read just before the tick, because the clock stands still in this test and the notices
        // of earlier rows are still waiting. The comparison is therefore on the difference, not on
        // the total.
        const int graceBefore = common->GraceNoticeCount();
        common->onNoticeTimer();
        EXPECT_EQ(common->GraceNoticeCount(), graceBefore + 1) << row.name << ": every notice waits in the grace list";
        // An ASSERT, not an EXPECT: with an empty list the front() below would be undefined
        // behaviour.
        ASSERT_EQ(collector.seen.size(), row.emits ? 1u : 0u) << row.name;
        if (row.emits) {
            const NoticeSnapshot& n = collector.seen.front();
            EXPECT_EQ(n.nParam1, 4242) << row.name;
            // Compared with the record as fill left it, not with the 201 it started from.
            EXPECT_EQ(n.nMsgId, r.nMsgId) << row.name;
            // Exact equality holds because the test clock is not moved between the delivery and
            // this check.
            EXPECT_EQ(n.tTime, now.load()) << row.name;
            // The expectations inside check don't carry the row name; the trace adds it to any
            // failure they report.
            SCOPED_TRACE(row.name);
            row.check(n);
        }
    }
}

// Pins the two result rules side by side. 401 turns 0 into 1 but passes -9998 and -2 through; 403
// adds one to whatever comes, so 0 becomes 1 and 0x81000009 becomes 0x8100000a.
TEST_F(NoticeDispatchTest, LoginReplyForAnyOtherReplyAddsOneAndLoginKeepsErrors)
{
    struct Case
    {
        int code;
        int32_t param2;
        int32_t expected;
    };
    const Case cases[] = {
        {401, 0, 1}, {401, -9998, -9998}, {401, -2, -2}, {403, 0, 1}, {403, int32_t(0x81000009), int32_t(0x8100000a)},
    };
    NoticeCollector collector(common);
    // All records are delivered before a single tick. The check by index below therefore also
    // relies on notices coming out in the order in which the records went in.
    for (const Case& c : cases) {
        Dorv_Proto_t r = makeRecord(c.code);
        r.nParam2 = c.param2;
        deliver(r);
    }
    common->onNoticeTimer();
    ASSERT_EQ(collector.seen.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(collector.seen[i].nResult, cases[i].expected) << "case " << i;
    }
}

// Checks that one 801 record with value 0 raises two signals in a fixed order. Receivers of the
// notice can count on the device-down signal having been raised already.
TEST_F(NoticeDispatchTest, DeviceAlarmEndEmitsDeviceDownFirstThenTheNotice)
{
    std::vector<QString> order;
    // Both lambdas append to one list, which makes the relative order visible; two separate spies
    // would show only that each signal came. Connected without a context object, they run directly
    // inside the emit. The id arrives as an int, so the text "31" of the record has been
    // converted.
    QObject::connect(common, &CCommon::signalDeviceDown, [&](int id) { order.push_back("down " + QString::number(id)); });
    QObject::connect(common, &CCommon::signalDeviceNotice, [&](void*) { order.push_back("notice"); });
    Dorv_Proto_t r = makeRecord(801);
    r.nParam2 = 5;
    r.nParam3 = 0;
    setDev(r, "31");
    deliver(r);
    common->onNoticeTimer();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "down 31");
    EXPECT_EQ(order[1], "notice");
}

// Covers codes whose outcome leaves through signals of their own. The notice signal must stay
// silent for all three records, which the empty collector confirms.
TEST_F(NoticeDispatchTest, SideSignalsOfRegistrationServerAndFaceDownload)
{
    QSignalSpy registerSpy(common, &CCommon::signalSetRegisterResponse);
    QSignalSpy pictureSpy(common, &CCommon::signalAlarmPicDownload);
    NoticeCollector collector(common);

    Dorv_Proto_t start = makeRecord(416);
    start.nParam2 = 0;
    deliver(start);
    Dorv_Proto_t stop = makeRecord(419);
    stop.nParam2 = -1;
    deliver(stop);
    // nParam2 stays 0, which is what lets the picture signal through. The table test has the other
    // side: 811 with nParam2 1 emits no notice.
    Dorv_Proto_t picture = makeRecord(811);
    setDev(picture, "8");
    RecordText::put(picture.byExtra, "idx-3");
    RecordText::put(picture.szText, "/pics/a.jpg");
    deliver(picture);
    common->onNoticeTimer();

    EXPECT_TRUE(collector.seen.empty());
    ASSERT_EQ(registerSpy.size(), 2);
    // The first argument tells the two replies apart, 0 for 416 and 1 for 419. The second is
    // nParam2 as it came, so -1 stays -1 and 0 is not raised to 1 as it is in a notice result.
    EXPECT_EQ(registerSpy[0][0].toInt(), 0);
    EXPECT_EQ(registerSpy[0][1].toInt(), 0);
    EXPECT_EQ(registerSpy[1][0].toInt(), 1);
    EXPECT_EQ(registerSpy[1][1].toInt(), -1);
    ASSERT_EQ(pictureSpy.size(), 1);
    // The id text "8" arrives as a number, followed by byExtra and then szText.
    EXPECT_EQ(pictureSpy[0][0].toInt(), 8);
    EXPECT_EQ(pictureSpy[0][1].toString(), "idx-3");
    EXPECT_EQ(pictureSpy[0][2].toString(), "/pics/a.jpg");
}

// Checks the table from layout number to window count. It is not a formula: 4 and 5 both give 8,
// 7, 9 and 10 all give 16, and 14 and 0 give 0 as numbers without a layout.
TEST_F(NoticeDispatchTest, DecoderLayoutsGiveTheirWindowCounts)
{
    const std::pair<int32_t, int> layouts[] = {{1, 1}, {2, 4}, {3, 6}, {4, 8}, {5, 8}, {6, 9}, {7, 16},
                                               {9, 16}, {10, 16}, {11, 25}, {12, 25}, {13, 36}, {14, 0}, {0, 0}};
    NoticeCollector collector(common);
    for (const auto& [layout, windows] : layouts) {
        // nParam4 carries the address of this variable, not its value. It lives for one pass of
        // the loop, so the number has to be read inside deliver(); at the tick the address is no
        // longer valid.
        int32_t block = layout;
        Dorv_Proto_t r = makeRecord(1001);
        r.nParam3 = 3;
        r.nParam4 = reinterpret_cast<intptr_t>(&block);
        deliver(r);
        block = -1;  // Nexcore may reuse its block once the callback has returned
    }
    common->onNoticeTimer();
    ASSERT_EQ(collector.seen.size(), std::size(layouts));
    for (size_t i = 0; i < std::size(layouts); ++i) {
        EXPECT_EQ(collector.seen[i].nValue, layouts[i].second) << "layout " << layouts[i].first;
        // The 3 in nParam3 selects the layout meaning of a 1001 record and reaches the receiver as
        // nHandle. A 1001 record with 4 there carries a scene block instead.
        EXPECT_EQ(collector.seen[i].nHandle, 3);
    }
}

// Three records point to blocks that are freed before the tick runs. What the receivers see can
// then come only from copies made during deliver(), so moving a copy into the tick would read
// freed memory.
TEST_F(NoticeDispatchTest, BlocksNexcoreOwnsAreCopiedWhileTheCallbackRuns)
{
    // The size matches the two pages of 616 bytes that are compared whole further down.
    NoticeCollector collector(common, 616 * 2);
    collector.channelNameBytes = 2 * 64;

    // 501: the search pages, freed by Nexcore right after the callback (search closed).
    auto* pages = static_cast<unsigned char*>(allocNexcoreBlock(616 * 2));
    for (int i = 0; i < 616 * 2; ++i) {
        // A pattern of period 251 does not line up with the page size: the second page starts with
        // 616 % 251 = 114, the first with 0. Copying the first page twice would therefore be
        // noticed.
        pages[i] = static_cast<unsigned char>(i % 251);
    }
    Dorv_Proto_t search = makeRecord(501);
    // The page count travels in llValue2 and comes back as nCount; the block length is that count
    // times 616.
    search.llValue2 = 2;
    search.nParam4 = reinterpret_cast<intptr_t>(pages);
    deliver(search);
    // Makes its own copy of the bytes, and has to do so before the block is freed on the next
    // line.
    const QByteArray expectedPages(reinterpret_cast<const char*>(pages), 616 * 2);
    freeNexcoreBlock(pages);

    // 401: the channel names of the reply, gone once the device is removed.
    auto* names = static_cast<char*>(allocNexcoreBlock(2 * 64));
    std::strcpy(names, "Gate");
    // Names sit in slots of 64 bytes, so the second starts at offset 64 whatever the length of the
    // first.
    std::strcpy(names + 64, "Yard");
    Dorv_Proto_t login = makeRecord(401);
    RecordText::put(login.byExtra, "3");
    // nParam7 is the number of channels and so also the number of name slots behind nParam5: 2 *
    // 64 = 128 bytes.
    login.nParam7 = 2;
    login.nParam5 = reinterpret_cast<intptr_t>(names);
    deliver(login);
    freeNexcoreBlock(names);

    // 1001 sub-command 4: the scene block.
    auto* scene = static_cast<unsigned char*>(allocNexcoreBlock(35208));
    scene[0] = 0x5A;
    scene[35207] = 0xA5;
    Dorv_Proto_t query = makeRecord(1001);
    query.nParam3 = 4;
    query.nParam4 = reinterpret_cast<intptr_t>(scene);
    deliver(query);
    freeNexcoreBlock(scene);

    common->onNoticeTimer();
    // One tick empties all three records, and the indexes below rely on the delivery order 501,
    // 401, 1001.
    ASSERT_EQ(collector.seen.size(), 3u);
    EXPECT_EQ(collector.seen[0].nCount, 2);
    EXPECT_EQ(collector.seen[0].data, expectedPages);
    ASSERT_FALSE(collector.seen[1].channelNames.isEmpty());
    EXPECT_STREQ(collector.seen[1].channelNames.constData(), "Gate");
    EXPECT_STREQ(collector.seen[1].channelNames.constData() + 64, "Yard");
    EXPECT_TRUE(collector.seen[2].hasData);
    EXPECT_EQ(static_cast<unsigned char>(collector.seen[2].data.at(0)), 0x5A);
}

// 510 and 511 bring the 616-byte descriptor in byExtra. 512 brings only numbers, and its notice
// has to carry a descriptor built from them.
TEST_F(NoticeDispatchTest, DownloadNoticesCarryDescriptorCopiesTheyFreeThemselves)
{
    // Run under LeakSanitizer: the three descriptor copies must go with their notices.
    NoticeCollector collector(common, 616);
    Dorv_Proto_t start = makeRecord(510);
    std::memset(start.byExtra, 0x11, 616);
    RecordText::put(start.szText, "/dl/a.dav");
    deliver(start);
    Dorv_Proto_t stop = makeRecord(511);
    std::memset(stop.byExtra, 0x22, 616);
    // The stop record has its value in llValue1, whereas the progress record below has it in
    // nParam2; both are expected in nValue.
    stop.llValue1 = 3;
    deliver(stop);
    Dorv_Proto_t progress = makeRecord(512);
    progress.nParam2 = 40;
    // A negative start shows that the sign survives the way into the 64-bit field; widened without
    // it, -5 would come out as a large positive number.
    progress.nParam7 = -5;
    progress.nParam8 = 1'700'000'100;
    deliver(progress);
    common->onNoticeTimer();

    ASSERT_EQ(collector.seen.size(), 3u);
    EXPECT_EQ(collector.seen[0].strInfo, "/dl/a.dav");
    // Index 615 is the last of the 616 bytes, so a copy cut short would fail here.
    EXPECT_EQ(static_cast<unsigned char>(collector.seen[0].data.at(615)), 0x11);
    EXPECT_EQ(collector.seen[1].nValue, 3);
    EXPECT_EQ(static_cast<unsigned char>(collector.seen[1].data.at(0)), 0x22);
    EXPECT_EQ(collector.seen[2].nValue, 40);
    int64_t startTime = 0;
    int64_t endTime = 0;
    // In the descriptor of a progress notice the start time sits at offset 16 and the end time at
    // 24, eight bytes each. memcpy is used because a byte array promises no alignment for an
    // int64_t.
    std::memcpy(&startTime, collector.seen[2].data.constData() + 16, 8);
    std::memcpy(&endTime, collector.seen[2].data.constData() + 24, 8);
    EXPECT_EQ(startTime, -5);
    EXPECT_EQ(endTime, 1'700'000'100);
}

// 917 carries nParam3 elements in one block and 914 a single one without a count. Here the notices
// refer to Nexcore's blocks rather than to copies, so the counters are read from the original
// memory.
TEST_F(NoticeDispatchTest, FaceCompareCountersAreRaisedForEveryElement)
{
    auto* block = static_cast<unsigned char*>(allocNexcoreBlock(720 * 3));
    Dorv_Proto_t all = makeRecord(917);
    all.nParam3 = 3;
    all.nParam4 = reinterpret_cast<intptr_t>(block);
    deliver(all);
    auto* one = static_cast<unsigned char*>(allocNexcoreBlock(720));
    Dorv_Proto_t single = makeRecord(914);
    single.nParam4 = reinterpret_cast<intptr_t>(one);
    deliver(single);
    NoticeCollector collector(common);
    common->onNoticeTimer();
    ASSERT_EQ(collector.seen.size(), 2u);
    for (int i = 0; i < 3; ++i) {
        int32_t counter = 0;
        // Elements are 720 bytes apart with a 4-byte counter at offset 388: the three reads are at
        // 388, 1108 and 1828. Raising only the first element would fail for i = 1 and 2.
        std::memcpy(&counter, block + i * 720 + 388, 4);
        EXPECT_EQ(counter, 1) << "element " << i;
    }
    int32_t counter = 0;
    std::memcpy(&counter, one + 388, 4);
    EXPECT_EQ(counter, 1);
    // These blocks pass to the face pages, which free them.
    freeNexcoreBlock(block);
    freeNexcoreBlock(one);
}

// Follows the flag that admits one search at a time through a start, two refusals, the replies and
// a new start. LAN and cloud searches share it.
TEST_F(NoticeDispatchTest, SearchResultsAreCopiedAndTheSearchFlagIsCleared)
{
    NoticeCollector collector(common, 620 * 3);
    ASSERT_TRUE(common->SearchDevice(1));
    EXPECT_FALSE(common->SearchDevice(1)) << "one search at a time";
    EXPECT_FALSE(common->SearchCloudDevice(1)) << "a pending LAN search blocks a cloud search";
    // Nexcore's own answer comes first.
    ASSERT_TRUE(waitFor([] { return CCommon::PendingRecordCount() >= 1; }));

    auto* results = static_cast<unsigned char*>(allocNexcoreBlock(620 * 3));
    std::memset(results, 0x33, 620 * 3);
    Dorv_Proto_t reply = makeRecord(414);
    reply.nParam7 = 3;
    reply.nParam4 = reinterpret_cast<intptr_t>(results);
    deliver(reply);  // the dispatch frees Nexcore's buffer
    Dorv_Proto_t empty = makeRecord(415);
    empty.nParam7 = 0;
    deliver(empty);
    common->onNoticeTimer();

    // Index 0 is Nexcore's answer, 1 the made-up reply with three entries, 2 the empty one, which
    // must carry no data at all.
    ASSERT_EQ(collector.seen.size(), 3u);
    EXPECT_EQ(collector.seen[0].nMsgId, 414);
    EXPECT_EQ(collector.seen[1].nCount, 3);
    EXPECT_EQ(collector.seen[1].data, QByteArray(620 * 3, 0x33));
    EXPECT_FALSE(collector.seen[2].hasData);
    // Keeps the search started on the next line from being answered, so no further record comes in
    // while the test ends.
    recorder->swallowPosts(true);
    EXPECT_TRUE(common->SearchDevice(2)) << "the reply cleared the flag";
}

// The entry count has to shrink with the copy. With nCount left at 300 a receiver would walk 44
// entries past the end of the 256 that are there.
TEST_F(NoticeDispatchTest, ASearchReplyLongerThanTheCopyCountsOnlyTheCopiedEntries)
{
    // A reply that reports more entries than the facade keeps: the receivers, which walk
    // nCount entries, are told the number the copy holds.
    constexpr int kReported = 300;
    constexpr int kKept = 256;
    NoticeCollector collector(common, 620 * kKept);
    recorder->swallowPosts(true);
    auto* results = static_cast<unsigned char*>(allocNexcoreBlock(620 * kReported));
    for (int i = 0; i < kReported; ++i) {
        // Fills each entry with one value that differs from its neighbours, so entries that are
        // shifted or repeated would not match.
        std::memset(results + i * 620, i % 251, 620);
    }
    Dorv_Proto_t reply = makeRecord(414);
    reply.nParam7 = kReported;
    reply.nParam4 = reinterpret_cast<intptr_t>(results);
    // Taken before deliver() because results is freed by the dispatch and must not be read after
    // it. It covers the first 256 entries, 158720 of the 186000 bytes.
    QByteArray expected(reinterpret_cast<const char*>(results), 620 * kKept);
    deliver(reply);  // the dispatch frees Nexcore's buffer
    common->onNoticeTimer();

    ASSERT_EQ(collector.seen.size(), 1u);
    EXPECT_EQ(collector.seen[0].nCount, kKept);
    ASSERT_TRUE(collector.seen[0].hasData);
    EXPECT_EQ(collector.seen[0].data, expected);
}

// Checks the edge of the timeout: a search exactly kSearchTimeoutSeconds old still blocks, one
// second more and the next is admitted. Without it, one lost reply would block searching for good.
TEST_F(NoticeDispatchTest, ASearchWhoseReplyNeverCameStopsBlockingAfterTheTimeout)
{
    // With posts swallowed the search gets no answer, so only the clock can end it.
    recorder->swallowPosts(true);
    ASSERT_TRUE(common->SearchDevice(1));
    now += CCommon::kSearchTimeoutSeconds;
    EXPECT_FALSE(common->SearchCloudDevice(1));
    now += 1;
    EXPECT_TRUE(common->SearchCloudDevice(1));
}

// The tick has to run inside exec(), because QCoreApplication::exit does nothing while no event
// loop is running. Calling onNoticeTimer directly before exec() would lose the exit, and the loop
// would run until the safety net returns 99.
TEST_F(NoticeDispatchTest, StorageFullShowsTheTextAndEndsTheEventLoopWithCodeZero)
{
    QString shown;
    // Takes the place of the message box, which would otherwise wait for a user.
    coreServices().showMessage = [&](const QString& text) { shown = text; };
    Dorv_Proto_t full = makeRecord(1021);
    deliver(full);
    QTimer::singleShot(0, [this] { common->onNoticeTimer(); });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });  // safety net
    const int code = QCoreApplication::exec();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(shown.startsWith("Insufficient space to store alarm picture.\n"));
    EXPECT_TRUE(shown.contains("Please delete manually."));
    EXPECT_TRUE(shown.endsWith("The program will close automatically."));
}

// The first tick meets the 1020 record and opens the box while relay 1 is still waiting. Inside
// the box relay 2 arrives and a nested tick runs. If that tick dispatched relay 2 straight away,
// receivers would see 2 before 1.
TEST_F(NoticeDispatchTest, ATickInsideAMessageBoxKeepsTheArrivalOrder)
{
    NoticeCollector collector(common);
    auto relay = [](int tag) {
        Dorv_Proto_t r = makeRecord(921);
        // Replaces the 4242 marker with a tag, the one thing that tells the two relays apart in
        // the checks.
        r.nParam1 = tag;
        return r;
    };
    coreServices().showMessage = [&](const QString&) {
        // The box's own event loop runs the tick while the box is up.
        deliver(relay(2));
        common->onNoticeTimer();
    };
    deliver(makeRecord(1020));
    deliver(relay(1));
    common->onNoticeTimer();
    // A second tick picks up whatever the first one left in the queue because of the nested call.
    common->onNoticeTimer();
    // Two notices from three records: the 1020 record shows its text but emits no notice.
    ASSERT_EQ(collector.seen.size(), 2u);
    EXPECT_EQ(collector.seen[0].nParam1, 1);
    EXPECT_EQ(collector.seen[1].nParam1, 2);
}

}  // namespace
