// The console's device connection and its pages against a simulated qx recorder: login
// modes and codes, the version record, the cache rule, link loss, disk operations, and Set
// payloads that equal the loaded blocks but for the edited fields.
#include "AutoMaintenancedlg.h"
#include "HddManageDlg.h"
#include "IVSConsole.h"
#include "IVSDevice.h"
#include "PageRecords.h"
#include "QxNetSdk.h"
#include "RecordPlanDlg.h"
#include "SimRecorder.h"
#include "TcpIpDlg.h"
#include "TimerSetDlg.h"
#include "TreeModel.h"
#include "VersionDlg.h"
#include "Vistaconf.h"
#include "CIPLineEdit.h"
#include "PlanDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QTableWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QTreeView>
#include <QTimeEdit>

#include <cstring>
#include <memory>
#include <pthread.h>

using namespace vistaconf;
using namespace vistaconf_test;

namespace {

// An answer delay far beyond every time-out the console passes: the call always times out,
// however slow the machine.
constexpr int32_t kNeverInTime = 120000;

// Drives the device object directly, without a console. The login data is set before each test but
// no login is made, so a test can still change the recorder's blocks or the login data and load
// again first. The device object is released after each test.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder_.Load();
        device_ = IVSDevice::instance();
        device_->set_login_info(kAddress, kPort, kUser, kPassword);
    }
    void TearDown() override
    {
        // The login code is set in the simulator, not in the device object, so releasing the
        // device would not take it back.
        QXSIM_SetLoginCode(0, 0);
        IVSDevice::release();
    }
    // Logs in and loads the version record, which fills the device facts the other records use.
    void LoginAndLoadVersion()
    {
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but its
        // body goes on.
        ASSERT_EQ(device_->login(), 1);
        VersionData version;
        ASSERT_EQ(device_->get_version_info(&version, 1), 1);
    }

    SimRecorder recorder_;
    IVSDevice* device_ = nullptr;
};

TEST_F(DeviceTest, VersionRecordCarriesTheDeviceFactsAndTheBuildDateWithoutLeadingZeros)
{
    ASSERT_EQ(device_->login(), 1);
    // Filled with 0xEE so that a byte the call does not write shows up in the zero check below.
    std::vector<uint8_t> record(1296, 0xEE);
    ASSERT_EQ(device_->get_version_info(record.data(), 1), 1);
    EXPECT_EQ(ReadInt32(record.data(), 0), 4);
    EXPECT_EQ(ReadInt32(record.data(), 4), 2);
    EXPECT_EQ(ReadInt32(record.data(), 8), 8);
    EXPECT_EQ(ReadInt32(record.data(), 12), 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 16), "QXSIM-0044-REC");
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 144), "V5.2.0,Build:2024-1-5");
    // The serial text field takes 48 bytes from 16 on, so 64 to 143 is the gap before the version
    // text at 144.
    for (size_t i = 64; i < 144; ++i)
        ASSERT_EQ(record[i], 0) << i;
    EXPECT_EQ(device_->audioInputCount(), 2);
    EXPECT_EQ(device_->networkPortCount(), 2);
    EXPECT_EQ(device_->channelCount(), 4);
    // In these tests get_result(0) gives the login's code, get_result(1) is 0 after a call that
    // worked and 1 after one that failed, and get_result(2) gives the SDK's error.
    EXPECT_EQ(device_->get_result(1), 0);
}

TEST_F(DeviceTest, CachedPageIsServedWithoutTheRecorderButOnlyWhileLoggedIn)
{
    LoginAndLoadVersion();
    TcpIpData first, second;
    ASSERT_EQ(device_->get_net_config(&first, 1), 1);
    // A read that reached the SDK would take this failure.
    QXSIM_FailNext("QXNET_GetDevConfig", QXNET_ERR_TIMEOUT);
    // The second argument 0 accepts the cached record, 1 asks the recorder. The failure armed
    // above is still waiting after this call, and the reload below is the one that takes it.
    ASSERT_EQ(device_->get_net_config(&second, 0), 1);
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
    EXPECT_EQ(device_->get_net_config(&second, 1), 0) << "a reload asks the recorder";
    EXPECT_EQ(device_->get_result(1), 1);

    // The link goes: the callback clears the login, and the cache no longer serves.
    ASSERT_EQ(QXSIM_SetOnline(kAddress, kPort, 0), 1);
    // The loss is reported through a callback, so the test waits for the code to change before it
    // checks that the cache is refused.
    ASSERT_TRUE(WaitUntil([&] { return device_->get_result(0) == IVSDevice::kLinkLost; }));
    EXPECT_EQ(device_->get_net_config(&second, 0), 0);
    EXPECT_EQ(device_->get_version_info(&second, 0), 0);
    QXSIM_SetOnline(kAddress, kPort, 1);
}

