/*
 * Checks a ToolButton's fixed look, its click on press, its closing cross and its drag-out
 * decision. The distance rule is first tested as plain arithmetic through isDragOutRelease, and
 * then through real press and release events on a button. Signal spies count what is reported, and
 * a counting parent widget shows which mouse events the button passes on. Mouse positions are in
 * the button's own coordinates and may lie outside it.
 */
#include "buttons/ToolButton.h"
#include "support/CoreTestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ToolButton, SizeCrossAndValue)
{
    QTemporaryDir dir;
    ASSERT_TRUE(coretest::writePng(dir.filePath("page.png"), 48, 48, 0x3366aa));
    ToolButton button(dir.filePath("page.png"), QVariant(42), nullptr);
    button.show();
    EXPECT_EQ(button.size(), QSize(73, 73));
    // With x = 53 and a width of 18 the cross ends at 71, two pixels short of the button's right
    // edge at 73.
    EXPECT_EQ(button.closeButton()->pos(), QPoint(53, 0));
    EXPECT_EQ(button.closeButton()->size(), QSize(18, 18));
    // isHidden tells whether the cross itself was hidden, without depending on its parent being
    // visible.
    EXPECT_TRUE(button.closeButton()->isHidden());
    button.showCloseButton();
    EXPECT_FALSE(button.closeButton()->isHidden());
    EXPECT_EQ(button.userData().toInt(), 42);
    EXPECT_EQ(button.iconSize(), QSize(48, 48));
    EXPECT_EQ(button.font().weight(), QFont::Bold);
    // The group is named explicitly, so the result does not depend on whether the window has the
    // focus.
    EXPECT_EQ(button.palette().color(QPalette::Inactive, QPalette::ButtonText), QColor(230, 230, 230));
}

TEST(ToolButton, PressReportsOneClickAndSelects)
{
    QTemporaryDir dir;
    ASSERT_TRUE(coretest::writePng(dir.filePath("p.png"), 32, 32, 0x112233));
    QWidget parent;
    auto* button = new ToolButton(dir.filePath("p.png"), QVariant(), &parent);
    parent.show();
    QSignalSpy clicked(button, &QToolButton::clicked);
    QTest::mousePress(button, Qt::LeftButton);
    // The click is reported on the press already, where a plain QToolButton waits for the release;
    // the release below must therefore not add a second one.
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(clicked.at(0).at(0).toBool());
    EXPECT_TRUE(button->isSelected());
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mousePress(button, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 1);

    // The gradient is painted only while selected.
    const QImage selected = button->grab().toImage();
    // The selection is the only thing changed between the two grabs, so a differing pixel comes
    // from it.
    button->setSelected(false);
    const QImage plain = button->grab().toImage();
    EXPECT_NE(selected.pixelColor(5, 5), plain.pixelColor(5, 5));
}

TEST(ToolButton, CrossClickArrivesFromTheEventLoop)
{
    ToolButton button(QStringLiteral(":/lock/lock_2"), QVariant(), nullptr);
    QSignalSpy closed(&button, &ToolButton::closeButtonClicked);
    button.showCloseButton();
    button.closeButton()->click();
    // The signal is put off to the event loop: click() has returned before a receiver runs, so the
    // count is still 0 here and becomes 1 while wait() handles events.
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(closed.wait(2000));
    EXPECT_EQ(closed.count(), 1);
}

TEST(ToolButton, DragOutDistanceIsMoreThanHalfTheSizeEachWay)
{
    struct Case
    {
        QPoint press;
        QPoint release;
        QSize size;
        bool out;
    };
    // Each axis is judged alone, by its distance from the press and with a strict comparison. For
    // 140 x 50 the limits are 70 and 25: from x = 70 to 141 is 71, so it is out, while 140 is
    // exactly 70 and is not. Leaving the button is not what counts: a move from 0 to 8 stays
    // inside a 15 pixel button and is still out.
    const Case cases[] = {
        {{70, 25}, {70, 25}, {140, 50}, false},  // no move
        {{70, 25}, {140, 25}, {140, 50}, false}, // exactly half the width
        {{70, 25}, {141, 25}, {140, 50}, true},  // just beyond, to the right
        {{70, 25}, {-1, 25}, {140, 50}, true},   // just beyond, to the left
        {{70, 25}, {70, 50}, {140, 50}, false},  // exactly half the height
        {{70, 25}, {70, 51}, {140, 50}, true},   // below
        {{70, 25}, {70, -1}, {140, 50}, true},   // above
        {{10, 10}, {79, 34}, {140, 50}, false},  // inside both halves
        {{0, 0}, {8, 0}, {15, 15}, true},        // odd width: 8 > 7.5
        {{0, 0}, {7, 7}, {15, 15}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToolButton::isDragOutRelease(c.press, c.release, c.size), c.out)
            << c.press.x() << "," << c.press.y() << " -> " << c.release.x() << "," << c.release.y();
    }
}

