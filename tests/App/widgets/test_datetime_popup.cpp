/*
 * Runs the date-time popup, its scrolling columns and three small input widgets as live Qt objects
 * and checks them from outside, through signals, label texts, style sheets and grabbed pixels.
 * Inner parts of the popup are found by object name, so those names are part of what is tested.
 * Most popup tests follow one path: set a known date and time, act on the calendar or a column,
 * then press the OK button through confirm() and compare the date-time that its signal carries.
 * main() registers the theme environment before the run, because the colour checks depend on it.
 */
#include "support/CoreTestSupport.h"
#include "support/inputw_theme.h"

#include "hostservices/WidgetCoreServices.h"
#include "picturebuttons/ZPressButton.h"
#include "smallinput/Label.h"
#include "smallinput/SearchButton.h"
#include "smallinput/ToggleButton.h"
#include "timeinput/DoubleHCalendarWidget.h"
#include "timeinput/ScrollerWidget.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Registers itself on construction and clears the registration on destruction, so it has to be
// created before the widget that reads it and outlive it. Declaring it first in a block gives
// both, since locals are destroyed in reverse order.
class FakeCoreServices : public WidgetCoreServices
{
public:
    explicit FakeCoreServices(int lang) : m_lang(lang) { install(this); }
    ~FakeCoreServices() override { install(nullptr); }
    int sysLang() const override { return m_lang; }
    int playProfile() const override { return 0; }

private:
    int m_lang;
};

// Returns what the popup announces when OK is pressed. The spy is connected before the click, and
// click() runs the slots before it returns, so no waiting is needed. If no signal came, the count
// check fails and an invalid QDateTime is returned instead of reading a missing entry, and the
// caller's comparison fails as well.
QDateTime confirm(DoubleHCalendarWidget& popup)
{
    QSignalSpy shown(&popup, &DoubleHCalendarWidget::signalShowDataTime);
    popup.findChild<ZPressButton*>(QStringLiteral("okButton"))->click();
    EXPECT_EQ(shown.count(), 1);
    return shown.isEmpty() ? QDateTime() : shown.at(0).at(0).toDateTime();
}

// Searches the whole child tree by object name. The result is used directly, so the name must be
// that of a QLabel in the popup.
QString labelText(DoubleHCalendarWidget& popup, const char* name)
{
    return popup.findChild<QLabel*>(QLatin1String(name))->text();
}

QCalendarWidget* calendarOf(DoubleHCalendarWidget& popup)
{
    return popup.findChild<QCalendarWidget*>(QStringLiteral("calendar"));
}

// Hour and minute have one digit, so a label that lost its leading zero would show 8 instead of
// 08. The fixed past date also keeps the expected results apart from today's date.
const QDateTime kSet(QDate(2021, 3, 5), QTime(8, 9, 10));

TEST(DoubleHCalendarWidget, NewPopupConfirmedAtOnceGivesTodayAtMidnight)
{
    DoubleHCalendarWidget popup;
    EXPECT_FALSE(popup.isVisible());
    // Without a setDateTime() call the date falls back to today and the time to 00:00:00, not to
    // the current time.
    EXPECT_EQ(confirm(popup), QDateTime(QDate::currentDate(), QTime(0, 0, 0)));
}

TEST(DoubleHCalendarWidget, SetDateTimeFillsLabelsAndIsConfirmedUnchanged)
{
    DoubleHCalendarWidget popup;
    popup.setDateTime(kSet);
    EXPECT_EQ(labelText(popup, "hourLabel"), QStringLiteral("08"));
    EXPECT_EQ(labelText(popup, "minuteLabel"), QStringLiteral("09"));
    EXPECT_EQ(labelText(popup, "secondLabel"), QStringLiteral("10"));
    EXPECT_EQ(confirm(popup), kSet);
}

