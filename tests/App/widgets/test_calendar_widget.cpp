/*
 * Checks the popup calendar: which date and time OK emits, what Cancel leaves behind, and the look
 * and position of the window. OK normally emits the selected date, but a flipped page makes it
 * emit today's day number within the shown month, and a clicked day takes precedence over both.
 * The time comes from the time field in each case. Tests that depend on the current day use a
 * subclass with a fixed one.
 */
#include "calendar/HCalendarWidget.h"
#include "picturebuttons/ZPressButton.h"
#include "support/CoreTestSupport.h"

#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

// Replaces the current date with a given one, so results that use today's day number do not change
// with the day the tests run.
class FixedDayCalendar : public HCalendarWidget
{
public:
    explicit FixedDayCalendar(QDate today) : m_today(today) {}

protected:
    QDate today() const override { return m_today; }

private:
    QDate m_today;
};

// Finds a button by its visible text and returns null if none matches, so the tests rely on the
// English captions.
ZPressButton* button(HCalendarWidget& w, const char* text)
{
    for (ZPressButton* b : w.findChildren<ZPressButton*>())
        if (b->text() == QLatin1String(text))
            return b;
    return nullptr;
}

// Takes the last emission out of the spy, so a following call cannot mistake it for a new one. An
// empty spy gives an invalid date-time.
QDateTime emitted(QSignalSpy& spy)
{
    return spy.isEmpty() ? QDateTime() : spy.takeLast().at(0).toDateTime();
}

TEST(HCalendarWidget, OkEmitsChosenOrSelectedDateWithTime)
{
    // With today 31 March and the preset 20 March, flipping one month shows April, and day 31 is
    // cut to 30. The preset's own day, 20, plays no part once the page has been flipped.
    const struct
    {
        const char* name;
        QDate today;
        QDate preset;
        int pageMonths;      // months to flip forward
        QDate clickedDay;    // null: no click
        QDate expectedDate;
    } cases[] = {
        {"time only", {2026, 3, 15}, {2026, 1, 20}, 0, {}, {2026, 1, 20}},
        {"flip keeps today's day", {2026, 3, 15}, {2026, 1, 20}, 1, {}, {2026, 2, 15}},
        {"flip from the 31st clamps to 30", {2026, 3, 31}, {2026, 3, 20}, 1, {}, {2026, 4, 30}},
        {"flip into February clamps to 28", {2026, 1, 30}, {2026, 1, 5}, 1, {}, {2026, 2, 28}},
        {"flip into leap February clamps to 29", {2028, 1, 31}, {2028, 1, 5}, 1, {}, {2028, 2, 29}},
        {"a clicked day wins", {2026, 3, 31}, {2026, 3, 20}, 1, {2026, 4, 7}, {2026, 4, 7}},
    };
    for (const auto& c : cases) {
        FixedDayCalendar w(c.today);
        w.setDateTime(QDateTime(c.preset, QTime(10, 0, 0)));
        QSignalSpy spy(&w, &HCalendarWidget::clicked);
        if (c.pageMonths) {
            // Only the year and month of this date are used, so the day that addMonths yields does
            // not matter.
            const QDate target = c.preset.addMonths(c.pageMonths);
            w.calendar()->setCurrentPage(target.year(), target.month());
        }
        w.timeField()->setTime(QTime(23, 59, 58));
        // A default QDate is invalid and stands for no click. Otherwise the calendar's own signal
        // is emitted, as a mouse click on that day would do.
        if (c.clickedDay.isValid())
            emit w.calendar()->clicked(c.clickedDay);
        button(w, "Ok")->click();
        ASSERT_EQ(spy.count(), 1) << c.name;
        const QDateTime got = emitted(spy);
        EXPECT_TRUE(got.isValid()) << c.name;
        EXPECT_EQ(got.date(), c.expectedDate) << c.name;
        EXPECT_EQ(got.time(), QTime(23, 59, 58)) << c.name;
        EXPECT_TRUE(w.isHidden());
    }
}

TEST(HCalendarWidget, PresetChoosesNothingAndFlagClearsAtOk)
{
    FixedDayCalendar w({2026, 6, 10});
    w.setDateTime(QDateTime({2026, 1, 20}, QTime(8, 0)));
    // This moves the page from January to May, yet it must not count as a flip by the user: OK
    // still gives 3 May, not 10 May.
    w.setDateTime(QDateTime({2026, 5, 3}, QTime(9, 0))); // flips the page, chooses nothing
    QSignalSpy spy(&w, &HCalendarWidget::clicked);
    button(w, "Ok")->click();
    EXPECT_EQ(emitted(spy), QDateTime({2026, 5, 3}, QTime(9, 0)));

    w.calendar()->setCurrentPage(2026, 7);
    button(w, "Ok")->click();
    // July comes from the flipped page and day 10 from the fixed today, 10 June.
    EXPECT_EQ(emitted(spy).date(), QDate(2026, 7, 10));
    // The flag was cleared: the next OK takes the selected date again.
    button(w, "Ok")->click();
    // Flipping never changed the selected date, so with the flag cleared OK returns to 3 May.
    EXPECT_EQ(emitted(spy).date(), QDate(2026, 5, 3));
}

TEST(HCalendarWidget, CancelEmitsNothingAndKeepsContents)
{
    HCalendarWidget w;
    w.setDateTime(QDateTime({2026, 2, 2}, QTime(1, 2, 3)));
    w.show();
    QSignalSpy spy(&w, &HCalendarWidget::clicked);
    w.timeField()->setTime(QTime(4, 5, 6));
    button(w, "Cancel")->click();
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_TRUE(w.isHidden());
    // The edited time stays in the field although it was never emitted; Cancel does not restore
    // the preset.
    EXPECT_EQ(w.timeField()->time(), QTime(4, 5, 6));
    EXPECT_EQ(w.calendar()->selectedDate(), QDate(2026, 2, 2));
}

TEST(HCalendarWidget, LookAndPlacement)
{
    HCalendarWidget w;
    EXPECT_EQ(w.size(), QSize(288, 220));
    w.moveToPoint(QPoint(500, 300));
    // The window opens to the left of the point with its top at the same height: 500 - 288 (its
    // width) - 20 = 192.
    EXPECT_EQ(w.pos(), QPoint(192, 300));
    EXPECT_EQ(w.timeField()->displayFormat(), QStringLiteral("hh:mm:ss"));
    EXPECT_EQ(w.calendar()->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    EXPECT_TRUE(w.calendar()->isGridVisible());
    EXPECT_EQ(w.calendar()->locale().language(), QLocale::English);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(w.windowModality(), Qt::ApplicationModal);
    // Every place-holder of the calendar's sheet was filled.
    EXPECT_FALSE(w.calendar()->styleSheet().contains('%'));
    ASSERT_NE(button(w, "Ok"), nullptr);
    EXPECT_EQ(button(w, "Ok")->size(), QSize(80, 25));
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
