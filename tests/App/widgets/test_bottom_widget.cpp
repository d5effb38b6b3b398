/*
 * Checks the bottom bar against a real AlarmCenter: counters, sound and popup switches, button
 * signals and registration as a dispatcher. The fixture installs its own center before a bar is
 * built, and the tests then drive the bar through the center's signals, button clicks or slots
 * invoked by name. State shared between bars lives in the center, which is how a click in one bar
 * reaches another. Buttons are found by object name, so renaming one in the widget breaks these
 * tests.
 */
#include "bars/BottomWidget.h"
#include "services/AlarmCenter.h"
#include "support/CoreTestSupport.h"

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Returns null for an unknown name; most callers use the result unchecked, so a wrong name crashes
// the test instead of failing it.
QPushButton* button(BottomWidget& bar, const char* name)
{
    return bar.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Goes through the meta-object system, so it returns false when the bar has no invokable method of
// that name taking two ints.
bool invoke(BottomWidget& bar, const char* slot, int a, int b)
{
    return QMetaObject::invokeMethod(&bar, slot, Q_ARG(int, a), Q_ARG(int, b));
}

// The center is a fixture member, so it outlives the bars made in a test body. The instance
// pointer is cleared in TearDown, after those bars are gone and before the center itself is
// destroyed.
class BottomWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        center.setCurrentUserName("operator");
        svc::AlarmCenter::setInstance(&center);
    }
    void TearDown() override { svc::AlarmCenter::setInstance(nullptr); }
    svc::AlarmCenter center;
};

TEST_F(BottomWidgetTest, CountersFollowLevelUpdatesAndNeverGoNegative)
{
    BottomWidget bar;
    EXPECT_EQ(bar.height(), 40); // the content picture's height
    EXPECT_EQ(button(bar, "alarmButton")->toolTip(), QStringLiteral("Alarm: 0"));
    // The rows build on each other. Alarm goes from 3 to 0 because 3 - 5 is held at zero, then 1
    // normal, 2 notice and 4 important make 7. Levels 7 and 0 belong to no counter, so the total
    // must stay at 7.
    const struct { int level, change; const char* name; QString text; int total; } steps[] = {
        {4, 3, "alarmButton", "Alarm:3", 3},
        {4, -5, "alarmButton", "Alarm:0", 0},
        {2, 1, "normalButton", "Normal:1", 1},
        {1, 2, "noticeButton", "Notice:2", 3},
        {3, 4, "importantButton", "Important:4", 7},
        {7, 1, "totalButton", "Total:7", 7},
        {0, 5, "totalButton", "Total:7", 7},
    };
    for (const auto& s : steps) {
        center.signalUpdateLevelStatistic(s.level, s.change);
        EXPECT_EQ(button(bar, s.name)->text(), s.text) << s.level << "/" << s.change;
        EXPECT_EQ(button(bar, s.name)->toolTip(), s.text);
        EXPECT_EQ(button(bar, "totalButton")->text(), QStringLiteral("Total:%1").arg(s.total));
    }
    // The by-name slot reaches the same handler.
    ASSERT_TRUE(invoke(bar, "onSlotLevelStatisticUpdate", 1, -1));
    EXPECT_EQ(button(bar, "noticeButton")->text(), QStringLiteral("Notice:1"));
    ASSERT_TRUE(QMetaObject::invokeMethod(&bar, "translateLanguage"));
    // translateLanguage rebuilds the tooltips with a space after the colon, which live updates
    // leave out. The total is now 0 + 1 + 1 + 4 = 6.
    EXPECT_EQ(button(bar, "noticeButton")->toolTip(), QStringLiteral("Notice: 1"));
    EXPECT_EQ(button(bar, "totalButton")->toolTip(), QStringLiteral("Total: 6"));
    EXPECT_EQ(button(bar, "userButton")->text(), QStringLiteral("Current User: operator"));
}

TEST_F(BottomWidgetTest, CounterTextsAreElidedToButtonWidth)
{
    BottomWidget bar;
    center.signalUpdateLevelStatistic(3, 123456789);
    ASSERT_TRUE(QMetaObject::invokeMethod(&bar, "translateLanguage"));
    QPushButton* important = button(bar, "importantButton");
    EXPECT_EQ(important->toolTip(), QStringLiteral("Important: 123456789"));
    // The visible text must leave at least 5 pixels of the button's width free. The full number
    // stays readable in the tooltip, so the two strings must differ.
    EXPECT_LE(important->fontMetrics().horizontalAdvance(important->text()), important->width() - 5);
    EXPECT_NE(important->text(), important->toolTip());
}

