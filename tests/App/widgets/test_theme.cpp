/*
 * Checks how a Theme turns Theme/tc.ini and config.ini into colours, fonts, texts and pictures,
 * and how setSkin and the main window's size change what it returns later. The fixture makes a
 * fresh temporary directory the working directory, so a test first writes its pictures and ini
 * files there and constructs its Theme afterwards. Most tests use a local Theme and so share
 * nothing; the last one works on the object behind Theme::instance(), which outlives the test. The
 * font test touches no files and therefore runs without the fixture.
 */
#include "Theme.h"
#include "MainWindowAccess.h"
#include "support/CoreTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Every test runs in its own empty working directory, where the theme looks for its files.
class ThemeTest : public ::testing::Test
{
protected:
    // The old directory is read before the change, because TearDown needs it to go back.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldCwd = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    // The working directory belongs to the whole process. It is put back while m_dir still exists,
    // so the temporary directory is no longer the current one when the fixture's destruction
    // removes it.
    void TearDown() override { QDir::setCurrent(m_oldCwd); }

    // The result is an absolute path, so a picture named with it in an ini file is found whatever
    // the working directory is.
    QString path(const QString& rel) const { return m_dir.filePath(rel); }

    QTemporaryDir m_dir;
    QString m_oldCwd;
};

TEST_F(ThemeTest, MissingFilesGiveBlackColoursEmptyTextsAndPictures)
{
    // Nothing has been written to the directory, so the values below are the ones Theme falls back
    // to.
    Theme theme;
    for (const QColor& c : {theme.backColor(), theme.contentColor(), theme.labelBgColor(), theme.selectedColor(),
                            theme.titleColor(), theme.p2pColor(), theme.mainTitleColor()}) {
        // A default-constructed QColor is invalid although its components read as black, so
        // validity is checked apart from the value.
        EXPECT_TRUE(c.isValid());
        EXPECT_EQ(c, QColor(0, 0, 0));
        EXPECT_EQ(c.alpha(), 255);
    }
    EXPECT_TRUE(theme.mainTitle().isEmpty());
    EXPECT_TRUE(theme.versionString().isEmpty());
    EXPECT_TRUE(theme.loginLogoPath().isEmpty());
    EXPECT_EQ(theme.loginLogoRect(), QRect(0, 0, 0, 0));
    EXPECT_EQ(theme.mainTitlePos(), QPoint(0, 0));
    EXPECT_TRUE(theme.logoPixmap(true).isNull());
    EXPECT_TRUE(theme.logoPixmap(false).isNull());
    for (const QPixmap& p : {theme.progressMainEn(), theme.progressMainZhCN(), theme.progressBarLeft(),
                             theme.progressBarCenter(), theme.progressBarRight(), theme.skinPixmap(false)})
        EXPECT_TRUE(p.isNull());
    EXPECT_TRUE(theme.isDefaultSkin());
    EXPECT_TRUE(theme.skinPath().isEmpty());
    // Starting from -1 proves that autoSyncTime writes both arguments: zeros afterwards cannot be
    // left over from the caller.
    int h = -1, m = -1;
    theme.autoSyncTime(h, m);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(theme.mainTitleFont().weight(), QFont::Normal);
    // The default family depends on the machine, so it is compared with a plain QFont instead of a
    // fixed name.
    EXPECT_EQ(theme.mainTitleFont().family(), QFont().family());
}

