/*
 * Runs each test against a plug-in whose simulated devices have just been reloaded. The suite
 * set-up makes the folder, the video sample and the device file once, then loads the plug-in and
 * the simulation; each test's set-up reloads the devices and registers the callbacks. Those
 * callbacks write through the recorder into the test's own events, and the tear-down shuts the
 * plug-in down before the events go away.
 */
#include "HikFixture.h"

#include <cstdlib>

PluginApi HikPluginTest::api;
SimApi HikPluginTest::sim;
std::unique_ptr<TempDir> HikPluginTest::dir;
std::string HikPluginTest::sample;
const char* const kMainAddress = "127.0.0.1";

namespace {

const char* const kDevices = R"(# two simulated recorders
[device]
address = 127.0.0.1
port = 8000
user = admin
password = right-pass
serial = SIM-HIK-0001
device_type = 3
analog_channels = 4
first_analog = 1
ip_channels = 8
first_ip = 33
alarm_inputs = 4
alarm_outputs = 2
disk = 1000000, 0, 0
disk = 500000, 0, 2
stream = sample.h264
frame_interval_ms = 2
recording = 1, 1, 2024-05-01 08:00:00, 2024-05-01 09:00:00, ch01_0800, 2097152, CARD1
recording = 1, 2, 2024-05-01 09:00:00, 2024-05-01 10:00:00, ch01_0900, 1048576
recording = 1, 0, 2024-05-01 10:00:00, 2024-05-01 11:00:00, ch01_1000, 1025
recording = 33, 0, 2024-05-01 08:00:00, 2024-05-01 12:00:00, ip33_0800, 4096
log = 2024-05-01 08:00:00, 4, 165, upgrade
log = 2024-05-01 08:05:00, 2, 3, login
log = 2024-05-01 08:10:00, 1, 1, alarm in

[device]
address = 127.0.0.1
port = 8001
user = admin
password = second
analog_channels = 2
first_analog = 1
stream = sample.h264
frame_interval_ms = 2
search_busy = 3
recording = 1, 0, 2024-05-01 08:00:00, 2024-05-01 09:00:00, busy_0800, 1024
recording = 1, 0, 2024-05-01 09:00:00, 2024-05-01 10:00:00, busy_0900, 1024

[device]
address = 127.0.0.1
port = 8002
user = admin
password = stuck
analog_channels = 1
first_analog = 1
search_busy = 1000000
recording = 1, 0, 2024-05-01 08:00:00, 2024-05-01 09:00:00, never_0800, 1024
)";

void OnDisconnect(int32_t hostId, intptr_t value, void* user)
{
    // The user pointer is the fixture's events member, handed over in SetUp.
    auto* events = static_cast<HostEvents*>(user);
    events->recorder.Add([&] { events->disconnects.emplace_back(hostId, value); });
}

void OnMessage(int32_t kind, int32_t hostId, const void* buffer, int32_t length, int32_t, void* user)
{
    auto* events = static_cast<HostEvents*>(user);
    // The reported length is kept apart from the data, so a null buffer with a length of 10 still
    // shows as length 10 with no bytes.
    HostEvents::Message message{kind, hostId, {}, length};
    if (buffer && length > 0) {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        message.data.assign(bytes, bytes + length);
    }
    // Add runs the change before it returns, so capturing the local message by reference is sound.
    events->recorder.Add([&] { events->messages.push_back(std::move(message)); });
}

// Kept for the whole suite because SetUp loads the same file again before each test.
std::string g_deviceFile;

} // namespace

void HikPluginTest::SetUpTestSuite()
{
    ::setenv("ORVANE_HIKDEVICE_ALARM_LISTEN", "127.0.0.1:0", 1);
    // The folder must come first: the sample and the device file are both written into it, and the
    // sample's file name is the one the stream entries name.
    dir = std::make_unique<TempDir>();
    sample = MakeH264Sample(dir->Path());
    ASSERT_FALSE(sample.empty()) << "ffmpeg could not make the H.264 sample";
    g_deviceFile = WriteFile(dir->Path(), "devices.txt", kDevices);
    api = LoadPlugin("libhikdevice.so");
    sim = LoadSim();
}

void HikPluginTest::TearDownTestSuite()
{
    dir.reset();
}

void HikPluginTest::SetUp()
{
    // Every test starts from the file's devices: a test that sets a device's configuration
    // (its compression, a channel's name) would otherwise hand it to the tests after it.
    char error[256] = {};
    ASSERT_EQ(0, sim.LoadDeviceFile(g_deviceFile.c_str(), error, sizeof error)) << error;
    ASSERT_EQ(0, api.SDK_Init(OnDisconnect, 0, &events));
    ASSERT_EQ(0, api.SDK_SetMessageCallBack(OnMessage, &events));
    // Cleared last, so a test's log does not begin with the calls made by this set-up.
    sim.ClearCallLog();
}

void HikPluginTest::TearDown()
{
    // Must run while events still exists, as the plug-in was given its address.
    EXPECT_EQ(0, api.SDK_CleanUp());
    sim.SetOnline(kMainAddress, kMainPort, 1);
}

int32_t HikPluginTest::LoginMain(int32_t hostId)
{
    SDK_DeviceInfo info{};
    const int32_t handle = api.SDK_Login(hostId, kMainAddress, kMainPort, "admin", "right-pass", &info, 0);
    // An ASSERT would not compile in a function that returns a value, so after a failure the
    // caller still receives the negative handle.
    EXPECT_GE(handle, 0);
    return handle;
}