TEST(DoubleHCalendarWidget, ClickedDayIsUsedOnceThenTheSelectionAgain)
{
    DoubleHCalendarWidget popup;
    popup.setDateTime(kSet);
    // Emitting the signal by name reports a clicked day without moving the calendar's selection,
    // which stays on 5 March. The first confirm can therefore get the 17th only from what the
    // popup remembered, and the second shows that this memory lasts for one confirm.
    QMetaObject::invokeMethod(calendarOf(popup), "clicked", Q_ARG(QDate, QDate(2021, 3, 17)));
    EXPECT_EQ(confirm(popup), QDateTime(QDate(2021, 3, 17), kSet.time()));
    // The flag was cleared: the calendar's own selection counts again.
    EXPECT_EQ(confirm(popup), kSet);
}

TEST(DoubleHCalendarWidget, PageTurnChoosesTodaysDayInTheNewMonth)
{
    DoubleHCalendarWidget popup;
    popup.setDateTime(kSet);
    // Turning the page makes the calendar report the new year and month but no day, so the popup
    // has to supply one itself. It takes the day number of today.
    calendarOf(popup)->setCurrentPage(2021, 4);
    const QDate today = QDate::currentDate();
    // April has 30 days, so on the 31st of a month the expected day is 30. On other days it is
    // today's own number.
    EXPECT_EQ(confirm(popup), QDateTime(QDate(2021, 4, qMin(today.day(), 30)), kSet.time()));
    EXPECT_EQ(calendarOf(popup)->selectedDate(), kSet.date()); // the selection did not move
}

// One page turn: the year and month turned to, the date taken as today, and the resulting date.
// Passing today in makes month ends testable on whatever day the tests run.
struct PageTurnCase {
    int year;
    int month;
    QDate today;
    QDate expected;
};

class PageTurnDates : public ::testing::TestWithParam<PageTurnCase> {};

TEST_P(PageTurnDates, DayIsCutToTheMonthsLength)
{
    const PageTurnCase c = GetParam();
    const QDate chosen = DoubleHCalendarWidget::pageTurnDate(c.year, c.month, c.today);
    // An uncut day would give an impossible date such as 31 April, which QDate marks as invalid,
    // so validity is checked apart from the value.
    EXPECT_TRUE(chosen.isValid());
    EXPECT_EQ(chosen, c.expected);
}

// The rows cover a day that fits (15 stays 15), 31 cut to 30 for April, 31 cut to 28 for February
// 2021, 30 cut to 29 in the leap year 2024, a 30 that a longer month keeps, and a page showing
// today's own month.
INSTANTIATE_TEST_SUITE_P(
    Months, PageTurnDates,
    ::testing::Values(PageTurnCase{2021, 4, QDate(2021, 3, 15), QDate(2021, 4, 15)},
                      PageTurnCase{2021, 4, QDate(2021, 3, 31), QDate(2021, 4, 30)},
                      PageTurnCase{2021, 2, QDate(2021, 1, 31), QDate(2021, 2, 28)},
                      PageTurnCase{2024, 2, QDate(2024, 1, 30), QDate(2024, 2, 29)},
                      PageTurnCase{2021, 12, QDate(2021, 11, 30), QDate(2021, 12, 30)},
                      PageTurnCase{2021, 1, QDate(2021, 1, 1), QDate(2021, 1, 1)}));