TEST_F(DeviceTest, PortOneLogsInToTheLastRegisteredDeviceWithoutUserName)
{
    device_->set_login_info(kAddress, 1, kUser, kPassword);
    // The outcome of the login is left open here; what counts is the line it leaves in the call
    // log.
    device_->login();
    const std::string log = CallLog();
    // The line break in the search text is what proves the user name empty: any name would stand
    // between the equals sign and the end of the line.
    EXPECT_NE(log.find("Login mode=9 user=\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("user=admin"), std::string::npos) << log;
}

TEST_F(DeviceTest, LoginCodesGiveTheirTextsAndTheRetriedOnesNone)
{
    // Codes 3, 7 and 8 have an empty text because the console tries again instead of showing a
    // box. 42 stands for a code without a text of its own.
    const struct {
        int code;
        const char* text;
    } cases[] = {{1, "Password is error."},   {2, "The user is not exited."}, {3, ""},
                 {4, "The user has logined."}, {5, "The user is locked."},     {6, "The user is invalid."},
                 {7, ""},                      {8, ""},                        {9, "Main Connect Fail."},
                 {42, "Fail To Connect."}};
    for (const auto& c : cases) {
        // The second argument is how many logins get this code. With 1 it is used up by the login
        // below, so the wrong password after the loop is refused by the SDK itself.
        QXSIM_SetLoginCode(c.code, 1);
        EXPECT_EQ(device_->login(), 0) << c.code;
        EXPECT_EQ(device_->get_result(0), c.code);
        EXPECT_EQ(IVSConsole::LoginErrorText(c.code), QString(c.text)) << c.code;
    }
    // The SDK's own refusal of a wrong password is code 1 as well.
    device_->set_login_info(kAddress, kPort, kUser, "wrong");
    EXPECT_EQ(device_->login(), 0);
    EXPECT_EQ(device_->get_result(0), 1);
    EXPECT_EQ(IVSConsole::LoginErrorText(IVSDevice::kLinkLost), QString("Disconnected..."));
}

TEST_F(DeviceTest, LoginTextTooLongIsRefusedWithoutContactingTheDevice)
{
    // 40 characters are over the limit for a user name. The refusal has its own code but shares
    // the text of an unknown login code.
    const std::string longUser(40, 'u');
    device_->set_login_info(kAddress, kPort, longUser.c_str(), kPassword);
    EXPECT_EQ(device_->login(), 0);
    EXPECT_EQ(device_->get_result(0), IVSDevice::kLoginTextRefused);
    EXPECT_EQ(IVSConsole::LoginErrorText(IVSDevice::kLoginTextRefused), QString("Fail To Connect."));
    EXPECT_EQ(CallLog().find("Login"), std::string::npos);
}

TEST_F(DeviceTest, PasswordNeverReachesTheCallLog)
{
    LoginAndLoadVersion();
    TcpIpData net;
    ASSERT_EQ(device_->get_net_config(&net, 1), 1);
    ASSERT_EQ(device_->set_net_config(&net), 1);
    // By now a login, two kinds of read and a save have gone through, so the search covers the log
    // lines of each.
    EXPECT_EQ(CallLog().find(kPassword), std::string::npos);
}

TEST_F(DeviceTest, SavedAddressChangesOnlyCardZerosAddressAndFlagBytes)
{
    LoginAndLoadVersion();
    TcpIpData record;
    ASSERT_EQ(device_->get_net_config(&record, 1), 1);
    EXPECT_EQ(record.portCount, 2);
    EXPECT_EQ(record.reportPresent, 1);
    TcpIpDlg page(nullptr, 3, false);
    page.set_config_data(&record, sizeof record);
    EXPECT_EQ(page.editor(TcpIpDlg::Ip)->text(), "192.168.1.64");
    EXPECT_EQ(page.physicalAddress(), "00:11:22:33:44:55");
    page.editor(TcpIpDlg::Ip)->field(3)->setText("99");
    TcpIpData edited;
    ASSERT_EQ(page.get_config_data(&edited, sizeof edited), 1);
    ASSERT_EQ(device_->set_net_config(&edited), 1);

    const std::vector<uint8_t>& loaded = recorder_.blocks["config 2"];
    // A missing call gives an empty payload, which the size check below turns into a failure
    // before any byte is compared.
    const std::vector<uint8_t> sent = LastPayload("SetDevConfig command=2 ");
    ASSERT_EQ(sent.size(), loaded.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        if (i >= 32 && i < 48)
            continue; // card 0's address
        if (i == 82) {
            // The block was loaded with 0x09, which is 8 + 1. Neither bit is kept on saving, and
            // with DHCP off and bit 4 clear nothing is added, so 0 remains.
            EXPECT_EQ(sent[i], 0) << "flags: the device bit 4 was clear, DHCP off";
            continue;
        }
        ASSERT_EQ(sent[i], loaded[i]) << "byte " << i;
    }
    EXPECT_STREQ(reinterpret_cast<const char*>(sent.data() + 32), "192.168.1.99");
    // The new address has 12 characters, so bytes 44 to 47 of its 16-byte field must be zero and
    // not what was there before.
    for (size_t i = 32 + 12; i < 48; ++i)
        EXPECT_EQ(sent[i], 0);
    // One save sends two commands, the network block and the DNS block. The second goes out even
    // though nothing in it was edited.
    EXPECT_EQ(LastPayload("SetDevConfig command=28 "), recorder_.blocks["config 28"]);
}

TEST_F(DeviceTest, EveryPortTheDeviceReportsIsListedWhileCardZeroIsEdited)
{
    // Byte 564 of this block is the port count. Changing it needs a second load, and that has to
    // come before the login and the version read, which takes the count over into the device
    // object.
    recorder_.blocks["config 1"][564] = 24;
    recorder_.Load();
    LoginAndLoadVersion();
    EXPECT_EQ(device_->networkPortCount(), 24);
    TcpIpData record;
    ASSERT_EQ(device_->get_net_config(&record, 1), 1);
    EXPECT_EQ(record.portCount, 24);
    TcpIpDlg page(nullptr, 3, false);
    page.set_config_data(&record, sizeof record);
    ASSERT_EQ(page.portList()->count(), 24);
    EXPECT_EQ(page.portList()->itemText(0), "Port 1");
    EXPECT_EQ(page.portList()->itemText(23), "Port 24");
    // Choosing a port beyond the first changes nothing: card 0 is shown and saved.
    page.portList()->setCurrentIndex(22);
    EXPECT_EQ(page.editor(TcpIpDlg::Ip)->text(), "192.168.1.64");
    TcpIpData edited;
    ASSERT_EQ(page.get_config_data(&edited, sizeof edited), 1);
    // Compares only the 16 bytes of card 0's address field, at 32, with what was read.
    EXPECT_EQ(std::memcmp(edited.network + 32, record.network + 32, 16), 0);
}

TEST_F(DeviceTest, DhcpWithTheDeviceBitSendsOnlyTheFlags)
{
    recorder_.blocks["config 2"][82] = 0x0C; // device bit 4 set, another bit set
    recorder_.Load();
    LoginAndLoadVersion();
    TcpIpData record;
    ASSERT_EQ(device_->get_net_config(&record, 1), 1);
    TcpIpDlg page(nullptr, 3, false);
    page.set_config_data(&record, sizeof record);
    page.dhcpBox()->setChecked(true);
    EXPECT_FALSE(page.editor(TcpIpDlg::Ip)->isEnabled());
    EXPECT_EQ(page.editor(TcpIpDlg::Ip)->text(), "172.16.0.9");
    TcpIpData edited;
    ASSERT_EQ(page.get_config_data(&edited, sizeof edited), 1);
    ASSERT_EQ(device_->set_net_config(&edited), 1);
    std::vector<uint8_t> expected = recorder_.blocks["config 2"];
    // 0x0C is 8 + 4. Bit 4 is kept, DHCP adds bit 2 and bit 8 is dropped, which gives 6. The
    // addresses shown from the report must not get into the block, so each other byte stays as
    // loaded.
    expected[82] = 0x06;
    EXPECT_EQ(LastPayload("SetDevConfig command=2 "), expected);
    EXPECT_EQ(LastPayload("SetDevConfig command=28 "), recorder_.blocks["config 28"]);
}

TEST_F(DeviceTest, FailingAddressReportOnlyClearsItsFlag)
{
    LoginAndLoadVersion();
    TcpIpData record;
    // The pattern makes the zero check below mean something: the report must be cleared by the
    // call, not just left alone.
    std::memset(&record, 0xAB, sizeof record);
    QXSIM_FailNext("QXNET_GetDhcpInfo", QXNET_ERR_UNSUPPORTED);
    ASSERT_EQ(device_->get_net_config(&record, 1), 1);
    EXPECT_EQ(record.reportPresent, 0);
    for (uint8_t byte : record.report)
        ASSERT_EQ(byte, 0);
    EXPECT_EQ(std::memcmp(record.network, recorder_.blocks["config 2"].data(), sizeof record.network), 0);
    // A failing network command fails the read as a whole and leaves the destination alone.
    TcpIpData untouched;
    std::memset(&untouched, 0xAB, sizeof untouched);
    QXSIM_FailNext("QXNET_GetDevConfig", QXNET_ERR_TIMEOUT);
    EXPECT_EQ(device_->get_net_config(&untouched, 1), 0);
    // The first call failed after the report only; here the count still holds the fill pattern, so
    // nothing was written to the record.
    EXPECT_EQ(untouched.portCount, static_cast<int32_t>(0xABABABAB));
}

TEST_F(DeviceTest, UnsavedPagesSendNothing)
{
    LoginAndLoadVersion();
    TcpIpData net;
    RecordPlanData plan;
    DiskData disk;
    ASSERT_EQ(device_->get_net_config(&net, 1), 1);
    ASSERT_EQ(device_->get_record_plan(&plan, 1), 1);
    ASSERT_EQ(device_->get_disk_config(&disk, 1), 1);
    // Loading the recorder cleared the log, so a match could only come from the three reads above.
    EXPECT_EQ(CallLog().find("SetDevConfig"), std::string::npos);
    EXPECT_EQ(CallLog().find("IOControl"), std::string::npos);
}

TEST_F(DeviceTest, RecordPlanEditOfWednesdayCopiesToMondayAndFridayOfThatChannelOnly)
{
    LoginAndLoadVersion();
    auto record = std::make_unique<RecordPlanData>();
    ASSERT_EQ(device_->get_record_plan(record.get(), 1), 1);
    EXPECT_EQ(record->channelCount, 4);
    RecordPlanDlg page(nullptr, 3, false);
    page.set_config_data(record.get(), sizeof *record);
    // The page takes over the record some time after set_config_data returns, so the editor is
    // opened only when channel 0 is current.
    ASSERT_TRUE(WaitUntil([&] { return page.currentChannel() == 0; }));
    page.SetTimerPlanWed();
    TimerSetDlg* editor = page.editor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->startEditor(1)->time(), QTime(22, 0, 0));
    // Days count from Sunday as 0, so 1 and 5 are Monday and Friday. Wednesday, day 3, is the one
    // the editor was opened for.
    editor->dayBox(1)->setChecked(true);
    editor->dayBox(5)->setChecked(true);
    editor->startEditor(0)->setTime(QTime(7, 30, 0));
    editor->typeBox(0, 1)->setChecked(true); // period 1 also motion
    editor->save_plan();
    // Column 450 is 07:30 in minutes, 7 * 60 + 30. Row 1 shows motion and row 0 regular recording.
    // The mask drops the alpha byte. The bar is redrawn later than save_plan returns, hence the
    // wait.
    ASSERT_TRUE(WaitUntil([&] { return (page.dayBar(3)->cell(1, 450) & 0xFFFFFF) == 0xFFFF00; }));
    EXPECT_EQ(page.dayBar(1)->cell(0, 450), 0xFF00FF00u);
    // The loaded plan starts at 08:00, column 480, so on an unedited day column 450 still has the
    // background colour.
    EXPECT_EQ(page.dayBar(2)->cell(0, 450), 0xD8E8F9u | 0xFF000000u) << "Tuesday keeps its plan";

    auto edited = std::make_unique<RecordPlanData>();
    ASSERT_EQ(page.get_config_data(edited.get(), sizeof *edited), 1);
    ASSERT_EQ(device_->set_record_plan(edited.get()), 1);
    const std::vector<uint8_t>& loaded = recorder_.blocks["config 5"];
    const std::vector<uint8_t> sent = LastPayload("SetDevConfig command=5 ");
    ASSERT_EQ(sent.size(), loaded.size());
    // The three days cover bytes 172 to 339, 508 to 675 and 844 to 1011, all in channel 0. The
    // other channels lie behind them and hold random bytes, so a change there fails the loop
    // below.
    auto inEditedDay = [](size_t i) {
        for (int d : {1, 3, 5})
            if (i >= 4 + d * 168u && i < 4 + (d + 1) * 168u)
                return true;
        return false;
    };
    for (size_t i = 0; i < sent.size(); ++i) {
        if (!inEditedDay(i)) {
            ASSERT_EQ(sent[i], loaded[i]) << "byte " << i;
        }
    }
    // Period 1 of Monday: flags 4 + 1, 07:30:00 to 12:00:00.
    const int32_t expected[7] = {5, 7, 30, 0, 12, 0, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ReadInt32(sent.data(), 4 + 168 + 4 * i), expected[i]) << i;
    // Compares all six periods of the day, so the copies on Monday and Friday must match Wednesday
    // also in the periods that were not edited.
    EXPECT_EQ(std::memcmp(sent.data() + 4 + 168, sent.data() + 4 + 3 * 168, 168), 0);
    EXPECT_EQ(std::memcmp(sent.data() + 4 + 5 * 168, sent.data() + 4 + 3 * 168, 168), 0);
}

TEST_F(DeviceTest, DiskOperationOnTheSecondListGoesOutAsControl103)
{
    LoginAndLoadVersion();
    DiskData record;
    ASSERT_EQ(device_->get_disk_config(&record, 1), 1);
    HddManageDlg page(nullptr, 5, false);
    page.set_config_data(&record, sizeof record);
    // The table joins both disk lists: two rows from the first and one from the second.
    ASSERT_EQ(page.table()->rowCount(), 3);
    // Calls the slot by name with row 2 and column 0. Row 2 is the first disk of the second list,
    // so the page has to turn it into target 1 and disk index 0.
    QMetaObject::invokeMethod(&page, "onClickedItem", Q_ARG(int, 2), Q_ARG(int, 0));
    page.box(0)->setChecked(true);
    DiskData out;
    ASSERT_EQ(page.get_config_data(&out, sizeof out), 1);
    EXPECT_EQ(out.target, 1);
    EXPECT_EQ(out.diskIndex, 0);
    EXPECT_EQ(out.operation, 0);
    ASSERT_EQ(device_->control_disk(&out), 1);
    // Disk index 0 and operation 0 make a payload of 12 zero bytes. If no such call had been made,
    // the payload would be empty and the comparison would fail.
    EXPECT_EQ(LastPayload("IOControl kind=103 "), std::vector<uint8_t>(12, 0));

    // A format of the second list that the recorder answers with 0x80000002 counts as done;
    // any other failure, or that error for another operation, does not.
    QXSIM_FailNext("QXNET_IOControl", 0x80000002u);
    EXPECT_EQ(device_->control_disk(&out), 1);
    QXSIM_FailNext("QXNET_IOControl", QXNET_ERR_TIMEOUT);
    EXPECT_EQ(device_->control_disk(&out), 0);
    out.operation = 1;
    QXSIM_FailNext("QXNET_IOControl", 0x80000002u);
    EXPECT_EQ(device_->control_disk(&out), 0);
    // No failure is armed for this call: a target other than 0 or 1 has to be refused by itself.
    out.target = 2;
    EXPECT_EQ(device_->control_disk(&out), 0);
    out.target = 0;
    out.operation = 2;
    ASSERT_EQ(device_->control_disk(&out), 1);
    std::vector<uint8_t> expected(12, 0);
    // The operation is the third 4-byte integer, so its low byte is at 8. Target 0 uses control
    // kind 2 where target 1 uses 103.
    expected[8] = 2;
    EXPECT_EQ(LastPayload("IOControl kind=2 "), expected);
}

// A format takes the recorder long: a disk operation on either list waits for an answer later
// than any other call of the console may (5000 ms at most), and is done; a read of the same
// recorder as late times out.
TEST_F(DeviceTest, ADiskOperationWaitsLongerThanEveryOtherCall)
{
    // Must stay above the longest time-out of the other calls, 5000 ms, and below what a disk
    // operation waits; otherwise the test can't tell the two apart.
    constexpr int32_t kLate = 6500;
    LoginAndLoadVersion();
    DiskData record;
    ASSERT_EQ(device_->get_disk_config(&record, 1), 1);
    for (int32_t target : {0, 1}) {
        SCOPED_TRACE(target);
        // The simulator sets delays per kind of call, so each target needs the name of its own
        // control.
        const std::string kind = target == 0 ? "control 2" : "control 103";
        ASSERT_EQ(QXSIM_SetAnswerDelay(kAddress, kPort, kind.c_str(), kLate), 1);
        DiskData out = record;
        out.target = target;
        out.diskIndex = 0;
        out.operation = 1;
        EXPECT_EQ(device_->control_disk(&out), 1);
        EXPECT_EQ(device_->get_result(1), 0);
        ASSERT_EQ(QXSIM_SetAnswerDelay(kAddress, kPort, kind.c_str(), 0), 1);
    }
    // Both lists are delayed, so the read times out whichever of them it asks for first.
    for (const char* list : {"state 4", "state 10"})
        ASSERT_EQ(QXSIM_SetAnswerDelay(kAddress, kPort, list, kLate), 1);
    DiskData late;
    EXPECT_EQ(device_->get_disk_config(&late, 1), 0);
    // The SDK's error codes use the highest bit, so both sides are compared as unsigned values.
    EXPECT_EQ(static_cast<uint32_t>(device_->get_result(2)), static_cast<uint32_t>(QXNET_ERR_TIMEOUT));
    for (const char* list : {"state 4", "state 10"})
        ASSERT_EQ(QXSIM_SetAnswerDelay(kAddress, kPort, list, 0), 1);
}

// A reload the recorder answers too late: the read waits its 3000 ms, fails with the SDK's
// time-out, leaves the destination alone and keeps the page's last good record; once the
// recorder is quick again the next reload gets the settings.
TEST_F(DeviceTest, ReadThatTimesOutKeepsTheDestinationAndTheCache)
{
    LoginAndLoadVersion();
    TcpIpData first;
    ASSERT_EQ(device_->get_net_config(&first, 1), 1);
    ASSERT_EQ(QXSIM_SetAnswerDelay(kAddress, kPort, "config 2", kNeverInTime), 1);
    TcpIpData untouched;
    std::memset(&untouched, 0xAB, sizeof untouched);
    EXPECT_EQ(device_->get_net_config(&untouched, 1), 0);
    EXPECT_EQ(device_->get_result(1), 1);
    EXPECT_EQ(static_cast<uint32_t>(device_->get_result(2)), static_cast<uint32_t>(QXNET_ERR_TIMEOUT));
    // Checks the whole record, so a read that copied part of its result before failing would be
    // found too.
    for (size_t i = 0; i < sizeof untouched; ++i)
        ASSERT_EQ(reinterpret_cast<const uint8_t*>(&untouched)[i], 0xAB) << "byte " << i;
    TcpIpData cached;
    // Asks with 0, so the answer comes from the cache: the failed reload must not have emptied or
    // replaced it.
    ASSERT_EQ(device_->get_net_config(&cached, 0), 1);
    EXPECT_EQ(std::memcmp(&cached, &first, sizeof first), 0) << "the last good record is gone";

    ASSERT_EQ(QXSIM_SetAnswerDelay(kAddress, kPort, "config 2", 0), 1);
    TcpIpData again;
    ASSERT_EQ(device_->get_net_config(&again, 1), 1);
    EXPECT_EQ(device_->get_result(1), 0);
    EXPECT_EQ(std::memcmp(again.network, recorder_.blocks["config 2"].data(), sizeof again.network), 0);
}

// Runs the whole console against the recorder. Each test creates its own console, which logs in
// and loads its first page by itself while the test pumps events. The simulator's settings outlive
// a test, so the teardown takes back login codes, the call delay and the lost link.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { recorder_.Load(); }
    void TearDown() override
    {
        QXSIM_SetLoginCode(0, 0);
        QXSIM_SetDelay("QXNET_GetDevConfig", 0);
        QXSIM_SetOnline(kAddress, kPort, 1);
    }
    // True only after a load that worked: a failed one also ends with an enabled tree and no
    // request, but leaves the page disabled. Tests that expect a failure therefore wait for the
    // message box instead.
    static bool Loaded(IVSConsole& console)
    {
        return !console.busy() && console.tree()->isEnabled() && console.currentPage()->isEnabled() &&
               console.request() == -1;
    }
    // Gives the first tool below a group row, not the group row itself, which can be clicked too.
    static QModelIndex Tool(IVSConsole& console, int group)
    {
        return console.model()->index(0, 0, console.model()->index(group, 0));
    }

    SimRecorder recorder_;
};

