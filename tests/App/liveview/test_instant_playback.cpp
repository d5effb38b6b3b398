// Instant playback of a live window: the window's channel replays the minute before last
// (from 60 to 30 seconds ago) in the same window; a stale playback of the channel is stopped
// first; an empty window or a device that cannot be asked stays as it is.
#include "support/LiveViewFixture.h"

#include "SingleCtrlBar.h"

#include <QDateTime>
#include <QPushButton>

#include <cstring>

class InstantPlayback : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        CCommon::GetInstance()->SetLoginUser(QStringLiteral("operator"), QString(), 0x3FFF);
    }
    void TearDown() override
    {
        CCommon::GetInstance()->SetLoginUser(QStringLiteral("operator"), QString(), 0);
        LiveViewFixture::TearDown();
    }
    // The descriptor's start and end (seconds since 1970) and its first three words.
    struct Descriptor
    {
        int32_t head[3] = {};
        int64_t start = 0;
        int64_t end = 0;
    };
    // One second of the window's playback-time watch.
    static void tick(SingleScreen* w) { QMetaObject::invokeMethod(w, "playbackTimeSlot", Qt::DirectConnection); }
    static Descriptor read(const Dorv_Proto_t& r)
    {
        Descriptor d;
        std::memcpy(d.head, r.byExtra, sizeof d.head);
        std::memcpy(&d.start, r.byExtra + 16, sizeof d.start);
        std::memcpy(&d.end, r.byExtra + 24, sizeof d.end);
        return d;
    }
};

TEST_F(InstantPlayback, TheWindowReplaysItsChannelFromAMinuteAgoInPlaceOfTheLiveVideo)
{
    makeGrid(4);
    playIn(2, channel(9, 3, 1));
    SingleScreen* w = grid->getSingleScreen(2);
    ASSERT_TRUE(w->isPlaying());
    grid->BindScreenCtrlBar(2);
    recorder->clearPosts();

    const int64_t before = QDateTime::currentSecsSinceEpoch();
    grid->playbackSlot();
    const int64_t after = QDateTime::currentSecsSinceEpoch();

    const auto liveStops = posted(LOT_RealMonitor_StopRealPlay);
    ASSERT_EQ(1u, liveStops.size()) << "the live video of the window closes first";
    EXPECT_EQ(w->getWndHandle(), static_cast<intptr_t>(liveStops[0].nParam7));
    const auto starts = posted(LOT_Playback_StartPlayback);
    ASSERT_EQ(1u, starts.size());
    EXPECT_EQ(w->getWndHandle(), static_cast<intptr_t>(starts[0].nParam7)) << "the playback draws into the same window";
    EXPECT_EQ(2, starts[0].nParam2) << "channel 3, counted from 0";
    EXPECT_EQ(1, starts[0].nParam8) << "the window's stream type";
    EXPECT_STREQ("9", starts[0].szDevId);
    const Descriptor d = read(starts[0]);
    EXPECT_EQ(2, d.head[0]);
    EXPECT_EQ(1, d.head[1]);
    EXPECT_EQ(1, d.head[2]);
    EXPECT_GE(d.start, before - 60);
    EXPECT_LE(d.start, after - 60);
    EXPECT_EQ(d.start + 30, d.end);
    EXPECT_TRUE(posted(LOT_Playback_StopPlayback).empty()) << "no playback of the channel was open";

    EXPECT_TRUE(w->isPlaybackPlaying());
    EXPECT_EQ(1, w->getPlayState());
    EXPECT_EQ(3, w->getPlayData().wayNum);
    EXPECT_EQ(9, w->getPlayData().deviceId);
}

TEST_F(InstantPlayback, AStalePlaybackOfTheChannelIsStoppedBeforeTheNewOne)
{
    makeGrid(4);
    playIn(1, channel(9, 3, 0));
    grid->BindScreenCtrlBar(1);
    // The channel has a playback open, but the window's player reports nothing played.
    recorder->setChannelState(9, 2, 0, 1, 1, 0, 0);
    recorder->clearPosts();
    grid->playbackSlot();
    int stopAt = -1, startAt = -1, i = 0;
    for (const auto& p : recorder->posts()) {
        if (p.record.nMsgId == LOT_Playback_StopPlayback && stopAt < 0)
            stopAt = i;
        if (p.record.nMsgId == LOT_Playback_StartPlayback && startAt < 0)
            startAt = i;
        ++i;
    }
    ASSERT_GE(stopAt, 0) << "the stale playback is stopped";
    ASSERT_GE(startAt, 0);
    EXPECT_LT(stopAt, startAt);
    EXPECT_TRUE(grid->getSingleScreen(1)->isPlaybackPlaying());
}

