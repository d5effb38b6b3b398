/*
 * Drives the push video window with a fake grid, channel panel and link source, so no real video
 * or registry is needed. An alarm notice makes the window query the links, show them in the panel
 * and keep them as its push list. Playing that list splits the grid and emits play requests, which
 * the fake grid writes to a log. The fakes are installed through process-wide factories and an
 * instance pointer, so they must be set before a window is built. The text wrapping helper is
 * tested on its own at the end.
 */
#include "alarm/PushVideoParts.h"
#include "alarm/PushVideoWindow.h"
#include "support/CoreTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Belongs to the fixture, so it can still be read after a grid is gone. The lists played, recTimes
// and records run in parallel: the same index describes the same request.
struct GridLog
{
    QList<int> splits;
    int pushMode = 0;
    int closeAll = 0;
    QList<PLAYDATA> played;
    QList<long> recTimes;
    QList<bool> records;
};

class FakeGrid : public PushVideoGrid
{
public:
    FakeGrid(QWidget* parent, GridLog* log) : PushVideoGrid(parent), m_log(log)
    {
        // The fake listens to its own signal, so each request emitted on the grid ends up in the
        // log.
        connect(this, &PushVideoGrid::signalPvplay, this, [this](PLAYDATA d, long t, bool r) {
            m_log->played << d;
            m_log->recTimes << t;
            m_log->records << r;
        });
    }
    void resetSplitWnd(int n) override { m_log->splits << n; }
    void setPushVideoMode() override { ++m_log->pushMode; }
    void closeAllVideo() override { ++m_log->closeAll; }

private:
    GridLog* m_log;
};

// Keeps the last channel list it was given, and doubleClick() emits play without needing a tree.
class FakePanel : public PushChannelPanel
{
public:
    using PushChannelPanel::PushChannelPanel;
    void setLinkChannels(const QList<svc::ChannelRecord>& channels) override { shown = channels; }
    void doubleClick(PLAYDATA d) { emit play(d); }
    QList<svc::ChannelRecord> shown;
};

class FakeLinks : public svc::AlarmLinks
{
public:
    QList<svc::ChannelRecord> linkVideos(int type, int dev, int chan) const override
    {
        // Holds only the latest query, in the order type, device, channel. It is mutable because
        // linkVideos() is const.
        asked = {type, dev, chan};
        return links;
    }
    QList<svc::ChannelRecord> links;
    mutable QList<int> asked;
};

// Builds one link: live decides whether it may be played, while record and time travel with the
// play request to the grid.
svc::ChannelRecord link(int group, int device, int channel, bool live, bool record = false, int time = 30)
{
    svc::ChannelRecord c;
    c.myGroup = group;
    c.myDevice = device;
    c.waynum = channel;
    c.runFlagA = live;
    c.runFlagB = record;
    c.runValue = time;
    return c;
}

class PushVideoWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PushVideoGrid::setFactory([this](QWidget* parent) { return new FakeGrid(parent, &log); });
        // Also remembers the newest panel, so tests can reach it. The pointer is usable only while
        // that panel's window lives.
        PushChannelPanel::setFactory([this](QWidget* parent) { return panel = new FakePanel(parent); });
        svc::AlarmLinks::setInstance(&links);
    }
    void TearDown() override
    {
        // The factory lambdas capture this fixture, so they must be removed before it is
        // destroyed.
        PushVideoGrid::setFactory(nullptr);
        PushChannelPanel::setFactory(nullptr);
        svc::AlarmLinks::setInstance(nullptr);
    }
    GridLog log;
    FakePanel* panel = nullptr;
    FakeLinks links;
};

TEST_F(PushVideoWindowTest, ConstructionPreparesGridAndPanel)
{
    PushVideoWindow window;
    EXPECT_EQ(log.splits, QList<int>{4});
    EXPECT_EQ(log.pushMode, 1);
    EXPECT_EQ(window.details()->width(), 250);
}

TEST_F(PushVideoWindowTest, GridSplitByLinkCount)
{
    // The smallest layout that holds all links is chosen from 4, 6, 8, 9, 16, 25, 36 and 64. So 5
    // links give 6, 10 give 16 and 37 give 64. No links still give 4, and 200 are capped at 64.
    const struct { int n; int split; } cases[] = {
        {0, 4}, {4, 4}, {5, 6}, {6, 6}, {7, 8}, {8, 8}, {9, 9}, {10, 16}, {16, 16}, {17, 25}, {26, 36}, {36, 36}, {37, 64}, {200, 64},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PushVideoWindow::splitFor(c.n), c.split) << c.n;
}

