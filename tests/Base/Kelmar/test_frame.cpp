// The plug-in frame on its own: worker thread, logger, dispatcher tables, alarm ageing and
// hikdevice's channel numbering over the dispatcher's login records.
#include "HikChannels.h"
#include "Logger.h"
#include "NoThreadsLeft.h"
#include "PlusCallBack.h"
#include "TestClock.h"
#include "ThreadBase.h"
#include "ThreadSignalStack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

using namespace kelmar;

namespace {

class CountingThread : public ThreadBase {
public:
    explicit CountingThread(int32_t result, int limit = -1) : result_(result), limit_(limit) {}
    ~CountingThread() override { Stop(); }
    int32_t Run() override
    {
        const int step = ++steps;
        return (limit_ > 0 && step >= limit_) ? -1 : result_;
    }
    std::atomic<int> steps{0};

private:
    int32_t result_;
    int limit_;
};

template <typename Pred>
bool WaitUntil(Pred pred, int ms = 10000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(ThreadBase, StepResultsPaceEndAndRestart)
{
    CountingThread fast(1);
    EXPECT_TRUE(fast.Start());
    // Counted, not timed: a thousand steps went by without a single pause.
    EXPECT_TRUE(WaitUntil([&] { return fast.steps.load() > 1000; }));
    EXPECT_TRUE(fast.Stop());
    EXPECT_EQ(fast.Pauses(), 0) << "a positive result steps at once";
    EXPECT_FALSE(fast.IsRunning());
    EXPECT_TRUE(fast.StopRequested());

    testing::internal::CaptureStdout();
    CountingThread ending(0, 3);
    ending.Start();
    EXPECT_TRUE(WaitUntil([&] { return !ending.IsRunning(); }));
    EXPECT_EQ(3, ending.steps.load());
    EXPECT_EQ(2, ending.Pauses()) << "a pause after each 0, none after the ending result";
    EXPECT_TRUE(ending.Stop()) << "stopping a thread that ended by itself returns at once";
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("exit because of return value!"));
    EXPECT_NE(std::string::npos, out.find("thread exit: "));
    // Restartable after it ended.
    ending.Start();
    EXPECT_TRUE(WaitUntil([&] { return ending.steps.load() >= 4; }));
    ending.Stop();
    EXPECT_TRUE(ending.Terminate()) << "idle: nothing to do";
}

// The plug-in's worker thread has a signal stack of its own, where the host's crash handler can
// still run after a stack overflow.
// A thread that cannot be had is a failed start, not an exception out of the plug-in: the
// object stays stopped, and once threads can be had again it starts as ever.
TEST(ThreadBase, AStartWithNoThreadToBeHadFailsAndLeavesTheObjectStopped)
{
    KELMAR_EXPECT_ZERO_WHERE_NO_THREAD_STARTS([] {
        CountingThread worker(0);
        if (worker.Start())
            return 1;
        if (worker.IsRunning() || !worker.StopRequested())
            return 2;
        if (!worker.Stop())
            return 3;
        // Lift the limit again (the soft one only, which any user may raise up to its hard one).
        struct rlimit limit {};
        ::getrlimit(RLIMIT_NPROC, &limit);
        limit.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NPROC, &limit) != 0)
            return 4;
        if (!worker.Start() || !WaitUntil([&] { return worker.steps.load() > 0; }))
            return 5;
        worker.Stop();
        return 0;
    }) << "1: Start reported success, 2: left marked running, 3: Stop failed, "
          "5: no start once threads could be had again";
}

TEST(ThreadBase, TheWorkerThreadHasItsOwnSignalStack)
{
    class StackProbe : public ThreadBase {
    public:
        StackProbe() : ThreadBase(0) {}
        ~StackProbe() override { Stop(); }
        int32_t Run() override
        {
            stack_t current{};
            ::sigaltstack(nullptr, &current);
            bytes = current.ss_flags & SS_DISABLE ? 0 : current.ss_size;
            done = true;
            return -1;
        }
        std::atomic<std::size_t> bytes{0};
        std::atomic<bool> done{false};
    } probe;
    ASSERT_TRUE(probe.Start());
    ASSERT_TRUE(WaitUntil([&] { return probe.done.load(); }));
    EXPECT_EQ(orvane::kThreadSignalStackBytes, probe.bytes.load());
}

