// Start-up, login, channel numbering, live view and the export surface of hikdevice,
// loaded through dlopen as a host loads it.
#include "HikFixture.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <set>

namespace {

// Compares the library's dynamic symbols with the SDK's export list as two sets, so both a missing
// export and a stray extra symbol fail. It inspects the file with nm and needs no login or
// simulator.
TEST(HikExports, DynamicTableHoldsOnlyTheSdkFunctions)
{
    // Restricting the listing to defined dynamic symbols leaves out the functions the library
    // merely imports. The single quotes keep a folder name with spaces in one piece.
    const std::string command = "nm -D --defined-only '" + ProgramFolder() + "libhikdevice.so'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        char address[64], type[8], name[900];
        // A defined symbol prints as address, type and name; lines with fewer fields are skipped.
        // The widths are one less than the arrays, leaving room for the terminator.
        if (std::sscanf(line, "%63s %7s %899s", address, type, name) == 3)
            names.insert(name);
    }
    ::pclose(pipe);
    std::set<std::string> expected;
// The export list is a macro that applies its argument to each entry. Here an entry turns into an
// insert of its name as text, so the expected set follows the list without being repeated by hand.
#define EXPECTED_NAME(ret, fn, params) expected.insert(#fn);
    KELMAR_SDK_EXPORTS(EXPECTED_NAME)
#undef EXPECTED_NAME
    EXPECT_EQ(names, expected);
}

// Adds nothing to the shared fixture but a suite name for the login and live view tests.
class HikLoginTest : public HikPluginTest {};

// A failed login reports twice: the return value is the plug-in's own code, and SDK_GetLastError
// gives the vendor's error plus 3000, so vendor error 47 reads as 3047. Vendor error 17 has no
// code of its own and falls back to SDK_ERR_LOGIN, as the unreachable device does.
TEST_F(HikLoginTest, RefusedLoginsMapToThePluginCodeAndVendorErrorPlus3000)
{
    struct Case {
        const char* what;
        uint16_t port;
        const char* password;
        uint32_t injected; // 0: none
        int32_t code;
        int32_t lastError;
    } cases[] = {
        {"wrong password", kMainPort, "wrong", 0, SDK_ERR_LOGIN_PASSWORD, 3001},
        {"unreachable device", 9999, "right-pass", 0, SDK_ERR_LOGIN, 3007},
        {"user locked", kMainPort, "right-pass", 47, SDK_ERR_LOGIN_REFUSED_2, 3047},
        {"too many links", kMainPort, "right-pass", 5, SDK_ERR_LOGIN_REFUSED_LAST, 3005},
        {"other vendor error", kMainPort, "right-pass", 17, SDK_ERR_LOGIN, 3017},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Injected rows use the right password, so the injected error is the one reason for the
        // refusal. The first two rows need no injection because the simulator itself turns them
        // down.
        if (c.injected)
            sim.FailNext("NET_DVR_Login_V30", c.injected);
        SDK_DeviceInfo info{};
        EXPECT_EQ(c.code, api.SDK_Login(5, kMainAddress, c.port, "admin", c.password, &info, 0));
        EXPECT_EQ(c.lastError, api.SDK_GetLastError());
    }
}

TEST_F(HikLoginTest, LoginFillsDeviceInfoAndNullInfoStillLogsIn)
{
    SDK_DeviceInfo info;
    // A visible filler shows which bytes the login writes; the check on reserved1 relies on it.
    std::memset(&info, 0xAB, sizeof info);
    const int32_t handle = api.SDK_Login(3, kMainAddress, kMainPort, "admin", "right-pass", &info, 0);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(60, info.size);
    EXPECT_STREQ("SIM-HIK-0001", info.serialNumber);
    EXPECT_EQ(4, info.alarmInputs);
    EXPECT_EQ(2, info.alarmOutputs);
    EXPECT_EQ(2, info.disks);
    EXPECT_EQ(3, info.deviceType);
    // These two counts define the numbering used elsewhere: 4 analog channels come first, then 8
    // IP channels, which makes host channels 0 to 11.
    EXPECT_EQ(4, info.analogChannels);
    EXPECT_EQ(8, info.ipChannels);
    EXPECT_EQ(0xAB, info.reserved1) << "byte 57 is left as it was";
    // Success is vendor error 0, which the same offset turns into 3000. Callers must not test this
    // value against 0.
    EXPECT_EQ(3000, api.SDK_GetLastError());

    const int32_t second = api.SDK_Login(4, kMainAddress, kMainPort, "admin", "right-pass", nullptr, 0);
    ASSERT_GE(second, 0);
    // The login record exists: its channels are numbered by the device's map.
    EXPECT_EQ(0, api.SDK_MakeKeyFrame(second, 4, 0));
    // Host channel 4 can become 33 only if the login kept the device's channel counts although no
    // info structure was passed.
    EXPECT_NE(std::string::npos, sim.Log().find("channel=33"));
    EXPECT_EQ(0, api.SDK_Logout(second));
    EXPECT_EQ(0, api.SDK_Logout(handle));
    // The handle is already closed, so the vendor refuses it with error 44, read back as 3044. The
    // logout of the second session just before did not affect this first one.
    EXPECT_EQ(SDK_ERR_LOGOUT, api.SDK_Logout(handle));
    EXPECT_EQ(3044, api.SDK_GetLastError());
}

