// The alarm handling window and its form: five open alarms and a waiting queue, keys, the
// stored handling, and failures that are shown instead of reported as success.
#include "support/EventTestSupport.h"
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "alarm/TagTitleWidget.h"
#include "alarm/TitleButton.h"
#include "common/EventPrompt.h"
#include "dealwith/DealwithTabWidget.h"
#include "dealwith/EventDealwithWidget.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"
#include "SqlLogDatabase.h"
#include "LogRecords.h"
#include "SqlRecordText.h"
#include "basedata/BaseDataDatabase.h"
#include "system/EmailConfigPage.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// The program folder and its singletons live for the whole suite, while the alarm rows, the
// prompts and the answer start afresh for each test. Prompts are answered in code, so no message
// box waits for a click.
class AlarmHandlingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = prepareProgram();
        // Carries the same name that prepareProgram logs in with.
        UserRecord user;
        SqlRecordText::copy(user.name, QStringLiteral("oper"));
        SqlLogDatabase::instance()->addUser(&user);
    }
    static void TearDownTestSuite() { releaseProgram(folder); }
    void SetUp() override
    {
        sqlite(QStringLiteral("delete from table_alarm;"));
        prompts.clear();
        // The answerer captures this fixture object, so TearDown has to remove it before the
        // object is destroyed.
        EventPrompt::setAnswerer([this](const QString& text, int buttons) {
            prompts << text;
            // Only a prompt that offers Yes gets the chosen answer; a plain notice gets Ok. The
            // member is read when the prompt comes up, so a test can change it between two steps.
            return (buttons & ZMessageBox::Yes) ? answer : int(ZMessageBox::Ok);
        });
    }
    void TearDown() override { EventPrompt::setAnswerer({}); }
    // Built in memory only, with no row in the table. The id and the notice word are the
    // parameters because the window tells alarms apart by them.
    static EventDBInfo record(int id, int extra = 0)
    {
        EventDBInfo r;
        r.id = id;
        r.alarmKey = extra;
        r.dev = 7;
        r.chan = 1;
        r.alarmtype = r.alarmsubtype = 3;
        r.alarmlevel = 1;
        return r;
    }

    static QTemporaryDir* folder;
    QStringList prompts;
    int answer = ZMessageBox::Yes;
};
QTemporaryDir* AlarmHandlingTest::folder = nullptr;

TEST_F(AlarmHandlingTest, FiveAlarmsOpenTheSixthWaits)
{
    DealwithTabWidget window;
    // Each record has notice word 0, so its key is its id: 1 to 5 get tabs and 6 has to wait.
    for (int id = 1; id <= 6; ++id) {
        const EventDBInfo r = record(id);
        window.addEvent(&r);
    }
    EXPECT_EQ(window.openCount(), 5);
    EXPECT_EQ(window.waitingCount(), 1);
    EXPECT_EQ(window.tagRow()->tabs().size(), 5);
    EXPECT_EQ(window.tagRow()->countLabel()->text(), QStringLiteral("More 1"));
    EXPECT_EQ(window.currentKey(), 1) << "only the first alarm is shown at once";
    EXPECT_EQ(window.form()->currentRecord().id, 1);

    // Closing an open alarm moves the waiting one in; the current one stays on show.
    window.onSlotRemoveAlarm(3);
    // Five open less alarm 3 plus the waiting alarm 6 makes five again.
    EXPECT_EQ(window.openCount(), 5);
    EXPECT_EQ(window.waitingCount(), 0);
    EXPECT_TRUE(window.openKeys().contains(6));
    EXPECT_EQ(window.tagRow()->countLabel()->text(), QStringLiteral("More 0"));
    EXPECT_EQ(window.currentKey(), 1);

    // Removing the current alarm shows the first remaining tab.
    window.onSlotRemoveAlarm(1);
    EXPECT_NE(window.currentKey(), 1);
    // Form and window are compared with each other, so a tab change that leaves the old record in
    // the form is caught.
    EXPECT_EQ(window.form()->currentRecord().id, window.currentKey());
}

TEST_F(AlarmHandlingTest, KeysAreTheRowIdElseTheNoticeWord)
{
    struct Case
    {
        EventDBInfo a, b;
        int open;
    };
    // Two history rows (no notice word) stay two tabs; a record without an id is keyed by
    // its notice word, so the same word twice is one alarm.
    const Case cases[] = {
        {record(11, 0), record(12, 0), 2},
        {record(0, 77), record(0, 77), 1},
        {record(21, 5), record(22, 5), 2},
    };
    // The third case shares word 5 between ids 21 and 22 and still expects two tabs, because a row
    // id takes precedence over the word. Each case has its own window, so no tabs carry over.
    for (const Case& c : cases) {
        DealwithTabWidget window;
        window.addEvent(&c.a);
        window.addEvent(&c.b);
        EXPECT_EQ(window.openCount(), c.open);
        EXPECT_EQ(window.tagRow()->tabs().size(), c.open);
    }
}

