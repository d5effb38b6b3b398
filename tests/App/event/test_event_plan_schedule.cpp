// The disarm schedule: day bars painted with the mouse (with the four-period limit), the
// week block to and from the bars, and the period dialog's times to and from the bytes.
#include "support/EventTestSupport.h"
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "EventPlanDataTransferStation.h"
#include "EventPlanManage.h"
#include "WeekSchedule.h"
#include "common/EventPrompt.h"
#include "dialogs/ZMessageBox.h"
#include "eventplan/DisarmSetBar.h"
#include "eventplan/DisarmSetBarBack.h"
#include "eventplan/DisarmSetWidget.h"
#include "eventplan/SelectTimeWidget.h"
#include "picturebuttons/ZPressButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeEdit>

#include <cstring>

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// Checks the schedule in its three forms, which share one grid of 96 quarter hours a day.
// DisarmSetBarBack holds a day as cells of 0 or 1 painted with the mouse, DisarmSetWidget joins
// seven of them to a WeekSchedule block in which day d starts at quarter d * 96, and
// SelectTimeWidget turns typed times into such bytes. Edits of the week end in the current item of
// the store singleton, which is why each test starts with a cleared store.
class ScheduleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { folder = prepareProgram(); }
    static void TearDownTestSuite() { releaseProgram(folder); }
    void SetUp() override
    {
        prompts.clear();
        // The prompts expected here are plain notices, so each is recorded and answered with Ok.
        EventPrompt::setAnswerer([this](const QString& text, int) {
            prompts << text;
            return int(ZMessageBox::Ok);
        });
        // The store is a singleton: the channel, alarm type and plan of the previous test would
        // otherwise still be current.
        store()->clear();
    }
    // The answerer captures this fixture object, so it must not outlast the test.
    void TearDown() override { EventPrompt::setAnswerer({}); }
    static EventPlanDataTransferStation* store() { return EventPlanDataTransferStation::getInstance(); }

    // Sends one mouse event at mid height. Qt expects a move to name no causing button while the
    // mask tells which are held, hence the two different button arguments. sendEvent delivers at
    // once, so the cells can be read right after the call.
    static void mouse(QWidget* w, QEvent::Type type, int x, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        const QPoint pos(x, w->height() / 2);
        QMouseEvent event(type, pos, w->mapToGlobal(pos),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    // A bar of 962 pixels: 10-pixel slots; slot i is pressed at 10 i + 5.
    static std::unique_ptr<DisarmSetBarBack> bar(std::initializer_list<std::pair<int, int>> armedRuns)
    {
        // Shown before it is resized, because Qt holds back the resize event of a hidden widget
        // and the slot width follows from the size.
        auto made = std::make_unique<DisarmSetBarBack>();
        made->show();
        made->resize(962, 30);
        // Cells outside the given runs stay disarmed. Both ends of a run are included, so {10, 13}
        // arms four cells.
        int values[96] = {};
        for (const auto& run : armedRuns) {
            for (int i = run.first; i <= run.second; ++i) {
                values[i] = 1;
            }
        }
        made->setDayTime(values);
        return made;
    }
    // Returns the 96 cells as a vector, so that two states of a bar can be compared with ==.
    static std::vector<int> values(const DisarmSetBarBack& b)
    {
        int out[96];
        b.getDayTime(out);
        return std::vector<int>(out, out + 96);
    }

    // Static because the suite's set-up runs before any fixture object exists.
    static QTemporaryDir* folder;
    QStringList prompts;
};
QTemporaryDir* ScheduleTest::folder = nullptr;

TEST_F(ScheduleTest, BarsGetWholeSlotsAndResizeToThem)
{
    // The slot width is the width divided by 96 without remainder, and the bar then shrinks to 96
    // slots plus 2 pixels. 1000 / 96 gives 10, hence 962; 500 / 96 gives 5, hence 482.
    const std::pair<int, int> table[] = {{962, 962}, {1000, 962}, {500, 482}};
    for (const auto& row : table) {
        DisarmSetBarBack b;
        b.show();
        b.resize(row.first, 30);
        EXPECT_EQ(b.slotWidth(), row.first / 96) << row.first;
        EXPECT_EQ(b.width(), row.second) << row.first;
    }
}

TEST_F(ScheduleTest, ABarNarrowerThanItsSlotsIgnoresTheMouse)
{
    DisarmSetBarBack b;
    b.show();
    // 60 / 96 is 0. Turning a mouse position into a slot would then divide by zero, so the bar has
    // to drop the events before that step.
    b.resize(60, 30);
    ASSERT_EQ(b.slotWidth(), 0);
    QSignalSpy released(&b, &DisarmSetBarBack::signalMouseRealse);
    mouse(&b, QEvent::MouseButtonPress, 10);
    mouse(&b, QEvent::MouseMove, 50);
    mouse(&b, QEvent::MouseButtonRelease, 50);
    // A new bar is armed throughout, so 96 ones mean that nothing was painted.
    EXPECT_EQ(values(b), std::vector<int>(96, 1));
    EXPECT_EQ(released.count(), 0);
}

TEST_F(ScheduleTest, PositionsPastTheLastSlotEditTheLastSlot)
{
    auto b = bar({});
    // 961 / 10 is 96, one past the last index, so the slot has to be limited to 95.
    mouse(b.get(), QEvent::MouseButtonPress, 961);  // the two pixels after slot 95
    mouse(b.get(), QEvent::MouseButtonRelease, 961);
    EXPECT_EQ(values(*b)[95], 1);
}

TEST_F(ScheduleTest, PressesThatWouldMakeAFifthPeriodAreRefused)
{
    struct Row
    {
        const char* why;
        int slot;
        bool refused;
    };
    // Measured against the four periods below. Clearing 12 would leave 10-11 and 13, five periods
    // in all; 50 touches no period and would be a fifth. Setting 14 grows the first period to
    // 10-14 and clearing 13 cuts it to 10-12, so the count stays at four.
    const Row table[] = {
        {"an armed cell inside a period would split it", 12, true},
        {"a lone disarmed cell would start a period", 50, true},
        {"a cell next to a period only extends it", 14, false},
        {"the end cell of a period only shortens it", 13, false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.why);
        prompts.clear();
        // A new bar for each row, so that an accepted edit does not change the start of the next
        // one.
        auto b = bar({{10, 13}, {20, 23}, {30, 33}, {40, 43}});
        const std::vector<int> before = values(*b);
        // The press flips the cell under the pointer: an armed one is cleared, a disarmed one is
        // set.
        mouse(b.get(), QEvent::MouseButtonPress, row.slot * 10 + 5);
        mouse(b.get(), QEvent::MouseButtonRelease, row.slot * 10 + 5);
        if (row.refused) {
            EXPECT_EQ(values(*b), before);
            EXPECT_EQ(prompts, QStringList{"It has reached the threshold!"});
        } else {
            EXPECT_NE(values(*b), before);
            EXPECT_TRUE(prompts.isEmpty());
        }
    }
}

TEST_F(ScheduleTest, DraggingPaintsTheCellsBeforeThePointer)
{
    auto b = bar({});
    // The pressed cell itself is painted at once. A move then fills up to the cell before the
    // pointer, so slots 10 to 14 give the five expected here while 15 waits for the next move.
    mouse(b.get(), QEvent::MouseButtonPress, 105);  // slot 10
    mouse(b.get(), QEvent::MouseMove, 155);         // slot 15: 11 to 14 armed
    std::vector<int> v = values(*b);
    EXPECT_EQ(std::count(v.begin(), v.end(), 1), 5);
    EXPECT_EQ(v[15], 0);
    mouse(b.get(), QEvent::MouseMove, 175);  // slot 17: 15 and 16 now
    mouse(b.get(), QEvent::MouseButtonRelease, 175);
    v = values(*b);
    // Slots 10 to 16.
    EXPECT_EQ(std::count(v.begin(), v.end(), 1), 7);
}

TEST_F(ScheduleTest, ARefusedEditEndsTheDragWithOneMessage)
{
    // Four periods; a lone cell at 50 would start a fifth. The refusal ends the press, so
    // dragging on paints nothing and asks nothing more.
    auto b = bar({{10, 13}, {20, 23}, {30, 33}, {40, 43}});
    // Compared after the drag: neither the refused cell 50 nor those up to slot 70 may differ.
    const std::vector<int> before = values(*b);
    mouse(b.get(), QEvent::MouseButtonPress, 505);
    mouse(b.get(), QEvent::MouseMove, 605);
    mouse(b.get(), QEvent::MouseMove, 705);
    mouse(b.get(), QEvent::MouseButtonRelease, 705);
    EXPECT_EQ(values(*b), before);
    EXPECT_EQ(prompts, QStringList{"It has reached the threshold!"});

    // Joining periods by dragging from the end of one never makes a fifth.
    prompts.clear();
    // The refusal ended only that drag; a new press starts another one. Reaching slot 30 leaves 10
    // to 33 as a single period, so the count falls from four to two and the limit is not touched.
    mouse(b.get(), QEvent::MouseButtonPress, 145);  // slot 14 extends the first period
    mouse(b.get(), QEvent::MouseMove, 305);         // 15..29 join it to the second and third
    mouse(b.get(), QEvent::MouseButtonRelease, 305);
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(values(*b)[29], 1);
    EXPECT_EQ(values(*b)[34], 0);
}

TEST_F(ScheduleTest, WeekBlockAndBarsAndTheStore)
{
    DisarmSetWidget week;
    int v[96];
    for (int day = 1; day <= 7; ++day) {
        week.row(day)->getDayTime(v);
        EXPECT_EQ(std::count(v, v + 96, 1), 96) << "a new editor is armed all week";
    }
    WeekSchedule block = WeekSchedule::allDisarmed();
    // Quarter q begins at q * 15 minutes: 32 is 08:00 and 35 ends at 09:00. The first 96 quarters
    // belong to Monday, which is row 1.
    for (int q = 32; q <= 35; ++q) {
        block.quarters[q] = WeekSchedule::kArmed;
    }
    block.quarters[40] = 1;  // not 175: disarmed
    week.setWeekTime(block);
    week.row(1)->getDayTime(v);
    EXPECT_EQ(std::count(v, v + 96, 1), 4);
    EXPECT_EQ(v[32] + v[33] + v[34] + v[35], 4);
    EXPECT_EQ(v[40], 0);
    // Going through the bars normalises the bytes: a cell becomes kArmed or 0, so the stray 1 at
    // quarter 40 comes back as 0. Quarter 96 is the first of Tuesday and shows that Monday's
    // period did not spill over.
    const WeekSchedule collected = week.collectWeekTime();
    EXPECT_EQ(collected.quarters[32], WeekSchedule::kArmed);
    EXPECT_EQ(collected.quarters[40], 0);
    EXPECT_EQ(collected.quarters[96], 0);

    // An edit of a bar goes to the current item of the store.
    store()->setCurrentChannel(CCommon::MakeChannelKey(3, 1, 1));
    store()->setCurrentAlarmType(3);
    // The layout decides how wide the bars get, so the slot width is read from the shown bar
    // instead of being assumed.
    week.resize(1200, 360);
    week.show();
    DisarmSetBarBack* monday = week.row(1)->bar();
    const int s = monday->slotWidth();
    ASSERT_GT(s, 0);
    mouse(monday, QEvent::MouseButtonPress, 36 * s + s / 2);  // slot 36 extends 08:00-09:00
    mouse(monday, QEvent::MouseButtonRelease, 36 * s + s / 2);
    // No item existed for this channel and alarm type, so the edit had to create it. Setting times
    // does not subscribe the event.
    const EventPlanItemPtr item = store()->currentItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Times.quarters[36], WeekSchedule::kArmed);
    EXPECT_EQ(item->Times.quarters[37], 0);
    EXPECT_FALSE(item->Subscribed);
    // ... and to the event plan manager as its disarm schedule.
    WeekSchedule kept = WeekSchedule::allArmed();
    EventPlanManage::getInstance()->getDisarmSchedule(kept);
    EXPECT_EQ(std::memcmp(kept.quarters, item->Times.quarters, sizeof(kept.quarters)), 0);
    // State 0 means the schedule is kept but not in force, which is why the next editor ignores
    // it.
    ASSERT_EQ(EventPlanManage::getInstance()->getDisarmState(), 0);
    DisarmSetWidget fresh;
    fresh.row(1)->getDayTime(v);
    EXPECT_EQ(std::count(v, v + 96, 1), 96) << "without a schedule in force a new editor starts armed all week";

    week.resetWeekTime();
    week.row(1)->getDayTime(v);
    EXPECT_EQ(std::count(v, v + 96, 1), 96);
}