// Host numbers below the analog count get 1 added; the rest continue from 33, so 11 becomes 33 +
// (11 - 4) = 40. The rows sit on both sides of each boundary. SDK_MakeKeyFrame serves as the probe
// because its vendor call logs the channel.
TEST_F(HikLoginTest, HostChannelsMapAnalogFirstThenIp)
{
    const int32_t login = LoginMain();
    struct Case {
        int32_t host;
        int32_t vendor; // 0: no such channel
    } cases[] = {{0, 1}, {3, 4}, {4, 33}, {11, 40}, {12, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        sim.ClearCallLog();
        const int32_t result = api.SDK_MakeKeyFrame(login, c.host, 0);
        if (c.vendor == 0) {
            EXPECT_EQ(SDK_ERR_KEY_FRAME, result);
            // A channel outside the map also sets the last error, as vendor error 4 plus 3000.
            EXPECT_EQ(3004, api.SDK_GetLastError());
        } else {
            EXPECT_EQ(0, result);
            // The newline ends the number, so an expected channel=4 can't be satisfied by
            // channel=40.
            EXPECT_NE(std::string::npos, sim.Log().find("channel=" + std::to_string(c.vendor) + "\n"));
        }
    }
    EXPECT_EQ(0, api.SDK_Logout(login));
}

// Callback for SDK_RealPlay_V30, which delivers a record. The packet is copied into a value of its
// own, and the append goes through the recorder that the waiting test also uses. The lambda refers
// to locals, so it is valid only while this callback runs.
void OnStream(int32_t kind, const void* record, void* user)
{
    auto* events = static_cast<HostEvents*>(user);
    const auto* r = static_cast<const SDK_StreamRecord*>(record);
    HostEvents::StreamData data;
    data.kind = kind;
    // Keeps the size the record declares for itself, which the live test later expects to be 20.
    data.first = r->size;
    data.hostHandle = r->hostHandle;
    data.dataType = r->dataType;
    data.bytes.assign(r->data, r->data + r->length);
    events->recorder.Add([&] { events->stream.push_back(std::move(data)); });
}

// Callback for SDK_RealPlay, which passes plain arguments in place of a record. Kind and first are
// therefore left unset, and tests using it must not check them.
void OnLive(int32_t hostHandle, int32_t dataType, const uint8_t* buffer, int32_t length, int32_t, void* user)
{
    auto* events = static_cast<HostEvents*>(user);
    HostEvents::StreamData data;
    data.hostHandle = hostHandle;
    data.dataType = dataType;
    data.bytes.assign(buffer, buffer + length);
    events->recorder.Add([&] { events->stream.push_back(std::move(data)); });
}

// Counts stream payload only, so the header packet doesn't add to the total compared with the
// sample's size. It takes no lock itself; the live test calls it from within a WaitFor condition.
size_t StreamBytes(const HostEvents& events)
{
    size_t total = 0;
    for (const auto& s : events.stream)
        total += s.dataType == SDK_DATA_STREAM ? s.bytes.size() : 0;
    return total;
}

// Follows one stream from start to stop: the first packet must be the header, the rest must join
// into a file a decoder accepts, and nothing may arrive after the stop.
TEST_F(HikLoginTest, LiveStreamDeliversHeaderThenDecodableH264)
{
    const int32_t login = LoginMain();
    // Opened at its end, so the position is the file size.
    std::ifstream in(sample, std::ios::binary | std::ios::ate);
    const size_t sampleSize = static_cast<size_t>(in.tellg());

    const int32_t handle = api.SDK_RealPlay_V30(login, 501, 4, OnStream, &events, 0, 0x1234, 1, 0);
    ASSERT_GE(handle, 0);
    EXPECT_NE(std::string::npos, sim.Log().find("RealPlay login=" + std::to_string(login) + " channel=33 stream=sub"));
    // Somewhat more than one pass through the sample.
    ASSERT_TRUE(events.recorder.WaitFor([&] { return StreamBytes(events) > sampleSize + 1000; }, 20000));
    // The second argument is the real-play handle again, not the host's 501, and the stop is still
    // accepted.
    EXPECT_EQ(0, api.SDK_StopRealPlay(handle, handle));

    // A copy taken under the lock lets the file writing and decoding below run without holding the
    // mutex.
    std::vector<HostEvents::StreamData> received;
    {
        std::lock_guard<std::mutex> guard(events.recorder.Mutex());
        received = events.stream;
    }
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(SDK_DATA_HEADER, received[0].dataType);
    // Asserted before the bytes are compared, so the four-byte comparison can't run past a short
    // packet. 40 is also what SDK_GetVideoHeadSize answers.
    ASSERT_EQ(40u, received[0].bytes.size());
    EXPECT_EQ(0, std::memcmp(received[0].bytes.data(), "OVHK", 4));
    const std::string path = dir->Path() + "/live.h264";
    {
        std::ofstream out(path, std::ios::binary);
        // The loop starts at 0 because the header must carry the same kind, size and host handle
        // as the rest. It is kept out of the file, which has to hold bare H.264.
        for (size_t i = 0; i < received.size(); ++i) {
            EXPECT_EQ(SDK_STREAM_LIVE, received[i].kind);
            EXPECT_EQ(20, received[i].first);
            EXPECT_EQ(501, received[i].hostHandle);
            if (i > 0) {
                EXPECT_EQ(SDK_DATA_STREAM, received[i].dataType);
                out.write(reinterpret_cast<const char*>(received[i].bytes.data()),
                          static_cast<std::streamsize>(received[i].bytes.size()));
            }
        }
    }
    EXPECT_GE(CountDecodedFrames(path), 50) << "two seconds at 25 frames, at least once";

    // Stopped: nothing more arrives (the vendor joins its delivery thread on stop).
    const size_t count = received.size();
    // The packets were copied after the stop, so a larger count after this flush would mean a late
    // delivery.
    EXPECT_EQ(0, sim.Flush(1000));
    std::lock_guard<std::mutex> guard(events.recorder.Mutex());
    EXPECT_EQ(count, events.stream.size());
}

// The host stops a stream by its real-play handle and its own key. That key can be the same
// number as another stream's real-play handle: that other stream goes on delivering.
TEST_F(HikLoginTest, StoppingAStreamLeavesTheStreamWhoseHandleIsItsKey)
{
    const int32_t login = LoginMain();
    // Separate events keep the two streams' packets apart. The callback holds this object's
    // address, so the stream using it has to be stopped before the test returns.
    HostEvents other;
    const int32_t kept = api.SDK_RealPlay(login, 600, 0, OnLive, &other, 0, 0, 0, nullptr);
    ASSERT_GE(kept, 0);
    // Passing the first stream's real-play handle as this stream's own key creates the collision.
    const int32_t stopped = api.SDK_RealPlay(login, kept, 1, OnLive, &events, 0, 0, 0, nullptr);
    ASSERT_GE(stopped, 0);
    ASSERT_NE(kept, stopped);
    // The stream must be running before it is stopped; a stop before any packet would prove
    // little.
    ASSERT_TRUE(events.recorder.WaitFor([&] { return events.stream.size() >= 3; }));
    EXPECT_EQ(0, api.SDK_StopRealPlay(stopped, kept));
    // Counted after the stop, so the ten further packets awaited below can't be ones that had
    // already arrived.
    size_t before = 0;
    {
        std::lock_guard<std::mutex> guard(other.recorder.Mutex());
        before = other.stream.size();
    }
    EXPECT_TRUE(other.recorder.WaitFor([&] { return other.stream.size() > before + 10; }))
        << "the other stream stopped delivering";
    EXPECT_EQ(0, api.SDK_StopRealPlay(kept, 600));
}

// Stream type 1 selects the sub stream; 0 and 2 both end up on the main one. The failures that
// follow have distinct codes, so a host can tell a stream that never started from one whose data
// hook was refused.
TEST_F(HikLoginTest, PlainLiveCallbackAndStreamTypeSelection)
{
    const int32_t login = LoginMain();
    struct Case {
        int32_t streamType;
        const char* expect;
    } cases[] = {{0, "stream=main"}, {1, "stream=sub"}, {2, "stream=main"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.streamType);
        sim.ClearCallLog();
        const int32_t handle = api.SDK_RealPlay(login, 77, 0, OnLive, &events, 0, 0, c.streamType, nullptr);
        ASSERT_GE(handle, 0);
        EXPECT_NE(std::string::npos, sim.Log().find(c.expect));
        ASSERT_TRUE(events.recorder.WaitFor([&] { return events.stream.size() >= 3; }));
        // Stopped before the list is checked and cleared, so no late packet of this row can stand
        // where the next row expects its header.
        EXPECT_EQ(0, api.SDK_StopRealPlay(handle, 77));
        std::lock_guard<std::mutex> guard(events.recorder.Mutex());
        EXPECT_EQ(SDK_DATA_HEADER, events.stream[0].dataType);
        EXPECT_EQ(77, events.stream[0].hostHandle);
        events.stream.clear();
    }
    // A channel the device lacks, and a refused data hook.
    EXPECT_EQ(SDK_ERR_START_LIVE, api.SDK_RealPlay(login, 78, 12, OnLive, &events, 0, 0, 0, nullptr));
    // The record callback is attached by a vendor call of its own, so the play request can succeed
    // and this step still fail.
    sim.FailNext("NET_DVR_SetRealDataCallBack", 17);
    EXPECT_EQ(SDK_ERR_LIVE_HOOK, api.SDK_RealPlay_V30(login, 79, 0, OnStream, &events, 0, 0, 0, 0));
    EXPECT_EQ(SDK_ERR_STOP_LIVE, api.SDK_StopRealPlay(12345, 12345));
}

TEST_F(HikLoginTest, CaptureRebootAndResolve)
{
    const int32_t login = LoginMain();
    EXPECT_EQ(-1, api.SDK_CapturePicture(3, nullptr));
    EXPECT_EQ(-1, api.SDK_CapturePicture(-1, "/tmp/x.bmp"));
    EXPECT_EQ(0, api.SDK_RebootDev(login));
    EXPECT_NE(std::string::npos, sim.Log().find("NET_DVR_RebootDVR"));
    EXPECT_EQ(SDK_ERR_REBOOT, api.SDK_RebootDev(4242));
    // 16 bytes hold the longest dotted IPv4 address, 15 characters, and its terminator.
    char address[16] = {};
    // The number after the serial is its length, 12 characters here and 4 for the unknown one. The
    // resolver finds a device by that serial.
    EXPECT_EQ(0, api.SDK_GetDVRIPByResolveSvr("127.0.0.1", 7071, "", 0, "SIM-HIK-0001", 12, address));
    EXPECT_STREQ("127.0.0.1", address);
    EXPECT_EQ(SDK_ERR_RESOLVE, api.SDK_GetDVRIPByResolveSvr("127.0.0.1", 7071, "", 0, "NOPE", 4, address));
}

// The hik family has no device search: the export answers success with a count of none
// written over the caller's capacity, and asks the vendor SDK nothing (a search would).
TEST_F(HikLoginTest, DeviceSearchIsAStubFindingNothing)
{
    LoginMain();
    // The login has already written to the log, so the whole text is compared before and after
    // instead of being checked for emptiness.
    const std::string before = sim.Log();
    SDK_NetDevInfo list[2]{};
    // Starts as the capacity of the list and must come back as the number found, so a stub that
    // left it alone would report two devices.
    int32_t count = 2;
    EXPECT_EQ(0, api.SDK_GetNetDevInfo(list, &count, 0));
    EXPECT_EQ(0, count);
    EXPECT_EQ(before, sim.Log()) << "the stub reached the vendor SDK";
}

// These exports answer with fixed values or a simple rule on their arguments, so arbitrary numbers
// serve as handles and no login is made. The exceptions to a constant are SDK_ApplyTalk, which
// returns its second argument here, and the air-conditioning calls, which want nonzero arguments.
TEST_F(HikLoginTest, ConstantExports)
{
    struct Case {
        const char* name;
        // The calls run while the table is being built, in row order; the loop afterwards only
        // compares the stored results.
        int32_t actual;
        int32_t expected;
    } cases[] = {
        {"GetTypeNum", api.SDK_GetTypeNum(), 3},
        {"GetVideoHeadSize", api.SDK_GetVideoHeadSize(), 40},
        {"SetNetLevel", api.SDK_SetNetLevel(3), 0},
        {"GetNetDevInfo", api.SDK_GetNetDevInfo(nullptr, nullptr, 0), 0},
        {"GetNetChlInfo", api.SDK_GetNetChlInfo(0, nullptr), -1},
        {"SetRealPlayDataCallBack", api.SDK_SetRealPlayDataCallBack(1, 2, 3, 4, 5), 0},
        {"DownByFile", api.SDK_DownByFile(1, 2, 3, 4, 5, 6, 7), -1},
        {"DownByTime", api.SDK_DownByTime(1, 2, 3, 4, 5, 6, 7, 8, 9), -1},
        {"StopDown", api.SDK_StopDown(1), -1},
        {"GetVideoDate", api.SDK_GetVideoDate(0, nullptr), -1},
        {"ApplyTalk", api.SDK_ApplyTalk(0, 17, nullptr), 17},
        {"SetMessageCallBackEx", api.SDK_SetMessageCallBackEx(1, 2), 0},
        {"GetDevAlarmInfo", api.SDK_GetDevAlarmInfo(0, nullptr), -1},
        {"SetDevConfig", api.SDK_SetDevConfig(0, 0, nullptr), -1},
        {"CreateNvrUser", api.SDK_CreateNvrUser(0, nullptr), -1},
        {"SetNvrConfig", api.SDK_SetNvrConfig(0, nullptr), -1},
        {"CtrlAirCondition both set", api.SDK_CtrlAirCondition(1, 2), 0},
        {"CtrlAirCondition one zero", api.SDK_CtrlAirCondition(1, 0), -1},
        {"SetAirConditionInfo all set", api.SDK_SetAirConditionInfo(1, 2, 3), 0},
        {"SetAirConditionInfo one zero", api.SDK_SetAirConditionInfo(1, 0, 3), -1},
        {"OpenIVAConfig", api.SDK_OpenIVAConfig(1, 2, 3, 4, 5), 0},
        {"SearchDecodeNode", api.SDK_SearchDecodeNode(1, 2, 3, 4), 0},
        {"OpenDecodeWindow", api.SDK_OpenDecodeWindow(1, 2, 3, 4, 5, 6, 7), 0},
        {"GetDECState", api.SDK_GetDECState(1, 2, 3, 4, 5), -1},
        {"ControlDECPlay", api.SDK_ControlDECPlay(1, 2, 3, 4, 5), -1},
        {"SetDECMode", api.SDK_SetDECMode(1, 2, 3), -1},
        {"StartReverseServer", api.SDK_StartReverseServer(nullptr, 0, nullptr, nullptr), -1},
        {"StopReverseServer", api.SDK_StopReverseServer(), -1},
        {"SetRevlinkCallback", api.SDK_SetRevlinkCallback(1, 0, 0, nullptr), -1},
        {"RedirectDevice", api.SDK_RedirectDevice(1, "x", 1, 0), -1},
        {"StartUpgrade", api.SDK_StartUpgrade(1, "x", nullptr, nullptr), -1},
        {"StopUpgrade", api.SDK_StopUpgrade(1), 1},
        {"SetPrintDebugSwitch", api.SDK_SetPrintDebugSwitch(2), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.name;
}

// The vendor library is loaded from the plug-in's own folder only: a copy of the plug-in in a
// folder without one does not start, even while a library of that name is in the process.
TEST(HikSdkLoading, TheVendorLibraryComesFromThePluginFolderOnly)
{
    SimApi sim = LoadSim(); // libhcnetsdk.so is in the process from here on
    // The handle is not used further: loading the library is the point, and the cast keeps the
    // compiler from warning about an unused variable.
    static_cast<void>(sim);
    TempDir elsewhere;
    const std::string copy = elsewhere.Path() + "/libhikdevice.so";
    {
        std::ifstream in(ProgramFolder() + "libhikdevice.so", std::ios::binary);
        // The inner block closes the copy before it is loaded; otherwise part of it could still
        // sit in the stream's buffer.
        std::ofstream out(copy, std::ios::binary);
        out << in.rdbuf();
        ASSERT_TRUE(out.good());
    }
    // Loading the copy has to succeed, since the refusal is expected from SDK_Init and not from
    // the loader. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
    void* library = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library) << ::dlerror();
    auto init = reinterpret_cast<SDK_Init_Fn>(::dlsym(library, "SDK_Init"));
    auto cleanUp = reinterpret_cast<SDK_CleanUp_Fn>(::dlsym(library, "SDK_CleanUp"));
    ASSERT_NE(nullptr, init);
    ASSERT_NE(nullptr, cleanUp);
    const int32_t started = init(nullptr, 0, nullptr);
    EXPECT_EQ(SDK_ERR_STARTUP, started) << "no libhcnetsdk.so beside the copy";
    // Runs only if the start succeeded against expectation, so that a failing test still shuts the
    // plug-in down.
    if (started == 0)
        cleanUp();
}

} // namespace
