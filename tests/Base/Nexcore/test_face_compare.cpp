// The face-compare processor against the scripted face server: the channel messages, the
// face-server logins and requests, the history alarms, and a face-server alarm of a bound
// camera reaching the host as an alarm of the local device.
#include "AlarmPayloads.h"
#include "FaceServerRelay.h"
#include "NexcoreHarness.h"

#include <cstdlib>
#include <cstring>

using namespace nextest;

namespace {

constexpr std::size_t kCameraBytes = 720;
constexpr std::size_t kHitBytes = 1080;
constexpr std::size_t kRecordBytes = 6512;

class FaceCompare : public NexcoreTest {
protected:
    // A face-server login; its id.
    int32_t LoginServer(const std::string& address = "10.3.3.3", int port = 7000)
    {
        Dorv_Proto_t r = MakeRecord(LOT_FaceCompare_LoginServer, NextTag());
        SetText(r.szDevId, sizeof r.szDevId, address);
        SetText(r.szText, sizeof r.szText, "face");
        SetText(r.byExtra, sizeof r.byExtra, "facepw");
        r.nParam2 = port;
        const Notice reply = Request(r);
        EXPECT_EQ(reply.record.nParam2, PROTO_OK);
        return static_cast<int32_t>(reply.record.nParam7);
    }
    Dorv_Proto_t ForLogin(int32_t code, int32_t id)
    {
        Dorv_Proto_t r = MakeRecord(code, NextTag());
        r.nParam7 = id;
        return r;
    }
    // The local device 10.0.0.5:8000 (login handle 42) and a face server whose camera "cam-a"
    // is that device's channel 2; the face-server login id.
    int32_t LoginDeviceAndServer()
    {
        LoginOk("10.0.0.5", 8000, "42");
        facedouble::SetCameras({{"cam-a", "10.0.0.5", 8000, 2, 9}});
        return LoginServer();
    }
    // 914 for the caller's camera record, which the reply may have changed.
    Dorv_Proto_t AddCamera(int32_t id, int32_t mode, std::vector<unsigned char>& record, const std::string& text)
    {
        Dorv_Proto_t r = ForLogin(LOT_FaceCompare_AddCamera, id);
        r.nParam2 = mode;
        r.nParam4 = reinterpret_cast<intptr_t>(record.data());
        SetText(r.szDevId, sizeof r.szDevId, text);
        return r;
    }
    // 916 in mode 1: unbinds the alarm channel of the device at 10.0.0.5:8000.
    Dorv_Proto_t UnbindChannel(int32_t id, int32_t channel)
    {
        Dorv_Proto_t r = ForLogin(LOT_FaceCompare_RemoveCamera, id);
        r.nParam2 = 1;
        r.nParam3 = 8000;
        r.nParam8 = channel;
        SetText(r.szDevId, sizeof r.szDevId, "10.0.0.5");
        return r;
    }
};

TEST_F(FaceCompare, ChannelMessages)
{
    int32_t block[4] = {};
    // Without a 902 for channel 1, 903 and 905 refuse, still carrying the sender's block.
    for (int32_t code : {LOT_FaceCompare_ChannelSetList, LOT_FaceCompare_ChannelCompare}) {
        Dorv_Proto_t r = MakeRecord(code, NextTag());
        r.nParam3 = 1;
        r.nParam4 = reinterpret_cast<intptr_t>(block);
        const Notice reply = Request(r);
        EXPECT_EQ(reply.record.nParam2, PROTO_ERR_PARAM) << code;
        EXPECT_EQ(reply.record.nParam4, reinterpret_cast<intptr_t>(block)) << code;
    }
    for (int slots : {3, 2}) {
        Dorv_Proto_t open = MakeRecord(LOT_FaceCompare_OpenChannel, NextTag());
        open.nParam2 = 1;
        open.nParam3 = slots;
        const Notice reply = Request(open);
        EXPECT_EQ(reply.record.nParam2, PROTO_OK);
        EXPECT_EQ(reply.record.nParam3, 1);
    }
    Dorv_Proto_t setList = MakeRecord(LOT_FaceCompare_ChannelSetList, NextTag());
    setList.nParam3 = 1;
    setList.nParam4 = reinterpret_cast<intptr_t>(block);
    EXPECT_EQ(Request(setList).record.nParam2, -1) << "the channel's own result";

    // Channel 5 with two slots; 905 names the channel and the result bound with one number.
    Dorv_Proto_t open5 = MakeRecord(LOT_FaceCompare_OpenChannel, NextTag());
    open5.nParam2 = 5;
    open5.nParam3 = 2;
    EXPECT_EQ(Request(open5).record.nParam2, PROTO_OK);
    Dorv_Proto_t compare = MakeRecord(LOT_FaceCompare_ChannelCompare, NextTag());
    compare.nParam3 = 5;  // more than the channel's two slots
    compare.nParam4 = reinterpret_cast<intptr_t>(block);
    compare.nParam8 = 1;
    const Notice compared = Request(compare);
    EXPECT_EQ(compared.record.nParam2, PROTO_OK);
    EXPECT_EQ(compared.record.nParam3, 0);
    EXPECT_EQ(compared.record.nParam8, 1);
    ASSERT_NE(compared.record.nParam5, 0);
    ASSERT_NE(compared.record.llValue2, 0);
    // The receiver owns both arrays.
    std::free(reinterpret_cast<void*>(compared.record.nParam5));
    std::free(reinterpret_cast<void*>(static_cast<intptr_t>(compared.record.llValue2)));

    // 907 makes channel 4 and reuses it; the result buffer stays the library's.
    for (int i = 0; i < 2; ++i) {
        Dorv_Proto_t search = MakeRecord(LOT_FaceCompare_ChannelSearchPicture, NextTag());
        search.nParam2 = 4;
        SetText(search.szDevId, sizeof search.szDevId, "/pics/a.jpg");
        const Notice reply = Request(search);
        EXPECT_EQ(reply.record.nParam2, PROTO_OK);
        EXPECT_EQ(reply.record.nParam3, 2);
        EXPECT_NE(reply.record.nParam4, 0);
        EXPECT_STREQ(reply.record.szDevId, "/pics/a.jpg");
    }
    // Ids outside the processor's table get no reply.
    for (int32_t code : {921, 922, 923}) {  // (807 belongs to the alarm processor)
        EXPECT_TRUE(RepliesTo(MakeRecord(code, NextTag())).empty()) << code;
    }
}

TEST_F(FaceCompare, LoginsAndTheirRequests)
{
    facedouble::SetCameras({{"cam-a", "10.0.0.5", 8000, 2, 9}, {"cam-b", "10.0.0.6", 8000, 1, 0}});
    facedouble::SetCounters(4, 5, 6);
    const int32_t first = LoginServer();
    const int32_t second = LoginServer();
    EXPECT_EQ(first, 500);
    EXPECT_EQ(second, 501) << "each login is a new one";
    ASSERT_EQ(facedouble::Logins().size(), 2u);
    EXPECT_EQ(facedouble::Logins()[0].password, "facepw");

    // The reply does not echo the password.
    Dorv_Proto_t login = MakeRecord(LOT_FaceCompare_LoginServer, NextTag());
    SetText(login.szDevId, sizeof login.szDevId, "10.3.3.3");
    SetText(login.byExtra, sizeof login.byExtra, "facepw");
    login.nParam2 = 7000;
    const Notice loginReply = Request(login);
    EXPECT_EQ(loginReply.record.byExtra[0], '\0');
    EXPECT_STREQ(loginReply.record.szDevId, "10.3.3.3");
    EXPECT_EQ(loginReply.record.nParam3, 7000);

    // 917: capacity 0 fails; a larger capacity gets the cache.
    std::vector<unsigned char> cameras(kCameraBytes * 8);
    Dorv_Proto_t list = ForLogin(LOT_FaceCompare_ListCameras, first);
    list.nParam4 = reinterpret_cast<intptr_t>(cameras.data());
    EXPECT_EQ(Request(list).record.nParam2, PROTO_ERR_FAILED);
    list.nParam1 = NextTag();
    list.nParam2 = 8;
    const Notice listed = Request(list);
    EXPECT_EQ(listed.record.nParam2, PROTO_OK);
    EXPECT_EQ(listed.record.nParam3, 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(cameras.data() + kCameraBytes), "cam-b");

    // 920: the second counter in nParam7, the login id in llValue1.
    const Notice counters = Request(ForLogin(LOT_FaceCompare_QueryServerCounters, first));
    EXPECT_EQ(counters.record.nParam3, 4);
    EXPECT_EQ(counters.record.nParam7, 5);
    EXPECT_EQ(counters.record.nParam8, 6);
    EXPECT_EQ(counters.record.llValue1, first);

    // 911: the count Datarelay gives, the kind echoed in nParam8.
    facedouble::SetLibraries({"vip", "staff", "visitors"}, {});
    std::vector<unsigned char> libs(268 * 4);
    Dorv_Proto_t libraries = ForLogin(LOT_FaceCompare_QueryFaceLibs, first);
    libraries.nParam2 = 3;
    libraries.nParam3 = 4;
    libraries.nParam4 = reinterpret_cast<intptr_t>(libs.data());
    const Notice libReply = Request(libraries);
    EXPECT_EQ(libReply.record.nParam3, 3);
    EXPECT_EQ(libReply.record.nParam8, 3);

    // A request for a login nobody has.
    EXPECT_EQ(Request(ForLogin(LOT_FaceCompare_TextCommandA, 999)).record.nParam2, PROTO_ERR_NO_DEVICE);
    // Logout ends the login even when the server refuses.
    facedouble::Fail("Logout", -3);
    EXPECT_EQ(Request(ForLogin(LOT_FaceCompare_LogoutServer, second)).record.nParam2, PROTO_ERR_FAILED);
    EXPECT_EQ(Request(ForLogin(LOT_FaceCompare_TextCommandA, second)).record.nParam2, PROTO_ERR_NO_DEVICE);
    // A refused login leaves nothing behind.
    facedouble::Fail("Login", -7);
    Dorv_Proto_t refused = MakeRecord(LOT_FaceCompare_LoginServer, NextTag());
    SetText(refused.szDevId, sizeof refused.szDevId, "10.3.3.4");
    refused.nParam2 = 7000;
    EXPECT_EQ(Request(refused).record.nParam2, PROTO_ERR_FAILED);
}

// 911, 912 and 913 hand the request's kind and text on to the face server with the host's buffer.
TEST_F(FaceCompare, ListRequestsCarryTheirKindAndText)
{
    const int32_t id = LoginServer();
    facedouble::SetLibraries({"vip", "staff"}, {});
    struct Case {
        int32_t code;
        const char* operation;
        int32_t kind;
        const char* text;
        int32_t count;  // what the scripted server answers for a room of 4
    };
    const Case cases[] = {
        {LOT_FaceCompare_QueryFaceLibs, "QueryLibs", 3, "vip", 2},
        {LOT_FaceCompare_QueryServerListB, "QueryListB", 7, "gate-east", 2},
        {LOT_FaceCompare_QueryServerListC, "QueryListC", 0, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        std::vector<unsigned char> buffer(268 * 4);
        Dorv_Proto_t r = ForLogin(c.code, id);
        r.nParam2 = c.kind;
        r.nParam3 = 4;
        r.nParam4 = reinterpret_cast<intptr_t>(buffer.data());
        SetText(r.szDevId, sizeof r.szDevId, c.text);
        const std::size_t before = facedouble::ListQueries().size();
        const Notice reply = Request(r);
        EXPECT_EQ(reply.record.nParam2, PROTO_OK);
        EXPECT_EQ(reply.record.nParam3, c.count);
        const std::vector<facedouble::ListQuery> queries = facedouble::ListQueries();
        ASSERT_EQ(queries.size(), before + 1);
        EXPECT_EQ(queries.back().operation, c.operation);
        EXPECT_EQ(queries.back().kind, c.kind);
        EXPECT_EQ(queries.back().text, c.text);
    }
}

TEST_F(FaceCompare, PictureSearchCountsHitsAboveTheThreshold)
{
    const int32_t id = LoginServer();
    unsigned char picture[100] = {1};
    auto search = [&](int threshold) {
        Dorv_Proto_t r = MakeRecord(LOT_FaceCompare_SearchByPicture, NextTag());
        r.nParam2 = threshold;
        r.nParam4 = reinterpret_cast<intptr_t>(picture);
        r.nParam7 = sizeof picture;
        r.nParam8 = id;
        return Request(r);
    };
    facedouble::SetLibraries({"a", "b", "c", "d", "e", "f", "g"}, {10, 90, 95, 20, 91, 92, 93});
    EXPECT_EQ(search(99).record.nParam2, PROTO_ERR_FAILED) << "no hit is a failure";
    const Notice found = search(80);
    EXPECT_EQ(found.record.nParam2, PROTO_OK);
    EXPECT_EQ(found.record.nParam3, 5) << "stops at five";
    const auto* hits = reinterpret_cast<const unsigned char*>(found.record.nParam4);
    EXPECT_STREQ(reinterpret_cast<const char*>(hits + 504), "b");
    EXPECT_STREQ(reinterpret_cast<const char*>(hits + kHitBytes * 4 + 504), "g");
}

// Unbinding in mode 1: the bound alarm channel unbinds; a channel of the device that is not
// bound (here: no longer) fails, and one the device does not have is no device.
TEST_F(FaceCompare, TheBoundChannelUnbindsOnceAndAChannelNotBoundFails)
{
    const int32_t id = LoginDeviceAndServer();
    std::vector<unsigned char> record = facedouble::CameraRecord({"", "10.0.0.5", 8000, 2, 0});
    ASSERT_EQ(Request(AddCamera(id, 1, record, "cam-a")).record.nParam2, PROTO_OK);

    const struct { const char* name; int channel; int32_t expected; } steps[] = {
        {"bound", 2, PROTO_OK},
        {"no longer bound", 2, PROTO_ERR_FAILED},
        {"no such alarm channel", 1, PROTO_ERR_NO_DEVICE},
    };
    for (const auto& s : steps)
        EXPECT_EQ(Request(UnbindChannel(id, s.channel)).record.nParam2, s.expected) << s.name;
}

// A camera bound in mode 1 is an alarm channel of the local device; its face-server alarm
// reaches the host as an alarm of that device.
TEST_F(FaceCompare, BoundCameraAlarmsAsTheLocalDevice)
{
    const int32_t id = LoginDeviceAndServer();

    std::vector<unsigned char> record = facedouble::CameraRecord({"", "10.0.0.9", 8000, 1, 0});
    EXPECT_EQ(Request(AddCamera(id, 1, record, "cam-a")).record.nParam2, PROTO_ERR_NO_DEVICE)
        << "no device has that address";

    record = facedouble::CameraRecord({"", "10.0.0.5", 8000, 2, 0});
    const Notice bound = Request(AddCamera(id, 1, record, "cam-a"));
    EXPECT_EQ(bound.record.nParam2, PROTO_OK);
    EXPECT_STREQ(bound.record.szText, "42");
    EXPECT_EQ(std::atoi(reinterpret_cast<const char*>(record.data())),
              relaydouble::SessionOf("10.0.0.5", 8000)) << "the key names the login handle";

    // Unbinding a channel never bound fails; the bound one unbinds.
    EXPECT_EQ(Request(UnbindChannel(id, 3)).record.nParam2, PROTO_ERR_NO_DEVICE) << "no alarm channel 3";

    // Mode 2 for a cached camera only binds.
    std::vector<unsigned char> cached = facedouble::CameraRecord({"", "10.0.0.5", 8000, 2, 0});
    EXPECT_EQ(Request(AddCamera(id, 2, cached, "group")).record.nParam2, PROTO_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(cached.data()), "cam-a");
    const auto calls = facedouble::Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "AddCamera"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "BindCamera"), 1);