TEST(DoubleHCalendarWidget, ColumnPressesSetTheTimePartAndHighlightItsLabel)
{
    DoubleHCalendarWidget popup;
    popup.setDateTime(kSet);
    // Style sheets are compared as whole strings, so even a change of spacing or order in the
    // popup's sheet has to be repeated here.
    const QString highlight = QStringLiteral("background-color:rgb(73,128,255);color:#ffffff;");
    const QString plain = QStringLiteral("background-color:transparent;color:#ffffff;");

    auto* hours = popup.findChild<ScrollerWidget*>(QStringLiteral("hourColumn"));
    // The signal is raised on the real column object, because the text "23" alone does not tell
    // which time part is meant. The direct slot call further down carries a text too and changes
    // nothing.
    QMetaObject::invokeMethod(hours, "signalPress", Q_ARG(QString, QStringLiteral("23")));
    EXPECT_EQ(labelText(popup, "hourLabel"), QStringLiteral("23"));
    EXPECT_EQ(popup.findChild<QLabel*>(QStringLiteral("hourLabel"))->styleSheet(), highlight);
    EXPECT_EQ(popup.findChild<QLabel*>(QStringLiteral("minuteLabel"))->styleSheet(), plain);
    EXPECT_EQ(popup.findChild<QLabel*>(QStringLiteral("secondLabel"))->styleSheet(), plain);

    auto* seconds = popup.findChild<ScrollerWidget*>(QStringLiteral("secondColumn"));
    // The second press must also take the highlight away from the hour label, so that one label at
    // a time is marked.
    QMetaObject::invokeMethod(seconds, "signalPress", Q_ARG(QString, QStringLiteral("07")));
    EXPECT_EQ(popup.findChild<QLabel*>(QStringLiteral("hourLabel"))->styleSheet(), plain);
    EXPECT_EQ(popup.findChild<QLabel*>(QStringLiteral("secondLabel"))->styleSheet(), highlight);

    // A call from anywhere else changes nothing.
    popup.onSlotChangeTime(QStringLiteral("11"));
    EXPECT_EQ(labelText(popup, "minuteLabel"), QStringLiteral("09"));

    // Hour 23 and second 7 come from the two presses, while minute 9 is still the one from
    // setDateTime(). The date is untouched.
    EXPECT_EQ(confirm(popup), QDateTime(kSet.date(), QTime(23, 9, 7)));
}

TEST(DoubleHCalendarWidget, ColumnsHoldTwoDigitNumbersAndReportThePressedRow)
{
    DoubleHCalendarWidget popup;
    popup.resize(700, 400);
    // The popup is sized and shown first so that the column's view is laid out and visualRect()
    // gives a row position that can be pressed.
    popup.show();
    auto* minutes = popup.findChild<ScrollerWidget*>(QStringLiteral("minuteColumn"));
    QAbstractItemModel* model = minutes->view()->model();
    ASSERT_EQ(model->rowCount(), 60);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("00"));
    EXPECT_EQ(model->index(59, 0).data().toString(), QStringLiteral("59"));
    // The row text is stored a second time under a custom role, next to the display text, and both
    // must keep the two-digit form.
    EXPECT_EQ(model->index(7, 0).data(Qt::UserRole + 1).toString(), QStringLiteral("07"));
    EXPECT_EQ(popup.findChild<ScrollerWidget*>(QStringLiteral("hourColumn"))->view()->model()->rowCount(), 24);

    QSignalSpy pressed(minutes, &ScrollerWidget::signalPress);
    const QRect row = minutes->view()->visualRect(model->index(2, 0));
    ASSERT_TRUE(row.isValid());
    // The count is read after the release, since a column that can scroll may hold a press back
    // until it is known not to be a drag.
    QTest::mousePress(minutes->view()->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseRelease(minutes->view()->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toString(), QStringLiteral("02"));
    // The same press also reaches the popup, so this covers the way from the row to the label as
    // well as the column's own signal.
    EXPECT_EQ(labelText(popup, "minuteLabel"), QStringLiteral("02"));
}

// Left of the point by its width and 20, then moved inside the screen (800 x 600 offscreen)
// where that place is off it.
TEST(DoubleHCalendarWidget, OpensLeftOfThePointOnTheScreen)
{
    const struct
    {
        QPoint point;
        QPoint expected;
    } cases[] = {
        {{700, 120}, {700 - 500 - 20, 120}},
        {{900, 120}, {300, 120}}, // would end at 880
        {{100, 500}, {0, 300}},   // would start at -420 and end at 800
    };
    for (const auto& c : cases) {
        DoubleHCalendarWidget popup;
        // The size has to be set before moveToPoint(), because the width enters the calculation:
        // 700 - 500 - 20 gives x = 180.
        popup.resize(500, 300);
        popup.moveToPoint(c.point);
        EXPECT_EQ(popup.pos(), c.expected) << c.point.x() << "," << c.point.y();
    }
}