TEST_F(ConsoleTest, LogsInShowsTheVersionAndSwitchesPages)
{
    IVSConsole console(kAddress, kPort, kUser, kPassword, nullptr);
    console.show();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(console); }));
    auto* version = qobject_cast<VersionDlg*>(console.currentPage());
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->valueText(0), "V5.2.0,Build:2024-1-5");
    EXPECT_EQ(console.currentToolId(), 800);

    console.tree_view_click(Tool(console, 1)); // TCP/IP
    // The tree is locked at once by the click, before any event is processed, so no second page
    // can be chosen while the first is loading.
    EXPECT_FALSE(console.tree()->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return Loaded(console); }));
    auto* net = qobject_cast<TcpIpDlg*>(console.currentPage());
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->editor(TcpIpDlg::Ip)->text(), "192.168.1.64");
    // The group row opens the same page; clicking the current tool again does nothing.
    console.tree_view_click(console.model()->index(1, 0));
    // The request is set right after the click and is -1 when there is none. That makes it the
    // sign, without a wait, of whether a click started a load.
    EXPECT_EQ(console.request(), 1);
    ASSERT_TRUE(WaitUntil([&] { return Loaded(console); }));
    console.tree_view_click(console.model()->index(1, 0));
    EXPECT_EQ(console.request(), -1);
    console.close_dlg();
    EXPECT_TRUE(console.isClosed());
}

