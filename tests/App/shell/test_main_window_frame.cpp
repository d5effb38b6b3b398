// The main window as a frameless window: the keys its watched pages never get, the window
// states they report, the core's full-screen request, edge resizing and the skin picture.
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "EventCenterModule/EventCenterWidget.h"
#include "RealMonitorWidget.h"
#include "Theme.h"
#include "mainwindow/MainWindow.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindowStateChangeEvent>

#include <gtest/gtest.h>

namespace {

// One MainWindow serves the whole suite: it is built before the first test, kept in a static
// pointer and deleted after the last. What a test does to its state or geometry therefore carries
// over, and SetUp brings both back before the next one. The tests drive the window from outside,
// with sent events and emitted signals, and read the result from its geometry, its signals or a
// rendering of it.
class Frame : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = shelltest::makeMainWindowFolder();
        CCommon::GetInstance()->SetLoginUser(QStringLiteral("oper"), QString(), 16383);
        window = new MainWindow;
        window->showMainWidget();
    }
    static void TearDownTestSuite()
    {
        // Theme is reached through a shared instance, so a skin outlives the window that showed
        // it. The skin test leaves early when an assertion fails, and this line then still puts
        // the default back.
        Theme::instance()->setSkin(QString::fromLatin1(Theme::kDefaultSkinPath));
        delete window;
        window = nullptr;
        delete folder;
        folder = nullptr;
    }
    void SetUp() override
    {
        // A test may leave the window maximised, as the edge test does, so the normal state comes
        // first and the geometry after it. The pending events are handled here, before a test
        // attaches its signal spies.
        window->showNormal();
        window->setGeometry(40, 30, 1200, 700);
        QApplication::processEvents();
    }

    // A left-button press, move and release on the window, as they reach it from a child that
    // did not take them.
    static void drag(const QPoint& from, const QPoint& by)
    {
        // Taken once, before anything moves: dragging the left or top edge shifts the window, and
        // mapping the same point again would then give another place on the screen.
        const QPoint global = window->mapToGlobal(from);
        QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &press);
        // A move has no button that caused it, so the held left button stands in the second
        // argument. sendEvent returns after the handler has run, so callers can read the geometry
        // at once.
        QMouseEvent move(QEvent::MouseMove, from + by, global + by, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, from + by, global + by, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(window, &release);
    }

    static QTemporaryDir* folder;
    static MainWindow* window;
};
QTemporaryDir* Frame::folder = nullptr;
MainWindow* Frame::window = nullptr;

TEST_F(Frame, EscapeReturnAndEnterNeverReachAWatchedPage)
{
    QList<QWidget*> watched{window->realMonitor(1), window->realMonitor(4), window->eventCenter()};
    for (QWidget* page : watched) {
        ASSERT_NE(page, nullptr);
        SCOPED_TRACE(page->metaObject()->className());
        struct Case { int key; bool swallowed; };
        for (const Case c : {Case{Qt::Key_Escape, true}, Case{Qt::Key_Return, true}, Case{Qt::Key_Enter, true},
                             Case{Qt::Key_A, false}, Case{Qt::Key_F5, false}}) {
            QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
            // Called through QObject, where eventFilter is public; the virtual call still reaches
            // the window's own filter.
            EXPECT_EQ(static_cast<QObject*>(window)->eventFilter(page, &key), c.swallowed) << c.key;
            // Delivered: only a swallowed key stays taken, nothing on the way ignored it.
            QKeyEvent delivered(QEvent::KeyPress, c.key, Qt::NoModifier);
            QApplication::sendEvent(page, &delivered);
            EXPECT_EQ(delivered.isAccepted(), c.swallowed) << c.key;
        }
    }
}

TEST_F(Frame, AWatchedPagesWindowStateChangeSaysTheWindowIsFull)
{
    QSignalSpy full(window, &MainWindow::winFullStatusNow);
    // The event carries the earlier state, and the page itself is never maximised here. The report
    // of a full window thus comes from the event's arrival at a watched page.
    QWindowStateChangeEvent change(Qt::WindowNoState);
    QApplication::sendEvent(window->realMonitor(2), &change);
    ASSERT_EQ(full.count(), 1);
    EXPECT_TRUE(full.at(0).at(0).toBool());
    // An object the window does not watch says nothing.
    QWidget stranger;
    QApplication::sendEvent(&stranger, &change);
    EXPECT_EQ(full.count(), 1);
}

