// The event centre: dispatched alarms become stored records and cards in the level lists,
// the card grid, card reuse and the card actions' round trip through the alarm database.
#include "support/EventTestSupport.h"
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "DeviceNotice.h"
#include "EventCenterModule/EventCardModule/LayoutLabel.h"
#include "EventCenterModule/EventCardModule/PYBellaPrivate.h"
#include "EventCenterModule/EventCardModule/PYBellaWidget.h"
#include "EventCenterModule/EventCardModule/PreviewEventWidget.h"
#include "EventCenterModule/EventCenterWidget.h"
#include "EventCenterModule/EventListWidget.h"
#include "EventCenterModule/EventViewWidget.h"
#include "MessageCenter.h"
#include "Theme.h"
#include "alarm/SqlEventDatabase.h"
#include "basedata/BaseDataDatabase.h"
#include "system/EmailConfigPage.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include "buttons/ZPicButton.h"
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

using namespace eventtest;

namespace {

// Tests hand in alarms with dispatch(), which only queues them, and then call tick() to store the
// batch and build its cards. The page is new for each test, while the plans from SetUpTestSuite
// stay for the whole suite.
class EventCentreTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = prepareProgram();
        // Motion detection on channels 1 to 4 of device 7 at plan levels 0 to 3; channel 4
        // asks for the handling window.
        for (int level = 0; level <= 3; ++level)
            subscribe(7, level + 1, 3, level, level == 3);
    }
    static void TearDownTestSuite() { releaseProgram(folder); }
    void SetUp() override
    {
        // Emptied before the page is built, so rows of an earlier test are neither counted nor
        // shown.
        sqlite(QStringLiteral("delete from table_alarm; delete from table_alarm_media;"));
        page = std::make_unique<EventCenterWidget>();
        page->resize(1200, 800);
    }
    // The page goes while the program folder still exists, and with it the timer and connections
    // that would react to the next test's alarms.
    void TearDown() override { page.reset(); }
    // Runs the one-second tick now instead of waiting for it.
    void tick() { page->onSlotTimerRunning(); }
    // List 0 is Total and holds every level. The others run against the record level: list 1 is
    // Alarm (4), 2 Important (3), 3 Normal (2) and 4 Notice (1), so a level n card sits in list 5
    // - n.
    PYBellaPrivate* container(int list) const { return page->eventView()->list(list)->bella()->container(); }

    static QTemporaryDir* folder;
    std::unique_ptr<EventCenterWidget> page;
};
QTemporaryDir* EventCentreTest::folder = nullptr;

