// The hik-family SDK stand-in on its own: device files, credentials, streams, playback
// control, configuration blocks, the listener and the talk codec.
#include "HcNetSdk.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Drives the simulated SDK through its public calls and checks what comes back through return
// values, the last error, the call log and the data callbacks. Most tests write a device file and
// a tiny video sample into a temporary folder, load the file, start the SDK, log in and open a
// stream on the login. The stream's callback fills a collector under a mutex, and the test waits
// on its condition variable. The SDK's state belongs to the whole process, so each start must be
// paired with a clean-up before the next test.
class Folder {
public:
    Folder()
    {
        char pattern[] = "/tmp/orvane-hcnetsdk-XXXXXX";
        path = ::mkdtemp(pattern) ? pattern : "";
    }
    ~Folder()
    {
        // An empty path means that no directory was made, and then there is nothing to remove. A
        // failed removal fails the test instead of leaving files behind unnoticed.
        if (!path.empty() && std::system(("rm -rf '" + path + "'").c_str()) != 0) {
            ADD_FAILURE() << "could not remove " << path;
        }
    }
    std::string Write(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete when its path is returned.
        std::ofstream(path + "/" + name) << text;
        return path + "/" + name;
    }
    std::string path;
};

// Analogue channels are 1 and 2 and IP channels run from 33 to 332, so channel 3 falls in the gap
// and serves as the bad channel in several tests. The 300 IP channels need more than one byte,
// which the login test relies on. Tests append lines to this text, which works because it ends
// inside the [device] section.
const char* const kDevice = R"([device]
address = 127.0.0.1
port = 8100
user = admin
password = pw
serial = SIM-7
analog_channels = 2
first_analog = 1
ip_channels = 300
first_ip = 33
alarm_outputs = 1
stream = sample.h264
frame_interval_ms = 1
recording = 1, 0, 2024-05-01 08:00:00, 2024-05-01 09:00:00, rec_a, 4096
)";

// A short stream of three access units: SPS, PPS and slices, enough for the splitter.
std::string FakeStream()
{
    // Five units of 8, 6, 7, 6 and 5 bytes, 32 in all, beginning at offsets 0, 8, 14, 21 and 27.
    // The first two are parameter sets and the other three are pictures. Tests compare these sizes
    // and seek to offset 14, so a changed byte count here must be carried over to them.
    const unsigned char bytes[] = {0, 0, 0, 1, 0x67, 1, 2, 3, 0, 0, 0, 1, 0x68, 4, 0, 0, 1, 0x65, 5, 6, 7,
                                   0, 0, 1,    0x41, 8, 9, 0, 0, 1, 0x41, 10};
    // The length is passed because the data begins with zero bytes, at which a plain C string
    // would end.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Gives each test a loaded device, a started SDK and an empty call log. The folder is a member, so
// it is deleted after TearDown() has shut the SDK down and the sample stays on disk while streams
// may run.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Write("sample.h264", FakeStream());
        const std::string path = folder.Write("devices.txt", kDevice);
        char error[256] = {};
        ASSERT_EQ(0, HCSIM_LoadDeviceFile(path.c_str(), error, sizeof error)) << error;
        ASSERT_TRUE(NET_DVR_Init());
        HCSIM_ClearCallLog();
    }
    void TearDown() override { NET_DVR_Cleanup(); }

    // Returns the handle, or -1 when the device refuses. It asserts nothing itself, because one
    // test expects the refusal.
    int32_t Login()
    {
        HCSDK_DeviceInfo info{};
        return NET_DVR_Login_V30("127.0.0.1", 8100, "admin", "pw", &info);
    }

    Folder folder;
};

TEST(SimDeviceFile, BadFilesAreRefusedWithTheLine)
{
    Folder folder;
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"address = 1.2.3.4\n", ":1: value outside a [device] section"},
        {"[device]\naddress = a\nport = 70000\n", ":3: bad number for port"},
        {"[device]\naddress = a\ncolour = red\n", ":3: unknown key colour"},
        {"[device]\naddress = a\nrecording = 1, 0, yesterday, today, x, 1\n", ":3: recording ="},
        {"[device]\naddress = a\njust words\n", ":3: expected key = value"},
        {"[device]\nport = 8000\n", "a device without address"},
        {"[device]\naddress = a\nlog = 2024-01-01 00:00:00, 1\n", ":3: log ="},
        // Dates with fields no calendar has, among them a year past a signed 32-bit count.
        {"[device]\naddress = a\nrecording = 1, 0, 2147483648-01-01 00:00:00, 2024-01-01 01:00:00, x, 1\n",
         ":3: recording ="},
        {"[device]\naddress = a\nrecording = 1, 0, 2024-02-30 00:00:00, 2024-03-01 01:00:00, x, 1\n",
         ":3: recording ="},
        {"[device]\naddress = a\nrecording = 1, 0, 2023-02-29 00:00:00, 2023-03-01 01:00:00, x, 1\n",
         ":3: recording ="},
        {"[device]\naddress = a\nrecording = 1, 0, 0-01-01 00:00:00, 2024-03-01 01:00:00, x, 1\n",
         ":3: recording ="},
        {"[device]\naddress = a\nlog = 4294967295-01-01 00:00:00, 1, 2, x\n", ":3: log ="},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Write("bad.txt", c.text);
        // A fresh buffer for each case, so that an old message cannot pass for a new one.
        char error[256] = {};
        EXPECT_EQ(-1, HCSIM_LoadDeviceFile(path.c_str(), error, sizeof error)) << c.text;
        EXPECT_NE(std::string::npos, std::string(error).find(c.message)) << error;
    }
    char error[256] = {};
    EXPECT_EQ(-1, HCSIM_LoadDeviceFile((folder.path + "/missing.txt").c_str(), error, sizeof error));
    EXPECT_NE(std::string::npos, std::string(error).find("cannot open"));
}

