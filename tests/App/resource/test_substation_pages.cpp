// The sub-station page and its wizard over the real sub-station manager, registry and
// Nexcore with the scripted transport: the list and its live states, the wizard's field
// checks, the sign-in test, related channels and users, and what "Done" stores in
// db_substation.db (passwords sealed) as the sqlite3 tool reads it.
#include "RecordText.h"
#include "ScriptedDatarelay.h"
#include "SecretBox.h"
#include "SlaveManage.h"
#include "devicetree/CSearchTree.h"
#include "picturebuttons/ZPressButton.h"
#include "substation/RightTree.h"
#include "substation/SetChannelTable.h"
#include "substation/SlaveChannel.h"
#include "substation/SlaveInfo.h"
#include "substation/SlaveSet.h"
#include "substation/SlaveSetAddUserWidget.h"
#include "substation/SlaveSetChannelTable.h"
#include "substation/SlaveSetUser.h"
#include "substation/SlaveSetUserTable.h"
#include "substation/SlaveTable.h"
#include "substation/SlaveUi.h"
#include "support/ResourceFixture.h"
#include "tabwidget/ZTabTitle.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <ostream>

// gtest finds this overload by argument-dependent lookup, so it sits beside QString in the global
// namespace; inside the anonymous namespace below, gtest would not find it and failed comparisons
// would not print the text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr char kStationPassword[] = "Slave-Pa55";

// Fills a fixed char array of a record. N is deduced from the array itself, so a plain pointer
// does not compile here. The whole field is zeroed first and at most N - 1 bytes are copied, which
// leaves a terminator even when the text is too long. The cut counts UTF-8 bytes, not characters.
template <size_t N>
void put(char (&field)[N], const QString& text)
{
    std::memset(field, 0, N);
    const QByteArray b = text.toUtf8();
    std::memcpy(field, b.constData(), std::min<size_t>(N - 1, static_cast<size_t>(b.size())));
}

// Finds the user dialog among the application's top-level windows, because the page that opens it
// gives the tests no pointer to it. The visibility check passes over a saved dialog that is hidden
// but not yet deleted, so the second "Add" yields the new dialog. Returns null when none is
// showing; callers assert on that.
SlaveSetAddUserWidget* openUserDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<SlaveSetAddUserWidget*>(w); d && d->isVisible())
            return d;
    }
    return nullptr;
}