TEST_F(EventCentreTest, DispatchedAlarmsAreRoutedTypedAndStored)
{
    struct Case
    {
        int type;
        const char* picture;
        bool stored;
        int alarmtype, alarmsubtype;
    };
    // A code inside a group is stored with the group as type and itself as subtype, so 152 gives
    // 150 and 152. A bare group code such as 50 or 200 with a picture is stored as 0 and 0, and an
    // ordinary code such as 5 fills both fields.
    const Case cases[] = {
        {5, "", true, 5, 5},          // ordinary alarm
        {5, "/x/5.jpg", true, 5, 5},  // same type with a picture: analytics path, type kept
        {50, "", false, 0, 0},        // a group code without a picture is dropped
        {50, "/x/50.jpg", true, 0, 0},
        {152, "", true, 150, 152},
        {200, "/x/200.jpg", true, 0, 0},
        {206, "", true, 200, 206},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        sqlite(QStringLiteral("delete from table_alarm;"));
        dispatch(9, 2, c.type, QString::fromLatin1(c.picture));
        // Checked before the tick: an alarm that is not wanted is already dropped when it is
        // dispatched and never enters the queue.
        EXPECT_EQ(page->pendingCount(), c.stored ? 1 : 0);
        tick();
        const QStringList rows = sqlite(QStringLiteral("select alarmtype, alarmsubtype, chan, dev from table_alarm;"));
        if (!c.stored) {
            EXPECT_TRUE(rows.isEmpty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1);
        // The table counts channels from 0.
        EXPECT_EQ(rows[0], QStringLiteral("%1|%2|1|9").arg(c.alarmtype).arg(c.alarmsubtype));
    }
}

// The page names nothing to show before the first alarm: each list is the bare card area in
// the content colour, and the first alarm's card takes its place there.
TEST_F(EventCentreTest, BeforeAnyAlarmTheListsAreBareCardAreas)
{
    page->show();
    // The grabs and the isVisible() check further down need a page that is really on the screen
    // and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    // Collects the distinct colours of the area. The alpha byte is forced to opaque so that each
    // pixel compares equal to QColor::rgb(), which always has alpha 255.
    auto colours = [](QWidget* area) {
        const QImage grab = area->grab().toImage();
        QSet<QRgb> seen;
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x)
                seen.insert(grab.pixel(x, y) | 0xff000000u);
        return seen;
    };
    const QRgb content = Theme::instance()->contentColor().rgb();
    for (int list = 0; list < 5; ++list) {
        SCOPED_TRACE(list);
        EXPECT_TRUE(container(list)->cards().isEmpty());
        // isVisibleTo() asks whether the child would show if its container did. Plain isVisible()
        // would be false for all children of a list that is itself hidden and would prove nothing.
        for (QWidget* child : container(list)->findChildren<QWidget*>())
            EXPECT_FALSE(child->isVisibleTo(container(list))) << child->metaObject()->className();
    }
    // An area without width would give an empty image and no colours, so this is settled before
    // the colours are compared.
    ASSERT_GT(container(0)->width(), 0);
    EXPECT_EQ(colours(container(0)), QSet<QRgb>{content});

    // The same area must now hold a visible card. More than one colour in the grab shows that the
    // card is painted, not only created.
    dispatch(7, 4, 3);
    tick();
    ASSERT_EQ(container(0)->cards().size(), 1);
    EXPECT_TRUE(container(0)->cards().first()->isVisible());
    EXPECT_GT(colours(container(0)).size(), 1) << "the card shows";
}

TEST_F(EventCentreTest, PlanLevelsGiveRecordLevelsAndLists)
{
    // No plan: Notice. Plan levels 0..3 give 1, 2, 3, 4.
    dispatch(8, 1, 3);
    // Channels 1 to 4 carry plan levels 0 to 3, so they become records of level 1 to 4. Device 8
    // above has no plan and gets level 1.
    for (int channel = 1; channel <= 4; ++channel)
        dispatch(7, channel, 3);
    QSignalSpy handle(page.get(), &EventCenterWidget::signalTurntoHandlePage);
    tick();
    const QStringList rows = sqlite(QStringLiteral("select dev, chan, alarmlevel from table_alarm order by id;"));
    EXPECT_EQ(rows, (QStringList{"8|0|1", "7|0|1", "7|1|2", "7|2|3", "7|3|4"}));
    EXPECT_EQ(container(0)->cards().size(), 5);
    EXPECT_EQ(container(1)->cards().size(), 1) << "level 4: Alarm list";
    EXPECT_EQ(container(2)->cards().size(), 1);
    EXPECT_EQ(container(3)->cards().size(), 1);
    // Two cards of level 1: device 8 without a plan and channel 1 with plan level 0.
    EXPECT_EQ(container(4)->cards().size(), 2);
    ASSERT_EQ(handle.count(), 1) << "only the pop-up plan opens the handling window";
    EXPECT_EQ(handle.at(0).at(0).value<EventDBInfo>().alarmlevel, 4);
    // Newest first in each list.
    EXPECT_EQ(container(0)->cards().first()->eventInfo().chan, 4);
}