TEST_F(ScheduleTest, PeriodDialogShowsBytesAsTimes)
{
    struct Row
    {
        int first;
        int last;
        QTime start;
        QTime end;
    };
    // A period ends where its last quarter ends: 35 gives 36 * 15 minutes, 09:00. Quarter 95 would
    // give 24:00, which QTime cannot hold, so it is shown as 23:59.
    const Row table[] = {{32, 35, QTime(8, 0), QTime(9, 0)}, {88, 95, QTime(22, 0), QTime(23, 59)}};
    for (const Row& row : table) {
        SelectTimeWidget dialog;
        unsigned char day[96] = {};
        for (int q = row.first; q <= row.last; ++q) {
            day[q] = WeekSchedule::kArmed;
        }
        dialog.setDayTime(day);
        EXPECT_EQ(dialog.startEdit(1)->time(), row.start);
        EXPECT_EQ(dialog.endEdit(1)->time(), row.end);
        // An unused period reads 00:00.
        EXPECT_EQ(dialog.startEdit(2)->time(), QTime(0, 0));
        EXPECT_FALSE(dialog.allDayBox()->isChecked());
    }
    SelectTimeWidget allDay;
    unsigned char armed[96];
    // A fully armed day is shown by the all-day box and not as a period, and the time fields are
    // locked.
    std::fill(armed, armed + 96, WeekSchedule::kArmed);
    allDay.setDayTime(armed);
    EXPECT_TRUE(allDay.allDayBox()->isChecked());
    EXPECT_FALSE(allDay.startEdit(1)->isEnabled());
}

