// Channels into windows: the stream rule, the advance of the selection, group drops, the
// drag texts and the play-state read-out.
#include "support/LiveViewFixture.h"

#include "CDevManager.h"
#include "DeviceRecords.h"
#include "LivePushVideoGrid.h"
#include "RecordText.h"
#include "WaitFor.h"
#include "alarm/PushVideoParts.h"
#include "alarm/PushVideoWindow.h"

#include <QSignalSpy>
#include <QTemporaryDir>

class PlayingChannels : public LiveViewFixture
{
protected:
    // A group with `count` video channels spread over devices 1 and 2 (and one alarm input).
    void addGroup(int groupId, int count)
    {
        GroupRecord g;
        g.groupId = groupId;
        g.name = QStringLiteral("G%1").arg(groupId);
        for (int i = 0; i < count; ++i) {
            ChannelRecord c;
            c.myGroup = groupId;
            c.myDevice = i < count / 2 ? 1 : 2;
            c.waynum = i + 1;
            c.style = 1;
            g.channels[c.myDevice].append(c);
        }
        ChannelRecord alarm;
        alarm.myGroup = groupId;
        alarm.myDevice = 1;
        alarm.waynum = 1;
        alarm.style = 2;
        g.channels[1].append(alarm);
        CDevManager::GetInstance()->AddGroup(g);
    }
};

TEST_F(PlayingChannels, StreamRuleAndAdvance)
{
    struct Case { int split; int window; bool maximise; int expectedStream; int expectedSelection; };
    const Case cases[] = {
        {9, 3, false, 1, 4},  // more windows than 4: sub stream, selection moves on
        {9, 9, false, 1, 9},  // the last window keeps the selection
        {4, 2, false, 0, 3},  // four windows: the stream given
        {9, 1, true, 0, 1},   // a maximised window keeps the stream given
    };
    for (const Case& c : cases) {
        makeGrid(c.split);
        recorder->clearPosts();
        grid->setSelectedWnd(c.window);
        if (c.maximise)
            grid->showSingleMaxSlot(c.window);
        grid->doubleClickPlaySlot(channel(3, 7, 0));
        const auto opens = posted(201);
        ASSERT_EQ(1u, opens.size()) << c.split << "/" << c.window;
        EXPECT_EQ(c.expectedStream, opens[0].nParam2) << c.split << "/" << c.window;
        EXPECT_EQ(6, opens[0].nParam3);
        EXPECT_EQ(grid->getSingleScreen(c.window)->getWndHandle(), static_cast<intptr_t>(opens[0].nParam7));
        EXPECT_EQ(c.expectedSelection, grid->getSelectedWnd()) << c.split << "/" << c.window;
        EXPECT_EQ(SingleScreen::VideoLoading, grid->getSingleScreen(c.window)->getNoticeState());
    }
}

TEST_F(PlayingChannels, OfflineDevicesAreRefusedAndTheWindowStaysStopped)
{
    makeGrid(4);
    recorder->setOnline(5, false);
    playIn(1, channel(5, 1));
    EXPECT_TRUE(posted(201).empty());
    EXPECT_EQ(0, grid->getSingleScreen(1)->getPlayState());
    EXPECT_FALSE(grid->getSingleScreen(1)->isPlaying());
}

TEST_F(PlayingChannels, GroupDropsFillFreeWindowsAndGrowTheSplit)
{
    addGroup(21, 12);
    makeGrid(4);
    playIn(1, channel(1, 100));
    playIn(2, channel(1, 101));
    recorder->clearPosts();
    grid->dragGroupPlaySlot(3, 21);
    EXPECT_EQ(16, grid->getScreenNum());
    const auto opens = posted(201);
    ASSERT_EQ(12u, opens.size());
    for (int i = 3; i <= 14; ++i)
        EXPECT_TRUE(grid->getSingleScreen(i)->isLivePlaying()) << i;
    EXPECT_FALSE(grid->getSingleScreen(15)->isPlaying());
    EXPECT_EQ(21, grid->getSingleScreen(3)->getPlayData().groupId);
    for (const auto& r : opens)
        EXPECT_EQ(1, r.nParam2) << "sixteen windows: sub streams";

    addGroup(22, 70);
    makeGrid(4);
    recorder->clearPosts();
    grid->dragGroupPlaySlot(1, 22);
    EXPECT_EQ(64, grid->getScreenNum());
    EXPECT_EQ(64u, posted(201).size()) << "cut to 64 from the end";
    for (const auto& r : posted(201))
        EXPECT_EQ(1, r.nParam2);
}

