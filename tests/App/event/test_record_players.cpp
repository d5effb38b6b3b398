// The play-time watchdogs of the record players, driven by a scripted play-time clock.
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "DeviceNotice.h"
#include "PlayCtrlBar.h"
#include "VideoDisplayWidget.h"
#include "dealwith/EventPlayWidget.h"
#include "dealwith/EventRealvideoWidget.h"
#include "videopages/EventVideoPages.h"
#include "recordvideo/EventRecordvideoWidget.h"
#include "recordvideo/PlayTimeWatchdog.h"

#include <QDateTime>
#include <QLabel>
#include <QtEndian>
#include "picturebuttons/PushButton.h"
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The tick (1-based) at which the watchdog asks to stop, 0 when it never does.
int stopTick(const std::vector<int64_t>& times, bool holding)
{
    // The clock lambda reads now by reference, so storing the next entry before each tick is what
    // moves the play time the watchdog sees. The index is turned into a 1-based tick because 0 is
    // kept for a run that never stops.
    size_t next = 0;
    int64_t now = 0;
    PlayTimeWatchdog dog([&] { return now; }, [&] { return holding; });
    for (size_t i = 0; i < times.size(); ++i) {
        now = times[next++];
        if (dog.tick())
            return static_cast<int>(i + 1);
    }
    return 0;
}

// Play times that grow evenly: advancing(100, 3) gives 100, 101, 102. With zero ticks the list is
// empty.
std::vector<int64_t> advancing(int64_t from, int ticks, int64_t step = 1)
{
    std::vector<int64_t> out;
    for (int i = 0; i < ticks; ++i)
        out.push_back(from + i * step);
    return out;
}

