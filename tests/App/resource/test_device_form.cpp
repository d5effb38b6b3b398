// The add and modify device form against the real registry: what each input is refused
// with (nothing stored), what each accepted input stores, the wait for the device's
// notice, and the login result in the device table.
#include "devices/AddDevicePage.h"
#include "devices/ManageDeviceTable.h"
#include "support/ResourceFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "picturebuttons/ZPressButton.h"

namespace {

// The values typed into the form for one save, kept as raw text so that ports and addresses the
// form must refuse can be entered too. openAdd types them in, and the tables of refused and
// accepted inputs below pair them with the expected outcome.
struct FormInput
{
    const char* name;
    int loginStyle; // combo index: 0 common, 1 reverse
    const char* address;
    const char* port;
};

class DeviceFormTest : public ResourceFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because addDevice on the next line already needs the
        // registry.
        ResourceFixture::SetUp();
        addDevice(1, "Existing", "192.168.1.10", 37777);
        page = std::make_unique<AddDevicePage>();
        page->setDeviceClass(1);
    }
    void TearDown() override
    {
        // The form goes before the base fixture is taken down, so it does not outlive the registry
        // it works on.
        page.reset();
        ResourceFixture::TearDown();
    }
    void openAdd(const FormInput& in)
    {
        // The arguments are the page mode (1 adds, 2 modifies), the device id, which is 0 while
        // there is no device yet, and the adding mode.
        page->setPageMode(1, 0, 1);
        page->show();
        // The login style is chosen before the fields are filled, so whatever a change of style
        // does to them is overwritten by the typed values.
        page->loginStyleCombo()->setCurrentIndex(in.loginStyle);
        page->nameEdit()->setText(QString::fromUtf8(in.name));
        page->addressEdit()->setText(QString::fromUtf8(in.address));
        page->portEdit()->setText(QString::fromUtf8(in.port));
        // Tests that need another password overwrite it afterwards. The scripted device expects
        // this same word, and the clear text check searches the table for it.
        page->passwordEdit()->setText("secret");
    }
    std::unique_ptr<AddDevicePage> page;
};

// An input the form must turn down, with the exact text and title of the message. An empty title
// is compared as well, not skipped.
struct Refusal
{
    FormInput input;
    const char* text;
    const char* title;
};