TEST_F(PlayingChannels, DragTextsByKindAndLength)
{
    makeGrid(4);
    SingleScreen* w = grid->getSingleScreen(2);
    QSignalSpy group(w, &SingleScreen::playGroupVideo);
    QSignalSpy play(w, &SingleScreen::playdataSignal);
    w->handleDropText(QStringLiteral("0000070000030000050")); // a group
    ASSERT_EQ(1, group.count());
    EXPECT_EQ(2, group.at(0).at(0).toInt());
    EXPECT_EQ(7, group.at(0).at(1).toInt());
    w->handleDropText(QStringLiteral("0000070000030000051")); // a channel
    ASSERT_EQ(1, play.count());
    const PLAYDATA d = play.at(0).at(0).value<PLAYDATA>();
    EXPECT_EQ(3, d.deviceId);
    EXPECT_EQ(5, d.wayNum);
    EXPECT_EQ(7, d.groupId);
    EXPECT_EQ(2, d.winIndex);
    EXPECT_TRUE(play.at(0).at(1).toBool());
    for (const char* bad : {"000007000003000005", "00000700000300000512", "0000070000030000052", "00000x0000030000051"})
        w->handleDropText(QString::fromLatin1(bad));
    EXPECT_EQ(1, group.count());
    EXPECT_EQ(1, play.count());
    // A window that is opening ignores channel drops.
    w->setPlayState(1);
    w->handleDropText(QStringLiteral("0000070000030000051"));
    EXPECT_EQ(1, play.count());
}

TEST_F(PlayingChannels, PlayStatesOfAChannelByWindow)
{
    makeGrid(4);
    playIn(1, channel(2, 3));
    playIn(3, channel(2, 3));
    grid->getSingleScreen(1)->setRecording(true);
    grid->getSingleScreen(3)->setPlayState(1);
    QMap<int, E_CHANNEL_STATE> states;
    grid->getPlayState(2, 3, states);
    ASSERT_EQ(2, states.size());
    EXPECT_EQ(CHANNEL_STATE_RECORD, states.value(1));
    EXPECT_EQ(CHANNEL_STATE_ONLINE, states.value(3));
    grid->getSingleScreen(3)->setPlayState(2);
    grid->getSingleScreen(3)->setTalkOn(true);
    states.clear();
    grid->getPlayState(2, 3, states);
    EXPECT_EQ(CHANNEL_STATE_TALK, states.value(3));
}

TEST_F(PlayingChannels, TheSelectedWindowAnswersForItsChannelBeforeAnEarlierOne)
{
    makeGrid(4);
    playIn(1, channel(2, 3, 0));
    playIn(3, channel(2, 3, 1));
    grid->setSelectedWnd(3);
    int stream = -1;
    grid->selectChannelSlot(1, 2, 3, &stream);
    EXPECT_EQ(3, grid->getSelectedWnd()) << "the selection stays on a window that shows the channel";
    EXPECT_EQ(1, stream) << "the stream of the selected window";

    // A selected window that shows another channel hands the selection to the first one.
    grid->setSelectedWnd(2);
    playIn(2, channel(4, 1, 0));
    grid->setSelectedWnd(2);
    stream = -1;
    grid->selectChannelSlot(1, 2, 3, &stream);
    EXPECT_EQ(1, grid->getSelectedWnd());
    EXPECT_EQ(0, stream);

    // No window shows the channel: nothing changes.
    stream = -1;
    grid->selectChannelSlot(1, 7, 7, &stream);
    EXPECT_EQ(1, grid->getSelectedWnd());
    EXPECT_EQ(-1, stream);
}