    // The face server's event names camera "cam-a": an 801 of device 42.
    sink.Clear();
    ASSERT_TRUE(relaydouble::RaiseEvent(DATARELAY_EVENT_ALARM, alarmtest::AlarmWords(0, 0, 25, 1, 0, "cam-a")));
    relaydouble::WaitEventsDelivered();
    ASSERT_TRUE(sink.WaitFor([](const std::vector<Notice>& all) {
        for (const Notice& n : all) {
            if (n.record.nMsgId == LOT_Alarm_DeviceAlarm)
                return true;
        }
        return false;
    }));
    const Notice alarm = sink.WithCode(LOT_Alarm_DeviceAlarm).front();
    EXPECT_EQ(alarm.record.nParam2, 25);
    EXPECT_EQ(alarm.record.nParam3, 1);
    EXPECT_EQ(alarm.record.nParam7, 42);
    EXPECT_STREQ(alarm.record.szDevId, "");
    // An unknown camera raises nothing.
    sink.Clear();
    ASSERT_TRUE(relaydouble::RaiseEvent(DATARELAY_EVENT_ALARM, alarmtest::AlarmWords(0, 0, 25, 1, 0, "cam-x")));
    relaydouble::WaitEventsDelivered();
    EXPECT_TRUE(sink.WithCode(LOT_Alarm_DeviceAlarm).empty());
}

