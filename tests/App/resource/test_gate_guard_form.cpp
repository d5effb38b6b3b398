// The gate-guard device form with a recording gate-guard manager: defaults and local
// addresses, the refusals, the listener start, the trial login and the stored device.
#include "GateGuardService.h"
#include "GlobalDataCenter.h"
#include "buttons/MyPushButton.h"
#include "gateguard/AddGateGuard.h"
#include "gateguard/LocalAddresses.h"
#include "support/ResourceFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>

namespace {

struct GateCalls
{
    QStringList initSdk; // "address:port"
    QList<int> logins;
    QList<int> logouts;
    bool initOk = true;
};
GateCalls* g_calls = nullptr;

class RecordingGateGuard : public GateGuardService
{
public:
    int loginDevice(const DeviceRecord& record) override
    {
        g_calls->logins << record.deviceId;
        if (record.passwd != "right")
            return -1;
        m_keys.insert(record.deviceId, "KEY-" + record.ip);
        return 0;
    }
    bool logoutDevice(int deviceId) override
    {
        g_calls->logouts << deviceId;
        m_keys.remove(deviceId);
        return true;
    }
    QString getDeviceKey(int deviceId) const override { return m_keys.value(deviceId); }
    bool initSdk(const QString& address, int port) override
    {
        g_calls->initSdk << QString("%1:%2").arg(address).arg(port);
        return g_calls->initOk;
    }

private:
    QMap<int, QString> m_keys;
};

class GateGuardFormTest : public ResourceFixture
{
protected:
    void SetUp() override
    {
        ResourceFixture::SetUp();
        g_calls = &calls;
        GateGuardService::setFactory([] { return new RecordingGateGuard(); });
    }
    void TearDown() override
    {
        form.reset();
        ResourceFixture::TearDown();
        g_calls = nullptr;
    }
    void open(int mode = 1, int id = 0)
    {
        form = std::make_unique<AddGateGuard>();
        form->setMode(mode, id);
        form->show();
    }
    void fill(const QString& name, const QString& ip, const QString& port, const QString& password)
    {
        form->nameEdit()->setText(name);
        form->ipEdit()->setText(ip);
        form->portEdit()->setText(port);
        form->passwordEdit()->setText(password);
    }
    DeviceRecord terminal(int id, const QString& name, const QString& ip, int port)
    {
        DeviceRecord d;
        d.deviceId = id;
        d.name = name;
        d.ip = ip;
        d.port = port;
        d.passwd = "right";
        d.devclass = 4;
        registry->AddDevice(d, true);
        return d;
    }
    GateCalls calls;
    std::unique_ptr<AddGateGuard> form;
};

TEST_F(GateGuardFormTest, ANewFormShowsItsDefaultsAndTheInterfaceAddresses)
{
    open();
    EXPECT_EQ(form->portEdit()->text(), "8090");
    EXPECT_EQ(form->styleCombo()->currentText(), "Gate Guard");
    EXPECT_FALSE(form->styleCombo()->isEnabled());
    QStringList listed;
    for (int i = 0; i < form->localIpCombo()->count(); ++i)
        listed << form->localIpCombo()->itemText(i);
    EXPECT_FALSE(listed.contains("127.0.1.1"));
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
            EXPECT_TRUE(listed.contains(address.toString())) << qPrintable(address.toString());
        }
    }
    EXPECT_EQ(listed, localIpv4Addresses());
}

TEST_F(GateGuardFormTest, TheConfiguredListenAddressIsListedFirstAndSelected)
{
    GlobalDataCenter::getInstance()->setGateListenAddress("10.9.9.9", 6000);
    open();
    EXPECT_EQ(form->localIpCombo()->itemText(0), "10.9.9.9");
    EXPECT_EQ(form->localIpCombo()->currentText(), "10.9.9.9");
}

TEST_F(GateGuardFormTest, RefusalsStoreNothing)
{
    terminal(1, "Door", "192.168.1.50", 8090);
    const struct { const char* name; const char* ip; const char* port; const char* password; const char* title; } cases[] = {
        {"", "192.168.1.60", "8090", "right", "Data is not complete"},
        {"New", "192.168.1.60", "8090", "", "Data is not complete"},
        {"Door", "192.168.1.60", "8090", "right", "Repeat device name"},
        {"New", "192.168.1.50", "8090", "right", "Repeat device"},
    };
    open();
    for (const auto& c : cases) {
        asked.clear();
        fill(c.name, c.ip, c.port, c.password);
        form->saveButton()->click();
        ASSERT_EQ(asked.size(), 1u) << c.title;
        EXPECT_EQ(asked[0].title, c.title);
        EXPECT_EQ(form->pending(), 0);
    }
    EXPECT_TRUE(calls.initSdk.isEmpty());
    EXPECT_EQ(count("DeviceTable"), 1);
}

