// The device table and its view: rows kept from the registry's changes, status texts,
// filter and search with the counters, select-all and deleting, the web configuration,
// and the gate-guard mode switch.
#include "GateGuardService.h"
#include "SearchDeviceCount.h"
#include "devices/HasManageDeviceWidget.h"
#include "devices/ManageDeviceTable.h"
#include "gateguard/AddGateGuard.h"
#include "devices/AddDevicePage.h"
#include "planview/PlanViewDatabase.h"
#include "smallinput/SearchButton.h"
#include "support/ResourceFixture.h"
#include "tablecells/CheckBox.h"
#include "tablecells/ZHeaderView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Column numbers of the table as the tests read them. ColIp and ColName serve to compare which
// rows are there, ColStatus to compare the login text.
enum { ColIp = 1, ColName = 2, ColStatus = 7 };

// Adds helpers that read the table's cells and tick its rows through the real check boxes, so that
// the tests cover the cell widgets along with the stored state.
class DeviceTableTest : public ResourceFixture
{
protected:
    // Returns the texts of one column from top to bottom. With visibleOnly, rows hidden by a
    // filter or a search are left out; without it, the result shows what the table holds
    // regardless of them.
    QStringList column(const ManageDeviceTable& table, int col, bool visibleOnly = false) const
    {
        QStringList out;
        for (int r = 0; r < table.rowCount(); ++r) {
            if (!visibleOnly || !table.isRowHidden(r))
                out << table.item(r, col)->text();
        }
        return out;
    }
    // Shown as on the page, with the cell widgets of the rows in view made.
    static void show(ManageDeviceTable& table)
    {
        // The fixed size decides which rows are in view, and the direct call makes their widgets
        // at once instead of leaving it to the event loop.
        table.resize(1000, 600);
        table.show();
        table.createVisibleRowWidgets();
    }
    // As the operator ticks it: a click on the row's box.
    void tick(ManageDeviceTable& table, int row)
    {
        // A row has no check box until it has been in view, so the table is shown first.
        show(table);
        // A failed assertion leaves only this helper, not the calling test, but it does keep the
        // next line from using a null box.
        ASSERT_NE(table.checkBoxOfRow(row), nullptr);
        table.checkBoxOfRow(row)->innerCheckBox()->click();
    }
};

TEST_F(DeviceTableTest, RowsFollowTheRegistryInIdOrderForTheirClassOnly)
{
    // Added in reverse order of id, so the expected A, B proves that the table sorts by id.
    addDevice(2, "B", "192.168.1.2", 37777);
    addDevice(1, "A", "192.168.1.1", 37777);
    DeviceRecord decoder;
    decoder.deviceId = 3;
    decoder.name = "Decoder";
    decoder.ip = "192.168.1.3";
    // The table is set to class 1, so this device must not appear in it.
    decoder.devclass = 2;
    registry->AddDevice(decoder, true);
    ManageDeviceTable table;
    table.setDeviceClass(1);
    EXPECT_EQ(column(table, ColName), QStringList({"A", "B"}));
    show(table);
    // This device arrives while the table is already shown, so its row comes from the registry's
    // change and not from the first fill.
    addDevice(4, "C", "10.0.0.4", 8000);
    table.createVisibleRowWidgets();
    EXPECT_EQ(column(table, ColName), QStringList({"A", "B", "C"}));
    // The box shows the row's position counted from one, not the device id: device 4 stands in the
    // third row and shows 3.
    EXPECT_EQ(table.checkBoxOfRow(2)->innerCheckBox()->text(), "3");
    registry->DeleteDevice(1, false);
    EXPECT_EQ(column(table, ColName), QStringList({"B", "C"}));
    // The rows are numbered again after a deletion: "B" moves from the second row to the first and
    // its box now shows 1.
    EXPECT_EQ(table.checkBoxOfRow(0)->innerCheckBox()->text(), "1");
}

