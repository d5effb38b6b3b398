// The dh SDK stand-in's times and streams from outside: device-file lines with impossible
// years or an empty stream are refused with the file, and a device clock set to an impossible
// time is refused; none of them reaches arithmetic that overflows.
#include "DhNetSdk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Checks which recording dates, stream lines and clock times the simulated SDK takes and which it
// refuses. The file test writes one device file per case and judges the load by its return code.
// The clock test loads one good file, starts the SDK, logs in and tries its times over that single
// login. Both need their folder object until the loads are done, since its destructor deletes the
// directory.
struct Folder {
    std::string path;
    Folder()
    {
        char t[] = "/tmp/orvane-dhsdk-XXXXXX";
        path = ::mkdtemp(t) ? t : "";
    }
    ~Folder() { std::system(("rm -rf " + path).c_str()); }
    std::string Write(const std::string& name, const std::string& text) const
    {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is handed to a load.
        std::ofstream(path + "/" + name) << text;
        return path + "/" + name;
    }
};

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
    // The accepted rows mark the edges: 29 February in leap year 2024 loads but in 2023 does not,
    // and the last hour of 9999 loads while year 10000 does not. The years 2147483648 and
    // 4294967295 are 2^31 and 2^32 - 1, where 32-bit arithmetic would wrap.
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
        // The error is read straight after the refused call, before another SDK call can replace
        // it.
        if (c.result == 0)
            EXPECT_EQ(DHNET_GetLastError(), static_cast<uint32_t>(DHNET_ERR_PARAM));
    }
    DHNET_Logout(login);
    DHNET_Cleanup();
}

} // namespace