TEST_F(GateGuardFormTest, AListenerThatCannotStartStoresNothing)
{
    calls.initOk = false;
    open();
    fill("New", "192.168.1.60", "8090", "right");
    form->saveButton()->click();
    EXPECT_EQ(lastAsked(), "Init SDK Fail!");
    EXPECT_EQ(calls.initSdk, QStringList({form->localIpCombo()->currentText() + ":6000"}));
    EXPECT_EQ(count("DeviceTable"), 0);
}

TEST_F(GateGuardFormTest, OnTheConfiguredAddressTheListenerKeepsItsPort)
{
    open();
    const QString local = form->localIpCombo()->currentText();
    GlobalDataCenter::getInstance()->setGateListenAddress(local, 7123);
    fill("New", "192.168.1.60", "8090", "right");
    form->saveButton()->click();
    EXPECT_EQ(calls.initSdk, QStringList({local + ":7123"}));
}

TEST_F(GateGuardFormTest, WithoutAManagerTheFormAnswersInitSdkFail)
{
    GateGuardService::setFactory({});
    GateGuardService::destroyInstance();
    open();
    fill("New", "192.168.1.60", "8090", "right");
    form->saveButton()->click();
    EXPECT_EQ(lastAsked(), "Init SDK Fail!");
    EXPECT_EQ(count("DeviceTable"), 0);
}

TEST_F(GateGuardFormTest, TheSameAddressOnAnotherPortIsAccepted)
{
    terminal(1, "Door", "192.168.1.50", 8090);
    open();
    fill("Door 2", "192.168.1.50", "8091", "right");
    form->saveButton()->click();
    EXPECT_TRUE(asked.empty()) << qPrintable(lastAsked());
    // The stored terminal's login notice ends the wait; the registry's login round logs it in.
    DeviceRecord stored;
    ASSERT_TRUE(registry->GetDeviceByNameAndIp("Door 2", "192.168.1.50", stored));
    EXPECT_EQ(rows(QString("SELECT devclass, port, user FROM DeviceTable WHERE deviceId=%1").arg(stored.deviceId)),
              QStringList({"4|8091|"}));
    EXPECT_EQ(form->pending(), 2);
    common->LoginDevice(stored, true);
    ASSERT_TRUE(waitFor([&] { return form->pending() == 0; }));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(GateGuardFormTest, ModifyingKeepsItsOwnNameAddressAndPort)
{
    const DeviceRecord door = terminal(1, "Door", "192.168.1.50", 8090);
    terminal(2, "Gate", "192.168.1.51", 8090);
    open(2, door.deviceId);
    EXPECT_EQ(form->nameEdit()->text(), "Door");
    form->saveButton()->click();
    EXPECT_TRUE(asked.empty()) << qPrintable(lastAsked());
    ASSERT_TRUE(waitFor([&] { return form->pending() == 0; }));
    open(2, door.deviceId);
    form->nameEdit()->setText("Gate");
    form->saveButton()->click();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().title, "Repeat device name");
}

TEST_F(GateGuardFormTest, ATrialLoginFillsTheSnCodeAndEndsTheTrialLogin)
{
    open();
    fill("Door", "192.168.1.50", "8090", "right");
    form->getInfoButton()->click();
    ASSERT_TRUE(waitFor([&] { return form->pending() == 0; }));
    EXPECT_EQ(form->snEdit()->text(), "KEY-192.168.1.50");
    EXPECT_EQ(form->statusLabel()->text(), "Get the device message successful!");
    EXPECT_TRUE(calls.logins.contains(9999));
    EXPECT_TRUE(calls.logouts.contains(9999));
    EXPECT_EQ(count("DeviceTable"), 0);
}

TEST_F(GateGuardFormTest, ARefusedTrialLoginShowsFailAndLeavesTheSnCodeEmpty)
{
    open();
    fill("Door", "192.168.1.50", "8090", "wrong");
    form->getInfoButton()->click();
    ASSERT_TRUE(waitFor([&] { return form->pending() == 0; }));
    EXPECT_TRUE(form->snEdit()->text().isEmpty());
    EXPECT_EQ(form->statusLabel()->text(), "Fail");
    EXPECT_TRUE(form->nameEdit()->isEnabled());
}

} // namespace