TEST_F(DeviceTableTest, ANameShowsAsMuchAsItsColumnHoldsWithTheWholeNameInItsTip)
{
    const QString longName = QStringLiteral("Warehouse north gate entrance camera number 12 of building B");
    addDevice(1, "Gate camera 7", "192.168.1.1", 8000);
    addDevice(2, longName, "192.168.1.2", 8000);
    ManageDeviceTable table;
    table.setDeviceClass(1);
    show(table);
    const QFontMetrics metrics(table.font());
    // Eight pixels of the column are left out as margin around the text.
    const int room = table.columnWidth(ColName) - 8;
    // The comparisons below mean little in a very narrow column. At a table width of 1000 a
    // quarter is about 250 pixels, which leaves roughly 242 for the name.
    ASSERT_GT(room, 200) << "a quarter of the table";
    // A name that fits is shown whole, not cut at 80 pixels as before.
    EXPECT_EQ(table.item(0, ColName)->text(), QStringLiteral("Gate camera 7"));
    // A longer one is elided to the column, never beyond it, and kept whole in the tip.
    const QString shown = table.item(1, ColName)->text();
    // 0x2026 is the single ellipsis character that Qt puts at the end of elided text.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shown), room);
    EXPECT_GT(metrics.horizontalAdvance(shown), 80);
    EXPECT_EQ(table.item(1, ColName)->toolTip(), longName);
    // A wider table shows more of it.
    table.resize(1900, 600);
    const QString wider = table.item(1, ColName)->text();
    EXPECT_GT(wider.size(), shown.size());
    EXPECT_LE(metrics.horizontalAdvance(wider), table.columnWidth(ColName) - 8);
}

TEST_F(DeviceTableTest, StatusTextsOfTheLoginStates)
{
    // -9930 and -9997 share the time-out text, and both 0 and -1 show the plain "Offline".
    const struct { int state; const char* text; } cases[] = {
        {1, "Online"}, {-9998, "Offline/Wrong Passwd"}, {-9930, "Offline/Timeout"}, {-9997, "Offline/Timeout"},
        {-9996, "Offline/Device is locked"}, {-9995, "Offline/Join the blacklist"}, {-9994, "Offline/System Busy"},
        {0, "Offline"}, {-1, "Offline"}};
    int id = 1;
    // The comma keeps the increment inside the loop body, after the id has been used in all the
    // arguments. Ids run from 1 in the order of the cases and the table sorts by id, so row r
    // belongs to case r.
    for (const auto& c : cases)
        addDevice(id, QString("D%1").arg(id), QString("10.0.0.%1").arg(id), 80, 1, c.state), ++id;
    ManageDeviceTable table;
    table.setDeviceClass(1);
    for (int r = 0; r < table.rowCount(); ++r)
        EXPECT_EQ(table.item(r, ColStatus)->text(), cases[r].text) << r;
}

