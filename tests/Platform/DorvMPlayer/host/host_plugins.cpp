// The player manager hosting plug-ins: the stream's first bytes choose the plug-in, settings
// made before it is known reach it when it is bound, calls and callbacks reach the right
// port, and a port is never released while it is fed or while a callback for it runs.
#include "FakePlaySDK.h"
#include "IDorvMPlayer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::string ProgramDir()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    path[n > 0 ? n : 0] = '\0';
    std::string full(path);
    return full.substr(0, full.rfind('/'));
}

// One fake plug-in, opened by the test beside the manager (the same loaded library).
struct Fake {
    explicit Fake(const char* name)
    {
        handle = dlopen((ProgramDir() + "/lib" + name + ".so").c_str(), RTLD_NOW);
        read = reinterpret_cast<decltype(read)>(dlsym(handle, "FakePlaySDK_Read"));
        reset = reinterpret_cast<decltype(reset)>(dlsym(handle, "FakePlaySDK_Reset"));
        delay = reinterpret_cast<decltype(delay)>(dlsym(handle, "FakePlaySDK_SetInputDelay"));
        holdInputs = reinterpret_cast<decltype(holdInputs)>(dlsym(handle, "FakePlaySDK_HoldInputs"));
        feedsInside = reinterpret_cast<decltype(feedsInside)>(dlsym(handle, "FakePlaySDK_FeedsInside"));
        draw = reinterpret_cast<decltype(draw)>(dlsym(handle, "FakePlaySDK_Draw"));
        fileEvent = reinterpret_cast<decltype(fileEvent)>(dlsym(handle, "FakePlaySDK_FileEvent"));
    }
    FakeLog Log() const
    {
        FakeLog log;
        read(&log);
        return log;
    }
    void* handle = nullptr;
    void (*read)(FakeLog*) = nullptr;
    void (*reset)() = nullptr;
    void (*delay)(int) = nullptr;
    void (*holdInputs)(int) = nullptr;
    int (*feedsInside)() = nullptr;
    int (*draw)(int32_t, uintptr_t) = nullptr;
    int (*fileEvent)(int32_t, int) = nullptr;
};

Fake& Hik()
{
    static Fake fake("hikplayer");
    return fake;
}
Fake& Qx()
{
    static Fake fake("qxplayer");
    return fake;
}
Fake& Dh()
{
    static Fake fake("dhplayer");
    return fake;
}

std::vector<uint8_t> HikStart(const std::string& tail, const char* magic = "OVHK")
{
    // The 40-byte head and the tail in one allocation of their whole size.
    std::vector<uint8_t> bytes(40 + tail.size(), 0);
    std::copy(magic, magic + 4, bytes.begin());
    bytes[4] = 1;
    std::copy(tail.begin(), tail.end(), bytes.begin() + 40);
    return bytes;
}

std::vector<uint8_t> Raw(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

class PlayerHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (Fake* fake : {&Hik(), &Qx(), &Dh()}) {
            ASSERT_NE(fake->handle, nullptr) << dlerror();
            fake->reset();
        }
        ASSERT_EQ(InitDorvMPlayer(), 0);
        manager = CreateDorvMPlayer();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(manager->Init(), 0);
    }
    void TearDown() override
    {
        manager->Uninit();
        DestroyDorvMPlayer(manager);
        UninitDorvMPlayer();
    }

    // A live stream port playing into the window.
    int OpenLive(DorvWindowHandle window)
    {
        const int port = manager->GetPort(1, 0, 0, 0);
        EXPECT_GE(port, 0);
        EXPECT_NE(manager->OpenStream(port, 0, 0x200000, 2), 0);
        EXPECT_NE(manager->Play(port, window, 0), 0);
        return port;
    }
    int Feed(int port, const std::vector<uint8_t>& bytes)
    {
        return manager->InputData(port, bytes.data(), 0, static_cast<int>(bytes.size()));
    }

    IDorvMPlayer* manager = nullptr;
};

TEST_F(PlayerHost, StreamStartChoosesThePlugin)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> first;
        Fake* plugin;
    };
    const Case cases[] = {
        {"hik stream header", HikStart("\x01\x02"), &Hik()},
        {"hik network stream header", HikStart("\x01\x02", "IMKH"), &Hik()},
        {"qx frames", Raw("QXAV frame"), &Qx()},
        {"dh frames", Raw("DHAV frame"), &Dh()},
        {"annex b, long start code", Raw(std::string("\0\0\0\x01\x67", 5)), &Qx()},
        {"annex b, short start code", Raw(std::string("\0\0\x01\x67", 4)), &Qx()},
    };
    for (const Case& c : cases) {
        for (Fake* fake : {&Hik(), &Qx(), &Dh()})
            fake->reset();
        const int port = OpenLive(0x1234);
        EXPECT_NE(Feed(port, c.first), 0) << c.name;
        for (Fake* fake : {&Hik(), &Qx(), &Dh()}) {
            const FakeLog log = fake->Log();
            if (fake == c.plugin) {
                ASSERT_EQ(log.ports.size(), 1u) << c.name;
                EXPECT_EQ(log.ports[0].inputs, std::vector<std::vector<uint8_t>>{c.first}) << c.name;
            } else {
                EXPECT_TRUE(log.ports.empty()) << c.name;
            }
        }
        manager->FreePort(port);
    }
}