TEST_F(ScheduleTest, PeriodDialogSendsTypedTimesAsBytes)
{
    struct Row
    {
        QTime start;
        QTime end;
        int first;
        int last;  // -1: nothing armed
    };
    // The end is cut down to a whole quarter: 08:20 counts as 08:15 and arms only 32, while 08:10
    // counts as 08:00 and arms nothing. An end within the last quarter, such as 23:50 or 23:59,
    // counts as the end of the day, because otherwise 95 could not be armed.
    const Row table[] = {
        {QTime(8, 0), QTime(9, 0), 32, 35},    {QTime(22, 0), QTime(23, 59), 88, 95},
        {QTime(23, 45), QTime(23, 50), 95, 95}, {QTime(8, 0), QTime(8, 10), 0, -1},
        {QTime(8, 0), QTime(8, 20), 32, 32},   {QTime(0, 0), QTime(0, 0), 0, -1},
    };
    for (const Row& row : table) {
        SCOPED_TRACE((row.start.toString() + "-" + row.end.toString()).toStdString());
        // On the heap because the dialog deletes itself after sending; the QPointer turns null
        // when that happens.
        QPointer<SelectTimeWidget> dialog = new SelectTimeWidget();
        dialog->setWeek(1);
        dialog->startEdit(1)->setTime(row.start);
        dialog->endEdit(1)->setTime(row.end);
        QSignalSpy sent(dialog.data(), &SelectTimeWidget::signalSelectWeekTime);
        dialog->show();
        ASSERT_TRUE(dialog->checkAndSend());
        ASSERT_EQ(sent.count(), 1);
        // The signal carries the chosen days first, one byte each, and the quarters of one day
        // second.
        const QByteArray bytes = sent[0][1].toByteArray();
        const QByteArray days = sent[0][0].toByteArray();
        EXPECT_EQ(static_cast<unsigned char>(days[0]), WeekSchedule::kArmed);
        EXPECT_EQ(days.count(static_cast<char>(WeekSchedule::kArmed)), 1);
        for (int q = 0; q < 96; ++q) {
            const bool armed = row.last >= 0 && q >= row.first && q <= row.last;
            EXPECT_EQ(static_cast<unsigned char>(bytes[q]), armed ? WeekSchedule::kArmed : 0) << q;
        }
        // deleteLater takes effect in an event loop, and none runs here, so the pending deletion
        // is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull()) << "the dialog disposes of itself";
    }
}