TEST(DoubleHCalendarWidget, TakesThemeColoursFromTheThemeFile)
{
    DoubleHCalendarWidget popup;
    const QString sheet = calendarOf(popup)->styleSheet();
    // The header, the background and the selection have different colours in the theme, so
    // swapping two of them would fail one of these checks.
    EXPECT_TRUE(sheet.contains(QStringLiteral("background-color:rgb(70,80,90)"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("background-color:rgb(40,50,60)")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("selection-background-color:rgb(100,110,120)")));
    EXPECT_EQ(calendarOf(popup)->headerTextFormat().background().color(), inputw::kBackColor);
    EXPECT_EQ(calendarOf(popup)->weekdayTextFormat(Qt::Sunday).foreground().color(), QColor(Qt::white));

    auto* hourLabel = popup.findChild<QLabel*>(QStringLiteral("hourLabel"));
    EXPECT_TRUE(hourLabel->parentWidget()->styleSheet().contains(QStringLiteral("rgb(70,80,90)")));

    auto* ok = popup.findChild<ZPressButton*>(QStringLiteral("okButton"));
    EXPECT_EQ(ok->size(), QSize(40, 25));
    EXPECT_TRUE(ok->styleSheet().contains(QStringLiteral("background-color:white;")));
    EXPECT_TRUE(ok->styleSheet().contains(QStringLiteral("rgba(100,110,120,1)")));

    // Painting: the bottom bar shows the back colour.
    popup.resize(700, 400);
    // grab() renders the popup into a pixmap without it being shown. At a scale of 1 the image is
    // 400 high, and the pixel read is (2, 398), close to the lower left corner.
    const QImage image = popup.grab().toImage();
    EXPECT_EQ(image.pixelColor(2, image.height() - 2), inputw::kBackColor);
}

// A language setting and the calendar language it must lead to. 0 gives English and 1 Chinese,
// while 2 and 3 stand for values that leave the application's default in force.
struct LanguageCase {
    int sysLang;
    QLocale::Language expected;
};

class CalendarLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(CalendarLanguage, FollowsTheSettingAndKeepsTheDefaultOtherwise)
{
    const LanguageCase c = GetParam();
    // A default-constructed QLocale takes the default of this moment, which is put back at the end
    // for the tests that follow. German is set meanwhile because neither known setting yields it,
    // so a fallback cannot be mistaken for a chosen language.
    const QLocale oldDefault;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        FakeCoreServices services(c.sysLang);
        DoubleHCalendarWidget popup;
        // This is an EXPECT and not an ASSERT, since returning from here would skip the restoring
        // of the default locale.
        EXPECT_EQ(calendarOf(popup)->locale().language(), c.expected) << c.sysLang;
    }
    QLocale::setDefault(oldDefault);
}

INSTANTIATE_TEST_SUITE_P(Settings, CalendarLanguage,
                         ::testing::Values(LanguageCase{0, QLocale::English}, LanguageCase{1, QLocale::Chinese},
                                           LanguageCase{2, QLocale::German}, LanguageCase{3, QLocale::German}));