class SubStationPagesTest : public ResourceFixture
{
protected:
    void SetUp() override
    {
        ResourceFixture::SetUp();
        common->StartNoticeTimer();
    }
    void TearDown() override
    {
        // Wizards and dialogs that are still open go first, while the manager they work with
        // exists. topLevelWidgets() returns its list by value, so deleting a window does not
        // change the list being walked.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<SlaveSet*>(w) || qobject_cast<SlaveSetAddUserWidget*>(w))
                delete w;
        }
        // The manager is a singleton that would otherwise carry its stations and its half-edited
        // record into the next test. It goes before the base fixture takes down what lies beneath
        // it.
        SlaveManage::destroyInstance();
        ResourceFixture::TearDown();
    }
    QString stationFile() const { return programDir.filePath("db_substation.db"); }
    QStringList stationRows(const QString& sql) const { return sqliteRows(stationFile(), sql); }
    // A login reply for the id with the value the pages see (Nexcore reports success as 0),
    // handed on once the manager has reported it.
    void loginReply(int id, int value, int code = 401)
    {
        // The spy is attached before the reply is delivered, so a report cannot slip by unseen.
        // Value 1 goes out as 0, while an error such as -9998 goes out unchanged. Each round of
        // the wait runs the notice timer by hand until the manager has emitted signalSlaveInfo.
        QSignalSpy reported(SlaveManage::getInstance(), &SlaveManage::signalSlaveInfo);
        deliverLogin(id, value == 1 ? 0 : value, code);
        EXPECT_TRUE(waitFor([&] {
            common->onNoticeTimer();
            return reported.count() > 0;
        }));
    }
    // A camera in a group of its own, so that the trees and the registry list its channels.
    void addCamera(int id, int channels)
    {
        DeviceRecord d;
        d.deviceId = id;
        d.name = QStringLiteral("Camera %1").arg(id);
        d.ip = QStringLiteral("192.168.1.%1").arg(id);
        d.port = 8000;
        d.user = "admin";
        d.passwd = "campw";
        d.devclass = 1;
        d.addingMode = 1;
        d.videoInNum = channels;
        // Each call takes a fresh group id, so two cameras added this way do not share a group.
        d.myGroup = registry->GetNewGroupId();
        registry->AddDevice(d, true);
    }
    // A stored sub-station, saved through the manager as the wizard does.
    void storeStation(int id, const QString& name, const QString& ip)
    {
        // Saving works on the manager's "current" station, so the order counts: clear what an
        // earlier edit left, select the id, set the record, then save. The ASSERT at the end
        // leaves only this helper on failure; the calling test is marked failed but runs on.
        SlaveManage* m = SlaveManage::getInstance();
        m->clearCurrentSlave();
        m->setCurrentSlaveId(1);
        SlaveRecord s;
        s.id = id;
        put(s.name, name);
        put(s.ip, ip);
        s.port = 8000;
        put(s.userName, "admin");
        put(s.passWd, kStationPassword);
        m->setCurrentSlave(s);
        ASSERT_TRUE(m->saveSlave());
    }
    // Column 3 holds the state text. An unknown id gives an empty string, which differs from every
    // state the tests expect, so a missing row fails the comparison instead of dereferencing a
    // null item.
    static QString stateOf(SlaveTable* table, int id)
    {
        const int row = table->rowOf(id);
        return row < 0 ? QString() : table->item(row, 3)->text();
    }
    // Fills step 1 of the wizard.
    static void fill(SlaveInfo* info, const QString& name, const QString& ip, const QString& port,
                     const QString& user = "admin", const QString& pass = kStationPassword, const QString& remark = "")
    {
        info->nameEdit()->setText(name);
        info->ipEdit()->setText(ip);
        info->portEdit()->setText(port);
        info->userEdit()->setText(user);
        info->passwordEdit()->setText(pass);
        info->remarkEdit()->setText(remark);
    }
    bool waitForLabel(QLabel* label, const QString& text)
    {
        // The label changes only after a login answer has travelled through the notice queue, so
        // each round drains that queue before looking at the text.
        return waitFor([&] {
            common->onNoticeTimer();
            return label->text() == text;
        });
    }
};

TEST_F(SubStationPagesTest, TabTitleAddsRemovesNamesAndReportsEveryClick)
{
    ZTabTitle bar;
    ASSERT_EQ(bar.tabCount(), 1);
    EXPECT_EQ(bar.tab(0)->text(), "0");
    bar.setTabCount(5);
    ASSERT_EQ(bar.tabCount(), 5);
    for (int i = 0; i < 5; ++i) {
        // Tabs lie side by side at a fixed 100 by 40, so tab 3 starts at x = 300. The object name
        // repeats the index as text.
        EXPECT_EQ(bar.tab(i)->geometry(), QRect(i * 100, 0, 100, 40));
        EXPECT_EQ(bar.tab(i)->objectName(), QString::number(i));
    }
    bar.setTabCount(2);
    EXPECT_EQ(bar.tabCount(), 2);
    // A count of 0 is refused and the two tabs stay. The same tolerance holds for the text set on
    // index 7 below, which is out of range and changes nothing.
    bar.setTabCount(0);
    EXPECT_EQ(bar.tabCount(), 2);
    bar.setTabText(1, "Second");
    bar.setTabText(7, "ignored");
    EXPECT_EQ(bar.tab(1)->text(), "Second");
    QSignalSpy spy(&bar, &ZTabTitle::signalCurrentTabChange);
    // The second click falls on the tab that is already current and must still emit the signal,
    // hence a count of 2.
    bar.tab(1)->click();
    bar.tab(1)->click();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 1);
    EXPECT_NE(bar.tab(0)->styleSheet(), bar.tab(1)->styleSheet()) << "the current tab looks different";
}