TEST_F(ScheduleTest, PeriodDialogAllDayAllWeekAndItsRefusal)
{
    SelectTimeWidget dialog;
    dialog.setWeek(3);
    dialog.allDayBox()->click();
    // All week overrides the day given to setWeek, so the single day boxes are locked and seven
    // days are sent.
    dialog.allWeekBox()->click();
    EXPECT_FALSE(dialog.dayBox(5)->isEnabled());
    QSignalSpy sent(&dialog, &SelectTimeWidget::signalSelectWeekTime);
    ASSERT_TRUE(dialog.checkAndSend());
    EXPECT_EQ(sent[0][0].toByteArray().count(static_cast<char>(WeekSchedule::kArmed)), 7);
    EXPECT_EQ(sent[0][1].toByteArray().count(static_cast<char>(WeekSchedule::kArmed)), 96);

    SelectTimeWidget wrong;
    // Only the second period is wrong, so the message must name its number, and nothing at all may
    // be sent.
    wrong.startEdit(2)->setTime(QTime(10, 0));
    wrong.endEdit(2)->setTime(QTime(9, 0));
    QSignalSpy none(&wrong, &SelectTimeWidget::signalSelectWeekTime);
    EXPECT_FALSE(wrong.checkAndSend());
    EXPECT_EQ(prompts, QStringList{"Period 2,Begin time must less than end time!"});
    EXPECT_EQ(none.count(), 0);
}