TEST_F(SimTest, CredentialsAndReachability)
{
    // Each refused row differs from the good one in a single value. "PW" for "pw" shows that
    // passwords are case-sensitive, and a wrong port or address counts as a failed connection and
    // not as bad credentials.
    struct Case {
        const char* address;
        uint16_t port;
        const char* user;
        const char* password;
        uint32_t error; // 0: logs in
    } cases[] = {
        {"127.0.0.1", 8100, "admin", "pw", 0},      {"127.0.0.1", 8100, "admin", "PW", HCSDK_ERR_PASSWORD},
        {"127.0.0.1", 8100, "root", "pw", HCSDK_ERR_PASSWORD}, {"127.0.0.1", 8101, "admin", "pw", HCSDK_ERR_CONNECT},
        {"127.0.0.2", 8100, "admin", "pw", HCSDK_ERR_CONNECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "@" + c.address + ":" + std::to_string(c.port));
        HCSDK_DeviceInfo info{};
        const int32_t handle = NET_DVR_Login_V30(c.address, c.port, c.user, c.password, &info);
        if (c.error) {
            EXPECT_EQ(-1, handle);
            EXPECT_EQ(c.error, NET_DVR_GetLastError());
            int32_t code = 0;
            EXPECT_NE(nullptr, NET_DVR_GetErrorMsg(&code));
            // The message call must report the same code as the last-error call before it, so
            // reading the error does not clear it.
            EXPECT_EQ(static_cast<int32_t>(c.error), code);
        } else {
            ASSERT_GE(handle, 0);
            EXPECT_STREQ("SIM-7", reinterpret_cast<const char*>(info.serialNumber));
            EXPECT_EQ(2, info.analogChannels);
            // The channel count is split over two bytes: 300 is 1 * 256 + 44, so the low byte
            // holds 44 and the high byte 1.
            EXPECT_EQ(300 & 0xff, info.ipChannelsLow);
            EXPECT_EQ(300 >> 8, info.ipChannelsHigh);
            EXPECT_EQ(33, info.firstIp);
            EXPECT_EQ(0u, NET_DVR_GetLastError());
            EXPECT_TRUE(NET_DVR_Logout_V30(handle));
        }
    }
    // An off-line device refuses logins and answers nothing on open ones.
    const int32_t handle = Login();
    ASSERT_EQ(0, HCSIM_SetOnline("127.0.0.1", 8100, 0));
    // The login was opened while the device was on line. It stays valid through the outage, since
    // the same handle works again further down.
    EXPECT_FALSE(NET_DVR_MakeKeyFrame(handle, 1));
    EXPECT_EQ(HCSDK_ERR_CONNECT, NET_DVR_GetLastError());
    EXPECT_EQ(-1, Login());
    HCSIM_SetOnline("127.0.0.1", 8100, 1);
    // Channel 34 is the second IP channel; channel 3 lies between the analogue and the IP range
    // and does not exist.
    EXPECT_TRUE(NET_DVR_MakeKeyFrame(handle, 34));
    EXPECT_FALSE(NET_DVR_MakeKeyFrame(handle, 3));
    EXPECT_EQ(HCSDK_ERR_CHANNEL, NET_DVR_GetLastError());
    // Injected faults fail exactly one call.
    HCSIM_FailNext("NET_DVR_MakeKeyFrame", 12);
    EXPECT_FALSE(NET_DVR_MakeKeyFrame(handle, 1));
    EXPECT_EQ(12u, NET_DVR_GetLastError());
    // The same call as the one that just failed, to show that the injected error is used up.
    EXPECT_TRUE(NET_DVR_MakeKeyFrame(handle, 1));
}

// A new start-up after a clean-up numbers its logins and talks as the first start-up did: a
// host that starts the SDK again gets the handles a fresh SDK gives.
TEST_F(SimTest, HandlesStartFromTheFirstAgainAfterACleanUp)
{
    const int32_t login = Login();
    ASSERT_GE(login, 0);
    const int32_t talk = NET_DVR_StartVoiceCom_MR_V30(login, 1, nullptr, nullptr);
    ASSERT_GE(talk, 0);
    // The login and the talk are still open here, so the clean-up itself has to end them.
    // TearDown() closes the second start.
    ASSERT_TRUE(NET_DVR_Cleanup());
    ASSERT_TRUE(NET_DVR_Init());
    const int32_t again = Login();
    EXPECT_EQ(login, again);
    EXPECT_EQ(talk, NET_DVR_StartVoiceCom_MR_V30(again, 1, nullptr, nullptr));
}

// Not a SimTest, because that fixture would start the SDK. In a shared process it depends on the
// tests before it having cleaned up. A clean-up without a start has to report failure too.
TEST(SimLifecycle, CallsBeforeInitFail)
{
    EXPECT_EQ(-1, NET_DVR_Login_V30("127.0.0.1", 8100, "admin", "pw", nullptr));
    EXPECT_EQ(static_cast<uint32_t>(HCSDK_ERR_NOT_INITIALISED), NET_DVR_GetLastError());
    EXPECT_FALSE(NET_DVR_Cleanup());
}

// What a stream delivered, in order of arrival. The mutex guards items while the stream runs, and
// the object must outlive the stream, which holds a plain pointer to it.
struct Collected {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> items;
};

void Collect(int32_t, uint32_t type, uint8_t* buffer, uint32_t length, void* user)
{
    auto* c = static_cast<Collected*>(user);
    {
        std::lock_guard<std::mutex> guard(c->mutex);
        // The bytes are copied, so an item can still be examined after the callback has returned
        // and the stream has been stopped.
        c->items.emplace_back(type, std::vector<uint8_t>(buffer, buffer + length));
    }
    c->cv.notify_all();
}

