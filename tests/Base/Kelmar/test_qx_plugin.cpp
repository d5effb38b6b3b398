// qxdevice's exports called directly, as a host calls them, over the qx SDK stand-in: login
// modes, the listener's address, the PTZ, log-type and node-error tables, the file id, the
// decoder exports, and the safe forms of the configuration calls.
#include "NoThreadsLeft.h"
#include "KelmarFaceRecords.h"
#include "QxTestBed.h"
#include "TestClock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>
#include "FreePort.h"

namespace {

// Two simulated devices, a recorder and a decoder with one known node, whose values the tests
// repeat. The recording line's 5000 and 1200 come back inside the file id, and the json line holds
// the arming key twice as a real key and once inside a text, so that an edit by plain text search
// would show. Changing a value here means changing the tests that expect it.
const char* const kDevices = R"([device]
address = 127.0.0.1
port = 37777
user = admin
password = right-pass
serial = QX-NVR-0009
kind = recorder
channels = 2
channel_name = 0, 大门 east gate
stream = 0, main, sample.h264
recording = 0, 1, 2024-05-01 08:00:00, 2024-05-01 09:00:00, 5000, 0, 1200
json = {"Zones":[{"Id":1,"DefenceAreaEnalbe":true},{"Id":2,"DefenceAreaEnalbe":true}],"Note":"\"DefenceAreaEnalbe\":false in a text"}
[device]
address = 127.0.0.5
port = 37777
user = admin
password = dec-pass
kind = decoder
channels = 4
node = 127.0.0.6, 37777, 80, NVD-2000, 00:11:22:33:44:55, admin, node-pass
)";

// Looks an export up by name for functions the tests do not take from PluginApi. The cast is
// unchecked, so Fn has to be the export's exact function type. A name the library lacks gives a
// null pointer, which callers test before the call.
template <typename Fn>
Fn Optional(const char* name)
{
    // The handle is deliberately left open here: the pointer returned below is valid only while
    // the library stays loaded. Opening the same file again yields the copy already in the
    // process, so these exports work on the same plug-in state as api.
    void* library = ::dlopen((ProgramFolder() + "libqxdevice.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    return reinterpret_cast<Fn>(::dlsym(library, name));
}

// The suite loads the plug-in and the sim once, and each test runs between its own SDK_Init and
// SDK_CleanUp. Tests check two sides: what an export returns to the host, and what the sim's call
// log says reached the vendor SDK.
class QxPluginTest : public ::testing::Test {
protected:
    // GoogleTest runs this once per suite, and the derived fixtures inherit it, so each of those
    // suites gets a fresh folder and loads devices.txt anew. The environment variable is removed
    // first because a listening address set in the developer's shell would change what the
    // listener test sees.
    static void SetUpTestSuite()
    {
        ::unsetenv("ORVANE_QXDEVICE_LISTEN_ADDRESS");
        dir = std::make_unique<TempDir>();
        // The sample is made before the device file is loaded, since that file's stream line names
        // sample.h264.
        ASSERT_FALSE(MakeQxSample(dir->Path(), false).empty());
        sim = LoadQxSim();
        char error[256] = {};
        ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "devices.txt", kDevices).c_str(), error, sizeof error))
            << error;
        api = LoadPlugin("libqxdevice.so");
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        // The null third argument means no start-up listening port. Tests that need one clean up
        // and start again with the port in that argument.
        ASSERT_EQ(0, api.SDK_Init(nullptr, 0, nullptr));
        sim.ClearCallLog();
    }
    // This clean-up must succeed too, so a test that calls SDK_CleanUp itself has to end with a
    // working SDK_Init. Handles a test leaves open are left to this call.
    void TearDown() override { EXPECT_EQ(0, api.SDK_CleanUp()); }

    // Logs in with the recorder's data unless told otherwise. Success is a handle of 1 or more and
    // a refusal is a negative code, which is why callers assert on 1 before they use the result.
    int32_t Login(const char* address = "127.0.0.1", int32_t port = 37777, const char* password = "right-pass")
    {
        SDK_DeviceInfo info;
        return api.SDK_Login(7, address, port, "admin", password, &info, 0);
    }

    static std::unique_ptr<TempDir> dir;
    static QxSimApi sim;
    static PluginApi api;
};

// One set of objects serves this fixture and those derived from it. A device file loaded by one
// test therefore stays in force for the next, and tests that load their own put devices.txt back
// at the end.
std::unique_ptr<TempDir> QxPluginTest::dir;
QxSimApi QxPluginTest::sim;
PluginApi QxPluginTest::api;

TEST_F(QxPluginTest, ExportsExactlyTheInterface)
{
    EXPECT_EQ(1, api.SDK_GetTypeNum());
    EXPECT_EQ(0, api.SDK_GetVideoHeadSize());
    // A lambda without captures converts to the plain function pointer the export takes.
    const SDK_LoginCallback ignore = [](int32_t, const void*, void*) {};
    EXPECT_EQ(-1, api.SDK_SetMessCallback_V30(0, ignore, nullptr));
    // The two calls differ in the third argument alone: 0 is refused, 1 is accepted.
    EXPECT_EQ(-1, api.SDK_OpenIVAConfig(0, 1, 0, 1, 1));
    EXPECT_EQ(0, api.SDK_OpenIVAConfig(0, 1, 1, 1, 1));
    // nm lists the dynamic symbols the library defines, awk keeps the name column, grep drops
    // names starting with SDK_ and wc counts the rest. A helper that loses its hidden visibility
    // raises the count above 0. wc prints a number even when grep passes nothing on, so there is
    // always something to read.
    const std::string command = "nm -D --defined-only '" + ProgramFolder() + "libqxdevice.so' | awk '{print $3}' | grep -v '^SDK_' | wc -l";
    FILE* pipe = ::popen(command.c_str(), "r");
    int others = -1;
    ASSERT_EQ(1, std::fscanf(pipe, "%d", &others));
    ::pclose(pipe);
    EXPECT_EQ(0, others) << "only SDK_ functions leave the plug-in";
}

TEST_F(QxPluginTest, LoginDeviceInfoAndModes)
{
    SDK_DeviceInfo info;
    // The record is filled with 0xAA first, so a zero found later was written by the login and was
    // not there by chance.
    std::memset(&info, 0xAA, sizeof info);
    const int32_t handle = api.SDK_Login(7, "127.0.0.1", 37777, "admin", "right-pass", &info, 0);
    ASSERT_GE(handle, 1);
    EXPECT_EQ(60, info.size);
    EXPECT_STREQ("QX-NVR-0009", info.serialNumber);
    // Bytes 57 and 59 are read by their offset in the 60-byte record, which pins the binary layout
    // as well as the value.
    EXPECT_EQ(0, reinterpret_cast<const uint8_t*>(&info)[57]);
    EXPECT_EQ(1, reinterpret_cast<const uint8_t*>(&info)[59]) << "the device talks";
    EXPECT_EQ(0, api.SDK_Logout(handle));
    // Port 0: through the registration with the address as its key; port 1: the last one.
    struct Case {
        int32_t port;
        const char* mode;
    };
    // The port chooses the login mode: 0 gives mode 8 and 1 gives mode 9. The second expected text
    // stops after "user=", so it matches whatever user name is sent. The info pointer is null
    // here, which a login has to accept.
    for (const Case& c : {Case{0, "Login mode=8 user=admin"}, Case{1, "Login mode=9 user="}}) {
        sim.ClearCallLog();
        api.SDK_Login(7, "127.0.0.1", c.port, "admin", "right-pass", nullptr, 0);
        EXPECT_NE(std::string::npos, sim.Log().find(c.mode)) << sim.Log();
    }
    // A refusal leaves the vendor's reason plus 1000.
    EXPECT_EQ(-9931, Login("127.0.0.1", 37777, "wrong"));
    // The sum is made in unsigned arithmetic, where a vendor code with its top bit set wraps
    // instead of overflowing a signed integer. The cast then gives the signed value
    // SDK_GetLastError returns.
    EXPECT_EQ(int32_t(uint32_t(QXNET_ERR_PASSWORD) + 1000u), api.SDK_GetLastError());
}

