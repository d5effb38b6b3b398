// The e-map page: its layout, the mode operations that decide which buttons show, and the
// dragged-out form with its title buttons.
#include "EMapEditWidget.h"
#include "EMapGraphicsScene.h"
#include "EMapGraphicsView.h"
#include "EMapMainWidget.h"
#include "devicetree/CSearchTree.h"
#include "picturebuttons/PushButton.h"
#include "picturebuttons/ZPressButton.h"
#include "Theme.h"
#include "support/EmapFixture.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTranslator>

// Builds the whole e-map page on the fixture's database and checks what an operator would see:
// positions, visible buttons and the colours actually painted. Model 0 is the configuration form
// and model 1 the show form; within the first, the preview and edit clicks switch the view between
// dragging and editing. What appears also depends on whether a map exists, so the tests either
// seed one before constructing the page or add it through the page itself. Dialogs are answered by
// a runner installed on the view.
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
    // The panel is nested inside the page, so its position is translated into page coordinates
    // before it is compared.
    const QRect onPage(panel->mapTo(&page, QPoint(0, 0)), panel->size());
    EXPECT_EQ(onPage.width(), 200);
    // QRect's right edge is x + width - 1, hence the extra 1 besides the margin of 6.
    EXPECT_EQ(onPage.right(), page.width() - 1 - 6);
    // Both margins make 12 and the gap between map and panel is 5, so a page 1908 wide leaves 1691
    // for the view.
    EXPECT_EQ(page.view()->width(), page.width() - 12 - 5 - 200);
}

TEST_F(EmapPage, ModesDecideWhichButtonsShow)
{
    {
        // Lives in its own scope, so this page is gone before a map is seeded; the second page is
        // built with the map already stored.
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
    // Counts the visible buttons afresh at each call, so one lambda serves all the mode changes
    // below.
    auto editShown = [&page] {
        int shown = 0;
        for (ZPressButton* b : page.editButtons())
            shown += b->isVisible() ? 1 : 0;
        return shown;
    };
    EXPECT_TRUE(page.viewModelButton()->isVisible());
    EXPECT_TRUE(page.editModelButton()->isVisible());
    EXPECT_EQ(editShown(), 0);
    // A page that has had no switchModel call shows the two mode buttons but is not editing.
    EXPECT_FALSE(page.view()->mapScene()->isEditMode());

    page.switchModel(0);
    EXPECT_TRUE(page.viewModelButton()->isVisible());
    EXPECT_TRUE(page.editModelButton()->isVisible());
    EXPECT_EQ(editShown(), 6);
    EXPECT_TRUE(page.view()->mapScene()->isEditMode());

    // Preview stays within the configuration form: the edit buttons go, dragging by hand comes on
    // and the scroll bars are switched off. The edit click reverses all three.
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

namespace {
// The colours of the view's area on the page, inside its one-pixel frame, apart from the given
// rectangle (in view coordinates).
QSet<QRgb> viewColours(EMapMainWidget& page, const QRect& apart = QRect())
{
    EMapGraphicsView* view = page.view();
    // The grab leaves out the one-pixel frame, so image pixel (0, 0) is view point (1, 1). That is
    // why 1 is added before the excluded rectangle is tested. Forcing the alpha bits makes the
    // values comparable with QColor::rgb(), which is always opaque.
    const QImage grab = view->grab(view->rect().adjusted(1, 1, -1, -1)).toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x)
            if (!apart.contains(QPoint(x + 1, y + 1)))
                colours.insert(grab.pixel(x, y) | 0xff000000u);
    return colours;
}
}  // namespace

TEST_F(EmapPage, BeforeAnyMapTheShowFormIsPlainAndTheConfigFormOffersAddMap)
{
    EMapMainWidget page;
    page.resize(1200, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EMapGraphicsView* view = page.view();
    QPushButton* addMap = view->addMapButton();
    const QRgb content = Theme::instance()->contentColor().rgb();

    // "Emap Show": nothing to show and nothing offered, the view's own colour only.
    page.switchModel(1);
    // Lets pending layout and paint events run before visibility and colours are read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(addMap->isVisible());
    // Comparing with a set of one colour means that a single stray pixel fails the test.
    EXPECT_EQ(viewColours(page), QSet<QRgb>{content});

    // "Emap Config": Add Map in the middle of the otherwise plain view.
    page.switchModel(0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(addMap->isVisible());
    // The halves are integer divisions taken separately, so the expected position must be computed
    // the same way to match on odd sizes.
    EXPECT_EQ(addMap->pos(),
              QPoint(view->width() / 2 - addMap->width() / 2, view->height() / 2 - addMap->height() / 2));
    // The button's own area is left out here and examined separately below.
    EXPECT_EQ(viewColours(page, addMap->geometry()), QSet<QRgb>{content});
    const QImage button = view->grab(addMap->geometry()).toImage();
    QSet<QRgb> onButton;
    for (int y = 0; y < button.height(); ++y)
        for (int x = 0; x < button.width(); ++x)
            onButton.insert(button.pixel(x, y) | 0xff000000u);
    EXPECT_TRUE(onButton.contains(QColor(Qt::white).rgb())) << "the button's white text shows";
    EXPECT_EQ(addMap->text(), QStringLiteral("Add Map"));

    // The first map takes the view: Add Map goes, the map's picture and the mode buttons come.
    const QString source = writePicture(programDir.filePath(QStringLiteral("first.png")), 640, 480);
    // Stands in for the operator at the modal dialog: it fills the fields, saves and returns the
    // result. It refers to the local source path, so it must not outlive this test; the fixture
    // clears it in TearDown.
    EMapGraphicsView::setDialogRunner([&](EMapEditWidget& dialog) {
        dialog.nameEdit()->setText(QStringLiteral("Ground"));
        dialog.pathEdit()->setText(source);
        dialog.onSlotClickedSave();
        return dialog.result();
    });
    addMap->click();
    QCoreApplication::processEvents();
    // The click has to have stored and loaded the map, or the checks that follow would say
    // nothing.
    ASSERT_FALSE(view->isMapNull());
    EXPECT_FALSE(addMap->isVisible());
    EXPECT_TRUE(page.viewModelButton()->isVisible());
    // This is the default fill colour of the fixture's picture writer.
    EXPECT_TRUE(viewColours(page).contains(QColor(40, 120, 60).rgb())) << "the map's picture shows";
    page.switchModel(1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(addMap->isVisible());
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
    // The button sits flush with the page's last pixel column, without a margin.
    EXPECT_EQ(page.closeButton()->geometry().right(), page.width() - 1);
    EXPECT_FALSE(page.returnButton()->size().isEmpty()) << "its picture is registered";
    // The spies are attached before the clicks, since they record only what is emitted from then
    // on.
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
    // Installed before the page is built, because the buttons take their texts during
    // construction. The page's inner scope ends before the translator is removed, and removing it
    // keeps Chinese texts out of later tests in the same process.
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
