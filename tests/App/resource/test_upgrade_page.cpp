// The firmware upgrade page: progress and results from the notices of its own device's
// upgrade (named by Nexcore from the transport's handle), cancelling only its own upgrade.
#include "IDatarelay.h"
#include "RecordText.h"
#include "ScriptedDatarelay.h"
#include "support/ResourceFixture.h"
#include "upgrade/UpgradePage.h"
#include "upgrade/UpgradeProgress.h"

#include <QLineEdit>
#include "picturebuttons/ZPressButton.h"
#include <QPushButton>
#include <QProgressBar>

namespace {

TEST(UpgradeProgress, NoticeValuesByTable)
{
    // A positive total covers the first half of the bar: 100 of 200 gives 25, 200 of 200 gives 50.
    // A total of -1 covers the second half: 60 gives 50 + 30 = 80 and 99 gives 99. A total of 0
    // ends the upgrade, with the value choosing the text; 7 ends it without one. Any step that is
    // no progress has to leave the bar alone.
    const struct { int total, value; UpgradeStep::Kind kind; int percent; const char* text; } cases[] = {
        {200, 100, UpgradeStep::Progress, 25, ""},
        {200, 200, UpgradeStep::Progress, 50, ""},
        {2000000000, 2000000000, UpgradeStep::Progress, 50, ""}, // no overflow of the product
        {200, 0, UpgradeStep::Nothing, 0, ""},
        {-1, 60, UpgradeStep::Progress, 80, ""},
        {-1, 99, UpgradeStep::Progress, 99, ""},
        {0, -1, UpgradeStep::Finished, 0, "Upgrade Success!"},
        {0, -2, UpgradeStep::Finished, 0, "Upgrade Fail!"},
        {0, -3, UpgradeStep::Finished, 0, "Upgrade Fail,No Right!"},
        {0, -4, UpgradeStep::Finished, 0, "Upgrade Fail,Vision Error!"},
        {0, -5, UpgradeStep::Finished, 0, "Upgrade Fail,Device Is Backing Up!"},
        {0, 7, UpgradeStep::Finished, 0, ""},
        {-3, 50, UpgradeStep::Nothing, 0, ""},
    };
    for (const auto& c : cases) {
        const UpgradeStep step = upgradeStepOf(c.total, c.value);
        EXPECT_EQ(step.kind, c.kind) << c.total << "," << c.value;
        // The percentage is compared for progress steps only, as it has no meaning for the other
        // kinds.
        if (c.kind == UpgradeStep::Progress) {
            EXPECT_EQ(step.percent, c.percent) << c.total << "," << c.value;
        }
        EXPECT_EQ(step.resultText, c.text) << c.total << "," << c.value;
    }
}

class UpgradePageTest : public ResourceFixture
{
protected:
    void SetUp() override
    {
        ResourceFixture::SetUp();
        for (int id : {1, 2}) {
            const QString ip = QString("127.0.0.%1").arg(id);
            scriptDevice(ip, 8000, "pw");
            addDevice(id, QString("Cam%1").arg(id), ip, 8000);
        }
        runLoginRound();
        // Both devices must be online before the page is built, so that a start is not refused
        // merely because the login round is still running.
        ASSERT_TRUE(waitFor([&] {
            common->onNoticeTimer();
            return registry->IsDeviceOnline(1) && registry->IsDeviceOnline(2);
        }));
        // The scripted transport returns this as the handle of a started upgrade; a test that
        // wants a refusal overwrites it before calling start().
        relaydouble::SetUpgradeResult(kHandle);
        page = std::make_unique<UpgradePage>();
        page->setDeviceId(1);
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        // The file chooser is static and outlives the page, so a replacement set by one test is
        // removed here before the next one runs.
        UpgradePage::setFileChooser({});
        ResourceFixture::TearDown();
    }
    // A progress event of the transport for an upgrade handle, through Nexcore.
    void progress(int handle, int total, int value)
    {
        // The count is taken before the event is raised. Waiting for it to grow shows that Nexcore
        // has turned the event into a notice, and only then does one timer tick hand it to the
        // page. Without the wait the tick could find an empty queue.
        const int before = CCommon::PendingRecordCount();
        ASSERT_TRUE(relaydouble::RaiseEvent(DATARELAY_EVENT_UPGRADE, {handle, total, value}));
        relaydouble::WaitEventsDelivered();
        ASSERT_TRUE(waitFor([&] { return CCommon::PendingRecordCount() > before; }));
        common->onNoticeTimer();
    }
    void start()
    {
        page->pathEdit()->setText("/tmp/firmware.bin");
        page->upgradeButton()->click();
        // Waits for the transport to have been called exactly once, so this helper suits one start
        // per test.
        ASSERT_TRUE(waitFor([] { return relaydouble::GetCounters().upgrade == 1; }));
    }
    // Counts the cancel requests recorded so far. Both pointers are optional; with several matches
    // they receive the values of the last one.
    int cancelPosts(QString* device = nullptr, int* value = nullptr)
    {
        int n = 0;
        for (const auto& post : recorder->posts()) {
            if (post.record.nMsgId == LOT_DataCenter_CancelUpgradeDevice) {
                ++n;
                if (device)
                    *device = RecordText::get(post.record.szDevId);
                if (value)
                    *value = post.record.nParam2;
            }
        }
        return n;
    }
    static constexpr int kHandle = 41;
    std::unique_ptr<UpgradePage> page;
};

TEST_F(UpgradePageTest, ProgressOfItsOwnUpgradeFillsTheBarAndTheEndIsReported)
{
    start();
    EXPECT_EQ(relaydouble::LastUpgradePath(), "/tmp/firmware.bin");
    progress(kHandle, 200, 100);
    ASSERT_TRUE(page->progressBar()->isVisible());
    EXPECT_EQ(page->progressBar()->value(), 25);
    EXPECT_EQ(page->upgradeHandle(), kHandle);
    // Another device's upgrade changes nothing here.
    progress(kHandle + 1, -1, 90);
    EXPECT_EQ(page->progressBar()->value(), 25);
    progress(kHandle, -1, 60);
    EXPECT_EQ(page->progressBar()->value(), 80);
    // A total of 0 ends the upgrade: the bar is hidden and the handle returns to 0, so later
    // notices for 41 no longer belong to this page.
    progress(kHandle, 0, -1);
    EXPECT_FALSE(page->progressBar()->isVisible());
    EXPECT_EQ(page->upgradeHandle(), 0);
    EXPECT_EQ(lastAsked(), "Upgrade Success!");
}

TEST_F(UpgradePageTest, AnIdlePageIgnoresNotices)
{
    // start() was not called, so even a notice with the usual handle must leave the bar hidden and
    // the handle at 0.
    progress(kHandle, 200, 100);
    EXPECT_FALSE(page->progressBar()->isVisible());
    EXPECT_EQ(page->upgradeHandle(), 0);
    EXPECT_TRUE(asked.empty());
}

TEST_F(UpgradePageTest, CancelSendsOnlyItsOwnHandle)
{
    start();
    // The page holds its handle once progress has arrived, and that handle is what the cancel
    // request has to carry.
    progress(kHandle, 200, 100);
    answerNext(ZMessageBox::Yes);
    page->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return cancelPosts() == 1; }));
    QString device;
    int value = 0;
    // Called again only to read the fields: the request names device "1" as text and carries
    // handle 41 as its number.
    cancelPosts(&device, &value);
    EXPECT_EQ(device, "1");
    EXPECT_EQ(value, kHandle);
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(page->pathEdit()->text().isEmpty());
}

