// The main window's event pages: the "Event Center" page and tab, the history page with
// today's search on show and its reset on leave, and the alarm handling window.
#include "support/EventTestSupport.h"
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "EventCenterModule/EventCenterWidget.h"
#include "MessageCenter.h"
#include "mainwindow/PageRights.h"
#include "dealwith/DealwithTabWidget.h"
#include "history/EventDealwithMainWidget.h"
#include "history/LeftEventListWidget.h"
#include "dealwith/EventDealwithWidget.h"
#include "EventCenterModule/EventViewWidget.h"
#include "buttons/LayoutPushButton.h"
#include "picturebuttons/ZPressButton.h"
#include <QGuiApplication>
#include <QScreen>
#include <QRadioButton>
#include "VideoDisplayWidget.h"
#include "dealwith/EventRealvideoWidget.h"
#include "mainwindow/MainWindow.h"
#include "recordvideo/EventRecordvideoWidget.h"
#include "mainwindow/TitleWidget.h"
#include "home/HomeWidget.h"
#include "home/SkinButtons.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <QDate>

#include <cstdio>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// Every test of the suite works in the one main window.
class EventPagesInWindow : public shelltest::MainWindowSuite
{
};

TEST_F(EventPagesInWindow, TheEventCentreIsAPageOfTheProgramAndGetsTheAlarms)
{
    EXPECT_TRUE(window->availablePages().contains(PageRights::EventCenter));
    EXPECT_TRUE(window->availablePages().contains(PageRights::EventHistory));
    ASSERT_TRUE(window->openPageByCode(PageRights::EventCenter));
    EXPECT_EQ(window->currentPageCode(), PageRights::EventCenter);
    EXPECT_TRUE(window->titleWidget()->openCodes().contains(PageRights::EventCenter));

    // The page is registered with the program's message centre. Other tests of the suite
    // store alarms of the same device, before or after this one.
    const QString rowsOfDevice = QStringLiteral("select count(*) from table_alarm where dev=3;");
    const QStringList before = sqlite(rowsOfDevice);
    ASSERT_EQ(before.size(), 1);
    DEVICENOTICE* n = makeNotice(3, 1, 3);
    MessageCenter::getInstance()->dispatchAlarmMessage(n);
    n->Release();
    EXPECT_EQ(window->eventCenter()->pendingCount(), 1);
    window->eventCenter()->onSlotTimerRunning();
    EXPECT_EQ(sqlite(rowsOfDevice), QStringList{QString::number(before.first().toInt() + 1)});
}

TEST_F(EventPagesInWindow, TheEventCenterTileOpensThePage)
{
    window->showHome();
    // The window as the program shows it on a 1920 x 1080 screen (the running-program test
    // clicks the tile at the position printed here).
    window->resize(1920, 1080);
    QCoreApplication::processEvents();
    QPoint at;
    const bool opened = clickHomeTileOf(PageRights::EventCenter, &at);
    if (opened)
        std::printf("event centre tile at %d,%d of a %dx%d window\n", at.x(), at.y(), window->width(), window->height());
    EXPECT_TRUE(opened);
    // The History tab of the event view and, in the handling window, "Disposed" and "OK".
    QWidget* history = window->eventCenter()->eventView()->button(5);
    const QPoint tab = history->mapTo(window, history->rect().center());
    std::printf("history tab at %d,%d\n", tab.x(), tab.y());
    DealwithTabWidget* handling = window->dealwithWindow();
    handling->show();
    QCoreApplication::processEvents();
    QWidget* disposed = handling->form()->radio(1);
    QWidget* ok = handling->form()->okButton();
    const QPoint d = disposed->mapTo(handling, QPoint(8, disposed->height() / 2));
    const QPoint o = ok->mapTo(handling, ok->rect().center());
    std::printf("handling window %dx%d: disposed at %d,%d, OK at %d,%d\n", handling->width(), handling->height(), d.x(),
                d.y(), o.x(), o.y());
    handling->hide();
}

TEST_F(EventPagesInWindow, TheHandlingWindowStartsHiddenAndOpensForAnAlarm)
{
    DealwithTabWidget* handling = window->dealwithWindow();
    ASSERT_NE(handling, nullptr);
    EXPECT_EQ(handling->size(), QSize(800, 500));
    EXPECT_FALSE(handling->isVisible());
    EventDBInfo r;
    r.id = 41;
    r.dev = 3;
    r.chan = 1;
    r.alarmtype = r.alarmsubtype = 3;
    window->onSlotGotoHandleEvent(r, true);
    EXPECT_TRUE(handling->isVisible());
    EXPECT_EQ(handling->openKeys(), QList<int>{41});
    // The centre of the window lies over the main window's centre, moved inside the screen
    // where that place is off it (the main window here is larger than the 800 x 600 screen).
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint centred = window->frameGeometry().center() - handling->rect().center();
    const QPoint expected(qBound(screen.left(), centred.x(), screen.right() + 1 - handling->width()),
                          qBound(screen.top(), centred.y(), screen.bottom() + 1 - handling->height()));
    EXPECT_LE((handling->pos() - expected).manhattanLength(), 4);
    EXPECT_TRUE(screen.contains(QRect(handling->pos(), handling->size())));
    handling->onSlotRemoveAlarm(41);
    EXPECT_FALSE(handling->isVisible());
}