TEST(Logger, OnlyLevelFourPrintsAndOnlyWithSwitchTwo)
{
    Logger::Instance().SetLevel(4);
    struct Case {
        int32_t printSwitch;
        int32_t level;
        bool printed;
    } cases[] = {{2, 4, true}, {2, 3, false}, {2, 5, false}, {0, 4, false}, {1, 4, false}, {3, 4, false}};
    for (const Case& c : cases) {
        SetPrintSwitch(c.printSwitch);
        testing::internal::CaptureStdout();
        KLOG(c.level, "value %d", 42);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.printed ? "[Kelmar]value 42\n" : "", out) << c.printSwitch << "/" << c.level;
    }
    SetPrintSwitch(2);
    testing::internal::CaptureStdout();
    KLOG(LOG_FATAL, "%s", std::string(600, 'z').c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string("[Kelmar]") + std::string(511, 'z') + "\n", out) << "cut at 511 characters";
}

struct Host {
    struct Call {
        int32_t kind, hostId, length;
        std::vector<uint8_t> data;
    };
    std::vector<Call> messages;
    std::vector<std::pair<int32_t, intptr_t>> disconnects;
    std::vector<int32_t> loginCodes;
    std::vector<SDK_PositionRecord> positions;
    std::vector<std::pair<int32_t, int32_t>> plainPositions;
    std::vector<int32_t> dataTypes;
};

void OnMessage(int32_t kind, int32_t hostId, const void* buffer, int32_t length, int32_t, void* user)
{
    Host::Call call{kind, hostId, length, {}};
    if (buffer)
        call.data.assign(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + length);
    static_cast<Host*>(user)->messages.push_back(call);
}
void OnDisconnect(int32_t hostId, intptr_t value, void* user)
{
    static_cast<Host*>(user)->disconnects.emplace_back(hostId, value);
}
void OnLogin(int32_t code, const void*, void* user)
{
    static_cast<Host*>(user)->loginCodes.push_back(code);
}
void OnStream(int32_t kind, const void* record, void* user)
{
    auto* host = static_cast<Host*>(user);
    if (kind == SDK_STREAM_POSITION)
        host->positions.push_back(*static_cast<const SDK_PositionRecord*>(record));
    else
        host->dataTypes.push_back(static_cast<const SDK_StreamRecord*>(record)->dataType);
}
void OnPlainPosition(int32_t, int32_t total, int32_t position, void* user)
{
    static_cast<Host*>(user)->plainPositions.emplace_back(total, position);
}

class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        d = PlusCallBack::Instance();
        d->SetMessageCallback(OnMessage, &host);
        d->SetDisconnectCallback(OnDisconnect, &host);
    }
    void TearDown() override { PlusCallBack::DestroyInstance(); }

    void Login(int32_t loginHandle, int32_t hostId)
    {
        LoginInfo info;
        info.hostId = hostId;
        info.loginHandle = loginHandle;
        d->AddLogin(info);
    }

    PlusCallBack* d = nullptr;
    Host host;
};

TEST_F(Dispatcher, MessageAndDisconnectRoutingFollowsTheLoginCallbacks)
{
    Login(1, 10);  // no login callback
    Login(2, 20);  // a login callback
    Login(3, 30);  // a login callback that silences the login
    Login(4, 0);   // a record without a host id
    d->RegisterLoginCallback(2, OnLogin, &host);
    d->RegisterLoginCallback(3, nullptr, nullptr);
    const uint8_t flags[16] = {1};
    struct Case {
        int32_t kind, login;
        size_t messages, loginCodes;
    } cases[] = {
        {2, 1, 1, 0}, {2, 2, 1, 0}, {2, 3, 0, 0}, {2, 4, 0, 0}, {2, 99, 0, 0},
        {18, 1, 1, 0}, {18, 2, 0, 1}, {18, 3, 0, 0}, {0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "@" + std::to_string(c.login));
        host = Host{};
        d->DispatchMessage(c.kind, c.login, flags, 16);
        EXPECT_EQ(c.messages, host.messages.size());
        EXPECT_EQ(c.loginCodes, host.loginCodes.size());
        if (c.loginCodes) {
            EXPECT_EQ(9, host.loginCodes[0]);
        }
    }
    host = Host{};
    for (int32_t login : {1, 2, 3, 4, 99})
        d->OnDisconnect(login);
    ASSERT_EQ(2u, host.disconnects.size());
    EXPECT_EQ(std::make_pair(10, intptr_t(0)), host.disconnects[0]);
    EXPECT_EQ(20, host.disconnects[1].first);
    EXPECT_EQ(reinterpret_cast<intptr_t>(&OnLogin), host.disconnects[1].second);

    d->SetMessageCallback(nullptr, nullptr);
    EXPECT_FALSE(d->DispatchMessage(2, 1, flags, 16));
}

