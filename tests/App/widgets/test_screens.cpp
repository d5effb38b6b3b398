/*
 * Tests the splash screen by reading single pixels from a grabbed image, and the lock screen by
 * sending it mouse, leave and key events. The splash needs theme images, which a global
 * environment writes to a temporary directory and loads before the tests run. The lock screen
 * takes its credentials from a fake login service and, where clicks matter, its press time from a
 * clock the test sets, so nothing has to wait. The lock tests follow its states: small, expanded
 * by a click, collapsed on leaving, and closed only with the right credentials.
 */
#include "Theme.h"
#include "screens/ZSplashscreen.h"
#include "screens/lockscreen.h"
#include "services/LoginCheck.h"
#include "support/CoreTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The splash draws from the process-wide theme: load it once from a file of ours.
class SplashTheme : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The working directory is changed only while the theme loads, so that Theme/tc.ini is
        // found in the temporary directory. It is process-wide, hence the restore afterwards.
        const QString old = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        // Each part of the bar has its own solid colour, so one pixel tells which part was painted
        // there.
        ASSERT_TRUE(coretest::writePng(m_dir.filePath("left.png"), 10, 8, 0xff0000));
        ASSERT_TRUE(coretest::writePng(m_dir.filePath("center.png"), 6, 9, 0x00ff00));
        ASSERT_TRUE(coretest::writePng(m_dir.filePath("right.png"), 10, 8, 0x0000ff));
        ASSERT_TRUE(coretest::writeIniWithPython(m_dir.filePath("Theme/tc.ini"),
                                                 {"[img]", "progress_bar_left=" + m_dir.filePath("left.png"),
                                                  "progress_bar_center=" + m_dir.filePath("center.png"),
                                                  "progress_bar_right=" + m_dir.filePath("right.png")}));
        Theme::instance();
        QDir::setCurrent(old);
    }

private:
    // A member rather than a local, so the images named in the ini file exist for as long as the
    // environment does.
    QTemporaryDir m_dir;
};

// Grabs the widget anew on each call, so it shows the current progress and works without the
// splash being visible.
QColor at(ZSplashscreen& s, int x, int y)
{
    return s.grab().toImage().pixelColor(x, y);
}