TEST(ScrollerWidget, SecondFillReplacesTheFirstAndScrollBarFollowsThePointer)
{
    ScrollerWidget scroller;
    scroller.setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    scroller.setItems({QStringLiteral("x"), QStringLiteral("y")});
    // The model is fetched after the second fill, so the check holds whether the widget refills
    // its model or replaces it.
    QAbstractItemModel* model = scroller.view()->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("x"));
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("y"));

    EXPECT_EQ(scroller.view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Enter and leave are sent by hand, so no real pointer is involved. sendEvent() delivers at
    // once and leaves ownership with the caller, which is what an event on the stack needs.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&scroller, &enter);
    EXPECT_EQ(scroller.view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&scroller, &leave);
    EXPECT_EQ(scroller.view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

namespace {

// Makes the rows "0", "1", "2" and so on. Text and row index are the same, so the text in a press
// signal tells which row was hit.
QStringList numberedRows(int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QString::number(i);
    return rows;
}

// button is the one that caused the event and buttons are those held down after it. A press passes
// left and left, a move during a drag passes none and left, and a release passes left and none.
void sendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

TEST(ScrollerWidget, DraggingScrollsTheColumnAndPressesNoRow)
{
    ScrollerWidget scroller;
    scroller.setItems(numberedRows(60));
    scroller.resize(80, 200);
    scroller.show();
    QWidget* viewport = scroller.view()->viewport();
    QScrollBar* bar = scroller.view()->verticalScrollBar();
    // The scroll range exists only after the list has been laid out. Starting earlier would test a
    // column with nothing to scroll, which treats a press differently.
    ASSERT_TRUE(coretest::waitFor([&] { return bar->maximum() > 0; }));
    ASSERT_EQ(bar->value(), 0);
    QSignalSpy pressed(&scroller, &ScrollerWidget::signalPress);

    // Starting at y = 180 leaves room for 15 moves of 10 px upwards, ending at y = 30 and still
    // inside the 200 px column. Moving up raises the scroll value.
    const QPoint start(40, 180);
    sendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 15; ++step)
        sendMouse(viewport, QEvent::MouseMove, start - QPoint(0, 10 * step), Qt::NoButton, Qt::LeftButton);
    // The content follows the pointer on the scroller's own ticks, by no more than the pointer
    // moved (150 px, less the distance that tells a drag from a press).
    EXPECT_TRUE(coretest::waitFor([&] { return bar->value() >= 100; })) << "value " << bar->value();
    // The upper bound is checked before the release, because letting go may start a kinetic
    // movement that carries the content further than the pointer went.
    EXPECT_LE(bar->value(), 150);
    sendMouse(viewport, QEvent::MouseButtonRelease, start - QPoint(0, 150), Qt::LeftButton, Qt::NoButton);

    QScroller* kinetic = QScroller::scroller(viewport);
    // The scroller may go on moving after the release. Waiting until it is inactive makes the
    // final position stable and gives a late press time to show up before the count is checked.
    ASSERT_TRUE(coretest::waitFor([&] { return kinetic->state() == QScroller::Inactive; }));
    EXPECT_GE(bar->value(), 100);
    EXPECT_EQ(pressed.count(), 0) << "a drag pressed " << pressed.value(0).value(0).toString().toStdString();
}

TEST(ScrollerWidget, PressHeldWithoutDragPressesTheRowUnderIt)
{
    ScrollerWidget scroller;
    scroller.setItems(numberedRows(60));
    scroller.resize(80, 200);
    scroller.show();
    QWidget* viewport = scroller.view()->viewport();
    // A column that can scroll is needed here, since a short one reports its press at once and the
    // wait below would prove nothing.
    ASSERT_TRUE(coretest::waitFor([&] { return scroller.view()->verticalScrollBar()->maximum() > 0; }));
    QSignalSpy pressed(&scroller, &ScrollerWidget::signalPress);

    const QPoint row3 = scroller.view()->visualRect(scroller.view()->model()->index(3, 0)).center();
    sendMouse(viewport, QEvent::MouseButtonPress, row3, Qt::LeftButton, Qt::LeftButton);
    // The signal has to come while the button is still down, with no move and no release to
    // trigger it. The release afterwards must not report the same row again.
    ASSERT_TRUE(coretest::waitFor([&] { return pressed.count() == 1; })) << "the held press never came";
    EXPECT_EQ(pressed.at(0).at(0).toString(), QStringLiteral("3"));
    sendMouse(viewport, QEvent::MouseButtonRelease, row3, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(scroller.view()->verticalScrollBar()->value(), 0);
}

TEST(ScrollerWidget, ShortListHasItsPressAtOnce)
{
    ScrollerWidget scroller;
    scroller.setItems(numberedRows(3));
    scroller.resize(80, 200);
    scroller.show();
    QSignalSpy pressed(&scroller, &ScrollerWidget::signalPress);
    const QPoint row1 = scroller.view()->visualRect(scroller.view()->model()->index(1, 0)).center();
    sendMouse(scroller.view()->viewport(), QEvent::MouseButtonPress, row1, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(pressed.count(), 1); // nothing to scroll, so nothing to wait for
    EXPECT_EQ(pressed.at(0).at(0).toString(), QStringLiteral("1"));
    sendMouse(scroller.view()->viewport(), QEvent::MouseButtonRelease, row1, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(pressed.count(), 1);
}

TEST(SearchButton, ClicksAlternateAfterTheEventLoopAndStateSetterIsSilent)
{
    QLineEdit edit;
    // The hint is read before the button exists, because the button sets text margins on the edit
    // and these enter into its size hint.
    const int hintHeight = edit.sizeHint().height();
    auto* button = new SearchButton(&edit);
    EXPECT_EQ(button->size().width(), 35);
    EXPECT_EQ(button->maximumSize(), QSize(35, hintHeight + 15));
    // The right margin of 35 equals the button's width, so typed text does not run under it. The
    // edit is the button's parent and deletes it.
    EXPECT_EQ(edit.textMargins(), QMargins(0, 1, 35, 1));
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

    QSignalSpy clicked(button, &SearchButton::searchButtonClicked);
    // expectedCount is the total after this click. The signal is queued, so right after click()
    // the old total must still stand, and the new one appears once the event loop has run.
    auto clickAndWait = [&](int expectedCount) {
        button->click();
        EXPECT_EQ(clicked.count(), expectedCount - 1); // queued: not yet
        return coretest::waitFor([&] { return clicked.count() == expectedCount; });
    };
    ASSERT_TRUE(clickAndWait(1));
    EXPECT_TRUE(clicked.at(0).at(0).toBool());
    ASSERT_TRUE(clickAndWait(2));
    EXPECT_FALSE(clicked.at(1).at(0).toBool());

    // The setter is left at false, the same state as after the second click, so the third click
    // must report true again.
    button->setSearchState(true);
    button->setSearchState(false);
    EXPECT_EQ(clicked.count(), 2);
    ASSERT_TRUE(clickAndWait(3));
    EXPECT_TRUE(clicked.at(2).at(0).toBool());

    // Changing the icon replaces the style sheet only. The state stays true from the third click,
    // whichever icon is shown.
    button->showReturnIcon();
    EXPECT_TRUE(button->searchState());
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("url(:/deviceTree/return)")));
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("url(:/deviceTree/return_hover)")));
    button->showSearchIcon();
    EXPECT_TRUE(button->searchState());
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("url(:/deviceTree/search)")));
    // A wrong resource path in a style sheet raises no error in the checks above, so two of the
    // images are loaded to prove that they exist.
    EXPECT_FALSE(QPixmap(QStringLiteral(":/deviceTree/search")).isNull());
    EXPECT_FALSE(QPixmap(QStringLiteral(":/deviceTree/return_hover")).isNull());
}

