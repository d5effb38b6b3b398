// The times and streams the simulated dh and qx SDKs take from outside: device-file lines
// with impossible years (or, for dh, an empty stream) are refused with the file, and a device
// clock set to an impossible time is refused; none of them reaches arithmetic that overflows.
#include "DhNetSdk.h"
#include "QxNetSdk.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Feeds boundary dates to two simulated SDKs by both ways in, the recording lines of a device file
// and the call that sets a device's clock. The file tests only load, rewriting devices.txt in a
// Folder of their own for each row. The clock tests need a session: load the one-device file,
// initialise, log in with the address and credentials from kDevice, try each time on that login,
// then log out and clean up. Loading hands back no object, so the later calls depend on state the
// SDK keeps itself.
struct Folder {
    std::string path;
    Folder()
    {
        char t[] = "/tmp/orvane-simtimes-XXXXXX";
        path = ::mkdtemp(t) ? t : "";
    }
    ~Folder() { std::system(("rm -rf " + path).c_str()); }
    std::string Write(const std::string& name, const std::string& text) const
    {
        // Opening the stream truncates an existing file, so a row that reuses the name replaces
        // the previous row's text. The stream is closed before the path is returned, and the
        // caller can load it at once.
        std::ofstream(path + "/" + name) << text;
        return path + "/" + name;
    }
};

// The text ends in a line end and has a single section, so a line appended to it belongs to this
// device.
const char kDevice[] = "[device]\naddress = 127.0.0.1\nport = 37777\nuser = admin\npassword = p\nchannels = 2\n";

TEST(DhSdkTimes, DeviceFileLinesOutOfRangeAreRefused)
{
    Folder folder;
    ASSERT_FALSE(folder.path.empty());
    folder.Write("s.h264", "");
    struct Case {
        const char* line;
        bool loads;
    };
    // The accepted years end at 9999 and the refused ones start again at 10000. 2147483648 is one
    // more than a signed 32-bit integer holds, and 4294967295 would turn into -1 if narrowed to
    // one. The bad year stands in the start time in one row and in the end time in another, so
    // both are checked. 29 February loads for 2024, a leap year, and is refused for 2023.
    const Case cases[] = {
        {"recording = 0, 2026-03-01 08:00:00, 2026-03-01 09:00:00, 1000", true},
        {"recording = 0, 2024-02-29 08:00:00, 2024-02-29 09:00:00, 1000", true},
        {"recording = 0, 9999-12-31 23:00:00, 9999-12-31 23:59:59, 1000", true},
        {"recording = 0, 2147483648-01-01 00:00:00, 2026-03-01 09:00:00, 1000", false},
        {"recording = 0, 2026-03-01 08:00:00, 4294967295-01-01 00:00:00, 1000", false},
        {"recording = 0, 10000-01-01 00:00:00, 10000-01-02 00:00:00, 1000", false},
        {"recording = 0, 1969-12-31 23:00:00, 2026-03-01 09:00:00, 1000", false},
        {"recording = 0, 2023-02-29 08:00:00, 2023-03-01 09:00:00, 1000", false},
        {"recording = 0, 2026-03-01 08:00:00 tomorrow, 2026-03-02 09:00:00, 1000", false},
        {"stream = s.h264", true},
        {"stream = s.h264, h265", true},
        {"stream =", false},
        {"stream = , h265", false},
        {"stream = s.h264, vp9", false},
    };
    for (const Case& c : cases) {
        const std::string file = folder.Write("devices.txt", std::string(kDevice) + c.line + "\n");
        EXPECT_EQ(DHSIM_LoadDeviceFile(file.c_str()), c.loads ? 1 : -1) << c.line;
    }
}

