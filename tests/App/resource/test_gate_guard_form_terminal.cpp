// The gate-guard device form on the real gate-guard manager and MirelSDK, against the
// simulated face terminal: the trial login shows the terminal's key (or "Fail"), a saved
// terminal is stored sealed and logged in by the registry, and a listener that finds all
// its ports busy stores nothing.
#include "CGateGuardManager.h"
#include "GlobalDataCenter.h"
#include "buttons/MyPushButton.h"
#include "gateguard/AddGateGuard.h"
#include "support/ResourceFixture.h"
#include "support/face_terminal_peer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class GateGuardFormOnTerminal : public ResourceFixture
{
protected:
    void SetUp() override
    {
        ResourceFixture::SetUp();
        // A terminal's talk port is always 9090: each test takes a loopback address of its own.
        terminalAddress = mirel_test::free_loopback_address();
        peer = std::make_unique<mirel_test::FaceTerminalPeer>(terminalAddress);
        ASSERT_TRUE(peer->ok());
        listenPort = test_tools::free_port(terminal());
        GlobalDataCenter::getInstance()->setGateListenAddress(terminal(), listenPort);
        GateGuardService::setFactory([] { return new CGateGuardManager(); });
    }
    void TearDown() override
    {
        form.reset();
        ResourceFixture::TearDown();
        peer.reset();
    }
    void openAndFill(const QString& password)
    {
        form = std::make_unique<AddGateGuard>();
        form->setMode(1, 0);
        form->show();
        ASSERT_EQ(form->localIpCombo()->currentText(), terminal()) << "the configured address is chosen";
        form->nameEdit()->setText("Door");
        form->ipEdit()->setText(terminal());
        form->portEdit()->setText(QString::number(peer->port()));
        form->passwordEdit()->setText(password);
    }
    const char* terminal() const { return terminalAddress.c_str(); }
    std::string terminalAddress;
    std::unique_ptr<mirel_test::FaceTerminalPeer> peer;
    int listenPort = 0;
    std::unique_ptr<AddGateGuard> form;
};

TEST_F(GateGuardFormOnTerminal, GetDeviceInfoShowsTheKeyAndAWrongPasswordFail)
{
    openAndFill(QString::fromStdString(peer->password()));
    form->getInfoButton()->click();
    ASSERT_TRUE(waitFor([&] { return form->pending() == 0; }, 20000));
    EXPECT_EQ(form->snEdit()->text().toStdString(), peer->deviceKey());
    EXPECT_EQ(form->statusLabel()->text(), "Get the device message successful!");
    EXPECT_EQ(CGateGuardManager::instance()->getDeviceById(9999).llHandle, 0) << "the trial login ended";
    EXPECT_EQ(peer->count("/setTime"), 1u);

    form->passwordEdit()->setText("not-the-password");
    form->getInfoButton()->click();
    ASSERT_TRUE(waitFor([&] { return form->pending() == 0; }, 20000));
    EXPECT_TRUE(form->snEdit()->text().isEmpty());
    EXPECT_EQ(form->statusLabel()->text(), "Fail");
    EXPECT_EQ(count("DeviceTable"), 0);
    // The listener stayed where it was configured.
    QString ip;
    int port = 0;
    GlobalDataCenter::getInstance()->getGateListenAddress(ip, port);
    EXPECT_EQ(port, listenPort);
}

TEST_F(GateGuardFormOnTerminal, SaveStoresASealedClassFourRowThatTheRegistryLogsIn)
{
    const QString password = QString::fromStdString(peer->password());
    openAndFill(password);
    form->saveButton()->click();
    EXPECT_TRUE(asked.empty()) << qPrintable(lastAsked());
    DeviceRecord stored;
    ASSERT_TRUE(registry->GetDeviceByNameAndIp("Door", terminal(), stored));
    const QStringList row =
        rows(QString("SELECT devclass, port, passwd FROM DeviceTable WHERE deviceId=%1").arg(stored.deviceId));
    ASSERT_EQ(row.size(), 1);
    EXPECT_TRUE(row[0].startsWith(QString("4|%1|").arg(peer->port()))) << qPrintable(row[0]);
    EXPECT_FALSE(row[0].contains(password)) << "the password is sealed";
    common->LoginDevice(stored, true);
    ASSERT_TRUE(waitFor([&] { return form->pending() == 0; }, 20000));
    EXPECT_EQ(CGateGuardManager::instance()->getDeviceKey(stored.deviceId).toStdString(), peer->deviceKey());
}

TEST_F(GateGuardFormOnTerminal, AllTenPortsBusyShowInitSdkFailAndStoreNothing)
{
    // The configured listener holds its port; the form asks for a new one on another address.
    ASSERT_NE(CGateGuardManager::instance(), nullptr);
    GlobalDataCenter::getInstance()->setGateListenAddress(
        QString::fromStdString(mirel_test::free_loopback_address()), 6000);
    std::vector<int> held;
    for (int p = 6000; p < 6010; ++p) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(p));
        ::inet_pton(AF_INET, terminal(), &a.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 2) == 0)
            held.push_back(fd);
        else
            ::close(fd);  // already taken by someone else: busy as well
    }
    form = std::make_unique<AddGateGuard>();
    form->setMode(1, 0);
    form->show();
    QComboBox* local = form->localIpCombo();
    if (local->findText(terminal()) < 0)
        local->addItem(terminal());
    local->setCurrentIndex(local->findText(terminal()));
    form->nameEdit()->setText("Door");
    form->ipEdit()->setText(terminal());
    form->portEdit()->setText(QString::number(peer->port()));
    form->passwordEdit()->setText(QString::fromStdString(peer->password()));
    form->saveButton()->click();
    EXPECT_EQ(lastAsked(), "Init SDK Fail!");
    EXPECT_EQ(count("DeviceTable"), 0);
    for (int fd : held)
        ::close(fd);
}

}  // namespace
