/*
 * Drives a ZTimeEdit through its setters, its clear button and simulated mouse and key input, then
 * compares what the fields show with what getTime hands out. These are two separate states: a
 * setter changes both, while clearing and typing must leave the stored times alone. A left click
 * on a field is reported through signalShowCalendar with a number that tells the two fields apart.
 * Each test builds its own editor, so only the two constant times are shared.
 */
#include "support/CoreTestSupport.h"

#include "picturebuttons/PushButton.h"
#include "timeinput/ZLineEdit.h"
#include "timeinput/ZTimeEdit.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The single-digit parts make missing zero padding visible in the shown text.
const QDateTime kStart(QDate(2021, 3, 5), QTime(8, 9, 10));
const QDateTime kStop(QDate(2021, 12, 31), QTime(23, 59, 58));

TEST(ZTimeEdit, NewEditorHasNoTimesAndShowsPlaceholders)
{
    ZTimeEdit edit;
    QDateTime start, stop;
    // A time that was never set comes back as an invalid QDateTime.
    edit.getTime(start, stop);
    EXPECT_FALSE(start.isValid());
    EXPECT_FALSE(stop.isValid());
    EXPECT_EQ(edit.startField()->placeholderText(), QStringLiteral("Start Time"));
    EXPECT_EQ(edit.stopField()->placeholderText(), QStringLiteral("Stop Time"));
    EXPECT_EQ(edit.startField()->size(), QSize(85, 30));
    EXPECT_EQ(edit.height(), 30);
    // The clear button's calendar picture is compiled in, so the button has its size.
    EXPECT_FALSE(edit.clearButton()->size().isEmpty());
}

TEST(ZTimeEdit, SettersShowShortFormAndStoreFullForm)
{
    ZTimeEdit edit;
    edit.setStartTime(kStart);
    edit.setStopTime(kStop);
    // The field leaves out the year, so 2021 can be checked only through getTime.
    EXPECT_EQ(edit.startField()->text(), QStringLiteral("03-05 08:09:10"));
    EXPECT_EQ(edit.stopField()->text(), QStringLiteral("12-31 23:59:58"));
    // QLineEdit::setText puts the cursor at the end, so the setter has to bring it back to the
    // start.
    EXPECT_EQ(edit.startField()->cursorPosition(), 0);
    EXPECT_FALSE(edit.startField()->hasSelectedText());

    QDateTime start, stop;
    edit.getTime(start, stop);
    EXPECT_EQ(start, kStart);
    EXPECT_EQ(stop, kStop);
}

TEST(ZTimeEdit, ClearEmptiesTheFieldsAndKeepsTheStoredTimes)
{
    ZTimeEdit edit;
    edit.setStartTime(kStart);
    edit.setStopTime(kStop);

    QTest::mouseClick(edit.clearButton(), Qt::LeftButton, {}, QPoint(2, 2));

    EXPECT_TRUE(edit.startField()->text().isEmpty());
    EXPECT_TRUE(edit.stopField()->text().isEmpty());
    EXPECT_EQ(edit.startField()->placeholderText(), QStringLiteral("Start Time"));
    EXPECT_EQ(edit.stopField()->placeholderText(), QStringLiteral("Stop Time"));
    // The button clears what is shown only: the times set before are still handed out.
    QDateTime start, stop;
    edit.getTime(start, stop);
    EXPECT_EQ(start, kStart);
    EXPECT_EQ(stop, kStop);

    // Setting one time again after a clear replaces that one only.
    const QDateTime later = kStop.addDays(1);
    // One day after kStop is 2022-01-01 23:59:58: the year changes as well, which the short form
    // in the field would not show.
    edit.setStopTime(later);
    edit.getTime(start, stop);
    EXPECT_EQ(start, kStart);
    EXPECT_EQ(stop, later);
    EXPECT_TRUE(edit.startField()->text().isEmpty()) << "the start field still shows its placeholder";
}

// One click and the signal argument it should cause: 0 for the start field, 1 for the stop field.
struct ClickCase {
    const char* name;
    bool stopField;
    Qt::MouseButton button;
    int expected; // -1: nothing emitted
};

class FieldClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(FieldClicks, LeftClickAsksForTheCalendarOfThatField)
{
    const ClickCase c = GetParam();
    ZTimeEdit edit;
    QSignalSpy asked(&edit, &ZTimeEdit::signalShowCalendar);
    ZLineEdit* field = c.stopField ? edit.stopField() : edit.startField();
    QTest::mouseClick(field, c.button, {}, QPoint(5, 5));
    if (c.expected < 0) {
        EXPECT_EQ(asked.count(), 0) << c.name;
    } else {
        // The ASSERT stops the test before at(0) would read from an empty list.
        ASSERT_EQ(asked.count(), 1) << c.name;
        EXPECT_EQ(asked.at(0).at(0).toInt(), c.expected) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, FieldClicks,
                         ::testing::Values(ClickCase{"start left", false, Qt::LeftButton, 0},
                                           ClickCase{"stop left", true, Qt::LeftButton, 1},
                                           ClickCase{"start right", false, Qt::RightButton, -1},
                                           ClickCase{"stop middle", true, Qt::MiddleButton, -1}));

TEST(ZTimeEdit, FieldsHaveNoContextMenuAndClicksDoNotMoveTheCursor)
{
    ZTimeEdit edit;
    EXPECT_EQ(edit.startField()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(edit.stopField()->contextMenuPolicy(), Qt::NoContextMenu);
    edit.setStartTime(kStart);
    // The point is near the right edge of the 85 pixel wide field, where a plain QLineEdit would
    // move the cursor away from 0.
    QTest::mouseClick(edit.startField(), Qt::LeftButton, {}, QPoint(80, 15));
    EXPECT_EQ(edit.startField()->cursorPosition(), 0);
}

TEST(ZTimeEdit, TypedTextDoesNotChangeTheStoredTimes)
{
    ZTimeEdit edit;
    edit.setStartTime(kStart);
    edit.startField()->setFocus();
    // Only the stored times are checked afterwards, not what the field shows after the typing.
    QTest::keyClicks(edit.startField(), QStringLiteral("2030"));
    QDateTime start, stop;
    edit.getTime(start, stop);
    EXPECT_EQ(start, kStart);
    EXPECT_FALSE(stop.isValid());
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
