// The plan-config page: routing between cards and editor, "View Plan", a modified device
// leaving the editor, the dragged-out title bar, and what closing leaves behind.
#include "support/PlanConfigFixture.h"

#include "DeviceNotice.h"
#include "support/CCommonTestAccess.h"
#include "PlanConfigCtrlBar.h"
#include "picturebuttons/PushButton.h"

#include <QPushButton>
#include <QSignalSpy>

// Drives the page through its slots and buttons and checks that the stack, the editor's widgets
// and the bindings the facade holds for editing stay in step. Where a test needs a stored plan
// view, it stores it before makePage(), opens it in the editor, acts on it and then reads both the
// widgets and the facade. Device notices are emitted on the facade and reach the page from there.
// Leaving the editor has to clear both sides, because the facade keeps its own editing state and
// bindings.
class PlanConfigPage : public PlanConfigFixture
{
protected:
    // The reference taken here keeps the notice alive through the emit. It is dropped before the
    // events run, so a receiver that handles the notice later has to hold its own.
    void notice(int code, int result, const QString& deviceId)
    {
        auto* n = new DEVICENOTICE();
        n->AddRef();
        n->nMsgId = code;
        n->nResult = result;
        n->strDevId = deviceId;
        emit common->signalDeviceNotice(n);
        n->Release();
        QApplication::processEvents();
    }
};

TEST_F(PlanConfigPage, ViewPlanShowsTheCardsWhenIdleAndTheEditorWhileEditing)
{
    makePage();
    EXPECT_EQ(page->cardList(), page->stack()->currentWidget());
    EXPECT_TRUE(page->cardList()->cards().isEmpty());
    QPushButton* viewPlan = page->ctrlBar()->viewPlanButton();
    EXPECT_EQ(QStringLiteral("View Plan"), viewPlan->text());

    page->addNewPlanViewSlot();
    // Shows the cards by hand while the editor still holds the new plan view, so the button must
    // go by the editing state and not by what is on screen.
    page->stack()->setCurrentWidget(page->cardList());
    viewPlan->click();
    EXPECT_EQ(page->editor(), page->stack()->currentWidget()) << "a plan view is being edited";

    right()->cancelButton()->click();
    EXPECT_EQ(page->cardList(), page->stack()->currentWidget());
    EXPECT_TRUE(editor()->isIdle());
    viewPlan->click();
    EXPECT_EQ(page->cardList(), page->stack()->currentWidget());
}

TEST_F(PlanConfigPage, AModifiedDeviceLeavesTheEditorsBindings)
{
    storePlanView(1, QStringLiteral("Lobby"), 4, {bind(1, 1, 1), bind(1, 2, 2), bind(2, 1, 3)});
    makePage();
    page->showModifyPlanViewSlot(1);
    // Stored with D1 first, the window's channels come up in the editor with D2 first.
    EXPECT_EQ(QStringLiteral("D2-2,D1-1"), table()->item(0, 1)->text());

    notice(402, 0, QStringLiteral("1")); // failed: nothing changes
    QMap<int, QList<ChannelBindRecord>> edited;
    common->GetPlanViewBindings(edited);
    EXPECT_EQ(2, edited.value(1).size());
    notice(401, 1, QStringLiteral("1")); // another notice: nothing changes
    common->GetPlanViewBindings(edited);
    EXPECT_EQ(2, edited.value(1).size());

    // Device 1 goes from both windows: window 1 keeps one of its two bindings, window 2 none.
    notice(402, 1, QStringLiteral("1"));
    common->GetPlanViewBindings(edited);
    ASSERT_EQ(1, edited.value(1).size());
    EXPECT_EQ(2, edited.value(1).first().deviceId);
    EXPECT_TRUE(edited.value(2).isEmpty());
    EXPECT_EQ(QStringLiteral("D2-2"), table()->item(0, 1)->text());
    EXPECT_TRUE(table()->item(1, 1)->text().isEmpty());
}

