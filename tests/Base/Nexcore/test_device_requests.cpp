// Device-level requests of the data centre.
#include "NexcoreHarness.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

using namespace nextest;

namespace {

using DeviceRequests = NexcoreTest;

// Requests that name a device by its id refuse an empty id and an unknown device alike.
TEST_F(DeviceRequests, RequestsNamingADeviceRefuseEmptyAndUnknownIds)
{
    const int32_t codes[] = {LOT_DataCenter_DeviceAction, LOT_DataCenter_GetDeviceTime, LOT_DataCenter_DevVerifyTime,
                             LOT_DataCenter_StopDeviceLink, LOT_DataCenter_CancelUpgradeDevice};
    for (int32_t code : codes) {
        Dorv_Proto_t empty = MakeRecord(code, NextTag());
        EXPECT_EQ(Request(empty).record.nParam2, PROTO_ERR_PARAM) << code;

        Dorv_Proto_t unknown = MakeRecord(code, NextTag());
        SetText(unknown.szDevId, sizeof(unknown.szDevId), "4711");
        const Notice reply = Request(unknown);
        EXPECT_EQ(reply.record.nParam2, PROTO_ERR_NO_DEVICE) << code;
        EXPECT_STREQ(reply.record.szDevId, "4711") << code;
    }
}

TEST_F(DeviceRequests, DeviceClockIsReadAsLocalTextAndSetIn64Bits)
{
    LoginOk("127.0.0.1", 8000, "42");
    // Noon local time, so that no time zone moves the date.
    std::tm noon{};
    noon.tm_year = 2030 - 1900;
    noon.tm_mon = 5;
    noon.tm_mday = 15;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    relaydouble::SetDeviceClock(static_cast<int64_t>(std::mktime(&noon)));
    Dorv_Proto_t read = MakeRecord(LOT_DataCenter_GetDeviceTime, NextTag());
    SetText(read.szDevId, sizeof(read.szDevId), "42");
    const Notice time = Request(read);
    EXPECT_EQ(time.record.nParam2, 0);
    EXPECT_STREQ(time.record.szText, "2030-06-15 12:00:00");

    relaydouble::SetDeviceClock(0);
    read.nParam1 = NextTag();
    const Notice unset = Request(read);
    EXPECT_STREQ(unset.record.szText, "");

    // A time past 2038 needs the 64-bit field; a sender that fills only nParam2 still works.
    Dorv_Proto_t wide = MakeRecord(LOT_DataCenter_DevVerifyTime, NextTag());
    SetText(wide.szDevId, sizeof(wide.szDevId), "42");
    wide.llValue1 = 4102444800LL;  // 2100-01-01
    EXPECT_EQ(Request(wide).record.nParam2, 0);
    EXPECT_EQ(relaydouble::LastTimeSet(), 4102444800LL);
    Dorv_Proto_t narrow = MakeRecord(LOT_DataCenter_DevVerifyTime, NextTag());
    SetText(narrow.szDevId, sizeof(narrow.szDevId), "42");
    narrow.nParam2 = 1700000000;
    EXPECT_EQ(Request(narrow).record.nParam2, 0);
    EXPECT_EQ(relaydouble::LastTimeSet(), 1700000000LL);
}

TEST_F(DeviceRequests, DeviceActionAnswersWithTheTransportResult)
{
    LoginOk("127.0.0.1", 8000, "42");
    Dorv_Proto_t action = MakeRecord(LOT_DataCenter_DeviceAction, NextTag());
    SetText(action.szDevId, sizeof(action.szDevId), "42");
    EXPECT_EQ(Request(action).record.nParam2, 7);
}

TEST_F(DeviceRequests, OfflineDeviceRefusesDeviceCalls)
{
    relaydouble::Device device = ScriptedDevice("127.0.0.1", 8000);
    device.reachable = false;
    relaydouble::AddDevice(device);
    Request(MakeLogin("127.0.0.1", 8000, "admin", "secret", "42", NextTag()));
    Dorv_Proto_t action = MakeRecord(LOT_DataCenter_DeviceAction, NextTag());
    SetText(action.szDevId, sizeof(action.szDevId), "42");
    EXPECT_EQ(Request(action).record.nParam2, -1);
}

// The reply of a device search carries the number of entries the transport wrote, a full
// buffer included, and hands the buffer to the receiver.
TEST_F(DeviceRequests, SearchCarriesTheTrueCount)
{
    struct Case {
        int32_t code;
        int relayResult;
        int written;
        int32_t result;
        int32_t count;
    };
    const Case cases[] = {{LOT_DataCenter_SearchDevice, 0, 0, PROTO_OK, 0},
                          {LOT_DataCenter_SearchDevice, 0, 17, PROTO_OK, 17},
                          {LOT_DataCenter_SearchDevice, 0, 256, PROTO_OK, 256},
                          {LOT_DataCenter_SearchCloudDevice, 0, 300, PROTO_OK, 256},
                          {LOT_DataCenter_SearchCloudDevice, 3, 5, PROTO_OK, 5},
                          {LOT_DataCenter_SearchDevice, -4, 5, PROTO_ERR_FAILED, 0}};
    for (const Case& c : cases) {
        relaydouble::SetSearchResult(c.relayResult, c.written);
        Dorv_Proto_t search = MakeRecord(c.code, NextTag());
        search.nParam2 = 9;
        const Notice reply = Request(search);
        EXPECT_EQ(reply.record.nParam2, c.result) << c.code << " " << c.written;
        EXPECT_EQ(reply.record.nParam7, c.count) << c.code << " " << c.written;
        EXPECT_EQ(relaydouble::LastSearchValue(), 9);
        if (c.result == PROTO_OK) {
            EXPECT_EQ(reply.record.nParam3, 9);
            EXPECT_NE(reply.record.nParam4, 0);
        } else {
            EXPECT_EQ(reply.record.nParam4, 0);
        }
        std::free(reinterpret_cast<void*>(reply.record.nParam4));
    }
    Dorv_Proto_t bad = MakeRecord(LOT_DataCenter_SearchDevice, NextTag());
    bad.nParam2 = 0;
    const Notice refused = Request(bad);
    EXPECT_EQ(refused.record.nParam2, PROTO_ERR_PARAM);
    EXPECT_EQ(refused.record.nParam4, 0);
}

TEST_F(DeviceRequests, UpgradeIsAnsweredOnlyWhenRefused)
{
    LoginOk("127.0.0.1", 8000, "42");
    Dorv_Proto_t upgrade = MakeRecord(LOT_DataCenter_UpgradeDevice, NextTag());
    SetText(upgrade.szDevId, sizeof(upgrade.szDevId), "42");
    SetText(upgrade.szText, sizeof(upgrade.szText), "/tmp/固件/fw.bin");
    EXPECT_TRUE(RepliesTo(upgrade).empty());
    EXPECT_EQ(relaydouble::LastUpgradePath(), "/tmp/固件/fw.bin");

    relaydouble::SetUpgradeResult(-12);
    upgrade.nParam1 = NextTag();
    const Notice refused = Request(upgrade);
    EXPECT_EQ(refused.record.nParam2, PROTO_ERR_FAILED);
    EXPECT_EQ(refused.record.nParam7, -12);
    EXPECT_STREQ(refused.record.szText, "/tmp/固件/fw.bin");

    // Posted synchronously, a refusal still comes back through the output thread.
    Dorv_Proto_t noPath = MakeRecord(LOT_DataCenter_UpgradeDevice, NextTag());
    SetText(noPath.szDevId, sizeof(noPath.szDevId), "42");
    ASSERT_EQ(nexcore->PostMsg(&noPath, 1), 0);
    Notice reply;
    ASSERT_TRUE(sink.WaitForReply(noPath.nMsgId, noPath.nParam1, &reply));
    EXPECT_EQ(reply.record.nParam2, PROTO_ERR_PARAM);
    EXPECT_NE(reply.thread, std::this_thread::get_id());
}

TEST_F(DeviceRequests, CancelUpgradeIsAnsweredOnlyWhenRefused)
{
    LoginOk("127.0.0.1", 8000, "42");
    Dorv_Proto_t cancel = MakeRecord(LOT_DataCenter_CancelUpgradeDevice, NextTag());
    SetText(cancel.szDevId, sizeof(cancel.szDevId), "42");
    EXPECT_TRUE(RepliesTo(cancel).empty());
    relaydouble::SetCancelUpgradeResult(-3);
    cancel.nParam1 = NextTag();
    EXPECT_EQ(Request(cancel).record.nParam2, PROTO_ERR_FAILED);
}

// The skeleton parts of the transport refuse; the data centre passes the refusal on.
TEST_F(DeviceRequests, RefusedTransportOperationsAreAnsweredAsFailures)
{
    LoginOk("127.0.0.1", 8000, "42");
    Dorv_Proto_t listen = MakeRecord(LOT_DataCenter_StartRegisterServer, NextTag());
    SetText(listen.szDevId, sizeof(listen.szDevId), "127.0.0.1");
    listen.nParam2 = 9500;
    EXPECT_EQ(Request(listen).record.nParam2, PROTO_ERR_FAILED);
    EXPECT_LT(Request(MakeRecord(LOT_DataCenter_StopRegisterServer, NextTag())).record.nParam2, 0);

    Dorv_Proto_t link = MakeRecord(LOT_DataCenter_StartDeviceLink, NextTag());
    SetText(link.szDevId, sizeof(link.szDevId), "42");
    SetText(link.szText, sizeof(link.szText), "127.0.0.1");
    const Notice linkReply = Request(link);
    EXPECT_EQ(linkReply.record.nParam2, -1);
    EXPECT_STREQ(linkReply.record.szText, "127.0.0.1");

    Dorv_Proto_t noServer = MakeRecord(LOT_DataCenter_StartDeviceLink, NextTag());
    SetText(noServer.szDevId, sizeof(noServer.szDevId), "42");
    EXPECT_EQ(Request(noServer).record.nParam2, PROTO_ERR_PARAM);

    // Without a link the stop still goes to the transport, with link handle 0; the reply is 0.
    const relaydouble::Counters before = relaydouble::GetCounters();
    Dorv_Proto_t unlink = MakeRecord(LOT_DataCenter_StopDeviceLink, NextTag());
    SetText(unlink.szDevId, sizeof(unlink.szDevId), "42");
    EXPECT_EQ(Request(unlink).record.nParam2, 0);
    EXPECT_EQ(relaydouble::GetCounters().linkStop, before.linkStop + 1);
    EXPECT_EQ(relaydouble::GetCounters().lastLinkHandle, 0);
}

TEST_F(DeviceRequests, AddressMarksFindNoDevice)
{
    for (int32_t code : {LOT_DataCenter_MarkDevice, LOT_DataCenter_UnmarkDevice}) {
        Dorv_Proto_t mark = MakeRecord(code, NextTag());
        std::memcpy(mark.szText, "127.0.0.1\0token", 16);
        EXPECT_EQ(Request(mark).record.nParam2, PROTO_ERR_NO_DEVICE) << code;
        Dorv_Proto_t half = MakeRecord(code, NextTag());
        SetText(half.szText, sizeof(half.szText), "127.0.0.1");
        EXPECT_EQ(Request(half).record.nParam2, PROTO_ERR_PARAM) << code;
    }
}

}  // namespace
