// On a real X server (run under xvfb-run with the xcb platform and Qt's default GL
// integration, as an operator's desktop has it): a shaped button that is a native child
// window over a native video window, as the live view's capture flash is, is drawn on the
// screen, and drawing it makes no X error ("QXcbConnection: XCB error: 8 (BadMatch) ... major
// code 130 minor 3" came from the shared-memory image put into a window of another depth).

#include "buttons/IrRegularButton.h"
#include "support/CoreTestSupport.h"

#include <QAbstractNativeEventFilter>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

QMutex g_errorsLock;
QStringList g_errors;
QtMessageHandler g_previous = nullptr;

// Qt reports each X error of its connection as a warning of the category qt.qpa.xcb.
void keepXErrors(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("XCB error"))) {
        QMutexLocker lock(&g_errorsLock);
        g_errors << message;
    }
    if (g_previous)
        g_previous(type, context, message);
}

// Sees a property change of one window on Qt's connection. X delivers a connection's errors
// and events in the order the server made them, so once the change is seen, every error of
// the requests Qt had sent before it has been handled.
class PropertyMark : public QAbstractNativeEventFilter
{
public:
    PropertyMark(xcb_window_t window, xcb_atom_t atom) : m_window(window), m_atom(atom) {}
    bool nativeEventFilter(const QByteArray& type, void* message, long*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (change->window == m_window && change->atom == m_atom)
                m_seen = true;
        }
        return false;
    }
    bool seen() const { return m_seen; }

private:
    xcb_window_t m_window;
    xcb_atom_t m_atom;
    bool m_seen = false;
};

// Returns once Qt has handled every reply and error of what it sent so far: the server is
// asked to change a property of the window from a connection of our own, after Qt's requests.
bool settleX(QWidget* window)
{
    xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(own)) {
        xcb_disconnect(own);
        return false;
    }
    const char name[] = "ORVANE_TEST_MARK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(own, xcb_intern_atom(own, 0, sizeof name - 1, name), nullptr);
    if (!atom) {
        xcb_disconnect(own);
        return false;
    }
    PropertyMark mark(static_cast<xcb_window_t>(window->winId()), atom->atom);
    QCoreApplication::instance()->installNativeEventFilter(&mark);
    QGuiApplication::sync(); // Qt's requests are at the server before the mark
    const char value = '1';
    xcb_change_property(own, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), atom->atom,
                        XCB_ATOM_STRING, 8, 1, &value);
    xcb_flush(own);
    QDeadlineTimer deadline(30000);
    while (!mark.seen() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    QCoreApplication::instance()->removeNativeEventFilter(&mark);
    std::free(atom);
    xcb_disconnect(own);
    return mark.seen();
}

} // namespace

TEST(NativeOverlayOnX11, AShapedButtonOverAVideoWindowIsDrawnWithoutAnXError)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    QTemporaryDir dir;
    // A red disc on a transparent square, as the flash picture is shaped.
    QImage disc(55, 47, QImage::Format_ARGB32);
    disc.fill(Qt::transparent);
    {
        QPainter p(&disc);
        p.setBrush(QColor(255, 0, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(2, 2, 51, 43);
    }
    const QString picture = dir.filePath(QStringLiteral("flash.png"));
    ASSERT_TRUE(disc.save(picture));

    QWidget top;
    top.setGeometry(0, 0, 320, 240);
    top.setStyleSheet(QStringLiteral("background:#202020;"));
    auto* video = new QWidget(&top); // the native window a player draws into
    video->setAttribute(Qt::WA_NativeWindow);
    video->setAttribute(Qt::WA_StyledBackground);
    video->setStyleSheet(QStringLiteral("background:#000000;"));
    video->setGeometry(10, 10, 300, 220);
    auto* flash = new IrRegularButton(video);
    flash->setPictures(picture, picture, picture);
    flash->hide();
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    g_previous = qInstallMessageHandler(keepXErrors);

    // Flashed three times, as three captures in a row do.
    for (int shot = 0; shot < 3; ++shot) {
        SCOPED_TRACE(shot);
        flash->move(100 + shot * 20, 80);
        flash->raise();
        flash->show();
        flash->repaint();
        ASSERT_TRUE(settleX(&top));
        const QPoint centre = flash->mapToGlobal(QPoint(flash->width() / 2, flash->height() / 2));
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        EXPECT_EQ(screen.pixelColor(centre).name().toStdString(), "#ff0000") << "the flash is not on the screen";
        flash->hide();
    }
    ASSERT_TRUE(settleX(&top));
    qInstallMessageHandler(g_previous);
    QMutexLocker lock(&g_errorsLock);
    EXPECT_TRUE(g_errors.isEmpty()) << g_errors.join(QLatin1Char('\n')).toStdString();
}

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
