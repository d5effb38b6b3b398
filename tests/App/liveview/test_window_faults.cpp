// The places where the grid does the sound thing: recordings, sound and talk of closed
// windows, the recording folder, the arrow stops, the interrupted stream, the save and
// full-screen refusals, a live surface left unpainted when the top-level is activated or
// a window selected.
#include "support/LiveViewFixture.h"

#include "GlobalDataCenter.h"
#include "RealCtrlBar.h"
#include "SingleCtrlBar.h"
#include "buttons/IrRegularButton.h"

#include <QDir>
#include <QLabel>
#include <QPaintEvent>
#include <QShowEvent>
#include <QSignalSpy>

class WindowFaults : public LiveViewFixture {};

TEST_F(WindowFaults, ClosingAWindowStopsARecordingOnlyWhenNoOtherWindowShowsIt)
{
    struct Case { const char* what; QList<PLAYDATA> others; int mainStops; int subStops; };
    const Case cases[] = {
        {"another window shows the main stream", {channel(9, 3, 0)}, 0, 1},
        {"another window shows the sub stream", {channel(9, 3, 1)}, 1, 0},
        {"no other window", {}, 1, 1},
    };
    for (const Case& c : cases) {
        makeGrid(4);
        playIn(1, channel(9, 3, 0));
        int i = 2;
        for (const PLAYDATA& d : c.others)
            playIn(i++, d);
        grid->getSingleScreen(1)->setRecording(true);
        recorder->setChannelState(9, 2, 0, 1, 0, 1, 0); // main and sub both record
        recorder->setChannelState(9, 2, 1, 1, 0, 1, 0);
        recorder->clearPosts();
        grid->closeWndWork(1, false);
        int mainStops = 0, subStops = 0;
        for (const auto& r : posted(209))
            (r.nParam7 == 0 ? mainStops : subStops)++;
        EXPECT_EQ(c.mainStops, mainStops) << c.what;
        EXPECT_EQ(c.subStops, subStops) << c.what;
    }
}

TEST_F(WindowFaults, ClosingAWindowClosesTheSoundOnlyWhenItHoldsIt)
{
    makeGrid(4);
    playIn(1, channel(9, 3));
    playIn(2, channel(9, 3));
    const intptr_t other = grid->getSingleScreen(2)->getWndHandle();
    recorder->setSoundChannel(1, 1, 9, 2, other);
    grid->closeWndWork(1, false);
    EXPECT_EQ(0, recorder->closeSoundCalls()) << "window 2 holds the sound";
    grid->closeWndWork(2, false);
    EXPECT_EQ(1, recorder->closeSoundCalls());
}

TEST_F(WindowFaults, RecordingUsesTheVideoFolderAndCreatesIt)
{
    const QString folder = programDir.path() + QStringLiteral("/rec/here");
    {
        QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("FilePath/videofile"), folder);
    }
    makeGrid(4);
    playIn(1, channel(9, 3));
    grid->BindScreenCtrlBar(1);
    grid->recordSlot(true, 1);
    EXPECT_TRUE(QDir(folder).exists());
    const auto starts = posted(208);
    ASSERT_EQ(1u, starts.size());
    EXPECT_TRUE(QByteArray(starts[0].szText).contains("rec/here")) << starts[0].szText;
}

TEST_F(WindowFaults, AnArrowMovementAlwaysGetsItsStop)
{
    makeGrid(4);
    playIn(1, channel(9, 3));
    grid->BindScreenCtrlBar(1);
    grid->setSelectedWnd(1);
    grid->showPTZSlot(true);
    ASSERT_TRUE(grid->getSingleScreen(1)->isPtzOn());
    recorder->clearPosts();
    // Pressed, then PTZ mode is left, then released: the stop still goes.
    grid->upCtrlSlot(0);
    grid->showPTZSlot(false);
    grid->upCtrlSlot(1);
    auto moves = posted(601);
    ASSERT_EQ(2u, moves.size());
    EXPECT_EQ(0, static_cast<int>(moves[0].nParam8));
    EXPECT_EQ(1, static_cast<int>(moves[1].nParam8));
    EXPECT_EQ(1, moves[1].nParam2);
    EXPECT_EQ(2, moves[1].nParam3);
    // Pressed, then the video closes: the stop goes before the close request.
    grid->showPTZSlot(true);
    recorder->clearPosts();
    grid->leftCtrlSlot(0);
    grid->stopCurVideoSlot();
    grid->leftCtrlSlot(1);
    const auto posts = recorder->posts();
    std::vector<int> codes;
    for (const auto& p : posts)
        codes.push_back(p.record.nMsgId);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(601, codes[0]);
    EXPECT_EQ(601, codes[1]) << "the stop";
    EXPECT_EQ(204, codes[2]) << "then the close";
    EXPECT_EQ(2, std::count(codes.begin(), codes.end(), 601)) << "no second stop on the release";
}

