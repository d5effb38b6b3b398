// The playback controller: search replies, distribution, device loss, the stalled-stream
// tick, synchronous play, plan views and day paging.
#include "support/PlaybackFixture.h"

#include "CDevManager.h"
#include "ChannelWindowWidget.h"
#include "DeviceVideoWidget.h"
#include "PlayControlSlider.h"
#include "tabwidget/TabWidget.h"
#include "SingleScreen.h"
#include "WindowLogInfoWidget.h"
#include "busy/BusyWidget.h"
#include "planview/PlanViewDatabase.h"
#include "planview/PlanViewRecords.h"
#include "timeinput/ZTimeEdit.h"
#include "MainWindowAccess.h"

#include <QLabel>
#include <QMetaMethod>

namespace {
const QDate D(2026, 3, 10);
}

// The first showing of the page, before any close has reset it, already has window 1 and
// time-line row 1 selected, the device tab's bar and page, and no notice in any window.
TEST_F(PlaybackFixture, AFreshPageHasWindowOneAndRowOneSelected)
{
    PlaybackWidget fresh;
    // The rows hold their selection counted from 0: row 1 is 0, none is -1.
    EXPECT_EQ(fresh.timeLine()->rows()->bars()->selectedRow(), 0);
    EXPECT_EQ(fresh.timeLine()->rows()->names()->selectedRow(), 0);
    EXPECT_EQ(fresh.monitor()->getSelectedWnd(), 1);
    EXPECT_EQ(fresh.monitor()->getScreenNum(), 4);
    for (int w = 1; w <= fresh.monitor()->getScreenNum(); ++w) {
        SingleScreen* screen = fresh.monitor()->getSingleScreen(w);
        ASSERT_NE(screen, nullptr) << w;
        EXPECT_EQ(screen->getNoticeState(), 2) << w;
        EXPECT_FALSE(screen->isNoticeVisible()) << w;
    }
}

namespace {
// Stands for the shell's main window, which the page reaches through the global pointer.
class ResizingMainWindow : public QWidget
{
    Q_OBJECT
public:
    bool isFollowed() const { return isSignalConnected(QMetaMethod::fromSignal(&ResizingMainWindow::signalWindowResized)); }
signals:
    void signalWindowResized();
};
} // namespace

TEST_F(PlaybackFixture, ThePageFollowsTheMainWindowsResizes)
{
    ResizingMainWindow mainWindow;
    orvane::setMainWindow(&mainWindow);
    {
        PlaybackWidget fresh;
        EXPECT_TRUE(mainWindow.isFollowed());
    }
    orvane::setMainWindow(nullptr);
}

TEST_F(PlaybackFixture, PagedRepliesFillOneWindowListAndTheClosingReplyCountsOnce)
{
    search({{1, 1}}, secs(D, QTime(0, 0)), secs(D, QTime(23, 59, 59)));
    EXPECT_EQ(page->pendingSearches(), 1);
    EXPECT_TRUE(page->hasSearchedRecord());
    ASSERT_EQ(posted(501).size(), 1u);
    const auto pageOf = [&](int first, int count) {
        QList<QPair<int64_t, int64_t>> spans;
        for (int i = first; i < first + count; ++i)
            spans << qMakePair(secs(D, QTime(0, 0)) + i * 300, secs(D, QTime(0, 0)) + i * 300 + 200);
        return spans;
    };
    reply(1, 1, pageOf(0, 100));
    reply(1, 1, pageOf(100, 100));
    reply(1, 1, pageOf(200, 50));
    EXPECT_EQ(page->pendingSearches(), 1);
    EXPECT_TRUE(page->hasSearchedRecord());
    closingReply(1, 1);
    EXPECT_EQ(page->recordsOf(QStringLiteral("1,1,1")).size(), 250);
    EXPECT_EQ(page->pendingSearches(), 0);
    EXPECT_FALSE(page->hasSearchedRecord());
    EXPECT_EQ(posted(502).size(), 1u);
    EXPECT_EQ(line()->rows()->bars()->segments(1).size(), 250);
}

TEST_F(PlaybackFixture, ARecordStartingBeforeTheSearchShowsFromTheSearchStart)
{
    search({{1, 1}}, secs(D, QTime(8, 0)), secs(D, QTime(23, 59, 59)));
    reply(1, 1, {{secs(D, QTime(7, 0)), secs(D, QTime(9, 0))}});
    EXPECT_EQ(page->recordsOf(QStringLiteral("1,1,1")).first().startTime, secs(D, QTime(8, 0)));
}

