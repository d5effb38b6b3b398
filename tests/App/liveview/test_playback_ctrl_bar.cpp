// The playback control bar's play state: which signal Play sends after a pause or a single
// step, the speed buttons only while playing, the state the page reports, the rate texts.
#include "PlaybackCtrlBar.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStringList>

namespace {

// Records the bar's signals by name, in order.
struct SignalLog
{
    explicit SignalLog(PlaybackCtrlBar& bar)
    {
        auto add = [&](auto signal, const char* name) {
            QObject::connect(&bar, signal, [this, name] { names << QString::fromLatin1(name); });
        };
        add(&PlaybackCtrlBar::startPlayback, "start");
        add(&PlaybackCtrlBar::stopPlayback, "stop");
        add(&PlaybackCtrlBar::pausePlayback, "pause");
        add(&PlaybackCtrlBar::playbackNormal, "normal");
        add(&PlaybackCtrlBar::prevPlayback, "step");
        add(&PlaybackCtrlBar::speedAdd, "faster");
        add(&PlaybackCtrlBar::speedSub, "slower");
        add(&PlaybackCtrlBar::synchroPlayback, "sync");
    }
    QStringList names;
};

void click(PlaybackCtrlBar& bar, const char* name)
{
    bar.button(QString::fromLatin1(name))->click();
}

} // namespace

TEST(PlaybackCtrlBarState, ClicksSendWhatTheStateAsks)
{
    struct Case { QStringList clicks; QStringList expected; bool pauseShown; };
    const Case cases[] = {
        {{"play", "pause", "play"}, {"start", "pause", "pause"}, true},
        {{"play", "stepnext", "play"}, {"start", "step", "normal"}, true},
        {{"fast", "slow"}, {}, false},
        {{"play", "pause", "fast", "slow"}, {"start", "pause"}, false},
        {{"play", "stepnext", "fast"}, {"start", "step"}, false},
        {{"play", "fast", "slow", "stop", "fast"}, {"start", "faster", "slower", "stop"}, true},
        {{"sync", "fast"}, {"sync", "faster"}, false},
    };
    for (const Case& c : cases) {
        PlaybackCtrlBar bar;
        SignalLog log(bar);
        for (const QString& name : c.clicks)
            click(bar, name.toLatin1().constData());
        EXPECT_EQ(c.expected, log.names) << c.clicks.join(',').toStdString();
        EXPECT_EQ(c.pauseShown, !bar.button(QStringLiteral("pause"))->isHidden()) << c.clicks.join(',').toStdString();
        EXPECT_EQ(!c.pauseShown, !bar.button(QStringLiteral("play"))->isHidden()) << c.clicks.join(',').toStdString();
    }
}

TEST(PlaybackCtrlBarState, AReportedStateIsKeptByTheNextPlay)
{
    PlaybackCtrlBar bar;
    SignalLog log(bar);
    // Play after the page reported "not playing" (a channel without records) keeps it so.
    bar.setPlayState(false, false, false);
    bar.markPlayStateReported();
    click(bar, "play");
    EXPECT_FALSE(bar.isPlaying());
    click(bar, "fast");
    EXPECT_EQ(QStringList({"start"}), log.names);
    // A pause clears the mark: the next Play resumes and counts as playing.
    bar.setPlayState(true, false, false);
    bar.markPlayStateReported();
    click(bar, "pause");
    click(bar, "play");
    EXPECT_TRUE(bar.isPlaying());
    EXPECT_FALSE(bar.isPaused());
    EXPECT_EQ(QStringList({"start", "pause", "pause"}), log.names);
}

TEST(PlaybackCtrlBarState, RateTextsAndTheStepsReset)
{
    const QList<QPair<int, const char*>> rates = {{1, "1/16x"}, {3, "1/8x"}, {6, "1/4x"}, {12, "1/2x"}, {25, "1x"},
                                                  {50, "2x"},   {75, "4x"},  {100, "8x"}, {125, "16x"}, {0, "1x"},
                                                  {7, "1x"}};
    for (const auto& r : rates)
        EXPECT_EQ(QString::fromLatin1(r.second), PlaybackCtrlBar::rateTextOf(r.first)) << r.first;
    PlaybackCtrlBar bar;
    EXPECT_EQ(QStringLiteral("1x"), bar.rateText());
    bar.setRate(75);
    EXPECT_EQ(QStringLiteral("4x"), bar.rateText());
    click(bar, "stepnext");
    EXPECT_EQ(QStringLiteral("1x"), bar.rateText());
    bar.setRate(100);
    click(bar, "stop");
    EXPECT_EQ(QStringLiteral("1x"), bar.rateText());
    EXPECT_FALSE(bar.isPlaying() || bar.isPaused() || bar.isStepping());
}

TEST(PlaybackCtrlBarState, AFreshBarHasTheDeviceTabsButtons)
{
    // Save is for local files only: a bar no tab was set on yet shows the device tab's buttons.
    PlaybackCtrlBar bar;
    bar.show();
    EXPECT_FALSE(bar.button(QStringLiteral("save"))->isVisible());
    EXPECT_TRUE(bar.button(QStringLiteral("sync"))->isVisible());
    bar.setTabLayout(1);
    EXPECT_TRUE(bar.button(QStringLiteral("save"))->isVisible());
    EXPECT_FALSE(bar.button(QStringLiteral("sync"))->isVisible());
}
