// The face search page against the scripted face device, through the real facade and
// Nexcore: when a search goes out and with what condition, the threshold filter, paging,
// grouping, the detail cards' downloads, the table's columns and the video record.
#include "CFaceHistoryDetailShow.h"
#include "CFaceHistoryListShow.h"
#include "CFaceHistoryPicShow.h"
#include "CompareInfoTable.h"
#include "FaceHistoryByCondition.h"
#include "FaceHistoryByPicture.h"
#include "FaceHistorySearch.h"
#include "FacePager.h"
#include "FaceResultFilter.h"
#include "SearchModelLeftWidget.h"
#include "SearchResultRightWidget.h"
#include "buttons/CPicLabel.h"
#include "buttons/ClickedLabel.h"
#include "buttons/LayoutPushButton.h"
#include "buttons/MyPushButton.h"
#include "calendar/HCalendarWidget.h"
#include "picturebuttons/PushButton.h"
#include "support/FaceFixture.h"

#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <cstring>
#include <random>

namespace {

class FaceSearchTest : public FaceFixture
{
protected:
    void SetUp() override
    {
        FaceFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // device 1 being logged in.
        ASSERT_TRUE(loginFaceDevice());
    }
    static int searches()
    {
        int n = 0;
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test; the comparison adds 1 or 0.
        for (const std::string& c : facedevice::Calls())
            n += c.rfind("SearchFaceRecords", 0) == 0;
        return n;
    }
};

// The filter as first written: each record below the threshold removed by moving every
// later record one place down.
int transcribedFilter(std::vector<Kelmar_FACE_RESULT>& records, int count, int threshold)
{
    // The index stays put after a removal because the next record has moved into its place. With
    // similarities 90, 40, 59, 70 and threshold 60, index 1 drops 40, then 59, and stops at 70,
    // which returns 2. The order of the kept records does not change, and slots past the returned
    // count hold leftovers.
    for (int i = 0; i < count;) {
        if (records[static_cast<size_t>(i)].nSimilarity < threshold) {
            for (int j = i; j + 1 < count; ++j)
                records[static_cast<size_t>(j)] = records[static_cast<size_t>(j) + 1];
            --count;
        } else {
            ++i;
        }
    }
    return count;
}

TEST(FaceResultFilter, KeepsWhatTheRecordByRecordRemovalKeeps)
{
    // The fixed seed repeats the same fifty rounds on every run, so a round number in a failure
    // message can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        const int count = static_cast<int>(random() % 300);
        // One spare element keeps the vector non-empty when the count is 0, so data() still points
        // at a real record.
        std::vector<Kelmar_FACE_RESULT> records(static_cast<size_t>(count) + 1);
        for (int i = 0; i < count; ++i) {
            std::memset(&records[static_cast<size_t>(i)], 0, sizeof(Kelmar_FACE_RESULT));
            records[static_cast<size_t>(i)].nSimilarity = static_cast<int>(random() % 100);
            // Similarities repeat, so the original position is stored as a unique mark. Comparing
            // these marks below shows which records survived and in what order.
            records[static_cast<size_t>(i)].nChannel = i;
        }
        // Similarities run from 0 to 99 and thresholds from 0 to 109, so the rounds can include a
        // filter that keeps everything and one that keeps nothing.
        const int threshold = static_cast<int>(random() % 110);
        // Both filters work in place, so the reference needs its own copy before either runs.
        std::vector<Kelmar_FACE_RESULT> expected = records;
        const int expectedCount = transcribedFilter(expected, count, threshold);
        const int kept = faceresults::keepAtLeast(records.data(), count, threshold);
        ASSERT_EQ(expectedCount, kept) << round;
        for (int i = 0; i < kept; ++i)
            ASSERT_EQ(expected[static_cast<size_t>(i)].nChannel, records[static_cast<size_t>(i)].nChannel) << round;
    }
}