TEST(ToggleButton, ReEmitsEachClickWithTheCheckedState)
{
    ToggleButton button;
    EXPECT_TRUE(button.isCheckable());
    EXPECT_FALSE(button.isChecked());
    QSignalSpy clicked(&button, &ToggleButton::signalClicked);
    // The signal carries the state after the click: the unchecked button reports true first and
    // false the second time.
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_TRUE(clicked.at(0).at(0).toBool());
    EXPECT_FALSE(clicked.at(1).at(0).toBool());
    button.setChecked(true); // programmatic changes are not clicks
    EXPECT_EQ(clicked.count(), 2);
}

TEST(Label, WidthFollowsTheTextAndTheBarIsPainted)
{
    Label empty(QString{});
    // The width is the text's advance plus 10 and the height is fixed at 20, so an empty text
    // leaves 10 x 20.
    EXPECT_EQ(empty.size(), QSize(10, 20));
    EXPECT_TRUE(empty.text().isEmpty());

    Label tag(QStringLiteral("Camera 12"));
    EXPECT_EQ(tag.width(), tag.fontMetrics().horizontalAdvance(QStringLiteral("Camera 12")) + 10);
    EXPECT_EQ(tag.height(), 20);
    EXPECT_TRUE(tag.text().isEmpty()); // the base label never gets the text
    const QImage image = tag.grab().toImage();
    // At half height, x = 0 lies in the coloured bar on the left edge and x = 3 already on the
    // white ground, so the bar is at most 3 px wide.
    EXPECT_EQ(image.pixelColor(3, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, 10), QColor(QStringLiteral("#0682ec")));
}

} // namespace

// googletest takes ownership of the environment and deletes it. It has to be registered before the
// tests start, or its set-up would not run.
int main(int argc, char** argv)
{
    ::testing::AddGlobalTestEnvironment(new InputwThemeEnvironment);
    return coretest::runAllTests(argc, argv);
}