TEST(RecordVideoWatchdog, StopsOnStallsAndAfterThirtySeconds)
{
    // The base has to be non-zero, because the cases below use 0 for a play time that is not known
    // yet.
    const int64_t t0 = 1'765'000'000;
    struct Case
    {
        const char* what;
        std::vector<int64_t> times;
        bool holding;
        int stop;
    };
    // Nine ticks in all: t0, t0+1, t0+2, then t0+2 six more times. The first tick counts as one
    // stall and the two advancing ticks do not clear it, so ticks 4 to 7 bring the count to five
    // and the stop comes at 7.
    std::vector<int64_t> stalled = advancing(t0, 3);
    stalled.insert(stalled.end(), 6, t0 + 2);
    // Three quiet ticks come before the first real time. Were the base taken from the zeros, the
    // jump to t0 would look like far more than 30 s played and stop the run. The three stalls also
    // stay below the limit of five.
    std::vector<int64_t> late = {0, 0, 0};
    const std::vector<int64_t> rest = advancing(t0, 10);
    late.insert(late.end(), rest.begin(), rest.end());
    // In the first case tick 31 has 30 s elapsed and goes on, while tick 32 has 31 s and stops, so
    // the limit itself is still allowed.
    const std::vector<Case> cases = {
        {"plays on: stops once more than 30 s have played", advancing(t0, 40), false, 32},
        {"stalls five ticks (the first tick, with nothing elapsed yet, counts)", stalled, false, 7},
        {"stalls while paused: keeps going", stalled, true, 0},
        {"first play time after the first tick is the base", late, false, 0},
        {"no play time at all: stops after five quiet ticks", std::vector<int64_t>(6, 0), false, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stopTick(c.times, c.holding), c.stop) << c.what;
}

TEST(RecordVideoWatchdog, AResetStartsTheCountAgain)
{
    // Four quiet ticks are one short of the five that stop. The reset has to clear both the stall
    // count and the tick count, and it lets the next non-zero play time, here 500, become the new
    // base.
    int64_t now = 0;
    PlayTimeWatchdog dog([&] { return now; }, [] { return false; });
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(dog.tick());
    EXPECT_EQ(dog.stallCount(), 4);
    dog.reset();
    EXPECT_EQ(dog.stallCount(), 0);
    EXPECT_EQ(dog.ticks(), 0);
    now = 500;
    EXPECT_FALSE(dog.tick());
    EXPECT_EQ(dog.base(), 500);
}

TEST(EventPlayMonitor, StallsStopOnlyWhenThePlayStateSaysSo)
{
    // The three values are what the state callback hands to the monitor. The stall stops playback
    // only with s2 and s3 both 0 and s4 at 25; a 1 in either of the first two, or 24 in the last,
    // keeps it going.
    struct Case
    {
        int s2, s3, s4;
        bool stops;
    };
    const Case cases[] = {
        {0, 0, 25, true},
        {1, 0, 25, false},
        {0, 1, 30, false},
        {0, 0, 24, false},
    };
    for (const Case& c : cases) {
        EventPlayWidget::Monitor m;
        bool stopped = false;
        const auto state = [&](int& s2, int& s3, int& s4) {
            s2 = c.s2;
            s3 = c.s3;
            s4 = c.s4;
        };
        // The base, then four more ticks at the same play time: five without progress.
        for (int i = 0; i < 5 && !stopped; ++i)
            stopped = m.step(100, state);
        EXPECT_EQ(stopped, c.stops) << c.s2 << c.s3 << c.s4;
        // When the play state overrules the stop, the stall count goes back to zero, so a further
        // run of quiet ticks is needed before the state can decide again.
        if (!c.stops) {
            EXPECT_EQ(m.stalledTicks, 0);
        }
    }
}

TEST(EventPlayMonitor, StopsAfterThirtySecondsOrTwentyTicks)
{
    // The play time moves 2 s per step. At the 16th step 30 s have elapsed, which is still
    // allowed; the 17th sees 32 s and stops, after 16 steps that returned false.
    EventPlayWidget::Monitor byTime;
    // Leaves its arguments untouched, since neither limit tested here is meant to depend on the
    // play state.
    const auto never = [](int&, int&, int&) {};
    int tick = 0;
    while (!byTime.step(1000 + tick * 2, never))
        ++tick;
    EXPECT_EQ(tick, 16) << "elapsed 32 s at the 17th tick";
    EventPlayWidget::Monitor byTicks;
    tick = 0;
    // Each play time is seen at most twice in a row: 1000, 1001, 1001, 1002 and so on. By the 21st
    // step only 10 s have elapsed, so neither the stall rule nor the 30 s limit can be what stops
    // it.
    int64_t t = 1000;
    while (!byTicks.step(t, never)) {
        ++tick;
        t += (tick % 2); // slow progress, never stalled for five ticks in a row
    }
    EXPECT_EQ(byTicks.ticks, 21);
}

TEST(EventRecordVideo, APageWithoutARecordStaysIdle)
{
    EventRecordvideoWidget page;
    page.onClickedPlay();
    EXPECT_FALSE(page.isWatching());
}

namespace {
// qInstallMessageHandler takes a plain function pointer, which cannot capture a local list, so the
// handler finds its list through this pointer. Lines that arrive while it is null are dropped.
QStringList* capturedLines = nullptr;
void captureLine(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (capturedLines)
        capturedLines->append(text);
}
bool anyStartsWith(const QStringList& lines, const QString& head)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(head); });
}
}  // namespace

// Pause and stop leave their console lines, which the field logs are searched for.
TEST(EventRecordVideo, PauseAndStopWriteTheirConsoleLines)
{
    EventRecordvideoWidget page;
    QStringList lines;
    // The list is set before the handler goes in, and the previous handler is restored before the
    // pointer is cleared. The pointer must not outlast the local list it refers to.
    capturedLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(captureLine);
    page.onClickedPause();
    page.onClickedStop();
    qInstallMessageHandler(previous);
    capturedLines = nullptr;
    EXPECT_TRUE(anyStartsWith(lines, QStringLiteral("1111------EventRecordvideoWidget::onClickedPause------")))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(anyStartsWith(lines, QStringLiteral("------EventRecordvideoWidget::onClickedStop------")))
        << lines.join('\n').toStdString();
}

// The video playing dialog with the event centre's players in pages 0 and 1, as the
// program installs them.
class EventVideoPagesTest : public ::testing::Test
{
protected:
    void SetUp() override { EventVideoPages::install(); }
    // The page maker is static and would otherwise stay installed for dialogs created by later
    // tests.
    void TearDown() override { VideoDisplayWidget::setPageMaker(nullptr); }
};