TEST_F(InstantPlayback, AnEmptyWindowOrAnOfflineDeviceStartsNothing)
{
    makeGrid(4);
    grid->BindScreenCtrlBar(3);
    recorder->clearPosts();
    grid->playbackSlot();
    EXPECT_TRUE(posted(LOT_Playback_StartPlayback).empty()) << "an empty window has no channel to replay";
    EXPECT_FALSE(grid->getSingleScreen(3)->isPlaybackPlaying());

    playIn(1, channel(9, 3, 0));
    grid->BindScreenCtrlBar(1);
    recorder->setOnline(9, false);
    recorder->clearPosts();
    grid->playbackSlot();
    EXPECT_TRUE(posted(LOT_Playback_StartPlayback).empty()) << "the device is off line";
    EXPECT_EQ(0, grid->getSingleScreen(1)->getPlayState()) << "the window does not claim to play";
}

TEST_F(InstantPlayback, WithoutThePlaybackRightItIsRefusedAndTheLiveVideoStays)
{
    makeGrid(4);
    playIn(2, channel(9, 3, 1));
    SingleScreen* w = grid->getSingleScreen(2);
    grid->BindScreenCtrlBar(2);
    recorder->clearPosts();
    notices().clear();
    for (int rights : {0x1, 0x3FFF & ~0x2}) {
        SCOPED_TRACE(rights);
        CCommon::GetInstance()->SetLoginUser(QStringLiteral("viewer"), QString(), rights);
        grid->playbackSlot();
        grid->playbackSlot(true, 2);  // the bar's instant playback button
    }
    const QString refused = QStringLiteral("Has no enough right!");
    EXPECT_EQ((QStringList{refused, refused, refused, refused}), notices());
    EXPECT_TRUE(posted(LOT_Playback_StartPlayback).empty());
    EXPECT_TRUE(posted(LOT_RealMonitor_StopRealPlay).empty()) << "the live video keeps playing";
    EXPECT_TRUE(w->isLivePlaying());
}