std::vector<unsigned char> HistoryRecord(const std::string& key, int kind)
{
    std::vector<unsigned char> r(kRecordBytes, 0);
    std::memcpy(r.data(), key.data(), key.size());
    std::memcpy(r.data() + 68, &kind, 4);
    return r;
}

TEST_F(FaceCompare, HistoryAlarms)
{
    LoginOk("10.0.0.5", 8000, "42");
    facedouble::SetCameras({{"cam-a", "10.0.0.5", 8000, 3, 0}});
    const int32_t id = LoginServer();
    auto query = [&](int capacity) {
        Dorv_Proto_t r = MakeRecord(LOT_Alarm_QueryHistoryAlarmEx, NextTag());
        r.nParam2 = (155 << 16) | 7;
        r.nParam3 = (capacity << 16) | 2;
        r.nParam7 = 100;
        r.nParam8 = 200;
        r.llValue2 = id;
        return Request(r);
    };
    relaydouble::SetQueryRecords(0, {});
    const Notice none = query(4);
    EXPECT_EQ(none.record.nParam2, PROTO_ERR_FAILED);
    EXPECT_EQ(none.record.nParam4, 0);

    relaydouble::SetQueryRecords(0, {HistoryRecord("cam-a", 206), HistoryRecord("cam-z", 202)});
    const Notice found = query(4);
    ASSERT_EQ(found.record.nParam2, PROTO_OK);
    EXPECT_EQ(found.record.llValue2, 2);
    EXPECT_EQ(found.record.llValue1, id);
    const auto* records = reinterpret_cast<const unsigned char*>(found.record.nParam4);
    int32_t channel = 0, kind = 0;
    std::memcpy(&channel, records + 64, 4);
    std::memcpy(&kind, records + 68, 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(records), "42");
    EXPECT_EQ(channel, 3);
    EXPECT_EQ(kind, 155);
    EXPECT_STREQ(reinterpret_cast<const char*>(records + kRecordBytes), "cam-z") << "an unknown camera keeps its key";
    std::memcpy(&kind, records + kRecordBytes + 68, 4);
    EXPECT_EQ(kind, 153);
    const auto calls = relaydouble::GetAlarmCalls();
    int32_t capacityAsked = 0;
    std::memcpy(&capacityAsked, calls.lastQuery.data() + 60, 4);
    EXPECT_EQ(capacityAsked, 4);

    Dorv_Proto_t release = ForLogin(LOT_Alarm_ReleaseHistoryAlarm, id);
    release.nParam4 = found.record.nParam4;
    EXPECT_EQ(Request(release).record.nParam2, PROTO_OK);

    // A transport that reports more records than the query's capacity: the count is clamped.
    relaydouble::SetQueryRecords(0, {HistoryRecord("cam-a", 206), HistoryRecord("cam-a", 206)});
    relaydouble::SetQueryCountOverride(900);
    const Notice clamped = query(2);
    EXPECT_EQ(clamped.record.llValue2, 2);
    Dorv_Proto_t releaseClamped = ForLogin(LOT_Alarm_ReleaseHistoryAlarm, id);
    releaseClamped.nParam4 = clamped.record.nParam4;
    Request(releaseClamped);
    relaydouble::SetQueryCountOverride(-1);

    // After the logout nothing is freed for that login.
    Request(ForLogin(LOT_FaceCompare_LogoutServer, id));
    Dorv_Proto_t late = ForLogin(LOT_Alarm_ReleaseHistoryAlarm, id);
    EXPECT_EQ(Request(late).record.nParam2, PROTO_ERR_NO_DEVICE);
}

}  // namespace