TEST_F(SimTest, LiveStreamOpensWithTheHeaderAndLoopsUnits)
{
    const int32_t login = Login();
    HCSDK_PreviewInfo preview{};
    preview.channel = 33;
    Collected collected;
    // Opened without a callback, which is set two lines below. The header must still come first,
    // so nothing may be lost between the two calls.
    const int32_t handle = NET_DVR_RealPlay_V40(login, &preview, nullptr, nullptr);
    ASSERT_GE(handle, 0);
    ASSERT_TRUE(NET_DVR_SetRealDataCallBack(handle, Collect, &collected));
    {
        std::unique_lock<std::mutex> lock(collected.mutex);
        // Twelve items are the header and eleven units: two full rounds of the five-unit sample
        // and the start of a third, enough to see it wrap round twice.
        ASSERT_TRUE(collected.cv.wait_for(lock, std::chrono::seconds(10), [&] { return collected.items.size() >= 12; }));
    }
    ASSERT_TRUE(NET_DVR_StopRealPlay(handle));
    // Read without the lock, because no callback may run once the stop has returned. The count is
    // compared again after the checks to catch a late delivery.
    const size_t count = collected.items.size();
    ASSERT_EQ(HCSDK_DATA_HEADER, collected.items[0].first);
    ASSERT_EQ(40u, collected.items[0].second.size());
    HCSDK_StreamHeader header;
    // Copied into a real header object instead of reading the bytes through a pointer of another
    // type.
    std::memcpy(&header, collected.items[0].second.data(), 40);
    EXPECT_EQ(0, std::memcmp(header.magic, "OVHK", 4));
    EXPECT_EQ(1, header.videoCodec);
    // Units in file order, each with its start code, wrapping round at the end.
    const std::vector<size_t> sizes = {8, 6, 7, 6, 5};
    for (size_t i = 1; i < 12; ++i) {
        EXPECT_EQ(HCSDK_DATA_STREAM, collected.items[i].first);
        // Item 0 is the header, so item i holds unit (i - 1) % 5: item 1 has 8 bytes, item 5 has 5
        // and item 6 has 8 again.
        EXPECT_EQ(sizes[(i - 1) % 5], collected.items[i].second.size()) << i;
    }
    EXPECT_EQ(count, collected.items.size()) << "nothing after the stop returned";
    EXPECT_FALSE(NET_DVR_StopRealPlay(handle));
    preview.channel = 3;
    EXPECT_EQ(-1, NET_DVR_RealPlay_V40(login, &preview, nullptr, nullptr));
    // The channel is made valid again, so that the stream type alone can be the reason for the
    // next refusal.
    preview.channel = 1;
    preview.streamType = 2;
    EXPECT_EQ(-1, NET_DVR_RealPlay_V40(login, &preview, nullptr, nullptr));
}

// A device with a sub-stream sample serves it to sub-stream opens and the main sample to
// main-stream opens; a device without one serves its main sample to both.
TEST(SimSubStream, SubStreamOpensPlayTheirOwnSample)
{
    Folder folder;
    folder.Write("sample.h264", FakeStream());
    // Three units of 6, 10 and 6 bytes. The sizes differ from the main sample's 8, 6 and 7, so the
    // first unit already tells which sample is playing.
    const unsigned char sub[] = {0, 0, 0, 1, 0x67, 9, 0, 0, 0, 1, 0x68, 9, 9, 9, 9, 9, 0, 0, 1, 0x65, 9, 9};
    folder.Write("sub.h264", std::string(reinterpret_cast<const char*>(sub), sizeof sub));
    std::string text = kDevice;
    text += "sub_stream = sub.h264\n";
    const std::string path = folder.Write("devices.txt", text);
    char error[256] = {};
    ASSERT_EQ(0, HCSIM_LoadDeviceFile(path.c_str(), error, sizeof error)) << error;
    ASSERT_TRUE(NET_DVR_Init());
    HCSDK_DeviceInfo info{};
    const int32_t login = NET_DVR_Login_V30("127.0.0.1", 8100, "admin", "pw", &info);
    ASSERT_GE(login, 0);
    struct Case {
        uint32_t streamType;
        std::vector<size_t> sizes;
    };
    const Case cases[] = {{0, {8, 6, 7, 6, 5}}, {1, {6, 10, 6}}};
    for (const Case& c : cases) {
        HCSDK_PreviewInfo preview{};
        preview.channel = 1;
        preview.streamType = c.streamType;
        Collected collected;
        const int32_t handle = NET_DVR_RealPlay_V40(login, &preview, nullptr, nullptr);
        ASSERT_GE(handle, 0) << c.streamType;
        ASSERT_TRUE(NET_DVR_SetRealDataCallBack(handle, Collect, &collected));
        {
            std::unique_lock<std::mutex> lock(collected.mutex);
            // Waits for the header and one full round of the sample: six items for the main
            // stream, four for the sub-stream.
            ASSERT_TRUE(collected.cv.wait_for(lock, std::chrono::seconds(10),
                                              [&] { return collected.items.size() > c.sizes.size(); }));
        }
        ASSERT_TRUE(NET_DVR_StopRealPlay(handle));
        for (size_t i = 0; i < c.sizes.size(); ++i)
            EXPECT_EQ(c.sizes[i], collected.items[i + 1].second.size()) << "stream " << c.streamType << " unit " << i;
    }
    NET_DVR_Cleanup();
}

// Arrival times (on the streams' virtual clock) of the pictures (coded slices) of a live
// stream whose receiver spends `busy` of that clock on each of them.
struct SlowReceiver {
    // Set before the callback is registered and not changed afterwards, which is why the callback
    // reads it without the lock.
    uint32_t busyUs = 0;
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<int64_t> pictures;
};