TEST_F(QxPluginTest, ListenersBindTheConfiguredAddressAndStopWhenAsked)
{
    // SetUp has already started the SDK without a port, so that session ends before one with a
    // port can begin.
    EXPECT_EQ(0, api.SDK_CleanUp());
    const int port = testsupport::FreePort();
    // The port number itself travels in the pointer argument; it is not the address of a variable.
    ASSERT_EQ(0, api.SDK_Init(nullptr, 0, reinterpret_cast<void*>(intptr_t(port))));
    // The start-up listener takes loopback when no address is configured, never every interface.
    EXPECT_NE(std::string::npos, sim.Log().find("ListenServer 127.0.0.1:" + std::to_string(port))) << sim.Log();
    // Without this the line logged by SDK_Init would satisfy the next search, even if
    // SDK_StartReverseServer opened nothing.
    sim.ClearCallLog();
    // The caller asks for every interface, yet the log must still show loopback: the address
    // argument does not widen what the listener binds to.
    EXPECT_EQ(0, api.SDK_StartReverseServer("0.0.0.0", 0, nullptr, nullptr)) << "port 0: the start-up port";
    EXPECT_NE(std::string::npos, sim.Log().find("ListenServer 127.0.0.1:" + std::to_string(port))) << sim.Log();
    // The same registration is tried before and after the stop. It returns 1 while the port is
    // listening and 0 once it is closed, so the pair proves the stop took effect.
    EXPECT_EQ(1, sim.Register("127.0.0.1", uint16_t(port), "127.0.0.1", 37777, "S", 1));
    EXPECT_EQ(0, api.SDK_StopReverseServer());
    EXPECT_EQ(0, sim.Register("127.0.0.1", uint16_t(port), "127.0.0.1", 37777, "S", 1)) << "the listener is closed";
    EXPECT_EQ(0, api.SDK_CleanUp());
    // Started again without a port for two reasons: the next call then has no port to fall back
    // on, and TearDown finds a session to clean up.
    ASSERT_EQ(0, api.SDK_Init(nullptr, 0, nullptr));
    sim.ClearCallLog();
    EXPECT_EQ(-1, api.SDK_StartReverseServer(nullptr, 0, nullptr, nullptr)) << "no port anywhere";
    EXPECT_EQ(std::string::npos, sim.Log().find("ListenServer"));
}

// Collects registration records through a C callback. The user pointer carries the object, so the
// object must outlive the session that may still call it. The mutex covers deliveries made on a
// thread other than the test's.
struct Registered {
    std::mutex mutex;
    std::vector<SDK_RegisterDeviceInfo> records;
    static void Callback(int32_t kind, const void* record, void* user)
    {
        auto* self = static_cast<Registered*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        // Other kinds of message arrive through the same callback with other record types, so the
        // cast below is right for kind 10 alone.
        if (kind == 10)
            self->records.push_back(*static_cast<const SDK_RegisterDeviceInfo*>(record));
    }
};

// A device announces itself and is then lost. The sim's last argument of 1 becomes state 0 in the
// host's record, and -1 becomes state 1. A loss record leaves identity1 and identity2 empty but
// keeps the address and the serial, which is how the host matches it to the earlier arrival.
TEST_F(QxPluginTest, RegistrationAndLossRecords)
{
    Registered registered;
    const int port = testsupport::FreePort();
    ASSERT_EQ(0, api.SDK_StartReverseServer("127.0.0.1", port, &Registered::Callback, &registered));
    ASSERT_EQ(1, sim.Register("127.0.0.1", uint16_t(port), "127.0.0.1", 37777, "QX-NVR-0009", 1));
    ASSERT_EQ(1, sim.Register("127.0.0.1", uint16_t(port), "127.0.0.1", 37777, "QX-NVR-0009", -1));
    std::lock_guard<std::mutex> guard(registered.mutex);
    ASSERT_EQ(2u, registered.records.size());
    const SDK_RegisterDeviceInfo& on = registered.records[0];
    EXPECT_STREQ("qx", on.familyTag);
    EXPECT_STREQ("127.0.0.1", on.address);
    EXPECT_STREQ("QX-NVR-0009", on.identity3) << "the device's serial";
    EXPECT_STREQ("127.0.0.1", on.identity1) << "the device's own address";
    EXPECT_EQ(0, on.state);
    const SDK_RegisterDeviceInfo& off = registered.records[1];
    EXPECT_EQ(1, off.state);
    EXPECT_STREQ("", off.identity1);
    EXPECT_STREQ("", off.identity2);
    EXPECT_STREQ("127.0.0.1", off.address);
    EXPECT_STREQ(on.identity3, off.identity3);
}

// A registration after a clean-up and a new start reaches no callback of the session before:
// its user value (here an object gone with its scope) is the host's no longer.
TEST_F(QxPluginTest, ACleanUpForgetsTheRegistrationCallback)
{
    Registered before;
    const int port = testsupport::FreePort();
    // This session holds a pointer to a local object. The clean-up that follows has to drop both
    // the callback and that pointer.
    ASSERT_EQ(0, api.SDK_StartReverseServer("127.0.0.1", port, &Registered::Callback, &before));
    EXPECT_EQ(0, api.SDK_CleanUp());
    ASSERT_EQ(0, api.SDK_Init(nullptr, 0, nullptr));
    // The second start uses the same port with no callback, so a record reaching the old object
    // could only come through a callback kept from the first session.
    ASSERT_EQ(0, api.SDK_StartReverseServer("127.0.0.1", port, nullptr, nullptr));
    EXPECT_EQ(1, sim.Register("127.0.0.1", uint16_t(port), "127.0.0.1", 37777, "QX-NVR-0009", 1));
    // Flush waits until the queued deliveries are made. Checking for an empty list before that
    // could pass simply because the callback had not run yet.
    ASSERT_EQ(1, sim.Flush(5000));
    EXPECT_EQ(0, api.SDK_StopReverseServer());
    std::lock_guard<std::mutex> guard(before.mutex);
    EXPECT_TRUE(before.records.empty()) << "the earlier session's callback was called";
}

TEST_F(QxPluginTest, PtzCommandTable)
{
    const int32_t handle = Login();
    ASSERT_GE(handle, 1);
    struct Case {
        int32_t command;
        uint8_t stop;
        const char* sent; // nullptr: the vendor refuses -1
    };
    // Commands 1 and 4 go out as 0 and 3 with the stop flag passed on. Command 18 has separate
    // vendor commands for start and stop, 43 and 44, so its stop flag becomes part of the command
    // and stop=0 is sent both times; 35 with stop set likewise becomes 48 with stop=0. The 5 in p2
    // is the sixth argument, unchanged.
    const Case cases[] = {{1, 0, "command=0 p1=0 p2=5 p3=0 stop=0"},  {4, 1, "command=3 p1=0 p2=5 p3=0 stop=1"},
                          {18, 0, "command=43 p1=0 p2=5 p3=0 stop=0"}, {18, 1, "command=44 p1=0 p2=5 p3=0 stop=0"},
                          {35, 1, "command=48 p1=0 p2=5 p3=0 stop=0"}, {37, 0, "command=42 p1=0 p2=5 p3=0 stop=0"},
                          {20, 0, nullptr}};
    for (const Case& c : cases) {
        sim.ClearCallLog();
        const int32_t result = api.SDK_PtzControl(handle, 1, c.command, c.stop, 0, 5, 0);
        // The refused row checks the plug-in's own error code in place of the vendor's -1, and
        // there is no sent text to look for.
        if (!c.sent) {
            EXPECT_EQ(SDK_ERR_PTZ, result) << c.command;
            continue;
        }
        EXPECT_EQ(0, result) << c.command;
        EXPECT_NE(std::string::npos, sim.Log().find(c.sent)) << c.command << ": " << sim.Log();
    }
}

TEST_F(QxPluginTest, DeviceLogTypes)
{
    const int32_t handle = Login();
    ASSERT_GE(handle, 1);
    // The device holds a login (773) and a motion start (768).
    struct Case {
        int32_t hostType;
        int32_t count;
        int32_t firstType;
    };
    // Host type 1 lists both entries, 13 and 12 list one each with codes 1 and 7, and 14 and 10
    // match nothing. An empty result is still a success: the call returns 0 and sets the count to
    // 0.
    for (const Case& c : {Case{1, 2, 1}, Case{13, 1, 1}, Case{12, 1, 7}, Case{14, 0, 0}, Case{10, 0, 0}}) {
        SDK_LogQuery query{};
        query.logType = c.hostType;
        std::vector<SDK_LogRecord> out(8);
        int32_t count = -1;
        // The room is given in bytes, not in records: eight times the record size. The count
        // starts at -1, so a 0 afterwards shows that the call wrote it.
        EXPECT_EQ(0, api.SDK_GetDeviceLog(handle, &query, out.data(), int32_t(out.size() * sizeof(SDK_LogRecord)), &count));
        EXPECT_EQ(c.count, count) << c.hostType;
        if (c.count > 0) {
            EXPECT_EQ(c.firstType, out[0].code) << c.hostType;
        }
    }
}

TEST_F(QxPluginTest, FileIdRoundTripPlaysTheSameFile)
{
    const int32_t handle = Login();
    ASSERT_GE(handle, 1);
    // The span from 07:00 to 10:00 encloses the one recording, which runs from 08:00 to 09:00.
    SDK_Time start{28, 2024, 5, 1, 7, 0, 0}, end{28, 2024, 5, 1, 10, 0, 0};
    std::vector<SDK_RecordFile> files(4);
    int32_t count = 0;
    ASSERT_EQ(0, api.SDK_QueryRecordFile(handle, 0, 0, &start, &end, 4, files.data(), &count, 0, 0, 0, nullptr, 0));
    ASSERT_EQ(1, count);
    // The id begins with fields of the recording itself: 1200 and 5000 are the numbers in the
    // device file's recording line. The 14 characters compared end at the dash after 5000, so what
    // follows is left open.
    EXPECT_EQ(0, std::strncmp(files[0].fileName, "0-0-1200-5000-", 14)) << files[0].fileName;
    EXPECT_EQ(SDK_ERR_RECORD_SEARCH,
              api.SDK_QueryRecordFile(handle, 0, 6, &start, &end, 4, files.data(), &count, 0, 0, 0, nullptr, 0));
    sim.ClearCallLog();
    // The id is the sole description of the recording handed back, so a playback shows that it
    // carries enough to find the file again.
    const int32_t play = api.SDK_PlayBackByRecordFile(5, handle, files[0].fileName, 0, nullptr, 0, nullptr, nullptr);
    ASSERT_GE(play, 1);
    EXPECT_NE(std::string::npos, sim.Log().find("PlayBack file channel=0"));
    // The refused seek leaves the playback running under its old handle, which the next call
    // stops.
    EXPECT_EQ(SDK_ERR_SEEK, api.SDK_SeekPlayBack(5, play, 0, -1)) << "time 0 is no time";
    EXPECT_EQ(0, api.SDK_StopPlayBack(play, 5));
    // An id naming no recording of the device plays nothing.
    EXPECT_EQ(SDK_ERR_START_PLAYBACK,
              api.SDK_PlayBackByRecordFile(6, handle, "0-0-99-5000-1-2", 0, nullptr, 0, nullptr, nullptr));
}