TEST_F(SubStationPagesTest, TheListShowsStoredStationsAndTheStatesTheManagerReports)
{
    recorder->swallowPosts(true);
    storeStation(10001, "North", "10.1.1.1");
    storeStation(10002, "South", "10.1.1.2");
    // The page is built after both stations are saved, so its rows come from stored data and not
    // from a change signal.
    SlaveUi page;
    SlaveTable* table = page.table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 1)->text(), "North");
    EXPECT_EQ(table->item(1, 2)->text(), "10.1.1.2");
    EXPECT_EQ(stateOf(table, 10001), "OffLine");
    for (int c = 0; c < table->columnCount(); ++c)
        EXPECT_FALSE(table->horizontalHeaderItem(c)->text().contains("Pass", Qt::CaseInsensitive));

    struct Case { int value; const char* shown; };
    // The order of the cases matters at the end: -1 has no text of its own, so its expected value
    // is simply what the -9994 case before it left in the cell.
    const Case cases[] = {
        {1, "OnLine"},
        {-9930, "Offline/Timeout"},
        {-9997, "Offline/Timeout"},
        {-9998, "Offline/Wrong passwd"},
        {-9996, "Offline/Device is locked"},
        {-9995, "Offline/Join the blacklist"},
        {-9994, "Offline/System busy"},
        {-1, "Offline/System busy"},  // no text for -1: the cell stays
    };
    for (const Case& c : cases) {
        loginReply(10001, c.value);
        EXPECT_EQ(stateOf(table, 10001), c.shown) << c.value;
    }
    EXPECT_EQ(stateOf(table, 10002), "OffLine") << "other rows unchanged";

    // The device-offline alarm: "OffLine", and the sign-in round asks again.
    loginReply(10002, 1);
    // The row has to be online before the alarm is sent; otherwise the later "OffLine" could be
    // the initial text and would prove nothing.
    ASSERT_EQ(stateOf(table, 10002), "OnLine");
    Dorv_Proto_t alarm{};
    alarm.nMsgId = LOT_Alarm_DeviceAlarm;
    alarm.nParam2 = 22;
    alarm.nParam3 = 1;
    // The alarm names its device as decimal text, here "10002", not as a number.
    RecordText::put(alarm.szDevId, QString::number(10002));
    deliver(alarm);
    EXPECT_TRUE(waitFor([&] {
        common->onNoticeTimer();
        return stateOf(table, 10002) == "OffLine";
    }));

    // Deleting removes that row only and the stored rows.
    table->deleteSlave(10001);
    ASSERT_EQ(table->rowCount(), 1);
    // After the delete, the second station has moved up to row 0. The station id is kept as user
    // data on the name cell, so it identifies the row whatever its position.
    EXPECT_EQ(table->item(0, 1)->data(Qt::UserRole).toInt(), 10002);
    EXPECT_EQ(stationRows("select ID from SlaveInfo"), QStringList{"10002"});
}

TEST_F(SubStationPagesTest, ARefusedDeleteKeepsTheRowAndSaysSo)
{
    storeStation(10001, "North", "10.1.1.1");
    SlaveUi page;
    // The file refuses: its table is gone behind the program's back.
    ASSERT_TRUE(stationRows("drop table SlaveInfo").isEmpty());
    // The page loaded its row while the table still existed, so only the delete meets the failure.
    // The row must stay, because the list may drop a station only once the store has done so.
    page.table()->deleteSlave(10001);
    EXPECT_EQ(page.table()->rowCount(), 1);
    EXPECT_EQ(lastAsked(), "The sub-station could not be deleted.");
}

