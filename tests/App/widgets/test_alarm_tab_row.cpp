/*
 * Checks the row of alarm tabs: how tabs are numbered, removed and selected by event id, which
 * signals clicks send, and how dragging the row moves its window. Most tests drive a row that is
 * never shown, using click() and signal spies; the drag test shows a real window and sends mouse
 * events built by hand. The row only reports that a tab's cross was clicked, so removing the tab
 * is left to the code connected to that signal.
 */
#include "alarm/TagTitleWidget.h"
#include "alarm/TitleButton.h"
#include "picturebuttons/PushButton.h"
#include "support/CoreTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Collects the running numbers in tab order, so one comparison checks both order and numbering.
QList<int> numbers(const TagTitleWidget& row)
{
    QList<int> n;
    for (TitleButton* t : row.tabs())
        n << t->number();
    return n;
}

TEST(TagTitleWidget, RunningNumbersWrapAfterAThousandAndRestartWhenEmpty)
{
    TagTitleWidget row;
    // The ids equal the insertion order here, so the 1000th tab (index 999) carries 1000 and the
    // next one starts again at 1.
    for (int i = 1; i <= 1001; ++i)
        row.addTag(i, false);
    EXPECT_EQ(row.tabs().at(999)->number(), 1000);
    EXPECT_EQ(row.tabs().at(1000)->number(), 1);
    row.clearTags();
    EXPECT_TRUE(row.tabs().isEmpty());
    row.addTag(5, false);
    row.addTag(6, false);
    EXPECT_EQ(numbers(row), (QList<int>{1, 2}));
    // Removing one of two keeps the count going; removing the last restarts it.
    EXPECT_EQ(row.removeTag(5), 1);
    row.addTag(7, false);
    // Remaining tabs are not renumbered: tab 6 keeps its 2 and the new tab gets 3, although only
    // two tabs exist.
    EXPECT_EQ(numbers(row), (QList<int>{2, 3}));
    EXPECT_EQ(row.removeTag(6), 1);
    EXPECT_EQ(row.removeTag(7), 0);
    row.addTag(8, false);
    EXPECT_EQ(numbers(row), QList<int>{1});
}

TEST(TagTitleWidget, RemoveAndSelectByEventId)
{
    TagTitleWidget row;
    row.addTag(10, false);
    row.addTag(20, true);
    row.addTag(10, false);
    // removeTag returns how many tabs are left, so an unknown id gives the unchanged count of 3.
    EXPECT_EQ(row.removeTag(99), 3);
    EXPECT_TRUE(row.tabs().at(1)->isSelected());
    // An id can occur more than once, and selecting it marks each tab that carries it while the
    // others lose their selection.
    row.selectTag(10);
    EXPECT_TRUE(row.tabs().at(0)->isSelected());
    EXPECT_FALSE(row.tabs().at(1)->isSelected());
    EXPECT_TRUE(row.tabs().at(2)->isSelected());
    // The later of two tabs with the same id goes.
    TitleButton* first = row.tabs().at(0);
    EXPECT_EQ(row.removeTag(10), 2);
    EXPECT_EQ(row.tabs().at(0), first);
    EXPECT_EQ(row.tabs().at(1)->eventId(), 20);
    EXPECT_EQ(row.selectFirstTag(), 10);

    TagTitleWidget empty;
    // With no tab to select, the result is 0 instead of an event id.
    EXPECT_EQ(empty.selectFirstTag(), 0);
}

TEST(TagTitleWidget, TabClicksAndRowSignals)
{
    TagTitleWidget row;
    row.addTag(1, true);
    row.addTag(2, false);
    QSignalSpy choose(&row, &TagTitleWidget::signalChooseAlarm);
    QSignalSpy remove(&row, &TagTitleWidget::signalRemoveAlarm);
    QSignalSpy closed(&row, &TagTitleWidget::signalClosedClicked);
    row.tabs().at(1)->click();
    ASSERT_EQ(choose.count(), 1);
    EXPECT_EQ(choose.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(row.tabs().at(1)->isSelected());
    EXPECT_FALSE(row.tabs().at(0)->isSelected());
    // Clicking the cross must ask for removal of that tab's id, 1, even though the other tab is
    // the selected one.
    row.tabs().at(0)->closeButton()->click();
    ASSERT_EQ(remove.count(), 1);
    EXPECT_EQ(remove.at(0).at(0).toInt(), 1);
    EXPECT_EQ(row.tabs().size(), 2); // the row itself removes nothing
    row.findChild<PushButton*>()->click();
    EXPECT_EQ(closed.count(), 1);
    row.setMoreCount(7);
    EXPECT_EQ(row.countLabel()->text(), QStringLiteral("More 7"));
}

// The owner removes the tab from inside the chain its own cross started.
TEST(TagTitleWidget, TabRemovedFromItsOwnCrossIsDeletedLater)
{
    TagTitleWidget row;
    row.addTag(1, true);
    row.addTag(2, false);
    // The removal runs synchronously inside the cross button's click, while that button and its
    // tab are still on the call stack. Deleting the tab at once would destroy objects whose code
    // is still running.
    QObject::connect(&row, &TagTitleWidget::signalRemoveAlarm, &row, [&row](int id) { row.removeTag(id); });
    QPointer<TitleButton> tab = row.tabs().at(0);
    tab->closeButton()->click();
    EXPECT_EQ(row.tabs().size(), 1);
    ASSERT_FALSE(tab.isNull()); // still alive inside the chain's aftermath
    EXPECT_TRUE(tab->isHidden());
    EXPECT_TRUE(coretest::waitFor([&] {
        // Deferred deletions are not carried out by ordinary event processing outside a running
        // event loop, so they are sent explicitly on each poll.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return tab.isNull();
    }));
}

TEST(TagTitleWidget, DraggingTheRowMovesItsWindow)
{
    QWidget window;
    auto* row = new TagTitleWidget(&window);
    window.resize(600, 100);
    window.move(100, 100);
    window.show();
    const QPoint start = window.pos();
    // The local position stays at (5, 5) throughout and only the global one changes, from (205,
    // 205) to (245, 215). The window must therefore move by the global difference, (40, 10).
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(205, 205), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(row, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(245, 215), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row, &move);
    EXPECT_EQ(window.pos() - start, QPoint(40, 10));
    EXPECT_FALSE(move.isAccepted()); // the parent sees it too
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(245, 215), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(row, &release);
    // After the release, a further move must leave the window where the drag ended.
    QMouseEvent after(QEvent::MouseMove, QPointF(5, 5), QPointF(300, 300), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(row, &after);
    EXPECT_EQ(window.pos() - start, QPoint(40, 10));
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
