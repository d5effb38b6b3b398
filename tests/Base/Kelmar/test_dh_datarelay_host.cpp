// Datarelay as the host of dhdevice: the family's login refusals, a registered device logging
// in by the serial it registered with, alarms that end by the host's ageing, talk from 8-bit
// captures, and upgrade progress as device events.
#include "DatarelayAlarmData.h"
#include "DhTestBed.h"
#include "IDatarelay.h"
#include "QxTestBed.h"
#include "TestClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include "FreePort.h"

namespace {

struct Received {
    Recorder recorder;
    struct Event {
        int32_t kind;
        std::vector<int32_t> words;
        std::string text;
    };
    std::vector<Event> events;

    std::vector<Event> Of(int32_t kind)
    {
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        std::vector<Event> found;
        for (const auto& e : events)
            if (e.kind == kind)
                found.push_back(e);
        return found;
    }
    size_t CountOf(int32_t kind)
    {
        size_t n = 0;
        for (const auto& e : events)
            n += e.kind == kind;
        return n;
    }
};

void OnDeviceEvent(DatarelayDeviceEvent event, void* user)
{
    auto* r = static_cast<Received*>(user);
    Received::Event e{event.nKind, {}, {}};
    if (event.nKind == DATARELAY_EVENT_ALARM) {
        const auto* d = static_cast<const DatarelayAlarmEventData*>(event.pData);
        e.words = {d->nHandle, d->nChannel, d->nSubKind, d->nState};
    } else if (event.nKind == DATARELAY_EVENT_REGISTER_ONLINE || event.nKind == DATARELAY_EVENT_REGISTER_OFFLINE) {
        const auto* d = static_cast<const int32_t*>(event.pData);
        e.words = {d[0], d[33]};
        e.text = reinterpret_cast<const char*>(event.pData) + 4;
        e.text += "|";
        e.text += reinterpret_cast<const char*>(event.pData) + 139 * 4;
    } else if (event.nKind == DATARELAY_EVENT_UPGRADE) {
        const auto* d = static_cast<const int32_t*>(event.pData);
        e.words = {d[0], d[1], d[2]};
    } else if (event.nKind != DATARELAY_EVENT_CONNECTION) {
        return;
    }
    r->recorder.Add([&] { r->events.push_back(std::move(e)); });
}

void OnAlarmData(int, int, const void*, int, void*) {}

const char* const kDevices = R"([device]
address = 127.0.0.1
port = 37777
user = admin
password = right-pass
serial = DH-NVR-0001
channels = 2
stream = sample.h264
talk_formats = 2, 4
[device]
address = 127.0.0.1
port = 37778
user = admin
password = right-pass
serial = DH-LOCK-0002
channels = 1
locked = 1
[device]
address = 127.0.0.4
port = 37779
user = admin
password = reg-pass
serial = DH-REG-0003
channels = 1
)";

class DhHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<TempDir>();
        ASSERT_FALSE(MakeQxSample(dir->Path(), false).empty());
        sim = LoadDhSim();
        ASSERT_EQ(3, sim.LoadDeviceFile(WriteFile(dir->Path(), "devices.txt", kDevices).c_str()));
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        ASSERT_EQ(0, InitDatarelay());
        relay = CreateDatarelay();
        ASSERT_NE(nullptr, relay);
        ASSERT_EQ(0, relay->Init(OnDeviceEvent, OnAlarmData, OnAlarmData, nullptr, &received));
        sim.ClearCallLog();
    }
    void TearDown() override
    {
        EXPECT_EQ(0, relay->Uninit());
        EXPECT_EQ(0, DestroyDatarelay(relay));
        EXPECT_EQ(0, UninitDatarelay());
    }

    int Login(const char* address, int port, const char* user, const char* password, int mode = 1)
    {
        DeviceLoginInfo info;
        std::memset(&info, 0, sizeof info);
        std::strcpy(info.szDeviceId, "27");
        info.nIsLogin = 1;
        info.nAddingMode = mode;
        std::snprintf(info.szAddress, sizeof info.szAddress, "%s", address);
        info.nPort = port;
        std::snprintf(info.szUser, sizeof info.szUser, "%s", user);
        std::snprintf(info.szPassword, sizeof info.szPassword, "%s", password);
        info.nManufactory = 2;
        int error = 0;
        return relay->LoginDevice(&info, &error);
    }

    static std::unique_ptr<TempDir> dir;
    static DhSimApi sim;
    IDatarelay* relay = nullptr;
    Received received;
};

