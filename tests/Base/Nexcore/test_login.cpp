// Logging devices in, changing and removing them.
#include "DecoderRelay.h"
#include "NexcoreHarness.h"

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

using namespace nextest;

namespace {

class Login : public NexcoreTest {
protected:
    int Online(const char* deviceId)
    {
        int online = -7;
        if (nexcore->GetDeviceState(deviceId, &online, nullptr, nullptr, nullptr, nullptr) != 0)
            return -1;  // not registered
        return online;
    }
};

TEST_F(Login, SuccessfulLoginIsAnsweredWithTheDeviceInformation)
{
    relaydouble::Device device = ScriptedDevice("127.0.0.1", 8000);
    device.model = "DVR-8";
    device.channels = 8;
    device.secondCount = 4;
    device.value1 = 101;
    device.value2 = 102;
    device.value3 = 103;
    relaydouble::AddDevice(device);
    const Dorv_Proto_t login = MakeLogin("127.0.0.1", 8000, "admin", "secret", "42", NextTag());
    const Notice reply = Request(login);

    EXPECT_NE(reply.thread, std::this_thread::get_id());
    EXPECT_EQ(reply.record.nParam2, 0);
    EXPECT_EQ(reply.record.nParam3, 8000);
    EXPECT_STREQ(reply.record.szDevId, "127.0.0.1");
    EXPECT_STREQ(reply.record.byExtra, "42");
    EXPECT_STREQ(reply.record.szText, "DVR-8");
    EXPECT_EQ(reply.record.nParam6, 102);
    EXPECT_EQ(reply.record.nParam7, 8);
    EXPECT_EQ(reply.record.nParam8, 4);
    EXPECT_EQ(reply.record.llValue1, 103);
    EXPECT_EQ(reply.record.llValue2, 101);
    EXPECT_EQ(Online("42"), 1);
    EXPECT_NE(relaydouble::SessionOf("127.0.0.1", 8000), 0);
}

// A failed login is answered with the transport's code and keeps the device registered, so
// the next attempt finds it.
TEST_F(Login, FailedLoginsCarryTheTransportCode)
{
    struct Case {
        const char* what;
        const char* password;
        bool reachable;
        int32_t code;
    };
    const Case cases[] = {{"bad password", "wrong", true, relaydouble::kBadPassword},
                          {"unreachable", "secret", false, relaydouble::kUnreachable}};
    int port = 8100;
    for (const Case& c : cases) {
        ++port;
        relaydouble::Device device = ScriptedDevice("127.0.0.1", port);
        device.reachable = c.reachable;
        relaydouble::AddDevice(device);
        const std::string id = std::to_string(port);
        const Notice reply = Request(MakeLogin("127.0.0.1", port, "admin", c.password, id, NextTag()));
        EXPECT_EQ(reply.record.nParam2, c.code) << c.what;
        EXPECT_EQ(Online(id.c_str()), 0) << c.what << ": registered but offline";
    }
    EXPECT_NE(relaydouble::kBadPassword, relaydouble::kUnreachable);
}

TEST_F(Login, MalformedLoginIsRefusedWithItsFieldsBack)
{
    struct Case {
        const char* what;
        std::string address;
        std::string user;
        int addingMode;
    };
    const Case cases[] = {{"empty user", "127.0.0.1", "", 1},
                          {"empty address", "", "admin", 1},
                          {"no adding mode", "127.0.0.1", "admin", 0},
                          {"user fills the text", "127.0.0.1", std::string(255, 'u'), 1}};
    for (const Case& c : cases) {
        Dorv_Proto_t login = MakeRecord(LOT_DataCenter_LoginDevice, NextTag());
        SetText(login.szDevId, sizeof(login.szDevId), c.address);
        std::memcpy(login.szText, c.user.data(), std::min<std::size_t>(c.user.size(), sizeof(login.szText)));
        SetText(login.byExtra, sizeof(login.byExtra), "9");
        login.nParam2 = c.addingMode;
        login.nParam3 = 8000;
        login.nParam8 = 1;
        login.llValue1 = 1;  // no reply wanted: a refusal is answered all the same
        const Notice reply = Request(login);
        EXPECT_EQ(reply.record.nParam2, PROTO_ERR_PARAM) << c.what;
        EXPECT_EQ(reply.record.nParam3, 8000) << c.what;
        EXPECT_STREQ(reply.record.byExtra, "9") << c.what;
        EXPECT_EQ(Online("9"), -1) << c.what;
    }
    EXPECT_EQ(relaydouble::GetCounters().login, 0);
}

TEST_F(Login, LoginWithoutReplyWantedStillLogsIn)
{
    relaydouble::AddDevice(ScriptedDevice("127.0.0.1", 8000));
    Dorv_Proto_t login = MakeLogin("127.0.0.1", 8000, "admin", "secret", "5", NextTag());
    login.llValue1 = 1;
    EXPECT_TRUE(RepliesTo(login).empty());
    EXPECT_EQ(Online("5"), 1);
}

TEST_F(Login, UnknownDeviceClassIsIgnored)
{
    relaydouble::AddDevice(ScriptedDevice("127.0.0.1", 8000));
    const Dorv_Proto_t login = MakeLogin("127.0.0.1", 8000, "admin", "secret", "5", NextTag(), 3);
    EXPECT_TRUE(RepliesTo(login).empty());
    EXPECT_EQ(Online("5"), -1);
    EXPECT_EQ(relaydouble::GetCounters().login, 0);
}

TEST_F(Login, DecoderLogsInAsClassTwo)
{
    relaydouble::AddDevice(ScriptedDevice("127.0.0.1", 9500));
    const Notice reply = Request(MakeLogin("127.0.0.1", 9500, "admin", "secret", "10001", NextTag(), 2));
    EXPECT_EQ(reply.record.nParam2, 0);
    EXPECT_EQ(Online("10001"), 1);
    const char account[912] = {};
    EXPECT_EQ(nexcore->DecodeDeviceAccount("10001", account), 0) << "it reaches the transport";
    EXPECT_EQ(decoderdouble::OperationsNamed("DeviceAccount").size(), 1u);
    EXPECT_EQ(nexcore->DecodeDeviceAccount("10001", nullptr), -1);
    EXPECT_EQ(nexcore->DecodeDeviceAccount("4711", account), -1);
}

TEST_F(Login, RepeatedLoginOfAnOnlineDeviceIsAnsweredFromTheSession)
{
    LoginOk("127.0.0.1", 8000, "42");
    const relaydouble::Counters before = relaydouble::GetCounters();
    const Notice reply = Request(MakeLogin("127.0.0.1", 8000, "admin", "secret", "42", NextTag()));
    EXPECT_EQ(reply.record.nParam2, 0);
    EXPECT_EQ(reply.record.nParam7, 4);
    EXPECT_EQ(relaydouble::GetCounters().login, before.login);
}

// A login for a device already online with other credentials must reach the device: a wrong
// password is never answered with the old session's success.
TEST_F(Login, RepeatedLoginWithOtherCredentialsIsTriedOnTheDevice)
{
    LoginOk("127.0.0.1", 8000, "42");
    const Notice wrong = Request(MakeLogin("127.0.0.1", 8000, "admin", "guess", "42", NextTag()));
    EXPECT_EQ(wrong.record.nParam2, relaydouble::kBadPassword);
    EXPECT_EQ(Online("42"), 0);
    EXPECT_EQ(relaydouble::SessionOf("127.0.0.1", 8000), 0) << "the old session was closed";

    const Notice right = Request(MakeLogin("127.0.0.1", 8000, "admin", "secret", "42", NextTag()));
    EXPECT_EQ(right.record.nParam2, 0);
    EXPECT_EQ(Online("42"), 1);
}

TEST_F(Login, AnotherIdAtTheSameAddressIsADeviceOfItsOwn)
{
    LoginOk("127.0.0.1", 8000, "42");
    const Notice reply = Request(MakeLogin("127.0.0.1", 8000, "admin", "secret", "43", NextTag()));
    EXPECT_EQ(reply.record.nParam2, 0);
    EXPECT_STREQ(reply.record.byExtra, "43");
    EXPECT_EQ(Online("42"), 1);
    EXPECT_EQ(Online("43"), 1);
}

TEST_F(Login, FailedDeviceLogsInOnALaterAttempt)
{
    relaydouble::Device device = ScriptedDevice("127.0.0.1", 8000);
    device.reachable = false;
    relaydouble::AddDevice(device);
    const Notice first = Request(MakeLogin("127.0.0.1", 8000, "admin", "secret", "42", NextTag()));
    EXPECT_EQ(first.record.nParam2, relaydouble::kUnreachable);
    relaydouble::SetReachable("127.0.0.1", 8000, true);
    const Notice second = Request(MakeLogin("127.0.0.1", 8000, "admin", "secret", "42", NextTag()));
    EXPECT_EQ(second.record.nParam2, 0);
    EXPECT_EQ(Online("42"), 1);
}

TEST_F(Login, LogoutRemovesTheDevice)
{
    struct Case {
        const char* what;
        bool byAddress;
    };
    for (const Case& c : {Case{"by id", false}, Case{"by address and port", true}}) {
        LoginOk("127.0.0.1", 8000, "42");
        Dorv_Proto_t logout = MakeRecord(LOT_DataCenter_LogoutDevice, NextTag());
        logout.nParam2 = 1;
        if (c.byAddress) {
            SetText(logout.szDevId, sizeof(logout.szDevId), "127.0.0.1");
            logout.nParam3 = 8000;
        } else {
            SetText(logout.szText, sizeof(logout.szText), "42");
        }
        const int logoutsBefore = relaydouble::GetCounters().logout;
        const int linkStopsBefore = relaydouble::GetCounters().linkStop;
        const Notice reply = Request(logout);
        EXPECT_EQ(reply.record.nParam2, 0) << c.what;
        EXPECT_EQ(Online("42"), -1) << c.what;
        EXPECT_EQ(relaydouble::GetCounters().logout, logoutsBefore + 1) << c.what;
        // The device link is stopped before and after the transport's logout, also when there is none.
        EXPECT_EQ(relaydouble::GetCounters().linkStop, linkStopsBefore + 2) << c.what;
        EXPECT_EQ(relaydouble::SessionOf("127.0.0.1", 8000), 0) << c.what;
    }
}

// A login reply waits in the queue to the main program while a logout removes the device: the
// channel names it carries are its own copy, still readable when it is delivered.
TEST_F(Login, QueuedLoginReplyKeepsItsChannelNamesAfterTheDeviceIsLoggedOut)
{
    for (const char* address : {"127.0.0.1", "127.0.0.2", "127.0.0.3"})
        relaydouble::AddDevice(ScriptedDevice(address, 8000));
    const int32_t firstTag = NextTag();
    // Opened on every way out, so that a failed step never leaves the queue held.
    struct Gate {
        std::promise<void> promise;
        bool open = false;
        void Open()
        {
            if (!open)
                promise.set_value();
            open = true;
        }
        ~Gate() { Open(); }
    } gate;
    std::shared_future<void> opened = gate.promise.get_future().share();
    sink.SetHook([firstTag, opened](const Dorv_Proto_t& record) {
        if (record.nMsgId == LOT_DataCenter_LoginDevice && record.nParam1 == firstTag)
            opened.wait();  // holds every later notice in the queue
    });

    Dorv_Proto_t first = MakeLogin("127.0.0.1", 8000, "admin", "secret", "1", firstTag);
    ASSERT_EQ(nexcore->PostMsg(&first, 0), 0);
    ASSERT_TRUE(sink.WaitForReply(LOT_DataCenter_LoginDevice, firstTag));
    const int32_t queuedTag = NextTag();
    Dorv_Proto_t queuedLogin = MakeLogin("127.0.0.2", 8000, "admin", "secret", "2", queuedTag);
    Dorv_Proto_t logout = MakeRecord(LOT_DataCenter_LogoutDevice, NextTag());
    logout.nParam2 = 1;
    SetText(logout.szText, sizeof(logout.szText), "2");
    // Requests are handled in order: once the third device logs in, the second is gone.
    Dorv_Proto_t marker = MakeLogin("127.0.0.3", 8000, "admin", "secret", "3", NextTag());
    for (Dorv_Proto_t* r : {&queuedLogin, &logout, &marker})
        ASSERT_EQ(nexcore->PostMsg(r, 0), 0);
    const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
    while (relaydouble::GetCounters().login < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(relaydouble::GetCounters().login, 3);
    ASSERT_EQ(relaydouble::GetCounters().logout, 1);
    ASSERT_EQ(Online("2"), -1);

    gate.Open();
    Notice reply;
    ASSERT_TRUE(sink.WaitForReply(LOT_DataCenter_LoginDevice, queuedTag, &reply));
    ASSERT_EQ(reply.record.nParam2, 0);
    ASSERT_EQ(reply.channelNames.size(), 4u * DATARELAY_CHANNEL_INFO_SIZE);
    EXPECT_STREQ(reply.channelNames.data(), "127.0.0.2/ch0");
    EXPECT_STREQ(reply.channelNames.data() + 3 * DATARELAY_CHANNEL_INFO_SIZE, "127.0.0.2/ch3");
}

TEST_F(Login, LogoutRefusals)
{
    LoginOk("127.0.0.1", 8000, "42");
    struct Case {
        const char* what;
        const char* id;
        const char* address;
        int port;
        int deviceClass;
        int32_t result;
    };
    const Case cases[] = {{"no key", "", "", 0, 1, PROTO_ERR_PARAM},
                          {"address without port", "", "127.0.0.1", 0, 1, PROTO_ERR_PARAM},
                          {"unknown id", "77", "", 0, 1, PROTO_ERR_NO_DEVICE},
                          {"unknown address", "", "127.0.0.2", 8000, 1, PROTO_ERR_NO_DEVICE},
                          {"unknown class", "42", "", 0, 5, -1}};
    for (const Case& c : cases) {
        Dorv_Proto_t logout = MakeRecord(LOT_DataCenter_LogoutDevice, NextTag());
        SetText(logout.szText, sizeof(logout.szText), c.id);
        SetText(logout.szDevId, sizeof(logout.szDevId), c.address);
        logout.nParam3 = c.port;
        logout.nParam2 = c.deviceClass;
        EXPECT_EQ(Request(logout).record.nParam2, c.result) << c.what;
    }
    EXPECT_EQ(Online("42"), 1) << "no refusal touched the device";
}

TEST_F(Login, ModificationReplacesTheDeviceOnlyWhenSomethingChanged)
{
    LoginOk("127.0.0.1", 8000, "42");
    const int loginsAfterFirst = relaydouble::GetCounters().login;

    Dorv_Proto_t same = MakeLogin("127.0.0.1", 8000, "admin", "secret", "42", NextTag());
    same.nMsgId = LOT_DataCenter_ModifyDevice;
    EXPECT_EQ(Request(same).record.nParam2, 0);
    EXPECT_EQ(relaydouble::GetCounters().login, loginsAfterFirst);

    relaydouble::SetPassword("127.0.0.1", 8000, "newer");
    Dorv_Proto_t changed = MakeLogin("127.0.0.1", 8000, "admin", "newer", "42", NextTag());
    changed.nMsgId = LOT_DataCenter_ModifyDevice;
    const Notice reply = Request(changed);
    EXPECT_EQ(reply.record.nParam2, 0);
    EXPECT_EQ(reply.record.nParam7, 4);
    EXPECT_EQ(relaydouble::GetCounters().login, loginsAfterFirst + 1);
    EXPECT_EQ(relaydouble::GetCounters().logout, 1);
    EXPECT_EQ(Online("42"), 1);

    Dorv_Proto_t unknown = MakeLogin("127.0.0.1", 8000, "admin", "newer", "77", NextTag());
    unknown.nMsgId = LOT_DataCenter_ModifyDevice;
    EXPECT_EQ(Request(unknown).record.nParam2, PROTO_ERR_NO_DEVICE);
}

TEST_F(Login, ModificationOfAnOfflineDeviceLogsInAnew)
{
    relaydouble::Device device = ScriptedDevice("127.0.0.1", 8000);
    device.reachable = false;
    relaydouble::AddDevice(device);
    EXPECT_EQ(Request(MakeLogin("127.0.0.1", 8000, "admin", "secret", "42", NextTag())).record.nParam2,
              relaydouble::kUnreachable);
    relaydouble::SetReachable("127.0.0.1", 8000, true);
    Dorv_Proto_t modify = MakeLogin("127.0.0.1", 8000, "admin", "secret", "42", NextTag());
    modify.nMsgId = LOT_DataCenter_ModifyDevice;
    EXPECT_EQ(Request(modify).record.nParam2, 0);
    EXPECT_EQ(Online("42"), 1);
}

}  // namespace