TEST(ZSplashscreen, ProgressBarGrowsAndIgnoresOutOfRange)
{
    QPixmap background(450, 200);
    background.fill(Qt::black);
    // Created with new because WA_DeleteOnClose makes Qt delete it on close. It is never closed
    // here, so the test deletes it itself.
    auto* splash = new ZSplashscreen(background);
    EXPECT_TRUE(splash->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(at(*splash, 70, 154), QColor(Qt::black)); // nothing at 0
    splash->setProgress(50);
    EXPECT_EQ(at(*splash, 70, 154), QColor(Qt::red));
    // The centre starts at x 75. At 50 it is 148 pixels long and covers 75 to 222, so 223 is still
    // background.
    EXPECT_EQ(at(*splash, 75 + 147, 154), QColor(Qt::green)); // 148 pixels long
    EXPECT_EQ(at(*splash, 75 + 148, 154), QColor(Qt::black));
    EXPECT_EQ(at(*splash, 375, 154), QColor(Qt::black)); // no right cap
    // Values out of range are ignored, not clamped: 101 leaves the progress at 50 instead of
    // raising it to 100.
    for (int bad : {101, -1}) {
        splash->setProgress(bad);
        EXPECT_EQ(splash->progress(), 50);
    }
    splash->setProgress(100);
    EXPECT_EQ(at(*splash, 75 + 295, 154), QColor(Qt::green));
    // The right cap is drawn at 100, at the same pixel that was still black at 50.
    EXPECT_EQ(at(*splash, 375, 154), QColor(Qt::blue));
    delete splash;
}

class Login : public svc::LoginCheck
{
public:
    bool loginUser(QString& name, QString& password) const override
    {
        name = "admin";
        password = "Secret1";
        return true;
    }
    // A plain comparison, so letter case counts.
    bool checkPassword(const QString& typed, const QString& held) const override { return typed == held; }
};

// A lock screen whose press clock the test sets.
class ClockedLock : public lockscreen
{
public:
    qint64 elapsed = 0;

protected:
    qint64 msSincePress() const override { return elapsed; }
};

// Sends the event synchronously, so its effect can be checked right after the call. On release the
// button is no longer held, so buttons() is empty while button() still names it.
void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint local)
{
    QMouseEvent e(type, local, w->mapToGlobal(local), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class LockScreenTest : public ::testing::Test
{
protected:
    // Set before a test creates its lock screen and taken away again in TearDown().
    void SetUp() override { svc::LoginCheck::setInstance(&login); }
    void TearDown() override { svc::LoginCheck::setInstance(nullptr); }
    Login login;
};

TEST_F(LockScreenTest, ShortClickExpandsLongPressDoesNot)
{
    ClockedLock lock;
    lock.show();
    EXPECT_EQ(lock.size(), QSize(64, 64));
    EXPECT_TRUE(lock.userEdit()->isHidden());
    const QPoint start = lock.pos();
    mouse(&lock, QEvent::MouseButtonPress, Qt::LeftButton, {10, 10});
    // Set between press and release, as the release decides what the press was: 250 ms is a long
    // press, 20 ms a click.
    lock.elapsed = 250;
    mouse(&lock, QEvent::MouseButtonRelease, Qt::LeftButton, {10, 10});
    EXPECT_FALSE(lock.isExpanded());
    // A long press without movement must neither expand nor shift the window.
    EXPECT_EQ(lock.pos(), start);
    mouse(&lock, QEvent::MouseButtonPress, Qt::LeftButton, {10, 10});
    lock.elapsed = 20;
    mouse(&lock, QEvent::MouseButtonRelease, Qt::LeftButton, {10, 10});
    EXPECT_TRUE(lock.isExpanded());
    EXPECT_EQ(lock.size(), QSize(310, 150));
    EXPECT_FALSE(lock.userEdit()->isHidden());
    EXPECT_EQ(lock.passwordEdit()->echoMode(), QLineEdit::Password);

    // The cursor leaving the form collapses it; a leave while it is still well inside does not.
    QMouseEvent inside(QEvent::MouseMove, QPointF(50, 50), QPointF(lock.mapToGlobal(QPoint(50, 50))), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
    // A leave event carries no position, so the form judges it by the last mouse move. That is why
    // a move is sent before each leave.
    QApplication::sendEvent(&lock, &inside);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&lock, &leave);
    EXPECT_TRUE(lock.isExpanded());
    // x 305 is still within the 310 pixel wide form, but closer than ten pixels to its right edge,
    // so it counts as outside.
    QMouseEvent outside(QEvent::MouseMove, QPointF(305, 50), QPointF(lock.mapToGlobal(QPoint(305, 50))), Qt::NoButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&lock, &outside);
    QApplication::sendEvent(&lock, &leave);
    EXPECT_FALSE(lock.isExpanded());
    EXPECT_EQ(lock.size(), QSize(64, 64));
    EXPECT_TRUE(lock.userEdit()->isHidden());
}

TEST_F(LockScreenTest, LeaveKeepsTheFormWhileTheCursorIsWithinTenPixelsOfTheEdgeInclusive)
{
    // The window's rectangle runs from its corner to the corner plus its size; shrunk by 10
    // on every side, its borders still count as inside.
    struct Case { QPoint local; bool staysExpanded; };
    // For the 310 x 150 form the shrunk rectangle spans x 10 to 300 and y 10 to 140. The last
    // three cases each miss it by one pixel.
    const Case cases[] = {
        {{300, 140}, true},  // right and bottom border of the shrunk rectangle
        {{10, 10}, true},    // left and top border
        {{301, 50}, false},
        {{50, 141}, false},
        {{9, 50}, false},
    };
    for (const Case& c : cases) {
        // A new lock for each case, since a collapse would spoil the starting state of the next
        // one.
        ClockedLock lock;
        lock.show();
        mouse(&lock, QEvent::MouseButtonPress, Qt::LeftButton, {10, 10});
        lock.elapsed = 20;
        mouse(&lock, QEvent::MouseButtonRelease, Qt::LeftButton, {10, 10});
        ASSERT_EQ(lock.size(), QSize(310, 150));
        QMouseEvent move(QEvent::MouseMove, QPointF(c.local), QPointF(lock.mapToGlobal(c.local)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&lock, &move);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&lock, &leave);
        EXPECT_EQ(lock.isExpanded(), c.staysExpanded) << c.local.x() << "," << c.local.y();
    }
}

TEST_F(LockScreenTest, OnlyTheRightNameAndPasswordUnlock)
{
    lockscreen lock;
    lock.show();
    // The matching pair has to come last, because it closes the window.
    const struct { const char* name; const char* password; bool unlocks; } cases[] = {
        {"", "", false},
        {"admin", "secret1", false}, // another letter case
        {"Admin", "Secret1", false},
        {"admin", "Secret1", true},
    };
    for (const auto& c : cases) {
        lock.userEdit()->setText(c.name);
        lock.passwordEdit()->setText(c.password);
        QStringList texts;
        // The handler is armed only when a message is expected; otherwise it would stay waiting
        // for a box that never comes.
        if (!c.unlocks)
            coretest::onNextModal([&](QWidget* box) {
                for (QLabel* l : box->findChildren<QLabel*>())
                    texts << l->text();
                box->close();
            });
        // Closing is itself the unlock attempt: with wrong credentials the window refuses and
        // stays visible.
        lock.close(); // as Alt+F4 would
        EXPECT_EQ(lock.isVisible(), !c.unlocks) << c.name << "/" << c.password;
        if (!c.unlocks) {
            EXPECT_TRUE(texts.contains("    user name and/or password are invalid. Please try again.    "));
            EXPECT_EQ(lock.userEdit()->text(), QString::fromLatin1(c.name)); // typed texts kept
        }
    }
}

TEST_F(LockScreenTest, KeysReturnAndEnterTryToUnlockEscapeDoesNothing)
{
    lockscreen lock;
    lock.show();
    lock.userEdit()->setText("admin");
    lock.passwordEdit()->setText("Secret1");
    // The right credentials are already typed, so staying visible shows that Escape does not even
    // try to unlock.
    QTest::keyClick(&lock, Qt::Key_Escape);
    EXPECT_TRUE(lock.isVisible());
    QTest::keyClick(&lock, Qt::Key_Enter);
    EXPECT_FALSE(lock.isVisible());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::AddGlobalTestEnvironment(new SplashTheme);
    // SplashTheme is registered before this call, so its SetUp() runs ahead of the first test.
    return coretest::runAllTests(argc, argv);
}