TEST_F(EventCentreTest, ABurstWithinOneSecondKeepsTheNewestCardsInOrder)
{
    // Alarm i is stamped with second i and goes to channel 1 + i % 4, so the time alone tells
    // which alarm a card shows.
    for (int i = 0; i < 30; ++i)
        dispatch(7, 1 + i % 4, 3, QString(), 0, QStringLiteral("2026-12-17 08:00:%1").arg(i, 2, 10, QLatin1Char('0')));
    tick();
    EXPECT_EQ(sqlite(QStringLiteral("select count(*) from table_alarm;")), QStringList{"30"});
    // Of 30 alarms the 24 newest stay, seconds 29 down to 06. The six oldest lose their cards, but
    // the count above shows that their rows are stored.
    const QVector<PreviewEventWidget*> total = container(0)->cards();
    ASSERT_EQ(total.size(), PYBellaPrivate::kMaxCards);
    EXPECT_STREQ(total.first()->eventInfo().alarmtime, "2026-12-17 08:00:29");
    EXPECT_STREQ(total.last()->eventInfo().alarmtime, "2026-12-17 08:00:06");
    // Channel 1 (level 1) had 8 of them: the Notice list shows all 8, newest first.
    const QVector<PreviewEventWidget*> notice = container(4)->cards();
    // Channel 1 gets i = 0, 4, ... 28, which is 8 alarms. The card limit applies to each list on
    // its own, so alarms 0 and 4 still have a card here although Total has dropped them.
    ASSERT_EQ(notice.size(), 8);
    EXPECT_STREQ(notice.first()->eventInfo().alarmtime, "2026-12-17 08:00:28");
}

TEST_F(EventCentreTest, PausedPageStoresButShowsNoCards)
{
    // Pausing concerns the cards only. The row is still written, and the plan of channel 4 still
    // asks for the handling window.
    page->onSlotPauseCardAlarm();
    dispatch(7, 4, 3);
    QSignalSpy handle(page.get(), &EventCenterWidget::signalTurntoHandlePage);
    tick();
    EXPECT_EQ(sqlite(QStringLiteral("select count(*) from table_alarm;")), QStringList{"1"});
    EXPECT_TRUE(container(0)->cards().isEmpty());
    EXPECT_EQ(handle.count(), 1);
}

TEST_F(EventCentreTest, ABatchTheDatabaseRefusesIsKeptForTheNextTick)
{
    dispatch(7, 1, 3);
    dispatch(7, 2, 3);
    // With the table renamed every insert fails, which stands for a database that refuses the
    // batch.
    sqlite(QStringLiteral("alter table table_alarm rename to table_alarm_away;"));
    tick();
    EXPECT_EQ(page->pendingCount(), 2) << "kept, not lost";
    // No cards either: they are built after the batch is stored, as a card needs the id of its row
    // for its actions.
    EXPECT_TRUE(container(0)->cards().isEmpty());
    sqlite(QStringLiteral("alter table table_alarm_away rename to table_alarm;"));
    dispatch(7, 3, 3);
    tick();
    EXPECT_EQ(page->pendingCount(), 0);
    // The kept alarms are written before the new one, so the ids follow the order in which the
    // alarms came.
    EXPECT_EQ(sqlite(QStringLiteral("select chan from table_alarm order by id;")), (QStringList{"0", "1", "2"}));
    // One card per alarm: the failed tick left nothing behind that would show the first two twice.
    EXPECT_EQ(container(0)->cards().size(), 3);
}

TEST_F(EventCentreTest, TheBacklogIsBoundedAndDropsAreCounted)
{
    // Storage is blocked so that the queue cannot drain while it is filled past its bound.
    sqlite(QStringLiteral("alter table table_alarm rename to table_alarm_away;"));
    const int extra = 5;
    for (int i = 0; i < EventCenterWidget::kMaxBacklog + extra; ++i)
        dispatch(7, 1, 3);
    tick();
    sqlite(QStringLiteral("alter table table_alarm_away rename to table_alarm;"));
    // Five more alarms than the bound were dispatched, so the queue stands at the bound and
    // exactly five are counted as dropped.
    EXPECT_EQ(page->pendingCount(), EventCenterWidget::kMaxBacklog);
    EXPECT_EQ(page->droppedCount(), quint64(extra));
    // A single tick stores the whole kept backlog once the table is back.
    tick();
    EXPECT_EQ(sqlite(QStringLiteral("select count(*) from table_alarm;")),
              QStringList{QString::number(EventCenterWidget::kMaxBacklog)});
}