void ReceiveSlowly(int32_t, uint32_t type, uint8_t* buffer, uint32_t length, void* user)
{
    auto* r = static_cast<SlowReceiver*>(user);
    // Behind its start code: 4 bytes, or 3.
    const size_t header = length > 4 && buffer[2] == 0 ? 4 : 3;
    // The low five bits of the byte behind the start code give the unit type: 0x67 is 7 and 0x68
    // is 8, both parameter sets and skipped, while 0x65 is 5 and 0x41 is 1, both pictures. The
    // header item and units too short to have that byte count as type 0.
    const int nalType = type == HCSDK_DATA_STREAM && length > header ? buffer[header] & 0x1f : 0;
    if (nalType < 1 || nalType > 5)
        return;
    {
        std::lock_guard<std::mutex> guard(r->mutex);
        // The clock is read before it is moved on below, so the value is the time of arrival and
        // does not include this picture's own busy time.
        r->pictures.push_back(HCSIM_ClockMicroseconds());
    }
    r->cv.notify_all();
    // Stands for the receiver's work: the clock jumps ahead and no real time is spent. It comes
    // after the lock is released, so the waiting test is not held up.
    HCSIM_AdvanceClock(r->busyUs);
}

TEST(SimLiveStream, KeepsTheDevicePaceWhileTheReceiverTakesItsTime)
{
    // A picture every 40 ms of the streams' clock, run in virtual time: the receiver's time is
    // not added to the device's pace (a picture every 40 ms while the receiver is busy 30 ms),
    // and a receiver slower than the pace gets no burst of pictures to catch up: the pace starts
    // again from when it is ready (an interval after it returns).
    struct Case {
        uint32_t busyUs;
        int64_t intervalUs;
    };
    // With 30 ms of work inside a 40 ms interval the pictures stay 40 ms apart. With 100 ms the
    // receiver overruns, and the next picture comes 100 + 40 = 140 ms after the last.
    for (const Case& c : {Case{30000, 40000}, Case{100000, 140000}, Case{0, 40000}}) {
        SCOPED_TRACE(c.busyUs);
        Folder folder;
        folder.Write("sample.h264", FakeStream());
        std::string device = kDevice;
        const std::string fast = "frame_interval_ms = 1";
        // Needs the exact text in kDevice: if that line changes, find() gives npos and replace()
        // throws std::out_of_range.
        device.replace(device.find(fast), fast.size(), "frame_interval_ms = 40");
        char error[256] = {};
        ASSERT_EQ(0, HCSIM_LoadDeviceFile(folder.Write("devices.txt", device).c_str(), error, sizeof error)) << error;
        ASSERT_TRUE(NET_DVR_Init());
        // Switched on before the stream opens, so that its whole schedule runs on the virtual
        // clock.
        HCSIM_UseVirtualClock(1);
        HCSDK_DeviceInfo info{};
        const int32_t login = NET_DVR_Login_V30("127.0.0.1", 8100, "admin", "pw", &info);
        ASSERT_GE(login, 0);
        HCSDK_PreviewInfo preview{};
        preview.channel = 33;
        SlowReceiver receiver;
        receiver.busyUs = c.busyUs;
        const int32_t handle = NET_DVR_RealPlay_V40(login, &preview, nullptr, nullptr);
        ASSERT_GE(handle, 0);
        ASSERT_TRUE(NET_DVR_SetRealDataCallBack(handle, ReceiveSlowly, &receiver));
        // The sample has three pictures, so 22 of them cross its end seven times and the pace is
        // checked across the wrap as well. Twenty intervals are compared.
        constexpr size_t kPictures = 22;
        bool enough = false;
        {
            std::unique_lock<std::mutex> lock(receiver.mutex);
            enough = receiver.cv.wait_for(lock, std::chrono::seconds(30),
                                          [&] { return receiver.pictures.size() >= kPictures; });
        }
        EXPECT_TRUE(NET_DVR_StopRealPlay(handle));
        // The real clock is restored and the SDK shut down before the result is asserted, so that
        // a stream which timed out does not leave virtual time to later tests.
        HCSIM_UseVirtualClock(0);
        EXPECT_TRUE(NET_DVR_Cleanup());
        ASSERT_TRUE(enough);
        std::lock_guard<std::mutex> lock(receiver.mutex);
        // From the second picture on: the first starts the schedule.
        for (size_t i = 2; i < kPictures; ++i)
            EXPECT_EQ(receiver.pictures[i] - receiver.pictures[i - 1], c.intervalUs) << "picture " << i;
    }
}