TEST_F(PushVideoWindowTest, PlaysEnabledLinksOfTheAlarm)
{
    // Two live links on different devices with one disabled link between them; the first also
    // records for 45.
    links.links = {link(3, 15, 2, true, true, 45), link(3, 15, 3, false), link(4, 16, 1, true)};
    PushVideoWindow window;
    svc::EventDBInfo alarm;
    alarm.alarmtype = 1;
    alarm.alarmsubtype = 7;
    alarm.dev = 15;
    alarm.chan = 2;
    window.addAlarmNotice(&alarm);
    // The query is made with the alarm's subtype 7, not its type 1.
    EXPECT_EQ(links.asked, (QList<int>{7, 15, 2}));
    EXPECT_EQ(panel->shown.size(), 3);
    EXPECT_EQ(window.pushList().size(), 3);

    window.playPushList();
    // All three links count for the split, including the disabled one, and 3 gives 4.
    EXPECT_EQ(log.splits.last(), 4);
    ASSERT_EQ(log.played.size(), 2); // the disabled link is skipped
    EXPECT_EQ(log.played[0].deviceId, 15);
    EXPECT_EQ(log.played[0].wayNum, 2);
    EXPECT_EQ(log.played[0].groupId, 3);
    EXPECT_EQ(log.played[0].hwd, 0);
    EXPECT_EQ(log.recTimes[0], 45);
    EXPECT_TRUE(log.records[0]);
    EXPECT_EQ(log.played[1].deviceId, 16);

    // Nine links make a 3 x 3 grid, whatever their flags.
    links.links.clear();
    // Only the even channels 2, 4, 6 and 8 are live, so four requests join the two already logged.
    for (int i = 1; i <= 9; ++i)
        links.links << link(1, 1, i, i % 2 == 0);
    window.addAlarmNotice(&alarm);
    window.playPushList();
    EXPECT_EQ(log.splits.last(), 9);
    EXPECT_EQ(log.played.size(), 2 + 4);

    window.clearPushList();
    EXPECT_EQ(log.closeAll, 1);
    EXPECT_TRUE(window.pushList().isEmpty());
    links.links.clear();
    window.addAlarmNotice(&alarm);
    // With no links left, playing still sets a split and falls back from 9 to 4.
    window.playPushList();
    EXPECT_EQ(log.splits.last(), 4);
}

TEST_F(PushVideoWindowTest, DoubleClickPlaysOnlyEnabledListedChannels)
{
    links.links = {link(3, 15, 2, true, false, 60), link(3, 15, 3, false)};
    PushVideoWindow window;
    svc::EventDBInfo alarm;
    window.addAlarmNotice(&alarm);
    QSignalSpy played(&window, &PushVideoWindow::signalPvPlay);

    PLAYDATA enabled;
    enabled.deviceId = 15;
    enabled.wayNum = 2;
    enabled.bitType = 1;
    panel->doubleClick(enabled);
    ASSERT_EQ(played.count(), 1);
    EXPECT_EQ(played.at(0).at(0).value<PLAYDATA>().bitType, 1);
    // The time 60 comes from the matching link, since the double click carries none, while bitType
    // passes through from the click.
    EXPECT_EQ(played.at(0).at(1).value<long>(), 60);

    QStringList texts;
    // Must be armed before the double click, because the box has to be closed while that call is
    // still running.
    coretest::onNextModal([&](QWidget* box) {
        for (QLabel* l : box->findChildren<QLabel*>())
            texts << l->text();
        box->close();
    });
    PLAYDATA disabled = enabled;
    // Channel 3 is in the list but not live, so the user gets a message instead of a video.
    disabled.wayNum = 3;
    panel->doubleClick(disabled);
    EXPECT_EQ(played.count(), 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("    The Channel doesn't enable live    ")));

    PLAYDATA unknown = enabled;
    // Device 99 matches no listed link, so nothing is played.
    unknown.deviceId = 99;
    panel->doubleClick(unknown);
    EXPECT_EQ(played.count(), 1);
}

TEST(WrapTextToWidth, BreaksIntoLinesAndAlwaysEnds)
{
    const QFontMetrics fm(QApplication::font());
    // Widths are derived from the current font, so the cases hold on a machine with other fonts.
    const int w = fm.horizontalAdvance(QLatin1Char('W'));
    const QString text = QStringLiteral("WWWWWWWWWW");
    struct Case { const char* name; QString text; int width; };
    const Case cases[] = {
        {"fits", text, fm.horizontalAdvance(text)},
        {"three per line", text, 3 * w + 1},
        {"narrower than one character", text, w - 1},
        {"zero width", text, 0},
        {"negative width", text, -5},
        {"empty", QString(), 0},
        {"wide characters", QString::fromUtf8("告警联动视频窗口"), fm.horizontalAdvance(QString::fromUtf8("告警")) + 1},
    };
    for (const Case& c : cases) {
        const QString wrapped = wrapTextToWidth(fm, c.text, c.width);
        // Wrapping may only insert line breaks: with them removed, the text must be unchanged.
        EXPECT_EQ(QString(wrapped).remove(QLatin1Char('\n')), c.text) << c.name;
        for (const QString& line : wrapped.split(QLatin1Char('\n'))) {
            EXPECT_FALSE(line.isEmpty() && !c.text.isEmpty()) << c.name;
            // A line of one character may be wider than the limit, as it cannot be broken further.
            // This is what lets zero and negative widths end.
            if (line.size() > 1) {
                EXPECT_LE(fm.horizontalAdvance(line), qMax(c.width, 0)) << c.name << " " << qPrintable(line);
            }
        }
    }
    // A text exactly as wide as the limit stays on one line.
    EXPECT_EQ(wrapTextToWidth(fm, text, fm.horizontalAdvance(text)), text);
    // Ten characters at three per line give 3 + 3 + 3 + 1.
    EXPECT_EQ(wrapTextToWidth(fm, text, 3 * w + 1), QStringLiteral("WWW\nWWW\nWWW\nW"));
    EXPECT_EQ(wrapTextToWidth(fm, QStringLiteral("WWW"), 1), QStringLiteral("W\nW\nW"));
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