TEST_F(EventCentreTest, CardGridFollowsTheContainerWidth)
{
    struct Case
    {
        int width, cards, columns, cardWidth, cardHeight, minimumHeight;
    };
    // The margin is 10 and the gap 5. Width 1024 gives (1024 - 20 - 2 * 5) / 3 = 331, and 1025
    // already fits four columns: (1025 - 20 - 3 * 5) / 4 = 247. The heights fit 0.85 times the
    // width, cut to an integer: 281, 209, 217. Seven cards in three columns make three rows: 3 *
    // 217 + 2 * 5 + 20 = 681.
    const Case cases[] = {
        {1024, 1, 3, 331, 281, 301},
        {1025, 1, 4, 247, 209, 229},
        {800, 7, 3, 256, 217, 681},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        PYBellaPrivate grid;
        grid.resize(c.width, 400);
        for (int i = 1; i <= c.cards; ++i) {
            EventDBInfo r;
            r.id = i;
            grid.addWidgetInfo(r);
        }
        const QVector<PreviewEventWidget*> cards = grid.cards();
        EXPECT_EQ(cards[0]->geometry(), QRect(10, 10, c.cardWidth, c.cardHeight));
        if (c.cards > c.columns) {
            // The card at index c.columns is the first of the second row: back at the left margin,
            // one card height and one gap lower.
            EXPECT_EQ(cards[c.columns]->geometry().topLeft(), QPoint(10, 10 + c.cardHeight + 5));
        }
        EXPECT_EQ(grid.minimumHeight(), c.minimumHeight);
        // The picture takes the height of the card less 65 pixels, so it shrinks along with the
        // columns.
        EXPECT_EQ(cards[0]->pictureLabel()->height(), c.cardHeight - 65);
    }
}

TEST_F(EventCentreTest, TheTwentyFifthCardReusesTheOldest)
{
    PYBellaPrivate grid;
    grid.resize(1024, 400);
    for (int i = 1; i <= 24; ++i) {
        EventDBInfo r;
        r.id = i;
        grid.addWidgetInfo(r);
    }
    // New cards go to the front, so the last one is the first added, id 1.
    PreviewEventWidget* oldest = grid.cards().last();
    ASSERT_EQ(oldest->eventInfo().id, 1);
    EventDBInfo r;
    r.id = 25;
    grid.addWidgetInfo(r);
    EXPECT_EQ(grid.cards().size(), 24);
    // The same widget object is compared, not its contents. A pointer to a card may therefore show
    // another alarm later, so code that must stay with one alarm has to keep its id.
    EXPECT_EQ(grid.cards().first(), oldest) << "the oldest card's widget shows the new alarm first";
    EXPECT_EQ(grid.cards().first()->eventInfo().id, 25);
    // Once the widget is reused, the old id no longer finds a card.
    EXPECT_EQ(grid.cardById(1), nullptr);
}

