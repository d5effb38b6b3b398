#include "frames/DropShadowWidget.h"
#include "frames/ShadowPop.h"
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

void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint global)
{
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
    const QPoint grab = page.mapToGlobal(QPoint(20, 20));
    sendMouse(&page, QEvent::MouseButtonPress, Qt::RightButton, grab);
    sendMouse(&page, QEvent::MouseMove, Qt::RightButton, grab + QPoint(30, 30));
    EXPECT_EQ(page.pos(), start);
    sendMouse(&page, QEvent::MouseButtonRelease, Qt::RightButton, grab + QPoint(30, 30));
    sendMouse(&page, QEvent::MouseButtonPress, Qt::LeftButton, grab);
    sendMouse(&page, QEvent::MouseMove, Qt::LeftButton, grab + QPoint(30, 15));
    EXPECT_EQ(page.pos(), start + QPoint(30, 15));
    sendMouse(&page, QEvent::MouseButtonRelease, Qt::LeftButton, grab + QPoint(30, 15));
    sendMouse(&page, QEvent::MouseMove, Qt::NoButton, grab + QPoint(90, 90));
    EXPECT_EQ(page.pos(), start + QPoint(30, 15));
}

TEST(ShadowPop, TitleAndCloseButtonPlacement)
{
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
        pop.setTitle("Add device");
        EXPECT_EQ(pop.titleLabel()->pos().y(), 7); // also without a shadow
        EXPECT_EQ(pop.titleLabel()->text(), QStringLiteral("Add device"));
    }
}

TEST(ShadowPop, PaintsBodyStripAndShadow)
{
    ShadowPop flat(nullptr, false);
    flat.resize(200, 150);
    const QImage f = flat.grab().toImage();
    EXPECT_EQ(f.pixelColor(0, 100), QColor("#EBF6FB"));
    EXPECT_EQ(f.pixelColor(0, 10), QColor(Qt::black));

    ShadowPop shadowed(nullptr, true);
    shadowed.resize(200, 150);
    EXPECT_TRUE(shadowed.testAttribute(Qt::WA_TranslucentBackground));
    const QImage s = shadowed.grab().toImage();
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