TEST(DhSdkTimes, ImpossibleClockSettingsAreRefused)
{
    Folder folder;
    ASSERT_EQ(DHSIM_LoadDeviceFile(folder.Write("devices.txt", kDevice).c_str()), 1);
    ASSERT_EQ(DHNET_Init(nullptr, 0), 1);
    int32_t error = 0;
    unsigned char info[DHNET_LEGACY_INFO_SIZE] = {};
    const int32_t login = DHNET_LoginLegacy("127.0.0.1", 37777, "admin", "p", 0, nullptr, info, &error);
    ASSERT_GT(login, 0) << error;
    struct Case {
        DHNET_Time time;
        int32_t result;
    };
    // The year is unsigned here, so the extremes lie at the top of its range. The other refused
    // rows are wrong in one place each: a day February lacks, hour 24, and the last second before
    // 1970.
    const Case cases[] = {
        {{2026, 3, 1, 8, 0, 0}, 1},
        {{2147483648u, 1, 1, 0, 0, 0}, 0},
        {{4294967295u, 12, 31, 23, 59, 59}, 0},
        {{2026, 2, 30, 8, 0, 0}, 0},
        {{2026, 3, 1, 24, 0, 0}, 0},
        {{1969, 12, 31, 23, 59, 59}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DHNET_SetupDeviceTime(login, &c.time), c.result) << c.time.year << "-" << c.time.month << "-" << c.time.day;
        // The error is read straight after the refused call, with no other SDK call between them
        // that could change it.
        if (c.result == 0) {
            EXPECT_EQ(DHNET_GetLastError(), static_cast<uint32_t>(DHNET_ERR_PARAM));
        }
    }
    DHNET_Logout(login);
    DHNET_Cleanup();
}

TEST(QxSdkTimes, RecordingTimesOutOfRangeAreRefused)
{
    Folder folder;
    ASSERT_FALSE(folder.path.empty());
    struct Case {
        const char* times;
        bool loads;
    };
    // 2147483647 still fits a signed 32-bit integer and 2147483648 does not, so the first must be
    // refused for its range even where reading the number succeeds.
    const Case cases[] = {
        {"2026-03-01 08:00:00, 2026-03-01 09:00:00", true},
        {"2024-02-29 08:00:00, 9999-12-31 23:59:59", true},
        {"2147483647-01-01 00:00:00, 2026-03-01 09:00:00", false},
        {"2026-03-01 08:00:00, 2147483648-01-01 00:00:00", false},
        {"10000-01-01 00:00:00, 10000-01-02 00:00:00", false},
        {"2023-02-29 08:00:00, 2023-03-01 09:00:00", false},
        {"1969-12-31 23:00:00, 2026-03-01 09:00:00", false},
    };
    for (const Case& c : cases) {
        const std::string file =
            folder.Write("devices.txt", std::string(kDevice) + "recording = 0, 1, " + c.times + ", 1000, 0, 0\n");
        // A fresh zeroed buffer for each row keeps one row's error text out of the next row's
        // message.
        char error[256] = {};
        EXPECT_EQ(QXSIM_LoadDeviceFile(file.c_str(), error, sizeof error) >= 0, c.loads) << c.times << ": " << error;
    }
}

TEST(QxSdkTimes, ImpossibleClockSettingsAreRefused)
{
    Folder folder;
    char error[256] = {};
    ASSERT_GE(QXSIM_LoadDeviceFile(folder.Write("devices.txt", kDevice).c_str(), error, sizeof error), 0) << error;
    ASSERT_EQ(QXNET_Init(nullptr, 0), 1);
    QXNET_DeviceInfo info;
    int32_t loginError = 0;
    const int32_t login = QXNET_Login("127.0.0.1", 37777, "admin", "p", 0, nullptr, &info, &loginError);
    ASSERT_GT(login, 0) << loginError;
    struct Case {
        QXNET_Time time;
        int32_t result;
    };
    // These fields are signed, so INT_MIN can be tried as well, in the year and in the month.
    // Subtracting even 1 from it overflows, which is why such values have to be refused before any
    // calculation. The 30 February row has every number within its usual range and fails only as a
    // whole date.
    const Case cases[] = {
        {{2026, 3, 1, 8, 0, 0}, 1},
        {{INT_MIN, 1, 1, 0, 0, 0}, 0},
        {{INT_MAX, 12, 31, 23, 59, 59}, 0},
        {{2026, INT_MIN, 1, 0, 0, 0}, 0},
        {{2026, 3, 1, INT_MAX, 0, 0}, 0},
        {{2026, 2, 30, 8, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QXNET_SetupDeviceTime(login, &c.time), c.result) << c.time.year << "-" << c.time.month;
        if (c.result == 0) {
            EXPECT_EQ(QXNET_GetLastError(), static_cast<uint32_t>(QXNET_ERR_PARAMETER));
        }
    }
    // The login is closed while the SDK is still initialised; cleaning up comes last.
    QXNET_Logout(login);
    QXNET_Cleanup();
}

} // namespace
