// The render surface's tools and the window's surface size: aspect, digital zoom, 3D
// positioning.
#include "support/LiveViewFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// A surface of a fixed size in a top-level window at a known place.
struct Surface
{
    QWidget host;
    // The host is its parent, so Qt deletes the surface together with the host and the struct
    // needs no destructor.
    PlayVideoWidget* surface;
    Surface(int w, int h)
    {
        host.resize(w + 20, h + 20);
        surface = new PlayVideoWidget(&host);
        surface->setGeometry(10, 10, w, h);
        host.show();
    }
    // Sent directly: QTest takes a point of (0, 0) for the widget's centre.
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // Qt wants both positions: the local one and the same point on the screen, so the two must
        // be derived from one value.
        QMouseEvent e(type, at, surface->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &e);
    }
    void drag(QPoint from, QPoint to)
    {
        // Button is the one that changed and buttons is the state after the event: the press names
        // both, the move has no changed button but the left one still held, and the release leaves
        // nothing held.
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    void wheel(int delta)
    {
        // The delta goes in as the vertical angle delta, where 120 is one notch of an ordinary
        // wheel.
        QWheelEvent e(QPointF(5, 5), surface->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(surface, &e);
    }
};

} // namespace

class RenderSurface : public LiveViewFixture {};

TEST_F(RenderSurface, AspectRatiosSizeAndCentreTheSurface)
{
    struct Case { int w, h, aw, ah; QSize expected; };
    // The expected sizes fit into the window less 2 pixels each way, with fractions dropped: 402 x
    // 202 leaves 400 x 200, and 4:3 at height 200 gives 266.67, so 266. For 1:1 the whole 400 x
    // 300 is expected, not a square.
    const Case cases[] = {
        {402, 302, 16, 9, QSize(400, 225)}, {402, 202, 4, 3, QSize(266, 200)}, {402, 302, 1, 1, QSize(400, 300)},
        {302, 402, 16, 9, QSize(300, 168)}, {202, 402, 4, 3, QSize(200, 150)},
    };
    for (const Case& c : cases) {
        SingleScreen w;
        w.resize(c.w, c.h);
        w.setVideoAspect(c.aw, c.ah);
        EXPECT_EQ(c.expected, w.surfaceSize()) << c.w << "x" << c.h << " " << c.aw << ":" << c.ah;
        // Integer division rounds the margin down: a height of 225 in 302 leaves 77, so the
        // surface starts at y 38.
        EXPECT_EQ(QPoint((c.w - c.expected.width()) / 2, (c.h - c.expected.height()) / 2), w.surface()->pos());
    }
    // The picture's own proportions without a picture leave the surface as it was.
    SingleScreen w;
    w.resize(402, 302);
    w.setVideoAspect(1, 1);
    w.setVideoAspect(0, 0);
    EXPECT_EQ(QSize(400, 300), w.surfaceSize());
}

TEST_F(RenderSurface, ZoomSelectionsAtLeastATwelfthAreTaken)
{
    // A twelfth of this surface is exactly 40 x 30, which puts the two drags below on either side
    // of the limit.
    Surface s(480, 360);
    QSignalSpy rects(s.surface, &PlayVideoWidget::signalRectMsg);
    s.surface->setPlaying(true);
    s.surface->setDigitalZoom(true);
    // Only the width is short, by one pixel; the height is just enough. One short side is
    // therefore sufficient for a refusal.
    s.drag(QPoint(100, 100), QPoint(139, 130)); // 39 x 30
    EXPECT_EQ(0, s.surface->zoomState());
    EXPECT_EQ(QStringList{QStringLiteral("Selceted zone is too small.")}, notices());
    EXPECT_EQ(0, rects.count());
    s.drag(QPoint(100, 100), QPoint(140, 130)); // 40 x 30: one twelfth
    EXPECT_EQ(1, s.surface->zoomState());
    ASSERT_EQ(1, rects.count());
    const CUS_RECT r = rects.last().at(0).value<CUS_RECT>();
    // The signal carries the surface's own coordinates, so the corner is the point of the press,
    // without the surface's offset in its host.
    EXPECT_EQ(100, r.left);
    EXPECT_EQ(100, r.top);
}

TEST_F(RenderSurface, WheelZoomsInStepsUpToATwelfth)
{
    Surface s(480, 360);
    s.surface->setPlaying(true);
    s.surface->setDigitalZoom(true);
    // The factors here follow 13 minus the number of twelfths selected: 240 is six twelfths of
    // 480, so 7. The next step leaves five twelfths, 200 x 150.
    s.drag(QPoint(120, 90), QPoint(360, 270)); // 240 x 180: factor 7
    EXPECT_DOUBLE_EQ(7.0, s.surface->xFactor());
    // The wheel events arrive at (5, 5), outside the selection, so a centre that stays put shows
    // that the step does not follow the pointer. Two pixels are allowed for rounding.
    const QPoint centre = s.surface->zoomRect().center();
    s.wheel(120);
    EXPECT_EQ(QSize(200, 150), s.surface->zoomRect().size());
    EXPECT_LE((s.surface->zoomRect().center() - centre).manhattanLength(), 2);
    // From factor 8 to 12, where one twelfth of the surface is left.
    for (int i = 0; i < 4; ++i)
        s.wheel(120);
    EXPECT_EQ(QSize(40, 30), s.surface->zoomRect().size());
    s.wheel(120);
    EXPECT_EQ(QSize(40, 30), s.surface->zoomRect().size()) << "factor 12 is the end";
}