TEST_F(PlaybackFixture, AReplyNoWindowWaitsForIsDroppedAndClearsNothing)
{
    search({{1, 1}, {1, 3}}, secs(D, QTime(0, 0)), secs(D, QTime(23, 59, 59)));
    reply(1, 1, {{secs(D, QTime(8, 0)), secs(D, QTime(9, 30))}});
    closingReply(1, 1);
    // An earlier search's channel 2 answers late.
    reply(1, 2, {{secs(D, QTime(10, 0)), secs(D, QTime(11, 0))}});
    EXPECT_TRUE(page->recordsOf(QStringLiteral("1,2,0")).isEmpty());
    EXPECT_EQ(page->recordListCount(), 1);
    EXPECT_EQ(line()->rows()->bars()->segments(1).size(), 1);
    closingReply(1, 2);
    EXPECT_EQ(page->pendingSearches(), 1);
}

TEST_F(PlaybackFixture, DistributionUsesTheSearchThatWasSentNotThePanelsInputs)
{
    search({{1, 1}}, secs(D, QTime(0, 0)), secs(D, QTime(23, 59, 59)));
    // The operator changes the panel's range meanwhile.
    page->devicePanel()->timeEdit()->setStartTime(QDateTime(D.addDays(5), QTime(0, 0)));
    page->devicePanel()->timeEdit()->setStopTime(QDateTime(D.addDays(6), QTime(0, 0)));
    reply(1, 1, {{secs(D, QTime(8, 0)), secs(D, QTime(9, 30))}});
    EXPECT_EQ(line()->currentDay(), D);
    EXPECT_EQ(line()->rows()->bars()->segments(1).size(), 1);
}

TEST_F(PlaybackFixture, AWindowWithoutRecordsShowsTheNoRecordNotice)
{
    search({{1, 1}, {1, 2}}, secs(D, QTime(0, 0)), secs(D, QTime(23, 59, 59)));
    reply(1, 1, {{secs(D, QTime(8, 0)), secs(D, QTime(9, 30))}});
    closingReply(1, 1);
    closingReply(1, 2);
    SingleScreen* second = grid()->getSingleScreen(2);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isNoticeVisible());
    EXPECT_FALSE(grid()->getSingleScreen(1)->isNoticeVisible());
    EXPECT_FALSE(page->hasSearchedRecord());
}

TEST_F(PlaybackFixture, DeviceLossClearsOnlyThatDevicesWindows)
{
    search({{1, 1}, {2, 1}}, secs(D, QTime(0, 0)), secs(D, QTime(23, 59, 59)));
    reply(1, 1, {{secs(D, QTime(8, 0)), secs(D, QTime(9, 30))}});
    reply(2, 1, {{secs(D, QTime(10, 0)), secs(D, QTime(11, 0))}});
    // Another device's login state changes while device 1 stays on line: nothing goes.
    emit CDevManager::GetInstance()->signalDeviceChange(1, 1);
    emit CDevManager::GetInstance()->signalDeviceChange(2, 0);
    EXPECT_EQ(page->recordListCount(), 2);
    EXPECT_EQ(line()->rows()->bars()->segments(1).size(), 1);
    // Device 1 goes off line.
    recorder->setOnline(1, false);
    emit CDevManager::GetInstance()->signalDeviceChange(1, 1);
    EXPECT_TRUE(page->recordsOf(QStringLiteral("1,1,1")).isEmpty());
    EXPECT_EQ(page->recordsOf(QStringLiteral("2,1,2")).size(), 1);
    EXPECT_TRUE(line()->rows()->bars()->segments(1).isEmpty());
    EXPECT_EQ(line()->rows()->bars()->segments(2).size(), 1);
    // A deleted device clears even while its state still reads on line.
    emit CDevManager::GetInstance()->signalDeviceChange(2, 2);
    EXPECT_TRUE(page->recordsOf(QStringLiteral("2,1,2")).isEmpty());
}