// The maintenance page waits hidden in the cell every page shares; no tool of the tree
// shows it.
TEST_F(ConsoleTest, TheMaintenancePageSharesThePagesCellAndStaysHidden)
{
    IVSConsole console(kAddress, kPort, kUser, kPassword, nullptr);
    console.show();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(console); }));
    auto* maintenance = console.findChild<AutoMaintenancedlg*>();
    ASSERT_NE(maintenance, nullptr);
    auto* version = qobject_cast<VersionDlg*>(console.currentPage());
    ASSERT_NE(version, nullptr);
    QGridLayout* grid = nullptr;
    for (auto* candidate : console.findChildren<QGridLayout*>()) {
        // indexOf gives -1 for a widget the layout does not hold, so this picks the one grid with
        // the current page out of all grids in the window.
        if (candidate->indexOf(version) >= 0)
            grid = candidate;
    }
    ASSERT_NE(grid, nullptr);
    const int index = grid->indexOf(maintenance);
    ASSERT_GE(index, 0);
    int row = -1, column = -1, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 1);
    EXPECT_FALSE(maintenance->isVisible());
    // Visits the first tool of each group, waiting for each load, so the hidden page is checked
    // after every change of page.
    for (int group = 0; group < console.model()->rowCount(); ++group) {
        console.tree_view_click(Tool(console, group));
        ASSERT_TRUE(WaitUntil([&] { return Loaded(console); })) << group;
        EXPECT_NE(console.currentPage(), maintenance) << group;
        EXPECT_FALSE(maintenance->isVisible()) << group;
    }
    console.close_dlg();
}