// However the replay ends — its play time stalls, thirty seconds have played, the device
// refuses it, or the operator asks for it again while it plays — the window closes the
// playback and opens its channel live again, in the stream it had, into the same surface.
TEST_F(InstantPlayback, TheWindowReturnsToItsLiveVideoWhenTheReplayEnds)
{
    enum End { Stalls, PlayedOut, Refused, ClickedAgain };
    struct Case { const char* what; End end; };
    const Case cases[] = {
        {"the play time stalls", Stalls},
        {"thirty seconds have played", PlayedOut},
        {"the device refuses the replay", Refused},
        {"instant replay chosen again", ClickedAgain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeGrid(4);
        playIn(2, channel(9, 3, 1, 5));
        SingleScreen* w = grid->getSingleScreen(2);
        const intptr_t hwd = w->getWndHandle();
        grid->BindScreenCtrlBar(2);
        grid->playbackSlot();
        ASSERT_TRUE(w->isPlaybackPlaying());
        if (c.end != Refused) {
            reply(LOT_Playback_StartPlayback, 1, 9, 3, hwd);
            ASSERT_TRUE(grid->singleCtrlBar()->isPlaybackOn());
            ASSERT_EQ(1, w->windowMode());
        }
        recorder->clearPosts();
        switch (c.end) {
        case Stalls:
            for (int second = 0; second < 5; ++second)
                tick(w);
            break;
        case PlayedOut:
            for (int64_t t : {1000, 1010, 1020, 1031}) {
                Dorv_Proto_t notice{};
                notice.nMsgId = LOT_Playback_PlayTimeNotice;
                notice.nParam7 = hwd;
                notice.llValue2 = t;
                deliver(notice);
                tick(w);
            }
            break;
        case Refused:
            reply(LOT_Playback_StartPlayback, 0, 9, 3, hwd);
            break;
        case ClickedAgain:
            recorder->setChannelState(9, 2, 1, 0, 1, 0, 0);
            recorder->scriptPlayStatus(hwd, {3, 0, 0, 0, 0, 1});
            grid->playbackSlot();
            break;
        }
        QStringList order;
        for (const auto& p : recorder->posts()) {
            const Dorv_Proto_t& r = p.record;
            if (r.nMsgId == LOT_Playback_StopPlayback) {
                order << QStringLiteral("stop playback");
                EXPECT_EQ(hwd, static_cast<intptr_t>(r.nParam7));
            } else if (r.nMsgId == LOT_RealMonitor_StartRealPlay) {
                order << QStringLiteral("open live %1").arg(r.nParam2);
                EXPECT_EQ(hwd, static_cast<intptr_t>(r.nParam7));
                EXPECT_EQ(2, r.nParam3);
                EXPECT_STREQ("9", r.szDevId);
            } else if (r.nMsgId == LOT_Playback_StartPlayback) {
                order << QStringLiteral("start playback");
            }
        }
        EXPECT_EQ((QStringList{QStringLiteral("stop playback"), QStringLiteral("open live 1")}), order);
        EXPECT_TRUE(w->isLivePlaying());
        EXPECT_FALSE(w->isPlaybackPlaying());
        EXPECT_EQ(0, w->windowMode());
        EXPECT_EQ(2, w->getPlayState());
        EXPECT_EQ(SingleScreen::VideoLoading, w->getNoticeState());
        const PLAYDATA pd = w->getPlayData();
        EXPECT_EQ(9, pd.deviceId);
        EXPECT_EQ(3, pd.wayNum);
        EXPECT_EQ(1, pd.bitType);
        EXPECT_EQ(5, pd.groupId);
        EXPECT_FALSE(grid->singleCtrlBar()->isPlaybackOn()) << "the bar's replay button is off again";
        // The pointer over the window brings its bar back with the live window's buttons.
        grid->showBarSet(2);
        SingleCtrlBar* bar = grid->singleCtrlBar();
        ASSERT_TRUE(bar->isVisible());
        for (auto button : {SingleCtrlBar::Ptz, SingleCtrlBar::Record, SingleCtrlBar::Sound, SingleCtrlBar::Talk})
            EXPECT_TRUE(bar->button(button)->isVisibleTo(bar)) << button;
    }
}

// While a plan view tours, the replaying window is kept out of the tour and handed back to
// it once it is live again; without a tour nothing is reported.
TEST_F(InstantPlayback, WhileTouringTheWindowIsBusyDuringTheReplayAndFreeAfterIt)
{
    makeGrid(4);
    playIn(3, channel(9, 3, 0));
    SingleScreen* w = grid->getSingleScreen(3);
    grid->setPolling(true);
    w->setRotationAllowed(true);
    grid->BindScreenCtrlBar(3);
    grid->playbackSlot();
    EXPECT_FALSE(w->isRotationAllowed()) << "the tour leaves the replaying window alone";
    grid->closePlaybackTimeSlot(3);
    EXPECT_TRUE(w->isRotationAllowed());
    EXPECT_TRUE(w->isLivePlaying());
}

// The device went off line during the replay: the playback closes and the window, which
// cannot open its live video again, shows itself stopped instead of loading for ever.
TEST_F(InstantPlayback, AReplayEndingOnAnOfflineDeviceLeavesTheWindowStopped)
{
    makeGrid(4);
    playIn(3, channel(9, 3, 0));
    SingleScreen* w = grid->getSingleScreen(3);
    grid->BindScreenCtrlBar(3);
    grid->playbackSlot();
    ASSERT_TRUE(w->isPlaybackPlaying());
    recorder->setOnline(9, false);
    recorder->clearPosts();
    grid->closePlaybackTimeSlot(3);
    EXPECT_TRUE(posted(LOT_RealMonitor_StartRealPlay).empty());
    EXPECT_FALSE(w->isPlaying());
    EXPECT_EQ(0, w->getPlayState());
    EXPECT_FALSE(w->isNoticeVisible());
    EXPECT_NE(SingleScreen::VideoLoading, w->getNoticeState());
}