TEST_F(ThemeTest, FileWrittenByAnotherProgramGivesColoursFontsTextsAndPictures)
{
    // The six pictures differ in size, so the size checks below also catch two keys that were
    // mixed up.
    ASSERT_TRUE(coretest::writePng(path("pics/logo.png"), 40, 20, 0xff0000));
    ASSERT_TRUE(coretest::writePng(path("pics/zh.png"), 300, 200, 0x00ff00));
    ASSERT_TRUE(coretest::writePng(path("pics/en.png"), 301, 201, 0x0000ff));
    ASSERT_TRUE(coretest::writePng(path("pics/left.png"), 5, 9, 0x111111));
    ASSERT_TRUE(coretest::writePng(path("pics/right.png"), 6, 9, 0x222222));
    ASSERT_TRUE(coretest::writePng(path("pics/center.png"), 7, 9, 0x333333));
    ASSERT_TRUE(coretest::writeIniWithPython(path("Theme/tc.ini"), {
        "[MAIN_TITLE]", "string=Orvane 监控", "x=31", "y=-4", "font=DejaVu Serif", "font_bold=1", "font_size=22",
        "font_rgb_r=10", "font_rgb_g=20", "font_rgb_b=30",
        "[SUB_TITLE]", "font=DejaVu Sans", "font_bold=2", "font_size=0",
        "[string]", "version=V2.1.0 build 7",
        "[title_color]", "RGB_R=1", "RGB_G=2", "RGB_B=3",
        "[p2p_color]", "RGB_R=4", "RGB_G=5", "RGB_B=6",
        "[back_color]", "RGB_R=45", "RGB_G=58", "RGB_B=80",
        "[content_color]", "RGB_R=37", "RGB_G=48", "RGB_B=66",
        "[label_bg_color]", "RGB_R=66", "RGB_G=80", "RGB_B=103",
        "[selected_color]", "RGB_R=68", "RGB_G=154", "RGB_B=234",
        "[img]", "logo=" + path("pics/logo.png"), "progress_main_zh_CN=" + path("pics/zh.png"),
        "progress_main_en=" + path("pics/en.png"), "progress_bar_left=" + path("pics/left.png"),
        "progress_bar_right=" + path("pics/right.png"), "progress_bar_center=" + path("pics/center.png"),
        "[loginwindow]", "logo=:/login/logo", "logo_x=12", "logo_y=34", "logo_w=56", "logo_h=78",
        "[ignored_group]", "RGB_R=255",
    }));
    ASSERT_TRUE(coretest::writeIniWithPython(path("config.ini"), {
        "[system]", "autosynchour=3", "autosyncminute=45",
    }));

    Theme theme;
    // The main title takes its colour from the font_rgb_* keys of its own group, the other six
    // from RGB_* keys in a group each. No two colours are equal, so reading the wrong group fails,
    // and the RGB_R=255 of the ignored group must not turn up anywhere.
    const struct { const char* name; QColor got; QColor want; } colours[] = {
        {"title", theme.titleColor(), QColor(1, 2, 3)},
        {"p2p", theme.p2pColor(), QColor(4, 5, 6)},
        {"back", theme.backColor(), QColor(45, 58, 80)},
        {"content", theme.contentColor(), QColor(37, 48, 66)},
        {"label", theme.labelBgColor(), QColor(66, 80, 103)},
        {"selected", theme.selectedColor(), QColor(68, 154, 234)},
        {"main title", theme.mainTitleColor(), QColor(10, 20, 30)},
    };
    for (const auto& c : colours)
        EXPECT_EQ(c.got, c.want) << c.name;

    EXPECT_EQ(theme.mainTitle(), QString::fromUtf8("Orvane 监控"));
    // A negative coordinate is kept as written, not raised to 0.
    EXPECT_EQ(theme.mainTitlePos(), QPoint(31, -4));
    EXPECT_EQ(theme.versionString(), QStringLiteral("V2.1.0 build 7"));
    EXPECT_EQ(theme.mainTitleFont().family(), QStringLiteral("DejaVu Serif"));
    // 75 is the value of QFont::Bold on the scale where QFont::Normal is 50.
    EXPECT_EQ(theme.mainTitleFont().weight(), 75);
    EXPECT_EQ(theme.mainTitleFont().pixelSize(), 22);
    // Only 1 means bold; a non-positive size keeps the default size.
    EXPECT_EQ(theme.subTitleFont().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(theme.subTitleFont().weight(), 50);
    // A font sized in points reports a pixel size of -1, and one sized in pixels a point size of
    // -1. Comparing both with a plain QFont works whichever unit the default uses.
    EXPECT_EQ(theme.subTitleFont().pixelSize(), QFont().pixelSize());
    EXPECT_EQ(theme.subTitleFont().pointSizeF(), QFont().pointSizeF());

    EXPECT_EQ(theme.logoPixmap(true).size(), QSize(40, 20));
    EXPECT_EQ(theme.progressMainZhCN().size(), QSize(300, 200));
    EXPECT_EQ(theme.progressMainEn().size(), QSize(301, 201));
    EXPECT_EQ(theme.progressBarLeft().size(), QSize(5, 9));
    EXPECT_EQ(theme.progressBarRight().size(), QSize(6, 9));
    EXPECT_EQ(theme.progressBarCenter().size(), QSize(7, 9));
    // pixel() carries the alpha in its top byte; the mask leaves the 0xRRGGBB part that was given
    // to writePng.
    EXPECT_EQ(theme.progressBarCenter().toImage().pixel(0, 0) & 0xffffff, 0x333333u);
    // No skin logo in the file: the skin logo falls back to the logo.
    EXPECT_EQ(theme.logoPixmap(false).size(), QSize(40, 20));

    EXPECT_EQ(theme.loginLogoPath(), QStringLiteral(":/login/logo"));
    EXPECT_EQ(theme.loginLogoRect(), QRect(12, 34, 56, 78));
    int h = 0, m = 0;
    theme.autoSyncTime(h, m);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(m, 45);
    // This config.ini has no [skin] group, which selects the default skin just as a missing file
    // does.
    EXPECT_TRUE(theme.isDefaultSkin());
}

TEST_F(ThemeTest, PartialColourGroupAndOutOfRangeComponents)
{
    // A missing component counts as 0, so RGB_G=200 alone gives (0, 200, 0). In the second group
    // 300 is cut to 255, -5 is raised to 0 and the text abc reads as 0, which gives (255, 0, 0).
    ASSERT_TRUE(coretest::writeIniWithPython(path("Theme/tc.ini"), {
        "[back_color]", "RGB_G=200",
        "[content_color]", "RGB_R=300", "RGB_G=-5", "RGB_B=abc",
    }));
    Theme theme;
    EXPECT_EQ(theme.backColor(), QColor(0, 200, 0));
    EXPECT_EQ(theme.contentColor(), QColor(255, 0, 0));
}

TEST_F(ThemeTest, SkinFromConfigAndSwitching)
{
    ASSERT_TRUE(coretest::writePng(path("skins/a.png"), 64, 32, 0xabcdef));
    ASSERT_TRUE(coretest::writePng(path("skins/b.png"), 16, 16, 0x123456));
    ASSERT_TRUE(coretest::writeIniWithPython(path("config.ini"), {"[skin]", "skinPath=" + path("skins/a.png")}));

    Theme theme;
    EXPECT_FALSE(theme.isDefaultSkin());
    EXPECT_EQ(theme.skinPath(), path("skins/a.png"));
    EXPECT_EQ(theme.skinPixmap(false).size(), QSize(64, 32));

    // The spy is attached after construction, so it records only what the setSkin calls emit.
    QSignalSpy spy(&theme, &Theme::changedToDefaultSkin);
    // Holds a path for setSkin and the state expected after it. An empty QSize() stands for "no
    // picture".
    struct Step { QString path; bool isDefault; QString skinPath; QSize pixmap; };
    // The steps run on one Theme and build on each other, so their order matters. The fourth still
    // expects b.png as the path because missing.png never replaced it, and no picture because the
    // third step dropped it. Its upper-case name shows that the default skin is recognised without
    // regard to case.
    const Step steps[] = {
        // Back to the default by name: the last picture and its path stay.
        {":/skin/skin_1", true, path("skins/a.png"), QSize(64, 32)},
        {path("skins/b.png"), false, path("skins/b.png"), QSize(16, 16)},
        // A picture that does not load: default skin, no picture, path of the last good one.
        {path("skins/missing.png"), true, path("skins/b.png"), QSize()},
        {":/skin/SKIN_1", true, path("skins/b.png"), QSize()},
        {path("skins/a.png"), false, path("skins/a.png"), QSize(64, 32)},
    };
    for (const Step& s : steps) {
        theme.setSkin(s.path);
        EXPECT_EQ(theme.isDefaultSkin(), s.isDefault) << qPrintable(s.path);
        EXPECT_EQ(theme.skinPath(), s.skinPath) << qPrintable(s.path);
        // A null pixmap has the size 0 x 0, while QSize() is -1 x -1, so the null case is
        // translated before comparing.
        EXPECT_EQ(theme.skinPixmap(false).isNull() ? QSize() : theme.skinPixmap(false).size(), s.pixmap)
            << qPrintable(s.path);
        // takeLast must not run on an empty list, hence the ASSERT. The signal is expected even
        // when a step goes from the default skin to the default skin.
        ASSERT_FALSE(spy.isEmpty());
        EXPECT_EQ(spy.takeLast().at(0).toBool(), s.isDefault);
    }
}

TEST_F(ThemeTest, UnloadableSkinInConfigSelectsDefault)
{
    // The file exists and has a picture's name but holds ini text, so it is the loading that
    // fails, not the search for the file.
    ASSERT_TRUE(coretest::writeIniWithPython(path("not-a-picture.png"), {"[x]", "y=1"}));
    ASSERT_TRUE(coretest::writeIniWithPython(path("config.ini"), {"[skin]", "skinPath=" + path("not-a-picture.png")}));
    Theme theme;
    EXPECT_TRUE(theme.isDefaultSkin());
    // No skin has loaded before, so there is no last good path to keep and it stays empty.
    EXPECT_TRUE(theme.skinPath().isEmpty());
    EXPECT_TRUE(theme.skinPixmap(false).isNull());
}

TEST_F(ThemeTest, ScaledSkinFollowsMainWindowSize)
{
    ASSERT_TRUE(coretest::writePng(path("skin.png"), 50, 40, 0x808080));
    ASSERT_TRUE(coretest::writeIniWithPython(path("config.ini"), {"[skin]", "skinPath=" + path("skin.png")}));
    Theme theme;
    EXPECT_EQ(theme.skinPixmap(true).size(), QSize(50, 40)); // no main window yet
    QWidget window;
    orvane::setMainWindow(&window);
    window.resize(320, 200);
    EXPECT_EQ(theme.skinPixmap(true).size(), QSize(320, 200));
    // Only the window changes here, so the size must be looked up at the call. The proportions are
    // not kept: fitting 50 x 40 into 800 x 90 with its shape preserved would give a width of about
    // 112, not 800.
    window.resize(800, 90);
    EXPECT_EQ(theme.skinPixmap(true).size(), QSize(800, 90));
    // Scaling leaves the stored picture at its own size, so repeated scaling does not start from
    // an already scaled copy.
    EXPECT_EQ(theme.skinPixmap(false).size(), QSize(50, 40));
    // Withdrawn before the local window is destroyed, so that no later test finds it as the main
    // window.
    orvane::setMainWindow(nullptr);
}

TEST_F(ThemeTest, SkinLogoWinsWhenPresent)
{
    ASSERT_TRUE(coretest::writePng(path("logo.png"), 10, 10, 0xff0000));
    ASSERT_TRUE(coretest::writePng(path("skinlogo.png"), 20, 10, 0x00ff00));
    ASSERT_TRUE(coretest::writeIniWithPython(path("Theme/tc.ini"),
                                             {"[img]", "logo=" + path("logo.png"), "skinlogo=" + path("skinlogo.png")}));
    Theme theme;
    // The argument true asks for the plain logo and false for the skin's; the widths 10 and 20
    // tell them apart.
    EXPECT_EQ(theme.logoPixmap(true).size(), QSize(10, 10));
    EXPECT_EQ(theme.logoPixmap(false).size(), QSize(20, 10));
}

TEST(ThemeFonts, MicrosoftYaHeiMapsToInstalledCjkFont)
{
    // Called twice on purpose: the second call must not add the substitute again, which the size
    // of 1 below checks.
    Theme::installFontSubstitutes();
    Theme::installFontSubstitutes();
    const QStringList substitutes = QFont::substitutes(QStringLiteral("微软雅黑"));
    ASSERT_EQ(substitutes.size(), 1);
    EXPECT_EQ(substitutes.front().compare(QStringLiteral("WenQuanYi Micro Hei"), Qt::CaseInsensitive), 0);
    QFont font(QStringLiteral("微软雅黑"));
    // QFontInfo reports the font that was really matched, so this needs WenQuanYi Micro Hei
    // installed on the machine that runs the test.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("WenQuanYi Micro Hei"));
}

TEST_F(ThemeTest, TheInstanceIsOneThemeWhoseChangesEveryCallerSees)
{
    ASSERT_TRUE(coretest::writePng(path("skins/c.png"), 24, 12, 0x336699));
    Theme* theme = Theme::instance();
    ASSERT_NE(theme, nullptr);
    QSignalSpy spy(theme, &Theme::changedToDefaultSkin);
    // The first change goes through the kept pointer and is read through instance(); the second
    // goes through instance() and is read through the pointer. Both directions must show one
    // object.
    theme->setSkin(path("skins/c.png"));
    // What one window changed, the next one that asks for the theme finds.
    EXPECT_FALSE(Theme::instance()->isDefaultSkin());
    EXPECT_EQ(Theme::instance()->skinPath(), path("skins/c.png"));
    EXPECT_EQ(Theme::instance()->skinPixmap(false).size(), QSize(24, 12));
    // One setSkin call emits the signal exactly once, so the count goes from 1 here to 2 after the
    // switch back.
    ASSERT_EQ(spy.size(), 1);
    Theme::instance()->setSkin(QString::fromLatin1(Theme::kDefaultSkinPath));
    EXPECT_TRUE(theme->isDefaultSkin());
    EXPECT_EQ(spy.size(), 2);
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