TEST_F(DeviceTableTest, ARenamedDeviceKeepsItsRowAndCheckMark)
{
    addDevice(1, "A", "192.168.1.1", 37777);
    addDevice(2, "B", "192.168.1.2", 37777);
    addDevice(3, "C", "192.168.1.3", 37777);
    ManageDeviceTable table;
    table.setDeviceClass(1);
    tick(table, 1);
    DeviceRecord b;
    // The whole record is read first, so that ModifyDevice writes back every other field as it
    // was.
    registry->GetDeviceInfo(2, b);
    b.name = "B renamed";
    registry->ModifyDevice(b);
    EXPECT_EQ(column(table, ColName), QStringList({"A", "B renamed", "C"}));
    // The mark is checked twice, as the row's own state and as the state of its box, since the two
    // could drift apart when the row is rewritten.
    EXPECT_EQ(table.rowCheckState(1), Qt::Checked);
    EXPECT_EQ(table.checkBoxOfRow(1)->checkState(), Qt::Checked);
    // One of three rows is ticked, so the header box is neither clear nor full.
    EXPECT_EQ(table.checkHeader()->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(rows("SELECT name FROM DeviceTable WHERE deviceId=2"), QStringList({"B renamed"}));
}

// Rows get their check box and operation buttons when they come into view, and a box made
// late shows the row's check mark.
TEST_F(DeviceTableTest, CellWidgetsAreMadeForTheRowsInView)
{
    for (int id = 1; id <= 200; ++id)
        addDevice(id, QString("D%1").arg(id), QString("10.0.%1.%2").arg(id / 256).arg(id % 256), 80);
    ManageDeviceTable table;
    table.setDeviceClass(1);
    table.resize(1000, 400);
    table.show();
    // The widgets are waited for here instead of being requested, which shows that the table makes
    // them by itself.
    ASSERT_TRUE(waitFor([&] { return table.checkBoxOfRow(0) != nullptr; }));
    EXPECT_EQ(table.checkBoxOfRow(199), nullptr);
    // Select-all must also reach rows that have no box yet, so the check mark is kept with the row
    // and not in the widget.
    table.selectAllItemSlot(Qt::Checked, 0);
    EXPECT_EQ(table.rowCheckState(199), Qt::Checked);
    table.scrollToBottom();
    ASSERT_TRUE(waitFor([&] { return table.checkBoxOfRow(199) != nullptr; }));
    EXPECT_EQ(table.checkBoxOfRow(199)->checkState(), Qt::Checked);
    EXPECT_NE(table.cellWidget(199, 9), nullptr);
    // Clicking a box that was made late must still change the row's state and the header.
    table.checkBoxOfRow(199)->innerCheckBox()->click();
    EXPECT_EQ(table.rowCheckState(199), Qt::Unchecked);
    EXPECT_EQ(table.checkHeader()->checkState(0), Qt::PartiallyChecked);
}

TEST_F(DeviceTableTest, LongNamesAreElidedWithTheFullNameAsToolTip)
{
    const QString name = "A very long device name that does not fit";
    addDevice(1, name, "192.168.1.1", 37777);
    ManageDeviceTable table;
    table.setDeviceClass(1);
    // The table is not shown in this test, so eliding must already work on the width the column
    // has before that.
    EXPECT_TRUE(table.item(0, ColName)->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(table.item(0, ColName)->toolTip(), name);
}

TEST_F(DeviceTableTest, FilterShowsTheRowsOfOneAddingMode)
{
    addDevice(1, "Local", "192.168.1.1", 37777, 1);
    addDevice(2, "Cloud", "SN2", 0, 2);
    addDevice(3, "Reverse", "SN3", 0, 3);
    ManageDeviceTable table;
    table.setDeviceClass(1);
    table.filterByAddingMode(2);
    EXPECT_EQ(column(table, ColName, true), QStringList({"Cloud"}));
    table.filterByAddingMode(1);
    // A row added while a filter is active must obey it: this cloud device comes in hidden.
    addDevice(4, "Cloud 2", "SN4", 0, 2);
    EXPECT_EQ(column(table, ColName, true), QStringList({"Local"}));
    // Mode 0 switches the filter off, and all four devices show, including the one added
    // meanwhile.
    table.filterByAddingMode(0);
    EXPECT_EQ(column(table, ColName, true).size(), 4);
}

// A device whose adding mode changes goes where the filter puts it, whether its row is
// written in place (local and reverse) or built again (to and from cloud); a row that a
// running search hid stays hidden.
TEST_F(DeviceTableTest, ARowWhoseAddingModeChangedFollowsTheFilter)
{
    addDevice(1, "One", "192.168.1.1", 37777, 1);
    addDevice(2, "Two", "192.168.1.2", 37777, 1);
    addDevice(3, "Three", "10.0.0.3", 37777, 1);
    ManageDeviceTable table;
    table.setDeviceClass(1);
    table.filterByAddingMode(1);
    // Only the adding mode is changed on the record as stored, so the table's reaction comes from
    // the mode alone.
    auto changeMode = [&](int id, int mode) {
        DeviceRecord record;
        ASSERT_TRUE(registry->GetDeviceInfo(id, record));
        record.addingMode = mode;
        registry->ModifyDevice(record);
    };
    // The steps build on each other. All three devices start as local. The first step takes "One"
    // out and leaves "Two" and "Three", the second takes "Two" out as well, and the last two bring
    // them back in turn.
    const struct { int id; int mode; QStringList shown; } steps[] = {
        {1, 3, {"Two", "Three"}},         // in place, out of the filter
        {2, 2, {"Three"}},                // built again as a cloud row
        {1, 1, {"One", "Three"}},         // in place, back into the filter
        {2, 1, {"One", "Two", "Three"}}}; // built again as a local row
    for (const auto& step : steps) {
        changeMode(step.id, step.mode);
        EXPECT_EQ(column(table, ColName, true), step.shown) << step.id << " to " << step.mode;
    }
    // Rows that were built again must return to their place in id order instead of landing at the
    // end.
    EXPECT_EQ(column(table, ColName), QStringList({"One", "Two", "Three"}));

    table.searchDevices("192.168");
    EXPECT_EQ(column(table, ColName, true), QStringList({"One", "Two"}));
    // The mode leaves the filter and comes back. Judged by the filter alone the row would appear
    // again, but the search must keep it hidden.
    changeMode(3, 3);
    changeMode(3, 1);
    EXPECT_EQ(column(table, ColName, true), QStringList({"One", "Two"}));
}

TEST_F(DeviceTableTest, HeaderBoxFollowsTheRowBoxes)
{
    ManageDeviceTable empty;
    empty.setDeviceClass(1);
    // With no rows there is nothing to select, so the header box must not stay ticked.
    empty.selectAllItemSlot(Qt::Checked, 0);
    EXPECT_EQ(empty.checkHeader()->checkState(0), Qt::Unchecked);
    addDevice(1, "A", "192.168.1.1", 37777);
    addDevice(2, "B", "192.168.1.2", 37777);
    ManageDeviceTable table;
    table.setDeviceClass(1);
    tick(table, 0);
    EXPECT_EQ(table.checkHeader()->checkState(0), Qt::PartiallyChecked);
    tick(table, 1);
    EXPECT_EQ(table.checkHeader()->checkState(0), Qt::Checked);
}

// Select-all and "Delete Device" reach only the rows the operator sees, and the question
// says how many devices go.
TEST_F(DeviceTableTest, SelectAllAndDeleteActOnVisibleRowsOnly)
{
    addDevice(1, "Local", "192.168.1.1", 37777, 1);
    addDevice(2, "Cloud", "SN2", 0, 2);
    addDevice(3, "Local 2", "192.168.1.3", 37777, 1);
    ManageDeviceTable table;
    table.setDeviceClass(1);
    table.filterByAddingMode(1);
    // Ticks rows 0 and 2, the two local devices. Row 1 is hidden by the filter and must be passed
    // over.
    table.selectAllItemSlot(Qt::Checked, 0);
    EXPECT_EQ(table.rowCheckState(1), Qt::Unchecked); // the hidden cloud row
    answerNext(ZMessageBox::Yes);
    table.deleteSelectedDevices();
    ASSERT_EQ(asked.size(), 1u);
    // The number in the question must match the two ticked rows, not the three in the table.
    EXPECT_TRUE(asked[0].text.contains("2 device(s) will be deleted")) << qPrintable(asked[0].text);
    EXPECT_EQ(rows("SELECT name FROM DeviceTable"), QStringList({"Cloud"}));
    // Taking the filter off proves that the hidden row survived in the table as well as in the
    // database.
    table.filterByAddingMode(0);
    EXPECT_EQ(column(table, ColName, true), QStringList({"Cloud"}));
}

TEST_F(DeviceTableTest, DeletingRefusesDevicesBoundToAPlanViewAndAnsweringNoUnticks)
{
    addDevice(1, "Bound", "192.168.1.1", 37777);
    addDevice(2, "Free", "192.168.1.2", 37777);
    addDevice(3, "Bound 2", "192.168.1.3", 37777);
    // Devices 1 and 3 are bound to windows of a plan view, and device 2 stays free.
    for (int id : {1, 3}) {
        ChannelBindRecord bind;
        bind.planViewId = 1;
        bind.wndIndex = id;
        bind.deviceId = id;
        bind.waynum = 1;
        PlanViewDatabase::instance()->addChannelBind(bind);
    }
    ManageDeviceTable table;
    table.setDeviceClass(1);
    answerNext(ZMessageBox::Yes);
    // The operator confirms, but the binding still stops the deletion, so the last message is the
    // refusal and not the question.
    table.slotBnClickedDelete(1);
    EXPECT_EQ(lastAsked(), "The device is already in the planview!");
    EXPECT_EQ(count("DeviceTable"), 3);

    table.selectAllItemSlot(Qt::Checked, 0);
    // Answering No also clears the ticks, which is why select-all is repeated before the next
    // attempt.
    answerNext(ZMessageBox::No);
    table.deleteSelectedDevices();
    EXPECT_EQ(table.checkHeader()->checkState(0), Qt::Unchecked);
    EXPECT_EQ(count("DeviceTable"), 3);

    table.selectAllItemSlot(Qt::Checked, 0);
    answerNext(ZMessageBox::Yes);
    // A mixed selection is handled device by device: "Free" is deleted, the two bound ones stay,
    // and the message tells that some were kept.
    table.deleteSelectedDevices();
    EXPECT_EQ(lastAsked(), "Some device are already in the planview!");
    EXPECT_EQ(rows("SELECT name FROM DeviceTable ORDER BY deviceId"), QStringList({"Bound", "Bound 2"}));
    EXPECT_EQ(column(table, ColName), QStringList({"Bound", "Bound 2"}));
}

TEST_F(DeviceTableTest, DeletingOneDeviceRemovesItsRowsEverywhere)
{
    addDevice(1, "Gate", "192.168.1.1", 37777, 1, 0, 2);
    DeviceRecord withGroup;
    registry->GetDeviceInfo(1, withGroup);
    ManageDeviceTable table;
    table.setDeviceClass(1);
    // Answers Yes with the check box of the question ticked. The answer is a set of flags, so both
    // fit into one value.
    answerNext(ZMessageBox::Yes | ZMessageBox::CheckBox);
    table.slotBnClickedDelete(1);
    // Tests the single flag, since the question also carries its ordinary buttons.
    EXPECT_EQ(asked.back().buttons & ZMessageBox::CheckBox, ZMessageBox::CheckBox);
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(count("DeviceTable"), 0);
    // The channels of the device must go with it, or they would refer to a device that no longer
    // exists.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ChannelTable WHERE myDevice=1"), QStringList({"0"}));
}

TEST_F(DeviceTableTest, WebConfigurationOpensTheStoredAddressAsAHostOnly)
{
    // The last argument is the login state, 1 for online and 0 for offline. The third device is
    // online too, so only its address can be the reason for a refusal.
    addDevice(1, "Online", "192.168.1.1", 37777, 1, 1);
    addDevice(2, "Offline", "192.168.1.2", 37777, 1, 0);
    addDevice(3, "Odd", "evil.example/path?x=", 37777, 1, 1);
    ManageDeviceTable table;
    table.setDeviceClass(1);
    table.slotDeviceConfig(1);
    ASSERT_EQ(openedUrls.size(), 1u);
    // The stored port 37777 does not appear in the address that is opened.
    EXPECT_EQ(openedUrls[0].toString(), "http://192.168.1.1/");
    table.slotDeviceConfig(2);
    EXPECT_EQ(lastAsked(), "device is offline!");
    table.slotDeviceConfig(3);
    EXPECT_TRUE(lastAsked().startsWith("The device address is not a valid host")) << qPrintable(lastAsked());
    // Neither the offline device nor the odd address opened anything, so the count is still one
    // from the first call.
    EXPECT_EQ(openedUrls.size(), 1u);
}

TEST_F(DeviceTableTest, SearchShowsMatchingRowsAndCountsThem)
{
    addDevice(1, "A", "192.168.1.1", 37777, 1, 1);
    addDevice(2, "B", "192.168.1.2", 37777, 1, 0);
    addDevice(3, "C", "10.0.0.3", 37777, 1, 1);
    HasManageDeviceWidget view;
    view.setDeviceClass(1);
    view.searchEdit()->setText("192.168");
    // True runs the search with the text in the field, and false clears it.
    view.search(true);
    EXPECT_EQ(column(*view.table(), ColIp, true), QStringList({"192.168.1.1", "192.168.1.2"}));
    EXPECT_EQ(view.totalLabel()->text(), "Number: 2");
    // Both counters cover only the matching rows. "C" is online as well, but its address does not
    // match, so it is left out.
    EXPECT_EQ(view.onlineLabel()->text(), "Online: 1");
    // A search ignores the filter; a filter chosen afterwards looks at every row.
    view.filterCombo()->setCurrentIndex(2);
    // All three devices have adding mode 1, so this choice of filter leaves no row.
    EXPECT_TRUE(column(*view.table(), ColIp, true).isEmpty());
    // Clearing the search keeps the filter the combo shows.
    view.search(false);
    EXPECT_TRUE(column(*view.table(), ColIp, true).isEmpty());
    view.filterCombo()->setCurrentIndex(0);
    EXPECT_EQ(column(*view.table(), ColIp, true).size(), 3);
}

// The search result stays on the counters while the shared device counter keeps counting
// for the other pages (its signals are never blocked).
TEST_F(DeviceTableTest, ASearchResultStaysWhileTheSharedCounterKeepsCounting)
{
    // A short cycle lets the counts arrive within the waits below. The setting is static and
    // shared by all users of the counter, so it is put back at the end.
    SearchDeviceCount::setCycleMs(1);
    addDevice(1, "A", "192.168.1.1", 37777, 1, 1);
    addDevice(2, "B", "10.0.0.2", 37777, 1, 1);
    HasManageDeviceWidget view;
    view.setDeviceClass(1);
    // Waits for an automatic count first, so that the zero below is known to have replaced a real
    // result.
    ASSERT_TRUE(waitFor([&] { return view.totalLabel()->text() == "Number: 2"; }));
    view.searchEdit()->setText("no such device");
    view.search(true);
    EXPECT_EQ(view.totalLabel()->text(), "Number: 0");
    EXPECT_EQ(view.onlineLabel()->text(), "Online: 0");
    SearchDeviceCount* counter = SearchDeviceCount::getInstance();
    EXPECT_FALSE(counter->signalsBlocked());
    // The spy takes the place of another page that listens to the shared counter.
    QSignalSpy others(counter, &SearchDeviceCount::signalCountRes);
    addDevice(3, "C", "10.0.0.3", 37777, 1, 1); // the table asks for a count
    // The first signal argument is the total. Waiting for 3 makes sure the new device was counted
    // before the label is checked, otherwise the label might simply not have had time to change.
    ASSERT_TRUE(waitFor([&] { return !others.isEmpty() && others.last().at(0).toInt() == 3; }));
    EXPECT_EQ(view.totalLabel()->text(), "Number: 0");
    // Clearing the search brings the automatic counts back.
    view.search(false);
    ASSERT_TRUE(waitFor([&] { return view.totalLabel()->text() == "Number: 3"; }));
    EXPECT_EQ(view.onlineLabel()->text(), "Online: 3");
    // Back to one count per second for the tests that follow.
    SearchDeviceCount::setCycleMs(1000);
}

TEST_F(DeviceTableTest, ABlankSearchKeyIsRefused)
{
    addDevice(1, "A", "192.168.1.1", 37777);
    HasManageDeviceWidget view;
    view.setDeviceClass(1);
    // Nothing, only blanks, and the word "Search" itself all count as having no key.
    for (const char* key : {"", "   ", "Search"}) {
        asked.clear();
        view.searchEdit()->setText(key);
        // Puts the button into its searching state, as it would be after a click, so the check
        // below can see that the refusal sets it back.
        view.searchButton()->setSearchState(true);
        view.search(true);
        ASSERT_EQ(asked.size(), 1u) << key;
        EXPECT_EQ(asked[0].text, "The key can't be NULL!");
        EXPECT_FALSE(view.searchButton()->searchState());
        // A refused search must leave the rows as they were.
        EXPECT_FALSE(view.table()->isRowHidden(0));
    }
}

TEST_F(DeviceTableTest, RegisterSearchWithoutListeningAsksForTheRegistrationServer)
{
    HasManageDeviceWidget view;
    view.setDeviceClass(1);
    // The spy has to be connected before the call, since it records only what is emitted
    // afterwards.
    QSignalSpy notice(&view, &HasManageDeviceWidget::signalEnableNotice);
    view.ReverseRegister();
    EXPECT_EQ(lastAsked(), "Reverse registration listening is not enabled!!");
    EXPECT_EQ(notice.size(), 1);
}

// A gate-guard service without a device behind it: logins fail, logouts succeed and keys are
// empty. The mode switch only needs such a manager to exist.
class NullGateGuard : public GateGuardService
{
public:
    int loginDevice(const DeviceRecord&) override { return -1; }
    bool logoutDevice(int) override { return true; }
    QString getDeviceKey(int) const override { return QString(); }
};

TEST_F(DeviceTableTest, GateGuardModeSwitchExistsOnlyWithAGateGuardManager)
{
    HasManageDeviceWidget without;
    without.setDeviceClass(1);
    // A child widget counts as visible only once its window is shown, so without this call the
    // check below would pass for the wrong reason.
    without.show();
    EXPECT_FALSE(without.gateGuardModeCheck()->isVisible());
    // Setting the mode from code must have no effect either, not just hide the box.
    without.setGateGuardMode(true);
    EXPECT_FALSE(without.gateGuardMode());

    // The factory is set before the second view is built, so that this view finds a manager where
    // the first one had none.
    GateGuardService::setFactory([] { return new NullGateGuard(); });
    DeviceRecord terminal;
    terminal.deviceId = 7;
    terminal.name = "Door";
    terminal.ip = "192.168.1.77";
    terminal.port = 8090;
    // The views are set to class 1, so this class 4 device can show up only through the gate-guard
    // mode.
    terminal.devclass = 4;
    registry->AddDevice(terminal, true);
    HasManageDeviceWidget with;
    with.setDeviceClass(1);
    with.show();
    ASSERT_TRUE(with.gateGuardModeCheck()->isVisible());
    with.gateGuardModeCheck()->setChecked(true);
    EXPECT_TRUE(with.gateGuardMode());
    EXPECT_EQ(column(*with.table(), ColName), QStringList({"Door"}));
    // The same add action opens the gate-guard form in this mode, and the ordinary device form
    // must stay closed.
    with.addDeviceSlot();
    ASSERT_NE(with.gateGuardForm(), nullptr);
    EXPECT_TRUE(with.gateGuardForm()->isVisible());
    EXPECT_FALSE(with.addPage()->isVisible());
    with.gateGuardForm()->hide();
    with.gateGuardModeCheck()->setChecked(false);
    // Leaving the mode brings back class 1, which has no devices here, so the table is empty
    // again.
    EXPECT_TRUE(column(*with.table(), ColName).isEmpty());
}

} // namespace