// A vendor record for a login with its own callback reaches that callback with the record's
// length and the user value registered with it, never the message callback's.
TEST_F(Dispatcher, VendorRecordsReachTheLoginCallbackWithLengthAndItsUserValue)
{
    Login(2, 20);
    static struct Seen {
        int32_t code = -1;
        SDK_StreamRecord record{};
        std::vector<uint8_t> bytes;
        int calls = 0;
        int foreignUser = 0;
    } seen;
    // The callback is a plain function and so reaches its record through a static, which a
    // repeated run would find holding the previous run's call.
    seen = Seen{};
    d->RegisterLoginCallback(2, [](int32_t code, const void* buffer, void* user) {
        if (user != &seen) {
            ++seen.foreignUser;
            return;
        }
        auto* s = &seen;
        ++s->calls;
        s->code = code;
        s->record = *static_cast<const SDK_StreamRecord*>(buffer);
        s->bytes.assign(s->record.data, s->record.data + s->record.length);
    }, &seen);
    const uint8_t record[24] = {7, 8, 9};
    d->DispatchMessage(SDK_ALARM_VENDOR_RECORD, 2, record, sizeof record);
    EXPECT_EQ(0, seen.foreignUser) << "another user value came";
    ASSERT_EQ(1, seen.calls) << "the registered user value came back";
    EXPECT_EQ(9, seen.code);
    EXPECT_EQ(20, seen.record.hostHandle);
    EXPECT_EQ(SDK_ALARM_VENDOR_RECORD, seen.record.dataType);
    EXPECT_EQ(24, seen.record.length);
    EXPECT_EQ(std::vector<uint8_t>(record, record + 24), seen.bytes);
    EXPECT_TRUE(host.messages.empty());
}