TEST_F(EventCentreTest, UpdateMarkAndIgnoreRoundTripThroughTheDatabase)
{
    // Channel 2 has plan level 1, which becomes record level 2.
    dispatch(7, 2, 3); // level 2: Normal list
    tick();
    ASSERT_EQ(container(3)->cards().size(), 1);
    const int id = container(0)->cards().first()->eventInfo().id;
    ASSERT_GT(id, 0);
    // One spy counts all three actions, so the waits below expect 1, 2 and 3 in turn.
    QSignalSpy changed(CCommon::GetInstance(), &CCommon::signalEventChanged);

    // Update: level 3, the card moves from Normal to Important; Total refreshes it.
    QPushButton* update = container(3)->cards().first()->updateButton();
    update->click();
    // The click only starts the action. The signal comes after the change is stored, so the table
    // can be read from here on.
    ASSERT_TRUE(shelltest::waitFor([&] { return changed.count() == 1; }));
    EXPECT_EQ(sqlite(QStringLiteral("select alarmlevel from table_alarm where id=%1;").arg(id)), QStringList{"3"});
    // Lists 1 to 4 hold a single level each, so a card whose level changes has to leave one list
    // and enter another. Total keeps its card and only shows the new level.
    EXPECT_TRUE(container(3)->cards().isEmpty());
    ASSERT_EQ(container(2)->cards().size(), 1);
    EXPECT_EQ(container(0)->cards().first()->eventInfo().alarmlevel, 3);

    // Mark: flag shown and stored.
    container(2)->cards().first()->markButton()->click();
    ASSERT_TRUE(shelltest::waitFor([&] { return changed.count() == 2; }));
    EXPECT_EQ(sqlite(QStringLiteral("select marked from table_alarm where id=%1;").arg(id)), QStringList{"1"});
    EXPECT_FALSE(container(0)->cards().first()->markFlag()->isHidden());

    // Ignore: stored as 1002 and gone from every list.
    PreviewEventWidget* card = container(0)->cards().first();
    card->runMenuAction(card->ignoreAction());
    ASSERT_TRUE(shelltest::waitFor([&] { return changed.count() == 3; }));
    // Ignoring also takes back the mark set in the step before: marked is 0 again.
    EXPECT_EQ(sqlite(QStringLiteral("select dealresult, dealstate, marked from table_alarm where id=%1;").arg(id)),
              QStringList{"1002|100|0"});
    // The lists are waited for as well, since the signal alone does not say that the cards are
    // already removed.
    ASSERT_TRUE(shelltest::waitFor([&] { return container(0)->cards().isEmpty() && container(2)->cards().isEmpty(); }));
}

TEST_F(EventCentreTest, AnActionNamesTheAlarmTheCardShowedWhenItWasPressed)
{
    dispatch(7, 1, 3);
    dispatch(7, 2, 3);
    tick();
    ASSERT_EQ(container(0)->cards().size(), 2);
    // Newest first, so last() is the alarm of channel 1 and first() that of channel 2.
    PreviewEventWidget* card = container(0)->cards().last();
    const EventDBInfo second = container(0)->cards().first()->eventInfo();
    const int first = card->eventInfo().id;
    // Ignore is on its way (queued) when the card is reused to show the other alarm.
    card->runMenuAction(card->ignoreAction());
    // Imitates the reuse of a full grid: the widget now shows the second alarm while the action
    // for the first is still queued.
    card->setEventInfo(second);
    // Two passes, so that an event posted while the first pass runs is delivered too.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The other alarm is not ignored in place of the one the operator saw.
    EXPECT_EQ(sqlite(QStringLiteral("select dealresult from table_alarm where id=%1;").arg(second.id)), QStringList{"0"});
    EXPECT_NE(first, second.id);
}

TEST_F(EventCentreTest, ACardWithoutAnIdOffersNoActions)
{
    PreviewEventWidget card;
    EventDBInfo r;
    r.alarmtype = r.alarmsubtype = 3;
    // The record has no id, so there is no row that an action could change. All four stay off,
    // although the alarm type is set.
    card.setEventInfo(r);
    EXPECT_FALSE(card.updateButton()->isEnabled());
    EXPECT_FALSE(card.handleButton()->isEnabled());
    EXPECT_FALSE(card.markButton()->isEnabled());
    EXPECT_FALSE(card.ignoreAction()->isEnabled());
    r.id = 4;
    // The state is worked out anew with each alarm shown, so a reused card gets its buttons back.
    card.setEventInfo(r);
    EXPECT_TRUE(card.updateButton()->isEnabled());
    // "More" (Ignore, Email) keeps its size beside the other buttons.
    EXPECT_EQ(card.moreButton()->size(), QSize(100, 25));
}

