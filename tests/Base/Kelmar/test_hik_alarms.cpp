// Alarms, device records and exceptions through hikdevice, with alarm ends derived by the
// plug-in's ageing against a clock the test drives.
#include "NoThreadsLeft.h"
#include "HikFixture.h"

#include <atomic>
#include <dlfcn.h>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The listener's setting for one test, the one before it back afterwards. The plug-in's own
// default, port 7200, is one another program (or another copy of this one) may hold.
class ListenSetting {
public:
    explicit ListenSetting(const char* value)
    {
        const char* kept = std::getenv(kName);
        hadOne = kept != nullptr;
        before = kept ? kept : "";
        ::setenv(kName, value, 1);
    }
    ~ListenSetting()
    {
        if (hadOne)
            ::setenv(kName, before.c_str(), 1);
        else
            ::unsetenv(kName);
    }
    ListenSetting(const ListenSetting&) = delete;
    ListenSetting& operator=(const ListenSetting&) = delete;

private:
    static constexpr const char* kName = "ORVANE_HIKDEVICE_ALARM_LISTEN";
    bool hadOne = false;
    std::string before;
};

class HikAlarmTest : public HikPluginTest {
protected:
    HCSDK_AlarmInfo Alarm(uint32_t type, std::initializer_list<int> channels = {}, uint32_t input = 0)
    {
        HCSDK_AlarmInfo alarm;
        std::memset(&alarm, 0, sizeof alarm);
        alarm.alarmType = type;
        alarm.alarmInputNumber = input;
        for (int c : channels)
            alarm.channels[c] = 1;
        return alarm;
    }

    void Raise(const HCSDK_AlarmInfo& alarm)
    {
        ASSERT_GT(sim.RaiseAlarm(kMainAddress, kMainPort, &alarm), 0);
        ASSERT_EQ(0, sim.Flush(5000));
    }

    HostEvents::Message Last(int32_t kind)
    {
        std::lock_guard<std::mutex> guard(events.recorder.Mutex());
        for (auto it = events.messages.rbegin(); it != events.messages.rend(); ++it)
            if (it->kind == kind)
                return *it;
        return HostEvents::Message{-1, -1, {}, 0};
    }

    size_t CountOf(int32_t kind)
    {
        std::lock_guard<std::mutex> guard(events.recorder.Mutex());
        return events.Count(kind);
    }

    bool WaitCount(int32_t kind, size_t n)
    {
        return events.recorder.WaitFor([&] { return events.Count(kind) >= n; }, 10000);
    }
};

TEST_F(HikAlarmTest, VendorAlarmTypesReachTheHostAsKinds)
{
    const int32_t login = LoginMain(11);
    const int32_t alarmChannel = api.SDK_StartListen(login);
    ASSERT_GE(alarmChannel, 0);
    struct Case {
        uint32_t vendorType;
        std::initializer_list<int> channels;
        uint32_t input;
        int32_t kind;
        int32_t length;
        std::vector<int> setBytes;
    } cases[] = {
        {3, {0, 5}, 0, SDK_ALARM_MOTION, 256, {0, 5}},
        // Vendor channel 33 is the first IP channel: host channel 4 after 4 analog ones.
        {2, {2, 35}, 0, SDK_ALARM_VIDEO_LOST, 256, {2, 6}},
        {6, {1}, 0, SDK_ALARM_BLIND, 256, {1}},
        {0, {}, 3, SDK_ALARM_INPUT, 16, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vendorType);
        Raise(Alarm(c.vendorType, c.channels, c.input));
        const auto message = Last(c.kind);
        ASSERT_EQ(c.kind, message.kind);
        EXPECT_EQ(11, message.hostId);
        ASSERT_EQ(c.length, message.length);
        std::vector<uint8_t> expected(static_cast<size_t>(c.length), 0);
        for (int b : c.setBytes)
            expected[static_cast<size_t>(b)] = 1;
        EXPECT_EQ(expected, message.data);
    }

    // Disk alarms carry the disk bytes (error: only the first byte, set when any disk is).
    HCSDK_AlarmInfo disk = Alarm(1);
    disk.disks[1] = 1;
    Raise(disk);
    auto message = Last(SDK_ALARM_DISK_FULL);
    ASSERT_EQ(32, message.length);
    EXPECT_EQ(1, message.data[1]);
    disk.alarmType = 5;
    Raise(disk);
    message = Last(SDK_ALARM_DISK_ERROR);
    ASSERT_EQ(32, message.length);
    EXPECT_EQ(1, message.data[0]);
    EXPECT_EQ(0, message.data[1]);
    disk.alarmType = 4;
    Raise(disk);
    EXPECT_EQ(SDK_ALARM_DISK_UNFORMATTED, Last(SDK_ALARM_DISK_UNFORMATTED).kind);

    // Dropped without a report: an input number beyond 15 and the unhandled vendor types.
    const size_t before = [&] {
        std::lock_guard<std::mutex> guard(events.recorder.Mutex());
        return events.messages.size();
    }();
    Raise(Alarm(0, {}, 16));
    Raise(Alarm(7));
    Raise(Alarm(8));
    Raise(Alarm(40));
    {
        std::lock_guard<std::mutex> guard(events.recorder.Mutex());
        EXPECT_EQ(before, events.messages.size());
    }
    EXPECT_EQ(0, api.SDK_StopListen(login, alarmChannel));
    EXPECT_EQ(SDK_ERR_STOP_LISTEN, api.SDK_StopListen(login, 999));
}