// The ageing reports are made with no dispatcher lock held: a host callback that waits for
// another thread using the login table (a login, a logout, an alarm of a vendor thread) goes on.
TEST_F(Dispatcher, AgeingReportsAreMadeOutsideTheLoginLock)
{
    Login(1, 10);
    const int64_t t0 = 1'700'000'000;
    testclock::Set(t0);
    uint8_t input[16] = {};
    input[1] = 1;
    d->UpdateAlarmState(1, SDK_ALARM_INPUT, input, 16);
    struct Probe {
        PlusCallBack* d;
        std::vector<int32_t> seenByOtherThread;
        int reports = 0;
        std::future<int32_t> other; // kept past the callback: its end waits for the thread
    } probe{d, {}, 0, {}};
    d->SetMessageCallback([](int32_t, int32_t, const void*, int32_t, int32_t, void* user) {
        auto* p = static_cast<Probe*>(user);
        ++p->reports;
        p->other = std::async(std::launch::async, [p] { return p->d->HostIdOf(1); });
        // Generous: with the lock held here the other thread could not finish at all.
        if (p->other.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
            p->seenByOtherThread.push_back(p->other.get());
    }, &probe);
    d->AgeAlarms(t0 + 6);
    ASSERT_EQ(1, probe.reports);
    EXPECT_EQ(std::vector<int32_t>{10}, probe.seenByOtherThread);
}

TEST_F(Dispatcher, AlarmFlagsAgeOutAfterFiveSeconds)
{
    Login(1, 10);
    const int64_t t0 = 1'700'000'000;
    testclock::Set(t0);
    uint8_t input[16] = {};
    input[3] = 1;
    d->UpdateAlarmState(1, SDK_ALARM_INPUT, input, 16);
    uint8_t lost[256] = {};
    lost[7] = 1;
    d->UpdateAlarmState(1, SDK_ALARM_VIDEO_LOST, lost, 256);
    d->UpdateAlarmState(1, SDK_ALARM_DISK_FULL, nullptr, 1);
    d->UpdateAlarmState(1, SDK_ALARM_DISK_UNFORMATTED, lost, 32);

    d->AgeAlarms(t0 + 5);
    EXPECT_TRUE(host.messages.empty()) << "five seconds is not yet more than five";
    testclock::Set(t0 + 3);
    d->UpdateAlarmState(1, SDK_ALARM_VIDEO_LOST, lost, 256); // still lost
    d->AgeAlarms(t0 + 6);
    ASSERT_EQ(2u, host.messages.size());
    EXPECT_EQ(SDK_ALARM_INPUT, host.messages[0].kind);
    EXPECT_EQ(std::vector<uint8_t>(16, 0), host.messages[0].data);
    EXPECT_EQ(10, host.messages[0].hostId);
    EXPECT_EQ(SDK_ALARM_DISK_FULL, host.messages[1].kind);
    EXPECT_EQ(1, host.messages[1].length);
    EXPECT_EQ(0, host.messages[1].data[0]);
    d->AgeAlarms(t0 + 7);
    EXPECT_EQ(2u, host.messages.size()) << "an ended alarm is reported once";
    d->AgeAlarms(t0 + 9);
    ASSERT_EQ(3u, host.messages.size());
    EXPECT_EQ(SDK_ALARM_VIDEO_LOST, host.messages[2].kind);
    EXPECT_EQ(256, host.messages[2].length);

    // Two flags of one kind: the report after one expires still shows the other.
    testclock::Set(t0 + 20);
    uint8_t motion[256] = {};
    motion[5] = 1;
    d->UpdateAlarmState(1, SDK_ALARM_MOTION, motion, 256);
    testclock::Set(t0 + 23);
    motion[2] = 1;
    d->UpdateAlarmState(1, SDK_ALARM_MOTION, motion, 3); // a report covering channels 0 to 2
    d->AgeAlarms(t0 + 26);
    ASSERT_EQ(4u, host.messages.size());
    EXPECT_EQ(SDK_ALARM_MOTION, host.messages[3].kind);
    EXPECT_EQ(0, host.messages[3].data[5]);
    EXPECT_EQ(1, host.messages[3].data[2]);

    d->AgeAlarms(t0 + 29);
    ASSERT_EQ(5u, host.messages.size());
    EXPECT_EQ(std::vector<uint8_t>(256, 0), host.messages[4].data);

    // A silenced login ages without reports; a removed login leaves nothing to age.
    Login(2, 20);
    d->RegisterLoginCallback(2, nullptr, nullptr);
    d->UpdateAlarmState(2, SDK_ALARM_INPUT, input, 16);
    d->AgeAlarms(t0 + 60);
    EXPECT_EQ(5u, host.messages.size());
    d->RemoveLogin(1);
    d->UpdateAlarmState(1, SDK_ALARM_INPUT, input, 16);
    d->AgeAlarms(t0 + 120);
    EXPECT_EQ(5u, host.messages.size());
}

TEST_F(Dispatcher, RetiredEntriesStayAddressableForTenSeconds)
{
    const int64_t t0 = 1'700'000'000;
    testclock::Set(t0);
    LiveEntry* first = d->AddLive(100, 1, nullptr, OnStream, &host);
    LiveEntry* second = d->AddLive(200, 2, nullptr, OnStream, &host);
    EXPECT_EQ(first, d->AddLive(101, 1, nullptr, OnStream, &host)) << "overwritten in place";
    const uint8_t bytes[4] = {0, 0, 1, 9};
    d->OnLiveData(first, 1, bytes, 4);
    d->OnLiveData(first, 7, bytes, 4);
    EXPECT_EQ(std::vector<int32_t>{1}, host.dataTypes);
    d->RetireLive(1);
    d->OnLiveData(first, 2, bytes, 4); // a late buffer for a stopped stream: dropped safely
    EXPECT_EQ(1u, host.dataTypes.size());
    testclock::Set(t0 + 10);
    d->RetireLive(2);
    d->OnLiveData(first, 2, bytes, 4); // still addressable after 10 seconds
    EXPECT_EQ(2u, d->LiveEntryCount());
    testclock::Set(t0 + 15);
    d->RetireLive(3); // erases entry 1 (retired 15 s ago); entry 2 was retired 5 s ago
    EXPECT_EQ(1u, d->LiveEntryCount());
    d->OnLiveData(second, 2, bytes, 4); // the kept one is still addressable
    EXPECT_EQ(1u, host.dataTypes.size());
    testclock::Set(t0 + 21);
    d->RetireLive(3); // entry 2, retired 11 s ago, goes too
    EXPECT_EQ(0u, d->LiveEntryCount());

    d->AddPlaybackData(300, 30, nullptr, OnStream, 0, nullptr, OnStream, &host);
    PlaybackRequest request;
    request.hostHandle = 300;
    request.playbackHandle = 30;
    d->SavePlaybackRequest(request);
    d->OnPlaybackPosition(30, 100, 50);
    ASSERT_EQ(1u, host.positions.size());
    EXPECT_EQ(12, host.positions[0].size);
    EXPECT_EQ(300, host.positions[0].hostHandle);
    EXPECT_EQ(50, host.positions[0].position);
    d->OnPlaybackPosition(30, 0, 0); // a zero total reports no progress instead of dividing by it
    EXPECT_EQ(0, host.positions[1].position);
    d->RetirePlayback(300);
    EXPECT_FALSE(d->GetPlaybackRequest(300, nullptr));
    host.dataTypes.clear();
    d->OnPlaybackData(30, 2, bytes, 4);
    EXPECT_TRUE(host.dataTypes.empty());
    EXPECT_EQ(1u, d->PlaybackEntryCount()) << "a retired entry stays for ten seconds";
    testing::internal::CaptureStdout();
    d->OnPlaybackData(31, 2, bytes, 4);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("OnPlayBackData fail to find playbackHandle = 31"));

    d->AddPlaybackData(400, 40, OnPlainPosition, nullptr, 0, nullptr, nullptr, &host);
    d->OnPlaybackPosition(40, 100, 70);
    ASSERT_EQ(1u, host.plainPositions.size());
    EXPECT_EQ(std::make_pair(100, 70), host.plainPositions[0]);
    testclock::Set(t0 + 32);
    d->RetirePlayback(500); // entry 30 was retired 11 s ago: erased; entry 40 stays
    EXPECT_EQ(1u, d->PlaybackEntryCount());
    d->OnPlaybackPosition(40, 100, 80);
    EXPECT_EQ(2u, host.plainPositions.size());
}