TEST_F(SimTest, PlaybackWaitsForStartHonoursPauseAndEndsAtHundred)
{
    const int32_t login = Login();
    EXPECT_EQ(-1, NET_DVR_PlayBackByName(login, "no_such", nullptr));
    EXPECT_EQ(static_cast<uint32_t>(HCSDK_ERR_NO_FILE), NET_DVR_GetLastError());
    const int32_t handle = NET_DVR_PlayBackByName(login, "rec_a", nullptr);
    ASSERT_GE(handle, 0);
    Collected collected;
    ASSERT_TRUE(NET_DVR_SetPlayDataCallBack(handle, Collect, &collected));
    // Starts at a value the SDK should not report, so that the 0 below has to have been written by
    // the call.
    uint32_t position = 7;
    ASSERT_TRUE(NET_DVR_PlayBackControl(handle, HCSDK_PLAY_GET_POS, 0, &position));
    EXPECT_EQ(0u, position);
    // Paused before it is started: the start must not override the pause. The wait below is
    // expected to time out, so it costs its full 100 ms.
    ASSERT_TRUE(NET_DVR_PlayBackControl(handle, HCSDK_PLAY_PAUSE, 0, nullptr));
    ASSERT_TRUE(NET_DVR_PlayBackControl(handle, HCSDK_PLAY_START, 0, nullptr));
    {
        std::unique_lock<std::mutex> lock(collected.mutex);
        EXPECT_FALSE(collected.cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return !collected.items.empty(); }))
            << "a paused playback sends nothing";
    }
    ASSERT_TRUE(NET_DVR_PlayBackControl(handle, HCSDK_PLAY_RESUME, 0, nullptr));
    // A deadline in real time. If the position sticks below 100 the loop ends after ten seconds
    // and the check below fails, instead of hanging the run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (position != 100 && std::chrono::steady_clock::now() < until) {
        ASSERT_TRUE(NET_DVR_PlayBackControl(handle, HCSDK_PLAY_GET_POS, 0, &position));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(100u, position);
    {
        std::lock_guard<std::mutex> guard(collected.mutex);
        // Unlike a live stream, a playback does not wrap round: one header and five units make six
        // items.
        EXPECT_EQ(6u, collected.items.size()) << "the header and each unit once";
    }
    // A byte seek replays from the unit at that offset.
    ASSERT_TRUE(NET_DVR_PlayBackControl(handle, HCSDK_PLAY_SET_BYTE, 14, nullptr));
    {
        std::unique_lock<std::mutex> lock(collected.mutex);
        // Units 1 and 2 take 8 + 6 = 14 bytes, so the seek lands on the third. Three units are
        // left and 6 + 3 = 9 items are expected. The header is not sent again, so item 6 is the
        // 7-byte unit.
        ASSERT_TRUE(collected.cv.wait_for(lock, std::chrono::seconds(10), [&] { return collected.items.size() >= 9; }));
        EXPECT_EQ(7u, collected.items[6].second.size());
    }
    // 5000 is past the 4096 bytes given in the recording line and past the 32-byte sample.
    EXPECT_FALSE(NET_DVR_PlayBackControl(handle, HCSDK_PLAY_SET_BYTE, 5000, nullptr));
    EXPECT_FALSE(NET_DVR_PlayBackControl(handle, 99, 0, nullptr));
    EXPECT_EQ(static_cast<uint32_t>(HCSDK_ERR_COMMAND), NET_DVR_GetLastError());
    EXPECT_TRUE(NET_DVR_StopPlayBack(handle));

    // The first range lies inside the recording of 08:00 to 09:00. The time called later is on the
    // next day, for which the device has no recording.
    const HCSDK_Time start{2024, 5, 1, 8, 30, 0}, end{2024, 5, 1, 8, 40, 0}, later{2024, 5, 2, 8, 0, 0};
    const int32_t byTime = NET_DVR_PlayBackByTime(login, 1, &start, &end, nullptr);
    EXPECT_GE(byTime, 0);
    EXPECT_TRUE(NET_DVR_StopPlayBack(byTime));
    // The call log names the range, so that a download of a cut can be told from a playback.
    EXPECT_NE(std::string::npos, [] {
        std::vector<char> log(8192);
        HCSIM_CallLog(log.data(), int32_t(log.size()));
        return std::string(log.data());
    }().find("PlayBack login=" + std::to_string(login) + " channel=1 from=2024-05-01 08:30:00 to=2024-05-01 08:40:00"));
    EXPECT_EQ(-1, NET_DVR_PlayBackByTime(login, 1, &later, &later, nullptr));
    EXPECT_EQ(-1, NET_DVR_PlayBackByTime(login, 1, &end, &start, nullptr)) << "a range that ends before it starts";
}