TEST_F(DeviceFormTest, RefusedInputsShowTheirMessageAndStoreNothing)
{
    // Ports 1 and 65536 lie just outside the range 2 to 65535, and 256 is one more than an address
    // part can hold. The host name cam.local is refused here under the common style but accepted
    // under the reverse style further down. The last two cases clash with the fixture's device,
    // one by name alone, the other by address and port.
    const Refusal cases[] = {
        {{"Cam", 0, "192.168.1.20", ""}, "Please complete the options with * !", "Data is not complete"},
        {{"Cam", 0, "", "37777"}, "Please complete the options with * !", "Data is not complete"},
        {{"Cam", 0, "192.168.1.20", "1"}, "The port number must be in the range of 2 to 65535 !", ""},
        {{"Cam", 0, "192.168.1.20", "65536"}, "The port number must be in the range of 2 to 65535 !", ""},
        {{"Cam", 0, "192.168.1.256", "37777"}, "Invalid ip!", ""},
        {{"Cam", 0, "cam.local", "37777"}, "Invalid ip!", ""},
        {{"Existing", 0, "192.168.1.99", "37777"}, "The device name already exists,\n please input again !",
         "Repeat device name"},
        {{"Other", 0, "192.168.1.10", "37777"}, "The device has been added,\n please input again !", "Repeat device"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(std::string(c.input.address) + " port " + c.input.port);
        // Messages add up over the loop, so they are cleared to let the check below count this
        // case's message alone.
        asked.clear();
        openAdd(c.input);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        // This must stop the test on failure, because the next lines read the first message.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(asked[0].title, QString::fromUtf8(c.title));
        // A refusal leaves the form open for correction and starts no wait. The one row counted is
        // the fixture's own device.
        EXPECT_FALSE(page->isWaiting());
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(count("DeviceTable"), 1);
    }
}

// An input the form must take, with the row expected from it. The stored values are listed apart
// because they can differ from the typed ones.
struct Acceptance
{
    FormInput input;
    const char* storedName;
    const char* storedIp;
    int storedPort;
    // Login style 0 is stored as adding mode 1 and style 1 as adding mode 3.
    int addingMode;
};

TEST_F(DeviceFormTest, AcceptedInputsAreStoredAsTyped)
{
    const Acceptance cases[] = {
        {{"Gate", 0, "192.168.1.20", "37777"}, "Gate", "192.168.1.20", 37777, 1},
        {{"", 0, "192.168.1.64", "37777"}, "192.168.1.64", "192.168.1.64", 37777, 1},
        {{"Yard", 0, "192.168.1.21", "2"}, "Yard", "192.168.1.21", 2, 1},
        {{"Roof", 0, "192.168.1.22", "65535"}, "Roof", "192.168.1.22", 65535, 1},
        {{"Far", 1, "cam.local", "9000"}, "Far", "cam.local", 0, 3},
        {{"Any", 1, "any text at all", "1"}, "Any", "any text at all", 0, 3},
    };
    // Starts at one for the fixture's device and goes up by one with each accepted case.
    int stored = 1;
    for (const Acceptance& c : cases) {
        SCOPED_TRACE(c.storedName);
        asked.clear();
        openAdd(c.input);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(asked.empty()) << qPrintable(lastAsked());
        ASSERT_TRUE(page->isWaiting());
        EXPECT_FALSE(page->nameEdit()->isEnabled());
        EXPECT_EQ(count("DeviceTable"), ++stored);
        const QStringList row = rows(QString("SELECT name, ip, port, addingMode, devclass FROM DeviceTable WHERE name='%1'")
                                         .arg(c.storedName));
        ASSERT_EQ(row.size(), 1);
        // rows joins the columns with a bar, so the reverse case "Far" must read
        // Far|cam.local|0|3|1, where the last 1 is the device class.
        EXPECT_EQ(row[0], QString("%1|%2|%3|%4|1").arg(c.storedName, c.storedIp).arg(c.storedPort).arg(c.addingMode));
        DeviceRecord back;
        // The registry assigned the id while saving, so it is looked up by name and address before
        // the notice can be addressed to that device.
        ASSERT_TRUE(registry->GetDeviceByNameAndIp(c.storedName, c.storedIp, back));
        // The login notice of that device ends the wait and closes the form.
        deliverLogin(back.deviceId, 0);
        EXPECT_FALSE(page->isWaiting());
        EXPECT_FALSE(page->isVisible());
    }
    // No password reaches the file in clear text.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM DeviceTable WHERE passwd='secret'"), QStringList({"0"}));
}

TEST_F(DeviceFormTest, ANoticeOfAnotherDeviceDoesNotEndTheWaitButTheTimeOutDoes)
{
    openAdd({"Gate", 0, "192.168.1.20", "37777"});
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(page->isWaiting());
    // Device 1 is the fixture's own device, not the one just saved.
    deliverLogin(1, 0);
    EXPECT_TRUE(page->isWaiting());
    // Calling the slot directly spares the test the real waiting time.
    page->slotConnectTimeOut();
    EXPECT_FALSE(page->isWaiting());
    EXPECT_FALSE(page->isVisible());
    // The time-out closes the form but does not take the device back: the existing one and "Gate"
    // are both stored.
    EXPECT_EQ(count("DeviceTable"), 2);
}

TEST_F(DeviceFormTest, SaveAndContinueKeepsTheFormOpenAndEmpty)
{
    // Port 8000 differs from the default 37777, so the check below can tell a reset field from a
    // leftover one.
    openAdd({"Gate", 0, "192.168.1.20", "8000"});
    QTest::mouseClick(page->saveContinueButton(), Qt::LeftButton);
    DeviceRecord back;
    ASSERT_TRUE(registry->GetDeviceByNameAndIp("Gate", "192.168.1.20", back));
    deliverLogin(back.deviceId, 0);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->nameEdit()->text().isEmpty());
    EXPECT_EQ(page->portEdit()->text(), "37777");
    EXPECT_EQ(page->userEdit()->text(), "admin");
}

