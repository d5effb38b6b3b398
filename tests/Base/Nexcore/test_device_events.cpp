// Device events that the transport raises on its own thread become notices.
#include "NexcoreHarness.h"

#include <atomic>
#include <cstring>

using namespace nextest;

namespace {

using DeviceEvents = NexcoreTest;

TEST_F(DeviceEvents, ConnectionEventsBecomeLoginNotices)
{
    LoginOk("127.0.0.1", 8000, "42");
    const int handle = relaydouble::SessionOf("127.0.0.1", 8000);
    ASSERT_GT(handle, 0);
    sink.Clear();
    const int infoBefore = relaydouble::GetCounters().info;

    ASSERT_TRUE(relaydouble::RaiseEvent(DATARELAY_EVENT_CONNECTION, {handle, 0, -5}));
    ASSERT_TRUE(relaydouble::RaiseEvent(DATARELAY_EVENT_CONNECTION, {handle, 0, 1}));
    ASSERT_TRUE(sink.WaitFor([](const std::vector<Notice>& all) { return all.size() >= 2; }));
    const std::vector<Notice> notices = sink.WithCode(LOT_DataCenter_LoginDevice);
    ASSERT_EQ(notices.size(), 2u);

    EXPECT_EQ(notices[0].record.nParam1, 0);
    EXPECT_EQ(notices[0].record.nParam2, -5);
    EXPECT_EQ(notices[0].record.nParam3, 8000);
    EXPECT_STREQ(notices[0].record.szDevId, "127.0.0.1");
    EXPECT_STREQ(notices[0].record.byExtra, "42");
    EXPECT_STREQ(notices[0].record.szText, "NVR-16");
    EXPECT_EQ(notices[0].record.nParam7, 4);
    EXPECT_EQ(notices[0].record.llValue1, 33);
    EXPECT_EQ(notices[1].record.nParam2, 0);
    // Back online: the information was read again.
    EXPECT_EQ(relaydouble::GetCounters().info, infoBefore + 1);
    int online = 0;
    EXPECT_EQ(nexcore->GetDeviceState("42", &online, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(online, 1) << "the device stays registered through a lost connection";
}

TEST_F(DeviceEvents, EventsOfUnknownHandlesOrWithoutDataRaiseNothing)
{
    LoginOk("127.0.0.1", 8000, "42");
    sink.Clear();
    relaydouble::RaiseEvent(DATARELAY_EVENT_CONNECTION, {9999, 0, 0});
    relaydouble::RaiseEvent(DATARELAY_EVENT_CONNECTION, {-1, 0, 0});
    relaydouble::RaiseEventWithoutData(DATARELAY_EVENT_CONNECTION);
    relaydouble::RaiseEventWithoutData(DATARELAY_EVENT_UPGRADE);
    relaydouble::RaiseEvent(DATARELAY_EVENT_LIVE_STREAM, {1, 2, 3});
    relaydouble::RaiseEvent(77, {1, 2, 3});
    relaydouble::WaitEventsDelivered();
    // A notice raised by an event would be queued on the output before the answer to this.
    EXPECT_TRUE(RepliesTo(MakeRecord(LOT_DataCenter_LoginDevice, NextTag())).size() == 1u);
    EXPECT_EQ(sink.Count(), 2u) << "only the refusal of the empty login and the marker";
}

TEST_F(DeviceEvents, TransportEventsMapToTheirNotices)
{
    struct Case {
        int32_t kind;
        int32_t code;
    };
    const Case relayCases[] = {{DATARELAY_EVENT_RELAY_A, LOT_DataCenter_RelayEvent922},
                               {DATARELAY_EVENT_RELAY_B, LOT_DataCenter_RelayEvent921},
                               {DATARELAY_EVENT_RELAY_C, LOT_DataCenter_RelayEvent923}};
    for (const Case& c : relayCases) {
        sink.Clear();
        ASSERT_TRUE(relaydouble::RaiseEvent(c.kind, {10, 20, 30}));
        ASSERT_TRUE(sink.WaitFor([](const std::vector<Notice>& all) { return !all.empty(); }));
        const Notice n = sink.All().front();
        EXPECT_EQ(n.record.nMsgId, c.code);
        EXPECT_EQ(n.record.nParam7, 30);
        EXPECT_EQ(n.record.nParam8, 20);
        EXPECT_EQ(n.record.llValue1, 10);
        EXPECT_NE(n.thread, std::this_thread::get_id());
    }

    sink.Clear();
    ASSERT_TRUE(relaydouble::RaiseEvent(DATARELAY_EVENT_UPGRADE, {42, 55, 100}));
    ASSERT_TRUE(sink.WaitFor([](const std::vector<Notice>& all) { return !all.empty(); }));
    const Notice progress = sink.All().front();
    EXPECT_EQ(progress.record.nMsgId, LOT_DataCenter_UpgradeProgress);
    EXPECT_EQ(progress.record.nParam1, 42);
    EXPECT_EQ(progress.record.nParam7, 55);
    EXPECT_EQ(progress.record.nParam8, 100);
}

TEST_F(DeviceEvents, RegistrationEventsCarryAddressAndText)
{
    struct Case {
        int32_t kind;
        int32_t code;
    };
    for (const Case& c : {Case{DATARELAY_EVENT_REGISTER_ONLINE, LOT_DataCenter_RegisterDeviceOnline},
                          Case{DATARELAY_EVENT_REGISTER_OFFLINE, LOT_DataCenter_RegisterDeviceOffline}}) {
        std::vector<int32_t> words(DATARELAY_REGISTER_EVENT_SIZE / 4, 0);
        words[0] = 9500;
        auto* bytes = reinterpret_cast<char*>(words.data());
        std::strcpy(bytes + 4, "192.0.2.7");
        words[33] = 3;
        // A text that fills its 256 bytes without a terminator is cut, not overrun.
        std::memset(bytes + 139 * 4, 'k', 256);
        sink.Clear();
        ASSERT_TRUE(relaydouble::RaiseEvent(c.kind, words));
        ASSERT_TRUE(sink.WaitFor([](const std::vector<Notice>& all) { return !all.empty(); }));
        const Notice n = sink.All().front();
        EXPECT_EQ(n.record.nMsgId, c.code);
        EXPECT_EQ(n.record.nParam3, 9500);
        EXPECT_EQ(n.record.nParam2, 3);
        EXPECT_STREQ(n.record.szDevId, "192.0.2.7");
        EXPECT_EQ(std::strlen(n.record.szText), 255u);
    }
}

}  // namespace

namespace {

// The transport's thread refreshes a device while logins, queries and logouts run on others;
// the device members they share are guarded, so this stays clean under the sanitizers.
TEST_F(DeviceEvents, RefreshRacesWithLoginsAndQueries)
{
    LoginOk("127.0.0.1", 8000, "42");
    const int handle = relaydouble::SessionOf("127.0.0.1", 8000);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            int online = 0;
            nexcore->GetDeviceState("42", &online, nullptr, nullptr, nullptr, nullptr);
            int count = 0;
            nexcore->GetFaceLibs("42", nullptr, 1, &count, 1);
        }
    });
    for (int i = 0; i < 200; ++i) {
        relaydouble::RaiseEvent(DATARELAY_EVENT_CONNECTION, {handle, 0, i % 3 == 0 ? -1 : 0});
        const Dorv_Proto_t login = MakeLogin("127.0.0.1", 8000, "admin", i % 5 == 0 ? "guess" : "secret", "42", 0);
        nexcore->PostMsg(&login, 0);
    }
    relaydouble::WaitEventsDelivered();
    const Notice last = Request(MakeLogin("127.0.0.1", 8000, "admin", "secret", "42", NextTag()));
    done = true;
    reader.join();
    EXPECT_EQ(last.record.nParam2, 0);
}

}  // namespace
