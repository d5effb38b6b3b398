// The compass's hit test, the overview's picture placement, frame and jump fractions, and
// the view's zoom steps.
#include "Compass.h"
#include "EMapGraphicsView.h"
#include "OverView.h"
#include "picturebuttons/PushButton.h"
#include "support/EmapFixture.h"

#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <cmath>

// Feeds fixed geometry to the map's overlay controls and compares the outcome with worked values.
// The compass turns a click into a direction by its offset from the centre, and the overview fits
// a picture into its square and turns the frame's position into fractions of the room left. Those
// fractions are also what a finished drag reports. The zoom tests tie the view's scale to the
// slider, first through the factor function alone and then through the buttons of a real view.
TEST(EmapCompass, PressesWithinTwentyFivePixelsPickTheirTriangle)
{
    Compass compass;
    ASSERT_EQ(compass.size(), QSize(94, 94)) << "the compass takes its picture's size";
    compass.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&compass));
    struct Case {
        QPoint at;
        int direction;
    };
    // The centre is (47, 47); directions 1 to 4 are left, right, up and down. The point (67, 61)
    // lies 20 across and 14 down, about 24.4 pixels out, so it is just inside the circle, and the
    // larger horizontal offset makes it right.
    const Case cases[] = {
        {{47, 47}, 1},  // the corner all four share counts for the first
        {{35, 47}, 1},  {{60, 47}, 2}, {{47, 35}, 3}, {{47, 60}, 4},
        {{67, 61}, 2},  // near the circle's edge, right of both diagonals
        {{20, 47}, 0},  // 27 pixels out: outside the circle although inside the square
        {{5, 5}, 0},    {{90, 90}, 0},
    };
    QSignalSpy spy(&compass, &Compass::signalDirection);
    for (const Case& c : cases) {
        // Signals from the previous click are dropped, so the count belongs to this point.
        spy.clear();
        QTest::mouseClick(&compass, Qt::LeftButton, Qt::NoModifier, c.at);
        if (c.direction == 0) {
            EXPECT_EQ(spy.count(), 0) << c.at.x() << "," << c.at.y();
        } else {
            ASSERT_EQ(spy.count(), 1) << c.at.x() << "," << c.at.y();
            EXPECT_EQ(spy.at(0).at(0).toInt(), c.direction) << c.at.x() << "," << c.at.y();
        }
    }
}

TEST(EmapOverView, PicturesAreFittedAndTheFrameJumpsByFractionsOfTheRoomLeft)
{
    OverView overview;
    ASSERT_EQ(overview.size(), QSize(100, 100));
    struct Case {
        QSize picture;
        QRect placed;
    };
    // The picture is scaled into a 96 pixel square that starts at 2. A 200 by 100 picture becomes
    // 96 by 48 and is centred: 2 + (96 - 48) / 2 = 26 for its top.
    const Case cases[] = {
        {{200, 100}, {2, 26, 96, 48}},
        {{100, 200}, {26, 2, 48, 96}},
        {{300, 300}, {2, 2, 96, 96}},
    };
    for (const Case& c : cases) {
        QPixmap picture(c.picture);
        picture.fill(Qt::darkGreen);
        overview.setPicture(picture);
        EXPECT_EQ(overview.pictureRect(), c.placed) << c.picture.width() << "x" << c.picture.height();
    }
    const QRect before = overview.pictureRect();
    overview.setPicture(QPixmap());
    EXPECT_EQ(overview.pictureRect(), before) << "a null picture changes nothing";

    QPixmap wide(200, 100);
    wide.fill(Qt::darkGreen);
    overview.setPicture(wide); // drawn at (2, 26, 96, 48)
    struct Frame {
        QRectF rect;
        QPointF fractions;
    };
    // A fraction is the frame's offset from the picture divided by the picture's size less the
    // frame's. For the third frame that is (26 - 2) / (96 - 48) = 0.5 across and (32 - 26) / (48 -
    // 24) = 0.25 down. The last frame is 28 pixels in but as wide as the picture, so its
    // horizontal fraction is still 0.
    const Frame frames[] = {
        {{2, 26, 48, 24}, {0, 0}},
        {{50, 50, 48, 24}, {1, 1}},
        {{26, 32, 48, 24}, {0.5, 0.25}},
        {{2, 26, 96, 48}, {0, 0}},  // no room to move: 0, not a division by zero
        {{30, 26, 96, 24}, {0, 0}}, // no room across, room down
    };
    for (const Frame& f : frames) {
        overview.setViewRect(f.rect.x(), f.rect.y(), f.rect.width(), f.rect.height());
        const QPointF got = overview.jumpFractions();
        EXPECT_DOUBLE_EQ(got.x(), f.fractions.x()) << f.rect.x() << "," << f.rect.y();
        EXPECT_DOUBLE_EQ(got.y(), f.fractions.y()) << f.rect.x() << "," << f.rect.y();
        EXPECT_FALSE(std::isnan(got.x()) || std::isnan(got.y()));
    }

    // A negative position keeps the current one.
    overview.setViewRect(10, 30, 48, 24);
    overview.setViewRect(-5, -1, 48, 24);
    EXPECT_EQ(overview.viewRect(), QRectF(10, 30, 48, 24));
    // Ratios are taken of the placed picture: x is 2 + 0.5 * 96 = 50, y is 26 + 0.5 * 48 = 50, and
    // the size is half of 96 by 48.
    overview.setViewRectRatio(0.5, 0.5, 0.5, 0.5);
    EXPECT_EQ(overview.viewRect(), QRectF(50, 50, 48, 24));
}

