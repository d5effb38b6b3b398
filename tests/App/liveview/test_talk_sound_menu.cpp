// Talk and sound exclude each other; the context menu follows the window's state; the
// stream information label.
#include "support/LiveViewFixture.h"

#include "SingleCtrlBar.h"
#include "devicetree/DeviceTree.h"

#include <QAction>
#include <QMenu>

// Drives the grid from LiveViewFixture through its public slots and checks what the user would
// hear, see or be told. Each grid test builds a grid with makeGrid, puts channels into windows
// with playIn and binds the single control bar to a window, because the slots without an index act
// on the bound window. Nexcore's answers are fed in with reply; what the grid asked for is read
// from the recorder and what it told the user from notices. The recorder's counts run on, so tests
// clear the posts or take a count before the step they judge. The label and device tree tests call
// static functions and need no playing window.
class TalkSoundMenu : public LiveViewFixture {};

TEST_F(TalkSoundMenu, ASecondTalkOrTheSoundIsRefusedWhileATalkRuns)
{
    makeGrid(4);
    playIn(1, channel(9, 3));
    playIn(4, channel(8, 1));
    grid->BindScreenCtrlBar(1);
    grid->talkbackSlot();
    ASSERT_EQ(1u, posted(701).size());
    reply(701, 1, 9, 3);
    ASSERT_TRUE(grid->isTalkbackOn());
    // The accepted request is dropped here, so the later check for no 701 covers only the three
    // attempts made while the talk runs.
    recorder->clearPosts();
    // The menu's talk on window 4.
    grid->BindScreenCtrlBar(4);
    grid->talkbackSlot();
    // The bar's talk button on window 4.
    grid->talkBackSlot(true, 4);
    EXPECT_FALSE(grid->singleCtrlBar()->isTalkOn());
    // The bar's sound button on window 4.
    grid->volumeCtrlSlot(true, 4);
    // The refusal is decided in the grid itself: nothing is sent that Nexcore would have to turn
    // down.
    EXPECT_TRUE(posted(701).empty());
    const QString talk = QStringLiteral("The Talkback is already open, can't turn on the talk,\nPlease shut off the original voice intercom!");
    // The order is that of the calls: menu talk, bar talk, bar sound. The same talk text comes
    // twice, so each refused attempt is told, even a repeated one.
    EXPECT_EQ((QStringList{talk, talk, QStringLiteral("The Talkback is already open, can't turn on the audio!")}), notices());
    EXPECT_FALSE(grid->singleCtrlBar()->isSoundOn());
}

TEST_F(TalkSoundMenu, ARefusedTalkIsToldByTheGridThatAskedAndTheMenuStaysAsItWas)
{
    // A machine without a microphone: Nexcore refuses the talk it could not start (-1).
    const QString refused =
        QStringLiteral("Open Talkback failed!\nThe microphone cannot be opened, or the device refused the talk.");
    struct Row
    {
        const char* what;
        bool fromBar;
    };
    for (const Row& row : {Row{"the menu's talk entry", false}, Row{"the bar's talk button", true}}) {
        SCOPED_TRACE(row.what);
        makeGrid(4);
        // Both rows expect exactly one text, so the first row's must be gone before the second row
        // starts.
        notices().clear();
        RealTimeScreen other;  // a second grid hears the same answer but asked for nothing
        playIn(1, channel(9, 3));
        grid->BindScreenCtrlBar(1);
        if (row.fromBar) {
            grid->singleCtrlBar()->setTalkOn(true);  // the button goes on with the click
            grid->talkBackSlot(true, 1);
        } else {
            grid->talkbackSlot();
        }
        // The talk is only asked for at this point; the result comes with the reply, and that is
        // where the button must go off again.
        ASSERT_EQ(1u, posted(701).size());
        reply(701, -1, 9, 3);
        EXPECT_EQ(QStringList{refused}, notices());
        EXPECT_FALSE(grid->isTalkbackOn());
        EXPECT_FALSE(grid->singleCtrlBar()->isTalkOn());
        EXPECT_FALSE(grid->getSingleScreen(1)->isTalkOn());
        // The entries' texts and states are brought up to date here, not when the answer arrives,
        // so the menu has to be prepared before it is read.
        grid->prepareContextMenu();
        EXPECT_EQ(QStringLiteral("Open Talkback"), grid->menuAction(QStringLiteral("talk"))->text());
        EXPECT_TRUE(grid->menuAction(QStringLiteral("talk"))->isEnabled());
        // A second refusal that nobody asked for again tells nothing more.
        reply(701, -1, 9, 3);
        EXPECT_EQ(1, notices().size());
        recorder->clearPosts();
    }
}