TEST(FaceResultFilter, GroupsRunFromTheLargestEqualSizesByKey)
{
    QMap<QString, QList<Kelmar_FACE_RESULT>> groups;
    // One zeroed record serves for all entries, since the expected order rests on list sizes and
    // keys: D has 4, A and B tie at 3 and go by key, C has 1.
    Kelmar_FACE_RESULT r;
    std::memset(&r, 0, sizeof r);
    groups[QStringLiteral("B")] = {r, r, r};
    groups[QStringLiteral("A")] = {r, r, r};
    groups[QStringLiteral("C")] = {r};
    groups[QStringLiteral("D")] = {r, r, r, r};
    EXPECT_EQ((QStringList{QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
              faceresults::groupOrder(groups));
}

TEST_F(FaceSearchTest, WhenTheSearchGoesOutAndWhenNot)
{
    FaceHistorySearch page;
    SearchResultRightWidget* right = page.resultSide();
    ASSERT_EQ(1, right->deviceBox()->count()) << "only the face device is listed";
    // Start equal to end.
    right->endEdit()->setDateTime(right->startEdit()->dateTime());
    // The click returns after the watcher has closed the notice, so its text can be checked at
    // once. Equal times are refused too, which makes the rule strictly "greater".
    right->searchButton()->click();
    EXPECT_EQ(QStringList{QStringLiteral("End time must greater than begin time!")}, watcher->texts);
    EXPECT_EQ(0, searches());
    // A range of one hour stays valid for the rest of the test, so later refusals cannot come from
    // the times.
    right->endEdit()->setDateTime(right->startEdit()->dateTime().addSecs(3600));
    // Picture mode without a picture.
    page.modePanel()->ExpandPic();
    ASSERT_EQ(1, page.modePanel()->searchMode());
    right->searchButton()->click();
    EXPECT_EQ(0, searches());
    // A failed search, then one that works: the same buffer serves both.
    page.modePanel()->ExpandCond();
    facedevice::Fail("SearchFaceRecords", -3);
    // Drops the texts gathered so far, so the next check sees the failure notice alone.
    watcher->texts.clear();
    right->searchButton()->click();
    EXPECT_EQ(QStringList{QStringLiteral("Search Failed!")}, watcher->texts);
    const Kelmar_FACE_RESULT* buffer = right->resultBuffer();
    ASSERT_NE(nullptr, buffer);
    facedevice::Fail("SearchFaceRecords", 0);
    // 59 lies just under the threshold of 60. Records r2 and r3 go, and r4 moves from slot 3 to
    // slot 1, which is why buffer[1] is checked for it.
    facedevice::SetHistory(0, {result("r1", "p1", "A", 90), result("r2", "p1", "A", 40), result("r3", "p2", "B", 59),
                               result("r4", "p2", "B", 70)});
    right->searchButton()->click();
    EXPECT_EQ(buffer, right->resultBuffer());
    EXPECT_EQ(2, right->resultCount()) << "the threshold 60 keeps 90 and 70";
    EXPECT_EQ(QStringLiteral("r4"), QString::fromLatin1(buffer[1].szRecordId));
    // The failed search and the one that worked each left a condition; the two refused clicks
    // before them left none.
    ASSERT_EQ(2u, facedevice::Conditions().size());
    EXPECT_EQ(-1, facedevice::Conditions().back().nParam);
    // The call's name has 17 characters, so position 18 skips the name and one separator and
    // starts at the number, here the room offered to the device.
    EXPECT_EQ(10240, std::stoi(facedevice::Calls().back().substr(18)));
    // An empty threshold keeps every record.
    right->thresholdEdit()->clear();
    right->searchButton()->click();
    EXPECT_EQ(4, right->resultCount());
    // A device that reports more than the room it was given is believed up to the room.
    facedevice::SetHistory(0, {result("r1", "p1", "A", 90)}, 20000);
    right->searchButton()->click();
    EXPECT_EQ(SearchResultRightWidget::kMaxResults, right->resultCount());

    // No face device: the search does nothing but clear the views.
    emit CDevManager::GetInstance()->signalDeviceChange(1, 2);
    EXPECT_EQ(0, right->deviceBox()->count());
    // Counted again here because the searches above have already been logged; what matters is that
    // the click adds none.
    const int before = searches();
    right->searchButton()->click();
    EXPECT_EQ(before, searches());
}

// The pop-up is a window of its own: it opens left of the mouse pointer on the screen,
// wherever the page is.
TEST_F(FaceSearchTest, TheCalendarOpensLeftOfThePointerWhereverThePageIs)
{
    FaceHistorySearch page;
    page.resize(1200, 700);
    // Moving the page away from the origin makes page and screen coordinates differ, so a pop-up
    // placed relative to the page would fail the check below.
    page.move(260, 110);
    page.show();
    auto* results = page.findChild<SearchResultRightWidget*>();
    ASSERT_NE(results, nullptr);
    auto* calendar = results->findChild<HCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    const QList<PushButton*> buttons = results->findChildren<PushButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_GE(buttons.size(), 2);
    const QPoint pointer(820, 380);
    QCursor::setPos(pointer);
    // Not every platform lets a program move the pointer. Stopping here keeps that from looking
    // like a wrongly placed calendar.
    ASSERT_EQ(QCursor::pos(), pointer);
    buttons[0]->click(); // the start time's calendar button
    ASSERT_TRUE(calendar->isVisible());
    // The right edge ends 20 pixels left of the pointer and the top is level with it: a calendar
    // 300 wide would open at x 820 - 300 - 20 = 500, y 380.
    EXPECT_EQ(calendar->pos(), QPoint(pointer.x() - calendar->width() - 20, pointer.y()));
    calendar->hide();
}

TEST_F(FaceSearchTest, TheConditionPanelsFillTheRecord)
{
    FaceHistorySearch page;
    FaceHistoryByCondition* panel = page.modePanel()->conditionPanel();
    struct Age {
        const char* from;
        const char* to;
        int wantFrom, wantTo;
        const char* shownFrom;
        const char* shownTo;
    };
    // Two empty boxes mean no age limit and stay empty. A missing upper age, or one below the
    // lower, becomes the lower plus 20: "30" and "" give 30 to 50, "50" and "20" give 50 to 70. A
    // missing lower age becomes 0.
    for (const Age& a : {Age{"", "", 0, 0, "", ""}, Age{"30", "", 30, 50, "30", "50"}, Age{"", "40", 0, 40, "0", "40"},
                         Age{"50", "20", 50, 70, "50", "70"}}) {
        // Both boxes are set in each round, because fillCondition writes the corrected ages back
        // into them and they would carry over.
        panel->ageFromBox()->setText(QString::fromLatin1(a.from));
        panel->ageToBox()->setText(QString::fromLatin1(a.to));
        Kelmar_FACE_SEARCH_COND c;
        std::memset(&c, 0, sizeof c);
        panel->fillCondition(&c);
        EXPECT_EQ(a.wantFrom, c.nAgeFrom) << a.from << "-" << a.to;
        EXPECT_EQ(a.wantTo, c.nAgeTo) << a.from << "-" << a.to;
        EXPECT_EQ(QString::fromLatin1(a.shownFrom), panel->ageFromBox()->text());
        EXPECT_EQ(QString::fromLatin1(a.shownTo), panel->ageToBox()->text());
    }
    panel->sexBox()->setCurrentIndex(1);
    panel->skinBox()->setCurrentIndex(3);
    panel->mustacheBox()->setCurrentIndex(2);
    panel->idTypeBox()->setCurrentIndex(2);
    // Sixteen two-byte characters: cut to fifteen, never inside a character.
    panel->nameBox()->setText(QString::fromUtf8("张三李四王五赵六张三李四王五赵六"));
    Kelmar_FACE_SEARCH_COND c;
    std::memset(&c, 0, sizeof c);
    panel->fillCondition(&c);
    EXPECT_EQ(1, c.nSex) << "female";
    EXPECT_EQ(3, c.nSkinColor);
    EXPECT_EQ(2, c.nMustache);
    EXPECT_STREQ("Passport", c.szIdType);
    // Fifteen characters of two bytes each make 30 bytes, so the sixteenth was dropped whole.
    EXPECT_EQ(30u, std::strlen(c.szName));
    EXPECT_EQ(0, c.pPicPath) << "attribute mode leaves the picture alone";
    panel->resetCondition();
    EXPECT_EQ(0, panel->sexBox()->currentIndex());
    EXPECT_TRUE(panel->nameBox()->text().isEmpty());

    // The picture panel: the path's address and its length.
    FaceHistoryByPicture* pictures = page.modePanel()->picturePanel();
    const QString file = programDir.filePath(QStringLiteral("face.jpg"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(file, "JPG"));
    pictures->pictureBox()->setPicture(file);
    Kelmar_FACE_SEARCH_COND p;
    std::memset(&p, 0, sizeof p);
    pictures->fillCondition(&p);
    // The condition holds a pointer and not the text itself, so the path's bytes have to stay
    // alive for as long as the condition is read. The length counts UTF-8 bytes without the
    // terminator.
    ASSERT_NE(nullptr, p.pPicPath);
    EXPECT_EQ(file.toUtf8(), QByteArray(p.pPicPath));
    EXPECT_EQ(file.toUtf8().size(), p.nPicPathLen);
    // Through the search: the device is handed the same path.
    page.modePanel()->ExpandPic();
    // No times are set in this test, so the search goes out on the page's default range, whose end
    // must lie after its start.
    page.resultSide()->searchButton()->click();
    ASSERT_EQ(1u, facedevice::PicturePaths().size());
    EXPECT_EQ(file.toStdString(), facedevice::PicturePaths()[0]);
    EXPECT_EQ(1, facedevice::Conditions()[0].nMode);
}

void press(QWidget* box, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent delivers before it returns, so callers can check the result on the next line. It
    // also leaves ownership with the caller, which lets the event live on the stack.
    QApplication::sendEvent(box, &event);
}

TEST_F(FaceSearchTest, PagingOfTheListAndTheDetailCards)
{
    std::vector<Kelmar_FACE_RESULT> records;
    // Seventeen is one more than the 16 rows of a page, which gives a second page with a single
    // row.
    for (int i = 0; i < 17; ++i)
        records.push_back(result(("r" + std::to_string(i)).c_str(), "p1", "A", 80));
    CFaceHistoryListShow list;
    list.resize(1000, 600);
    list.showResults(1, records.data(), 17);
    EXPECT_EQ(QStringLiteral("page 1 of 2, total 17"), list.pager()->statusLabel()->text());
    EXPECT_EQ(16, list.table()->rowCount());
    list.pager()->button(2)->click();
    EXPECT_EQ(1, list.table()->rowCount());
    EXPECT_EQ(QStringLiteral("17"), list.table()->item(0, 0)->text()) << "the index runs through the whole list";
    // The second click asks to go beyond the last page and must leave the list on page 2.
    list.pager()->button(2)->click();
    EXPECT_EQ(QStringLiteral("2"), list.pager()->pageBox()->text());
    // A request for the page shown, not forced, draws nothing and leaves the box as typed;
    // one for another page shows that page, limited to the last, in the box.
    list.pager()->pageBox()->setText(QStringLiteral("5"));
    press(list.pager()->pageBox(), Qt::Key_Return);
    EXPECT_EQ(QStringLiteral("5"), list.pager()->pageBox()->text());
    EXPECT_EQ(QStringLiteral("17"), list.table()->item(0, 0)->text());
    // Leaves page 2, so that the same typed 5, limited to 2, is now a real change of page and gets
    // written back to the box.
    list.pager()->button(0)->click();
    list.pager()->pageBox()->setText(QStringLiteral("5"));
    press(list.pager()->pageBox(), Qt::Key_Return);
    EXPECT_EQ(QStringLiteral("2"), list.pager()->pageBox()->text());
    EXPECT_EQ(QStringLiteral("page 2 of 2, total 17"), list.pager()->statusLabel()->text());

    // 48 cards at 16: page 999 is page 3; Enter on an empty box tells.
    QList<Kelmar_FACE_RESULT> many;
    // 48 divides evenly by 16, so the pager must report 3 pages and not an empty fourth.
    for (int i = 0; i < 48; ++i)
        many.append(result(("d" + std::to_string(i)).c_str(), "p1", "A", 80));
    CFaceHistoryDetailShow detail;
    detail.resize(800, 600);
    detail.showResults(1, many);
    EXPECT_EQ(16, detail.cards().size());
    detail.pager()->pageBox()->setText(QStringLiteral("999"));
    press(detail.pager()->pageBox(), Qt::Key_Return);
    EXPECT_EQ(QStringLiteral("3"), detail.pager()->pageBox()->text());
    EXPECT_EQ(QStringLiteral("page 3 of 3, total 48"), detail.pager()->statusLabel()->text());
    // The detail cards' box shows the limited page also when that page is already shown.
    detail.pager()->pageBox()->setText(QStringLiteral("999"));
    press(detail.pager()->pageBox(), Qt::Key_Return);
    EXPECT_EQ(QStringLiteral("3"), detail.pager()->pageBox()->text());
    detail.pager()->pageBox()->clear();
    // The keypad's Enter and the main Return are separate key codes in Qt; the two presses here
    // cover one each.
    press(detail.pager()->pageBox(), Qt::Key_Enter);
    detail.pager()->sizeBox()->clear();
    press(detail.pager()->sizeBox(), Qt::Key_Return);
    EXPECT_EQ((QStringList{QStringLiteral("Invalid page number!"), QStringLiteral("Invalid number!")}), watcher->texts);
    detail.pager()->sizeBox()->setText(QStringLiteral("4"));
    press(detail.pager()->sizeBox(), Qt::Key_Return);
    EXPECT_EQ(4, detail.cards().size());
    // A new page size keeps the page number: 48 cards at 4 make 12 pages, and page 3 now shows the
    // ninth to twelfth cards instead of the last sixteen.
    EXPECT_EQ(QStringLiteral("page 3 of 12, total 48"), detail.pager()->statusLabel()->text());
}

TEST_F(FaceSearchTest, ThumbnailsGroupByPersonAndCardsTakeTheirDownloads)
{
    // The people are interleaved on purpose. A and B have three records each and C one, so A
    // precedes B by key although B comes first in the array.
    std::vector<Kelmar_FACE_RESULT> records = {result("b1", "B", "B", 80), result("a1", "A", "A", 80),
                                               result("b2", "B", "B", 80), result("c1", "C", "C", 80),
                                               result("a2", "A", "A", 80), result("b3", "B", "B", 80),
                                               result("a3", "A", "A", 80)};
    CFaceHistoryPicShow pics;
    pics.resize(800, 600);
    pics.showResults(1, records.data(), static_cast<int>(records.size()));
    EXPECT_EQ((QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}), pics.groupKeys());
    ASSERT_EQ(3, pics.thumbnails().size());
    EXPECT_TRUE(pics.thumbnails()[0]->captionLabel()->text().endsWith(QStringLiteral("(3 times)")));
    EXPECT_EQ(Qt::PlainText, pics.thumbnails()[0]->captionLabel()->textFormat()) << "a name is never markup";
    QList<Kelmar_FACE_RESULT> shown;
    // A lambda connected without a context object is called directly, so shown is filled by the
    // time the emit below returns.
    QObject::connect(&pics, &CFaceHistoryPicShow::signalShowDetail,
                     [&](QList<Kelmar_FACE_RESULT> group) { shown = group; });
    emit pics.thumbnails()[1]->clicked(QStringLiteral("B"));
    ASSERT_EQ(3, shown.size());
    // B's records sit at array positions 0, 2 and 5, so the second one is b2.
    EXPECT_STREQ("b2", shown[1].szRecordId) << "array order within the group";

    // The detail cards: a capture not on disk is asked for; the answer fills the card of
    // the same device and key only.
    CFaceHistoryDetailShow detail;
    detail.resize(800, 600);
    detail.showResults(1, shown);
    ASSERT_EQ(3, detail.cards().size());
    // The picture lies under the store folder that the fixture wrote to the settings, which the
    // last check of this test depends on.
    const QString picture = programDir.filePath(QStringLiteral("store/alarmpic/got.jpg"));
    QDir().mkpath(QFileInfo(picture).absolutePath());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(picture, "JPG"));
    // The key fits the second card but the device number does not, as the cards were shown for
    // device 1.
    emit CCommon::GetInstance()->signalAlarmPicDownload(2, QStringLiteral("b2"), picture);
    EXPECT_TRUE(detail.cards()[1]->picturePath().isEmpty()) << "another device";
    emit CCommon::GetInstance()->signalAlarmPicDownload(1, QStringLiteral("b2"), picture);
    // Compared as absolute paths, so the card is free to keep the path in another form.
    EXPECT_EQ(picture, QFileInfo(detail.cards()[1]->picturePath()).absoluteFilePath());
    EXPECT_TRUE(detail.cards()[0]->picturePath().isEmpty());
    EXPECT_TRUE(detail.cards()[2]->picturePath().isEmpty());
    // Device and key both fit the third card, so the path outside the store is what must keep it
    // empty.
    emit CCommon::GetInstance()->signalAlarmPicDownload(1, QStringLiteral("b3"), QStringLiteral("/etc/hostname"));
    EXPECT_TRUE(detail.cards()[2]->picturePath().isEmpty()) << "only pictures of the store";
}

TEST_F(FaceSearchTest, TableColumnsAndTheVideoRecord)
{
    CompareInfoTable table;
    table.resize(1000, 400);
    table.show();
    const int widths[] = {80, 216, 162, 108, 108, 108, 108, 108};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(widths[c], table.columnWidth(c)) << c;
    Kelmar_FACE_RESULT r = result("r1", "p9", "\xD5\xC5\xC8\xFD", 87);
    r.nTemperature = 36;
    r.nChannel = 0;
    // 16 is the record's place in the whole result list, not a table row: the record lands in row
    // 0 and shows 17.
    table.addResultRow(16, &r);
    EXPECT_EQ(QStringLiteral("17"), table.item(0, 0)->text());
    EXPECT_EQ(QStringLiteral("p9"), table.item(0, 0)->data(Qt::UserRole).toString());
    // Channels count from 0 in the record and from 1 on the screen.
    EXPECT_EQ(QStringLiteral("1"), table.item(0, 3)->text());
    // The name arrives as GBK bytes and must be decoded before it is shown.
    EXPECT_EQ(QString::fromUtf8("张三"), table.item(0, 4)->text());
    EXPECT_EQ(QStringLiteral("36.0"), table.item(0, 6)->text());
    // -1 is no valid index, so it stands for "no request came".
    int asked = -1;
    QObject::connect(&table, &CompareInfoTable::signalShowAlarmVideo, [&](int i) { asked = i; });
    // The cell holds a container widget, so the button has to be looked up among its children.
    auto* button = table.cellWidget(0, 7)->findChild<QPushButton*>();
    ASSERT_NE(nullptr, button);
    // The button carries the index as its user data.
    ASSERT_NE(nullptr, MyUserData::of(button));
    EXPECT_EQ(16, MyUserData::of(button)->index());
    button->click();
    EXPECT_EQ(16, asked);
    // A button without it asks for nothing.
    QPushButton stray;
    QObject::connect(&stray, &QPushButton::clicked, &table, &CompareInfoTable::slotShowAssociatedVideo);
    // Reset because the click above left 16 here, which would hide whether the stray button asked
    // for anything.
    asked = -1;
    stray.click();
    EXPECT_EQ(-1, asked);

    const EventDBInfo record = CFaceHistoryListShow::eventRecordOf(1, r);
    EXPECT_EQ(1, record.id);
    EXPECT_EQ(153, record.alarmsubtype);
    EXPECT_EQ(1, record.dev);
    // The event record uses the same shift as the table, so channel 0 becomes 1.
    EXPECT_EQ(1, record.chan);
    EXPECT_STREQ("2026-12-18 09:30:05", record.alarmtime);
    ASSERT_NE(nullptr, record.intelBlock);
    // The whole record is compared byte for byte, so the block has to carry every field of it and
    // not just those shown in the table.
    EXPECT_EQ(0, std::memcmp(record.intelBlock, &r, sizeof r));
}

} // namespace