// The record search hands the caller's time-out to the vendor as it is, none and negative ones too.
TEST_F(QxPluginTest, TheRecordSearchPassesItsTimeOutOn)
{
    const int32_t handle = Login();
    ASSERT_GE(handle, 1);
    SDK_Time start{28, 2024, 5, 1, 7, 0, 0}, end{28, 2024, 5, 1, 10, 0, 0};
    std::vector<SDK_RecordFile> files(4);
    // 0 and -5 are the telling values: a default or a clamp added in the plug-in would change the
    // logged number.
    for (int32_t timeout : {0, -5, 3000}) {
        sim.ClearCallLog();
        int32_t count = 0;
        api.SDK_QueryRecordFile(handle, 0, 0, &start, &end, 4, files.data(), &count, timeout, 0, 0, nullptr, 0);
        EXPECT_NE(std::string::npos, sim.Log().find("QueryRecordFile channel=0 type=0 found=1 timeout=" +
                                                     std::to_string(timeout)))
            << sim.Log();
    }
}

// A seek with time -1 and offset -1 is a seek to a time: the playback is stopped and started
// again from that moment (here the last second of 1969) to the saved end.
TEST_F(QxPluginTest, ASeekWithTimeAndOffsetMinusOneStartsThePlaybackAgain)
{
    const int32_t handle = Login();
    ASSERT_GE(handle, 1);
    // Both times lie inside the recording from 08:00 to 09:00, so the first playback has something
    // to play.
    SDK_Time start{28, 2024, 5, 1, 8, 10, 0}, end{28, 2024, 5, 1, 8, 50, 0};
    const int32_t play = api.SDK_PlayBackByTime_V30(5, handle, 0, 0, &start, &end, 0, nullptr, 0, nullptr, nullptr);
    ASSERT_GE(play, 1);
    sim.ClearCallLog();
    // A seek to a time returns the handle of a newly started playback. From here on the caller has
    // to use and stop that one, not the handle it passed in.
    const int32_t again = api.SDK_SeekPlayBack(5, play, -1, -1);
    EXPECT_GE(again, 1);
    EXPECT_NE(std::string::npos, sim.Log().find("PlayBack timeex channel=0")) << sim.Log();
    if (again >= 1) {
        EXPECT_EQ(0, api.SDK_StopPlayBack(again, 5));
    }
}

TEST_F(QxPluginTest, SnapshotsAndDownloadsReportTheVendorsResult)
{
    const int32_t handle = Login();
    ASSERT_GE(handle, 1);
    const int32_t real = api.SDK_RealPlay_V30(handle, 3, 0, nullptr, nullptr, 0, 0, 0, 0);
    ASSERT_GE(real, 1);
    const std::string good = dir->Path() + "/snap.jpg";
    // The same live handle is used for both pictures. The second path names a folder that does not
    // exist, so the difference in result comes from the write alone.
    EXPECT_EQ(0, api.SDK_CapturePicture(real, good.c_str()));
    EXPECT_EQ(-1, api.SDK_CapturePicture(real, "/nonexistent-folder/snap.jpg")) << "the vendor failed";
    EXPECT_EQ(0, api.SDK_StopRealPlay(real, 3));
    // A download by file gives its handle back, so that it can be stopped.
    SDK_RecordFile file{};
    std::snprintf(file.fileName, sizeof file.fileName, "x");
    const std::string target = dir->Path() + "/down.dav";
    // The record and the target path travel as integers holding their addresses, so both objects
    // must stay alive during the call. The compiler cannot check the types behind them.
    const int32_t down = api.SDK_DownByFile(9, handle, reinterpret_cast<intptr_t>(&file),
                                            reinterpret_cast<intptr_t>(target.c_str()), 0, 0, 0);
    ASSERT_GE(down, 1);
    EXPECT_EQ(0, api.SDK_StopDown(down));
}

// The trace lines a developer follows on standard error: a login, a live stream of the
// kind-coded form, a channel talk with audio both ways, and the logout, in that order.
TEST_F(QxPluginTest, TraceLinesFollowLoginsStreamsAndTalk)
{
    // From here to the end of the capture no ASSERT is used, because it would return with standard
    // error still redirected. Each step instead runs only if the one before gave a valid handle,
    // and the checks follow once the text is collected.
    testing::internal::CaptureStderr();
    const int32_t handle = Login();
    const int32_t real = handle >= 1 ? api.SDK_RealPlay_V30(handle, 3, 0, nullptr, nullptr, 0, 0, 0, 0) : -1;
    const int32_t stopped = real >= 1 ? api.SDK_StopRealPlay(real, 3) : -1;
    uint8_t format[80] = {};
    api.SDK_ApplyTalk(handle, 0, format);
    // The callback is a lambda without captures and can reach static data only. The counter is set
    // to 0 separately because its initialiser runs just once, even when the test is repeated in
    // one process.
    static std::atomic<int> heard{0};
    heard = 0;
    const SDK_TalkDataCallback onAudio = [](int32_t, const uint8_t*, int32_t, void*) -> int32_t {
        ++heard;
        return 0;
    };
    // The format block that SDK_ApplyTalk was given is passed on here, so these two calls keep
    // this order.
    const int32_t talk = api.SDK_StartTalk(5, handle, 0, reinterpret_cast<const int32_t*>(format), onAudio, nullptr);
    const std::vector<uint8_t> pcm(1500, 0);
    const int32_t sent = talk >= 1 ? api.SDK_SendTalkData(talk, pcm.data(), 1500) : -1;
    const std::vector<uint8_t> deviceAudio(640, 7);
    const int32_t spoke = talk >= 1 ? sim.SendDeviceAudio(talk, deviceAudio.data(), 640) : 0;
    // The stand-in's flush returns once its queued deliveries, this audio's included, are made.
    const bool delivered = spoke == 1 && sim.Flush(5000) == 1 && heard.load() > 0;
    const int32_t ended = talk >= 1 ? api.SDK_StopTalk(talk) : -1;
    const int32_t out = api.SDK_Logout(handle);
    const std::string trace = testing::internal::GetCapturedStderr();

    // The handles are checked before the trace, so a failed login or talk is reported as such and
    // not as a missing line.
    ASSERT_GE(handle, 1);
    ASSERT_GE(real, 1);
    ASSERT_EQ(0, stopped);
    ASSERT_GE(talk, 1);
    EXPECT_GT(sent, 0);
    EXPECT_TRUE(delivered) << "the device's audio reached the host";
    EXPECT_EQ(0, ended);
    EXPECT_EQ(0, out);
    const std::string h = std::to_string(handle), r = std::to_string(real), t = std::to_string(talk);
    const std::vector<std::string> expected = {
        "Kelmar device 127.0.0.1 login, result : " + h + " \r\n",
        "Kelmar device " + h + " start realplay " + r + " \r\n",
        "Kelmar realplay " + r + " stop \r\n",
        "Kelmar device " + h + " talk start, result : " + t + " \r\n",
        "Kelmar talk " + t + " send data \r\n",
        "Kelmar talk " + t + " send data \r\n",
        "Kelmar Audio format qx bufsize recv len : 640 \r\n",
        "Kelmar talk " + t + " end \r\n",
        "Kelmar device " + h + " logout \r\n",
    };
    // Each search starts where the last match ended, which checks order and number at once: the
    // two identical "send data" lines need two separate occurrences. Unrelated lines in between
    // are allowed.
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = trace.find(line, at);
        ASSERT_NE(std::string::npos, found) << "missing, or out of order: " << line << "\n" << trace;
        at = found + line.size();
    }
    EXPECT_EQ(std::string::npos, trace.find("send data", at)) << "1,500 bytes are two whole blocks\n" << trace;
}