TEST_F(TalkSoundMenu, AStartedTalkTellsNothing)
{
    makeGrid(4);
    playIn(1, channel(9, 3));
    grid->BindScreenCtrlBar(1);
    grid->talkbackSlot();
    reply(701, 1, 9, 3);
    EXPECT_TRUE(grid->isTalkbackOn());
    EXPECT_TRUE(notices().isEmpty());
    reply(702, 1, 9, 3);
    // The first 701 answer already settled this grid's own request. With none pending, even a
    // failure for the same device and channel is not its to tell.
    reply(701, -1, 9, 3);  // an answer to another grid's request
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(TalkSoundMenu, TheSliderValueSetByTheGridIsNoVolumeChange)
{
    makeGrid(4);
    playIn(1, channel(9, 3));
    grid->BindScreenCtrlBar(1);
    // Shows the slider for window 1 without starting the sound. Placing the slider at 0 must not
    // count as the user moving it.
    grid->volumeCtrlSlot(true, 1);
    EXPECT_TRUE(grid->volumeSlider()->isVisibleTo(grid.get()));
    EXPECT_EQ(0, grid->volumeSlider()->value());
    EXPECT_FALSE(grid->getSingleScreen(1)->isSoundOn());
    // From 0 to a positive value is a real change: it turns on both the window's sound state and
    // the bar's button.
    grid->volumeSlider()->setValue(40);
    EXPECT_TRUE(grid->getSingleScreen(1)->isSoundOn());
    EXPECT_TRUE(grid->singleCtrlBar()->isSoundOn());
    grid->volumeSlider()->setValue(0);
    EXPECT_FALSE(grid->getSingleScreen(1)->isSoundOn());
}

TEST_F(TalkSoundMenu, RaisingTheVolumeMovesTheChannelsSoundToThisWindow)
{
    makeGrid(4);
    playIn(1, channel(9, 3));
    playIn(2, channel(9, 3));
    grid->BindScreenCtrlBar(2);
    // Both windows play the same channel, so only the window handle tells who holds the sound.
    recorder->setSoundChannel(1, 1, 9, 2, grid->getSingleScreen(1)->getWndHandle());
    grid->volumeCtrlSlot(true, 2);
    // Taken after the slider is shown, so that only the close caused by raising the volume is
    // counted.
    const int closes = recorder->closeSoundCalls();
    grid->volumeSlider()->setValue(50);
    EXPECT_EQ(closes + 1, recorder->closeSoundCalls()) << "window 1's sound closes";
    EXPECT_TRUE(grid->getSingleScreen(2)->isSoundOn()) << "and reopens for window 2";
}

TEST_F(TalkSoundMenu, RaisingTheVolumeOnAnotherChannelOrPlaybackMovesTheSoundThere)
{
    struct Row
    {
        const char* what;
        int kind;  // of the play that holds the sound: 1 live, 2 playback
    };
    const Row rows[] = {{"live sound of window 1's channel", 1}, {"the playback sound of window 1", 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        makeGrid(4);
        playIn(1, channel(9, 3));
        playIn(2, channel(9, 4));
        // The window's own state is set by hand beside the recorder's, so that the later check can
        // see it go off.
        grid->getSingleScreen(1)->setSoundOn(true);
        // Window 1 holds the sound (Nexcore's channel 2 from 0 is channel 3).
        recorder->setSoundChannel(1, row.kind, 9, 2, grid->getSingleScreen(1)->getWndHandle());
        grid->BindScreenCtrlBar(2);
        grid->volumeCtrlSlot(true, 2);
        const int closes = recorder->closeSoundCalls();
        // The lists keep growing; mid() from the size taken here leaves just the entries added by
        // the slider.
        const int opens = recorder->openSoundDevices().size();
        const int volumes = recorder->volumeRequests().size();
        grid->volumeSlider()->setValue(40);
        EXPECT_EQ(closes + 1, recorder->closeSoundCalls()) << "window 1's sound closes";
        EXPECT_EQ(recorder->openSoundDevices().mid(opens), QStringList{QStringLiteral("9")}) << "window 2's opens";
        // Device, channel counted from 0, window handle, volume: window 2 plays channel 4 of
        // device 9, hence 9/3, and the slider gives 40.
        const QString request = QStringLiteral("9/3/%1/40").arg(static_cast<qlonglong>(grid->getSingleScreen(2)->getWndHandle()));
        EXPECT_EQ(recorder->volumeRequests().mid(volumes), QStringList{request}) << "at the slider's value";
        EXPECT_FALSE(grid->getSingleScreen(1)->isSoundOn());
        EXPECT_TRUE(grid->getSingleScreen(2)->isSoundOn());
        EXPECT_TRUE(grid->singleCtrlBar()->isSoundOn());
    }
}

TEST_F(TalkSoundMenu, TheSliderOpensAtTheVolumeOfTheSoundThisWindowHolds)
{
    makeGrid(4);
    playIn(1, channel(9, 3));
    playIn(2, channel(8, 1));
    recorder->setSoundChannel(1, 1, 9, 2, grid->getSingleScreen(1)->getWndHandle());
    // The other window's slider opens at 0: the sound is not its channel's.
    grid->BindScreenCtrlBar(2);
    grid->volumeCtrlSlot(true, 2);
    EXPECT_EQ(0, grid->volumeSlider()->value());
    EXPECT_FALSE(grid->singleCtrlBar()->isSoundOn());
    grid->volumeCtrlSlot(true, 2);  // hidden again
    // The window that holds it: the bar's sound button shows on when the bar comes to it.
    grid->BindScreenCtrlBar(1);
    grid->showBarSet(1);
    EXPECT_TRUE(grid->singleCtrlBar()->isSoundOn());
}

TEST_F(TalkSoundMenu, MenuEntriesFollowTheWindow)
{
    makeGrid(4);
    auto act = [this](const char* key) { return grid->menuAction(QLatin1String(key)); };
    // The text set at construction ends in a space. The prepared one further down does not, which
    // shows that preparing writes it anew.
    EXPECT_EQ(QStringLiteral("Open Platform "), act("ptz")->text()) << "until first prepared on a playing window";
    grid->BindScreenCtrlBar(2);
    grid->prepareContextMenu();
    for (const char* key : {"stopCur", "stream", "capture", "record", "ptz", "replay", "zoom", "talk", "scaleFill", "ivsOn"})
        EXPECT_FALSE(act(key)->isEnabled()) << key;
    EXPECT_FALSE(act("stopAll")->isEnabled());
    playIn(1, channel(9, 3));
    grid->BindScreenCtrlBar(2);
    grid->prepareContextMenu();
    // Stop-all depends on the whole grid, the other entries on the bound window alone, so the two
    // differ while window 2 is empty.
    EXPECT_TRUE(act("stopAll")->isEnabled()) << "another window plays";
    EXPECT_FALSE(act("stopCur")->isEnabled());
    grid->BindScreenCtrlBar(1);
    grid->prepareContextMenu();
    for (const char* key : {"stopCur", "stream", "capture", "record", "ptz", "replay", "zoom", "talk", "scaleFill", "ivsOn"})
        EXPECT_TRUE(act(key)->isEnabled()) << key;
    EXPECT_EQ(QStringLiteral("Open Platform"), act("ptz")->text());
    EXPECT_EQ(QStringLiteral("Open Record"), act("record")->text());
    EXPECT_EQ(QStringLiteral("Fullscreen"), act("fullScreen")->text());
    EXPECT_EQ(1, grid->getSelectedWnd());
    // Instant playback: only the picture entries and replay.
    grid->getSingleScreen(1)->setPlaybackPlaying(true);
    grid->prepareContextMenu();
    for (const char* key : {"capture", "replay", "zoom", "scaleFill", "ivsOn"})
        EXPECT_TRUE(act(key)->isEnabled()) << key;
    for (const char* key : {"stopCur", "stream", "record", "ptz", "talk"})
        EXPECT_FALSE(act(key)->isEnabled()) << key;
    EXPECT_EQ(QStringLiteral("Close Playback"), act("replay")->text());
    // The face-match grid has no stop-all and no full-screen entries.
    RealTimeScreen face;
    face.setMonitorId(99);
    // The check is on the menu's own list of actions, so an entry that exists but was not put into
    // the menu passes too.
    EXPECT_FALSE(face.contextMenu()->actions().contains(face.menuAction(QStringLiteral("stopAll"))));
    EXPECT_FALSE(face.contextMenu()->actions().contains(face.menuAction(QStringLiteral("fullScreen"))));
}

TEST_F(TalkSoundMenu, FluxLabelText)
{
    // 65536 * 8 / 1024 = 512, bytes turned into kilobits.
    EXPECT_EQ(QStringLiteral("Main: 512Kb/s ( 1920*1080 )"), RealTimeScreen::fluxLabelText(0, 65536, 1920, 1080));
    // 100 * 8 / 1024 is about 0.78 and is cut to 0, not rounded up to 1.
    EXPECT_EQ(QStringLiteral("Sub: 0Kb/s ( 352*288 )"), RealTimeScreen::fluxLabelText(1, 100, 352, 288));
    // A stream type other than main (0) and sub (1), here 2, gives no label, whatever the flow and
    // size.
    EXPECT_TRUE(RealTimeScreen::fluxLabelText(2, 65536, 1, 1).isEmpty());
}

// The map goes from window number to that window's state, and just the states are compared: record
// beats talk, talk beats play, play beats online. A channel shown in no window counts as online.
TEST(DeviceTreeMarks, AChannelTakesTheStrongestStateOfItsWindows)
{
    using M = QMap<int, E_CHANNEL_STATE>;
    EXPECT_EQ(CHANNEL_STATE_ONLINE, DeviceTree::strongestPlayState(M{}));
    EXPECT_EQ(CHANNEL_STATE_PLAY, DeviceTree::strongestPlayState(M{{3, CHANNEL_STATE_PLAY}}));
    EXPECT_EQ(CHANNEL_STATE_TALK, DeviceTree::strongestPlayState(M{{1, CHANNEL_STATE_PLAY}, {5, CHANNEL_STATE_TALK}}));
    // Record sits at the middle key, so taking the first or the last window's state would fail
    // here.
    EXPECT_EQ(CHANNEL_STATE_RECORD,
              DeviceTree::strongestPlayState(M{{1, CHANNEL_STATE_TALK}, {2, CHANNEL_STATE_RECORD}, {9, CHANNEL_STATE_PLAY}}));
    EXPECT_EQ(CHANNEL_STATE_ONLINE, DeviceTree::strongestPlayState(M{{4, CHANNEL_STATE_ONLINE}}));
}