TEST_F(PlayingChannels, ABoundChannelTakesItsGroupAndAMainOrSubStream)
{
    DeviceRecord d;
    d.deviceId = 6;
    d.name = QStringLiteral("Cam6");
    d.ip = QStringLiteral("127.0.0.1");
    d.port = 8006;
    d.devclass = 1;
    d.addingMode = 1;
    d.myGroup = 31;
    d.videoInNum = 2;
    CDevManager::GetInstance()->AddDevice(d, true);
    GroupRecord g;
    g.groupId = 31;
    g.name = QStringLiteral("G31");
    ChannelRecord c;
    c.myGroup = 31;
    c.myDevice = 6;
    c.waynum = 2;
    c.style = 1;
    g.channels[6].append(c);
    CDevManager::GetInstance()->AddGroup(g);

    makeGrid(4);
    struct Case { int index; int device; int channel; int flag; bool bound; int bitType; int groupId; };
    const Case cases[] = {
        {2, 6, 2, 0, true, 0, 31},  // a known channel: its group
        {3, 6, 2, 2, true, 1, 31},  // any positive flag is the sub stream
        {4, 8, 1, 1, true, 1, 0},   // an unknown channel: no group
        {5, 6, 2, 0, false, 0, 0},  // beyond the split: nothing bound
    };
    for (const Case& k : cases) {
        grid->setWndPlayData(k.index, k.device, k.channel, k.flag);
        SingleScreen* w = nullptr;
        for (SingleScreen* s : grid->windows()) {
            if (s->getIndex() == k.index)
                w = s;
        }
        if (!k.bound) {
            EXPECT_TRUE(w == nullptr || w->getPlayData().deviceId == 0) << k.index;
            continue;
        }
        ASSERT_NE(nullptr, w) << k.index;
        const PLAYDATA pd = w->getPlayData();
        EXPECT_EQ(k.device, pd.deviceId) << k.index;
        EXPECT_EQ(k.channel, pd.wayNum) << k.index;
        EXPECT_EQ(k.bitType, pd.bitType) << k.index;
        EXPECT_EQ(k.groupId, pd.groupId) << k.index;
        EXPECT_EQ(k.index, pd.winIndex) << k.index;
        EXPECT_FALSE(w->isPlaying()) << k.index;
    }
}

// After Stop All Play a group dropped on window 1 of a 9-split fills 64 windows. Each takes
// its notice down when its first pictures arrive: those of the nine windows shown before the
// drop as well as the 55 it brings up.
TEST_F(PlayingChannels, AfterStopAllEveryWindowOfADroppedGroupDropsItsNoticeAtItsFirstPictures)
{
    SingleScreen::setFluxSource([](intptr_t, int, int, int* type, int* flux) {
        *type = 1;
        *flux = 4096;
        return 0;
    });
    addGroup(23, 72);
    makeGrid(9);
    playIn(1, channel(1, 100));
    playIn(4, channel(2, 101));
    grid->closeAllVideoSlot();
    grid->dragGroupPlaySlot(1, 23);
    ASSERT_EQ(64, grid->getScreenNum());
    // The event loop lays the windows out and runs the delayed notices.
    ASSERT_TRUE(testsupport::waitFor([&] {
        for (int i = 1; i <= 64; ++i) {
            if (!grid->getSingleScreen(i)->isNoticeVisible())
                return false;
        }
        return true;
    })) << "every window shows its loading notice while it waits for its first pictures";
    for (int i = 1; i <= 64; ++i) {
        SingleScreen* w = grid->getSingleScreen(i);
        reply(201, 1, w->getPlayData().deviceId, w->getPlayData().wayNum, w->getWndHandle());
    }
    for (int i = 1; i <= 64; ++i)
        grid->getSingleScreen(i)->fluxTimeSlot();
    QCoreApplication::processEvents();
    QStringList noticed;
    for (int i = 1; i <= 64; ++i) {
        SingleScreen* w = grid->getSingleScreen(i);
        if (w->isNoticeVisible() || w->getNoticeState() != SingleScreen::NoNotice)
            noticed << QString::number(i);
        EXPECT_FALSE(w->surface()->updatesEnabled()) << "window " << i << ": only the player draws its surface";
    }
    EXPECT_TRUE(noticed.isEmpty()) << "windows with their notice: " << noticed.join(QLatin1Char(',')).toStdString();
    SingleScreen::setFluxSource(nullptr);
}

