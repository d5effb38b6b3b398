// The resource management page: its title bar only while detached, the maximise toggle,
// the close and return requests, and the registration-server request chain.
#include "devices/HasManageDeviceWidget.h"
#include "picturebuttons/PushButton.h"
#include "support/ResourceFixture.h"
#include "window/ResourceManege.h"

#include <QLabel>
#include <QSignalSpy>

namespace {

class ResourceWindowTest : public ResourceFixture
{
};

TEST_F(ResourceWindowTest, TheTitleBarShowsOnlyWhileDetached)
{
    ResourceManege page;
    page.resize(800, 600);
    page.show();
    for (QWidget* w : {static_cast<QWidget*>(page.closeButton()), static_cast<QWidget*>(page.maxButton()),
                       static_cast<QWidget*>(page.returnButton()), static_cast<QWidget*>(page.titleLabel())})
        EXPECT_FALSE(w->isVisible());
    page.resize(1400, 900);
    EXPECT_FALSE(page.closeButton()->isVisible());
    page.showMaxState();
    EXPECT_TRUE(page.closeButton()->isVisible());
    EXPECT_EQ(page.closeButton()->x(), page.width() - page.closeButton()->width());
    EXPECT_EQ(page.maxButton()->x(), page.closeButton()->x() - page.maxButton()->width());
    EXPECT_EQ(page.returnButton()->x(), page.maxButton()->x() - page.returnButton()->width());
    EXPECT_EQ(page.returnButton()->picName(), ":/sysButton/returntowidget");
    EXPECT_FALSE(QPixmap(page.returnButton()->picName()).isNull());
    page.showNormalState();
    EXPECT_FALSE(page.titleLabel()->isVisible());
}

TEST_F(ResourceWindowTest, MaximiseTogglesAndCloseResetsIt)
{
    ResourceManege page;
    page.showMaxState();
    page.show();
    page.maxClicked();
    EXPECT_TRUE(page.isFullScreenState());
    EXPECT_EQ(page.maxButton()->toolTip(), "Restore");
    page.maxClicked();
    EXPECT_FALSE(page.isFullScreenState());
    EXPECT_EQ(page.maxButton()->toolTip(), "Max");
    EXPECT_EQ(page.maxButton()->picName(), ":/sysButton/max");

    QSignalSpy closed(&page, &ResourceManege::closeWindow);
    QSignalSpy returned(&page, &ResourceManege::returnToWidget);
    page.maxClicked();
    page.closeClicked();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(page.isFullScreenState());
    EXPECT_EQ(page.maxButton()->toolTip(), "Max");
    page.returnToParentSlot();
    EXPECT_EQ(returned.size(), 1);
}

TEST_F(ResourceWindowTest, RegisterSearchWithoutListeningReachesTheShell)
{
    ResourceManege page;
    QSignalSpy request(&page, &ResourceManege::signalRegisterEnableResource);
    page.deviceView()->ReverseRegister();
    EXPECT_EQ(lastAsked(), "Reverse registration listening is not enabled!!");
    EXPECT_EQ(request.size(), 1);
}

} // namespace