TEST_F(ScheduleTest, ChosenDaysTakeTheDialogsPeriodsAndTheStoreTheWeek)
{
    store()->setCurrentChannel(CCommon::MakeChannelKey(3, 2, 1));
    store()->setCurrentAlarmType(3);
    DisarmSetWidget week;
    // One byte for each day from Monday; a day that is not kArmed is left as it was.
    QByteArray days(7, '\0');
    for (int d = 0; d < 5; ++d) {
        days[d] = static_cast<char>(WeekSchedule::kArmed);
    }
    QByteArray quarters(96, '\0');
    for (int q = 32; q < 36; ++q) {
        quarters[q] = static_cast<char>(WeekSchedule::kArmed);
    }
    week.onSelectWeekTime(days, quarters);
    const EventPlanItemPtr item = store()->currentItem();
    ASSERT_TRUE(item);
    for (int d = 0; d < 7; ++d) {
        const int armed = std::count(item->Times.quarters + d * 96, item->Times.quarters + d * 96 + 96,
                                     WeekSchedule::kArmed);
        // The five chosen days hold the four quarters from 08:00 to 09:00. Saturday and Sunday
        // keep the 96 of a new editor, since the store receives the whole week and not just the
        // changed days.
        EXPECT_EQ(armed, d < 5 ? 4 : 96) << d;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
