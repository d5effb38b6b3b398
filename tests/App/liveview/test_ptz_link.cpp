// The PTZ link window: the device panel's "PTZ Link" entry after the linked-channel query,
// both live videos on the real facade, the rectangle tool's 0..8192 values as a wrapper
// around Nexcore receives them, and the synchronous stops before the views go.
#include "support/LiveViewFixture.h"

#include "LinkPtzVideoWidget.h"
#include "LinkPtzWidget.h"
#include "RealVideoWidget.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// Nexcore answering the linked-channel query (kind 1) and keeping every rectangle (kind 2).
class LinkNexcore : public RecordingNexcore
{
public:
    // By default a query succeeds and reports channel 1, so openFromTheMenu() finds the entry
    // enabled. A test that needs another reply changes these two before the panel asks.
    int linked = 1;
    int answer = 0;
    std::vector<std::array<int, 4>> rects;
    // Grows in step with rects: entry i names the device and the zero-based channel that rects[i]
    // went to.
    std::vector<std::pair<QString, int>> rectTargets;

    // Kind 1 writes a single int through data, and the return value decides whether the caller may
    // use it. Kind 2 reads four ints, the left, top, right and bottom of the rectangle, so the
    // caller must pass an array of at least four. Other kinds keep the behaviour of the recording
    // base class.
    int GetChannelStreamInfo(const char* devId, int channel, int kind, int* data) override
    {
        if (kind == 1) {
            *data = linked;
            return answer;
        }
        if (kind == 2) {
            rects.push_back({data[0], data[1], data[2], data[3]});
            rectTargets.emplace_back(QString::fromLatin1(devId), channel);
            return 0;
        }
        return RecordingNexcore::GetChannelStreamInfo(devId, channel, kind, data);
    }
};

// The same object as the fixture's recorder, kept under its own type so that tests reach linked,
// answer and rects. It is set when the factory runs and is not deleted here; TearDown() clears it
// once the base class is done.
LinkNexcore* g_link = nullptr;

QRect toRect(const std::array<int, 4>& a)
{
    // The corner form of QRect counts the right and bottom values as part of the rectangle, as the
    // sent values do. The form with width and height would come out one off.
    return QRect(QPoint(a[0], a[1]), QPoint(a[2], a[3]));
}

} // namespace

