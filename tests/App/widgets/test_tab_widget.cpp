#include "support/CoreTestSupport.h"
#include "support/inputw_theme.h"

#include "picturebuttons/PushButton.h"
#include "tabwidget/TabPushButton.h"
#include "tabwidget/TabWidget.h"

#include <QLayout>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kSelected = QStringLiteral(
    "background:rgb(40,50,60);color:rgb(100,110,120);border-top:2px solid rgb(100,110,120);");
const QString kNormal = QStringLiteral("background:rgb(70,80,90);color:#ffffff;border-style:hidden;");
const QString kNormalPlain = QStringLiteral("background:rgb(40,50,60);color:#ffffff;border-style:hidden;");

struct Fixture {
    TabWidget tabs;
    QWidget* pages[3];
    Fixture()
    {
        for (int i = 0; i < 3; ++i) {
            pages[i] = new QWidget;
            EXPECT_EQ(tabs.addTab(pages[i], QStringLiteral("Tab %1").arg(i)), i);
        }
        tabs.resize(600, 300);
        tabs.show();
        QApplication::processEvents();
    }
    TabPushButton* button(int i) { return tabs.tabButtons().at(i); }
};

TEST(TabWidget, NullPageAddsNothing)
{
    TabWidget tabs;
    EXPECT_EQ(tabs.addTab(nullptr, QStringLiteral("none")), -1);
    EXPECT_TRUE(tabs.tabButtons().isEmpty());
    EXPECT_TRUE(tabs.findChildren<TabPushButton*>().isEmpty());
    EXPECT_EQ(tabs.currentIndex(), -1);
    tabs.resize(200, 100);
    EXPECT_FALSE(tabs.grab().isNull()); // painting without tabs is safe
}

TEST(TabWidget, FirstTabIsSelectedAndLaterTabsFollowLeftPacked)
{
    Fixture f;
    EXPECT_EQ(f.tabs.currentIndex(), 0);
    EXPECT_EQ(f.button(0)->styleSheet(), kSelected);
    EXPECT_EQ(f.button(1)->styleSheet(), kNormal);
    EXPECT_EQ(f.button(2)->styleSheet(), kNormal);
    EXPECT_EQ(f.tabs.pageStack()->currentWidget(), f.pages[0]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.button(i)->size(), QSize(120, 30));
        EXPECT_EQ(f.button(i)->text(), QStringLiteral("Tab %1").arg(i));
        EXPECT_EQ(f.button(i)->pageIndex(), i);
        EXPECT_EQ(f.button(i)->geometry().x(), 1 + 120 * i) << "tab " << i;
    }
    EXPECT_EQ(f.tabs.font().pixelSize(), 12);
}

TEST(TabWidget, ClickOnAnotherTabRestylesSwitchesAndEmitsOnce)
{
    Fixture f;
    QSignalSpy changed(&f.tabs, &TabWidget::currentChanged);

    QTest::mouseClick(f.button(0), Qt::LeftButton);
    EXPECT_EQ(changed.count(), 0);

    QTest::mouseClick(f.button(2), Qt::LeftButton);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    EXPECT_EQ(f.tabs.currentIndex(), 2);
    EXPECT_EQ(f.tabs.pageStack()->currentWidget(), f.pages[2]);
    EXPECT_EQ(f.button(2)->styleSheet(), kSelected);
    EXPECT_EQ(f.button(0)->styleSheet(), kNormal);
    EXPECT_EQ(f.button(1)->styleSheet(), kNormal);

    QTest::mouseClick(f.button(2), Qt::LeftButton);
    EXPECT_EQ(changed.count(), 1);
}

TEST(TabWidget, SetCurrentIndexSwitchesSilently)
{
    Fixture f;
    QSignalSpy changed(&f.tabs, &TabWidget::currentChanged);
    f.tabs.setCurrentIndex(0);
    EXPECT_EQ(f.button(0)->styleSheet(), kSelected);
    f.tabs.setCurrentIndex(1);
    EXPECT_EQ(f.tabs.currentIndex(), 1);
    EXPECT_EQ(f.tabs.pageStack()->currentWidget(), f.pages[1]);
    EXPECT_EQ(f.button(1)->styleSheet(), kSelected);
    EXPECT_EQ(f.button(0)->styleSheet(), kNormal);
    f.tabs.setCurrentIndex(7); // no such page: nothing changes
    EXPECT_EQ(f.tabs.currentIndex(), 1);
    EXPECT_EQ(changed.count(), 0);
}

TEST(TabWidget, CustomButtonSize)
{
    TabWidget tabs;
    tabs.addTabSized(new QWidget, QStringLiteral("wide"), QSize(150, 28));
    EXPECT_EQ(tabs.tabButtons().at(0)->size(), QSize(150, 28));
}

TEST(TabWidget, PaintsStripUnderlineAndWhitePageArea)
{
    Fixture f;
    const QImage image = f.tabs.grab().toImage();
    const QColor labelBg = inputw::kLabelBgColor;
    EXPECT_EQ(image.pixelColor(500, 15), labelBg);       // strip right of the tabs
    EXPECT_EQ(image.pixelColor(500, 30), labelBg);       // line under the strip
    EXPECT_EQ(image.pixelColor(300, 200), QColor(Qt::white)); // page area
    EXPECT_EQ(f.tabs.layout()->contentsMargins(), QMargins(1, 1, 1, 1));
}

TEST(TabWidget, PlainStripUsesTheContentColour)
{
    TabWidget tabs(nullptr, false, true);
    tabs.addTab(new QWidget, QStringLiteral("a"));
    tabs.addTab(new QWidget, QStringLiteral("b"));
    tabs.resize(600, 300);
    tabs.show();
    QApplication::processEvents();
    EXPECT_EQ(tabs.tabButtons().at(1)->styleSheet(), kNormalPlain);
    EXPECT_EQ(tabs.tabButtons().at(0)->styleSheet(), kSelected);
    const QImage image = tabs.grab().toImage();
    EXPECT_EQ(image.pixelColor(500, 15), inputw::kContentColor);
}

TEST(TabWidget, FramedVariantDrawsThePictureFrame)
{
    TabWidget tabs(nullptr, true, false);
    tabs.addTab(new QWidget, QStringLiteral("a"));
    tabs.resize(600, 300);
    tabs.show();
    QApplication::processEvents();
    EXPECT_EQ(tabs.layout()->contentsMargins(), QMargins(5, 5, 5, 5));
    const QImage frame(QStringLiteral(":/resourceManage/addpage"));
    ASSERT_EQ(frame.size(), QSize(683, 361));
    const QImage image = tabs.grab().toImage();
    // Middle of the top edge and of the left edge come from the picture's edge rows.
    EXPECT_EQ(image.pixelColor(300, 2), frame.pixelColor(300, 2));
    EXPECT_EQ(image.pixelColor(2, 150), frame.pixelColor(2, 150));
    EXPECT_EQ(image.pixelColor(300, 200), QColor(Qt::white));
}

TEST(TabWidget, CloseButtonIsHiddenAndKeptAtTheTopRight)
{
    TabWidget tabs;
    tabs.resize(400, 200);
    tabs.show();
    QApplication::processEvents();
    PushButton* close = tabs.findChild<PushButton*>();
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->isVisible());
    EXPECT_EQ(close->picName(), QStringLiteral(":/sysButton/close"));
    EXPECT_EQ(close->pos(), QPoint(400 - close->width() - 5, 4));
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::AddGlobalTestEnvironment(new InputwThemeEnvironment);
    return coretest::runAllTests(argc, argv);
}
