// Plan views in the grid: saving the windows, the rotation of a toured window, and the
// resume worker with its map shared between the GUI thread and the worker.
#include "support/LiveViewFixture.h"

#include "planview/PlanViewDatabase.h"

#include <QSignalSpy>

class PlanViewsResume : public LiveViewFixture
{
protected:
    void TearDown() override
    {
        grid.reset();
        PlanViewDatabase::release();
        LiveViewFixture::TearDown();
    }
};

TEST_F(PlanViewsResume, SavingStoresOneRecordAndABindingPerPlayingWindow)
{
    PlanViewDatabase::instance()->createTables();
    makeGrid(9);
    playIn(2, channel(3, 4));
    playIn(5, channel(6, 7, 0, 2));
    QSignalSpy added(grid.get(), &RealTimeScreen::addNewViewSuccessSignal);
    const int id = grid->saveCurrentView(QStringLiteral("Lobby"));
    EXPECT_EQ(1, id);
    ASSERT_EQ(1, added.count());
    EXPECT_EQ(1, added.at(0).at(0).toInt());
    PlanViewRecord view;
    PlanViewDatabase::instance()->getPlanView(view, id);
    EXPECT_EQ(QStringLiteral("Lobby"), view.name);
    EXPECT_EQ(9, view.wndNum);
    EXPECT_EQ(0, view.switchValue);
    QList<ChannelBindRecord> binds;
    PlanViewDatabase::instance()->getChannelBinds(id, binds);
    ASSERT_EQ(2, binds.size());
    for (const ChannelBindRecord& b : binds) {
        EXPECT_EQ(20, b.playTime);
        EXPECT_EQ(1, b.frameType) << "nine windows play sub streams";
    }
    EXPECT_EQ(2, binds[0].wndIndex);
    EXPECT_EQ(5, binds[1].wndIndex);
    EXPECT_EQ(2, binds[1].groupid);
    PlanViewRecord cached;
    EXPECT_TRUE(CCommon::GetInstance()->GetPlanViewByName(QStringLiteral("Lobby"), cached));
}

TEST_F(PlanViewsResume, AToursWindowRotatesAfterTheCloseThatPrecedesTheTour)
{
    makeGrid(4);
    grid->closeAllVideoSlot(); // what the main window does before every tour
    SingleScreen* w = grid->getSingleScreen(1);
    ASSERT_FALSE(w->isRotationAllowed());
    ChannelBindRecord a, b;
    a.wndIndex = b.wndIndex = 1;
    a.deviceId = b.deviceId = 1;
    a.waynum = 2;
    b.waynum = 3;
    a.playTime = b.playTime = 0;
    w->setPlanViewFlag(true);
    w->setPlanViewData({a, b});
    QSignalSpy switched(w, &SingleScreen::playdataSignal);
    QMetaObject::invokeMethod(w, "RunPlanView");
    ASSERT_EQ(1, switched.count());
    EXPECT_EQ(2, switched.at(0).at(0).value<PLAYDATA>().wayNum);
    EXPECT_FALSE(switched.at(0).at(1).toBool());
    QMetaObject::invokeMethod(w, "RunPlanView");
    ASSERT_EQ(2, switched.count());
    EXPECT_EQ(3, switched.at(1).at(0).value<PLAYDATA>().wayNum);
    // A busy window (an operator action) is left alone.
    w->setRotationAllowed(false);
    QMetaObject::invokeMethod(w, "RunPlanView");
    EXPECT_EQ(2, switched.count());
}

TEST_F(PlanViewsResume, ResumeDropsWhatCannotBeOpenedAndEndsWhenTold)
{
    makeGrid(4);
    // Device 0 is dropped at once; device 77 is not logged in and waits.
    QMap<int, PLAYDATA> saved;
    saved[1] = channel(0, 1);
    saved[2] = channel(77, 1);
    grid->startResume(9, saved);
    EXPECT_EQ(9, grid->getScreenNum());
    EXPECT_TRUE(grid->isResumeRunning());
    ASSERT_TRUE(waitFor([this] { return grid->resumePending() == 1; }));
    EXPECT_TRUE(posted(201).empty());
    // Closing all video ends the worker without waiting for its device.
    grid->closeAllVideoSlot();
    EXPECT_FALSE(grid->isResumeRunning());
    // A map whose entries are all dropped ends the worker by itself.
    QMap<int, PLAYDATA> none;
    none[3] = channel(0, 2);
    grid->startResume(4, none);
    ASSERT_TRUE(waitFor([this] { return !grid->isResumeRunning(); }));
}