TEST_F(SubStationPagesTest, TheFirstStepChecksItsFieldsInOrder)
{
    SlaveManage::getInstance()->clearCurrentSlave();
    // With current id 1 an accepted record gets id 10001, while a fresh SlaveRecord holds 10000.
    // The checks below use that difference to tell a filled record from an untouched one.
    SlaveManage::getInstance()->setCurrentSlaveId(1);
    SlaveInfo info;
    // The name limit counts bytes: 127 characters of two bytes each make exactly 254 and pass.
    // Adding "x" gives only 128 characters but 255 bytes, and is refused.
    const QString multiByte = QString(127, QChar(0x00E9));  // 254 bytes in UTF-8
    struct Case { QString name, ip, port, user; const char* refusal; };
    const Case cases[] = {
        {"Station", "192.168.1.10", "8000", "admin", nullptr},
        {"Station", "192.168.0.10", "8000", "admin", nullptr},  // a 0 in the address is fine
        {QString(254, 'n'), "10.0.0.1", "8000", "admin", nullptr},
        {multiByte, "10.0.0.1", "8000", "admin", nullptr},
        {QString(255, 'n'), "10.0.0.1", "8000", "admin", "Invalid name!"},  // the field keeps 254
        {multiByte + "x", "10.0.0.1", "8000", "admin", "Invalid name!"},
        {"", "10.0.0.1", "8000", "admin", "Invalid name!"},
        {"Station", "256.1.1.1", "8000", "admin", "Invalid IP!"},
        {"Station", "0.1.1.1", "8000", "admin", "Invalid IP!"},
        {"Station", "224.0.0.1", "8000", "admin", "Invalid IP!"},
        {"Station", "10.1.1", "8000", "admin", "Invalid IP!"},
        {"Station", "10.1.1.1", "0", "admin", "Invalid Port!"},
        {"Station", "10.1.1.1", "65536", "admin", "Invalid Port!"},
        {"Station", "10.1.1.1", "65535", "admin", nullptr},
        {"Station", "10.1.1.1", "abc", "admin", "Invalid Port!"},
        {"Station", "bad", "abc", "admin", "Invalid IP!"},  // the address is checked first
        {"Station", "10.1.1.1", "80", "", "Invalid user name!"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that a refusal from an earlier row cannot satisfy this one,
        // and an accepted row can show that no message appeared.
        asked.clear();
        info.nameEdit()->setMaxLength(32767);  // as if pasted past the field's own limit
        fill(&info, c.name, "", c.port, c.user);
        // The mask would reshape or reject text such as "bad" or "10.1.1" before checkInput() saw
        // it. It is therefore removed before the address is set, which is why fill() is given an
        // empty address first.
        info.ipEdit()->setInputMask(QString());
        info.ipEdit()->setText(c.ip);
        SlaveRecord record;
        const bool ok = info.checkInput(record);
        EXPECT_EQ(ok, c.refusal == nullptr) << c.name.left(8).toStdString() << " " << c.ip.toStdString();
        if (c.refusal) {
            EXPECT_EQ(lastAsked(), c.refusal) << c.ip.toStdString();
            EXPECT_EQ(record.id, 10000) << "the record is left as it was";
        } else {
            EXPECT_TRUE(asked.empty());
            // Reading the name back shows that all 254 bytes fit the record's field with nothing
            // cut off.
            EXPECT_EQ(QString::fromUtf8(record.name), c.name);
            EXPECT_EQ(record.id, 10001);
        }
    }
    // The input mask's zero-padded parts reach the device layer without the zeros.
    fill(&info, "Station", "", "8000");
    // The mask was removed in the loop, so the padded text is set exactly as written: "001"
    // becomes "1" and "090" becomes "90". Only leading zeros go; the final 0 of 90 stays.
    info.ipEdit()->setText("192.168.001.090");
    SlaveRecord record;
    ASSERT_TRUE(info.checkInput(record));
    EXPECT_STREQ(record.ip, "192.168.1.90");
}

TEST_F(SubStationPagesTest, AddingThroughTheWizardSignsInStoresSealedAndLists)
{
    // The scripted station accepts this one password, so the sign-ins below run through the real
    // login path and can fail as well as succeed.
    scriptDevice("10.1.1.1", 8000, kStationPassword);
    addCamera(1, 4);
    SlaveUi page;
    page.show();
    page.addButton()->click();
    SlaveSet* wizard = page.wizard();
    ASSERT_NE(wizard, nullptr);
    EXPECT_FALSE(wizard->nextButton()->isEnabled()) << "a new sub-station signs in first";
    EXPECT_FALSE(wizard->previousButton()->isVisible());
    SlaveInfo* info = wizard->infoPage();

    // A wrong password shows its reason and keeps "Next" off.
    fill(info, "North", "10.1.1.1", "8000", "admin", "wrong");
    info->signInButton()->click();
    ASSERT_TRUE(waitForLabel(info->resultLabel(), "Wrong passwd"));
    EXPECT_FALSE(wizard->nextButton()->isEnabled());
    // The same wizard is used again after the refusal: correcting the field and signing in once
    // more is enough to enable "Next".
    info->passwordEdit()->setText(kStationPassword);
    info->signInButton()->click();
    ASSERT_TRUE(waitForLabel(info->resultLabel(), "login successful!"));
    EXPECT_TRUE(wizard->nextButton()->isEnabled());
    // An edit after the sign-in needs another one.
    QTest::keyClick(info->remarkEdit(), Qt::Key_A);
    EXPECT_FALSE(wizard->nextButton()->isEnabled());
    info->remarkEdit()->setText("main gate");
    info->signInButton()->click();
    ASSERT_TRUE(waitForLabel(info->resultLabel(), "login successful!"));
    wizard->nextButton()->click();
    ASSERT_EQ(wizard->step(), 1);
    EXPECT_TRUE(wizard->previousButton()->isVisible());

    // Step 2: nothing chosen, then three channels, one taken back.
    wizard->nextButton()->click();
    EXPECT_EQ(lastAsked(), "Channel is empty!");
    EXPECT_EQ(wizard->step(), 1);
    SlaveChannel* channels = wizard->channelPage();
    for (int ch = 1; ch <= 3; ++ch)
        channels->tree()->setChannelChecked(1, ch, 1, true);
    channels->addButton()->click();
    SetChannelTable* chosen = channels->channelTable()->table();
    ASSERT_EQ(chosen->rowCount(), 3);
    EXPECT_EQ(chosen->item(2, 0)->text(), "3");
    // Row 1 is the second of the three chosen channels, so channel 2 is removed and the keys of
    // channels 1 and 3 remain, in their old order.
    chosen->selectRow(1);
    channels->removeButton()->click();
    QList<int> keys;
    channels->channelTable()->getChannelIds(keys);
    EXPECT_EQ(keys, (QList<int>{CCommon::MakeChannelKey(1, 1, 1), CCommon::MakeChannelKey(1, 3, 1)}));
    QList<svc::ChannelRecord> ticked;
    // The tree and the table must agree. If channel 2 stayed ticked in the tree, the next click on
    // the add button could bring it back.
    channels->tree()->getCheckedChannels(ticked, true);
    EXPECT_EQ(ticked.size(), 2) << "the removed channel is unticked in the tree";
    wizard->nextButton()->click();
    ASSERT_EQ(wizard->step(), 2);
    EXPECT_EQ(wizard->nextButton()->text(), "Done");
    // Going back must restore the "Next" caption, since the same button serves both as "Next" and
    // as "Done". The channels chosen on step 1 survive the detour, as the stored rows show at the
    // end.
    wizard->previousButton()->click();
    EXPECT_EQ(wizard->step(), 1);
    EXPECT_EQ(wizard->nextButton()->text(), "Next");
    wizard->nextButton()->click();

    // Step 3: two users, the second renamed.
    SlaveSetUser* users = wizard->userPage();
    for (const char* name : {"op1", "op2"}) {
        users->addButton()->click();
        SlaveSetAddUserWidget* dialog = openUserDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->nameEdit()->setText(name);
        dialog->passwordEdit()->setText("User-Pa55");
        dialog->saveButton()->click();
    }
    QList<SlaveUserRecord> current;
    // Users are read from the manager, before anything is written to the file. Their ids are
    // handed out in order, 10001 and then 10002, and the rename below addresses the second user by
    // that id.
    SlaveManage::getInstance()->getSlaveUsers(current);
    ASSERT_EQ(current.size(), 2);
    EXPECT_EQ(current[0].id, 10001);
    EXPECT_EQ(current[1].id, 10002);
    users->table()->modifyUser(10002);
    SlaveSetAddUserWidget* dialog = openUserDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->passwordEdit()->echoMode(), QLineEdit::Password);
    // Only the name is changed. The password field keeps what the dialog loaded, so saving passes
    // the field check without the password being typed again.
    dialog->nameEdit()->setText("op2b");
    dialog->saveButton()->click();
    EXPECT_EQ(users->table()->item(1, 1)->text(), "op2b");

    // The spy is set up just before the last click, so it counts the signal of "Done" alone.
    QSignalSpy done(wizard, &SlaveSet::signalDone);
    wizard->nextButton()->click();
    EXPECT_EQ(done.count(), 1);
    ASSERT_EQ(page.table()->rowCount(), 1);
    EXPECT_EQ(page.table()->item(0, 1)->text(), "North");
    EXPECT_EQ(page.table()->item(0, 4)->text(), "main gate");

    EXPECT_EQ(stationRows("select ID, Name, IP, Port, UserName, Remark from SlaveInfo"),
              QStringList{"10001|North|10.1.1.1|8000|admin|main gate"});
    // value(0) yields an empty string when no row came back, so a missing station fails the marker
    // check instead of reading past the list.
    const QString sealed = stationRows("select PassWd from SlaveInfo").value(0);
    EXPECT_TRUE(sealed.startsWith(SecretBox::kMarker));
    EXPECT_FALSE(sealed.contains(kStationPassword));
    // Each related channel is a row of its own that points to the station through PID. Ordering by
    // ID makes the comparison independent of the order in which SQLite returns rows.
    EXPECT_EQ(stationRows("select PID, ChannelId from SlaveLinkChannel order by ID"),
              (QStringList{"10001|" + QString::number(CCommon::MakeChannelKey(1, 1, 1)),
                           "10001|" + QString::number(CCommon::MakeChannelKey(1, 3, 1))}));
    EXPECT_EQ(stationRows("select PID, Name from SlaveUser order by ID"), (QStringList{"10001|op1", "10001|op2b"}));
    // This loop would pass on an empty result, but the comparison above has already required
    // exactly two user rows.
    for (const QString& p : stationRows("select PassWd from SlaveUser"))
        EXPECT_TRUE(p.startsWith(SecretBox::kMarker) && !p.contains("User-Pa55"));
}