TEST_F(PlanConfigPage, DraggedOutTitleBarStaysFlushRightAndCloseClearsFullScreen)
{
    makePage();
    EXPECT_TRUE(page->closeButton()->isHidden());
    page->setDragOutOn();
    page->resize(900, 600);
    QApplication::processEvents();
    EXPECT_FALSE(page->closeButton()->isHidden());
    EXPECT_EQ(900, page->closeButton()->x() + page->closeButton()->width());
    EXPECT_EQ(page->closeButton()->x(), page->maxButton()->x() + page->maxButton()->width());
    EXPECT_EQ(page->maxButton()->x(), page->returnButton()->x() + page->returnButton()->width());
    // With a width of 0 the button would pass the edge checks above and still not be seen.
    EXPECT_GT(page->returnButton()->width(), 0) << "the return picture is registered";

    page->minAndMaxClicked();
    EXPECT_TRUE(page->isMaximised());
    EXPECT_EQ(QStringLiteral("Restore"), page->maxButton()->toolTip());
    QSignalSpy closed(page.get(), &PlanConfigWidget::closeWindow);
    page->closeButton()->click();
    EXPECT_EQ(1, closed.count());
    EXPECT_FALSE(page->isMaximised());
    EXPECT_EQ(QStringLiteral("Max"), page->maxButton()->toolTip());
    page->setDragOutOff();
    EXPECT_TRUE(page->closeButton()->isHidden());
}

TEST_F(PlanConfigPage, ResetDiscardsWhateverTheEditorHeld)
{
    // Nine windows, and below a memo and a ticked preview, differ from an idle editor, so a part
    // that is not reset shows up.
    storePlanView(1, QStringLiteral("Lobby"), 9, {bind(3, 1, 1)});
    makePage();
    page->showModifyPlanViewSlot(1);
    right()->setMemo(QStringLiteral("note"));
    left()->bar()->setPreviewChecked(true);
    EXPECT_TRUE(common->IsPlanViewEditing());
    page->resetEditor();
    page->cancelPlanViewSlot();
    EXPECT_TRUE(editor()->isIdle());
    EXPECT_FALSE(common->IsPlanViewEditing());
    EXPECT_EQ(4, left()->getScreenNum());
    EXPECT_EQ(4, table()->rowCount());
    EXPECT_EQ(1, left()->getSelectedWnd());
    EXPECT_TRUE(left()->getPlanName().isEmpty());
    EXPECT_TRUE(right()->getMemo().isEmpty());
    EXPECT_FALSE(left()->bar()->isPreviewChecked());
    EXPECT_FALSE(right()->isModifyMode());
    // Windows may stay in this map as long as their lists are empty; the facade's map below must
    // have no entry at all.
    QMap<int, QList<PLAYDATA>> lists;
    left()->getWndPlayDataMap(lists);
    for (const QList<PLAYDATA>& list : lists)
        EXPECT_TRUE(list.isEmpty());
    QMap<int, QList<ChannelBindRecord>> edited;
    common->GetPlanViewBindings(edited);
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_EQ(page->cardList(), page->stack()->currentWidget());
}

TEST_F(PlanConfigPage, PreviewSwitchesAWindowThroughItsChannels)
{
    storePlanView(1, QStringLiteral("Tour"), 4, {bind(1, 1, 1, 5), bind(1, 2, 1, 5)});
    makePage();
    page->showModifyPlanViewSlot(1);
    // Drops the posts made while the editor was opened, so the wait below is for one made after
    // the preview starts.
    recorder->clearPosts();
    left()->bar()->setPreviewChecked(true);
    EXPECT_TRUE(CCommonTestAccess::previewTimerActive(*common));
    SingleScreen* window = left()->grid()->getSingleScreen(1);
    ASSERT_TRUE(waitFor([&] { return !posted(201).empty(); }));
    EXPECT_EQ(1, window->getPlayData().deviceId);
    // Five seconds on (the facade's clock), the window moves on to its second channel.
    now += 5;
    // The clock step equals the interval both bindings were stored with, so the first channel's
    // time is just up. The wait gives the preview timer time to notice.
    ASSERT_TRUE(waitFor([&] { return window->getPlayData().deviceId == 2; }));
    left()->bar()->setPreviewChecked(false);
    EXPECT_FALSE(CCommonTestAccess::previewTimerActive(*common)) << "unticked, nothing switches any more";
}