// The handling form's player follows the download notices of its own alarm's range only.
TEST(EventPlayDownload, FollowsTheNoticesOfItsOwnRangeOnly)
{
    EventPlayWidget player;
    player.resize(246, 174);
    EventDBInfo record;
    record.id = 3;
    record.dev = 9001; // not in the registry: no device answers, only the notices below
    record.chan = 2;
    record.alarmtype = record.alarmsubtype = 3;
    qstrcpy(record.alarmtime, "2026-12-17 08:00:00");
    player.setEventInfo(record);
    // The alarm time is read as local time and turned into epoch seconds. The player's own range,
    // as the cases below show, runs from 60 s before it to 60 s after it.
    const int64_t t = QDateTime::fromString(QStringLiteral("2026-12-17 08:00:00"), QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                          .toSecsSinceEpoch();
    player.downloadButton()->click();
    ASSERT_TRUE(player.isDownloading());
    // The player is never shown, so isVisible would be false whatever the mark's state.
    // isVisibleTo asks whether the mark would show if the player did.
    ASSERT_TRUE(player.recMark()->isVisibleTo(&player));

    const auto notice = [](int message, int64_t start, int64_t stop, int result, int value) {
        auto* n = new DEVICENOTICE;
        // The reference taken here keeps the notice alive while the slots run; the Release after
        // the emit gives it back.
        n->AddRef();
        n->nMsgId = message;
        n->nResult = result;
        n->nValue = value;
        // The range travels as raw bytes: start at offset 16 and stop at offset 24, both 64-bit
        // little-endian whatever the host's byte order. The player tells downloads apart by these
        // two values.
        auto* range = static_cast<unsigned char*>(n->allocOwned(616));
        qToLittleEndian<qint64>(start, range + 16);
        qToLittleEndian<qint64>(stop, range + 24);
        n->pData = range;
        emit CCommon::GetInstance()->signalDeviceNotice(n);
        n->Release();
    };
    struct Case
    {
        int message;
        int64_t start, stop;
        int result, value;
        bool downloading;
    };
    // The rows run in order on one player, so each starts from the state the row before it left.
    // Both ends of the range must match exactly: a start of t - 61 with the right stop is already
    // another download, even at value 100.
    const Case cases[] = {
        {510, t - 60, t + 60, 0, 0, false},   // refused
        {510, t - 60, t + 60, 1, 0, true},    // started
        {511, t - 30, t + 60, 1, 0, true},    // another download stopped
        {512, t - 60, t + 60, 1, 50, true},   // half way
        {512, t - 61, t + 60, 1, 100, true},  // another download finished
        {512, t - 60, t + 60, 1, 100, false}, // finished
        {510, t - 60, t + 60, 1, 0, true},    // started again
        {510, t, t + 120, 0, 0, true},        // another download refused
        {511, t - 60, t + 60, 1, 0, false},   // stopped
    };
    for (const Case& c : cases) {
        notice(c.message, c.start, c.stop, c.result, c.value);
        EXPECT_EQ(player.isDownloading(), c.downloading) << c.message << " " << c.start - t;
        EXPECT_EQ(player.recMark()->isVisibleTo(&player), c.downloading) << c.message << " " << c.start - t;
    }
}

TEST_F(EventVideoPagesTest, TheDialogCarriesTheLiveAndRecordPlayers)
{
    VideoDisplayWidget dialog;
    auto* live = qobject_cast<EventRealvideoWidget*>(dialog.pageWidget(VideoDisplayWidget::RealVideoPage));
    auto* record = qobject_cast<EventRecordvideoWidget*>(dialog.pageWidget(VideoDisplayWidget::RecordVideoPage));
    ASSERT_NE(live, nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(dialog.currentPage(), int(VideoDisplayWidget::RealVideoPage));
    EXPECT_EQ(record->controlBar()->mode(), 1);
    EXPECT_EQ(record->controlBar()->speedText(), QStringLiteral("1x"));
    // Page numbers without a page are ignored and the current page stays.
    for (int page : {3, -1}) {
        dialog.setCurrentPage(page);
        EXPECT_EQ(dialog.currentPage(), int(VideoDisplayWidget::RealVideoPage)) << page;
    }
    // Playback notices of other windows leave the pages' video areas without native windows:
    // making them would turn the dialog's stack native under the file page's playing video.
    for (int message : {503, 505, 204}) {
        auto* n = new DEVICENOTICE;
        n->AddRef();
        n->nMsgId = message;
        n->nHandle = 0x51f00;
        n->nResult = 1;
        emit CCommon::GetInstance()->signalDeviceNotice(n);
        n->Release();
    }
    // internalWinId only reports an existing handle, whereas winId would create the native window
    // whose absence is being checked.
    EXPECT_EQ(record->videoArea()->internalWinId(), WId(0));
    EXPECT_EQ(live->videoArea()->internalWinId(), WId(0));
}

TEST_F(EventVideoPagesTest, TheRecordPageStopsWithTheDialogAndReportsItsEnd)
{
    VideoDisplayWidget dialog;
    auto* record = qobject_cast<EventRecordvideoWidget*>(dialog.pageWidget(VideoDisplayWidget::RecordVideoPage));
    ASSERT_NE(record, nullptr);
    dialog.setCurrentPage(VideoDisplayWidget::RecordVideoPage);
    dialog.show();
    // No video runs here; the bar is put into its playing state by hand so that closing the dialog
    // has something to undo. The spy is created afterwards and so counts only what the closing
    // emits.
    record->controlBar()->setPlaybackActive(true);
    ASSERT_TRUE(record->controlBar()->pauseShown());
    // The close button stops the page's video and hides the dialog.
    QSignalSpy stopped(record, &EventRecordvideoWidget::playbackActiveChanged);
    dialog.onSlotExitDialog();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_FALSE(stopped.at(0).at(0).toBool());
    EXPECT_FALSE(record->controlBar()->pauseShown());
    EXPECT_EQ(record->controlBar()->speedText(), QStringLiteral("1x"));

    // The core's report that the page's playback stopped clears the dialog's playing state;
    // a report for another window does not.
    dialog.startRealVideo(7, 2);
    ASSERT_TRUE(dialog.isPlaying());
    const auto report = [&](intptr_t window) {
        auto* n = new DEVICENOTICE;
        n->AddRef();
        n->nMsgId = 505;
        n->nHandle = window;
        n->nResult = 1;
        emit CCommon::GetInstance()->signalDeviceNotice(n);
        n->Release();
    };
    // winId creates the native window if there is none yet, which gives the notice a real handle
    // to match. The report for window + 1 goes first, while the dialog still counts as playing, to
    // show that it is ignored.
    const intptr_t window = static_cast<intptr_t>(record->videoArea()->winId());
    report(window + 1);
    EXPECT_TRUE(dialog.isPlaying());
    report(window);
    EXPECT_FALSE(dialog.isPlaying());
}

TEST_F(EventVideoPagesTest, PlayForAChannelTheRegistryLacksLeavesTheBarStopped)
{
    VideoDisplayWidget dialog;
    auto* record = qobject_cast<EventRecordvideoWidget*>(dialog.pageWidget(VideoDisplayWidget::RecordVideoPage));
    ASSERT_NE(record, nullptr);
    EventDBInfo alarm;
    alarm.id = 5;
    alarm.dev = 4040;
    alarm.chan = 1;
    qstrcpy(alarm.alarmtime, "2026-12-17 10:00:00");
    record->setEventInfo(alarm);
    // The bar is set to playing first, so the check that the pause button is gone proves that the
    // failed start reset it. The spy comes after this call to leave its signal out.
    record->controlBar()->setPlaybackActive(true);
    QSignalSpy active(record, &EventRecordvideoWidget::playbackActiveChanged);
    emit record->controlBar()->onSignalStart();
    EXPECT_FALSE(record->isWatching()) << "no request without the channel";
    // The page may report the failed start only after the emit has returned, so the test waits for
    // the signal before reading its argument.
    ASSERT_TRUE(shelltest::waitFor([&] { return active.count() == 1; }));
    EXPECT_FALSE(active.at(0).at(0).toBool());
    EXPECT_FALSE(record->controlBar()->pauseShown());
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