TEST_F(BottomWidgetTest, SoundClickInOneBarRedrawsEveryBar)
{
    BottomWidget first;
    BottomWidget second;
    ASSERT_TRUE(center.isSoundEnabled());
    // The closing bracket is part of the match, so neither the hover picture nor a longer file
    // name can satisfy it.
    EXPECT_TRUE(button(second, "soundButton")->styleSheet().contains(":/sysButton/sound)"));
    QSignalSpy shut(&first, &BottomWidget::onClickedShutSound);
    QSignalSpy relay(&center, &svc::AlarmCenter::synchSoundStatus);
    button(first, "soundButton")->click();
    EXPECT_FALSE(center.isSoundEnabled());
    EXPECT_EQ(shut.count(), 1);
    EXPECT_EQ(relay.count(), 1);
    // The other bar shows the plain muted picture, while the clicked one shows the hover variant.
    EXPECT_TRUE(button(second, "soundButton")->styleSheet().contains(":/sysButton/close-sound)"));
    EXPECT_TRUE(button(first, "soundButton")->styleSheet().contains(":/sysButton/close-sound_hover"));
    button(second, "soundButton")->click();
    EXPECT_TRUE(center.isSoundEnabled());
    EXPECT_TRUE(button(first, "soundButton")->styleSheet().contains(":/sysButton/sound)"));
}

TEST_F(BottomWidgetTest, ButtonsEmitTheirSignals)
{
    BottomWidget bar;
    // Pointers to the signals let one loop check each button against its own signal. The spy is
    // created anew for each row, so every count starts at zero.
    const struct { const char* button; void (BottomWidget::*signal)(); } cases[] = {
        {"totalButton", &BottomWidget::onClickedTotal},
        {"alarmButton", &BottomWidget::onClickedAlarm},
        {"importantButton", &BottomWidget::onClickedImportant},
        {"normalButton", &BottomWidget::onClickedNormal},
        {"noticeButton", &BottomWidget::onClickedNotice},
        {"pauseButton", &BottomWidget::onClickedPauseRefresh},
    };
    for (const auto& c : cases) {
        QSignalSpy spy(&bar, c.signal);
        QPushButton* b = button(bar, c.button);
        // The pause button starts out disabled, and click() does nothing on a disabled button.
        b->setEnabled(true);
        b->click();
        EXPECT_EQ(spy.count(), 1) << c.button;
    }
    QSignalSpy popup(&bar, &BottomWidget::onClickedShutPopup);
    QSignalSpy popupRelay(&center, &svc::AlarmCenter::synchPopupStatus);
    // The values are Qt's check states: 0 is unchecked and 2 is checked.
    ASSERT_TRUE(QMetaObject::invokeMethod(&bar, "onSlotPopcheckState", Q_ARG(int, 0)));
    EXPECT_FALSE(center.isPopupEnabled());
    ASSERT_TRUE(QMetaObject::invokeMethod(&bar, "onSlotPopcheckState", Q_ARG(int, 2)));
    EXPECT_TRUE(center.isPopupEnabled());
    // Switching off and switching on each count once, both on the bar and on the center's relay.
    EXPECT_EQ(popup.count(), 2);
    EXPECT_EQ(popupRelay.count(), 2);
}

TEST_F(BottomWidgetTest, PauseButtonAndDispatcherRegistration)
{
    // Held by pointer so that the bar can be destroyed in mid-test while the center is still
    // alive.
    auto bar = std::make_unique<BottomWidget>();
    QPushButton* pause = button(*bar, "pauseButton");
    EXPECT_TRUE(pause->isHidden());
    EXPECT_FALSE(pause->isEnabled());
    EXPECT_TRUE(button(*bar, "userButton")->isHidden());
    pause->show();
    bar->setPauseRefreshVisible(false);
    // Passing true does not bring the button back: it stays hidden after the earlier call with
    // false.
    bar->setPauseRefreshVisible(true);
    EXPECT_TRUE(pause->isHidden());
    bar->setPauseRefreshStyle(true);
    EXPECT_TRUE(pause->styleSheet().contains("color:#cccccc"));
    bar->setPauseRefreshStyle(false);
    EXPECT_TRUE(pause->styleSheet().contains("color:#50585d"));

    // qt_metacast returns a void pointer that already points at the MessageDispatcher part, which
    // may lie at a different address from the bar itself. It must be cast to exactly that type,
    // since a void pointer gets no adjustment.
    MessageDispatcher* asDispatcher = static_cast<MessageDispatcher*>(bar->qt_metacast("MessageDispatcher"));
    EXPECT_EQ(asDispatcher, static_cast<MessageDispatcher*>(bar.get()));
    EXPECT_EQ(bar->qt_metacast("BottomWidget"), bar.get());
    // Building the bar was enough to register it, and destroying it must take it off the list, or
    // the center would keep a dangling pointer.
    EXPECT_EQ(center.dispatchers(), QList<MessageDispatcher*>{asDispatcher});
    bar.reset();
    EXPECT_TRUE(center.dispatchers().isEmpty());
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