// A refused live stream is told on the console by the plain form only.
TEST_F(QxPluginTest, OnlyThePlainLiveFormReportsItsRefusal)
{
    const int32_t handle = Login();
    ASSERT_GE(handle, 1);
    // The console report is printed under this debug setting, so it is set before the refused
    // calls.
    ASSERT_EQ(0, api.SDK_SetPrintDebugSwitch(2));
    struct Case {
        bool plain;
        bool reported;
    };
    // Both forms ask for the same missing channel and must return the same code. They differ only
    // in whether the vendor's failure is printed.
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        // The capture is opened and closed within each round, so the text of the plain form cannot
        // count for the other one.
        testing::internal::CaptureStdout();
        const int32_t result = c.plain ? api.SDK_RealPlay(handle, 4, 99, nullptr, nullptr, 0, 0, 0, nullptr)
                                       : api.SDK_RealPlay_V30(handle, 4, 99, nullptr, nullptr, 0, 0, 0, 0);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(-9967, result) << "channel 99 does not exist";
        EXPECT_EQ(c.reported, console.find("[Kelmar]QXNET_RealPlay fail, ret = 0, error = ") != std::string::npos)
            << (c.plain ? "plain form: " : "kind-coded form: ") << console;
    }
    EXPECT_EQ(0, api.SDK_Logout(handle));
}

TEST_F(QxPluginTest, ArmingSwitchIsEditedAsJson)
{
    const int32_t handle = Login();
    ASSERT_GE(handle, 1);
    // One export both reads and writes: a second argument of 0 stores the switch in the integer
    // whose address is passed, and 1 takes the new value from it.
    auto defend = Optional<SDK_GetSetDefendStatus_Fn>("SDK_GetSetDefendStatus");
    ASSERT_NE(nullptr, defend);
    int32_t state = -1;
    // A text value that merely contains the key's spelling does not count.
    ASSERT_EQ(0, defend(handle, 0, reinterpret_cast<intptr_t>(&state)));
    EXPECT_EQ(1, state);
    state = 0;
    ASSERT_EQ(0, defend(handle, 1, reinterpret_cast<intptr_t>(&state)));
    const std::string log = sim.Log();
    // The first zone was {"Id":1,"DefenceAreaEnalbe":true} in the device file. It comes back with
    // the keys in alphabetical order and the value false, because the whole document is parsed and
    // written anew. The odd spelling is the device's key and has to stay.
    EXPECT_NE(std::string::npos, log.find("{\"DefenceAreaEnalbe\":false,\"Id\":1}")) << log;
    // The note must keep its escaped quotes and its text exactly; it contains the same key and
    // would be damaged by a replacement on the raw text.
    EXPECT_NE(std::string::npos, log.find("\"Note\":\"\\\"DefenceAreaEnalbe\\\":false in a text\"")) << log;
    // Set to a value the export does not return on success, so the 0 below has to come from the
    // device.
    state = -1;
    ASSERT_EQ(0, defend(handle, 0, reinterpret_cast<intptr_t>(&state)));
    EXPECT_EQ(0, state);
}

TEST_F(QxPluginTest, NewUsersGetTheLeastRights)
{
    const int32_t handle = Login();
    ASSERT_GE(handle, 1);
    // The account block: operation 0 (add), 0, the name, the password.
    uint8_t request[912] = {};
    // The name starts at byte 8 and the password at byte 24. Neither copy includes a terminator;
    // the zeroed array supplies it.
    std::memcpy(request + 8, "operator", 8);
    std::memcpy(request + 24, "secret12", 8);
    ASSERT_EQ(0, api.SDK_CreateNvrUser(handle, request));
    const std::string log = sim.Log();
    // The host's operation 0 goes out as the vendor's operation 3. Rights of 0 mean a new account
    // can do nothing until someone grants it more.
    EXPECT_NE(std::string::npos, log.find("OperateUserInfo operation=3 user=operator rights=0")) << log;
}

TEST_F(QxPluginTest, ChangedUsersKeepTheirOwnRecord)
{
    const int32_t handle = Login();
    ASSERT_GE(handle, 1);
    // Operation 1 (modify) of the administrator, same password: its rights (all, -1) stay.
    uint8_t request[912] = {};
    request[0] = 1;
    std::memcpy(request + 8, "admin", 5);
    std::memcpy(request + 24, "right-pass", 10);
    ASSERT_EQ(0, api.SDK_CreateNvrUser(handle, request));
    const std::string log = sim.Log();
    // The host's operation 1 goes out as operation 4. The request block says nothing about rights,
    // so the -1 has to come from the user's existing record; sending 0 as for a new user would
    // strip the administrator.
    EXPECT_NE(std::string::npos, log.find("OperateUserInfo operation=4 user=admin rights=-1")) << log;
}

TEST_F(QxPluginTest, DeviceConfigCarriesTheLoginSerial)
{
    const int32_t handle = Login();
    ASSERT_GE(handle, 1);
    SDK_DevConfig config;
    // With 0xAA in every byte, the zero padding checked below proves that the plug-in clears the
    // serial field and does not just copy the text.
    std::memset(&config, 0xAA, sizeof config);
    ASSERT_EQ(0, api.SDK_GetDevConfig(handle, &config, 0, 0, 0));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&config);
    int32_t size;
    std::memcpy(&size, bytes, 4);
    EXPECT_EQ(144, size);
    // The serial field begins at byte 13 and ends before byte 77, which is 64 bytes: 11 characters
    // here and 53 zeros.
    EXPECT_EQ(std::string("QX-NVR-0009"), std::string(reinterpret_cast<const char*>(bytes + 13), 11));
    for (int i = 13 + 11; i < 77; ++i)
        EXPECT_EQ(0, bytes[i]) << "serial padding at " << i;
}

TEST_F(QxPluginTest, DeviceLogAsksForThePage)
{
    const int32_t handle = Login();
    ASSERT_GE(handle, 1);
    // Host query: type at 4, first entry at 64, number of entries at 72.
    struct Case {
        int32_t first;
        int32_t number;
        const char* sent;
    };
    // The host gives a first entry and a number, while the vendor takes a start and an end. So 5
    // and 20 become from=5 to=25, the end being the sum of the two. The host's type 1 goes out as
    // type 0.
    for (const Case& c : {Case{0, 8, "QueryLog type=0 from=0 to=8"}, Case{5, 20, "QueryLog type=0 from=5 to=25"}}) {
        uint8_t query[sizeof(SDK_LogQuery)] = {};
        query[4] = 1;
        std::memcpy(query + 64, &c.first, 4);
        std::memcpy(query + 72, &c.number, 4);
        std::vector<SDK_LogRecord> out(8);
        int32_t count = -1;
        sim.ClearCallLog();
        // The second round asks for 20 entries with room for eight. The byte size passed here is
        // what tells the export how much it may write.
        EXPECT_EQ(0, api.SDK_GetDeviceLog(handle, reinterpret_cast<const SDK_LogQuery*>(query), out.data(),
                                          int32_t(out.size() * sizeof(SDK_LogRecord)), &count));
        EXPECT_NE(std::string::npos, sim.Log().find(c.sent)) << sim.Log();
    }
}

// The disk state block: the count, then 12-byte entries (capacity, free space, state byte).
// "No disk" means no room left: no disk, or no free space on any of them.
TEST_F(QxPluginTest, DiskStateCountsTheFreeSpace)
{
    struct Case {
        int32_t capacity;
        int32_t free;
        uint8_t state;
        int32_t noDisk;
        int32_t diskError;
    };
    // The second row has free space but no capacity and still counts as having a disk, so the free
    // space decides and the capacity does not. In the third row state 2 raises the error flag
    // while the disk remains usable.
    for (const Case& c : {Case{2000, 0, 0, 1, 0}, Case{0, 500, 0, 0, 0}, Case{2000, 500, 2, 0, 1}}) {
        // 3,076 bytes are the 4-byte count and 256 entries of 12 bytes. With the count at 1, only
        // the entry at bytes 4 to 15 is meant to be read.
        std::string block(3076, '\0');
        const int32_t one = 1;
        std::memcpy(&block[0], &one, 4);
        std::memcpy(&block[4], &c.capacity, 4);
        std::memcpy(&block[8], &c.free, 4);
        block[12] = static_cast<char>(c.state);
        // The block is written before the device file that names it is loaded, and both are
        // renewed each round, followed by a new login.
        WriteFile(dir->Path(), "disks.bin", block);
        const std::string devices = "[device]\naddress = 127.0.0.8\nport = 37777\nuser = admin\npassword = p\n"
                                    "kind = recorder\nblock = state 4, disks.bin\n";
        char error[256] = {};
        ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "disks.txt", devices).c_str(), error, sizeof error));
        const int32_t handle = Login("127.0.0.8", 37777, "p");
        ASSERT_GE(handle, 1);
        int32_t noDisk = -1, diskError = -1;
        EXPECT_EQ(0, api.SDK_GetDevDiskState(handle, &noDisk, &diskError));
        EXPECT_EQ(c.noDisk, noDisk) << c.capacity << "/" << c.free;
        EXPECT_EQ(c.diskError, diskError) << c.capacity << "/" << c.free;
    }
    char error[256] = {};
    // The tests that follow log in to the devices of devices.txt, so that file is loaded again.
    ASSERT_EQ(0, sim.LoadDeviceFile((dir->Path() + "/devices.txt").c_str(), error, sizeof error));
}

