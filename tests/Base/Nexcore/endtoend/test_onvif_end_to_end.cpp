// ONVIF cameras end to end, through Nexcore's exports only: the Python ONVIF camera with the
// GStreamer RTSP server logged in through the transport host, onvifbridge and
// SkyvaultPlatformSDK; its live H.264 decoded in a window, a snapshot equal to one of ffmpeg's
// pictures of the served file, a pushed motion notification as a device alarm, and a refused
// password.
#include "FamilyEndToEnd.h"
#include "HikEndToEnd.h"
#include "HikTestBed.h"
#include "PictureCheck.h"
#include "TestClock.h"
#include "support/onvif_device_peer.h"
#include "support/peer_process.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include "FreePort.h"

namespace {

using e2e::WaitUntil;
using skyvault_test::onvif_device_peer;
using skyvault_test::peer_process;
constexpr const char* kDeviceId = "81";

class OnvifEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        alarmPort = testsupport::FreePort();
        ::setenv("ORVANE_ONVIFBRIDGE_ALARM_PORT", std::to_string(alarmPort).c_str(), 1);
    }
    void SetUp() override
    {
        dir = std::make_unique<TempDir>();
        sample = dir->Path() + "/sample.mkv";
        ASSERT_EQ(0, std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25 -t 20 "
                                  "-c:v libx264 -g 25 -bf 0 -b:v 1M -pix_fmt yuv420p " + sample).c_str()));
        server = std::make_unique<peer_process>(std::vector<std::string>{"rtsp_server.py", "--video", sample});
        ASSERT_TRUE(server->ok());
        camera = std::make_unique<onvif_device_peer>(std::vector<std::string>{
            "--password", "onvif-pass", "--stream-base",
            "rtsp://127.0.0.1:" + std::to_string(server->port()) + "/stream?profile="});
        ASSERT_TRUE(camera->ok());
        ASSERT_EQ(0, InitNexcore());
        nexcore = CreateNexcore();
        ASSERT_NE(nullptr, nexcore);
        ASSERT_EQ(0, nexcore->Init(&e2e::NoticeLog::OnNotice, &host));
        ASSERT_EQ(0, Post(LoginRecord(kDeviceId, camera->port(), "onvif-pass")).nParam2);
    }
    void TearDown() override
    {
        if (nexcore) {
            EXPECT_EQ(0, nexcore->Uninit());
            EXPECT_EQ(0, DestroyNexcore(nexcore));
            EXPECT_EQ(0, UninitNexcore());
        }
    }

    Dorv_Proto_t LoginRecord(const char* id, int port, const char* password)
    {
        Dorv_Proto_t login = Record(LOT_DataCenter_LoginDevice, id);
        std::memset(login.szDevId, 0, sizeof login.szDevId);
        std::snprintf(login.szDevId, sizeof login.szDevId, "127.0.0.1");
        std::strcpy(login.szText, "admin");
        std::snprintf(login.szText + 6, sizeof login.szText - 6, "%s", password);
        std::snprintf(login.byExtra, sizeof login.byExtra, "%s", id);
        login.nParam2 = 1;
        login.nParam3 = port;
        login.nParam7 = 6; // ONVIF
        login.nParam8 = 1;
        return login;
    }
    Dorv_Proto_t Record(int32_t code, const char* id = kDeviceId)
    {
        Dorv_Proto_t r;
        std::memset(&r, 0, sizeof r);
        r.nMsgId = code;
        r.nParam1 = ++tag;
        std::strncpy(r.szDevId, id, sizeof r.szDevId - 1);
        return r;
    }
    Dorv_Proto_t Post(const Dorv_Proto_t& record)
    {
        EXPECT_EQ(0, nexcore->PostMsg(&record, 0));
        Dorv_Proto_t reply;
        std::memset(&reply, 0, sizeof reply);
        EXPECT_TRUE(WaitUntil([&] {
            for (const Dorv_Proto_t& n : host.WithCode(record.nMsgId))
                if (n.nParam1 == record.nParam1) {
                    reply = n;
                    return true;
                }
            return false;
        })) << "no reply to " << record.nMsgId;
        return reply;
    }
    Dorv_Proto_t Live(int32_t code, int32_t channel, intptr_t window)
    {
        Dorv_Proto_t r = Record(code);
        r.nParam3 = channel;
        r.nParam7 = window;
        return r;
    }

    static int alarmPort;
    std::unique_ptr<TempDir> dir;
    std::string sample;
    std::unique_ptr<peer_process> server;
    std::unique_ptr<onvif_device_peer> camera;
    INexcore* nexcore = nullptr;
    e2e::NoticeLog host;
    int32_t tag = 0;
};

int OnvifEndToEnd::alarmPort = 0;

// The shared family behaviour over this fixture: the camera is online, and a wrong password
// gives onvifbridge's -9979, which any failed login gives, so the camera's log tells that this
// one reached it and was refused for its password: among the requests since the good login,
// one carried a token the camera did not accept.
class OnvifFamily : public OnvifEndToEnd {
public:
    static constexpr const char* kFamily = "onvif";
    bool DeviceOnline()
    {
        int online = 0, live = 0, playback = 0, recording = 0, talk = 0;
        return nexcore->GetDeviceState(kDeviceId, &online, &live, &playback, &recording, &talk) == 0 && online == 1;
    }
    int32_t LoginWithWrongPassword() { return Post(LoginRecord("82", camera->port(), "wrong")).nParam2; }
    void ExpectTheDevicesSideOfTheRefusal()
    {
        bool refusedToken = false;
        for (int i = 0; i < 40 && !refusedToken; ++i) {
            const auto request = camera->next_request();
            if (request.operation.empty())
                break; // the camera ended
            refusedToken = request.auth == "bad";
        }
        EXPECT_TRUE(refusedToken) << "the camera never saw the wrong password";
    }
    // The camera pushes a motion notification to the subscription the SDK made. The SDK first
    // tries a subscription (ended at once) to learn that the camera pushes, then subscribes for
    // good. The camera logs a request before it handles it, so the push is tried again until
    // the subscription is stored.
    void RaiseAlarm()
    {
        camera->wait_for("Subscribe");
        camera->wait_for("Subscribe");
        bool pushed = false;
        for (int i = 0; i < 1000 && !pushed; ++i)
            pushed = camera->command("event tns1:RuleEngine/CellMotionDetector/Motion VSC_1 true "
                                     "VideoSourceConfigurationToken IsMotion") == std::vector<std::string>{"PUSH 202"};
        ASSERT_TRUE(pushed);
    }
    e2e::NoticeLog& Notices() { return host; }
    // The camera's first profile, an H.264 stream from the RTSP server.
    std::vector<e2e::LiveCase> LiveCases() { return {{kDeviceId, 0, sample, {0x81000001}}}; }
    Dorv_Proto_t LiveRecord(int32_t code, const e2e::LiveCase& c, intptr_t window)
    {
        return Live(code, c.channel, window);
    }
};
// Registered first, so the shared behaviour runs before the family's own tests.
INSTANTIATE_TYPED_TEST_SUITE_P(Onvif, FamilyEndToEnd, OnvifFamily);

} // namespace