TEST_F(ConsoleTest, DiskQuestionAnsweredNoSendsNothingAndNothingSelectedIsReported)
{
    IVSConsole console(kAddress, kPort, kUser, kPassword, nullptr);
    console.show();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(console); }));
    console.tree_view_click(Tool(console, 4));
    ASSERT_TRUE(WaitUntil([&] { return Loaded(console); }));
    {
        BoxAnswerer answerer(ZMessageBox::No);
        // The call returns only after the question was answered, so the recorded text can be
        // checked without waiting.
        console.save_config();
        ASSERT_EQ(answerer.texts().size(), 1u);
        EXPECT_TRUE(answerer.texts()[0].startsWith("System needs to restart"));
    }
    EXPECT_EQ(console.request(), -1);
    // A reload that completes proves the worker saw no save before it.
    console.get_config();
    // The reload goes through the same worker as a save would, so once it is done an earlier save
    // would already be in the log.
    ASSERT_TRUE(WaitUntil([&] { return Loaded(console); }));
    EXPECT_EQ(CallLog().find("IOControl"), std::string::npos);

    // The answerer for No ended with its block above. Two alive at once would compete for the same
    // box.
    BoxAnswerer answerer(ZMessageBox::Yes);
    console.save_config();
    // The first text is the question, answered with Yes, the second the report that nothing was
    // selected. If that box has no Yes button, the answerer closes it.
    ASSERT_TRUE(WaitUntil([&] { return answerer.texts().size() == 2; }))
        << "request " << console.request() << ", result " << IVSDevice::instance()->get_result(1) << ", boxes "
        << answerer.texts().size() << ", tree " << console.tree()->isEnabled();
    EXPECT_EQ(answerer.texts()[1], "Please select operate param!");
    EXPECT_EQ(CallLog().find("IOControl"), std::string::npos);
    console.close_dlg();
}