TEST_F(EventCentreTest, OnlyALeftClickSelectsACard)
{
    PreviewEventWidget card;
    card.resize(240, 198);
    QSignalSpy clicked(&card, &PreviewEventWidget::clicked);
    const QPoint at(120, 40);
    struct Case
    {
        Qt::MouseButton button;
        bool selects;
    };
    // The right and middle buttons open nothing on a card and leave the selection alone.
    const Case cases[] = {{Qt::RightButton, false}, {Qt::MiddleButton, false}, {Qt::LeftButton, true}};
    for (const Case& c : cases) {
        // Selection and count are reset, so each case shows only the effect of its own button.
        card.unselect();
        clicked.clear();
        // Sent straight to the card, so it is handled before sendEvent() returns. As with real
        // input, the pressed button is among the held ones on the press and no longer on the
        // release.
        QMouseEvent press(QEvent::MouseButtonPress, at, c.button, c.button, Qt::NoModifier);
        QCoreApplication::sendEvent(&card, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, c.button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&card, &release);
        EXPECT_EQ(card.isSelected(), c.selects) << c.button;
        EXPECT_EQ(clicked.count(), c.selects ? 1 : 0) << c.button;
    }
}

TEST_F(EventCentreTest, CardMailWithoutStoredSettingsAsksForThemFirst)
{
    EmailConfigRecord stored;
    // A condition of the test: with stored settings the card would skip the dialog, and the closer
    // below would wait for nothing.
    ASSERT_FALSE(BaseDataDatabase::instance()->getEmailConfig(stored)) << "this suite stores no mail settings";
    struct Case
    {
        const char* name;
        int answer;     // what the settings dialog is closed with
        bool mailOpens; // whether the card's mail dialog then exists
    };
    const Case cases[] = {
        {"cancelled", -1, false},
        {"saved", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewEventWidget card;
        EventDBInfo r;
        r.id = 5;
        r.dev = 7;
        r.chan = 2;
        r.alarmtype = r.alarmsubtype = 3;
        card.setEventInfo(r);
        // The settings dialog runs modally: it is closed from inside its own loop once it shows.
        bool asked = false;
        // With interval 0 the timer fires each time the event loop turns, including the loop of
        // the modal dialog. Code placed after runMenuAction() would be too late, as that call
        // returns only when the dialog is closed.
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* settings = qobject_cast<EmailConfigPage*>(QApplication::activeModalWidget())) {
                asked = true;
                // Stopped before the dialog is closed, so the timer does not act on it a second
                // time.
                closer.stop();
                settings->done(c.answer);
            }
        });
        closer.start();
        card.runMenuAction(card.emailAction());
        // Also needed if no settings dialog appeared: the timer would otherwise still be running,
        // and asked tells that case apart.
        closer.stop();
        EXPECT_TRUE(asked);
        EXPECT_EQ(card.emailWidget() != nullptr, c.mailOpens);
    }
}

TEST_F(EventCentreTest, CardIconShowsTheLevelColourAndTypeText)
{
    struct Case
    {
        int type, subtype, level;
        const char* picture;
        const char* icon;
        const char* text;
    };
    // The level picks the colour: 1 green, 2 yellow, 3 orange, 4 red. The type picks the symbol. A
    // null text is not checked; a subtype inside a group is joined with " - ", and a picture on
    // type 3 adds "(New Protocol)".
    const Case cases[] = {
        {3, 3, 1, "", ":/event/mdetect-green-small", nullptr},
        {3, 3, 4, "/x.jpg", ":/event/mdetect-red-small", "(New Protocol)"},
        {50, 57, 3, "", ":/event/atm-orange-small", " - "},
        {22, 22, 2, "", ":/event/disconnect-yellow-small", nullptr},
    };
    for (const Case& c : cases) {
        PreviewEventWidget card;
        EventDBInfo r;
        r.id = 1;
        r.alarmtype = c.type;
        r.alarmsubtype = c.subtype;
        r.alarmlevel = c.level;
        qstrncpy(r.picture, c.picture, sizeof(r.picture));
        card.setEventInfo(r);
        EXPECT_EQ(card.iconPath(), QLatin1String(c.icon));
        // A pixmap is null when its resource cannot be loaded, so this catches an icon name that
        // is built correctly but has no image.
        EXPECT_FALSE(QPixmap(card.iconPath()).isNull()) << c.icon;
        if (c.text) {
            EXPECT_TRUE(card.typeLabel()->text().contains(QLatin1String(c.text))) << card.typeLabel()->text().toStdString();
        }
    }
}