// A device file can give the stem of the channel names a device reports (a Chinese one, in
// UTF-8); a stem too long for the 32-byte name field is cut before a character, never inside.
TEST(SimDeviceFile, ChannelNamesTakeTheDevicesStem)
{
    struct Case {
        const char* stem;  // nullptr: no channel_name line
        const char* name;  // what channel 2 reports
    } cases[] = {
        {nullptr, "Camera 02"},
        {"\u4e8c\u53f7\u6444\u50cf\u673a", "\u4e8c\u53f7\u6444\u50cf\u673a 02"},
        // Ten three-byte characters do not fit beside " 02": nine do (27 + 3 = 30 bytes).
        {"\u4e00\u4e8c\u4e09\u56db\u4e94\u516d\u4e03\u516b\u4e5d\u5341",
         "\u4e00\u4e8c\u4e09\u56db\u4e94\u516d\u4e03\u516b\u4e5d 02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        folder.Write("sample.h264", FakeStream());
        // A device text of its own, because the case without a channel_name line has to show the
        // default stem "Camera".
        std::string text = "[device]\naddress = 127.0.0.1\nport = 8100\nuser = admin\npassword = pw\n"
                           "analog_channels = 2\nstream = sample.h264\n";
        if (c.stem)
            text += std::string("channel_name = ") + c.stem + "\n";
        const std::string path = folder.Write("devices.txt", text);
        char error[256] = {};
        ASSERT_EQ(0, HCSIM_LoadDeviceFile(path.c_str(), error, sizeof error)) << error;
        ASSERT_TRUE(NET_DVR_Init());
        HCSDK_DeviceInfo info{};
        const int32_t login = NET_DVR_Login_V30("127.0.0.1", 8100, "admin", "pw", &info);
        ASSERT_GE(login, 0);
        std::vector<uint8_t> name(HCSDK_CFG_CHANNEL_NAME_SIZE);
        uint32_t returned = 0;
        ASSERT_TRUE(NET_DVR_GetDVRConfig(login, HCSDK_CFG_CHANNEL_NAME, 2, name.data(), uint32_t(name.size()), &returned));
        // The name begins at byte 4 and is read as a C string. The longest one here takes 30 of
        // its 32 bytes, which leaves room for the terminating zero.
        EXPECT_EQ(std::string(c.name), reinterpret_cast<const char*>(name.data() + 4));
        std::vector<uint8_t> picture(HCSDK_CFG_PICTURE_SIZE);
        // The picture block carries the name as well, at the same offset, and must be cut in the
        // same way.
        ASSERT_TRUE(NET_DVR_GetDVRConfig(login, HCSDK_CFG_GET_PICTURE, 2, picture.data(), uint32_t(picture.size()), &returned));
        EXPECT_EQ(std::string(c.name), reinterpret_cast<const char*>(picture.data() + 4));
        NET_DVR_Cleanup();
    }
}

TEST_F(SimTest, ConfigurationBlocksAreStoredAndChecked)
{
    const int32_t login = Login();
    std::vector<uint8_t> block(HCSDK_CFG_PICTURE_SIZE);
    uint32_t returned = 0;
    ASSERT_TRUE(NET_DVR_GetDVRConfig(login, HCSDK_CFG_GET_PICTURE, 2, block.data(), uint32_t(block.size()), &returned));
    EXPECT_EQ(block.size(), returned);
    EXPECT_STREQ("Camera 02", reinterpret_cast<const char*>(block.data() + 4));
    // Changes just the name and sends the rest of the block back as it was read, the way a caller
    // edits one setting without disturbing the others.
    std::strcpy(reinterpret_cast<char*>(block.data() + 4), "Gate");
    ASSERT_TRUE(NET_DVR_SetDVRConfig(login, HCSDK_CFG_SET_PICTURE, 2, block.data(), uint32_t(block.size())));
    std::vector<uint8_t> name(HCSDK_CFG_CHANNEL_NAME_SIZE);
    ASSERT_TRUE(NET_DVR_GetDVRConfig(login, HCSDK_CFG_CHANNEL_NAME, 2, name.data(), uint32_t(name.size()), &returned));
    EXPECT_STREQ("Gate", reinterpret_cast<const char*>(name.data() + 4)) << "the name block follows the picture block";

    // One thing is wrong in each row: a channel that does not exist, a buffer that is too small,
    // an unknown command, and a command for setting that is used for reading. The sizes do not
    // exceed the block's, so the buffer passed is large enough for each of them.
    struct Refusal {
        uint32_t command;
        int32_t channel;
        uint32_t size;
        uint32_t error;
    } refusals[] = {
        {HCSDK_CFG_GET_PICTURE, 3, HCSDK_CFG_PICTURE_SIZE, HCSDK_ERR_CHANNEL},
        {HCSDK_CFG_GET_PICTURE, 1, 100, HCSDK_ERR_BUFFER_SMALL},
        {4242, 1, 100, HCSDK_ERR_COMMAND},
        {HCSDK_CFG_SET_TIME, 0, 24, HCSDK_ERR_COMMAND},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.command);
        EXPECT_FALSE(NET_DVR_GetDVRConfig(login, r.command, r.channel, block.data(), r.size, &returned));
        EXPECT_EQ(r.error, NET_DVR_GetLastError());
    }
    // A short block is a parameter error when writing, while the same size gave the buffer error
    // when reading.
    EXPECT_FALSE(NET_DVR_SetDVRConfig(login, HCSDK_CFG_SET_PICTURE, 1, block.data(), 100));
    EXPECT_EQ(static_cast<uint32_t>(HCSDK_ERR_PARAMETER), NET_DVR_GetLastError());
    // Month 13: the device must refuse it before its clock is touched.
    const HCSDK_Time bad{2024, 13, 1, 0, 0, 0};
    EXPECT_FALSE(NET_DVR_SetDVRConfig(login, HCSDK_CFG_SET_TIME, 0, &bad, sizeof bad));

    const HCSDK_Time wanted{2030, 1, 2, 3, 4, 5};
    ASSERT_TRUE(NET_DVR_SetDVRConfig(login, HCSDK_CFG_SET_TIME, 0, &wanted, sizeof wanted));
    HCSDK_Time now{};
    ASSERT_TRUE(NET_DVR_GetDVRConfig(login, HCSDK_CFG_GET_TIME, 0, &now, sizeof now, &returned));
    // Minutes and seconds are not compared, since a running clock may have moved on between the
    // two calls.
    EXPECT_EQ(2030u, now.year);
    EXPECT_EQ(2u, now.day);
    EXPECT_EQ(3u, now.hour);
    EXPECT_NE(std::string::npos, [] {
        std::vector<char> log(4096);
        HCSIM_CallLog(log.data(), int32_t(log.size()));
        return std::string(log.data());
    }().find("NET_DVR_SetDVRConfig command=119"));
}

TEST_F(SimTest, ListenerBindsTheGivenAddressAndReportsAPortInUse)
{
    // Port 0 lets the system pick a free port, so the test cannot collide with another program.
    const int32_t listener = NET_DVR_StartListen_V30("127.0.0.1", 0, nullptr, nullptr);
    ASSERT_GE(listener, 0);
    EXPECT_TRUE(NET_DVR_StopListen_V30(listener));
    EXPECT_FALSE(NET_DVR_StopListen_V30(listener));

    // Occupies a port with a socket of the test's own. It is bound to port 0, so getsockname() is
    // needed to learn which number the system gave it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    ASSERT_EQ(0, ::listen(fd, 1));
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    // The same address and port as the listening socket above, which must still be open at this
    // point for the bind to fail.
    EXPECT_EQ(-1, NET_DVR_StartListen_V30("127.0.0.1", ntohs(addr.sin_port), nullptr, nullptr));
    EXPECT_EQ(static_cast<uint32_t>(HCSDK_ERR_BIND), NET_DVR_GetLastError());
    EXPECT_EQ(-1, NET_DVR_StartListen_V30("not an address", 0, nullptr, nullptr));
    ::close(fd);
}