TEST_F(DeviceFormTest, ManufacturerSetsPortAndUserExceptLg)
{
    page->setPageMode(1, 0, 1);
    // A user name other than the default makes the reset to "admin" visible.
    page->userEdit()->setText("operator");
    page->manufacturerCombo()->setCurrentIndex(2); // HIK
    EXPECT_EQ(page->portEdit()->text(), "8000");
    EXPECT_EQ(page->userEdit()->text(), "admin");
    // 1234 is none of the ports set in this test, so finding it after the switch to LG proves that
    // the field was left alone.
    page->portEdit()->setText("1234");
    page->manufacturerCombo()->setCurrentIndex(4); // LG
    EXPECT_EQ(page->portEdit()->text(), "1234");
    page->manufacturerCombo()->setCurrentIndex(3); // ONVIF
    EXPECT_EQ(page->portEdit()->text(), "80");
}

TEST_F(DeviceFormTest, EnterSavesAndEscapeIsIgnored)
{
    openAdd({"Gate", 0, "192.168.1.20", "37777"});
    // Escape must neither close the form nor store anything.
    QTest::keyClick(page.get(), Qt::Key_Escape);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(count("DeviceTable"), 1);
    QTest::keyClick(page.get(), Qt::Key_Return);
    EXPECT_EQ(count("DeviceTable"), 2);
}

TEST_F(DeviceFormTest, ModifyKeepsItsOwnNameAndChecksAddressesOnlyWithinItsAddingMode)
{
    // Device 2 shares adding mode 1 with the fixture's device, while device 3 is a reverse one.
    addDevice(2, "Second", "192.168.1.11", 37777, 1);
    addDevice(3, "Reverse", "SN-77", 0, 3);
    // Keeping its own name and address passes.
    page->setPageMode(2, 1, 1);
    page->show();
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(asked.empty()) << qPrintable(lastAsked());
    // Modifying waits for the device's notice just as adding does.
    deliverLogin(1, 0, 402);
    EXPECT_FALSE(page->isVisible());
    // The address and port of a device of the same adding mode are refused ...
    page->setPageMode(2, 2, 1);
    // Device 2 already has port 37777, so with this address it matches device 1 in both address
    // and port.
    page->addressEdit()->setText("192.168.1.10");
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Repeat device");
    EXPECT_EQ(rows("SELECT ip FROM DeviceTable WHERE deviceId=2"), QStringList({"192.168.1.11"}));
    // ... another device's name too.
    asked.clear();
    // Setting the mode again loads the stored record. Otherwise the refused address would still be
    // in the form and could cause the refusal instead of the name.
    page->setPageMode(2, 2, 1);
    page->nameEdit()->setText("Existing");
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Repeat device name");
    // A rename is stored.
    asked.clear();
    page->setPageMode(2, 2, 1);
    page->nameEdit()->setText("Renamed");
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(asked.empty()) << qPrintable(lastAsked());
    EXPECT_EQ(rows("SELECT name FROM DeviceTable WHERE deviceId=2"), QStringList({"Renamed"}));
    // What the form does not show stays as the registry had it.
    EXPECT_EQ(rows("SELECT videoInNum, seqNum, manufactory FROM DeviceTable WHERE deviceId=2"),
              QStringList({"2|NVR-16|3"}));
}