TEST_F(HikAlarmTest, FlagsExpireFiveSecondsAfterTheLastReport)
{
    const int32_t login = LoginMain(12);
    ASSERT_GE(api.SDK_StartListen(login), 0);
    const int64_t t0 = testclock::Now();

    Raise(Alarm(0, {}, 2));            // alarm input 2
    Raise(Alarm(3, {1}));               // motion on channel 1
    Raise(Alarm(2, {3}));               // video lost on channel 3
    Raise(Alarm(5));                    // disk error
    ASSERT_EQ(1u, CountOf(SDK_ALARM_INPUT));
    ASSERT_EQ(1u, CountOf(SDK_ALARM_MOTION));

    testclock::Set(t0 + 3);
    Raise(Alarm(2, {3}));               // the video loss goes on
    ASSERT_EQ(2u, CountOf(SDK_ALARM_VIDEO_LOST));

    // Six seconds after the first reports: input, motion and disk error end; the video loss,
    // reported three seconds ago, stays. Kinds age in one pass, video lost before motion.
    testclock::Set(t0 + 6);
    ASSERT_TRUE(WaitCount(SDK_ALARM_MOTION, 2));
    ASSERT_TRUE(WaitCount(SDK_ALARM_DISK_ERROR, 2));
    auto input = Last(SDK_ALARM_INPUT);
    EXPECT_EQ(16, input.length);
    EXPECT_EQ(std::vector<uint8_t>(16, 0), input.data) << "the end report has every flag clear";
    ASSERT_EQ(2u, CountOf(SDK_ALARM_INPUT));
    EXPECT_EQ(std::vector<uint8_t>(256, 0), Last(SDK_ALARM_MOTION).data);
    auto diskEnd = Last(SDK_ALARM_DISK_ERROR);
    EXPECT_EQ(1, diskEnd.length);
    EXPECT_EQ(0, diskEnd.data[0]);
    EXPECT_EQ(2u, CountOf(SDK_ALARM_VIDEO_LOST)) << "still being reported";

    testclock::Set(t0 + 9);
    ASSERT_TRUE(WaitCount(SDK_ALARM_VIDEO_LOST, 3));
    EXPECT_EQ(std::vector<uint8_t>(256, 0), Last(SDK_ALARM_VIDEO_LOST).data);

    // Disk not formatted leaves no state behind, so nothing ages out for it.
    Raise(Alarm(4));
    testclock::Set(t0 + 20);
    Raise(Alarm(3, {0}));
    testclock::Set(t0 + 26);
    ASSERT_TRUE(WaitCount(SDK_ALARM_MOTION, 4));
    EXPECT_EQ(1u, CountOf(SDK_ALARM_DISK_UNFORMATTED));
}