// The call log keeps the newest lines only: a long run does not grow it without end.
TEST_F(SimTest, TheCallLogKeepsTheNewestLinesOnly)
{
    char address[16] = {};
    for (int i = 0; i < 20000; ++i)
        NET_DVR_GetDVRIPByResolveSvr("resolver", static_cast<uint16_t>(i % 60000), nullptr, 0, "none", 4, address);
    // A name used once, so that finding it proves the newest line was kept while older ones were
    // dropped.
    NET_DVR_GetDVRIPByResolveSvr("last-call", 1, nullptr, 0, "none", 4, address);
    // A null buffer of size 0 asks for the length alone. The buffer is then made one byte larger
    // for the terminating zero.
    const int32_t length = HCSIM_CallLog(nullptr, 0);
    std::vector<char> log(static_cast<size_t>(length) + 1);
    HCSIM_CallLog(log.data(), int32_t(log.size()));
    const std::string text(log.data());
    // 20001 calls were made, far more than the 4096 lines the log may hold.
    EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 4096);
    EXPECT_NE(std::string::npos, text.find("server=last-call:1\n"));
}

// Without an address the listener is reachable from this machine only.
TEST_F(SimTest, ListenerWithoutAnAddressBindsTheLoopbackOnly)
{
    // Empties the log first, so the address found below belongs to this listener.
    HCSIM_ClearCallLog();
    const int32_t listener = NET_DVR_StartListen_V30(nullptr, 0, nullptr, nullptr);
    ASSERT_GE(listener, 0);
    std::vector<char> log(4096);
    HCSIM_CallLog(log.data(), int32_t(log.size()));
    // The search text stops at the colon, because the system picks the port and its number changes
    // from run to run.
    EXPECT_NE(std::string::npos, std::string(log.data()).find("bound=127.0.0.1:")) << log.data();
    EXPECT_TRUE(NET_DVR_StopListen_V30(listener));
}

// Encodes and decodes three tones and compares the shape of the result with the input. A frame is
// 640 samples, or 40 ms at 16000 Hz: 1280 bytes of sound become 80 bytes of code. The two codec
// handles serve all three tones one after another, so no tone starts from a fresh state except the
// first.
TEST(SimCodec, FramesKeepTheirSizesAndCarryTheSignal)
{
    void* encoder = NET_DVR_InitG722Encoder();
    void* decoder = NET_DVR_InitG722Decoder(16000);
    ASSERT_NE(nullptr, encoder);
    ASSERT_NE(nullptr, decoder);
    // 8000 Hz is refused with a null handle, so there is nothing to release for it.
    EXPECT_EQ(nullptr, NET_DVR_InitG722Decoder(8000));
    struct Case {
        double hz;
        double amplitude;
    } cases[] = {{250.0, 12000.0}, {700.0, 6000.0}, {1500.0, 4000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        std::vector<int16_t> in(640 * 10), out(640 * 10);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = static_cast<int16_t>(c.amplitude * std::sin(2.0 * M_PI * c.hz * double(i) / 16000.0));
        for (size_t f = 0; f < 10; ++f) {
            uint8_t frame[80];
            ASSERT_TRUE(NET_DVR_EncodeG722Frame(encoder, reinterpret_cast<const uint8_t*>(in.data() + f * 640), frame));
            ASSERT_TRUE(NET_DVR_DecodeG722Frame(decoder, frame, reinterpret_cast<uint8_t*>(out.data() + f * 640)));
        }
        double ab = 0, aa = 0, bb = 0;
        // Skips the first frame, in which the codec is still adapting to the new tone.
        for (size_t i = 640; i < in.size(); ++i) {
            ab += double(in[i]) * out[i];
            aa += double(in[i]) * in[i];
            bb += double(out[i]) * out[i];
        }
        // Normalised correlation: 1 means the same shape, whatever the loudness, and a delay or
        // noise lowers it. Silent output fails too, because bb is then 0 and 0 / 0 gives a NaN,
        // which is not greater than 0.8.
        EXPECT_GT(ab / std::sqrt(aa * bb), 0.8);
    }
    EXPECT_FALSE(NET_DVR_EncodeG722Frame(nullptr, nullptr, nullptr));
    NET_DVR_ReleaseG722Encoder(encoder);
    NET_DVR_ReleaseG722Decoder(decoder);
}

} // namespace