TEST_F(AlarmHandlingTest, LeavingAsksAndNoKeepsEverything)
{
    DealwithTabWidget window;
    const EventDBInfo r = record(4);
    window.addEvent(&r);
    window.show();
    // With No the alarm stays open and the window visible; the same call with Yes then has to
    // clear both, which shows that the refusal left the window usable.
    answer = ZMessageBox::No;
    window.onExitDealwith();
    EXPECT_TRUE(prompts.contains(QStringLiteral("Make sure to close?")));
    EXPECT_EQ(window.openCount(), 1);
    EXPECT_TRUE(window.isVisible());
    answer = ZMessageBox::Yes;
    window.onExitDealwith();
    EXPECT_EQ(window.openCount(), 0);
    EXPECT_FALSE(window.isVisible());
}

// Follows the handling from the form to the table: the chosen radio gives the result, the login
// gives the handler's name, and the window drops the alarm once the row is written.
TEST_F(AlarmHandlingTest, OkStoresTheHandlingAndClosesTheAlarm)
{
    struct Case
    {
        int radio; // -1: none selected
        int initialMarked;
        int result;
        int marked;
    };
    const Case cases[] = {
        {0, 1, 100, 1},   // receipt keeps the mark
        {1, 1, 1001, 0},  // disposed clears it
        {2, 1, 1002, 0},
        {-1, 0, 0, 0},    // nothing selected stores 0 and state 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EventDBInfo stored = storeAlarm(7, 1, 3, 2, QStringLiteral("2026-12-17 09:00:00"), c.initialMarked);
        stored.chan = 1;
        DealwithTabWidget window;
        window.addEvent(&stored);
        EventDealwithWidget* form = window.form();
        if (c.radio >= 0) {
            form->radio(c.radio)->setChecked(true);
        } else {
            // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusivity
            // is switched off first. Otherwise a preselected button would stay checked and the
            // case with no selection could not be reached.
            for (int i = 0; i < 3; ++i) {
                form->radio(i)->setAutoExclusive(false);
                form->radio(i)->setChecked(false);
            }
        }
        form->opinionEdit()->setPlainText(QStringLiteral("checked on site"));
        QSignalSpy emap(&window, &DealwithTabWidget::SetEmapItemDealAlarm);
        form->okButton()->click();
        const QStringList row = sqlite(
            QStringLiteral("select dealresult, dealstate, marked, deal_man, dealview, length(deal_time) from table_alarm where id=%1;")
                .arg(stored.id));
        // For radio 1 the row reads 1001|100|0|oper|checked on site|19. The handling time differs
        // from run to run, so only its length is compared: a text like 2026-12-17 09:00:00 has 19
        // characters.
        EXPECT_EQ(row, QStringList{QStringLiteral("%1|100|%2|oper|checked on site|19").arg(c.result).arg(c.marked)});
        EXPECT_EQ(emap.count(), 1);
        EXPECT_EQ(window.openCount(), 0) << "the alarm is closed";
    }
}

TEST_F(AlarmHandlingTest, OkKeepsTheAlarmOpenWhenItCannotBeStored)
{
    EventDBInfo stored = storeAlarm(7, 1, 3, 2, QStringLiteral("2026-12-17 09:00:00"));
    DealwithTabWidget window;
    window.addEvent(&stored);
    window.form()->radio(1)->setChecked(true);
    // Moving the table away makes the save fail while the row survives. It is renamed back before
    // the checks, since later tests need table_alarm under its own name.
    sqlite(QStringLiteral("alter table table_alarm rename to table_alarm_away;"));
    QSignalSpy closed(window.form(), &EventDealwithWidget::closeMe);
    window.form()->okButton()->click();
    sqlite(QStringLiteral("alter table table_alarm_away rename to table_alarm;"));
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(window.openCount(), 1);
    EXPECT_TRUE(prompts.contains(QStringLiteral("Failed to save the alarm handling!")));
}

