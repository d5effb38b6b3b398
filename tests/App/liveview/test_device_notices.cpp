// Replies and notices in the grid: which windows each one changes.
#include "support/LiveViewFixture.h"

#include "LiveScreenManager.h"
#include "SingleCtrlBar.h"

// Adds nothing to LiveViewFixture beyond a suite name of its own. Posts are recorded and not
// carried out, so each test opens windows with playIn and then hands in the device's answers
// itself.
class DeviceNotices : public LiveViewFixture {};

// Code 201 answers a live open: result 0 refuses it, result 1 accepts it. Both windows belong to
// device 1, so the refusal of channel 1 must not spill over to channel 2.
TEST_F(DeviceNotices, LiveOpenRepliesCloseOnlyTheRefusedWindow)
{
    makeGrid(4);
    playIn(1, channel(1, 1));
    playIn(2, channel(1, 2));
    // The handle goes into the reply as nHandle and names the one window that asked for the
    // stream.
    const intptr_t h1 = grid->getSingleScreen(1)->getWndHandle();
    reply(201, 0, 1, 1, h1);
    EXPECT_FALSE(grid->getSingleScreen(1)->isPlaying());
    EXPECT_EQ(0, grid->getSingleScreen(1)->getPlayState());
    EXPECT_TRUE(grid->getSingleScreen(2)->isPlaying());
    const intptr_t h2 = grid->getSingleScreen(2)->getWndHandle();
    reply(201, 1, 1, 2, h2);
    // An accepted open moves the window to play state 2 and starts the timer that measures its
    // stream; the refused one above fell back to state 0.
    EXPECT_EQ(2, grid->getSingleScreen(2)->getPlayState());
    EXPECT_TRUE(grid->getSingleScreen(2)->isFluxTimerActive());
}

TEST_F(DeviceNotices, DispatchTable)
{
    struct Case {
        const char* what;
        int code, result, subId;
        bool w1Playing, w2Playing; // device 12 channel 3 in windows 1 and 2, device 4 in 3
        bool w3Playing;
    };
    // The same result value means different things per code: 1 closes the device's windows for
    // 403, while for 402 it is 0 that does. Code 801 closes them only with result 1 and sub id 22;
    // with sub id 3 the same result leaves them playing.
    const Case cases[] = {
        {"logout reply", 403, 1, 0, false, false, true},
        {"failed logout", 403, 0, 0, true, true, true},
        {"failed modification", 402, 0, 0, false, false, true},
        {"modification", 402, 1, 0, true, true, true},
        {"off-line alarm start", 801, 1, 22, false, false, true},
        {"off-line alarm end", 801, 2, 22, true, true, true},
        {"motion alarm", 801, 1, 3, true, true, true},
        {"unknown code", 999, 1, 0, true, true, true},
    };
    for (const Case& c : cases) {
        // A new grid for each case, so windows closed by one row cannot affect the next.
        makeGrid(4);
        // Windows 1 and 2 show the same channel of device 9 with different bitType values, so a
        // reply for the device has to reach both; window 3 has the same channel number on device 4
        // and must stay untouched.
        playIn(1, channel(9, 3, 0, 1));
        playIn(2, channel(9, 3, 1, 1));
        playIn(3, channel(4, 3));
        // Drops what opening the windows and replacing the previous grid posted, so the count of
        // 204 below covers the reply alone.
        recorder->clearPosts();
        reply(c.code, c.result, 9, 3, 0, c.subId);
        EXPECT_EQ(c.w1Playing, grid->getSingleScreen(1)->isPlaying()) << c.what;
        EXPECT_EQ(c.w2Playing, grid->getSingleScreen(2)->isPlaying()) << c.what;
        EXPECT_EQ(c.w3Playing, grid->getSingleScreen(3)->isPlaying()) << c.what;
        // One 204 for each of device 9's two windows; a third would mean that device 4's window
        // was stopped too.
        if (c.code == 801 && c.subId == 22 && c.result == 1) {
            EXPECT_EQ(2u, posted(204).size()) << "stopped, kept for the next login";
        }
    }
}