TEST_F(WindowFaults, AStreamWithoutDataIsStoppedAndShowsTheInterruption)
{
    SingleScreen::setFluxSource([](intptr_t, int, int, int* type, int* flux) {
        *type = 0;
        *flux = 0;
        return 0;
    });
    makeGrid(4);
    playIn(1, channel(9, 3));
    recorder->clearPosts();
    SingleScreen* w = grid->getSingleScreen(1);
    for (int i = 0; i < 6; ++i)
        w->fluxTimeSlot();
    EXPECT_FALSE(w->isPlaying());
    EXPECT_EQ(SingleScreen::StreamInterrupt, w->getNoticeState());
    EXPECT_EQ(QStringLiteral("Stream Interrupt!"), w->noticeText());
    EXPECT_EQ(1u, posted(204).size());
    SingleScreen::setFluxSource(nullptr);
}

TEST_F(WindowFaults, ActivatingTheTopLevelLeavesALiveSurfaceUnpainted)
{
    SingleScreen::setFluxSource([](intptr_t, int, int, int* type, int* flux) {
        *type = 0;
        *flux = 100;
        return 0;
    });
    makeGrid(4);
    playIn(1, channel(9, 3));
    SingleScreen* w = grid->getSingleScreen(1);
    w->fluxTimeSlot();
    ASSERT_FALSE(w->surface()->updatesEnabled()) << "data flows: only the player draws the surface";

    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &activate);
    EXPECT_FALSE(w->surface()->updatesEnabled()) << "an activation would paint the placeholder over the video";

    // Shown again (a split or page change), the window still repaints once, as before.
    QShowEvent show;
    QCoreApplication::sendEvent(w, &show);
    EXPECT_TRUE(w->surface()->updatesEnabled());

    // A playback window may be paused, with no next picture to cover a dialog's remains:
    // activation still repaints it (its frozen picture).
    w->setPlaybackPlaying(true);
    w->setUpdatesEnabledFlag(false);
    QCoreApplication::sendEvent(w, &activate);
    EXPECT_TRUE(w->surface()->updatesEnabled());
    SingleScreen::setFluxSource(nullptr);
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST_F(WindowFaults, SelectingAWindowRepaintsItsFrameNotItsVideo)
{
    makeGrid(4);
    playIn(1, channel(9, 3));
    SingleScreen* w = grid->getSingleScreen(1);
    // In the first second of an open the surface still takes Qt's paints: a repaint of it
    // would cover the video with the placeholder.
    ASSERT_TRUE(w->surface()->updatesEnabled());
    QCoreApplication::processEvents();
    PaintCounter surface(w->surface());
    PaintCounter window(w);
    for (int i = 0; i < 2; ++i) {
        w->select();
        QCoreApplication::processEvents();
        w->unselect();
        QCoreApplication::processEvents();
    }
    EXPECT_GE(window.paints, 4) << "the frame is drawn and taken away each time";
    EXPECT_EQ(surface.paints, 0);
}

// The loading notice's own window goes when the first pictures flow; what it covered of the
// surface is painted once more, so that nothing of the notice stays over the video. A window
// whose notice was not shown is not painted over its video.
TEST_F(WindowFaults, FirstPicturesTakeTheLoadingNoticeDownAndRepaintWhatItCovered)
{
    SingleScreen::setFluxSource([](intptr_t, int, int, int* type, int* flux) {
        *type = 1;
        *flux = 4096;
        return 0;
    });
    makeGrid(4);
    playIn(1, channel(9, 3));
    playIn(2, channel(9, 4));
    SingleScreen* shown = grid->getSingleScreen(1);
    SingleScreen* quiet = grid->getSingleScreen(2);
    shown->onSlotShowNoticeMessage();
    quiet->setNoticeState(SingleScreen::NoNotice);
    ASSERT_TRUE(shown->isNoticeVisible());
    ASSERT_FALSE(quiet->isNoticeVisible());
    const QRect covered(shown->surface()->mapFrom(shown, shown->noticeLabel()->geometry().topLeft()),
                        shown->noticeLabel()->size());
    QCoreApplication::processEvents();

    struct Paints : QObject {
        explicit Paints(QWidget* w) { w->installEventFilter(this); }
        QRegion painted;
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) {
                painted += static_cast<QPaintEvent*>(e)->region();
                ++count;
            }
            return false;
        }
    };
    Paints shownSurface(shown->surface());
    Paints quietSurface(quiet->surface());
    shown->fluxTimeSlot();
    quiet->fluxTimeSlot();
    EXPECT_FALSE(shown->isNoticeVisible());
    EXPECT_EQ(SingleScreen::NoNotice, shown->getNoticeState());
    EXPECT_TRUE(shownSurface.painted.contains(covered)) << "what the notice covered is painted again";
    EXPECT_EQ(0, quietSurface.count) << "no notice, no paint over the video";
    for (SingleScreen* w : {shown, quiet})
        EXPECT_FALSE(w->surface()->updatesEnabled()) << "frames flow: only the player draws the surface";

    // The next ticks find the notice gone: no further paint.
    const int paints = shownSurface.count;
    shown->fluxTimeSlot();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, shownSurface.count);
    SingleScreen::setFluxSource(nullptr);
}