TEST_F(PlaybackFixture, PlayTimesTravelInSixtyFourBits)
{
    const intptr_t hwnd = grid()->getWndHandle(1);
    ASSERT_GT(hwnd, 0);
    const int64_t late = 5000000000LL; // beyond 2038
    playTimeNotice(hwnd, late);
    EXPECT_EQ(common->GetNoticedPlayTime(hwnd), late);
    ASSERT_EQ(common->SyncPlayback(1, hwnd, 1, late), 0);
    ASSERT_FALSE(posted(506).empty());
    EXPECT_EQ(posted(506).back().llValue2, late);
}

TEST_F(PlaybackFixture, AStalledStreamStopsAfterThirtySecondsWithItsMessage)
{
    search({{1, 1}}, secs(D, QTime(0, 0)), secs(D, QTime(23, 59, 59)));
    reply(1, 1, {{secs(D, QTime(8, 0)), secs(D, QTime(9, 30))}});
    closingReply(1, 1);
    grid()->setSelectedWnd(1);
    const intptr_t hwnd = grid()->getWndHandle(0);
    playing({hwnd});
    playTimeNotice(hwnd, secs(D, QTime(8, 30)));
    page->onSlotPlayTimeUpdate();
    now += 20;
    page->onSlotPlayTimeUpdate();
    EXPECT_TRUE(posted(505).empty());
    now += 11; // 31 seconds without a new play time
    page->onSlotPlayTimeUpdate();
    EXPECT_EQ(posted(505).size(), 1u);
    // The box comes after the slot has returned.
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_TRUE(waitFor([] { return notices().contains(QStringLiteral("The stream has been interrupted")); }))
        << notices().join(QLatin1Char('|')).toStdString();
}

TEST_F(PlaybackFixture, AMovingPlayTimeNeverStalls)
{
    search({{1, 1}}, secs(D, QTime(0, 0)), secs(D, QTime(23, 59, 59)));
    reply(1, 1, {{secs(D, QTime(8, 0)), secs(D, QTime(9, 30))}});
    grid()->setSelectedWnd(1);
    const intptr_t hwnd = grid()->getWndHandle(0);
    playing({hwnd});
    for (int i = 0; i < 5; ++i) {
        playTimeNotice(hwnd, secs(D, QTime(8, 30)) + i * 20);
        now += 20;
        page->onSlotPlayTimeUpdate();
    }
    EXPECT_TRUE(posted(505).empty());
    EXPECT_EQ(line()->rows()->bars()->playTime(), QDateTime::fromSecsSinceEpoch(secs(D, QTime(8, 30)) + 80));
}

TEST_F(PlaybackFixture, SyncBeforeAnyPlayTimeStartsTheOthersAtThePickedTime)
{
    search({{1, 1}, {1, 2}, {1, 3}}, secs(D, QTime(0, 0)), secs(D, QTime(23, 59, 59)));
    reply(1, 1, {{secs(D, QTime(8, 0)), secs(D, QTime(9, 30))}});
    reply(1, 3, {{secs(D, QTime(0, 0)), secs(D, QTime(23, 59, 59))}});
    closingReply(1, 2);
    grid()->setSelectedWnd(3);
    page->onSlotSelectedTime(QDateTime(D, QTime(8, 30)));
    const intptr_t reference = grid()->getWndHandle(3);
    playing({reference});
    recorder->clearPosts();
    page->onSlotSynchPlayback();
    const auto starts = posted(503);
    ASSERT_EQ(starts.size(), 1u); // window 1; window 2 has no record and keeps its notice
    RecordAttribute d;
    std::memcpy(&d, starts.front().byExtra, sizeof d);
    EXPECT_EQ(d.startTime, secs(D, QTime(8, 30)));
    EXPECT_EQ(starts.front().nParam7, static_cast<int32_t>(grid()->getWndHandle(1)));
    ASSERT_EQ(posted(506).size(), 1u);
    EXPECT_EQ(posted(506).front().llValue2, secs(D, QTime(8, 30)));
    EXPECT_TRUE(grid()->getSingleScreen(2)->isNoticeVisible());
    EXPECT_TRUE(line()->rows()->bars()->isSyncMode());
}