// The channels a motion report of the host holds set, report by report.
std::vector<std::vector<int>> MotionReports(HostEvents& events)
{
    std::vector<std::vector<int>> reports;
    std::lock_guard<std::mutex> guard(events.recorder.Mutex());
    for (const auto& m : events.messages) {
        if (m.kind != SDK_ALARM_MOTION)
            continue;
        std::vector<int> set;
        for (size_t i = 0; i < m.data.size(); ++i)
            if (m.data[i])
                set.push_back(static_cast<int>(i));
        reports.push_back(set);
    }
    return reports;
}

// An ageing pass reports what it cleared from the state it found; a device report that comes
// while the pass is still reporting follows it, so the host's last word is the device's: a
// motion that starts then is on, not ended by the pass's older array. The host, told of the
// aged alarm input, has the device report motion on channel 1 and waits for the SDK to have
// handed it over, as a host that waits for another thread would.
TEST_F(HikAlarmTest, AVendorAlarmDuringAnAgeingPassReachesTheHostAfterThePass)
{
    const int32_t login = LoginMain(15);
    ASSERT_GE(api.SDK_StartListen(login), 0);
    static struct Probe {
        HostEvents* events = nullptr;
        std::atomic<int> raised{0};
        int flushed = -1;
    } probe;
    probe.events = &events;
    probe.raised = 0;
    probe.flushed = -1;
    ASSERT_EQ(0, api.SDK_SetMessageCallBack([](int32_t kind, int32_t hostId, const void* buffer, int32_t length,
                                               int32_t, void* user) {
        auto* p = static_cast<Probe*>(user);
        HostEvents::Message message{kind, hostId, {}, length};
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        if (bytes && length > 0)
            message.data.assign(bytes, bytes + length);
        const bool inputEnded = kind == SDK_ALARM_INPUT && message.data == std::vector<uint8_t>(16, 0);
        p->events->recorder.Add([&] { p->events->messages.push_back(std::move(message)); });
        if (inputEnded && p->raised.exchange(1) == 0) {
            HCSDK_AlarmInfo motion;
            std::memset(&motion, 0, sizeof motion);
            motion.alarmType = 3;
            motion.channels[1] = 1;
            if (sim.RaiseAlarm(kMainAddress, kMainPort, &motion) > 0)
                p->flushed = sim.Flush(10000);
        }
    }, &probe));
    const int64_t t0 = testclock::Now();
    Raise(Alarm(0, {}, 2)); // alarm input 2
    Raise(Alarm(3, {0}));   // motion on channel 0
    ASSERT_EQ((std::vector<std::vector<int>>{{0}}), MotionReports(events));

    testclock::Set(t0 + 6);
    ASSERT_TRUE(WaitCount(SDK_ALARM_MOTION, 3)) << "the ageing pass and the device's motion report";
    ASSERT_EQ(1, probe.raised.load());
    EXPECT_EQ(0, probe.flushed) << "the device's report waited for the host to finish with the pass";
    EXPECT_EQ((std::vector<std::vector<int>>{{0}, {}, {1}}), MotionReports(events))
        << "channel 0 ages out, then channel 1 starts; the pass's array must not come last";
    EXPECT_EQ(2u, CountOf(SDK_ALARM_INPUT));
}

void OnLoginMessage(int32_t code, const void*, void* user)
{
    auto* events = static_cast<HostEvents*>(user);
    events->recorder.Add([&] { events->loginCallbackCodes.push_back(code); });
}