TEST_F(SubStationPagesTest, ModifyShowsTheStoredStationAndKeepsItsId)
{
    addCamera(1, 4);
    recorder->swallowPosts(true);
    SlaveManage* m = SlaveManage::getInstance();
    // The steps of storeStation() are repeated here because the channels and the user must be
    // attached to the current station before the single save.
    m->clearCurrentSlave();
    m->setCurrentSlaveId(1);
    SlaveRecord s;
    s.id = 10001;
    put(s.name, "North");
    put(s.ip, "10.1.1.1");
    s.port = 8000;
    put(s.userName, "admin");
    put(s.passWd, kStationPassword);
    m->setCurrentSlave(s);
    // Device 9 is not in the registry, so its key is stored but cannot be shown; only the channel
    // of camera 1 should reach the wizard's table.
    m->setLinkChannels({CCommon::MakeChannelKey(1, 2, 1), CCommon::MakeChannelKey(9, 1, 1)});
    SlaveUserRecord u;
    u.id = 10001;
    put(u.name, "op");
    put(u.pass, "User-Pa55");
    m->addSlaveUser(u);
    ASSERT_TRUE(m->saveSlave());

    SlaveUi page;
    page.table()->modifySlave(10001);
    SlaveSet* wizard = page.wizard();
    ASSERT_NE(wizard, nullptr);
    // A stored station may move on at once, unlike a new one, which has to sign in first.
    EXPECT_TRUE(wizard->nextButton()->isEnabled());
    EXPECT_EQ(wizard->infoPage()->nameEdit()->text(), "North");
    EXPECT_EQ(wizard->infoPage()->portEdit()->text(), "8000");
    wizard->infoPage()->nameEdit()->setText("North 2");
    wizard->nextButton()->click();
    ASSERT_EQ(wizard->step(), 1);
    QList<int> keys;
    wizard->channelPage()->channelTable()->getChannelIds(keys);
    EXPECT_EQ(keys, QList<int>{CCommon::MakeChannelKey(1, 2, 1)}) << "a channel of a missing device is left out";
    // The user table is already filled while the wizard is still on step 1, so the stored user is
    // there before its page is reached.
    EXPECT_EQ(wizard->userPage()->table()->rowCount(), 1);
    // The first click goes from step 1 to step 2, the second is "Done".
    wizard->nextButton()->click();
    wizard->nextButton()->click();
    // One row with the old id and the new name shows that saving replaced the station instead of
    // adding another. The user count of 1 shows the same for its users.
    EXPECT_EQ(stationRows("select ID, Name from SlaveInfo"), QStringList{"10001|North 2"});
    EXPECT_EQ(stationRows("select count(*) from SlaveUser where PID=10001"), QStringList{"1"});
}