TEST_F(DeviceFormTest, ModifyingAReverseDeviceIgnoresCommonDevicesAtTheSameAddress)
{
    // Both devices have port 0, so after the change below they agree in address and port and
    // differ only in adding mode.
    addDevice(3, "Reverse", "192.168.1.30", 0, 3);
    addDevice(4, "Common", "192.168.1.31", 0, 1);
    page->setPageMode(2, 3, 3);
    EXPECT_FALSE(page->portEdit()->isEnabled());
    page->addressEdit()->setText("192.168.1.31");
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(asked.empty()) << qPrintable(lastAsked());
    EXPECT_EQ(rows("SELECT ip, port FROM DeviceTable WHERE deviceId=3"), QStringList({"192.168.1.31|0"}));
}

TEST_F(DeviceFormTest, ACloudDeviceOffersOnlyItsNameAndKeepsItsRecord)
{
    addDevice(5, "Cloud", "SN-CLOUD-5", 0, 2);
    page->setPageMode(2, 5, 2);
    EXPECT_FALSE(page->addressEdit()->isEnabled());
    EXPECT_FALSE(page->portEdit()->isEnabled());
    // The page is not shown in this test, so isVisible would be false for every child. isVisibleTo
    // tells whether the box itself was hidden.
    EXPECT_FALSE(page->alarmVideoCheck()->isVisibleTo(page.get()));
    page->nameEdit()->setText("Cloud renamed");
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(asked.empty()) << qPrintable(lastAsked());
    EXPECT_EQ(rows("SELECT name, ip, addingMode FROM DeviceTable WHERE deviceId=5"),
              QStringList({"Cloud renamed|SN-CLOUD-5|2"}));
}

TEST_F(DeviceFormTest, CancellingAChangedModifyFormAsksFirst)
{
    page->setPageMode(2, 1, 1);
    page->show();
    // Nothing was changed, so the form closes without a question.
    page->slotCancel();
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(page->isVisible());
    page->setPageMode(2, 1, 1);
    page->show();
    page->nameEdit()->setText("Changed");
    // The answer is set up beforehand, because the question is put and answered inside slotCancel.
    answerNext(ZMessageBox::No);
    page->slotCancel();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Are you sure to cancel without save the device?");
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->nameEdit()->text(), "Changed");
}

// The simulated device answers the registry's login with the form's account.
TEST_F(DeviceFormTest, TheTableShowsTheLoginResultOfTheAddedDevice)
{
    scriptDevice("127.0.0.1", 8000, "secret");
    // The table exists before the device is added, so its row has to come from the registry's
    // change.
    ManageDeviceTable table;
    table.setDeviceClass(1);
    openAdd({"Right", 0, "127.0.0.1", "8000"});
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    DeviceRecord right;
    ASSERT_TRUE(registry->GetDeviceByNameAndIp("Right", "127.0.0.1", right));
    runLoginRound();
    // The login result reaches the form through the notice timer, which is called by hand on each
    // try until the wait ends.
    ASSERT_TRUE(waitFor([&] {
        common->onNoticeTimer();
        return !page->isWaiting();
    }));
    const int row = table.rowOfDevice(right.deviceId);
    ASSERT_GE(row, 0);
    EXPECT_EQ(table.item(row, 7)->text(), "Online");

    // The same device with a wrong password.
    scriptDevice("127.0.0.2", 8000, "secret");
    openAdd({"Wrong", 0, "127.0.0.2", "8000"});
    // Replaces the password openAdd typed, so the scripted device turns the login down.
    page->passwordEdit()->setText("guess");
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    DeviceRecord wrong;
    ASSERT_TRUE(registry->GetDeviceByNameAndIp("Wrong", "127.0.0.2", wrong));
    now += 100; // past the spacing between two login rounds
    runLoginRound();
    ASSERT_TRUE(waitFor([&] {
        common->onNoticeTimer();
        return !page->isWaiting();
    }));
    EXPECT_EQ(table.item(table.rowOfDevice(wrong.deviceId), 7)->text(), "Offline/Wrong Passwd");
}

} // namespace
