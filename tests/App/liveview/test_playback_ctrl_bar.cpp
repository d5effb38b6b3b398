// The grid's control bar in its playback layout: which signal Play sends after a pause or a
// single step, the speed buttons only while playing, the state the page reports, the rate
// texts, the places of the two record tabs' controls, hiding the play controls, and the grid
// control that switches the bar and relays its signals.
#include "support/LiveViewFixture.h"

#include "PlayControlSlider.h"
#include "RealCtrlBar.h"
#include "MainWindowAccess.h"
#include "SingleCtrlBar.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>

namespace {

// Records the bar's (or the grid control's) playback signals by name, in order.
template <class Sender>
struct SignalLog
{
    explicit SignalLog(Sender& from)
    {
        auto add = [&](auto signal, const char* name) {
            QObject::connect(&from, signal, [this, name] { names << QString::fromLatin1(name); });
        };
        add(&Sender::startPlayback, "start");
        add(&Sender::stopPlayback, "stop");
        add(&Sender::pausePlayback, "pause");
        add(&Sender::playbackNormal, "normal");
        add(&Sender::prevPlayback, "step");
        add(&Sender::speedAdd, "faster");
        add(&Sender::speedSub, "slower");
        add(&Sender::synchroPlayback, "sync");
        add(&Sender::stopAllPlayback, "stopall");
        add(&Sender::signalSaveRecord, "save");
    }
    QStringList names;
};

QPushButton* button(const RealCtrlBar& bar, const QString& name)
{
    if (name == QLatin1String("play")) return bar.playButton();
    if (name == QLatin1String("pause")) return bar.pauseButton();
    if (name == QLatin1String("stop")) return bar.stopButton();
    if (name == QLatin1String("step")) return bar.frameStepButton();
    if (name == QLatin1String("sync")) return bar.synchPlayButton();
    if (name == QLatin1String("fast")) return bar.speedAddButton();
    if (name == QLatin1String("slow")) return bar.speedSubButton();
    if (name == QLatin1String("stopall")) return bar.stopAllButton();
    if (name == QLatin1String("save")) return bar.saveRecordButton();
    return nullptr;
}

void click(RealCtrlBar& bar, const QString& name)
{
    QPushButton* b = button(bar, name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    b->click();
}

class PlaybackCtrlBarTest : public LiveViewFixture
{
protected:
    // A bar in its playback layout at the width of a playback page's grid.
    std::unique_ptr<RealCtrlBar> makeBar(int width = 1600)
    {
        auto bar = std::make_unique<RealCtrlBar>();
        bar->setPlaybackMode();
        bar->resize(width, 40);
        bar->show();
        return bar;
    }
};

} // namespace

TEST_F(PlaybackCtrlBarTest, ClicksSendWhatTheStateAsks)
{
    struct Case { QStringList clicks; QStringList expected; bool pauseShown; const char* rate; };
    const Case cases[] = {
        {{"play", "pause", "play"}, {"start", "pause", "pause"}, true, "1x"},
        {{"play", "step", "play"}, {"start", "step", "normal"}, true, "1x"},
        {{"fast", "slow"}, {}, false, "1x"},
        {{"play", "pause", "fast", "slow"}, {"start", "pause"}, false, "1x"},
        {{"play", "step", "fast"}, {"start", "step"}, false, "1x"},
        {{"play", "fast", "slow", "stop", "fast"}, {"start", "faster", "slower", "stop"}, true, "1x"},
        {{"sync", "fast"}, {"sync", "faster"}, false, "1x"},
        {{"stopall", "save"}, {"stopall", "save"}, false, "1x"},
    };
    for (const Case& c : cases) {
        auto bar = makeBar();
        SignalLog<RealCtrlBar> log(*bar);
        for (const QString& name : c.clicks)
            click(*bar, name);
        const std::string what = c.clicks.join(',').toStdString();
        EXPECT_EQ(c.expected, log.names) << what;
        EXPECT_EQ(c.pauseShown, bar->pauseButton()->isVisible()) << what;
        EXPECT_EQ(!c.pauseShown, bar->playButton()->isVisible()) << what;
        EXPECT_EQ(QString::fromLatin1(c.rate), bar->rateText()) << what;
        // At most one of the three states holds after any click.
        EXPECT_LE(int(bar->isPlaying()) + int(bar->isPaused()) + int(bar->isFrameStepping()), 1) << what;
    }
}

TEST_F(PlaybackCtrlBarTest, AReportedStateIsKeptByTheNextPlay)
{
    auto bar = makeBar();
    SignalLog<RealCtrlBar> log(*bar);
    // Play after the page reported "not playing" (a channel without records) keeps it so.
    bar->setPlayState(false, false, false);
    bar->markPlayStateReported();
    click(*bar, "play");
    EXPECT_FALSE(bar->isPlaying());
    click(*bar, "fast");
    EXPECT_EQ(QStringList({"start"}), log.names);
    // A pause clears the mark: the next Play resumes and counts as playing.
    bar->setPlayState(true, false, false);
    bar->markPlayStateReported();
    click(*bar, "pause");
    click(*bar, "play");
    EXPECT_TRUE(bar->isPlaying());
    EXPECT_FALSE(bar->isPaused());
    EXPECT_EQ(QStringList({"start", "pause", "pause"}), log.names);
}

TEST_F(PlaybackCtrlBarTest, RateTextsAndTheStepsReset)
{
    const QList<QPair<int, const char*>> rates = {{1, "1/16x"}, {3, "1/8x"}, {6, "1/4x"}, {12, "1/2x"}, {25, "1x"},
                                                  {50, "2x"},   {75, "4x"},  {100, "8x"}, {125, "16x"}, {0, "1x"},
                                                  {7, "1x"},    {-1, "1x"}};
    auto bar = makeBar();
    for (const auto& r : rates) {
        EXPECT_EQ(QString::fromLatin1(r.second), RealCtrlBar::rateTextOf(r.first)) << r.first;
        bar->onSlotRateChanged(r.first);
        EXPECT_EQ(QString::fromLatin1(r.second), bar->rateText()) << r.first;
    }
    bar->onSlotRateChanged(75);
    click(*bar, "step");
    EXPECT_EQ(QStringLiteral("1x"), bar->rateText());
    bar->onSlotRateChanged(100);
    click(*bar, "stop");
    EXPECT_EQ(QStringLiteral("1x"), bar->rateText());
    EXPECT_FALSE(bar->isPlaying() || bar->isPaused() || bar->isFrameStepping());
}

TEST_F(PlaybackCtrlBarTest, ThePlaybackLayoutReplacesTheLiveButtons)
{
    RealCtrlBar bar;
    bar.resize(1600, 40);
    bar.show();
    // A live bar shows none of the playback controls, and the tab methods leave it alone.
    for (const char* name : {"play", "pause", "stop", "step", "sync", "fast", "slow", "stopall", "save"})
        EXPECT_FALSE(button(bar, QString::fromLatin1(name))->isVisible()) << name;
    bar.setLocalRecordTab();
    EXPECT_EQ(bar.recordTab(), 0);
    EXPECT_FALSE(bar.saveRecordButton()->isVisible());

    bar.setPlaybackMode();
    EXPECT_TRUE(bar.isPlaybackMode());
    for (const char* name : {"play", "stop", "step", "fast", "slow", "stopall"})
        EXPECT_TRUE(button(bar, QString::fromLatin1(name))->isVisible()) << name;
    // Nothing saves or synchronises before the page says which tab is shown.
    for (const char* name : {"pause", "sync", "save"})
        EXPECT_FALSE(button(bar, QString::fromLatin1(name))->isVisible()) << name;
    EXPECT_TRUE(bar.speedPlate()->isVisible());
    EXPECT_EQ(bar.rateText(), QStringLiteral("1x"));
    EXPECT_FALSE(bar.planViewSelector()->isVisible());
    EXPECT_FALSE(bar.saveViewButton()->isVisible());
    EXPECT_FALSE(bar.pollingButton()->isVisible());
    EXPECT_TRUE(bar.fullScreenButton()->isVisible());
    EXPECT_EQ(bar.fullScreenButton()->size(), QSize(17, 17));
    EXPECT_TRUE(bar.splitButton(4)->isVisible());
    EXPECT_TRUE(bar.customSplitButton()->isVisible());
    EXPECT_FALSE(bar.playbackAnchor()->isVisible());
}

TEST_F(PlaybackCtrlBarTest, TheTwoRecordTabsPlaceTheirControls)
{
    auto bar = makeBar(1600);
    const int fs = bar->fullScreenButton()->x();
    EXPECT_EQ(fs, 1570);

    bar->setDeviceRecordTab();
    EXPECT_EQ(bar->playbackAnchor()->geometry(), QRect(20, 5, 149, 30));
    EXPECT_EQ(bar->stopButton()->pos(), QPoint(20, 12));
    EXPECT_EQ(bar->playButton()->pos(), QPoint(55, 12));
    EXPECT_EQ(bar->pauseButton()->pos(), QPoint(55, 12));
    EXPECT_EQ(bar->frameStepButton()->pos(), QPoint(90, 12));
    EXPECT_EQ(bar->synchPlayButton()->pos(), QPoint(125, 12));
    EXPECT_TRUE(bar->synchPlayButton()->isVisible());
    EXPECT_FALSE(bar->saveRecordButton()->isVisible());
    EXPECT_TRUE(bar->aspectSelector()->isVisible());
    bar->resize(1601, 40);
    bar->resize(1600, 40);
    EXPECT_EQ(bar->speedPlate()->geometry(), QRect(181, 5, 102, 30));
    EXPECT_EQ(bar->speedSubButton()->geometry(), QRect(193, 15, 11, 11));
    EXPECT_EQ(bar->rateLabel()->geometry(), QRect(216, 12, 32, 16));
    EXPECT_EQ(bar->speedAddButton()->geometry(), QRect(260, 15, 11, 11));
    EXPECT_EQ(bar->stopAllButton()->pos(), QPoint(fs - 35, 10));
    EXPECT_EQ(bar->aspectSelector()->pos(), QPoint(fs - 35 - 115, 10));

    // The local tab: the anchor narrows at once, the speed group follows at the next resize.
    bar->setLocalRecordTab();
    EXPECT_EQ(bar->recordTab(), 1);
    EXPECT_EQ(bar->playbackAnchor()->width(), 114);
    EXPECT_EQ(bar->speedPlate()->x(), 181);
    EXPECT_FALSE(bar->synchPlayButton()->isVisible());
    EXPECT_TRUE(bar->saveRecordButton()->isVisible());
    EXPECT_FALSE(bar->aspectSelector()->isVisible());
    bar->resize(1400, 40);
    EXPECT_EQ(bar->speedPlate()->x(), 146);
    EXPECT_EQ(bar->saveRecordButton()->pos(), QPoint(1370 - 70, 10));

    bar->setDeviceRecordTab();
    EXPECT_TRUE(bar->synchPlayButton()->isVisible());
    EXPECT_FALSE(bar->saveRecordButton()->isVisible());
    EXPECT_TRUE(bar->aspectSelector()->isVisible());
}

TEST_F(PlaybackCtrlBarTest, HiddenPlayControlsStayHiddenWhateverThePageReports)
{
    auto bar = makeBar();
    bar->setPlayState(true, false, false);
    EXPECT_TRUE(bar->pauseButton()->isVisible());
    bar->setPlayControlsMode(1);
    bar->setPlayState(true, false, false);
    bar->setPlayState(false, true, false);
    for (const char* name : {"play", "pause", "stop", "step", "fast", "slow"})
        EXPECT_FALSE(button(*bar, QString::fromLatin1(name))->isVisible()) << name;
    EXPECT_FALSE(bar->rateLabel()->isVisible());
    bar->resize(1500, 40);
    EXPECT_FALSE(bar->speedPlate()->isVisible());
    // The flags were still taken: shown again, the buttons follow the last reported state.
    EXPECT_TRUE(bar->isPaused());
    bar->setPlayControlsMode(0);
    EXPECT_TRUE(bar->playButton()->isVisible());
    EXPECT_FALSE(bar->pauseButton()->isVisible());
    EXPECT_TRUE(bar->speedPlate()->isVisible());
    EXPECT_TRUE(bar->stopButton()->isVisible());
    // Other modes are only stored.
    bar->setPlayControlsMode(2);
    EXPECT_EQ(bar->playControlsMode(), 2);
    EXPECT_TRUE(bar->stopButton()->isVisible());
}

TEST_F(PlaybackCtrlBarTest, TheFullScreenBarMovesTheSplitsAndStopAll)
{
    auto bar = makeBar();
    bar->setLocalRecordTab();
    bar->setFullScreenButtonQuit();
    bar->resize(800, 40);
    bar->show();
    const int fs = bar->fullScreenButton()->x();
    EXPECT_EQ(fs, 770);
    EXPECT_EQ(bar->splitButton(1)->x(), 800 / 2 - 144 + 45 + 9);
    EXPECT_EQ(bar->stopAllButton()->x(), fs - 27);
    // Save keeps its distance to stop all instead of lying under another control.
    EXPECT_EQ(bar->saveRecordButton()->x(), fs - 27 - 35);
    bar->setFullScreenButtonNormal();
}

TEST_F(PlaybackCtrlBarTest, TheBarsPicturesAreThere)
{
    for (const char* base : {"stop", "play", "prev", "synch-play", "speed-sub", "speed-add", "save_local", "stopall"}) {
        for (const char* state : {"", "_hover", "_pressed"}) {
            const QString name = QStringLiteral(":/playCtrlBar/%1%2").arg(QLatin1String(base), QLatin1String(state));
            EXPECT_FALSE(QPixmap(name).isNull()) << name.toStdString();
        }
    }
    EXPECT_FALSE(QPixmap(QStringLiteral(":/playCtrlBar/pause")).isNull());
    EXPECT_FALSE(QPixmap(QStringLiteral(":/playCtrlBar/pause_hover")).isNull());
}

TEST_F(PlaybackCtrlBarTest, TheGridControlSwitchesTheBarAndRelaysIt)
{
    RealTimeMonitor monitor;
    monitor.resize(1600, 900);
    monitor.show();
    monitor.setPlaybackMode(1);
    RealCtrlBar* bar = monitor.ctrlBar();
    EXPECT_TRUE(bar->isPlaybackMode());
    EXPECT_EQ(monitor.screen()->playbackMode(), 1);
    EXPECT_TRUE(bar->isVisible());

    SignalLog<RealTimeMonitor> relayed(monitor);
    click(*bar, "play");
    click(*bar, "fast");
    click(*bar, "stopall");
    EXPECT_EQ(QStringList({"start", "faster", "stopall"}), relayed.names);
    emit monitor.signalRateChanged(50);
    EXPECT_EQ(bar->rateText(), QStringLiteral("2x"));
    monitor.onSlotSetPlayRate(12);
    EXPECT_EQ(bar->rateText(), QStringLiteral("1/2x"));
    monitor.setPlaybackCtrlState(false, false, false);
    click(*bar, "play");
    EXPECT_FALSE(bar->isPlaying());

    // The device tab hides the progress bar (its seek is for local files), the local tab shows it.
    monitor.setPlayWidgetControlBarVisible(true, 0);
    monitor.setCtrlBarTab(0);
    EXPECT_FALSE(monitor.progressSlider()->isVisible());
    EXPECT_TRUE(bar->synchPlayButton()->isVisible());
    EXPECT_TRUE(monitor.screen()->isContextMenuAllowed());
    EXPECT_TRUE(monitor.screen()->singleCtrlBar()->button(SingleCtrlBar::Capture)->isVisibleTo(monitor.screen()->singleCtrlBar()));
    EXPECT_FALSE(monitor.screen()->singleCtrlBar()->button(SingleCtrlBar::Ptz)->isVisibleTo(monitor.screen()->singleCtrlBar()));
    monitor.setPlayWidgetControlBarVisible(true, 1);
    monitor.setCtrlBarTab(1);
    EXPECT_TRUE(monitor.progressSlider()->isVisible());
    EXPECT_TRUE(bar->saveRecordButton()->isVisible());
    EXPECT_FALSE(monitor.screen()->isContextMenuAllowed());
    click(*bar, "save");
    EXPECT_EQ(relayed.names.last(), QStringLiteral("save"));
    // Pictures in the local panel: the play controls and the progress bar go, the bar stays.
    monitor.setPlayWidgetControlBarVisible(false, 1);
    EXPECT_FALSE(monitor.progressSlider()->isVisible());
    EXPECT_EQ(bar->playControlsMode(), 1);
    EXPECT_FALSE(bar->stopButton()->isVisible());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(monitor.screen()->singleCtrlBar()->button(SingleCtrlBar::Capture)->isVisibleTo(monitor.screen()->singleCtrlBar()));
    // Back on the device tab the grid's scale menu returns.
    monitor.setCtrlBarTab(0);
    EXPECT_TRUE(monitor.screen()->isContextMenuAllowed());
}

namespace {
// A main window that notes the keys that reach it.
class KeyProbe : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};
} // namespace

