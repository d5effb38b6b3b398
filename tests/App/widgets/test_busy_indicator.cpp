#include "support/CoreTestSupport.h"

#include "busy/BusyWidget.h"
#include "busy/MyResManageButton.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(BusyWidget, IdleUntilStartedAndAnimationIsCompiledIn)
{
    BusyWidget busy;
    EXPECT_EQ(busy.size(), QSize(80, 80));
    ASSERT_NE(busy.movie(), nullptr);
    EXPECT_TRUE(busy.movie()->isValid());
    EXPECT_GT(busy.movie()->frameCount(), 1);
    EXPECT_EQ(busy.movie()->state(), QMovie::NotRunning);
    EXPECT_FALSE(busy.isBusy());
    // The label became a child of the indicator through its layout.
    auto* label = busy.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isWindow());
}

TEST(BusyWidget, TimeoutRepeatsUntilStoppedAndRestartTakesTheNewInterval)
{
    QWidget host;
    auto* busy = new BusyWidget(&host);
    QSignalSpy timeouts(busy, &BusyWidget::connectTimeout);

    busy->startBusy(20);
    EXPECT_EQ(busy->movie()->state(), QMovie::Running);
    ASSERT_TRUE(coretest::waitFor([&] { return timeouts.count() >= 3; }));

    busy->startBusy(60000); // restart while busy: the long interval replaces the short
    const int seen = timeouts.count();
    // A timer of the old interval on the same event loop is the clock: while it fires five
    // times, the indicator's would have fired too had the restart kept the short interval.
    QTimer pace;
    QSignalSpy paceTicks(&pace, &QTimer::timeout);
    pace.start(20);
    ASSERT_TRUE(coretest::waitFor([&] { return paceTicks.count() >= 5; }));
    pace.stop();
    EXPECT_EQ(timeouts.count(), seen);

    busy->stopBusy();
    EXPECT_FALSE(busy->isBusy());
    EXPECT_EQ(busy->movie()->state(), QMovie::NotRunning);
    EXPECT_FALSE(busy->findChild<QLabel*>()->isVisible());
}

TEST(BusyWidget, LastFrameRestartsOnlyWhileBusy)
{
    BusyWidget busy;
    QMovie* movie = busy.movie();
    const int last = movie->frameCount() - 1;

    // Busy and the animation has come to its end: it starts again.
    busy.startBusy(60000);
    movie->stop();
    QMetaObject::invokeMethod(&busy, "checkMovieState", Q_ARG(int, last));
    EXPECT_EQ(movie->state(), QMovie::Running);

    // Any other frame changes nothing.
    movie->stop();
    QMetaObject::invokeMethod(&busy, "checkMovieState", Q_ARG(int, 0));
    EXPECT_EQ(movie->state(), QMovie::NotRunning);

    // Stopped: the last frame does not bring the animation back.
    busy.stopBusy();
    QMetaObject::invokeMethod(&busy, "checkMovieState", Q_ARG(int, last));
    EXPECT_EQ(movie->state(), QMovie::NotRunning);
}

TEST(MyResManageButton, ClickIsReportedOnlyAfterReturningToTheEventLoop)
{
    MyResManageButton strip(QStringLiteral("Delete"));
    EXPECT_EQ(strip.size(), QSize(125, 22));
    auto* label = strip.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Delete"));
    EXPECT_EQ(label->size(), QSize(105, 22));
    EXPECT_EQ(label->font().pixelSize(), 12);

    auto* button = strip.findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(16, 16));

    QSignalSpy clicked(&strip, &MyResManageButton::clicked);
    button->click();
    EXPECT_EQ(clicked.count(), 0);
    ASSERT_TRUE(coretest::waitFor([&] { return clicked.count() == 1; }));
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
