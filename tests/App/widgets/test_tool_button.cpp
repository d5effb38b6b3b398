#include "buttons/ToolButton.h"
#include "support/CoreTestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ToolButton, SizeCrossAndValue)
{
    QTemporaryDir dir;
    ASSERT_TRUE(coretest::writePng(dir.filePath("page.png"), 48, 48, 0x3366aa));
    ToolButton button(dir.filePath("page.png"), QVariant(42), nullptr);
    button.show();
    EXPECT_EQ(button.size(), QSize(73, 73));
    EXPECT_EQ(button.closeButton()->pos(), QPoint(53, 0));
    EXPECT_EQ(button.closeButton()->size(), QSize(18, 18));
    EXPECT_TRUE(button.closeButton()->isHidden());
    button.showCloseButton();
    EXPECT_FALSE(button.closeButton()->isHidden());
    EXPECT_EQ(button.userData().toInt(), 42);
    EXPECT_EQ(button.iconSize(), QSize(48, 48));
    EXPECT_EQ(button.font().weight(), QFont::Bold);
    EXPECT_EQ(button.palette().color(QPalette::Inactive, QPalette::ButtonText), QColor(230, 230, 230));
}

TEST(ToolButton, PressReportsOneClickAndSelects)
{
    QTemporaryDir dir;
    ASSERT_TRUE(coretest::writePng(dir.filePath("p.png"), 32, 32, 0x112233));
    QWidget parent;
    auto* button = new ToolButton(dir.filePath("p.png"), QVariant(), &parent);
    parent.show();
    QSignalSpy clicked(button, &QToolButton::clicked);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(clicked.at(0).at(0).toBool());
    EXPECT_TRUE(button->isSelected());
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mousePress(button, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 1);

    // The gradient is painted only while selected.
    const QImage selected = button->grab().toImage();
    button->setSelected(false);
    const QImage plain = button->grab().toImage();
    EXPECT_NE(selected.pixelColor(5, 5), plain.pixelColor(5, 5));
}

TEST(ToolButton, CrossClickArrivesFromTheEventLoop)
{
    ToolButton button(QStringLiteral(":/lock/lock_2"), QVariant(), nullptr);
    QSignalSpy closed(&button, &ToolButton::closeButtonClicked);
    button.showCloseButton();
    button.closeButton()->click();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(closed.wait(2000));
    EXPECT_EQ(closed.count(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
