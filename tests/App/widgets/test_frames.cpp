/*
 * Drives the frameless window classes with synthetic mouse events and checks where a window ends
 * up, what may close it and what it paints. The drag tests go through sendMouse, which takes
 * global points, so a drag is written as one grabbed point plus an offset. The ShadowPop tests
 * read child geometry and pixels of a grabbed image instead. Every test creates its own widgets,
 * so no position or half-finished drag passes from one test to the next.
 */
#include "frames/DropShadowWidget.h"
#include "frames/ShadowPop.h"
#include "frames/WindowDrag.h"
#include "picturebuttons/PushButton.h"
#include "support/CoreTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Delivers the event synchronously to w itself, so a position outside the widget can be sent too.
// The local position is worked out anew on each call because the window may have moved since the
// last event, while the global point stays fixed.
void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint global)
{
    // The fourth argument is the button that caused the event, the fifth the buttons still held
    // afterwards. A release therefore reports none held, and a move sent with Qt::NoButton is
    // plain hovering.
    QMouseEvent e(type, w->mapFromGlobal(global), global, button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(DropShadowWidget, RefusesOutsideCloseRequestsButNotTheProgramsOwn)
{
    DropShadowWidget page;
    page.show();
    EXPECT_TRUE(page.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(page.close()); // like Alt+F4: no sender
    EXPECT_TRUE(page.isVisible());
    QPushButton closeButton;
    // With the page as receiver, the click runs close() as a slot call and sender() is the button.
    // The direct call above has no sender, which is the one difference between the refused and the
    // accepted close.
    QObject::connect(&closeButton, &QPushButton::clicked, &page, &QWidget::close);
    closeButton.click();
    EXPECT_FALSE(page.isVisible());
}

TEST(DropShadowWidget, LeftDragMovesRightDragDoesNot)
{
    DropShadowWidget page;
    page.resize(200, 100);
    page.move(50, 50);
    page.show();
    const QPoint start = page.pos();
    // Taken once, in global coordinates, before anything moves; recomputing it after a drag would
    // give a different screen point.
    const QPoint grab = page.mapToGlobal(QPoint(20, 20));
    sendMouse(&page, QEvent::MouseButtonPress, Qt::RightButton, grab);
    sendMouse(&page, QEvent::MouseMove, Qt::RightButton, grab + QPoint(30, 30));
    EXPECT_EQ(page.pos(), start);
    sendMouse(&page, QEvent::MouseButtonRelease, Qt::RightButton, grab + QPoint(30, 30));
    sendMouse(&page, QEvent::MouseButtonPress, Qt::LeftButton, grab);
    sendMouse(&page, QEvent::MouseMove, Qt::LeftButton, grab + QPoint(30, 15));
    // With the page at (50, 50) the grab is at (70, 70); moving to (100, 85) must put the page at
    // (80, 65).
    EXPECT_EQ(page.pos(), start + QPoint(30, 15));
    sendMouse(&page, QEvent::MouseButtonRelease, Qt::LeftButton, grab + QPoint(30, 15));
    // A drag that outlived its release would carry the page to start + (90, 90).
    sendMouse(&page, QEvent::MouseMove, Qt::NoButton, grab + QPoint(90, 90));
    EXPECT_EQ(page.pos(), start + QPoint(30, 15));
}

// A frameless window that installs the drag: where a press grabs it, and what a press on a
// child that leaves the mouse to its window does.
TEST(WindowDrag, InstalledDragFollowsTheGrabbedPointFromItsBandOnly)
{
    const struct {
        // With 0 a press anywhere inside the window starts the drag. A positive band counts rows
        // from the top, so 30 covers y = 0 to 29.
        int band;
        QPoint grabAt;
        Qt::MouseButton button;
        bool moves;
    } cases[] = {
        {0, {20, 80}, Qt::LeftButton, true},
        {0, {20, 80}, Qt::RightButton, false},
        {30, {20, 10}, Qt::LeftButton, true},
        {30, {20, 29}, Qt::LeftButton, true},
        {30, {20, 30}, Qt::LeftButton, false}, // just below the title strip
        {0, {-5, 10}, Qt::LeftButton, false},  // outside: what a pop-up is shown
    };
    for (const auto& c : cases) {
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.resize(200, 100);
        window.move(60, 40);
        WindowDrag::install(&window, c.band);
        window.show();
        const QPoint start = window.pos();
        const QPoint grab = window.mapToGlobal(c.grabAt);
        sendMouse(&window, QEvent::MouseButtonPress, c.button, grab);
        sendMouse(&window, QEvent::MouseMove, c.button, grab + QPoint(25, 12));
        EXPECT_EQ(window.pos(), c.moves ? start + QPoint(25, 12) : start) << c.band << " " << c.grabAt.y();
        // Offsets count from the press, not from the previous move: the window ends at start +
        // (40, 30), where adding up the steps would give (65, 42).
        sendMouse(&window, QEvent::MouseMove, c.button, grab + QPoint(40, 30));
        EXPECT_EQ(window.pos(), c.moves ? start + QPoint(40, 30) : start);
        sendMouse(&window, QEvent::MouseButtonRelease, c.button, grab + QPoint(40, 30));
        sendMouse(&window, QEvent::MouseMove, Qt::NoButton, grab + QPoint(90, 90));
        EXPECT_EQ(window.pos(), c.moves ? start + QPoint(40, 30) : start) << "the release ends the drag";
    }
}

TEST(WindowDrag, PressOnAChildThatPassesTheMouseUpDragsTheWindowAndTheWindowStillSeesIt)
{
    // Counts presses to prove that the installed drag does not swallow them. Passing the event on
    // to QWidget keeps the default handling.
    struct Counting : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent* e) override
        {
            ++presses;
            QWidget::mousePressEvent(e);
        }
    } window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.resize(200, 100);
    window.move(30, 30);
    auto* label = new QLabel(QStringLiteral("title"), &window);
    label->setGeometry(10, 5, 100, 20);
    auto* button = new QPushButton(QStringLiteral("ok"), &window);
    button->setGeometry(10, 60, 60, 25);
    WindowDrag::install(&window);
    window.show();
    const QPoint start = window.pos();

    // A label takes no mouse: Qt hands the press on to the window, and the drag goes with it.
    QPoint grab = label->mapToGlobal(QPoint(5, 5));
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    sendMouse(&window, QEvent::MouseMove, Qt::LeftButton, grab + QPoint(15, 5));
    EXPECT_EQ(window.pos(), start + QPoint(15, 5));
    EXPECT_EQ(window.presses, 1); // the window's own handler ran as well
    sendMouse(&window, QEvent::MouseButtonRelease, Qt::LeftButton, grab + QPoint(15, 5));

    // A button keeps its press: it is clicked, and the window stays put.
    const QPoint moved = window.pos();
    QSignalSpy clicked(button, &QPushButton::clicked);
    grab = button->mapToGlobal(QPoint(5, 5));
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The click has already released the button, so this move would shift the window only if the
    // press had also started a drag.
    sendMouse(&window, QEvent::MouseMove, Qt::LeftButton, grab + QPoint(20, 20));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(window.pos(), moved);
}

TEST(ShadowPop, TitleAndCloseButtonPlacement)
{
    // Both widths follow the same sums: the title is 60 narrower than the window and the close
    // button starts 45 from its right edge, so 401 gives 341 and 356. The shadow changes only the
    // title's starting y.
    const struct { bool shadow; int width; int titleX; int titleY; int titleW; int closeX; } cases[] = {
        {true, 100, 30, 7, 40, 55},
        {false, 100, 30, 2, 40, 55},
        {true, 401, 30, 7, 341, 356},
    };
    for (const auto& c : cases) {
        ShadowPop pop(nullptr, c.shadow);
        pop.resize(c.width, 200);
        pop.show();
        QApplication::processEvents();
        EXPECT_EQ(pop.titleLabel()->width(), c.titleW);
        EXPECT_EQ(pop.titleLabel()->pos(), QPoint(c.titleX, c.titleY)) << c.shadow << " " << c.width;
        EXPECT_EQ(pop.closeButton()->pos(), QPoint(c.closeX, 10));
        // Setting a title places the label again, so the y of 2 without a shadow holds only until
        // the first call.
        pop.setTitle("Add device");
        EXPECT_EQ(pop.titleLabel()->pos().y(), 7); // also without a shadow
        EXPECT_EQ(pop.titleLabel()->text(), QStringLiteral("Add device"));
    }
}

TEST(ShadowPop, PaintsBodyStripAndShadow)
{
    ShadowPop flat(nullptr, false);
    flat.resize(200, 150);
    // grab() renders the widget without it being shown. Row 10 lies in the black strip and row 100
    // in the body.
    const QImage f = flat.grab().toImage();
    EXPECT_EQ(f.pixelColor(0, 100), QColor("#EBF6FB"));
    EXPECT_EQ(f.pixelColor(0, 10), QColor(Qt::black));

    ShadowPop shadowed(nullptr, true);
    shadowed.resize(200, 150);
    EXPECT_TRUE(shadowed.testAttribute(Qt::WA_TranslucentBackground));
    const QImage s = shadowed.grab().toImage();
    // The shadow border pushes the body inwards, so the body is sampled at x = 6 here and at x = 0
    // on the flat window.
    EXPECT_EQ(s.pixelColor(6, 100), QColor("#EBF6FB"));
    EXPECT_EQ(s.pixelColor(6, 10), QColor(Qt::black));
    EXPECT_NE(s.pixelColor(1, 100), QColor("#EBF6FB")); // the shadow border

    QSignalSpy closed(&shadowed, &ShadowPop::signalClose);
    shadowed.show();
    QTest::mouseClick(shadowed.closeButton(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(shadowed.isVisible()); // closing is the subclass's business
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