int32_t OnTalk(int32_t hostHandle, const uint8_t*, int32_t length, void* user)
{
    static_cast<Host*>(user)->dataTypes.push_back(hostHandle);
    return length;
}

TEST_F(Dispatcher, TalkAudioOnlyWithTheDeviceFlag)
{
    d->AddTalk(5, 50, OnTalk, &host);
    const int32_t words[3] = {1, 2, 3};
    d->AddTalkFormat(50, words, std::make_unique<uint8_t[]>(2048));
    const uint8_t pcm[1280] = {};
    EXPECT_EQ(1280, d->OnTalkData(50, pcm, 1280, 1));
    EXPECT_EQ(0, d->OnTalkData(50, pcm, 1280, 0));
    EXPECT_EQ(0, d->OnTalkData(51, pcm, 1280, 1));
    d->RemoveTalk(50);
    EXPECT_EQ(1280, d->OnTalkData(50, pcm, 1280, 1)) << "the talk entry outlives its format entry";
    EXPECT_EQ(std::vector<int32_t>({5, 5}), host.dataTypes);
}

TEST_F(Dispatcher, ChannelNumberingAnalogFirstThenIp)
{
    LoginInfo info;
    info.hostId = 1;
    info.loginHandle = 8;
    info.analogCount = 4;
    info.firstAnalog = 1;
    info.ipCount = 8;
    info.firstIp = 33;
    d->AddLogin(info);
    struct Case {
        int32_t login, host, vendor;
    } toVendor[] = {{8, 0, 1}, {8, 3, 4}, {8, 4, 33}, {8, 11, 40}, {8, 12, 0}, {8, -1, 0}, {9, 5, 6}};
    for (const Case& c : toVendor)
        EXPECT_EQ(c.vendor, hik::VendorChannel(c.login, c.host)) << c.login << "/" << c.host;
    struct Back {
        int32_t login, vendorIndex, host;
    } toHost[] = {{8, 0, 0}, {8, 32, 32}, {8, 33, 4}, {8, 40, 11}, {9, 40, 40}};
    for (const Back& c : toHost)
        EXPECT_EQ(c.host, hik::HostChannel(c.login, c.vendorIndex)) << c.login << "/" << c.vendorIndex;
}

} // namespace