TEST_F(PlayerHost, BytesThatNameNoPluginAreRefusedUntilAStreamStarts)
{
    const int port = OpenLive(0x1234);
    // Too short for a hik header, unknown bytes, a lone byte: refused, nothing bound.
    EXPECT_EQ(Feed(port, Raw("OVHK short")), 0);
    EXPECT_EQ(Feed(port, Raw("IMKH short")), 0);
    EXPECT_EQ(Feed(port, Raw("garbage!")), 0);
    EXPECT_EQ(Feed(port, Raw("x")), 0);
    EXPECT_TRUE(Hik().Log().ports.empty());
    EXPECT_TRUE(Qx().Log().ports.empty());
    const std::vector<uint8_t> stream = HikStart("payload");
    EXPECT_NE(Feed(port, stream), 0);
    EXPECT_NE(Feed(port, stream), 0);
    ASSERT_EQ(Hik().Log().ports.size(), 1u);
    EXPECT_EQ(Hik().Log().ports[0].inputs.size(), 2u);
    // Input on a port that is not a stream port is refused.
    const int idle = manager->GetPort(1, 0, 0, 0);
    EXPECT_EQ(Feed(idle, stream), 0);
}

TEST_F(PlayerHost, SettingsMadeBeforeThePluginIsKnownReachItWhenBound)
{
    const int port = manager->GetPort(1, 0, 0, 0);
    ASSERT_NE(manager->OpenStream(port, 0, 0x200000, 2), 0);
    manager->SetIvsShow(port, 1, 1);
    manager->SetIvsShow(port, 14, 1);
    manager->SetDrawCallback(port, [](int, void*, void*) {}, nullptr);
    EXPECT_NE(manager->Play(port, 0x4242, 0), 0);
    EXPECT_NE(manager->OpenSound(port), 0);
    EXPECT_EQ(manager->SetVolume(port, 30000), 0);
    manager->SetColor(port, 10, 20, 30, 40);
    EXPECT_NE(Feed(port, HikStart("x")), 0);

    const FakeLog log = Hik().Log();
    ASSERT_EQ(log.ports.size(), 1u);
    const FakePort& p = log.ports[0];
    EXPECT_EQ(p.calls,
              (std::vector<std::string>{"GetFreePort", "SetStreamOpenMode", "OpenStream", "RigisterDrawFun",
                                        "SetIvsEnable", "SetIvsEnable", "Play", "PlaySound", "SetVolume",
                                        "AdjustColor", "InputData"}));
    EXPECT_EQ(p.openMode, 0);
    EXPECT_EQ(p.bufferSize, 0x200000);
    EXPECT_EQ(p.window, 0x4242u);
    EXPECT_TRUE(p.sound);
    EXPECT_EQ(p.volume, 30000);
    EXPECT_EQ(p.colour, (std::vector<int32_t>{10, 20, 30, 40}));
    EXPECT_EQ(p.overlays, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {14, 1}}));

    // Once bound, calls go straight through.
    EXPECT_EQ(manager->GetVolume(port), 30000);
    int w = 0;
    int h = 0;
    manager->GetPictureSize(port, &w, &h);
    EXPECT_EQ(w, 352);
    EXPECT_EQ(h, 288);
    EXPECT_NE(manager->CapturePicture(port, "/nonexistent/x.bmp", 1), 0);
    EXPECT_EQ(manager->GetCurrentTime(port), 1700000000);
}

TEST_F(PlayerHost, ClosingGivesThePluginPortBackAndThePortCanOpenAgain)
{
    const int port = OpenLive(0x99);
    ASSERT_NE(Feed(port, Raw("QXAV one")), 0);
    manager->ClearStream(port);
    manager->Stop(port);
    manager->CloseStream(port);
    FakeLog log = Qx().Log();
    ASSERT_EQ(log.ports.size(), 1u);
    EXPECT_TRUE(log.ports[0].released);
    const std::vector<std::string> tail(log.ports[0].calls.end() - 5, log.ports[0].calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"ResetSourceBuffer", "Stop", "Stop", "CloseStream", "ReleasePort"}));
    EXPECT_EQ(Feed(port, Raw("QXAV two")), 0);  // closed

    // The same port streams again, through a new plug-in port.
    ASSERT_NE(manager->OpenStream(port, 0, 0x100000, 2), 0);
    ASSERT_NE(manager->Play(port, 0x99, 0), 0);
    ASSERT_NE(Feed(port, Raw("DHAV three")), 0);
    EXPECT_EQ(Dh().Log().ports.size(), 1u);
    manager->FreePort(port);
    EXPECT_TRUE(Dh().Log().ports[0].released);
    EXPECT_EQ(Feed(port, Raw("DHAV four")), 0);
}

