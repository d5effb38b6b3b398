// Every pop-up the program places lies wholly on the screen that holds its field, with the
// main window at the top left, in the middle and at the bottom right of the screen, at the
// least size of the main window and covering the screen. Run on a real X server twice, at
// 1920 x 1080 and at 1280 x 720 (the screen is read from QScreen).
#include "support/ShellTestSupport.h"

#include "MainWindowAccess.h"
#include "calendar/HCalendarWidget.h"
#include "common/ResourcePop.h"
#include "dialogs/ZMessageBox.h"
#include "history/RightEventTypeWidget.h"
#include "oplog/opLogRightWidget.h"
#include "timeinput/DoubleHCalendarWidget.h"
#include "timeinput/ZTimeEdit.h"
#include "timeline/WindowLogInfoWidget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

std::string describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The main window's places: its corners at the screen's, and centred.
struct Place
{
    const char* name;
    QSize size;
    QPoint topLeft;
};

QList<Place> places()
{
    const QRect area = screenArea();
    QList<Place> out;
    for (const QSize size : {QSize(1024, 576), area.size()}) {
        const QPoint last(area.right() + 1 - size.width(), area.bottom() + 1 - size.height());
        out.append({"top left", size, area.topLeft()});
        out.append({"middle", size, (area.topLeft() + last) / 2});
        out.append({"bottom right", size, last});
    }
    return out;
}

// A stand-in for the main window with one page: the field's panel at its right, full height,
// as the history and operation-log pages have their search panels.
struct Window
{
    explicit Window(const Place& place, QWidget* panel)
    {
        host.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        auto* row = new QHBoxLayout(&host);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        panel->setFixedWidth(300);
        row->addWidget(panel);
        host.setGeometry(QRect(place.topLeft, place.size));
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host)) << "the window never showed";
        host.layout()->activate();
        QCoreApplication::processEvents();
    }
    QWidget host;
};

void expectOnScreen(QWidget* popup, const std::string& what)
{
    ASSERT_NE(popup, nullptr) << what;
    const QRect area = screenArea();
    // A window never shown has no frame to tell: its own rectangle.
    const QRect frame = popup->isVisible() ? popup->frameGeometry() : QRect(popup->pos(), popup->size());
    EXPECT_TRUE(area.contains(frame)) << what << ": " << describe(frame) << " on " << describe(area);
}

std::string caseName(const char* popup, const Place& place, const char* field = "")
{
    return std::string(popup) + field + ", window " + std::to_string(place.size.width()) + "x" +
           std::to_string(place.size.height()) + " at the " + place.name;
}

TEST(PopUpPlacement, TheEventHistoryAndOperationLogTimePopUps)
{
    for (const Place& place : places()) {
        for (int which : {0, 1}) {
            {
                auto* panel = new RightEventTypeWidget;
                Window window(place, panel);
                emit panel->timeEdit()->signalShowCalendar(which);
                auto* popup = panel->findChild<DoubleHCalendarWidget*>();
                expectOnScreen(popup, caseName("event history time", place, which ? " (stop)" : " (start)"));
                if (popup)
                    popup->hide();
            }
            {
                auto* panel = new opLogRightWidget;
                Window window(place, panel);
                emit panel->timeEdit()->signalShowCalendar(which);
                expectOnScreen(panel->calendar(), caseName("operation log time", place, which ? " (stop)" : " (start)"));
                panel->calendar()->hide();
            }
        }
    }
}

// The calendars opened at the mouse (face search, gate guard; playback moves the point 30
// right and 200 up): the point is on a field at any corner of the window.
TEST(PopUpPlacement, CalendarsOpenedAtTheMouse)
{
    for (const Place& place : places()) {
        const QRect window(place.topLeft, place.size);
        const QPoint fields[] = {window.topLeft() + QPoint(10, 10), window.bottomLeft() + QPoint(10, -10),
                                 window.topRight() + QPoint(-10, 10), window.bottomRight() - QPoint(10, 10)};
        for (const QPoint& field : fields) {
            HCalendarWidget calendar;
            calendar.moveToPoint(field);
            expectOnScreen(&calendar, caseName("date pop-up at the mouse", place));
            DoubleHCalendarWidget playback;
            playback.setFixedSize(450, 240);
            playback.moveToPoint(field + QPoint(30, -200));
            expectOnScreen(&playback, caseName("playback date pop-up", place));
        }
    }
}

TEST(PopUpPlacement, MessageBoxesAndResourcePopUpsOverTheWindow)
{
    for (const Place& place : places()) {
        auto* panel = new QWidget;
        Window window(place, panel);
        QRect seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                seen = box->frameGeometry();
                box->close();
            }
        });
        poll.start(20);
        ZMessageBox::showMessage(QStringLiteral("Has no enough right!"), ZMessageBox::Ok, QString(), 0, &window.host);
        poll.stop();
        EXPECT_TRUE(screenArea().contains(seen)) << caseName("message box", place) << ": " << describe(seen);

        orvane::setMainWindow(&window.host);
        ResourcePop pop;
        pop.setFixedSize(770, 420);
        pop.show();
        expectOnScreen(&pop, caseName("resource pop-up", place));
        pop.hide();
        orvane::setMainWindow(nullptr);
    }
}

// The playback rows' channel tip, shown beside the mouse on a row held at the window's right
// edge, low and high.
TEST(PopUpPlacement, ThePlaybackRowTipBesideTheMouse)
{
    for (const Place& place : places()) {
        QWidget host;
        host.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        host.setGeometry(QRect(place.topLeft, place.size));
        auto* rows = new LeftWindowWidget(&host);
        rows->setGeometry(host.width() - 120, 0, 120, rows->height());
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host)) << "the window never showed";
        for (const int y : {15, host.height() - 20}) {
            const QPoint local(115, y);
            QMouseEvent move(QEvent::MouseMove, local, rows->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(rows, &move);
            QLabel* tip = nullptr;
            for (QLabel* label : rows->findChildren<QLabel*>())
                if (label->isWindow())
                    tip = label;
            ASSERT_NE(tip, nullptr);
            EXPECT_TRUE(tip->isVisible());
            expectOnScreen(tip, caseName("playback row tip", place, y < 100 ? " (top row)" : " (low row)"));
            tip->hide();
        }
    }
}

// A modal time pop-up closes with Escape, as a dialog does; the owner takes no value.
TEST(PopUpPlacement, EscapeClosesTheModalTimePopUps)
{
    auto* panel = new RightEventTypeWidget;
    Window window(places().first(), panel);
    QDateTime startBefore, stopBefore;
    panel->timeEdit()->getTime(startBefore, stopBefore);
    emit panel->timeEdit()->signalShowCalendar(0);
    auto* popup = panel->findChild<DoubleHCalendarWidget*>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->isModal());
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    QDateTime start, stop;
    panel->timeEdit()->getTime(start, stop);
    EXPECT_EQ(start, startBefore);

    HCalendarWidget calendar;
    calendar.show();
    QTest::keyClick(&calendar, Qt::Key_Escape);
    EXPECT_FALSE(calendar.isVisible());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    std::unique_ptr<QTemporaryDir> folder(shelltest::makeMainWindowFolder());
    return RUN_ALL_TESTS();
}