TEST_F(SubStationPagesTest, CancelAsksAndLogsTheTestSignInOut)
{
    scriptDevice("10.1.1.1", 8000, kStationPassword);
    SlaveUi page;
    page.addButton()->click();
    // QPointer turns null when the wizard is destroyed, which lets the test ask about its lifetime
    // without touching freed memory.
    QPointer<SlaveSet> wizard = page.wizard();
    fill(wizard->infoPage(), "North", "10.1.1.1", "8000");
    wizard->infoPage()->signInButton()->click();
    ASSERT_TRUE(waitForLabel(wizard->infoPage()->resultLabel(), "login successful!"));
    // The answer is queued before the click, because the click itself brings up the question and
    // needs the answer at once.
    answerNext(ZMessageBox::No);
    wizard->cancelButton()->click();
    ASSERT_FALSE(wizard.isNull()) << "No keeps the wizard";
    // Only posts made after this point count, so a logout sent earlier could not be mistaken for
    // the one that Cancel causes.
    const size_t before = recorder->posts().size();
    answerNext(ZMessageBox::Ok);
    wizard->cancelButton()->click();
    EXPECT_EQ(lastAsked(), "Cancel?");
    bool loggedOut = false;
    const auto posts = recorder->posts();
    for (size_t i = before; i < posts.size(); ++i)
        loggedOut = loggedOut || (posts[i].record.nMsgId == LOT_DataCenter_LogoutDevice &&
                                  RecordText::get(posts[i].record.szText, sizeof posts[i].record.szText) == "10001");
    EXPECT_TRUE(loggedOut);
    QApplication::processEvents();
    // processEvents() alone does not run deferred deletes here, as the test is not inside an event
    // loop; they are sent explicitly so that a deleteLater() takes effect before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wizard.isNull());
    // Nothing may be stored after a cancel. A count of 0 and no answer at all, as from a file
    // without that table, both satisfy this.
    EXPECT_TRUE(stationRows("select count(*) from SlaveInfo") == QStringList{"0"} ||
                stationRows("select count(*) from SlaveInfo").isEmpty());
}