TEST_F(PlaybackFixture, PlanViewsSearchEachWindowAndChannelOnceOnTheirStream)
{
    struct Bind { int wnd, dev, ch; };
    const auto planView = [&](int id, const QList<Bind>& binds) {
        PlanViewRecord view;
        view.planviewId = id;
        view.wndNum = 9;
        view.name = QStringLiteral("view %1").arg(id);
        PlanViewDatabase::instance()->addPlanView(view);
        for (const Bind& b : binds) {
            ChannelBindRecord r;
            r.planViewId = id;
            r.wndIndex = b.wnd;
            r.deviceId = b.dev;
            r.waynum = b.ch;
            PlanViewDatabase::instance()->addChannelBind(r);
        }
        return QStringLiteral("%1%2").arg(id, 6, 10, QLatin1Char('0')).arg(3);
    };
    PlanViewDatabase::instance()->createTables();
    page->devicePanel()->CollapseOrgTree();
    struct Case { QList<Bind> binds; int searches; int stream; };
    const Case cases[] = {
        {{{1, 1, 1}, {2, 1, 2}, {2, 1, 3}, {3, 1, 4}, {4, 2, 1}}, 4, 0},  // window 2 twice
        {{{1, 1, 1}, {2, 1, 2}, {3, 1, 1}, {4, 1, 4}, {5, 2, 1}}, 4, 0},  // channel 1 of device 1 twice
        {{{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 1, 4}, {5, 2, 1}, {6, 2, 2}}, 6, 1},
    };
    int id = 1;
    for (const Case& c : cases) {
        const QString key = planView(id++, c.binds);
        recorder->clearPosts();
        page->onSlotPlanviewDoubleClicked(key);
        const auto searches = posted(501);
        ASSERT_EQ(static_cast<int>(searches.size()), c.searches) << key.toStdString() << " " << notices().join(QLatin1Char('|')).toStdString();
        for (const auto& s : searches)
            EXPECT_EQ(s.llValue1, c.stream) << key.toStdString();
    }
    recorder->clearPosts();
    page->onSlotPlanviewDoubleClicked(QStringLiteral("0000014"));
    EXPECT_TRUE(posted(501).empty());
}

TEST_F(PlaybackFixture, DayPagingStaysInsideTheSearchAndShowsMidnightRecordsOnBothDays)
{
    search({{1, 1}}, secs(D.addDays(-1), QTime(0, 0)), secs(D, QTime(23, 59, 59)));
    reply(1, 1, {{secs(D.addDays(-1), QTime(23, 30)), secs(D, QTime(0, 20))},
                 {secs(D, QTime(8, 0)), secs(D, QTime(9, 30))}});
    closingReply(1, 1);
    EXPECT_EQ(line()->currentDay(), D.addDays(-1));
    EXPECT_EQ(line()->rows()->bars()->segments(1).size(), 1);
    page->onSlotPagePrevDay(); // already on the first day
    EXPECT_EQ(line()->currentDay(), D.addDays(-1));
    page->onSlotPageNextDay();
    EXPECT_EQ(line()->currentDay(), D);
    const auto segments = line()->rows()->bars()->segments(1);
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(segments.first().startSecond, 0);
    EXPECT_EQ(segments.first().endSecond, 20 * 60);
    page->onSlotPageNextDay(); // already on the last day
    EXPECT_EQ(line()->currentDay(), D);
    EXPECT_EQ(page->searchDay(), QDateTime(D, QTime(0, 0)));
    page->onSlotPagePrevDay();
    EXPECT_EQ(line()->currentDay(), D.addDays(-1));
    EXPECT_EQ(page->searchDay().date(), D.addDays(-1));
}