TEST_F(ConsoleTest, LinkLostAfterTheLoginMakesEveryOperationFail)
{
    IVSConsole console(kAddress, kPort, kUser, kPassword, nullptr);
    console.show();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(console); }));
    QXSIM_SetOnline(kAddress, kPort, 0);
    // The click has to come after the loss was noticed, or the load could start while the login
    // still counts as good.
    ASSERT_TRUE(WaitUntil([&] { return IVSDevice::instance()->get_result(0) == IVSDevice::kLinkLost; }));
    BoxAnswerer answerer(ZMessageBox::Ok);
    console.tree_view_click(Tool(console, 1));
    ASSERT_TRUE(WaitUntil([&] { return answerer.texts().size() == 1; }));
    EXPECT_EQ(answerer.texts()[0], "Operate Failed!");
    EXPECT_TRUE(console.tree()->isEnabled());
    EXPECT_FALSE(console.currentPage()->isEnabled());
    // A different tool is clicked, and the count of two shows that the failure is reported again
    // for the second operation.
    console.tree_view_click(Tool(console, 3));
    ASSERT_TRUE(WaitUntil([&] { return answerer.texts().size() == 2; }));
    EXPECT_EQ(answerer.texts()[1], "Operate Failed!");
    console.close_dlg();
}

TEST_F(ConsoleTest, RefusedLoginShowsItsBoxOnceAndRetriedCodesShowNone)
{
    {
        // 100 refused logins are more than the console makes here, so a retry could not succeed
        // and hide a missing box.
        QXSIM_SetLoginCode(1, 100);
        BoxAnswerer answerer(ZMessageBox::Ok);
        IVSConsole console(kAddress, kPort, kUser, kPassword, nullptr);
        console.show();
        ASSERT_TRUE(WaitUntil([&] { return answerer.texts().size() == 1; }));
        EXPECT_EQ(answerer.texts()[0], "Password is error.");
        EXPECT_FALSE(console.tree()->isEnabled());
        console.close_dlg();
        // Counted again after closing: a console that kept trying would have recorded a second
        // box.
        EXPECT_EQ(answerer.texts().size(), 1u);
    }
    for (int code : {3, 7, 8}) {
        // Two logins get the code and the next one works, so the console loads only if it tries
        // again by itself.
        QXSIM_SetLoginCode(code, 2);
        BoxAnswerer answerer(ZMessageBox::Ok);
        IVSConsole console(kAddress, kPort, kUser, kPassword, nullptr);
        console.show();
        ASSERT_TRUE(WaitUntil([&] { return Loaded(console); })) << code;
        EXPECT_TRUE(answerer.texts().empty()) << code;
        console.close_dlg();
    }
}