TEST_F(RenderSurface, ZoomRectanglesStayInsideAndSmallPansDoNotMove)
{
    Surface s(480, 360);
    s.surface->setPlaying(true);
    s.surface->setDigitalZoom(true);
    // The drag ends on the last column of the 480, leaving no room to the right of the selection.
    s.drag(QPoint(400, 100), QPoint(479, 160));
    // zoomRect is in screen coordinates, so the surface's area has to be mapped before the two can
    // be compared.
    const QRect screen(s.surface->mapToGlobal(QPoint(0, 0)), s.surface->size());
    EXPECT_TRUE(screen.contains(s.surface->zoomRect())) << "moved back inside, keeping its size";
    const QRect before = s.surface->zoomRect();
    s.drag(QPoint(440, 130), QPoint(441, 131)); // one pixel: no move
    EXPECT_EQ(before, s.surface->zoomRect());
}

// The surface's own painting, without its overlay.
static QImage paintedSurface(PlayVideoWidget* surface)
{
    QImage image(surface->size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without the fill a leftover value could pass for a drawn
    // line.
    image.fill(Qt::black);
    // DrawChildren is left out of the flags, so child widgets do not paint into the image.
    surface->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

TEST_F(RenderSurface, WhileADragIsHeldThreeDPositioningDrawsItsRectangle)
{
    const QColor green(40, 255, 0);
    Surface s(400, 300);
    s.surface->setPlaying(true);
    s.surface->setPtz3dEnabled(true);
    s.send(QEvent::MouseButtonPress, QPoint(50, 40), Qt::LeftButton, Qt::LeftButton);
    s.send(QEvent::MouseMove, QPoint(150, 120), Qt::NoButton, Qt::LeftButton);
    // The rectangle runs from (50, 40) to (150, 120), and each edge is probed at its middle.
    QImage held = paintedSurface(s.surface);
    EXPECT_EQ(green, held.pixelColor(50, 80)) << "left edge";
    EXPECT_EQ(green, held.pixelColor(100, 40)) << "top edge";
    EXPECT_EQ(green, held.pixelColor(150, 80)) << "right edge";
    EXPECT_EQ(green, held.pixelColor(100, 120)) << "bottom edge";
    EXPECT_NE(green, held.pixelColor(100, 80)) << "not filled";
    EXPECT_NE(green, held.pixelColor(20, 20)) << "nothing outside";
    // A drag along one line draws nothing.
    s.send(QEvent::MouseMove, QPoint(50, 120), Qt::NoButton, Qt::LeftButton);
    // The pixel lies halfway between the press at y 40 and the pointer at y 120, so a rectangle of
    // no width would have coloured it.
    held = paintedSurface(s.surface);
    EXPECT_NE(green, held.pixelColor(50, 80));
    // Released: nothing.
    s.send(QEvent::MouseButtonRelease, QPoint(150, 120), Qt::LeftButton, Qt::NoButton);
    EXPECT_NE(green, paintedSurface(s.surface).pixelColor(50, 80));
}

TEST_F(RenderSurface, ThreeDDragsGiveOffsetAndZoom)
{
    struct Case { QPoint from, to; QPoint offset; int zoom; };
    // Counting both end points the drag covers 200 x 150, a quarter of the 400 x 300 surface,
    // hence a zoom of 4. Its middle lies left of and above the surface's, hence the negative
    // offsets. Dragging backwards turns only the sign of the zoom.
    const Case cases[] = {
        {QPoint(0, 0), QPoint(199, 149), QPoint(-4096, -4096), 4},
        {QPoint(199, 149), QPoint(0, 0), QPoint(-4096, -4096), -4},
    };
    for (const Case& c : cases) {
        Surface s(400, 300);
        // Must come before setPtz3dEnabled, which has no effect on a surface that is not playing.
        s.surface->setPlaying(true);
        s.surface->setChannel(3);
        s.surface->setPtz3dEnabled(true);
        QSignalSpy spy(s.surface, &PlayVideoWidget::Rect3dSit);
        s.drag(c.from, c.to);
        ASSERT_EQ(1, spy.count());
        EXPECT_EQ(3, spy.at(0).at(0).toInt());
        EXPECT_EQ(c.offset, spy.at(0).at(1).toPoint());
        EXPECT_EQ(c.zoom, spy.at(0).at(2).toInt());
    }
    // Not playing: switching 3D positioning on is ignored.
    Surface idle(400, 300);
    idle.surface->setPtz3dEnabled(true);
    EXPECT_FALSE(idle.surface->isPtz3dOn());
}