std::unique_ptr<TempDir> DhHostTest::dir;
DhSimApi DhHostTest::sim;

TEST_F(DhHostTest, LoginRefusalsMapPerFamily)
{
    struct Case {
        const char* what;
        int port;
        const char* user;
        const char* password;
        int expected; // 1: a login handle
    };
    const Case cases[] = {
        {"right credentials", 37777, "admin", "right-pass", 1},
        {"wrong password", 37777, "admin", "wrong", -9998},
        {"unknown user", 37777, "nobody", "right-pass", -9998},
        {"locked user", 37778, "admin", "right-pass", -9996},
        // Nothing there: the plug-in's own code, which the main program retries.
        {"nothing at the address", 39999, "admin", "right-pass", -9979},
    };
    for (const Case& c : cases) {
        const int result = Login("127.0.0.1", c.port, c.user, c.password);
        if (c.expected == 1) {
            EXPECT_GT(result, 0) << c.what;
            EXPECT_EQ(0, relay->LogoutDevice(result, nullptr));
        } else {
            EXPECT_EQ(c.expected, result) << c.what;
        }
    }
    // Every adding mode but registration logs in by address (mode 0).
    EXPECT_NE(std::string::npos, sim.Log().find("DHNET_LoginEx port 37777 user admin mode 0"));
    EXPECT_EQ(std::string::npos, sim.Log().find("right-pass"));
}

TEST_F(DhHostTest, ARegisteredDeviceLogsInByItsSerialAtItsAddress)
{
    const int port = testsupport::FreePort();
    // The dh listener's own port rides in the high half of the port argument.
    ASSERT_EQ(0, relay->StartRegisterServer("127.0.0.1", port << 16));
    ASSERT_EQ(0, sim.Register("127.0.0.1", static_cast<uint16_t>(port), "DH-REG-0003", "127.0.0.4", 37779, 1));
    ASSERT_EQ(0, sim.Register("127.0.0.1", static_cast<uint16_t>(port), "DH-REG-0003", "127.0.0.4", 37779, 1));
    ASSERT_TRUE(received.recorder.WaitFor([&] { return received.CountOf(DATARELAY_EVENT_REGISTER_ONLINE) >= 1; }));
    {
        const auto online = received.Of(DATARELAY_EVENT_REGISTER_ONLINE);
        ASSERT_EQ(1u, online.size());
        EXPECT_EQ("127.0.0.4|DH-REG-0003", online[0].text);
        EXPECT_EQ(37779, online[0].words[0]);
    }
    // The main program names the device by its address; the plug-in logs in by serial.
    const int login = Login("127.0.0.4", 0, "admin", "reg-pass", 3);
    ASSERT_GT(login, 0);
    EXPECT_NE(std::string::npos, sim.Log().find("127.0.0.4 DHNET_LoginEx port 37779 user admin mode 2 serial DH-REG-0003"));
    EXPECT_EQ(0, relay->LogoutDevice(login, nullptr));
    ASSERT_EQ(0, sim.Register("127.0.0.1", static_cast<uint16_t>(port), "DH-REG-0003", "127.0.0.4", 37779, -1));
    ASSERT_TRUE(received.recorder.WaitFor([&] { return received.CountOf(DATARELAY_EVENT_REGISTER_OFFLINE) >= 1; }));
    EXPECT_EQ(0, relay->StopRegisterServer());
}