// All three replies close the device's windows, so the play state alone cannot tell them apart;
// the notice state and text do.
TEST_F(DeviceNotices, OnlyTheOffLineAlarmLeavesTheClosedWindowsSayingTheStreamWasInterrupted)
{
    struct Case {
        const char* what;
        int code, result, subId;
        int notice;             // notice state of the device's windows afterwards
        const char* text;       // and the text they show
    };
    const Case cases[] = {
        {"off-line alarm start", 801, 1, 22, SingleScreen::StreamInterrupt, "Stream Interrupt!"},
        {"logout reply", 403, 1, 0, SingleScreen::NoNotice, ""},
        {"failed modification", 402, 0, 0, SingleScreen::NoNotice, ""},
    };
    for (const Case& c : cases) {
        makeGrid(4);
        playIn(1, channel(9, 3, 0, 1));
        playIn(2, channel(9, 3, 1, 1));
        playIn(3, channel(4, 3));
        reply(c.code, c.result, 9, 3, 0, c.subId);
        for (int i : {1, 2}) {
            SingleScreen* w = grid->getSingleScreen(i);
            EXPECT_FALSE(w->isPlaying()) << c.what << " window " << i;
            EXPECT_EQ(c.notice, w->getNoticeState()) << c.what << " window " << i;
            EXPECT_EQ(QString::fromLatin1(c.text), w->noticeText()) << c.what << " window " << i;
            EXPECT_EQ(c.notice == SingleScreen::StreamInterrupt, w->isNoticeVisible()) << c.what << " window " << i;
        }
        SingleScreen* other = grid->getSingleScreen(3);
        EXPECT_TRUE(other->isPlaying()) << c.what;
        // Only the interruption is ruled out here, since a playing or empty window may be in some
        // other notice state.
        EXPECT_NE(SingleScreen::StreamInterrupt, other->getNoticeState()) << c.what << ": another device's window";
        EXPECT_NE(SingleScreen::StreamInterrupt, grid->getSingleScreen(4)->getNoticeState())
            << c.what << ": an empty window";
    }
}

// The device's login notice, as the client core hands it to its listeners.
static void deviceLoggedIn(int deviceId)
{
    // The count starts at zero: AddRef takes this function's reference, and Release gives it back
    // once the manager's slot has returned.
    auto* login = new DEVICENOTICE();
    login->AddRef();
    login->nMsgId = 401;
    login->nResult = 1;
    login->strDevId = QString::number(deviceId);
    LiveScreenManager::getInstance()->onSlotRecevieMsg(login);
    login->Release();
}

TEST_F(DeviceNotices, TheInterruptionStaysThroughTheReopensAtTheNextLoginsUntilFramesFlow)
{
    int flux = 0;
    // The lambda captures nothing, so it reaches the local rate through this static pointer. The
    // initialiser runs only once, hence the separate assignment on each run.
    static int* fluxNow = nullptr;
    fluxNow = &flux;
    SingleScreen::setFluxSource([](intptr_t, int, int, int* type, int* rate) {
        *type = 0;
        *rate = *fluxNow;
        return 0;
    });
    makeGrid(4);
    playIn(1, channel(9, 3));
    SingleScreen* w = grid->getSingleScreen(1);
    const intptr_t h1 = w->getWndHandle();
    reply(201, 1, 9, 3, h1);
    reply(801, 1, 9, 3, 0, 22);
    ASSERT_EQ(SingleScreen::StreamInterrupt, w->getNoticeState());
    // Forgets the first open, so a 201 found later must come from the reopen.
    recorder->clearPosts();

    // The device logs in again: its kept window opens the channel once more.
    deviceLoggedIn(9);
    ASSERT_TRUE(w->isPlaying()) << "the kept window reopens";
    EXPECT_FALSE(posted(201).empty());
    EXPECT_EQ(QStringLiteral("Stream Interrupt!"), w->noticeText()) << "still nothing to see";
    EXPECT_TRUE(w->isNoticeVisible());

    // The server is still silent: the reopen is refused. The window keeps saying so and
    // waits for the next login.
    reply(201, 0, 9, 3, h1);
    EXPECT_FALSE(w->isPlaying());
    EXPECT_EQ(SingleScreen::StreamInterrupt, w->getNoticeState());
    EXPECT_TRUE(w->isNoticeVisible());
    EXPECT_EQ(QStringLiteral("Stream Interrupt!"), w->noticeText());
    deviceLoggedIn(9);
    ASSERT_TRUE(w->isPlaying()) << "reopened at the next login again";

    // The stream opens but no frame has come yet: the notice stays.
    reply(201, 1, 9, 3, h1);
    // Calls the timer's slot directly instead of waiting for a tick; the rate is still 0, so the
    // accepted open alone does not clear the notice.
    w->fluxTimeSlot();
    EXPECT_TRUE(w->isNoticeVisible());
    EXPECT_EQ(SingleScreen::StreamInterrupt, w->getNoticeState());

    // Frames flow again: the window plays and the notice goes.
    flux = 4096;
    w->fluxTimeSlot();
    EXPECT_TRUE(w->isPlaying());
    EXPECT_FALSE(w->isNoticeVisible());
    EXPECT_EQ(SingleScreen::NoNotice, w->getNoticeState());
    // Taken out before flux goes out of scope, because the source reads it through the pointer.
    SingleScreen::setFluxSource(nullptr);
    fluxNow = nullptr;
}