TEST(ToolButton, ReleaseFarFromThePressReportsDragOutOnlyWhenEnabled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(coretest::writePng(dir.filePath("p.png"), 40, 20, 0x224466));
    QWidget parent;
    parent.resize(400, 200);
    auto* button = new ToolButton(dir.filePath("p.png"), QVariant(7), &parent);
    button->setFixedSize(140, 50);
    button->move(100, 50);
    parent.show();
    QSignalSpy out(button, &ToolButton::dragOut);

    struct Case
    {
        const char* name;
        bool enable;
        Qt::MouseButton button;
        QPoint release;
        int dragOuts;
    };
    // The cases share one button and none switches drag-out off again, so the disabled case has to
    // come first. From the press at (70, 25), x = 300 is 230 away and y = 90 is 65 away, both
    // beyond the limits; (100, 40) is only 30 and 15 away.
    const Case cases[] = {
        {"disabled, far away", false, Qt::LeftButton, {300, 25}, 0},
        {"enabled, inside", true, Qt::LeftButton, {100, 40}, 0},
        {"enabled, far right", true, Qt::LeftButton, {300, 25}, 1},
        {"enabled, far below", true, Qt::LeftButton, {70, 90}, 1},
        {"enabled, right button", true, Qt::RightButton, {300, 25}, 0},
    };
    for (const Case& c : cases) {
        out.clear();
        if (c.enable)
            button->enableDragOut();
        QTest::mousePress(button, c.button, Qt::NoModifier, QPoint(70, 25));
        QTest::mouseRelease(button, c.button, Qt::NoModifier, c.release);
        EXPECT_EQ(out.count(), c.dragOuts) << c.name;
    }

    // A release that no press of this button started decides nothing.
    out.clear();
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(300, 25));
    EXPECT_EQ(out.count(), 0);
    // One press, one decision: a second release reports nothing more.
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(70, 25));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(300, 25));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(300, 25));
    EXPECT_EQ(out.count(), 1);
}

// Counts the mouse events that reach the widget under the button.
class MouseCounter : public QWidget
{
public:
    int presses = 0;
    int moves = 0;

protected:
    // The base class is not called, since it would ignore the event; this way the event stays
    // accepted and goes no further up.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

TEST(ToolButton, ADraggableButtonKeepsItsPressAndMovesFromTheWindowBelow)
{
    struct Case
    {
        bool dragOut;
        int parentPresses;
        int parentMoves;
    };
    // Without drag-out the press and moves go on to the window (it drags the frameless
    // window by its title); with it, they stay with the button.
    const Case cases[] = {{false, 1, 1}, {true, 0, 0}};
    for (const Case& c : cases) {
        // Made anew for each case, so the counts start at 0; the button is its child and is
        // deleted with it.
        MouseCounter parent;
        parent.resize(300, 100);
        auto* button = new ToolButton(QStringLiteral(":/lock/lock_2"), QVariant(), &parent);
        button->setFixedSize(140, 50);
        if (c.dragOut)
            button->enableDragOut();
        parent.show();
        QSignalSpy clicked(button, &QToolButton::clicked);
        // sendEvent offers a mouse event to the parent when the button ignores it, so the parent's
        // counters show whether the button kept it.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(70, 25), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        // Within the drag distance: no drag starts.
        QMouseEvent move(QEvent::MouseMove, QPointF(71, 25), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &move);
        // The click is reported in both cases; drag-out changes only who else gets the event.
        EXPECT_EQ(clicked.count(), 1) << c.dragOut;
        EXPECT_EQ(parent.presses, c.parentPresses) << c.dragOut;
        EXPECT_EQ(parent.moves, c.parentMoves) << c.dragOut;
    }
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