TEST_F(HikAlarmTest, DeviceRecordsExceptionsAndTheLoginFilter)
{
    const int32_t login = LoginMain(13);
    const uint8_t record[24] = {1, 2, 3};
    ASSERT_EQ(1, sim.RaiseDeviceRecord(kMainAddress, kMainPort, record, sizeof record));
    ASSERT_EQ(0, sim.Flush(5000));
    auto message = Last(SDK_ALARM_VENDOR_RECORD);
    EXPECT_EQ(24, message.length);
    EXPECT_EQ(std::vector<uint8_t>(record, record + 24), message.data);

    ASSERT_EQ(1, sim.RaiseException(kMainAddress, kMainPort, HCSDK_EXCEPTION_PREVIEW, 55));
    ASSERT_EQ(1, sim.RaiseException(kMainAddress, kMainPort, HCSDK_EXCEPTION_PLAYBACK, 66));
    ASSERT_EQ(1, sim.RaiseException(kMainAddress, kMainPort, 0x9999, 1));
    ASSERT_EQ(0, sim.Flush(5000));
    EXPECT_EQ(55, Last(15).length);
    EXPECT_EQ(66, Last(12).length);

    if (login > 0) {
        // With a login callback, vendor records go to it alone, with code 9.
        ASSERT_EQ(0, api.SDK_SetMessCallback_V30(login, OnLoginMessage, &events));
        sim.RaiseDeviceRecord(kMainAddress, kMainPort, record, sizeof record);
        ASSERT_EQ(0, sim.Flush(5000));
        std::lock_guard<std::mutex> guard(events.recorder.Mutex());
        EXPECT_EQ(std::vector<int32_t>{9}, events.loginCallbackCodes);
        EXPECT_EQ(1u, events.Count(SDK_ALARM_VENDOR_RECORD));
    }
    EXPECT_EQ(-1, api.SDK_SetMessCallback_V30(login, nullptr, nullptr));
    EXPECT_EQ(-1, api.SDK_SetMessCallback_V30(0, OnLoginMessage, nullptr));

    // The device drops: the host hears of it through the disconnect callback.
    ASSERT_EQ(1, sim.RaiseException(kMainAddress, kMainPort, HCSDK_EXCEPTION_LINK_LOST, 0));
    ASSERT_EQ(0, sim.Flush(5000));
    std::lock_guard<std::mutex> guard(events.recorder.Mutex());
    ASSERT_EQ(1u, events.disconnects.size());
    EXPECT_EQ(13, events.disconnects[0].first);
}

TEST_F(HikAlarmTest, UnregisteredLoginsReachNobody)
{
    HCSDK_AlarmInfo alarm = Alarm(3, {0});
    // The device is known but nobody logged in through the plug-in: the listener gets it
    // with no login, and the plug-in has no host id for it.
    ASSERT_EQ(1, sim.RaiseAlarm(kMainAddress, kMainPort, &alarm));
    ASSERT_EQ(0, sim.RaiseException(kMainAddress, kMainPort, HCSDK_EXCEPTION_ALARM_LINK_LOST, 0));
    ASSERT_EQ(0, sim.Flush(5000));
    std::lock_guard<std::mutex> guard(events.recorder.Mutex());
    EXPECT_TRUE(events.messages.empty());
    EXPECT_TRUE(events.disconnects.empty());
}

// Anyone who reaches the listener can push: only pushes naming a login of this plug-in and
// coming from that device's address reach the host.
TEST_F(HikAlarmTest, PushesFromOtherThanTheLoggedInDeviceAreDropped)
{
    const int32_t login = LoginMain(14);
    const HCSDK_AlarmInfo alarm = Alarm(3, {0});
    struct Case {
        const char* what;
        const char* from;
        int32_t login;
    } const strangers[] = {{"another address claiming the login", "10.1.2.3", login},
                           {"the device's address with a login never made", kMainAddress, login + 1000},
                           {"no login at all", kMainAddress, -1},
                           {"an empty address", "", login}};
    for (const Case& c : strangers) {
        ASSERT_EQ(1, sim.PushFrom(c.from, c.login, &alarm)) << c.what;
        ASSERT_EQ(0, sim.Flush(5000));
        EXPECT_EQ(0u, CountOf(SDK_ALARM_MOTION)) << c.what;
    }
    ASSERT_EQ(1, sim.PushFrom(kMainAddress, login, &alarm));
    ASSERT_EQ(0, sim.Flush(5000));
    ASSERT_EQ(1u, CountOf(SDK_ALARM_MOTION));
    EXPECT_EQ(14, Last(SDK_ALARM_MOTION).hostId);
}

// With no address configured the listener binds the loopback address, never every interface.
TEST(HikListener, ListensOnTheLoopbackUntilAnAddressIsConfigured)
{
    const ListenSetting listen(":0");  // a port, no address
    PluginApi api = LoadPlugin("libhikdevice.so");
    SimApi sim = LoadSim();
    ASSERT_EQ(0, api.SDK_Init(nullptr, 0, nullptr));
    sim.ClearCallLog();
    ASSERT_EQ(0, api.SDK_SetMessageCallBack([](int32_t, int32_t, const void*, int32_t, int32_t, void*) {}, nullptr));
    const std::string log = sim.Log();
    EXPECT_NE(std::string::npos, log.find("NET_DVR_StartListen_V30 address=127.0.0.1 port=0 bound=127.0.0.1:")) << log;
    EXPECT_EQ(0, api.SDK_CleanUp());
}