// Without stored mail settings "Email" first opens the settings dialog: cancelled, nothing
// more happens; closed as saved but still without settings, the send fails.
TEST_F(AlarmHandlingTest, EmailWithoutSettingsOpensTheSettingsDialogFirst)
{
    // The whole test rests on there being no stored settings, so it stops here if some are found.
    EmailConfigRecord none;
    ASSERT_FALSE(BaseDataDatabase::instance()->getEmailConfig(none)) << "this program has no mail settings";
    struct Case
    {
        bool accept;
        QStringList prompts;
    };
    const Case cases[] = {
        {false, {}},
        {true, {QStringLiteral("Send mail fail!")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accept);
        EventDBInfo stored = storeAlarm(7, 1, 3, 2, QStringLiteral("2026-12-17 09:00:00"));
        prompts.clear();
        bool dialogShown = false;
        // Runs once the dialog's own event loop has started.
        QTimer answer;
        answer.setSingleShot(true);
        EventDealwithWidget form;
        form.setEventInfo(&stored);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            EmailConfigPage* page = nullptr;
            // The dialog is created inside the click handler, so the test has no pointer to it and
            // looks for a visible one among the top-level windows.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* p = qobject_cast<EmailConfigPage*>(w); p && p->isVisible())
                    page = p;
            }
            if (!page) {
                // The dialog is not up yet, so try again on the next pass of the event loop.
                answer.start(0);
                return;
            }
            dialogShown = true;
            // The dialog's slots are private: reached by name, as connections by signature do.
            ASSERT_TRUE(QMetaObject::invokeMethod(page, c.accept ? "okSlot" : "cancelSlot"));
        });
        answer.start(0);
        form.emailButton()->click();
        // Cancels a shot that is still pending if no dialog appeared, so it cannot fire later.
        answer.stop();
        EXPECT_TRUE(dialogShown);
        EXPECT_EQ(prompts, c.prompts);
        EXPECT_TRUE(form.emailButton()->isEnabled()) << "no mail is on its way";
    }
}

TEST_F(AlarmHandlingTest, UpdateRaisesTheLevelAndSaysSuccessOnlyOnSuccess)
{
    EventDBInfo stored = storeAlarm(7, 1, 3, 1, QStringLiteral("2026-12-17 09:00:00"));
    EventDealwithWidget form;
    form.setEventInfo(&stored);
    // Starting at level 1, three clicks raise it to 2, 3 and 4. The fourth finds the top level and
    // must not report success, hence three messages for four clicks.
    for (int i = 0; i < 4; ++i)
        form.updateButton()->click();
    EXPECT_EQ(prompts.count(QStringLiteral("Upgrade alarm success!")), 3);
    EXPECT_EQ(sqlite(QStringLiteral("select alarmlevel from table_alarm where id=%1;").arg(stored.id)), QStringList{"4"});

    EventDBInfo other = storeAlarm(7, 1, 3, 1, QStringLiteral("2026-12-17 09:00:01"));
    form.setEventInfo(&other);
    prompts.clear();
    sqlite(QStringLiteral("alter table table_alarm rename to table_alarm_away;"));
    form.updateButton()->click();
    sqlite(QStringLiteral("alter table table_alarm_away rename to table_alarm;"));
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Upgrade alarm failed!")});
    // The form's own record must stay at 1 too, or it would show a level that the table does not
    // hold.
    EXPECT_EQ(form.currentRecord().alarmlevel, 1);
}

// One form takes both records in turn, so setEventInfo also has to undo the read-only state.
// isHidden is used because the form is never shown, and isVisible would be false for its children
// either way.
TEST_F(AlarmHandlingTest, FinishedRecordsOpenReadOnly)
{
    EventDealwithWidget form;
    EventDBInfo r = record(3);
    r.dealresult = 1001;
    form.setEventInfo(&r);
    EXPECT_EQ(form.pages()->currentIndex(), 1);
    EXPECT_TRUE(form.okButton()->isHidden());
    EXPECT_EQ(form.resultLabel()->text(), QStringLiteral("Disposed"));
    // 100 is also the result that a receipt stores, so an alarm that was only received can still
    // be handled.
    r.dealresult = 100;
    form.setEventInfo(&r);
    EXPECT_EQ(form.pages()->currentIndex(), 0);
    EXPECT_FALSE(form.okButton()->isHidden());
}

TEST_F(AlarmHandlingTest, OpinionStopsAtOneHundredFiveCharacters)
{
    EventDealwithWidget form;
    // Fills the text to exactly the limit, so a single further character is already too many.
    form.opinionEdit()->setPlainText(QString(105, QLatin1Char('a')));
    QTextCursor cursor = form.opinionEdit()->textCursor();
    cursor.setPosition(50);
    form.opinionEdit()->setTextCursor(cursor);
    form.opinionEdit()->insertPlainText(QStringLiteral("b"));
    EXPECT_EQ(form.opinionEdit()->toPlainText(), QString(105, QLatin1Char('a')));
    // The extra character must be refused where it was typed: cutting the end instead would leave
    // the b at position 50. The cursor is checked because replacing the whole text would send it
    // back to the start.
    EXPECT_EQ(form.opinionEdit()->textCursor().position(), 50);
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
