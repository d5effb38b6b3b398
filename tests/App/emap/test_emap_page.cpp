// The e-map page: its layout, the mode operations that decide which buttons show, and the
// dragged-out form with its title buttons.
#include "EMapGraphicsScene.h"
#include "EMapMainWidget.h"
#include "devicetree/CSearchTree.h"
#include "picturebuttons/PushButton.h"
#include "picturebuttons/ZPressButton.h"
#include "support/EmapFixture.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTranslator>

class EmapPage : public EmapFixture
{
};

TEST_F(EmapPage, TheTreePanelStandsAtTheRightEdgeAndTheMapTakesTheRest)
{
    EMapMainWidget page;
    page.resize(1908, 1000);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QWidget* panel = page.deviceTree()->parentWidget();
    const QRect onPage(panel->mapTo(&page, QPoint(0, 0)), panel->size());
    EXPECT_EQ(onPage.width(), 200);
    EXPECT_EQ(onPage.right(), page.width() - 1 - 6);
    EXPECT_EQ(page.view()->width(), page.width() - 12 - 5 - 200);
}

TEST_F(EmapPage, ModesDecideWhichButtonsShow)
{
    {
        EMapMainWidget empty;
        empty.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&empty));
        EXPECT_FALSE(empty.viewModelButton()->isVisible());
        EXPECT_FALSE(empty.editModelButton()->isVisible());
        empty.switchModel(0);
        EXPECT_FALSE(empty.viewModelButton()->isVisible()) << "no map: only the Add Map overlay";
        EXPECT_TRUE(empty.view()->isAddMapOverlayEnabled());
        empty.switchModel(1);
        EXPECT_FALSE(empty.view()->isAddMapOverlayEnabled());
    }
    seedMap("Ground", 0, writePicture(mapFolder() + QStringLiteral("/g.png"), 400, 300));
    EMapMainWidget page;
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto editShown = [&page] {
        int shown = 0;
        for (ZPressButton* b : page.editButtons())
            shown += b->isVisible() ? 1 : 0;
        return shown;
    };
    EXPECT_TRUE(page.viewModelButton()->isVisible());
    EXPECT_TRUE(page.editModelButton()->isVisible());
    EXPECT_EQ(editShown(), 0);
    EXPECT_FALSE(page.view()->mapScene()->isEditMode());

    page.switchModel(0);
    EXPECT_TRUE(page.viewModelButton()->isVisible());
    EXPECT_TRUE(page.editModelButton()->isVisible());
    EXPECT_EQ(editShown(), 6);
    EXPECT_TRUE(page.view()->mapScene()->isEditMode());

    page.onClickedPreviewMap();
    EXPECT_EQ(editShown(), 0);
    EXPECT_TRUE(page.view()->isHandDragEnabled());
    EXPECT_EQ(page.view()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    page.onClickedEditMap();
    EXPECT_EQ(editShown(), 6);
    EXPECT_FALSE(page.view()->isHandDragEnabled());
    EXPECT_EQ(page.view()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    page.switchModel(1);
    EXPECT_FALSE(page.viewModelButton()->isVisible());
    EXPECT_FALSE(page.editModelButton()->isVisible());
    EXPECT_EQ(editShown(), 0);
    EXPECT_FALSE(page.view()->mapScene()->isEditMode());
    EXPECT_FALSE(page.view()->isHandDragEnabled()) << "hand drag stays as edit model left it";
}

TEST_F(EmapPage, DraggedOutThePageShowsItsTitleButtonsAndLeavesByThem)
{
    EMapMainWidget page;
    page.resize(1024, 768);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_FALSE(page.returnButton()->isVisible());
    page.setDragOut(true);
    EXPECT_TRUE(page.isDragOut());
    EXPECT_TRUE(page.returnButton()->isVisible());
    EXPECT_TRUE(page.closeButton()->isVisible());
    EXPECT_EQ(page.closeButton()->geometry().right(), page.width() - 1);
    EXPECT_FALSE(page.returnButton()->size().isEmpty()) << "its picture is registered";
    QSignalSpy back(&page, &EMapMainWidget::returnToWidget);
    QSignalSpy closed(&page, &EMapMainWidget::closeWindow);
    page.returnButton()->click();
    page.closeButton()->click();
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    page.setDragOut(false);
    EXPECT_FALSE(page.closeButton()->isVisible());
}

TEST_F(EmapPage, TheChineseInterfaceNamesTheButtonsInChinese)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(ORVANE_LANGUAGE_DIR "/emap_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);
    {
        EMapMainWidget page;
        EXPECT_EQ(page.viewModelButton()->text(), QStringLiteral("浏览模式"));
        EXPECT_EQ(page.editModelButton()->text(), QStringLiteral("编辑模式"));
        EXPECT_EQ(page.view()->addMapButton()->text(), QStringLiteral("添加地图"));
    }
    QCoreApplication::removeTranslator(&translator);
}