TEST_F(SubStationPagesTest, TheUserDialogChecksItsFieldsAndNeverGrantsRights)
{
    struct Case { QString name, pass, remark; const char* refusal; };
    const Case cases[] = {
        {QString(254, 'u'), QString(254, 'p'), "", nullptr},
        {QString(255, 'u'), "pw", "", "Invalid Name!"},
        {"", "pw", "", "Invalid Name!"},
        {"op", "", "", "Invalid PassWord!"},
        {"op", QString(255, 'p'), "", "Invalid PassWord!"},
        {"op", "pw", QString(255, 'r'), "Remark is too long!"},
    };
    for (const Case& c : cases) {
        asked.clear();
        SlaveUserRecord record;
        // The record starts with a right set, so both outcomes can be seen: a refused save leaves
        // the 'R', a successful one clears it to 0.
        record.rights[1] = 'R';
        auto* dialog = new SlaveSetAddUserWidget();
        dialog->setUserRecord(&record);
        // Position 1 in the tree matches rights[1], the "Preview" item in the list at the end of
        // this test. The tree shows the right but is disabled, so it cannot be changed there.
        EXPECT_EQ(dialog->rightTree()->itemsInOrder().value(1)->checkState(0), Qt::Checked);
        EXPECT_FALSE(dialog->rightTree()->isEnabled());
        dialog->nameEdit()->setText(c.name);
        dialog->passwordEdit()->setText(c.pass);
        dialog->remarkEdit()->setText(c.remark);
        QSignalSpy saved(dialog, &SlaveSetAddUserWidget::signalSave);
        dialog->saveButton()->click();
        if (c.refusal) {
            EXPECT_EQ(lastAsked(), c.refusal);
            EXPECT_EQ(saved.count(), 0);
            EXPECT_EQ(record.rights[1], 'R') << "the record is untouched";
            // A refused dialog stays open and is deleted by hand. An accepted one disposes of
            // itself, so that branch only sends the pending deletes, while the record the dialog
            // points to is still alive.
            delete dialog;
        } else {
            EXPECT_EQ(saved.count(), 1);
            EXPECT_EQ(QString::fromUtf8(record.name), c.name);
            EXPECT_EQ(record.rights[1], 0) << "a saved user has no rights";
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    RightTree tree;
    const QList<QTreeWidgetItem*> items = tree.itemsInOrder();
    QStringList texts;
    for (QTreeWidgetItem* i : items)
        texts << i->text(0);
    // The order is checked along with the texts, because a right is found by its position in this
    // list.
    EXPECT_EQ(texts, (QStringList{"Menu Right", "Preview", "PlayBack", "AlarmManage", "LogFind", "Remote"}));
}

} // namespace