// The record plan of one channel, read from the device's whole-device block (1,184 bytes a
// channel): a word of the device's own, then day d, period p at 4 + d * 168 + p * 28, each a
// flag word and six values. The flag picks the plan: 4 the first, 1 the second, 2 the third.
TEST_F(QxPluginTest, RecordPlanReadsEachSectionAtItsPlace)
{
    // 37,888 bytes are 32 channels of 1,184. Each channel has a leading word, seven days of 168
    // bytes and a trailing word: 4 + 1,176 + 4. A day is six periods of 28 bytes.
    std::string block(37888, '\0');
    auto put = [&block](size_t at, std::initializer_list<int32_t> words) {
        for (int32_t w : words) {
            std::memcpy(&block[at], &w, 4);
            at += 4;
        }
    };
    for (size_t at = 0; at < 1184; at += 4)
        put(at, {7});               // channel 0: every flag set, so reading it shows
    const size_t channel1 = 1184;
    // Both words hold 7, which has every plan's flag set. A reader that is off by one word takes
    // them for a flag or a value and fails the comparison.
    put(channel1, {7});             // the device's own words around the days
    put(channel1 + 1180, {7});
    // The three entries sit at the first day and period, in the middle, and at the last. Day 6,
    // period 5 starts at 4 + 1,008 + 140 = 1,152 within the channel and ends at 1,180, right
    // before the trailing word.
    put(channel1 + 4 + 0 * 168 + 0 * 28, {4, 8, 0, 0, 12, 0, 0});
    put(channel1 + 4 + 3 * 168 + 1 * 28, {2, 22, 0, 0, 24, 0, 0});
    put(channel1 + 4 + 6 * 168 + 5 * 28, {1, 1, 2, 3, 4, 5, 6});
    put(channel1 + 4 + 2 * 168 + 2 * 28, {0, 9, 9, 9, 9, 9, 9});   // no flag: in no plan
    WriteFile(dir->Path(), "plan.bin", block);
    const std::string devices = "[device]\naddress = 127.0.0.8\nport = 37777\nuser = admin\npassword = p\n"
                                "kind = recorder\nblock = config 5, plan.bin\n";
    char error[256] = {};
    ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "plan.txt", devices).c_str(), error, sizeof error)) << error;
    const int32_t handle = Login("127.0.0.8", 37777, "p");
    ASSERT_GE(handle, 1);
    // Left uninitialised on purpose of the check below: the export has to write every entry, the
    // empty ones included.
    SDK_WeekSchedule plans[3];
    ASSERT_EQ(0, api.SDK_GetDvrRecordConfig(handle, 1, &plans[0], &plans[1], &plans[2]));
    // Starts as all zeros with one period filled in each plan. The flags are not in plan order:
    // the entry with flag 1 belongs to the second plan and the one with flag 2 to the third.
    SDK_WeekSchedule expected[3] = {};
    const int32_t first[6] = {8, 0, 0, 12, 0, 0}, second[6] = {1, 2, 3, 4, 5, 6}, third[6] = {22, 0, 0, 24, 0, 0};
    std::memcpy(expected[0].segment[0][0], first, sizeof first);
    std::memcpy(expected[1].segment[6][5], second, sizeof second);
    std::memcpy(expected[2].segment[3][1], third, sizeof third);
    // The host's schedule has eight periods a day and the device's has six, so periods 6 and 7
    // must come back as zeros. Comparing every value also catches an entry that lands in a second
    // plan or on a wrong day.
    for (int plan = 0; plan < 3; ++plan)
        for (int day = 0; day < 7; ++day)
            for (int period = 0; period < 8; ++period)
                for (int value = 0; value < 6; ++value)
                    EXPECT_EQ(expected[plan].segment[day][period][value], plans[plan].segment[day][period][value])
                        << "plan " << plan << " day " << day << " period " << period << " value " << value;
    ASSERT_EQ(0, sim.LoadDeviceFile((dir->Path() + "/devices.txt").c_str(), error, sizeof error));
}

TEST_F(QxPluginTest, DecoderExports)
{
    const int32_t handle = Login("127.0.0.5", 37777, "dec-pass");
    ASSERT_GE(handle, 1);
    int32_t window = 0;
    // The new window's id is written through the address in the last argument. Opening sends 10,
    // 20, 30, 40 as 10 30 20 40, whereas the move below sends them in the order given, so the two
    // calls cannot share one argument mapping.
    ASSERT_EQ(0, api.SDK_OpenDecodeWindow(handle, 10, 20, 30, 40, 1, reinterpret_cast<intptr_t>(&window)));
    EXPECT_GE(window, 1);
    EXPECT_NE(std::string::npos, sim.Log().find("OpenDecodeWindow 1 10 30 20 40 1")) << "second and third exchanged";
    ASSERT_EQ(0, api.SDK_MoveDecodeWindow(handle, 10, 20, 30, 40, 1, window));
    EXPECT_NE(std::string::npos, sim.Log().find("MoveDecodeWindow 1 " + std::to_string(window) + " 10 20 30 40"));
    sim.ClearCallLog();
    // Opening with four zeros closes the window whose id is in the variable. This needs the id
    // from the first call, so the variable must not be reset in between.
    ASSERT_EQ(0, api.SDK_OpenDecodeWindow(handle, 0, 0, 0, 0, 1, reinterpret_cast<intptr_t>(&window)));
    EXPECT_NE(std::string::npos, sim.Log().find("CloseDecodeWindow"));
    EXPECT_EQ(std::string::npos, sim.Log().find("OpenDecodeWindow"));
    // Checks before any call.
    std::vector<uint8_t> list(4 + 36 * 35208, 0);
    // The count of 32 is refused although the buffer has space for 36 entries, so the refusal
    // comes from the count and not from a lack of data.
    const int32_t tooMany = 32;
    std::memcpy(list.data(), &tooMany, 4);
    sim.ClearCallLog();
    EXPECT_EQ(-1, api.SDK_ControlDECPlay(handle, 5, 0, 0, reinterpret_cast<intptr_t>(list.data())));
    EXPECT_EQ(-1, api.SDK_SetDECMode(handle, 0, 0));
    EXPECT_EQ(-1, api.SDK_GetDECState(handle, 1, 0, 0, 0));
    EXPECT_EQ(-1, api.SDK_ControlScenePlay(handle, 9, 0, 0));
    // An empty log shows that the four calls above were turned down inside the plug-in, before the
    // vendor was asked.
    EXPECT_EQ("", sim.Log());
    // What a set call sets, a get call reads.
    EXPECT_EQ(0, api.SDK_SetDECMode(handle, 0, 6));
    int32_t state[2] = {};
    EXPECT_EQ(0, api.SDK_GetDECState(handle, 1, 0, 0, reinterpret_cast<intptr_t>(state)));
    EXPECT_EQ(6, state[1]);
    // Node errors of an added node: the decoder's own, mapped to the plug-in's codes.
    struct Case {
        const char* address;
        const char* password;
        int32_t result;
    };
    // The order matters: the third row links the node, and the fourth repeats it exactly to get
    // the "linked already" code. The first two have to fail without linking anything.
    const Case cases[] = {
        {"127.0.0.9", "node-pass", -9992}, // no decoder there
        {"127.0.0.6", "wrong", -9997},     // user or password refused
        {"127.0.0.6", "node-pass", 0},
        {"127.0.0.6", "node-pass", -9991}, // linked already
    };
    char text[256] = {};
    for (const Case& c : cases) {
        // The link block by offset: address text at 0, port at 256, user at 264, password at 280.
        uint8_t link[360] = {};
        std::snprintf(reinterpret_cast<char*>(link), 256, "%s", c.address);
        const int32_t port = 37777;
        std::memcpy(link + 256, &port, 4);
        std::snprintf(reinterpret_cast<char*>(link + 264), 16, "admin");
        std::snprintf(reinterpret_cast<char*>(link + 280), 16, "%s", c.password);
        // Cleared each round, so text found after the successful row was written by that call and
        // not by an earlier one.
        std::memset(text, 0, sizeof text);
        EXPECT_EQ(c.result, api.SDK_ControlDecodeNode(handle, 1, reinterpret_cast<intptr_t>(link),
                                                      reinterpret_cast<intptr_t>(text)))
            << c.address << " " << c.password;
        if (c.result == 0) {
            EXPECT_STRNE("", text);
        }
    }
    EXPECT_EQ(-1, api.SDK_ControlDecodeNode(handle, 1, 0, reinterpret_cast<intptr_t>(text))) << "no node named";
    EXPECT_EQ(-1, api.SDK_ControlDecodeNode(handle, 9, 0, reinterpret_cast<intptr_t>(text)));
}

} // namespace