TEST_F(EventCentreTest, PictureOutsideTheAlarmFolderShowsThePlaceholder)
{
    LayoutLabel label;
    EventDBInfo r;
    // The path lies outside the alarm picture folder, so the label must fall back to its built-in
    // picture and draw no regions.
    qstrncpy(r.picture, "/etc/hostname", sizeof(r.picture));
    label.setEventInfo(r);
    EXPECT_EQ(label.picturePath(), QStringLiteral(":/event/alarm-test"));
    EXPECT_FALSE(label.hasRegions());
}

TEST_F(EventCentreTest, OverlayRegionsReadAtMostEightPointsWithoutOverflow)
{
    LayoutLabel label;
    label.resize(400, 300);
    // One region is 21 integers of 4 bytes. Index 4 holds the number of points, and the x and y
    // pairs start at index 5, so eight pairs end at index 20, the last one.
    QByteArray block(2 * 84, '\0'); // two regions of 84 bytes
    // Writes one integer in little-endian order whatever the machine. The highest position used is
    // region 1, index 4 or 5, well inside the 168 bytes.
    auto put = [&block](int region, int index, qint32 value) {
        qToLittleEndian<qint32>(value, block.data() + region * 84 + index * 4);
    };
    put(0, 4, 1000);            // a device's count far beyond the eight points the block holds
    for (int i = 0; i < 8; ++i) {
        put(0, 5 + 2 * i, 8192);
        put(0, 6 + 2 * i, 4096);
    }
    put(1, 4, -3);              // a negative count draws nothing
    put(1, 5, 2147483647);
    label.setRegionBlock(block);
    const QPolygon first = label.regionPolygon(0);
    // The count says 1000, but reading stops at the eight points a region has room for. Going on
    // would run into the next region and then past the block.
    ASSERT_EQ(first.size(), 8);
    // Coordinates are fractions of 8192: 400 * 8192 / 8192 = 400 and 300 * 4096 / 8192 = 150.
    EXPECT_EQ(first[0], QPoint(400, 150));
    EXPECT_TRUE(label.regionPolygon(1).isEmpty());
    // Huge coordinates scale in 64 bits.
    put(1, 4, 1);
    label.setRegionBlock(block);
    // 400 * 2147483647 is about 859 billion, far beyond 32 bits. Divided by 8192 it is 104857599,
    // which fits an int again.
    EXPECT_EQ(label.regionPolygon(1)[0].x(), static_cast<int>(int64_t(400) * 2147483647 / 8192));
}

TEST_F(EventCentreTest, CheckCardExistAnswersFromTheTotalList)
{
    dispatch(7, 1, 3);
    tick();
    EventDBInfo probe;
    probe.id = container(0)->cards().first()->eventInfo().id;
    bool exists = false;
    // The answer comes back through the reference, so the slot has to run inside the emit. A
    // queued connection would leave the variable unchanged here.
    emit CCommon::GetInstance()->signalCheckEventCardExist(probe, exists);
    EXPECT_TRUE(exists);
    probe.id += 100;
    // The variable is still true from the first question, so the slot must write false and not
    // merely leave it alone.
    emit CCommon::GetInstance()->signalCheckEventCardExist(probe, exists);
    EXPECT_FALSE(exists);
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
