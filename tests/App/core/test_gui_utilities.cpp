// The facade's widget utilities need a GUI application (offscreen in tests).
#include "CCommon.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include "support/ProcessFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(GuiUtilitiesTest, TextIsElidedOnlyWhenItDoesNotFit)
{
    QFont font;
    const QString text = "A rather long camera name on the left";
    const int full = QFontMetrics(font).horizontalAdvance(text);
    EXPECT_EQ(CCommon::ElideText(font, text, full + 10), text);
    const QString cut = CCommon::ElideText(font, text, full / 2);
    EXPECT_NE(cut, text);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(cut), full / 2);
    EXPECT_NE(CCommon::ElideText(font, text, full), text) << "a width equal to the text's elides";
}

TEST(GuiUtilitiesTest, WidgetIsCentredOnTheScreenUnderTheMouse)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    QCursor::setPos(screen->geometry().center());
    const QRect area = screen->geometry();
    QWidget small;
    small.resize(200, 100);
    CCommon::CenterOnCursorScreen(&small);
    EXPECT_EQ(small.pos(), QPoint(area.left() + (area.width() - 200) / 2, area.top() + (area.height() - 100) / 2));
    QWidget huge;
    huge.resize(area.width() + 300, area.height() + 300);
    CCommon::CenterOnCursorScreen(&huge);
    EXPECT_EQ(huge.pos(), area.topLeft()) << "a widget larger than the screen starts at its corner";
    CCommon::CenterOnCursorScreen(nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    // The application stays alive until the process ends, as in the program: Qt's offscreen
    // platform does not free its screens when the application object is destroyed.
    static int count = argc;
    new QApplication(count, argv);
    ::testing::InitGoogleTest(&count, argv);
    coretest::ProcessFolder folder;
    if (!folder.isValid())
        return 1;
    return RUN_ALL_TESTS();
}