TEST_F(PlaybackCtrlBarTest, TheMainWindowsEnterReturnAndTabAreSwallowedAndEscapeLeavesFullScreen)
{
    KeyProbe mainWindow;
    orvane::setMainWindow(&mainWindow);
    {
        RealCtrlBar bar;
        QSignalSpy fullScreen(&bar, &RealCtrlBar::fullScreenClicked);
        struct Case { Qt::Key key; bool reaches; };
        const Case cases[] = {{Qt::Key_Tab, false}, {Qt::Key_Return, false}, {Qt::Key_Enter, false}, {Qt::Key_A, true}};
        for (const Case& c : cases) {
            mainWindow.keys.clear();
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
            QCoreApplication::sendEvent(&mainWindow, &press);
            EXPECT_EQ(c.reaches, mainWindow.keys.contains(c.key)) << c.key;
        }
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&mainWindow, &escape);
        EXPECT_EQ(0, fullScreen.count()) << "Escape outside full screen";
        bar.setFullScreenButtonQuit();
        QCoreApplication::sendEvent(&mainWindow, &escape);
        EXPECT_EQ(1, fullScreen.count()) << "Escape on the main window while the bar is full screen";
        bar.setFullScreenButtonNormal();
    }
    // The bar that is gone filters nothing any more.
    mainWindow.keys.clear();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(&mainWindow, &tab);
    EXPECT_TRUE(mainWindow.keys.contains(Qt::Key_Tab));
    orvane::setMainWindow(nullptr);
}