TEST(HikListener, AFailedListenerKeepsAlarmsFromTheHost)
{
    const ListenSetting listen("127.0.0.1:0");
    PluginApi api = LoadPlugin("libhikdevice.so");
    SimApi sim = LoadSim();
    ASSERT_EQ(0, api.SDK_Init(nullptr, 0, nullptr));
    sim.FailNext("NET_DVR_StartListen_V30", 72);
    EXPECT_EQ(SDK_ERR_LISTENER, api.SDK_SetMessageCallBack([](int32_t, int32_t, const void*, int32_t, int32_t, void*) {
        ADD_FAILURE() << "no alarm may reach the host";
    }, nullptr));
    sim.FailNext("NET_DVR_SetDVRMessageCallBack_V30", 17);
    EXPECT_EQ(SDK_ERR_MESSAGE_HOOK, api.SDK_SetMessageCallBack(nullptr, nullptr));
    sim.FailNext("NET_DVR_Cleanup", 3);
    EXPECT_EQ(SDK_ERR_CLEANUP, api.SDK_CleanUp());
    EXPECT_EQ(0, api.SDK_CleanUp());

    // A listener that will not stop is reported by the clean-up, which still shuts down.
    ASSERT_EQ(0, api.SDK_Init(nullptr, 0, nullptr));
    ASSERT_EQ(0, api.SDK_SetMessageCallBack([](int32_t, int32_t, const void*, int32_t, int32_t, void*) {}, nullptr));
    sim.FailNext("NET_DVR_StopListen_V30", 44);
    EXPECT_EQ(SDK_ERR_CLEANUP_LISTENER, api.SDK_CleanUp());
}

// With no thread to be had, the exports that start one report the failure (-1) instead of
// letting the thread library's exception end the host.
TEST(HikThreads, ExportsThatStartAThreadFailWhenNoneCanBeHad)
{
    const ListenSetting listen("127.0.0.1:0");
    PluginApi api = LoadPlugin("libhikdevice.so");
    LoadSim();
    // Out of threads before anything ran, the vendor's start-up already fails, and so does ours.
    KELMAR_EXPECT_ZERO_WHERE_NO_THREAD_STARTS([&] { return api.SDK_Init(nullptr, 0, nullptr) < 0 ? 0 : 1; })
        << "SDK_Init with the vendor's threads missing";

    // The vendor up already (its threads made before the limit), only our own poller is
    // missing: the start-up fails with -1 all the same.
    void* vendor = ::dlopen((ProgramFolder() + "libhcnetsdk.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, vendor);
    auto vendorInit = reinterpret_cast<HCBOOL (*)()>(::dlsym(vendor, "NET_DVR_Init"));
    auto vendorCleanup = reinterpret_cast<HCBOOL (*)()>(::dlsym(vendor, "NET_DVR_Cleanup"));
    ASSERT_TRUE(vendorInit && vendorCleanup);
    ASSERT_TRUE(vendorInit());
    KELMAR_EXPECT_ZERO_WHERE_NO_THREAD_STARTS([&] { return api.SDK_Init(nullptr, 0, nullptr) == -1 ? 0 : 1; })
        << "SDK_Init without its position poller";
    ASSERT_TRUE(vendorCleanup());
    ::dlclose(vendor);

    ASSERT_EQ(0, api.SDK_Init(nullptr, 0, nullptr));
    KELMAR_EXPECT_ZERO_WHERE_NO_THREAD_STARTS([&] {
        return api.SDK_SetMessageCallBack([](int32_t, int32_t, const void*, int32_t, int32_t, void*) {}, nullptr) == -1
                   ? 0
                   : 1;
    }) << "SDK_SetMessageCallBack without its dispatcher thread";
    EXPECT_EQ(0, api.SDK_CleanUp());
}

} // namespace