class PtzLink : public LiveViewFixture
{
protected:
    void beforeFacade() override
    {
        LiveViewFixture::beforeFacade();
        QSettings settings(programDir.path() + QStringLiteral("/config.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("system/enablePtzLink"), 1);
        // Puts the key on disk before the function returns, so whatever opens config.ini next
        // finds the link feature switched on.
        settings.sync();
    }
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        // The same facade over the wrapper instead of the plain recording Nexcore.
        CCommon::DestroyInstance();
        // The old instance has to go first, because GetInstance() would otherwise hand back the
        // facade built on the plain recorder and the factory would not run. The post and online
        // settings below are then made again, since they belonged to the recorder that was
        // replaced.
        CCommon::SetNexcoreFactory([this] {
            g_link = new LinkNexcore();
            recorder = g_link;
            return recorder;
        });
        common = CCommon::GetInstance();
        recorder->swallowPosts(true);
        for (int id = 1; id <= 9; ++id)
            recorder->setOnline(id, true);
    }
    void TearDown() override
    {
        // The window goes while the facade still exists, since its views post their stop requests
        // on the way out. If a test has closed it already, the QPointer is null and the delete
        // does nothing.
        delete window.data();
        LiveViewFixture::TearDown();
        g_link = nullptr;
    }

    void press(QWidget* w, QPoint local, QEvent::Type type = QEvent::MouseButtonPress)
    {
        // On a release the set of held buttons is already empty, while press and move still report
        // the left one. sendEvent() delivers at once, so the view has handled the event when
        // press() returns.
        QMouseEvent e(type, local, w->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void drag(QWidget* w, QPoint from, QPoint to)
    {
        press(w, from);
        press(w, to, QEvent::MouseMove);
        press(w, to, QEvent::MouseButtonRelease);
    }
    void wheel(QWidget* w, QPoint local, int delta)
    {
        // Only the vertical angle delta is filled in: -120 is one notch towards the user and 120
        // one notch away. The pixel delta stays null.
        QWheelEvent e(QPointF(local), QPointF(w->mapToGlobal(local)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    // The window the tree menu opens for device 1, channel 3.
    LinkPtzWidget* openFromTheMenu()
    {
        RealVideoWidget panel;
        // The runner stands in for the popup, which would otherwise block waiting for a click. It
        // returns the entry by its text, or null when there is none. It is reset straight after
        // use because it is static and would affect later panels.
        RealVideoWidget::setMenuRunner([](QMenu* menu) {
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("PTZ Link"))
                    return a;
            return static_cast<QAction*>(nullptr);
        });
        TreeNodeData node;
        node.nodeType = 1;
        node.groupId = 1;
        node.deviceId = 1;
        node.channel = 3;
        panel.slotTreeContextMenu(node);
        RealVideoWidget::setMenuRunner(nullptr);
        // The panel offers no accessor for the window it opened, so it is looked up among the
        // top-level widgets. It outlives the local panel, and the QPointer turns null when the
        // window deletes itself.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* link = qobject_cast<LinkPtzWidget*>(w))
                window = link;
        return window.data();
    }
    QPointer<LinkPtzWidget> window;
};

TEST_F(PtzLink, TheMenuEntryFollowsTheLinkedChannelQuery)
{
    RealVideoWidget panel;
    ASSERT_NE(nullptr, panel.ptzLinkAction());
    EXPECT_EQ(3, panel.treeMenu()->actions().size());
    TreeNodeData node;
    node.nodeType = 1;
    node.deviceId = 1;
    node.channel = 3;
    struct Case { int answer; int linked; bool enabled; };
    // Linked channels count from 0, so 0 is a valid answer and -1 means none. In the last case the
    // query itself fails, and the 4 it leaves behind must not enable the entry.
    const Case cases[] = {{0, 1, true}, {0, 0, true}, {0, -1, false}, {-1, 4, false}};
    for (const Case& c : cases) {
        g_link->answer = c.answer;
        g_link->linked = c.linked;
        panel.prepareMenu(node);
        EXPECT_EQ(c.enabled, panel.ptzLinkAction()->isEnabled()) << c.answer << " " << c.linked;
    }
}

TEST_F(PtzLink, BothVideosPlayAndStopSynchronouslyBeforeTheViewsGo)
{
    LinkPtzWidget* link = openFromTheMenu();
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(QSize(1024, 768), link->size());
    EXPECT_TRUE(link->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(Qt::ApplicationModal, link->windowModality());
    // Both handles are read while the views exist. They are needed again after the close, to match
    // the stop requests to their views.
    const intptr_t wide = static_cast<intptr_t>(link->wideView()->winId());
    const intptr_t ptz = static_cast<intptr_t>(link->ptzView()->winId());
    const auto starts = posted(LOT_RealMonitor_StartRealPlay);
    ASSERT_EQ(2u, starts.size());
    EXPECT_EQ(wide, starts[0].nParam7);
    EXPECT_EQ(2, starts[0].nParam3) << "channel 3, counted from 0";
    EXPECT_EQ(0, starts[0].nParam2) << "main stream";
    EXPECT_EQ(ptz, starts[1].nParam7);
    EXPECT_EQ(1, starts[1].nParam3) << "the reported channel 1 is channel 2, counted from 0 again";

    recorder->clearPosts();
    link->close();
    // With WA_DeleteOnClose, close() only posts the deletion. No event loop runs here, so the
    // deferred delete is delivered by hand, and the views are gone before the stops are counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    std::vector<std::pair<intptr_t, int>> stops;
    for (const auto& p : recorder->posts())
        if (p.record.nMsgId == LOT_RealMonitor_StopRealPlay)
            stops.emplace_back(p.record.nParam7, p.sync);
    ASSERT_EQ(2u, stops.size());
    EXPECT_EQ(wide, stops[0].first);
    EXPECT_EQ(ptz, stops[1].first);
    EXPECT_EQ(1, stops[0].second);
    EXPECT_EQ(1, stops[1].second);
}

TEST_F(PtzLink, RectanglesPointsMovesAndTheWheelReachTheDeviceScaled)
{
    LinkPtzWidget* link = openFromTheMenu();
    ASSERT_NE(nullptr, link);
    // Gives the views their final geometry now. The expected values below divide by the view's
    // size, so a later layout pass would make them wrong.
    link->layout()->activate();
    LinkPtzVideoWidget* view = link->wideView();
    const QSize size = view->size();
    ASSERT_EQ(1000, size.width());
    const int h = size.height();
    // Integer division rounds down, as in the code under test: x = 400 gives 3276 (from 3276.8)
    // and x = 599 gives 4907.
    auto sx = [](int x) { return x * 8192 / 1000; };
    auto sy = [h](int y) { return y * 8192 / h; };

    // A click is a point; so is a 100 x 10 stroke, at its centre.
    drag(view, {100, 50}, {100, 50});
    // The stroke is only 10 pixels high, so it counts as a point. Its centre is ((200 + 299) / 2,
    // (40 + 49) / 2) = (249, 44) after rounding down.
    drag(view, {200, 40}, {299, 49});
    // A real rectangle goes as drawn, and the green frame shows it.
    drag(view, {400, 30}, {599, 129});
    ASSERT_EQ(3u, g_link->rects.size());
    EXPECT_EQ(QRect(QPoint(sx(100), sy(50)), QPoint(sx(100), sy(50))), toRect(g_link->rects[0]));
    EXPECT_EQ(QRect(QPoint(sx(249), sy(44)), QPoint(sx(249), sy(44))), toRect(g_link->rects[1]));
    EXPECT_EQ(QRect(QPoint(sx(400), sy(30)), QPoint(sx(599), sy(129))), toRect(g_link->rects[2]));
    EXPECT_EQ(QString::number(1), g_link->rectTargets[2].first);
    EXPECT_EQ(2, g_link->rectTargets[2].second);
    EXPECT_EQ(QRect(view->mapToGlobal(QPoint(400, 30)), QSize(200, 100)), view->rectangle());
    EXPECT_EQ(view->rectangle(), view->overlay()->geometry());
    // The mask covers just the border of the 200 x 100 frame: its middle (100, 50) is cut out,
    // while (1, 50) lies on the left edge.
    EXPECT_FALSE(view->overlay()->mask().contains(QPoint(100, 50))) << "the inside stays see-through";
    EXPECT_TRUE(view->overlay()->mask().contains(QPoint(1, 50)));

    // Dragging it moves it unchanged in size; a drag past the left edge moves it only down.
    drag(view, {500, 80}, {550, 90});
    ASSERT_EQ(4u, g_link->rects.size());
    EXPECT_EQ(QRect(QPoint(sx(450), sy(40)), QPoint(sx(649), sy(139))), toRect(g_link->rects[3]));
    drag(view, {5, 30}, {204, 129});
    // The press falls inside the frame, so this is a move by (-10, +10). The left edge would go
    // from 5 to -5, so the horizontal part is dropped and the frame lands at (5, 40).
    drag(view, {100, 50}, {90, 60});
    EXPECT_EQ(QRect(view->mapToGlobal(QPoint(5, 40)), QSize(200, 100)), view->rectangle());
    drag(view, {100, 50}, {110, 50});
    EXPECT_EQ(QRect(view->mapToGlobal(QPoint(15, 40)), QSize(200, 100)), view->rectangle());
    // The frame spans x 15 to 214, so both strokes start outside it. The second one leaves the 200
    // x 100 frame at (450, 50) from which the wheel steps are computed.
    drag(view, {460, 50}, {459, 50});
    drag(view, {450, 50}, {649, 149});

    // The wheel: towards the user grows by (1000 / 20) / 2 and (h / 20) / 2 on every side,
    // away shrinks; one that leaves no 16 x 16 rectangle, or leaves the view, sends nothing.
    const int mx = (1000 / 20) / 2, my = (h / 20) / 2;
    const size_t before = g_link->rects.size();
    wheel(view, {500, 100}, -120);
    EXPECT_EQ(QRect(view->mapToGlobal(QPoint(450 - mx, 50 - my)), QSize(200 + 2 * mx, 100 + 2 * my)), view->rectangle());
    wheel(view, {20, 100}, -120);
    EXPECT_EQ(QRect(view->mapToGlobal(QPoint(450 - mx, 50 - my)), QSize(200 + 2 * mx, 100 + 2 * my)), view->rectangle())
        << "a wheel outside the rectangle changes nothing";
    wheel(view, {500, 100}, 120);
    EXPECT_EQ(QRect(view->mapToGlobal(QPoint(450, 50)), QSize(200, 100)), view->rectangle());
    // Growing and shrinking back each sent one rectangle; the wheel outside the frame sent none.
    EXPECT_EQ(before + 2, g_link->rects.size());
    // More notches than can fit: the width alone allows 150, 100 and 50, and a fourth would leave
    // 0. The surplus ones must be refused without changing the frame.
    for (int i = 0; i < 10; ++i)
        wheel(view, {549, 99}, 120);
    EXPECT_GE(view->rectangle().height(), 16);
    const QRect smallest = view->rectangle();
    const size_t sent = g_link->rects.size();
    wheel(view, view->mapFromGlobal(smallest.center()), 120);
    EXPECT_EQ(smallest, view->rectangle());
    EXPECT_EQ(sent, g_link->rects.size());
    // Again more notches than the view has room for, each aimed at the present centre so that it
    // hits the frame. Growth has to stop before an edge leaves the view.
    for (int i = 0; i < 40; ++i)
        wheel(view, view->mapFromGlobal(view->rectangle().center()), -120);
    EXPECT_GE(view->mapFromGlobal(view->rectangle().topLeft()).x(), 1);
    EXPECT_LT(view->mapFromGlobal(view->rectangle().bottomRight()).y(), h);

    // Moving the window takes the frame along (the overlay is a window of its own).
    const QRect framed = view->rectangle();
    link->move(link->pos() + QPoint(40, 25));
    // A window move may reach the widgets only through later events, so the test waits for the
    // frame to follow before it compares.
    EXPECT_TRUE(waitFor([&] { return view->rectangle() == framed.translated(40, 25); }));
    EXPECT_EQ(framed.translated(40, 25), view->rectangle());
    EXPECT_EQ(view->rectangle(), view->overlay()->geometry());

    // The whole view: (0, 0) to one pixel's worth below 8192.
    EXPECT_EQ(QRect(QPoint(0, 0), QPoint(8192 - 9, sy(h - 1))), LinkPtzVideoWidget::scaled(QRect(0, 0, 1000, h), size));
}
