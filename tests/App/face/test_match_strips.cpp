// The face match page's strips over the real registry: which notices land where, the 100-row
// limit, "Pause Receive", and the seven text lines of a match row.
#include "DeviceNotice.h"
#include "FaceHorizonShow.h"
#include "FaceMatchResult.h"
#include "FaceVerticalShow.h"
#include "RealTimeScreen.h"
#include "RealtimeFaceImpliment.h"
#include "SingleScreen.h"
#include "devicetree/CSearchTree.h"
#include "buttons/CPicLabel.h"
#include "support/FaceFixture.h"

#include <QCheckBox>

#include <cstring>
#include <functional>

namespace {

// A face notice as the facade makes it: sub-id = alarm type, a copy of the record, or none.
DEVICENOTICE* notice(int type, const Kelmar_FACE_RESULT* record, const QString& device = QStringLiteral("1"))
{
    auto* n = new DEVICENOTICE();
    // The notice starts with one reference that belongs to the caller. Each test gives it back
    // with Release once it has finished with the notice.
    n->AddRef();
    n->nMsgId = 804;
    n->nSubId = type;
    n->strDevId = device;
    n->strTime = QStringLiteral("2026-12-18 09:30:05");
    if (record) {
        // The record is copied into a block of its own, so the caller's record may change or go
        // out of scope while the notice lives. Without a record the block is not set here.
        n->pBlock = new unsigned char[sizeof *record];
        std::memcpy(n->pBlock, record, sizeof *record);
    }
    return n;
}

// The fixture adds one way to send a notice through a whole page; the tests of a single strip or
// row call that widget directly.
class MatchStripsTest : public FaceFixture
{
protected:
    // Goes through dispatchMessage, so the page's own routing by type is exercised. The notice is
    // released as soon as the call returns, and the tests count rows and pictures right after it.
    void deliverTo(RealtimeFaceImpliment& page, int type, const Kelmar_FACE_RESULT* record)
    {
        DEVICENOTICE* n = notice(type, record);
        page.dispatchMessage(n);
        n->Release();
    }
};

// A double-click in the page's device tree plays a video channel in the grid's window picked;
// a device, group, alarm input or video output node plays nothing.
TEST_F(MatchStripsTest, ADoubleClickPlaysOnlyAChannelNode)
{
    // Node type 1 is the only one expected to play. The four others cover types 0, 2, 3 and 4.
    const struct { const char* name; int nodeType; bool plays; } cases[] = {
        {"channel", 1, true}, {"device", 4, false}, {"group", 0, false}, {"alarm input", 2, false},
        {"video output", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new page for each case, so a selection moved by the channel case cannot carry over
        // into the next one.
        RealtimeFaceImpliment page;
        TreeNodeData node;
        node.nodeType = c.nodeType;
        node.deviceId = 1;
        node.groupId = 5;
        // Only the channel node gets a channel number; the others carry 0. Device and group are
        // the same for all, so the node type is what tells the cases apart.
        node.channel = c.nodeType == 1 ? 3 : 0;
        page.screen()->setSelectedWnd(1);  // the window the operator picked
        emit page.deviceTree()->signalLeftDoubleClick(node);
        // A channel played in the window picked moves the selection on to the next window
        // (the device here has no such channel, so no open leaves for Nexcore).
        EXPECT_EQ(page.screen()->getSelectedWnd(), c.plays ? 2 : 1);
        // Closes whatever the double-click started before the page goes out of scope.
        page.closeAllVideo();
    }
}

TEST_F(MatchStripsTest, EachFaceTypeGoesToItsStripAndOthersAreIgnored)
{
    RealtimeFaceImpliment page;
    page.resize(1200, 700);
    // One record serves all the types, so a difference in where a notice lands can come only from
    // its type.
    const Kelmar_FACE_RESULT r = result("rec-1", "p1", "Li", 87);
    struct Case {
        int type;
        int matches;
        int captures;
    };
    // Type 151 adds one picture to the capture strip, 153 and 155 each add one row to the match
    // list, and 152, 154 and 3 add nothing anywhere.
    const Case cases[] = {{151, 0, 1}, {152, 0, 0}, {153, 1, 0}, {154, 0, 0}, {155, 1, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        // The page is kept through the loop and fills up, so each case compares against the counts
        // just before it. After 153 and 155 the list holds two rows, yet each case sees a
        // difference of 1.
        const int matchesBefore = page.matchList()->rows().size();
        const int capturesBefore = page.captureStrip()->pictures().size();
        deliverTo(page, c.type, &r);
        EXPECT_EQ(c.matches, page.matchList()->rows().size() - matchesBefore) << c.type;
        EXPECT_EQ(c.captures, page.captureStrip()->pictures().size() - capturesBefore) << c.type;
    }
}

TEST_F(MatchStripsTest, TheHundredAndFirstMatchReusesTheFirstRowAndPausedNoticesAreLost)
{
    FaceVerticalShow list;
    list.resize(340, 600);
    // The bound is inclusive, so with 100 rows allowed the loop sends 101 notices, named n0 to
    // n100.
    for (int i = 0; i <= FaceVerticalShow::kMaxRows; ++i) {
        Kelmar_FACE_RESULT r = result("rec", "p", "", 80);
        std::snprintf(r.szPersonName, sizeof r.szPersonName, "n%d", i);
        DEVICENOTICE* n = notice(153, &r);
        if (i == FaceVerticalShow::kMaxRows) {
            // The pointer is taken before the add, because afterwards the oldest row has moved to
            // the end. Finding the same object there shows that it was refilled, not deleted and
            // replaced.
            FaceMatchResult* first = list.rows().first();
            list.addMatch(n);
            EXPECT_EQ(first, list.rows().last()) << "the oldest row is reused";
        } else {
            list.addMatch(n);
        }
        n->Release();
    }
    // n0 gave up its row to n100, which leaves n1 first and n100 last, still 100 rows.
    ASSERT_EQ(FaceVerticalShow::kMaxRows, list.rows().size());
    EXPECT_EQ(QStringLiteral("n1"), list.rows().first()->nameText());
    EXPECT_EQ(QStringLiteral("n100"), list.rows().last()->nameText());

    FaceHorizonShow strip;
    strip.resize(800, 160);
    strip.pauseBox()->setChecked(true);
    // A notice without a record is enough for the capture strip; the same notice is taken further
    // down once the pause is off.
    DEVICENOTICE* n = notice(151, nullptr);
    strip.addDetection(n);
    list.pauseBox()->setChecked(true);
    const Kelmar_FACE_RESULT r = result("rec", "p", "late", 80);
    DEVICENOTICE* m = notice(153, &r);
    list.addMatch(m);
    // Taking the pause off must not bring back what arrived meanwhile: the strip is still empty
    // and the list still ends with n100, not with "late".
    strip.pauseBox()->setChecked(false);
    list.pauseBox()->setChecked(false);
    EXPECT_TRUE(strip.pictures().isEmpty()) << "dropped, not queued";
    EXPECT_EQ(QStringLiteral("n100"), list.rows().last()->nameText());
    // The very notice that was dropped is now accepted, so the pause was the reason for the drop
    // and not the notice's content.
    strip.addDetection(n);
    EXPECT_EQ(1, strip.pictures().size());
    EXPECT_EQ(QStringLiteral("1"), strip.pictures().first()->userText()) << "the device id travels with the capture";
    // Released only here, because n is handed to the strip twice.
    n->Release();
    m->Release();
}

TEST_F(MatchStripsTest, TheSevenLinesOfAMatchRow)
{
    // Device 1 is registered under the name Gate so that a row can look the name up. Device 42 of
    // a later case is not registered, and its row shows the label with no name.
    addDevice(1, QStringLiteral("Gate"), QStringLiteral("127.0.0.9"), 37777);
    // Each case takes the common record, alters it with change, and reads the finished row with
    // check. That keeps a case down to the one field it is about.
    struct Case {
        const char* what;
        int type;
        std::function<void(Kelmar_FACE_RESULT&)> change;
        const char* device;
        std::function<void(const FaceMatchResult&)> check;
    };
    // The ID cases belong together: a type alone shows nothing, a number alone shows just the
    // number, and both give "Passport E12". For sex, 1 and 2 have words, while 0 and 3 leave the
    // line empty.
    const std::vector<Case> cases = {
        {"match", 153, [](Kelmar_FACE_RESULT&) {}, "1",
         [](const FaceMatchResult& row) {
             // These lines come from the common record and the notice: similarity 87, the time
             // text as it was sent, temperature 36 shown with one decimal, and the GBK name turned
             // into Unicode.
             EXPECT_EQ(QStringLiteral("Similarity 87%"), row.infoText());
             EXPECT_EQ(QStringLiteral("Device name Gate"), row.deviceText());
             EXPECT_EQ(QStringLiteral("Detect Time 2026-12-18 09:30:05"), row.timeText());
             EXPECT_EQ(QStringLiteral("Temperature 36.0"), row.temperatureText());
             EXPECT_EQ(QString::fromUtf8("张三"), row.nameText());
         }},
        {"stranger seen before", 155, [](Kelmar_FACE_RESULT& r) { r.nStrangerCount = 0; }, "1",
         [](const FaceMatchResult& row) { EXPECT_EQ(QStringLiteral("Stranger"), row.infoText()); }},
        {"stranger seen 3 times", 155, [](Kelmar_FACE_RESULT& r) { r.nStrangerCount = 3; }, "1",
         [](const FaceMatchResult& row) { EXPECT_EQ(QStringLiteral("Stranger matched times 3"), row.infoText()); }},
        {"ID type without number", 153, [](Kelmar_FACE_RESULT& r) { std::strcpy(r.szIdType, "Passport"); }, "1",
         [](const FaceMatchResult& row) { EXPECT_TRUE(row.idText().isEmpty()); }},
        {"number without type", 153, [](Kelmar_FACE_RESULT& r) { std::strcpy(r.szIdNumber, "E12"); }, "1",
         [](const FaceMatchResult& row) { EXPECT_EQ(QStringLiteral("E12"), row.idText()); }},
        {"type and number", 153,
         [](Kelmar_FACE_RESULT& r) {
             std::strcpy(r.szIdType, "Passport");
             std::strcpy(r.szIdNumber, "E12");
         },
         "1", [](const FaceMatchResult& row) { EXPECT_EQ(QStringLiteral("Passport E12"), row.idText()); }},
        {"sex 0", 153, [](Kelmar_FACE_RESULT& r) { r.nSex = 0; }, "1",
         [](const FaceMatchResult& row) { EXPECT_TRUE(row.sexText().isEmpty()); }},
        {"sex 1", 153, [](Kelmar_FACE_RESULT& r) { r.nSex = 1; }, "1",
         [](const FaceMatchResult& row) { EXPECT_EQ(QStringLiteral("Male"), row.sexText()); }},
        {"sex 2", 153, [](Kelmar_FACE_RESULT& r) { r.nSex = 2; }, "1",
         [](const FaceMatchResult& row) { EXPECT_EQ(QStringLiteral("Female"), row.sexText()); }},
        {"sex 3", 153, [](Kelmar_FACE_RESULT& r) { r.nSex = 3; }, "1",
         [](const FaceMatchResult& row) { EXPECT_TRUE(row.sexText().isEmpty()); }},
        {"unknown device", 153, [](Kelmar_FACE_RESULT&) {}, "42",
         [](const FaceMatchResult& row) { EXPECT_EQ(QStringLiteral("Device name "), row.deviceText()); }},
        {"a name filling its field", 153,
         [](Kelmar_FACE_RESULT& r) {
             // All 32 bytes are filled, so the field has no closing null. Reading must stop at the
             // field's size; running on would pick up the 1 stored right behind it, and the name
             // would no longer be exactly 32 letters.
             std::memset(r.szPersonName, 'A', sizeof r.szPersonName);
             r.nSex = 1;  // the byte after the field
         },
         "1", [](const FaceMatchResult& row) { EXPECT_EQ(QString(32, QLatin1Char('A')), row.nameText()); }},
        {"a name as markup stays text", 153,
         [](Kelmar_FACE_RESULT& r) { std::strcpy(r.szPersonName, "<img src=x>"); }, "1",
         [](const FaceMatchResult& row) { EXPECT_EQ(QStringLiteral("<img src=x>"), row.nameText()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is built afresh for each case, so no change leaks into the next one.
        Kelmar_FACE_RESULT r = result("rec-1", "p1", "\xD5\xC5\xC8\xFD", 87);
        r.nTemperature = 36;
        r.nSex = 1;
        // The change comes after the common values, so it wins: "sex 0" overwrites the 1 set just
        // above.
        c.change(r);
        FaceMatchResult row;
        DEVICENOTICE* n = notice(c.type, &r, QString::fromLatin1(c.device));
        // The flag is true for a match and false for type 155, which selects the similarity line
        // or the stranger line.
        row.setData(n, c.type != 155);
        // The notice is gone before the check runs, so the texts read there must be the row's own.
        n->Release();
        c.check(row);
    }
    // A notice without a record leaves the row empty.
    FaceMatchResult row;
    DEVICENOTICE* n = notice(153, nullptr);
    row.setData(n, true);
    n->Release();
    EXPECT_TRUE(row.nameText().isEmpty());
    EXPECT_TRUE(row.infoText().isEmpty());
}

} // namespace