// A pushed channel plays in the selected window by the stream rule, moves the selection on,
// and, when asked, records locally into the configured video folder for the given time,
// unless the channel already records.
TEST_F(PlayingChannels, PushedChannelsPlayInTheSelectedWindowAndRecordWhenAsked)
{
    QTemporaryDir videos;
    ASSERT_TRUE(videos.isValid());
    {
        QSettings settings(programDir.path() + QStringLiteral("/config.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("FilePath/videofile"), videos.path());
    }
    struct Case {
        const char* what;
        int split, selected;
        bool maximise, record, alreadyRecording, online;
        int stream, selection;
        bool recorded;
    };
    const Case cases[] = {
        {"nine windows: sub stream, recorded", 9, 3, false, true, false, true, 1, 4, true},
        {"the last window keeps the selection", 9, 9, false, true, false, true, 1, 9, true},
        {"four windows: the given stream, no recording asked", 4, 2, false, false, false, true, 0, 3, false},
        {"a maximised window keeps the given stream and the selection", 9, 5, true, true, false, true, 0, 5, true},
        {"the channel records already", 9, 3, false, true, true, true, 1, 4, false},
        {"an offline device opens and records nothing", 9, 3, false, true, false, false, -1, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeGrid(c.split);
        grid->setSelectedWnd(c.selected);
        if (c.maximise)
            grid->showSingleMaxSlot(c.selected);
        recorder->setOnline(7, c.online);
        recorder->setChannelState(7, 3, 0, 0, 0, c.alreadyRecording ? 1 : 0, 0);
        recorder->clearPosts();
        PLAYDATA pushed = channel(7, 4, 0, 2);
        pushed.winIndex = 0;  // the push names no window
        grid->pvPlay(pushed, 15, c.record);
        SingleScreen* w = grid->getSingleScreen(c.selected);
        const auto opens = posted(LOT_RealMonitor_StartRealPlay);
        if (c.stream < 0) {
            EXPECT_TRUE(opens.empty());
            EXPECT_FALSE(w->isPlaying());
        } else {
            ASSERT_EQ(1u, opens.size());
            EXPECT_EQ(c.stream, opens[0].nParam2);
            EXPECT_EQ(3, opens[0].nParam3);
            EXPECT_EQ(w->getWndHandle(), static_cast<intptr_t>(opens[0].nParam7));
            EXPECT_TRUE(w->isLivePlaying());
            EXPECT_EQ(c.selected, w->getPlayData().winIndex);
        }
        EXPECT_EQ(c.selection, grid->getSelectedWnd());
        const auto records = posted(LOT_RealMonitor_StartRealRecord);
        if (!c.recorded) {
            EXPECT_TRUE(records.empty());
            continue;
        }
        ASSERT_EQ(1u, records.size());
        EXPECT_EQ(3, records[0].nParam2) << "channel 4, counted from 0";
        EXPECT_EQ(c.stream, records[0].nParam7) << "the stream the window plays";
        EXPECT_EQ(15, records[0].nParam8) << "the recording time of the push";
        EXPECT_STREQ("7", records[0].szDevId);
        EXPECT_EQ(videos.path(), RecordText::get(records[0].szText));
        bool askedMain = false;
        for (const auto& q : recorder->channelStateQueries())
            askedMain = askedMain || (q.devId == QLatin1String("7") && q.channel == 3 && q.streamType == 0);
        EXPECT_TRUE(askedMain) << "the recording state is asked of the main stream";
    }
}

TEST_F(PlayingChannels, APushToAWindowThatIsOpeningIsIgnored)
{
    makeGrid(4);
    playIn(2, channel(1, 1));
    grid->setSelectedWnd(2);
    grid->getSingleScreen(2)->setPlayState(1);
    recorder->clearPosts();
    grid->pvPlay(channel(7, 4), 15, true);
    EXPECT_TRUE(recorder->posts().empty()) << "the window's own open is still under way";
    EXPECT_EQ(1, grid->getSingleScreen(2)->getPlayData().wayNum);
    EXPECT_EQ(2, grid->getSelectedWnd());
}

// The alarm push window's requests reach the live grid it holds: two pushes fill windows 1
// and 2 in the main stream of a four-window grid, and the one that asks records.
TEST_F(PlayingChannels, TheAlarmPushWindowPlaysItsChannelsOneWindowAfterAnother)
{
    installLivePushVideoGrid();
    {
        PushVideoWindow window;
        window.resize(1000, 600);
        window.show();
        auto* screen = window.findChild<RealTimeScreen*>();
        ASSERT_NE(nullptr, screen);
        EXPECT_EQ(4, screen->getScreenNum());
        recorder->clearPosts();
        emit window.signalPvPlay(channel(7, 4, 0, 2), 20, true);
        emit window.signalPvPlay(channel(8, 1, 0, 2), 20, false);
        const auto opens = posted(LOT_RealMonitor_StartRealPlay);
        ASSERT_EQ(2u, opens.size());
        EXPECT_EQ(screen->getWndHandle(1), static_cast<intptr_t>(opens[0].nParam7));
        EXPECT_STREQ("7", opens[0].szDevId);
        EXPECT_EQ(screen->getWndHandle(2), static_cast<intptr_t>(opens[1].nParam7));
        EXPECT_STREQ("8", opens[1].szDevId);
        for (const auto& r : opens)
            EXPECT_EQ(0, r.nParam2);
        EXPECT_EQ(3, screen->getSelectedWnd());
        const auto records = posted(LOT_RealMonitor_StartRealRecord);
        ASSERT_EQ(1u, records.size());
        EXPECT_STREQ("7", records[0].szDevId);
        EXPECT_EQ(20, records[0].nParam8);
    }
    PushVideoGrid::setFactory({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