TEST_F(PlaybackFixture, RepliesAreShownOverTheRangeSentNotWhatThePanelShowsLater)
{
    search({{1, 1}}, secs(D.addDays(-1), QTime(0, 0)), secs(D, QTime(23, 59, 59)));
    // Before the replies the operator picks other days and no channel on the panel.
    page->devicePanel()->timeEdit()->setStartTime(QDateTime(D.addDays(10), QTime(0, 0)));
    page->devicePanel()->timeEdit()->setStopTime(QDateTime(D.addDays(10), QTime(23, 59, 59)));
    notices().clear();
    reply(1, 1, {{secs(D, QTime(8, 0)), secs(D, QTime(9, 30))}});
    closingReply(1, 1);
    EXPECT_EQ(line()->currentDay(), D) << "the first day of the search sent that has a record";
    EXPECT_EQ(line()->rows()->bars()->segments(1).size(), 1);
    EXPECT_FALSE(grid()->getSingleScreen(1)->isNoticeVisible()) << "the window has its record";
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

TEST_F(PlaybackFixture, SearchSplitsTheGridAndAsksForTheSubStreamBeyondTheThreshold)
{
    struct Case { int channels; int gridBefore; int gridAfter; int stream; };
    const Case cases[] = {{9, 4, 9, 1}, {3, 16, 16, 1}, {4, 4, 4, 0}};
    for (const Case& c : cases) {
        grid()->splitScreen(c.gridBefore);
        QList<QPair<int, int>> list;
        for (int i = 1; i <= c.channels; ++i)
            list << qMakePair(1, i);
        recorder->clearPosts();
        search(list, secs(D, QTime(0, 0)), secs(D, QTime(23, 59, 59)), 300);
        EXPECT_EQ(grid()->getScreenNum(), c.gridAfter);
        const auto searches = posted(501);
        ASSERT_EQ(static_cast<int>(searches.size()), c.channels);
        for (const auto& s : searches) {
            EXPECT_EQ(s.llValue1, c.stream);
            EXPECT_EQ(s.nParam2, 6 * 65536 + 1);
        }
    }
}

TEST_F(PlaybackFixture, StartingAWindowWithoutRecordsSendsNothing)
{
    search({{1, 1}}, secs(D, QTime(0, 0)), secs(D, QTime(23, 59, 59)));
    closingReply(1, 1);
    grid()->setSelectedWnd(1);
    recorder->clearPosts();
    page->onSlotStartPlayback();
    EXPECT_TRUE(posted(503).empty());
    EXPECT_TRUE(grid()->getSingleScreen(1)->isNoticeVisible());
}

TEST_F(PlaybackFixture, DoubleClickedTimeStartsTheWindowByTime)
{
    search({{1, 1}}, secs(D, QTime(0, 0)), secs(D, QTime(23, 59, 59)));
    reply(1, 1, {{secs(D, QTime(8, 0)), secs(D, QTime(9, 30))}});
    closingReply(1, 1);
    grid()->setSelectedWnd(1);
    recorder->clearPosts();
    page->onSlotSelectedTime(QDateTime(D, QTime(8, 30)));
    const auto starts = posted(503);
    ASSERT_EQ(starts.size(), 1u);
    RecordAttribute d;
    std::memcpy(&d, starts.front().byExtra, sizeof d);
    EXPECT_EQ(d.kind, 2);
    EXPECT_EQ(d.startTime, secs(D, QTime(8, 30)));
    EXPECT_EQ(d.endTime, secs(D, QTime(23, 59, 59)));
    EXPECT_EQ(d.value4, 616);
    // The start reply marks the window playing and shows the play line.
    replyTo(503, 1, grid()->getWndHandle(1));
    EXPECT_TRUE(grid()->getSingleScreen(1)->isPlaybackPlaying());
    EXPECT_TRUE(line()->rows()->bars()->isPlayLineShown());
}

TEST_F(PlaybackFixture, TheVolumeAsksTheBoundDeviceForSound)
{
    search({{3, 2}}, secs(D, QTime(0, 0)), secs(D, QTime(23, 59, 59)));
    grid()->setSelectedWnd(1);
    playing({grid()->getWndHandle(1)});
    page->onSlotVolumnChanged(40);
    // The facade checks the device named before it asks Nexcore: device 3 is on line.
    EXPECT_EQ(recorder->openSoundDevices(), QStringList{QStringLiteral("3")});
}

TEST_F(PlaybackFixture, TheLocalTickShowsTimePlayedAsElapsedAndLengthAsEnd)
{
    page->tabs()->setCurrentIndex(1);
    grid()->setSelectedWnd(1);
    const intptr_t hwnd = grid()->getWndHandle(1);
    PlaybackWidget::setStatusSource([hwnd](int kind, intptr_t h) {
        PlaybackWidget::Status s;
        if (kind == 2 && h == hwnd) {
            s.playing = 1;
            s.rate = 25;
        }
        return s;
    });
    recorder->scriptFileTimes(12, 100);
    page->onSlotPlayTimeUpdate();
    EXPECT_EQ(grid()->progressSlider()->currentTimeText(), QStringLiteral("00:00:12"));
    EXPECT_EQ(grid()->progressSlider()->totalTimeText(), QStringLiteral("00:01:40"));
}

#include "test_playback_controller.moc"