TEST_F(SimTest, PlaybackByTimeCarriesTheRecordingsClockInFramedPictures)
{
    const int32_t login = Login();
    const HCSDK_Time start{2024, 5, 1, 8, 30, 0}, end{2024, 5, 1, 8, 40, 0};
    const int32_t handle = NET_DVR_PlayBackByTime(login, 1, &start, &end, nullptr);
    ASSERT_GE(handle, 0);
    Collected collected;
    ASSERT_TRUE(NET_DVR_SetPlayDataCallBack(handle, Collect, &collected));
    ASSERT_TRUE(NET_DVR_PlayBackControl(handle, HCSDK_PLAY_START, 0, nullptr));
    {
        // The header, then one frame per picture (the parameter sets go with the first).
        std::unique_lock<std::mutex> lock(collected.mutex);
        // Four items are the header and three pictures, one round of the sample, as its two
        // parameter sets do not make frames of their own here.
        ASSERT_TRUE(collected.cv.wait_for(lock, std::chrono::seconds(10), [&] { return collected.items.size() >= 4; }));
    }
    EXPECT_TRUE(NET_DVR_StopPlayBack(handle));
    std::lock_guard<std::mutex> guard(collected.mutex);
    // The start time packed into 32 bits: second 0 from bit 0, minute 30 from bit 6, hour 8 from
    // bit 12, day 1 from bit 17, month 5 from bit 22 and the years since 2000, 24, from bit 26.
    const uint32_t wanted = 0u | (30u << 6) | (8u << 12) | (1u << 17) | (5u << 22) | (24u << 26);
    for (size_t i = 1; i < 4; ++i) {
        const std::vector<uint8_t>& f = collected.items[i].second;
        // Guards the reads below, which go as far as byte 23.
        ASSERT_GE(f.size(), 36u);
        EXPECT_EQ(0, std::memcmp(f.data(), "QXAV", 4));
        unsigned sum = 0;
        for (int k = 0; k < 23; ++k)
            sum += f[k];
        // Byte 23 is a checksum: the sum of bytes 0 to 22, cut to eight bits.
        EXPECT_EQ(static_cast<uint8_t>(sum), f[23]);
        // The frame's length, header included, in bytes 12 to 15 with the lowest byte first. The
        // top byte is widened to unsigned before the shift, because a value of 128 or more would
        // not fit a signed int.
        const uint32_t total = f[12] | (f[13] << 8) | (f[14] << 16) | (uint32_t(f[15]) << 24);
        EXPECT_EQ(total, f.size());
        const uint32_t word = f[16] | (f[17] << 8) | (f[18] << 16) | (uint32_t(f[19]) << 24);
        EXPECT_EQ(word, wanted) << i; // three pictures 1 ms apart: all in the first second
    }
    EXPECT_EQ(0xFD, collected.items[1].second[4]) << "the first picture carries the parameter sets";
    // A playback by name sends the plain units as before.
    const int32_t byName = NET_DVR_PlayBackByName(login, "rec_a", nullptr);
    ASSERT_GE(byName, 0);
    Collected plain;
    ASSERT_TRUE(NET_DVR_SetPlayDataCallBack(byName, Collect, &plain));
    ASSERT_TRUE(NET_DVR_PlayBackControl(byName, HCSDK_PLAY_START, 0, nullptr));
    {
        std::unique_lock<std::mutex> lock(plain.mutex);
        ASSERT_TRUE(plain.cv.wait_for(lock, std::chrono::seconds(10), [&] { return plain.items.size() >= 2; }));
        // Item 1 is the first unit after the header, and it must begin with its start code and not
        // with the frame mark.
        EXPECT_NE(0, std::memcmp(plain.items[1].second.data(), "QXAV", 4));
    }
    EXPECT_TRUE(NET_DVR_StopPlayBack(byName));
}

namespace {

// The device of kDevice whose first playback by time stops half-way and never finishes.
class SimStallTest : public SimTest {
protected:
    // Replaces the SimTest set-up instead of extending it, because the stall line has to be in the
    // file before it is loaded. The inherited TearDown() still shuts the SDK down.
    void SetUp() override
    {
        folder.Write("sample.h264", FakeStream());
        const std::string path = folder.Write("devices.txt", std::string(kDevice) + "playback_stall = 50, 1\n");
        char error[256] = {};
        ASSERT_EQ(0, HCSIM_LoadDeviceFile(path.c_str(), error, sizeof error)) << error;
        ASSERT_TRUE(NET_DVR_Init());
    }

    // The position the SDK reports once the stream has sent what it will send.
    uint32_t PositionAfterPlaying(int32_t login)
    {
        const HCSDK_Time start{2024, 5, 1, 8, 30, 0}, end{2024, 5, 1, 8, 40, 0};
        const int32_t handle = NET_DVR_PlayBackByTime(login, 1, &start, &end, nullptr);
        EXPECT_GE(handle, 0);
        Collected collected;
        EXPECT_TRUE(NET_DVR_SetPlayDataCallBack(handle, Collect, &collected));
        EXPECT_TRUE(NET_DVR_PlayBackControl(handle, HCSDK_PLAY_START, 0, nullptr));
        uint32_t pos = 0;
        // Polled as the plug-in polls it; the stalled stream settles below 100.
        uint32_t last = 101;
        int same = 0;
        // At most 2000 polls with 2 ms pauses, so the loop ends after some four seconds of waiting
        // even if the position never settles.
        for (int i = 0; i < 2000 && same < 50; ++i) {
            NET_DVR_PlayBackControl(handle, HCSDK_PLAY_GET_POS, 0, &pos);
            if (pos == 100)
                break;
            // Settled means 50 equal polls in a row, about 100 ms. A position of 0 resets the
            // count, because it may just mean that the stream has not begun.
            same = (pos == last && pos > 0) ? same + 1 : 0;
            last = pos;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(NET_DVR_StopPlayBack(handle));
        return pos;
    }
};

TEST_F(SimStallTest, TheFirstPlaybackStopsPartWayAndTheNextRunsToTheEnd)
{
    const int32_t login = Login();
    ASSERT_GE(login, 0);
    const uint32_t first = PositionAfterPlaying(login);
    // At least 1, so that a playback which sent nothing at all does not pass for a stalled one.
    EXPECT_GE(first, 1u);
    EXPECT_LT(first, 100u) << "stalled part-way";
    // Uses the same login as the first playback, so the stall count of 1 is used up per device and
    // is not renewed by a new playback.
    EXPECT_EQ(PositionAfterPlaying(login), 100u) << "only the first playback stalls";
}

TEST(SimDeviceFile, AStallNeedsPercentAndCount)
{
    Folder folder;
    // A percentage of 0 or 100 is refused, as neither is a stop part-way, and so is a line without
    // the count. The fixture above shows that 50 with a count of 1 is accepted.
    for (const char* bad : {"playback_stall = 0, 1\n", "playback_stall = 50\n", "playback_stall = 100, 1\n"}) {
        const std::string path = folder.Write("d.txt", std::string("[device]\naddress = a\n") + bad);
        char error[256] = {};
        EXPECT_NE(0, HCSIM_LoadDeviceFile(path.c_str(), error, sizeof error)) << bad;
        EXPECT_NE(std::string(error).find("playback_stall"), std::string::npos) << error;
    }
}

} // namespace