TEST_F(ConsoleTest, ClosingDuringADelayedCallEnds)
{
    IVSConsole console(kAddress, kPort, kUser, kPassword, nullptr);
    console.show();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(console); }));
    // Keeps the worker inside an SDK call for 1500 ms, so the console is closed while that call is
    // still running. The console is destroyed at the end of the test, and a hang there would keep
    // the test from ending.
    QXSIM_SetDelay("QXNET_GetDevConfig", 1500);
    console.tree_view_click(Tool(console, 1));
    console.close_dlg();
    EXPECT_TRUE(console.isClosed());
}

// A page load the recorder answers too late: the worker does the waiting while the interface
// runs with the waiting movie, then the operator reads "Operate Failed!", the tree is usable
// again and the page stays disabled; once the recorder is quick again the page loads.
TEST_F(ConsoleTest, PageLoadThatTimesOutIsReportedAndTheNextLoadSucceeds)
{
    // The delay applies to the network block only, so the login and the first page still load in
    // time. It is part of the device file and needs a second load to take effect.
    recorder_.lines = "answer_delay_ms = config 2, " + std::to_string(kNeverInTime) + "\n";
    recorder_.Load();
    IVSConsole console(kAddress, kPort, kUser, kPassword, nullptr);
    console.show();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(console); }));
    BoxAnswerer answerer(ZMessageBox::Ok);
    console.tree_view_click(Tool(console, 1)); // TCP/IP
    EXPECT_TRUE(console.busy());
    EXPECT_FALSE(console.tree()->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return answerer.texts().size() == 1; }));
    EXPECT_EQ(answerer.texts()[0], "Operate Failed!");
    // First proves that some call did wait. Otherwise the comparison with this thread, which runs
    // the interface, would pass for no reason.
    EXPECT_NE(QXSIM_LastWaitingThread(), 0u) << "no call waited for the recorder";
    EXPECT_NE(QXSIM_LastWaitingThread(), static_cast<uint64_t>(::pthread_self()))
        << "the interface thread waited for the recorder";
    EXPECT_FALSE(console.busy());
    EXPECT_TRUE(console.tree()->isEnabled());
    EXPECT_FALSE(console.currentPage()->isEnabled());

    ASSERT_EQ(QXSIM_SetAnswerDelay(kAddress, kPort, "config 2", 0), 1);
    // Goes through another page first, since a click on the current tool may start no load.
    console.tree_view_click(Tool(console, 0));
    ASSERT_TRUE(WaitUntil([&] { return Loaded(console); }));
    console.tree_view_click(Tool(console, 1));
    ASSERT_TRUE(WaitUntil([&] { return Loaded(console); }));
    auto* net = qobject_cast<TcpIpDlg*>(console.currentPage());
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->editor(TcpIpDlg::Ip)->text(), "192.168.1.64");
    EXPECT_EQ(answerer.texts().size(), 1u);
    console.close_dlg();
}