namespace {

const std::string kFaceDevices = QxFaceDevice() + "intelligent = 1\n";

// Runs the tests against a recorder with face functions. The login is part of the set-up, so each
// test starts with a valid handle.
class QxFaceTest : public QxPluginTest {
protected:
    void SetUp() override
    {
        char error[256] = {};
        // The device file goes in before the base SetUp starts the SDK and before the login, which
        // needs the face device to be known to the sim.
        ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "faces.txt", kFaceDevices).c_str(), error, sizeof error));
        QxPluginTest::SetUp();
        handle = Login("127.0.0.9", 37777, "face-pass");
        ASSERT_GE(handle, 1);
    }
    void TearDown() override
    {
        // The SDK is cleaned up while the face devices are still loaded; only then are they
        // replaced by the common ones.
        QxPluginTest::TearDown();
        char error[256] = {};
        EXPECT_EQ(0, sim.LoadDeviceFile((dir->Path() + "/devices.txt").c_str(), error, sizeof error));
    }
    // Wraps Optional and records a failure naming the missing export. It still returns the null
    // pointer, since EXPECT does not end the test.
    template <typename Fn>
    Fn Export(const char* name)
    {
        Fn fn = Optional<Fn>(name);
        EXPECT_NE(nullptr, fn) << name;
        return fn;
    }
    int32_t handle = 0;
};

TEST_F(QxFaceTest, GroupsPersonsAndFacesKeepWhatTheySet)
{
    auto addGroup = Export<SDK_FACE_AddGroup_Fn>("SDK_FACE_AddGroup");
    auto getGroups = Export<SDK_FACE_GetAllGroups_Fn>("SDK_FACE_GetAllGroups");
    auto addPerson = Export<SDK_FACE_AddPerson_Fn>("SDK_FACE_AddPerson");
    auto addImage = Export<SDK_FACE_AddFaceImage_Fn>("SDK_FACE_AddFaceImage");
    auto find = Export<SDK_FACE_GetPersonByCond_Fn>("SDK_FACE_GetPersonByCond");
    // The face blocks are handled as raw bytes to pin their layout: a group is 716 bytes with its
    // id at 0 and its name at 36.
    std::vector<uint8_t> group(716, 0);
    std::memcpy(group.data(), "caller-id", 9); // the device gives the id
    std::snprintf(reinterpret_cast<char*>(group.data()) + 36, 32, "Staff");
    ASSERT_EQ(0, addGroup(handle, reinterpret_cast<intptr_t>(group.data()), 0, 0));
    // The export writes the device's id over the caller's, so the id has to be read from the block
    // after the call. Adding the person below depends on it.
    const std::string groupId(reinterpret_cast<const char*>(group.data()));
    EXPECT_NE("caller-id", groupId);
    // Filled with 0xEE so that the zero at byte 716, the start of the second entry, shows that
    // unused entries are cleared.
    std::vector<uint8_t> groups(4 * 716, 0xEE);
    int32_t count = -1;
    EXPECT_EQ(-1, getGroups(handle, reinterpret_cast<intptr_t>(groups.data()), 0, reinterpret_cast<intptr_t>(&count), 0))
        << "no room";
    ASSERT_EQ(0, getGroups(handle, reinterpret_cast<intptr_t>(groups.data()), 4, reinterpret_cast<intptr_t>(&count), 0));
    ASSERT_EQ(1, count);
    EXPECT_STREQ("Staff", reinterpret_cast<const char*>(groups.data()) + 36);
    EXPECT_EQ(0, groups[716]) << "the rest is cleared";

    std::vector<uint8_t> person(812, 0);
    std::snprintf(reinterpret_cast<char*>(person.data()) + 40, 32, "Li Wei");
    ASSERT_EQ(0, addPerson(handle, reinterpret_cast<intptr_t>(groupId.c_str()), reinterpret_cast<intptr_t>(person.data()), 0, 0));
    // As with the group, the id the device assigned is written back at the start of the person's
    // block, and the pictures are attached by it.
    const std::string personId(reinterpret_cast<const char*>(person.data()));
    // Six faces: the host's record holds four.
    for (int i = 0; i < 6; ++i) {
        std::vector<uint8_t> image(88, 0);
        ASSERT_EQ(0, addImage(handle, reinterpret_cast<intptr_t>(personId.c_str()), 0, 0,
                              reinterpret_cast<intptr_t>(image.data()), 0));
        EXPECT_NE(0, image[0]);
    }
    // A condition of zeros sets no restriction, so the search returns every person of the device.
    std::vector<uint8_t> condition(300, 0);
    // Each result is 1,232 bytes: the person's 812 bytes start at 64, the number of pictures is at
    // 876, and four pictures of 88 bytes follow from 880. Six were added, so the count has to stop
    // at 4 to keep the copy inside the record.
    std::vector<uint8_t> found(2 * 1232, 0);
    count = -1;
    ASSERT_EQ(0, find(handle, reinterpret_cast<intptr_t>(condition.data()), reinterpret_cast<intptr_t>(found.data()), 2,
                      reinterpret_cast<intptr_t>(&count)));
    ASSERT_EQ(1, count);
    EXPECT_STREQ("Li Wei", reinterpret_cast<const char*>(found.data()) + 64 + 40);
    int32_t faces = 0;
    std::memcpy(&faces, found.data() + 876, 4);
    EXPECT_EQ(4, faces);
    EXPECT_NE(0, found[880 + 3 * 88]) << "the fourth face";
}

TEST_F(QxFaceTest, HistorySearchFetchesPagesUpToTheRoom)
{
    auto history = Export<SDK_FACE_SearchHistory_Fn>("SDK_FACE_SearchHistory");
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(1, sim.RaiseAlarmInfo("127.0.0.9", 37777, 0, 1, 133, "gate"));
    // The records are made from queued alarms, so the search waits until those are worked off.
    ASSERT_EQ(1, sim.Flush(10000));
    Kelmar_FACE_SEARCH_COND condition;
    std::memset(&condition, 0, sizeof condition);
    struct Case {
        int32_t max;
        int32_t expected;
    };
    // With room for 40 the search stops at 40 of the 100 records; with room for 200 it ends when
    // the device has no more. The count is the smaller of the two.
    for (const Case& c : {Case{40, 40}, Case{200, 100}}) {
        std::vector<uint8_t> out(static_cast<size_t>(c.max) * 1260, 0);
        int32_t count = -1;
        ASSERT_EQ(0, history(handle, reinterpret_cast<intptr_t>(&condition), reinterpret_cast<intptr_t>(out.data()),
                             c.max, reinterpret_cast<intptr_t>(&count)));
        EXPECT_EQ(c.expected, count);
        EXPECT_EQ(0, std::strncmp(reinterpret_cast<const char*>(out.data()), "rec-", 4));
        int32_t similarity = 0;
        std::memcpy(&similarity, out.data() + 944, 4);
        EXPECT_EQ(92, similarity);
    }
}

// Reads one integer of a raw block by copying, which works at any offset, aligned or not.
int32_t Word(const uint8_t* block, size_t at)
{
    int32_t value;
    std::memcpy(&value, block + at, 4);
    return value;
}

TEST_F(QxFaceTest, HistoryConditionReachesTheDeviceAtItsOffsets)
{
    auto history = Export<SDK_FACE_SearchHistory_Fn>("SDK_FACE_SearchHistory");
    // This sim function is looked up as a pointer and may be absent, so it is checked before its
    // use further down.
    ASSERT_NE(nullptr, sim.LastHistoryCondition);
    Kelmar_FACE_SEARCH_COND c;
    std::memset(&c, 0xAB, sizeof c); // the bytes the plug-in must not carry over
    c.nMode = 1;
    c.nParam = -1;
    const int32_t start[6] = {2026, 12, 18, 1, 2, 3}, end[6] = {2026, 12, 19, 4, 5, 6};
    // One copy fills six fields, which relies on year to second being consecutive 32-bit integers
    // in the structure.
    std::memcpy(&c.nStartYear, start, sizeof start);
    std::memcpy(&c.nEndYear, end, sizeof end);
    // The field is zeroed before the text goes in, so the 0xAB filler does not remain behind the
    // terminator.
    std::memset(c.szName, 0, sizeof c.szName);
    std::strcpy(c.szName, "Zhang");
    c.nSex = 1;
    c.nAgeFrom = 20;
    c.nAgeTo = 30;
    std::memset(c.szIdType, 0, sizeof c.szIdType);
    std::strcpy(c.szIdType, "Passport");
    std::memset(c.szIdNumber, 0, sizeof c.szIdNumber);
    std::strcpy(c.szIdNumber, "E123");
    c.nMustache = 2;
    c.nSkinColor = 1;
    static const char path[] = "/nowhere/face.jpg";
    c.pPicPath = path;
    c.nPicPathLen = static_cast<int32_t>(std::strlen(path));
    std::vector<uint8_t> out(1260, 0);
    int32_t count = -1;
    ASSERT_EQ(0, history(handle, reinterpret_cast<intptr_t>(&c), reinterpret_cast<intptr_t>(out.data()), 1,
                         reinterpret_cast<intptr_t>(&count)));
    EXPECT_EQ(0, count) << "no record has that picture";
    uint8_t v[324] = {};
    ASSERT_EQ(1, sim.LastHistoryCondition(v, sizeof v));
    // Mode 1 reaches the device as 0, while the -1 in the next word passes through unchanged.
    EXPECT_EQ(0, Word(v, 0));
    EXPECT_EQ(-1, Word(v, 4));
    for (int i = 0; i < 6; ++i) {
        // The start fills bytes 8 to 31 and the end bytes 32 to 55, so the name follows at 56.
        EXPECT_EQ(start[i], Word(v, 8 + 4 * static_cast<size_t>(i))) << i;
        EXPECT_EQ(end[i], Word(v, 32 + 4 * static_cast<size_t>(i))) << i;
    }
    EXPECT_STREQ("Zhang", reinterpret_cast<const char*>(v + 56));
    EXPECT_EQ(1, Word(v, 88));
    EXPECT_EQ(20, Word(v, 92));
    EXPECT_EQ(30, Word(v, 96));
    EXPECT_STREQ("Passport", reinterpret_cast<const char*>(v + 100));
    EXPECT_STREQ("E123", reinterpret_cast<const char*>(v + 132));
    EXPECT_EQ(2, Word(v, 164));
    EXPECT_EQ(3, Word(v, 168)) << "skin word 1 asks for the device's record kind 3";
    uint64_t address = 0;
    // The address lies at 188, which is not a multiple of 8, so it is copied out rather than read
    // through a pointer. Comparing 64 bits shows that it was not cut to 32 on the way.
    std::memcpy(&address, v + 188, 8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(path), address) << "the whole 64-bit address";
    EXPECT_EQ(static_cast<int32_t>(std::strlen(path)), Word(v, 196));
    // The caller's structure was full of 0xAB, so zeros here mean the plug-in builds the device's
    // block from named fields and does not copy leftover bytes.
    for (size_t i = 200; i < sizeof v; ++i)
        EXPECT_EQ(0, v[i]) << "byte " << i;
}