TEST(EmapOverView, ADragOfTheFrameReportsWhereItEndsAndAClickReportsNothing)
{
    OverView overview;
    QPixmap wide(200, 100);
    wide.fill(Qt::darkGreen);
    overview.setPicture(wide);
    overview.setViewRect(2, 26, 48, 24);
    overview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overview));
    QSignalSpy spy(&overview, &OverView::signalPoint);

    QTest::mouseClick(&overview, Qt::LeftButton, Qt::NoModifier, QPoint(20, 35));
    EXPECT_EQ(spy.count(), 0) << "press and release at one point";

    QTest::mousePress(&overview, Qt::LeftButton, Qt::NoModifier, QPoint(20, 35));
    // A move event carries no button of its own, but the left one must be listed as held for this
    // to be a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&overview, &move);
    // The 48 by 24 frame is centred on (50, 50), so its corner is at 50 - 24 = 26 and 50 - 12 =
    // 38.
    EXPECT_EQ(overview.viewRect(), QRectF(26, 38, 48, 24)) << "centred on the pointer";
    QTest::mouseRelease(&overview, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    ASSERT_EQ(spy.count(), 1);
    // From that corner, (26 - 2) / 48 and (38 - 26) / 24 both give 0.5.
    EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(spy.at(0).at(1).toDouble(), 0.5);
}

TEST(EmapZoom, FactorsFollowTheSliderFromItsLastValue)
{
    // The exponent is the distance between the old and the new slider value, and moving down uses
    // the inverse base. From 21 to 1 is 20 steps, so it does not undo the 21 steps from 0.
    EXPECT_DOUBLE_EQ(EMapGraphicsView::zoomFactor(0, 21), std::pow(1.01, 21));
    EXPECT_DOUBLE_EQ(EMapGraphicsView::zoomFactor(21, 1), std::pow(1 / 1.01, 20));
    EXPECT_DOUBLE_EQ(EMapGraphicsView::zoomFactor(1, 21), std::pow(1.01, 20));
    EXPECT_DOUBLE_EQ(EMapGraphicsView::zoomFactor(7, 7), 1.0);
}

class EmapViewZoom : public EmapFixture
{
};

TEST_F(EmapViewZoom, PlusScalesByTwentyOneStepsFirstAndTwentyAfterAReturnToOne)
{
    EMapGraphicsView view;
    view.resize(800, 600);
    // Scales are compared as ratios, so the view's initial transform does not matter.
    const double start = view.transform().m11();
    view.plusButton()->click();
    EXPECT_EQ(view.zoomSlider()->value(), 21);
    EXPECT_NEAR(view.transform().m11() / start, std::pow(1.01, 21), 1e-9);
    view.minusButton()->click();
    EXPECT_EQ(view.zoomSlider()->value(), 1);
    // A new baseline is needed: the first press counted 21 steps from 0, while the next one goes
    // from 1 to 21 and counts 20.
    const double atOne = view.transform().m11();
    view.plusButton()->click();
    EXPECT_NEAR(view.transform().m11() / atOne, std::pow(1.01, 20), 1e-9);
    view.minusButton()->click();
    view.minusButton()->click();
    EXPECT_EQ(view.zoomSlider()->value(), 1) << "the slider stops at 1";
}

TEST_F(EmapViewZoom, ReturningToOneFitsThePictureWhateverTheScale)
{
    // Seeded before the view is constructed, so that the view has a map to show from the start.
    // The picture is twice the view's size in both directions, which makes fitting necessary.
    seedMap("ground", 0, writePicture(mapFolder() + QStringLiteral("/ground.png"), 1600, 1200));
    EMapGraphicsView view;
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_NE(view.mapPictureItem(), nullptr);
    const double fitted = view.transform().m11();
    // Five presses of about twenty steps come to roughly 1.01 to the power of 100, near 2.7,
    // comfortably above the factor of 2 checked next.
    for (int i = 0; i < 5; ++i)
        view.plusButton()->click();
    EXPECT_GT(view.transform().m11(), fitted * 2);
    view.resetZoom();
    EXPECT_NEAR(view.transform().m11(), fitted, 1e-9);
}