// A save the recorder answers too late: "Operate Failed!", the operator's edit stays on the
// page, the recorder keeps its settings, and the same save goes through once the recorder is
// quick again.
TEST_F(ConsoleTest, SaveThatTimesOutKeepsTheEditAndTheRecordersSettings)
{
    IVSConsole console(kAddress, kPort, kUser, kPassword, nullptr);
    console.show();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(console); }));
    console.tree_view_click(Tool(console, 1)); // TCP/IP
    ASSERT_TRUE(WaitUntil([&] { return Loaded(console); }));
    auto* net = qobject_cast<TcpIpDlg*>(console.currentPage());
    ASSERT_NE(net, nullptr);
    net->editor(TcpIpDlg::Ip)->field(3)->setText("99");
    // Set after the page was loaded, so only the save is late.
    ASSERT_EQ(QXSIM_SetAnswerDelay(kAddress, kPort, "config 2", kNeverInTime), 1);
    BoxAnswerer answerer(ZMessageBox::Ok);
    console.save_config();
    ASSERT_TRUE(WaitUntil([&] { return answerer.texts().size() == 1; }));
    EXPECT_EQ(answerer.texts()[0], "Operate Failed!");
    EXPECT_EQ(net->editor(TcpIpDlg::Ip)->text(), "192.168.1.99");
    EXPECT_TRUE(net->isEnabled());
    const std::vector<uint8_t>& loaded = recorder_.blocks["config 2"];
    std::vector<uint8_t> kept(loaded.size());
    // Reads the block straight from the simulator, which shows what the recorder holds without
    // going through the console or its cache.
    ASSERT_EQ(QXSIM_GetBlock(kAddress, kPort, "config 2", kept.data(), static_cast<int32_t>(kept.size())),
              static_cast<int32_t>(loaded.size()));
    EXPECT_EQ(kept, loaded);
    // A save that timed out leaves no line in the log, so a match would mean that the recorder had
    // taken it.
    EXPECT_EQ(CallLog().find("SetDevConfig"), std::string::npos) << CallLog();

    ASSERT_EQ(QXSIM_SetAnswerDelay(kAddress, kPort, "config 2", 0), 1);
    // Saves again without touching the page: the address that arrives is the edit kept from the
    // failed try.
    console.save_config();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(console); }));
    EXPECT_EQ(answerer.texts().size(), 1u);
    ASSERT_EQ(QXSIM_GetBlock(kAddress, kPort, "config 2", kept.data(), static_cast<int32_t>(kept.size())),
              static_cast<int32_t>(loaded.size()));
    EXPECT_STREQ(reinterpret_cast<const char*>(kept.data() + 32), "192.168.1.99");
    console.close_dlg();
}

TEST_F(ConsoleTest, SecondInitAfterACloseLogsInAgainWithTheKeptData)
{
    Vistaconf host;
    int opened = 0;
    QTimer closer;
    // Init runs the console modally and returns only when it is closed, so the test can reach it
    // only from a timer. The isClosed check keeps one console from being counted twice.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* console = qobject_cast<IVSConsole*>(QApplication::activeModalWidget());
        if (console && !console->isClosed() && Loaded(*console)) {
            ++opened;
            console->close_dlg();
        }
    });
    closer.start(50);
    EXPECT_TRUE(host.Init(kAddress, kPort, kUser, kPassword, nullptr));
    // All login data differs from the first call. Had it been used, port 1 would have shown up as
    // login mode 9 and not as a second login of the first user.
    EXPECT_TRUE(host.Init("other", 1, "nobody", "x", nullptr));
    EXPECT_EQ(opened, 2);
    const std::string log = CallLog();
    const size_t first = log.find("Login mode=0 user=admin");
    ASSERT_NE(first, std::string::npos);
    // Starts one character after the first match, so the same line can't be found twice.
    EXPECT_NE(log.find("Login mode=0 user=admin", first + 1), std::string::npos) << log;
}

} // namespace

int main(int argc, char** argv)
{
    return RunTests(argc, argv);
}