TEST_F(UpgradePageTest, CancelBeforeAnyProgressSendsNoCancelRequest)
{
    answerNext(ZMessageBox::No);
    page->cancelButton()->click();
    EXPECT_TRUE(page->isVisible());
    answerNext(ZMessageBox::Yes);
    page->cancelButton()->click();
    EXPECT_FALSE(page->isVisible());
    // No upgrade was started, so the page has no handle to cancel; it closes after "Yes" without
    // sending a request.
    EXPECT_EQ(cancelPosts(), 0);
}

TEST_F(UpgradePageTest, ARefusedStartIsReported)
{
    relaydouble::SetUpgradeResult(-5);
    // The transport is still called, so start() succeeds. The refusal comes back later as a
    // notice, which is why the timer runs inside the wait.
    start();
    ASSERT_TRUE(waitFor([&] {
        common->onNoticeTimer();
        return lastAsked() == "Start Upgrade Fail!";
    }));
}

TEST_F(UpgradePageTest, AnEmptyOrCancelledFileChoiceAsksForAFile)
{
    // An old path is set first, so the test can see that an empty choice clears it. The upgrade
    // button then asks for a file, and the transport is not called.
    page->pathEdit()->setText("/tmp/old.bin");
    UpgradePage::setFileChooser([](QWidget*) { return QString(); });
    page->selectButton()->click();
    EXPECT_TRUE(page->pathEdit()->text().isEmpty());
    page->upgradeButton()->click();
    EXPECT_EQ(lastAsked(), "Please select a upgrade file first!");
    EXPECT_EQ(relaydouble::GetCounters().upgrade, 0);
}

} // namespace