// Counterpart of the test above: the same refusal, but with no off-line alarm before it, so the
// window is not kept for the next login.
TEST_F(DeviceNotices, ARefusedOpenOfAWindowThatWasNotInterruptedIsNotReopenedAtTheNextLogin)
{
    makeGrid(4);
    playIn(1, channel(9, 3));
    SingleScreen* w = grid->getSingleScreen(1);
    reply(201, 0, 9, 3, w->getWndHandle());
    ASSERT_FALSE(w->isPlaying());
    EXPECT_NE(SingleScreen::StreamInterrupt, w->getNoticeState());
    EXPECT_FALSE(w->isNoticeVisible());
    deviceLoggedIn(9);
    EXPECT_FALSE(w->isPlaying());
}

// These replies carry no window handle and are matched by device and channel: windows 1 and 2
// share channel 3, while window 3 is on channel 4 and keeps its flags.
TEST_F(DeviceNotices, TalkAndRecordRepliesSetTheFlagsOfEveryWindowOfTheChannel)
{
    makeGrid(4);
    playIn(1, channel(9, 3, 0));
    playIn(2, channel(9, 3, 1));
    playIn(3, channel(9, 4));
    // Switched on beforehand so that the check after the talk reply shows that starting to talk
    // turns the window's sound off.
    grid->getSingleScreen(1)->setSoundOn(true);
    // Ties the control bar to window 1, whose talk and record flags it must then follow.
    grid->BindScreenCtrlBar(1);
    reply(701, 1, 9, 3);
    EXPECT_TRUE(grid->isTalkbackOn());
    EXPECT_TRUE(grid->getSingleScreen(1)->isTalkOn());
    EXPECT_TRUE(grid->getSingleScreen(2)->isTalkOn());
    EXPECT_FALSE(grid->getSingleScreen(3)->isTalkOn());
    EXPECT_FALSE(grid->getSingleScreen(1)->isSoundOn());
    EXPECT_TRUE(grid->singleCtrlBar()->isTalkOn());
    reply(702, 0, 9, 3);
    EXPECT_TRUE(grid->isTalkbackOn()) << "a failed stop changes nothing";
    reply(702, 1, 9, 3);
    EXPECT_FALSE(grid->isTalkbackOn());
    EXPECT_FALSE(grid->getSingleScreen(2)->isTalkOn());
    reply(208, 1, 9, 3);
    EXPECT_TRUE(grid->getSingleScreen(1)->isRecording());
    EXPECT_TRUE(grid->singleCtrlBar()->isRecordOn());
    reply(209, 1, 9, 3);
    EXPECT_FALSE(grid->getSingleScreen(1)->isRecording());
    EXPECT_FALSE(grid->singleCtrlBar()->isRecordOn());
}

TEST_F(DeviceNotices, RecordStopWhileTouringMarksTheWindowsIdle)
{
    makeGrid(4);
    playIn(1, channel(9, 3));
    grid->setPolling(true);
    // Sets by hand the state of a touring window held in place by a recording; the successful stop
    // reply must release it for rotation.
    grid->getSingleScreen(1)->setRotationAllowed(false);
    grid->getSingleScreen(1)->setRecording(true);
    reply(209, 1, 9, 3);
    EXPECT_TRUE(grid->getSingleScreen(1)->isRotationAllowed());
}

TEST_F(DeviceNotices, TheNoticeIsHeldOnlyWhileTheSlotRuns)
{
    makeGrid(4);
    auto* n = new DEVICENOTICE();
    n->AddRef();
    n->nMsgId = 403;
    n->nResult = 1;
    n->strDevId = QStringLiteral("9");
    grid->onSlotReciveDeviceNoticeFunc(n);
    // Release returns the references left. Zero shows that the slot's own taking and giving back
    // balanced out; a reference it still held would make this 1.
    EXPECT_EQ(0, n->Release()) << "the slot gave back what it took";
}
