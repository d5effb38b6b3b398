// The event plan page in the main window: its tile opens it loaded from the committed
// subscriptions, and unsaved edits are never left, closed, exited or logged out of
// without the operator's consent.
#include "support/EventTestSupport.h"
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "EventPlanDataTransferStation.h"
#include "dialogs/ZMessageBox.h"
#include "eventplan/EventPlanSteps.h"
#include "eventplan/EventPlanWidget.h"
#include "home/HomeWidget.h"
#include "language/LanguageManage.h"
#include "picturebuttons/ZPressButton.h"
#include "home/SkinButtons.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PageRights.h"
#include "mainwindow/TitleWidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// Drives the event plan page through the whole MainWindow: opening, editing, closing, exiting and
// logging out. The page keeps its edits in the EventPlanDataTransferStation singleton, so the
// tests read the plan through store() and the page itself only tells whether it is saved.
// Questions go to a hook instead of a message box: each text lands in prompts and answer decides
// the reply.
class EventPlanInWindow : public shelltest::MainWindowSuite
{
protected:
    // The hook set in SetUp captures a fixture object that is gone once its test ends. It is
    // cleared before the window closes, since a question raised while closing would call into that
    // dead object.
    static void TearDownTestSuite()
    {
        MainWindow::setPrompt({});
        closeMainWindow();
    }
    void SetUp() override
    {
        prompts.clear();
        // buttons is a bit mask: a box that offers Yes gets the test's answer, a plain notice gets
        // Ok.
        MainWindow::setPrompt([this](const QString& text, int buttons) {
            prompts << text;
            return (buttons & ZMessageBox::Yes) ? answer : int(ZMessageBox::Ok);
        });
    }
    static EventPlanDataTransferStation* store() { return EventPlanDataTransferStation::getInstance(); }
    // Makes the page unsaved. The channel and alarm type come first because setItemFlag names
    // neither and writes to the store's current ones; flag 0 is the subscription.
    void editChannel()
    {
        TreeNodeData node;
        node.nodeType = 1;
        node.deviceId = 9;
        node.channel = 1;
        window->eventPlanPage()->onSlotItemSelected(node);
        store()->setCurrentAlarmType(3);
        store()->setItemFlag(true, 0);
    }

    QStringList prompts;
    int answer = ZMessageBox::No;
};

TEST_F(EventPlanInWindow, TheTileOpensTheLoadedPage)
{
    // Subscribed before the page opens, because opening is what loads the plan. The result is
    // looked up below under device 5, channel 2, alarm type 3.
    subscribe(5, 2, 3, 3, true);
    EXPECT_TRUE(window->availablePages().contains(PageRights::EventPlan));
    ASSERT_TRUE(window->eventPlanPage());
    window->resize(1920, 1080);
    window->showHome();
    // Lets the resized home page lay itself out, so that the tile has its final position when it
    // is clicked.
    QCoreApplication::processEvents();
    // The running-program test clicks the tile where it is printed.
    QPoint at;
    const bool opened = clickHomeTileOf(PageRights::EventPlan, &at);
    if (opened)
        std::printf("event plan tile at %d,%d of a %dx%d window\n", at.x(), at.y(), window->width(),
                    window->height());
    ASSERT_TRUE(opened);
    EXPECT_TRUE(window->titleWidget()->openCodes().contains(PageRights::EventPlan));
    const EventPlanChannelData loaded = store()->planMap().value(CCommon::MakeChannelKey(5, 2, 1));
    ASSERT_TRUE(loaded.items.value(3));
    EXPECT_EQ(loaded.items.value(3)->AlarmLevel, 3);
    EXPECT_EQ(loaded.State, -1);
    // Starts at a value other than 1, so the check proves that closeEventPlan wrote its consent.
    int ret = -1;
    window->closeEventPlan(ret);
    EXPECT_EQ(ret, 1) << "nothing edited: closes without asking";
    EXPECT_TRUE(prompts.isEmpty());
}

TEST_F(EventPlanInWindow, UnsavedEditsAskBeforeTheyAreLeft)
{
    ASSERT_TRUE(window->openPageByCode(PageRights::EventPlan));
    editChannel();
    ASSERT_FALSE(window->eventPlanPage()->isSaved());

    // Closing the tab, exiting and logging out all ask; No keeps the page and the edits.
    answer = ZMessageBox::No;
    window->titleWidget()->closeEventPlan_clicked();
    EXPECT_EQ(prompts.value(0), "Make sure to close without save alarm data?");
    EXPECT_TRUE(window->titleWidget()->openCodes().contains(PageRights::EventPlan));
    QSignalSpy exited(window, &MainWindow::signalExitApp);
    QSignalSpy loggedOut(window, &MainWindow::MainWidgetLogout);
    window->closeApp();
    window->logout();
    // One question each for the tab, the exit and the logout.
    EXPECT_EQ(prompts.size(), 3);
    EXPECT_EQ(prompts.count("Make sure to close without save alarm data?"), 3);
    EXPECT_EQ(exited.count(), 0);
    EXPECT_EQ(loggedOut.count(), 0);
    EXPECT_FALSE(store()->planMap().isEmpty());

    // Yes drops the edits and the page.
    answer = ZMessageBox::Yes;
    int ret = 0;
    window->closeEventPlan(ret);
    EXPECT_EQ(ret, 1);
    // The page object outlives its tab and can still be asked for its state.
    EXPECT_TRUE(window->eventPlanPage()->isSaved());
    EXPECT_TRUE(store()->planMap().isEmpty());
    EXPECT_FALSE(window->titleWidget()->openCodes().contains(PageRights::EventPlan));
}

// With Chinese chosen at the login, the page the main window builds speaks Chinese: its
// step titles, buttons, notification rows, level names and week rows.
TEST_F(EventPlanInWindow, ThePageShowsChineseAfterSwitchingLanguage)
{
    // Installed before the page is built, so that the texts are looked up in Chinese as the
    // widgets are constructed; retranslating an existing page is not tested here.
    LanguageManage languages(QCoreApplication::applicationDirPath());
    ASSERT_GE(languages.installLanguage(1), 4) << "the Chinese translations were not built";
    EventPlanWidget page;
    QStringList labels;
    for (QLabel* label : page.findChildren<QLabel*>()) {
        labels << label->text();
    }
    for (const char* text : {"1.选择通道", "2.选择事件", "3.事件配置", "报警声音", "发送邮件", "报警弹窗", "布防时间：",
                             "事件级别：", "周一", "周日", "说明：", "表示该事件已订阅"}) {
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    }
    EXPECT_EQ(page.saveButton()->text(), QString::fromUtf8("保存"));
    EXPECT_EQ(page.copyDeviceButton()->text(), QString::fromUtf8("复制到设备"));
    QStringList levels;
    // Gathers the entries of every combo box on the page, so the check does not depend on which
    // one holds the levels.
    for (QComboBox* box : page.findChildren<QComboBox*>()) {
        for (int i = 0; i < box->count(); ++i) {
            levels << box->itemText(i);
        }
    }
    EXPECT_TRUE(levels.contains(QString::fromUtf8("警报"))) << levels.join(QLatin1Char(',')).toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