TEST_F(WindowFaults, SaveAndAddViewRefusals)
{
    RealTimeMonitor monitor;
    monitor.setMonitorId(1);
    monitor.splitScreen(4);
    monitor.addNewPlanViewSlot(QString());
    monitor.addNewPlanViewSlot(QStringLiteral(" "));
    EXPECT_EQ((QStringList{QStringLiteral("The view name can't be empty,\n please input again!"),
                           QStringLiteral("The planview does not bind any data !")}),
              notices());
    EXPECT_FALSE(monitor.isTvWallVisible());
}

TEST_F(WindowFaults, FullScreenFromAMaximisedWindowRestoresTheSplitFirst)
{
    RealTimeMonitor monitor;
    monitor.resize(800, 600);
    monitor.show();
    monitor.splitScreen(9);
    monitor.screen()->showSingleMaxSlot(2);
    ASSERT_TRUE(monitor.getSingleScreen(2)->isMaximized());
    monitor.monitorFullScreeSet();
    EXPECT_TRUE(monitor.isGridFullScreen());
    EXPECT_FALSE(monitor.getSingleScreen(2)->isMaximized());
    EXPECT_TRUE(monitor.getSingleScreen(9)->isVisibleTo(monitor.screen()));
    monitor.monitorFullScreeSet();
    EXPECT_FALSE(monitor.isGridFullScreen());
}

// The control-bar delay counts whether or not the pointer is over the window: a window that
// was never entered, or that the pointer has left, still asks for its bar once a show is
// pending.
TEST_F(WindowFaults, TheControlBarTickRunsWithoutThePointerAndThroughALeave)
{
    makeGrid(4);
    for (const bool left : {false, true}) {
        SingleScreen* w = grid->getSingleScreen(left ? 2 : 1);
        if (left) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(w, &leave);
        }
        QSignalSpy shown(w, &SingleScreen::showSingleCtrlBar);
        w->setCtrlBarState(1);
        ASSERT_TRUE(shown.wait(10000)) << "left: " << left;
        EXPECT_EQ(w->getIndex(), shown.first().first().toInt());
        EXPECT_EQ(0, w->ctrlBarState());
    }
}

TEST_F(WindowFaults, TheNoticeLabelHasNoBackgroundOfItsOwn)
{
    makeGrid(1);
    EXPECT_EQ(QStringLiteral("QLabel#noticeLabel{ color:#ffffff;font:bold;background-color:transparent;border:none; }"),
              grid->getSingleScreen(1)->noticeLabel()->styleSheet());
}

// "Video Loading..." is shown 100 ms after an open. A window refused (and so closed) within
// those 100 ms must not be left with the loading text over its stopped surface.
TEST_F(WindowFaults, TheDelayedLoadingNoticeShowsOnlyOnAWindowStillLoading)
{
    makeGrid(4);
    playIn(1, channel(9, 3));
    playIn(2, channel(9, 4));
    SingleScreen* loading = grid->getSingleScreen(1);
    SingleScreen* refused = grid->getSingleScreen(2);
    ASSERT_EQ(SingleScreen::VideoLoading, refused->getNoticeState());
    reply(201, 0, 9, 4, refused->getWndHandle());
    ASSERT_FALSE(refused->isPlaying());
    loading->onSlotShowNoticeMessage();
    refused->onSlotShowNoticeMessage();
    EXPECT_TRUE(loading->isNoticeVisible());
    EXPECT_EQ(QStringLiteral("Video Loading..."), loading->noticeText());
    EXPECT_FALSE(refused->isNoticeVisible());
}