// Two library persons in one group, who differ in sex code and ID number so that each condition
// can pick one of them. Their names are UTF-8 here and come back from the exports in GBK.
const std::string kFaceLibraryDevices = QxFaceDevice() + R"(intelligent = 1
face_person = Staff, 张三, 1, 110101, zhang.jpg
face_person = Staff, 李四, 2, 220202, li.jpg
)";

// Adds a filled face library to the face device. SetUp calls the base fixture directly, because
// QxFaceTest's version would load its own device file over this one; the clean-up is inherited
// from QxFaceTest.
class QxFaceLibraryTest : public QxFaceTest {
protected:
    void SetUp() override
    {
        // The pictures are on disk before the device file that names them is loaded.
        WriteFile(dir->Path(), "zhang.jpg", zhang);
        WriteFile(dir->Path(), "li.jpg", li);
        char error[256] = {};
        ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "faces.txt", kFaceLibraryDevices).c_str(), error,
                                        sizeof error))
            << error;
        QxPluginTest::SetUp();
        handle = Login("127.0.0.9", 37777, "face-pass");
        ASSERT_GE(handle, 1);
    }
    // Runs one history search with room for 16 records and returns just those found.
    std::vector<Kelmar_FACE_RESULT> Search(const Kelmar_FACE_SEARCH_COND& c)
    {
        auto history = Export<SDK_FACE_SearchHistory_Fn>("SDK_FACE_SearchHistory");
        std::vector<Kelmar_FACE_RESULT> out(16);
        int32_t count = -1;
        EXPECT_EQ(0, history(handle, reinterpret_cast<intptr_t>(&c), reinterpret_cast<intptr_t>(out.data()), 16,
                             reinterpret_cast<intptr_t>(&count)));
        // A failed search can leave the count at -1, and EXPECT does not stop here. Without the
        // lower limit the cast would turn -1 into an enormous size.
        out.resize(static_cast<size_t>(std::max(0, count)));
        return out;
    }
    // The length is given explicitly and has to match the bytes: 4 for the JPEG start, 10 for the
    // text and 2 for the end marker make 16. Tests compare downloads with this value.
    const std::string zhang = std::string("\xFF\xD8\xFF\xE0zhang-blue\xFF\xD9", 16);
    const std::string li = std::string("\xFF\xD8\xFF\xE0li-green\xFF\xD9", 14);
};