struct DrawSeen {
    std::atomic<int> count{0};
    std::atomic<int> port{-1};
    std::atomic<uintptr_t> context{0};
};

void RecordDraw(int port, void* context, void* user)
{
    auto* s = static_cast<DrawSeen*>(user);
    s->port = port;
    s->context = reinterpret_cast<uintptr_t>(context);
    ++s->count;
}

// The plug-ins keep one draw user value for all their ports: a picture must still reach the
// hook of the port it was drawn on.
TEST_F(PlayerHost, DrawHookReachesTheHostPortItWasDrawnOn)
{
    DrawSeen seenFirst;
    DrawSeen seenSecond;
    const int first = OpenLive(0x10);
    const int second = OpenLive(0x20);
    const int third = OpenLive(0x30);
    manager->SetDrawCallback(first, &RecordDraw, &seenFirst);
    manager->SetDrawCallback(second, &RecordDraw, &seenSecond);
    ASSERT_NE(Feed(first, HikStart("a")), 0);
    ASSERT_NE(Feed(second, HikStart("b")), 0);
    ASSERT_NE(Feed(third, HikStart("c")), 0);
    const FakeLog log = Hik().Log();
    ASSERT_EQ(log.ports.size(), 3u);
    EXPECT_EQ(Hik().draw(log.ports[0].port, 0x10), 1);
    EXPECT_EQ(seenFirst.count.load(), 1);
    EXPECT_EQ(seenFirst.port.load(), first);
    EXPECT_EQ(seenFirst.context.load(), 0x10u);
    EXPECT_EQ(seenSecond.count.load(), 0);
    EXPECT_EQ(Hik().draw(log.ports[1].port, 0x20), 1);
    EXPECT_EQ(seenSecond.count.load(), 1);
    EXPECT_EQ(seenSecond.port.load(), second);
    EXPECT_EQ(Hik().draw(log.ports[2].port, 0x30), 0);  // no hook on the third

    // After the port is freed, a late picture of the library reaches nobody.
    manager->FreePort(second);
    Hik().draw(log.ports[1].port, 0x20);
    EXPECT_EQ(seenSecond.count.load(), 1);
}

// Orders a call that must wait for something running on another thread: the call is made
// while that runs, every run; what runs lets go once the call has returned (a call that does
// not wait returns at once) or, for a call that waits as it should, a second after it began.
struct WhileRunning {
    std::mutex mutex;
    std::condition_variable changed;
    bool running = false;
    bool calling = false;
    bool returned = false;

    // The running side: marks itself running, then holds until the call returned or waited.
    void hold()
    {
        std::unique_lock<std::mutex> lock(mutex);
        running = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(30), [this] { return calling; });
        changed.wait_for(lock, std::chrono::seconds(1), [this] { return returned; });
    }
    bool waitUntilRunning()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [this] { return running; });
    }
    void set(bool WhileRunning::*flag)
    {
        std::lock_guard<std::mutex> lock(mutex);
        this->*flag = true;
        changed.notify_all();
    }
};

TEST_F(PlayerHost, FreeWaitsForADrawCallbackThatIsRunning)
{
    struct Slow {
        WhileRunning order;
        std::atomic<bool> finished{false};
    } slow;
    const int port = OpenLive(0x30);
    manager->SetDrawCallback(
        port,
        [](int, void*, void* user) {
            auto* s = static_cast<Slow*>(user);
            s->order.hold();
            s->finished = true;
        },
        &slow);
    ASSERT_NE(Feed(port, HikStart("a")), 0);
    const int32_t pluginPort = Hik().Log().ports[0].port;
    std::thread render([&] { Hik().draw(pluginPort, 0x30); });
    ASSERT_TRUE(slow.order.waitUntilRunning());
    slow.order.set(&WhileRunning::calling);
    manager->FreePort(port);
    // The callback's user value may be gone once FreePort returns, so it must have finished.
    EXPECT_TRUE(slow.finished.load());
    slow.order.set(&WhileRunning::returned);
    render.join();
}

TEST_F(PlayerHost, PortIsNeverReleasedWhileAFeedIsInsideThePlugin)
{
    const int port = OpenLive(0x40);
    ASSERT_NE(Feed(port, Raw("QXAV first")), 0);
    // The next feed stays inside the plug-in until let go.
    Qx().holdInputs(1);
    std::thread feeder([&] { Feed(port, Raw("QXAV more")); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Qx().feedsInside() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(Qx().feedsInside(), 1);
    WhileRunning order;
    std::thread feedInside([&] {
        order.hold();
        Qx().holdInputs(0);
    });
    ASSERT_TRUE(order.waitUntilRunning());
    order.set(&WhileRunning::calling);
    manager->ClearStream(port);
    manager->Stop(port);
    manager->CloseStream(port);
    manager->FreePort(port);
    order.set(&WhileRunning::returned);
    feedInside.join();
    feeder.join();
    EXPECT_EQ(Qx().Log().violations, 0);
}

}  // namespace