TEST_F(Frame, TheCoresFullScreenRequestMaximisesAndRestores)
{
    QSignalSpy full(window, &MainWindow::winFullStatusNow);
    QSignalSpy resized(window, &MainWindow::signalWindowResized);
    emit CCommon::GetInstance()->fullScreenSignal(true);
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    emit CCommon::GetInstance()->fullScreenSignal(false);
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
    ASSERT_GE(full.count(), 2);
    // Both reports say false, for maximising as for restoring, unlike the true that a watched
    // page's state change gives.
    EXPECT_FALSE(full.at(0).at(0).toBool());
    EXPECT_FALSE(full.at(1).at(0).toBool());
    EXPECT_GE(resized.count(), 2);
}

TEST_F(Frame, TheEdgesAndCornersResizeAndTheInsideDoesNot)
{
    struct Case {
        QPoint from;   // where the press lands, relative to the window's size
        QPoint by;
        QRect expected;
    };
    const QSize s(1200, 700);
    // The fixed edges show in the expected rectangles. Top-left by (-20, -10): left goes 40 to 20,
    // top 30 to 20, and the size grows to 1220 x 710. Bottom-left by (50, 40): left goes to 90, so
    // the width falls to 1150 while the height grows to 740. A width of 1200 - 400 = 800 stops at
    // 1024.
    const Case cases[] = {
        {{s.width() - 2, 350}, {100, 0}, QRect(40, 30, 1300, 700)},        // right edge
        {{600, s.height() - 1}, {0, 60}, QRect(40, 30, 1200, 760)},        // bottom edge
        {{1, 1}, {-20, -10}, QRect(20, 20, 1220, 710)},                    // top-left corner
        {{2, s.height() - 3}, {50, 40}, QRect(90, 30, 1150, 740)},         // bottom-left corner
        {{s.width() - 1, 350}, {-400, 0}, QRect(40, 30, 1024, 700)},       // not below the minimum
        {{600, 350}, {100, 80}, QRect(40, 30, 1200, 700)},                 // inside a page: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.x());
        window->setGeometry(40, 30, 1200, 700);
        drag(c.from, c.by);
        EXPECT_EQ(window->geometry(), c.expected);
    }
    // Maximised, the edges hold still.
    window->showMaximized();
    const QRect maximised = window->geometry();
    drag(QPoint(maximised.width() - 2, 300), QPoint(-100, 0));
    EXPECT_EQ(window->geometry(), maximised);
}

TEST_F(Frame, ASkinPictureCoversTheWindowAndTheDefaultSkinTheThemesColour)
{
    QImage picture(120, 80, QImage::Format_RGB32);
    // One flat colour, so scaling or tiling the small picture cannot change what the sampled
    // points show.
    picture.fill(QColor(200, 40, 160));
    const QString path = folder->filePath(QStringLiteral("frame-skin.png"));
    ASSERT_TRUE(picture.save(path));
    // The window's own painting, without its pages over it.
    auto own = [] {
        QPixmap shot(window->size());
        // Black is neither expected colour here, so a spot the window leaves unpainted fails the
        // comparison.
        shot.fill(Qt::black);
        window->render(&shot, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return shot.toImage();
    };
    Theme* theme = Theme::instance();
    theme->setSkin(path);
    ASSERT_FALSE(theme->isDefaultSkin());
    QImage shot = own();
    for (const QPoint p : {QPoint(3, 3), QPoint(600, 350), QPoint(1196, 696)})
        EXPECT_EQ(shot.pixelColor(p), QColor(200, 40, 160)) << p.x() << "," << p.y();
    theme->setSkin(QString::fromLatin1(Theme::kDefaultSkinPath));
    ASSERT_TRUE(theme->isDefaultSkin());
    shot = own();
    EXPECT_EQ(shot.pixelColor(600, 350), theme->backColor());
}

}  // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