TEST_F(QxFaceLibraryTest, FaceEventsJoinTheHistoryAndTheSearchMeetsItsCondition)
{
    const std::string orange("\xFF\xD8\xFF\xE0orange\xFF\xD9", 12), grey("\xFF\xD8\xFF\xE0grey\xFF\xD9", 10);
    // Two events name library persons, and the third has neither a name nor a similarity. All
    // three enter the history, the last one with an empty name.
    ASSERT_EQ(1, sim.RaiseFaceEvent("127.0.0.9", 37777, 1, 0, orange.data(), static_cast<int32_t>(orange.size()), 87,
                                    36, "张三"));
    ASSERT_EQ(1, sim.RaiseFaceEvent("127.0.0.9", 37777, 1, 0, grey.data(), static_cast<int32_t>(grey.size()), 70, 37,
                                    "李四"));
    ASSERT_EQ(1, sim.RaiseFaceEvent("127.0.0.9", 37777, 2, 0, grey.data(), static_cast<int32_t>(grey.size()), 0, 35,
                                    nullptr));
    ASSERT_EQ(1, sim.Flush(10000));
    // The same two names in GBK, the form in which the records and the search condition hold them.
    const std::string zhangGbk("\xD5\xC5\xC8\xFD"), liGbk("\xC0\xEE\xCB\xC4");
    // A neutral condition: zeros throughout and -1 in nParam. Each case changes just the fields it
    // is about.
    auto base = [] {
        Kelmar_FACE_SEARCH_COND c;
        std::memset(&c, 0, sizeof c);
        c.nParam = -1;
        return c;
    };
    struct Case {
        const char* what;
        std::function<void(Kelmar_FACE_SEARCH_COND&)> fill;
        std::vector<std::string> names; // GBK names of the records found, in order
    };
    // This file has the same bytes as the first event's picture but a path the device never saw,
    // so a match has to come from the contents.
    const std::string orangePath = WriteFile(dir->Path(), "orange.jpg", orange);
    const std::string otherPath = WriteFile(dir->Path(), "other.jpg", std::string("\xFF\xD8other\xFF\xD9", 9));
    // The sex codes are crossed between the two structures: a condition of 1 finds records with
    // sex 2, and 2 finds those with sex 1. The nameless record appears only where no personal
    // detail or picture is asked for, in the unrestricted search and the span around now.
    const std::vector<Case> cases = {
        {"everything", [](Kelmar_FACE_SEARCH_COND&) {}, {zhangGbk, liGbk, ""}},
        {"name", [&](Kelmar_FACE_SEARCH_COND& c) { std::memcpy(c.szName, zhangGbk.data(), zhangGbk.size()); }, {zhangGbk}},
        {"another name", [](Kelmar_FACE_SEARCH_COND& c) { std::strcpy(c.szName, "nobody"); }, {}},
        {"female meets record sex 2", [](Kelmar_FACE_SEARCH_COND& c) { c.nSex = 1; }, {liGbk}},
        {"male meets record sex 1", [](Kelmar_FACE_SEARCH_COND& c) { c.nSex = 2; }, {zhangGbk}},
        {"ID number", [](Kelmar_FACE_SEARCH_COND& c) { std::strcpy(c.szIdNumber, "220202"); }, {liGbk}},
        {"a span long past",
         [](Kelmar_FACE_SEARCH_COND& c) {
             c.nStartYear = c.nEndYear = 2001;
             c.nStartMonth = c.nEndMonth = c.nStartDay = c.nEndDay = 1;
         },
         {}},
        {"a span around now",
         [](Kelmar_FACE_SEARCH_COND& c) {
             c.nStartYear = 2000;
             c.nStartMonth = c.nStartDay = 1;
             c.nEndYear = 2100;
             c.nEndMonth = c.nEndDay = 1;
         },
         {zhangGbk, liGbk, ""}},
        {"picture", [&](Kelmar_FACE_SEARCH_COND& c) {
             c.nMode = 1;
             c.pPicPath = orangePath.c_str();
             c.nPicPathLen = static_cast<int32_t>(orangePath.size());
         }, {zhangGbk}},
        {"a picture no record has", [&](Kelmar_FACE_SEARCH_COND& c) {
             c.nMode = 1;
             c.pPicPath = otherPath.c_str();
             c.nPicPathLen = static_cast<int32_t>(otherPath.size());
         }, {}},
    };
    for (const Case& k : cases) {
        Kelmar_FACE_SEARCH_COND c = base();
        k.fill(c);
        const auto found = Search(c);
        std::vector<std::string> names;
        // strnlen stops at the field's end, so a name that fills the whole field without a
        // terminator is not read past it.
        for (const auto& r : found)
            names.emplace_back(r.szPersonName, strnlen(r.szPersonName, sizeof r.szPersonName));
        EXPECT_EQ(k.names, names) << k.what;
    }
    // The match's record: what the match page and the search read.
    Kelmar_FACE_SEARCH_COND c = base();
    std::memcpy(c.szName, zhangGbk.data(), zhangGbk.size());
    const auto found = Search(c);
    ASSERT_EQ(1u, found.size());
    const Kelmar_FACE_RESULT& r = found[0];
    // The record joins two sources: similarity and temperature come from the event, while sex,
    // group and ID number come from the library entry with that name.
    EXPECT_EQ(87, r.nSimilarity);
    EXPECT_EQ(36, r.nTemperature);
    EXPECT_EQ(1, r.nSex);
    EXPECT_STREQ("Staff", r.szFaceLibName);
    EXPECT_STREQ("110101", r.szIdNumber);
    EXPECT_EQ(0, std::strncmp(r.szRecordId, "rec-", 4));
    EXPECT_NE(0, r.szCapturePicRef[0]);
    EXPECT_NE(0, r.stFaceLibPic.szPicName[0]) << "the person's library picture";
    EXPECT_GE(r.stFaceLibPic.nYear, 2000);

    // The library picture downloads as the stored JPEG.
    auto getImage = Export<SDK_FACE_GetFaceImage_Fn>("SDK_FACE_GetFaceImage");
    const std::string target = dir->Path() + "/lib.jpg";
    char pathBuffer[260] = {};
    std::snprintf(pathBuffer, sizeof pathBuffer, "%s", target.c_str());
    int32_t size = 0;
    // The picture reference found in the record is itself the key for the download. The path goes
    // in through the buffer, and the number of bytes written comes back through the last argument.
    ASSERT_EQ(0, getImage(handle, reinterpret_cast<intptr_t>(&r.stFaceLibPic), reinterpret_cast<intptr_t>(pathBuffer),
                          sizeof pathBuffer, reinterpret_cast<intptr_t>(&size)));
    EXPECT_EQ(static_cast<int32_t>(zhang.size()), size);
    std::ifstream in(target, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(zhang, written);
    Kelmar_FACE_PICTURE unknown;
    std::memset(&unknown, 0, sizeof unknown);
    // A well-formed reference whose name the device does not know has to fail.
    std::strcpy(unknown.szPicName, "f999");
    EXPECT_EQ(-1, getImage(handle, reinterpret_cast<intptr_t>(&unknown), reinterpret_cast<intptr_t>(pathBuffer),
                           sizeof pathBuffer, reinterpret_cast<intptr_t>(&size)));
}

TEST_F(QxFaceLibraryTest, PersonsComeWithTheirIdsAndPictures)
{
    auto getGroups = Export<SDK_FACE_GetAllGroups_Fn>("SDK_FACE_GetAllGroups");
    auto find = Export<SDK_FACE_GetPersonByCond_Fn>("SDK_FACE_GetPersonByCond");
    auto addImage = Export<SDK_FACE_AddFaceImage_Fn>("SDK_FACE_AddFaceImage");
    std::vector<Kelmar_FACE_LIB> libs(4);
    int32_t count = -1;
    ASSERT_EQ(0, getGroups(handle, reinterpret_cast<intptr_t>(libs.data()), 4, reinterpret_cast<intptr_t>(&count), 0));
    ASSERT_EQ(1, count);
    EXPECT_STREQ("Staff", libs[0].szLibName);
    Kelmar_FACE_PERSON_COND cond;
    std::memset(&cond, 0, sizeof cond);
    // Copies one byte less than the field holds, so the zero from the memset stays as the
    // terminator.
    std::memcpy(cond.szLibId, libs[0].szLibId, sizeof cond.szLibId - 1);
    std::vector<Kelmar_FACE_PERSON> persons(4);
    ASSERT_EQ(0, find(handle, reinterpret_cast<intptr_t>(&cond), reinterpret_cast<intptr_t>(persons.data()), 4,
                      reinterpret_cast<intptr_t>(&count)));
    ASSERT_EQ(2, count);
    EXPECT_STREQ("\xD5\xC5\xC8\xFD", persons[0].szPersonName);
    EXPECT_EQ(1, persons[0].nSex);
    EXPECT_STREQ("110101", persons[0].szIdNumber);
    EXPECT_NE(0, persons[0].szPersonId[0]) << "the device's id of the person";
    EXPECT_NE(0, persons[0].stPictures[0].szPicName[0]);
    // The device file gives each person one picture, so the second place stays empty.
    EXPECT_EQ(0, persons[0].stPictures[1].szPicName[0]);

    // A picture upload takes JPEG bytes; a path text is refused.
    Kelmar_FACE_PICTURE out;
    const std::string jpeg("\xFF\xD8\xFF\xE0new\xFF\xD9", 9);
    // Data and length travel as plain integers, so the export has to look at the bytes to tell a
    // picture from a path. The second call passes a path in the same places and is refused.
    EXPECT_EQ(0, addImage(handle, reinterpret_cast<intptr_t>(persons[0].szPersonId), reinterpret_cast<intptr_t>(jpeg.data()),
                          static_cast<intptr_t>(jpeg.size()), reinterpret_cast<intptr_t>(&out), 5000));
    EXPECT_NE(0, out.szPicName[0]);
    const char path[] = "/tmp/capture.jpg";
    EXPECT_EQ(-1, addImage(handle, reinterpret_cast<intptr_t>(persons[0].szPersonId), reinterpret_cast<intptr_t>(path),
                           static_cast<intptr_t>(std::strlen(path)), reinterpret_cast<intptr_t>(&out), 5000));
}

// Records the last two arguments of each progress call. Those arguments are what the test
// examines, so the callback finds its object through a static pointer instead of relying on them.
struct Progress {
    std::mutex mutex;
    std::vector<std::pair<intptr_t, intptr_t>> exportUsers;
    static void Export(int32_t, int32_t, int32_t, const char*, intptr_t fifth, intptr_t sixth)
    {
        std::lock_guard<std::mutex> guard(instance->mutex);
        instance->exportUsers.push_back({fifth, sixth});
    }
    static Progress* instance;
};
Progress* Progress::instance = nullptr;

TEST_F(QxFaceTest, ExportProgressRepeatsItsUserValue)
{
    auto exportData = Export<SDK_FACE_ExportData_Fn>("SDK_FACE_ExportData");
    Progress progress;
    // Set before the export starts, because the callback dereferences the pointer without a check.
    Progress::instance = &progress;
    std::vector<uint8_t> request(548, 0);
    std::snprintf(reinterpret_cast<char*>(request.data()) + 32, 260, "%s", (dir->Path() + "/faces.zip").c_str());
    // The callback's address and the user value 77 are both passed as integers. The returned
    // handle of 1 or more says the export began; the progress calls are queued and arrive by the
    // Flush below.
    EXPECT_GE(exportData(handle, reinterpret_cast<intptr_t>(request.data()), reinterpret_cast<intptr_t>(&Progress::Export), 77), 1);
    ASSERT_EQ(1, sim.Flush(5000));
    std::lock_guard<std::mutex> guard(progress.mutex);
    // Two progress calls are expected, and each must carry 77 in both the fifth and the sixth
    // argument.
    ASSERT_EQ(2u, progress.exportUsers.size());
    for (const auto& users : progress.exportUsers)
        EXPECT_EQ(std::make_pair(intptr_t(77), intptr_t(77)), users);
}

} // namespace

namespace {

// A faulty device that says it wrote more than it did: the counts stay within the caller's room.
TEST_F(QxPluginTest, CountsFromTheDeviceAreClampedToTheRoom)
{
    const char* const devices = R"([device]
address = 127.0.0.7
port = 37777
user = admin
password = p
kind = recorder
channels = 1
overcount = 1
recording = 0, 1, 2024-05-01 08:00:00, 2024-05-01 09:00:00, 5000, 0, 1200
recording = 0, 1, 2024-05-01 09:00:00, 2024-05-01 10:00:00, 5000, 0, 1300
)";
    char error[256] = {};
    ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "faulty.txt", devices).c_str(), error, sizeof error));
    const int32_t handle = Login("127.0.0.7", 37777, "p");
    ASSERT_GE(handle, 1);
    SDK_Time start{28, 2024, 5, 1, 7, 0, 0}, end{28, 2024, 5, 1, 11, 0, 0};
    // Two recordings match the span but the buffer holds one, and this device reports more than it
    // wrote. Passing its count on would send the host reading past the end of the buffer.
    std::vector<SDK_RecordFile> files(1);
    int32_t count = -1;
    EXPECT_EQ(0, api.SDK_QueryRecordFile(handle, 0, 0, &start, &end, 1, files.data(), &count, 0, 0, 0, nullptr, 0));
    EXPECT_EQ(1, count);
    SDK_DiskInfo disks{};
    EXPECT_EQ(0, api.SDK_GetDiskInfo(handle, &disks));
    // 33 is the number of entries in the host's disk record, so the reported count is cut to it.
    EXPECT_EQ(33, disks.count) << "no more disks than the record holds";
    ASSERT_EQ(0, sim.LoadDeviceFile((dir->Path() + "/devices.txt").c_str(), error, sizeof error));
}

// With no thread to be had, SDK_Init reports the failure (-1) instead of letting the thread
// library's exception end the host, and leaves no event worker behind.
TEST(QxThreads, InitFailsWhenNoEventWorkerCanBeStarted)
{
    PluginApi plugin = LoadPlugin("libqxdevice.so");
    LoadQxSim();
    // The lambda turns the expected result around: it gives 0 when SDK_Init returns -1 and 1
    // otherwise, because the macro expects zero. The libraries are loaded before it, so that only
    // SDK_Init runs where no thread can start.
    KELMAR_EXPECT_ZERO_WHERE_NO_THREAD_STARTS([&] { return plugin.SDK_Init(nullptr, 0, nullptr) == -1 ? 0 : 1; });
}

} // namespace