TEST_F(DhHostTest, AlarmsStartAsReportedAndEndByTheHostsAgeing)
{
    const int login = Login("127.0.0.1", 37777, "admin", "right-pass");
    ASSERT_GT(login, 0);
    const uint8_t flags[2] = {0, 1};
    ASSERT_EQ(0, sim.RaiseMessage("127.0.0.1", 0x2103, flags, 2));
    ASSERT_TRUE(received.recorder.WaitFor([&] { return received.CountOf(DATARELAY_EVENT_ALARM) >= 1; }));
    // The device's all-zero message never reaches the host: the end comes from ageing.
    const uint8_t none[2] = {0, 0};
    ASSERT_EQ(0, sim.RaiseMessage("127.0.0.1", 0x2103, none, 2));
    ASSERT_EQ(0, sim.Flush(5000));
    EXPECT_EQ(1u, received.Of(DATARELAY_EVENT_ALARM).size());
    testclock::Advance(6);
    ASSERT_TRUE(received.recorder.WaitFor([&] { return received.CountOf(DATARELAY_EVENT_ALARM) >= 2; }));
    testclock::Advance(-6);
    const auto alarms = received.Of(DATARELAY_EVENT_ALARM);
    EXPECT_EQ(login, alarms[0].words[0]);
    EXPECT_EQ(1, alarms[0].words[1]);
    EXPECT_EQ(1, alarms[0].words[3]);
    EXPECT_EQ(2, alarms[1].words[3]);
    EXPECT_EQ(0, relay->LogoutDevice(login, nullptr));
}

TEST_F(DhHostTest, TalkWidensEightBitCapturesForTheDevicesEncoder)
{
    const int login = Login("127.0.0.1", 37777, "admin", "right-pass");
    ASSERT_GT(login, 0);
    const int talk = relay->StartTalk(login, 0, nullptr);
    ASSERT_GT(talk, 0);
    EXPECT_NE(std::string::npos, sim.Log().find("type 2 encoding 2"));
    // 160 unsigned 8-bit samples: a square wave.
    uint8_t block[160];
    for (int i = 0; i < 160; ++i)
        block[i] = (i / 20) % 2 ? 228 : 28;
    EXPECT_GT(relay->SendTalkData(talk, nullptr, block, sizeof block), 0);
    std::vector<int16_t> heard(1024);
    ASSERT_EQ(160, sim.ReceivedTalkPcm("127.0.0.1", heard.data(), 1024));
    // 228 is +100 steps of 256, 28 is -100: what the device hears is near those.
    EXPECT_NEAR(100 * 256, heard[0] * -1, 1200);
    EXPECT_NEAR(100 * 256, heard[25], 1200);
    EXPECT_EQ(0, relay->StopTalk(talk, nullptr));
    EXPECT_EQ(0, relay->LogoutDevice(login, nullptr));
}

TEST_F(DhHostTest, UpgradeProgressArrivesAsDeviceEvents)
{
    const int login = Login("127.0.0.1", 37777, "admin", "right-pass");
    ASSERT_GT(login, 0);
    const std::string firmware = WriteFile(dir->Path(), "firmware.bin", std::string(300000, 'u'));
    EXPECT_GE(relay->UpgradeDevice(login, firmware.c_str()), 0);
    ASSERT_TRUE(received.recorder.WaitFor([&] {
        for (const auto& e : received.events)
            if (e.kind == DATARELAY_EVENT_UPGRADE && e.words[2] == 100)
                return true;
        return false;
    }));
    const auto progress = received.Of(DATARELAY_EVENT_UPGRADE);
    for (size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(login, progress[i].words[0]);
        if (i > 0) {
            EXPECT_GE(progress[i].words[2], progress[i - 1].words[2]);
        }
    }
    EXPECT_LT(relay->UpgradeDevice(login, (dir->Path() + "/missing.bin").c_str()), 0);
    EXPECT_EQ(0, relay->LogoutDevice(login, nullptr));
}

} // namespace