TEST_F(EventPagesInWindow, HistoryShowsTodayAndResetsWhenItLeaves)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    sqlite(QStringLiteral("delete from table_alarm; insert into table_alarm (alarmtime, alarmtype, alarmsubtype, "
                          "alarmlevel, dev, chan) values ('%1 00:00:01', 3, 3, 1, 3, 0), ('%1 00:00:02', 3, 3, 1, 3, 0);")
               .arg(today));
    ASSERT_TRUE(window->openPageByCode(PageRights::EventHistory));
    EXPECT_EQ(window->eventHistory()->table()->pageText(), QStringLiteral("page 1 of 1, total 2"));
    // The event centre's History tab leads to the same page.
    window->openPageByCode(PageRights::EventCenter);
    emit window->eventCenter()->signalShowEventSearch();
    EXPECT_EQ(window->currentPageCode(), PageRights::EventHistory);
    emit window->titleWidget()->closeEventPro();
    EXPECT_EQ(window->eventHistory()->table()->pageText(), QStringLiteral("no records"));
    EXPECT_FALSE(window->titleWidget()->openCodes().contains(PageRights::EventHistory));
}

// In a window of its own the history is not raised by the event centre's search, but it
// shows today's events afresh all the same.
TEST_F(EventPagesInWindow, TheHistoryInItsOwnWindowShowsTodayAgainWhenAskedFor)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    sqlite(QStringLiteral("delete from table_alarm; insert into table_alarm (alarmtime, alarmtype, alarmsubtype, "
                          "alarmlevel, dev, chan) values ('%1 00:00:01', 3, 3, 1, 3, 0);")
               .arg(today));
    ASSERT_TRUE(window->openPageByCode(PageRights::EventHistory));
    EXPECT_EQ(window->eventHistory()->table()->pageText(), QStringLiteral("page 1 of 1, total 1"));
    window->dragOutPage(PageRights::EventHistory);
    ASSERT_TRUE(window->isDetached(PageRights::EventHistory));
    sqlite(QStringLiteral("insert into table_alarm (alarmtime, alarmtype, alarmsubtype, alarmlevel, dev, chan) "
                          "values ('%1 00:00:02', 3, 3, 1, 3, 0), ('%1 00:00:03', 3, 3, 1, 3, 0);")
               .arg(today));
    window->openPageByCode(PageRights::EventCenter);
    emit window->eventCenter()->signalShowEventSearch();
    EXPECT_TRUE(window->isDetached(PageRights::EventHistory));
    EXPECT_EQ(window->currentPageCode(), PageRights::EventCenter);
    EXPECT_EQ(window->eventHistory()->table()->pageText(), QStringLiteral("page 1 of 1, total 3"));
    emit window->eventHistory()->closeWindow();
    EXPECT_FALSE(window->isDetached(PageRights::EventHistory));
    EXPECT_FALSE(window->titleWidget()->openCodes().contains(PageRights::EventHistory));
    sqlite(QStringLiteral("delete from table_alarm;"));
}

TEST_F(EventPagesInWindow, EventPagesGoIntoWindowsOfTheirOwnAndBack)
{
    for (int code : {int(PageRights::EventCenter), int(PageRights::EventHistory)}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(window->openPageByCode(code));
        window->dragOutPage(code);
        QWidget* page = code == PageRights::EventCenter ? static_cast<QWidget*>(window->eventCenter())
                                                        : static_cast<QWidget*>(window->eventHistory());
        EXPECT_TRUE(window->isDetached(code));
        EXPECT_TRUE(page->isWindow());
        EXPECT_EQ(page->size(), QSize(1024, 768));
        EXPECT_FALSE(window->titleWidget()->openCodes().contains(code));
        if (code == PageRights::EventCenter)
            emit window->eventCenter()->returnToWidget();
        else
            emit window->eventHistory()->returnToWidget();
        EXPECT_FALSE(window->isDetached(code));
        EXPECT_FALSE(page->isWindow());
        EXPECT_EQ(window->currentPageCode(), code);
        // Closing from the own window puts the page back and closes it.
        window->dragOutPage(code);
        if (code == PageRights::EventCenter)
            emit window->eventCenter()->closeWindow();
        else
            emit window->eventHistory()->closeWindow();
        EXPECT_FALSE(window->isDetached(code));
        EXPECT_FALSE(window->titleWidget()->openCodes().contains(code));
    }
}

} // namespace

TEST_F(EventPagesInWindow, VideoPlayingDialogsCarryTheEventPlayers)
{
    // The downloads and saved-records lists make their dialogs after the main window: each
    // one has the live player as page 0 and the alarm-record player as page 1.
    VideoDisplayWidget dialog;
    EXPECT_NE(qobject_cast<EventRealvideoWidget*>(dialog.pageWidget(VideoDisplayWidget::RealVideoPage)), nullptr);
    EXPECT_NE(qobject_cast<EventRecordvideoWidget*>(dialog.pageWidget(VideoDisplayWidget::RecordVideoPage)), nullptr);
    EXPECT_EQ(dialog.currentPage(), int(VideoDisplayWidget::RealVideoPage));
}

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
