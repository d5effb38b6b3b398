// The version page: its background and margins embedded and in its own window, the title
// buttons along the right edge, and the maximise button's way back to the normal state.
#include "support/ShellTestSupport.h"

#include "Theme.h"
#include "mainwindow/VersionWidget.h"
#include "picturebuttons/PushButton.h"

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test builds its own VersionWidget and looks up its child buttons by tool tip or picture.
// The skin belongs to the Theme singleton and outlives a test, so TearDown puts the default back.
class VersionPage : public ::testing::Test
{
protected:
    // The folder is checked first because a fatal failure here makes gtest skip the test body, so
    // no test runs against a folder that was never created.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        shelltest::useFolder(dir.path());
    }
    // Runs even when an ASSERT ended the test body early, so a skin set by one test cannot change
    // the picture names the next one expects.
    void TearDown() override { Theme::instance()->setSkin(QString::fromLatin1(Theme::kDefaultSkinPath)); }

    // The tip follows the button's state: once the page is full screen, "Max" reads "Restore" and
    // this lookup no longer finds it. Fetch the pointer first and keep it.
    static PushButton* buttonWithTip(VersionWidget& page, const QString& tip)
    {
        for (PushButton* b : page.findChildren<PushButton*>())
            if (b->toolTip() == tip)
                return b;
        return nullptr;
    }
    static PushButton* closeButton(VersionWidget& page)
    {
        for (PushButton* b : page.findChildren<PushButton*>())
            if (b->picName() == QLatin1String(":/sysButton/close"))
                return b;
        return nullptr;
    }
    // Only a pixmap of exactly the page's size counts. One left at the previous size is not
    // matched, so a non-null result also proves that the picture was rescaled.
    static const QLabel* background(VersionWidget& page)
    {
        for (QLabel* l : page.findChildren<QLabel*>())
            if (!l->pixmap(Qt::ReturnByValue).isNull() && l->pixmap(Qt::ReturnByValue).size() == page.size())
                return l;
        return nullptr;
    }

    QTemporaryDir dir;
};

TEST_F(VersionPage, EmbeddedPageHasNoMarginsAndRescalesItsBackground)
{
    VersionWidget page;
    page.resize(500, 400);
    page.show();
    EXPECT_EQ(page.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_NE(background(page), nullptr);
    // A picture still 500 x 400 would now differ from page.size() and background() would return
    // nullptr.
    page.resize(640, 480);
    EXPECT_EQ(page.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_NE(background(page), nullptr) << "the picture follows the new size";
    EXPECT_TRUE(page.versionLine().startsWith(QStringLiteral("Version: ")));
}

TEST_F(VersionPage, OwnWindowKeepsTheTitleStripAndPutsTheButtonsAlongTheRightEdge)
{
    VersionWidget page;
    page.enterStandalone();
    page.resize(800, 600);
    page.show();
    EXPECT_EQ(page.layout()->contentsMargins(), QMargins(0, 40, 0, 0));
    PushButton* close = closeButton(page);
    PushButton* max = buttonWithTip(page, QStringLiteral("Max"));
    PushButton* ret = buttonWithTip(page, QStringLiteral("Return"));
    // Fatal, since the three pointers are dereferenced below.
    ASSERT_TRUE(close && max && ret);
    for (PushButton* b : {close, max, ret}) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->y(), 0);
    }
    // The positions chain from the right edge without gaps: were each button 30 wide, close would
    // sit at 770, max at 740 and return at 710.
    EXPECT_EQ(close->x(), 800 - close->width());
    EXPECT_EQ(max->x(), close->x() - max->width());
    EXPECT_EQ(ret->x(), max->x() - ret->width());
    page.resize(900, 600);
    EXPECT_EQ(close->x(), 900 - close->width());
    EXPECT_EQ(page.layout()->contentsMargins(), QMargins(0, 40, 0, 0));

    page.leaveStandalone();
    EXPECT_EQ(page.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_FALSE(close->isVisible());
    EXPECT_FALSE(max->isVisible());
}

TEST_F(VersionPage, ClosingOrReturningFromFullScreenUnderAnotherSkinResetsTheMaximisePicture)
{
    QImage skin(40, 30, QImage::Format_RGB32);
    skin.fill(qRgb(10, 20, 30));
    const QString skinPath = dir.filePath(QStringLiteral("skin.png"));
    ASSERT_TRUE(skin.save(skinPath));

    struct Case
    {
        const char* name;
        std::function<void(VersionWidget&)> leave;
        // The SIGNAL() macro yields a plain string, which lets a table hold different signals and
        // suits QSignalSpy's string constructor.
        const char* signal;
    };
    const Case cases[] = {
        {"close", [](VersionWidget& p) { p.closeClicked(); }, SIGNAL(closeWindow())},
        {"return", [](VersionWidget& p) { p.returnToParentSlot(); }, SIGNAL(returnToWidget())},
    };
    for (const Case& c : cases) {
        // Set before the page is built and again for each case. The assertion below confirms the
        // precondition for the ":/skin_sysButton/" names.
        Theme::instance()->setSkin(skinPath);
        ASSERT_FALSE(Theme::instance()->isDefaultSkin());
        VersionWidget page;
        page.enterStandalone();
        page.show();
        PushButton* max = buttonWithTip(page, QStringLiteral("Max"));
        ASSERT_NE(max, nullptr) << c.name;
        EXPECT_EQ(max->picName(), QStringLiteral(":/skin_sysButton/max")) << c.name;

        page.minAndMaxClicked();
        EXPECT_TRUE(page.isFullScreenShown()) << c.name;
        EXPECT_EQ(max->picName(), QStringLiteral(":/skin_sysButton/restore")) << c.name;
        EXPECT_EQ(max->toolTip(), QStringLiteral("Restore")) << c.name;

        // The spy counts only what is emitted after its construction, so it must exist before the
        // page is left.
        QSignalSpy spy(&page, c.signal);
        c.leave(page);
        EXPECT_EQ(spy.count(), 1) << c.name;
        EXPECT_FALSE(page.isFullScreenShown()) << c.name;
        // The skin is still set at this point, yet the expected name is the plain
        // ":/sysButton/max", not the skin variant seen before the click.
        EXPECT_EQ(max->picName(), QStringLiteral(":/sysButton/max")) << c.name;
        EXPECT_EQ(max->toolTip(), QStringLiteral("Max")) << c.name;
    }
}

// Here the way back is a second click instead of leaving the page. No skin is set, so the names
// depend on the default skin being active.
TEST_F(VersionPage, MaximiseButtonTogglesFullScreenAndBack)
{
    VersionWidget page;
    page.enterStandalone();
    page.show();
    PushButton* max = buttonWithTip(page, QStringLiteral("Max"));
    ASSERT_NE(max, nullptr);
    page.minAndMaxClicked();
    EXPECT_TRUE(page.isFullScreenShown());
    EXPECT_EQ(max->picName(), QStringLiteral(":/sysButton/restore"));
    page.minAndMaxClicked();
    EXPECT_FALSE(page.isFullScreenShown());
    EXPECT_EQ(max->picName(), QStringLiteral(":/sysButton/max"));
    EXPECT_EQ(max->toolTip(), QStringLiteral("Max"));
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
