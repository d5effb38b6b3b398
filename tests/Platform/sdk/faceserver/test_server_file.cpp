// The simulated face servers' file: a bad line is refused with the line it is on, and what a
// login changes on a server the next login finds.
#include "FaceServerSdk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Loads small server files into the simulated face servers and checks the reasons given for bad
// ones, then logs in and out to see which changes outlast a login. Each test gets its own
// temporary directory, and Load() writes the text there, loads it and leaves the reason in the
// fixture's error buffer. The servers live in the SDK rather than in the fixture, so a test must
// load its own file before it logs in.
class ServerFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/faceserver-test-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(name));
        dir = name;
    }
    void TearDown() override
    {
        std::remove(path().c_str());
        rmdir(dir.c_str());
    }
    std::string path() const { return dir + "/servers.txt"; }
    // 0, or -1 with the reason in error.
    int Load(const std::string& text)
    {
        std::ofstream(path()) << text;
        // Emptied before each load, so that a reason left by an earlier case cannot satisfy the
        // search for this one.
        error[0] = '\0';
        return FSSIM_LoadServerFile(path().c_str(), error, sizeof error);
    }

    std::string dir;
    char error[512] = {};
};

TEST_F(ServerFile, ABadLineIsRefusedWithItsLine)
{
    const std::string head = "[device]\naddress = 127.0.0.9\n";
    // The reasons are matched as parts of the message. Two have no line number, because too many
    // cameras or a missing address concerns a whole server and not one line.
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"a value before any section", "port = 1\n", ":1: value outside a [device] section"},
        {"a port out of range", head + "port = 70000\n", ":3: bad port"},
        {"a camera without its channel", head + "camera = door-1, 10.0.0.5, 8000\n", ":3: expected camera"},
        {"a camera key twice", head + "camera = a, 10.0.0.5, 8000, 1\ncamera = a, 10.0.0.6, 8000, 1\n",
         ":4: camera key given twice"},
        {"a binding of no camera", head + "bind = door-1, Staff\n", ":3: bind names no camera"},
        {"a fifth library", head + "camera = a, 10.0.0.5, 8000, 1\nbind = a, 1\nbind = a, 2\nbind = a, 3\nbind = a, 4\n"
                                   "bind = a, 5\n", ":8: a camera is watched against at most 4 libraries"},
        {"a node state other than 0 or 1", head + "node = n, 127.0.0.1, 9100, 2\n", ":3: expected node"},
        {"an unknown key", head + "colour = red\n", ":3: unknown key colour"},
        {"more cameras than the server takes", head + "max_cameras = 1\ncamera = a, 10.0.0.5, 8000, 1\n"
                                                      "camera = b, 10.0.0.5, 8000, 2\n", "more cameras than max_cameras"},
        {"a server without an address", "[device]\nport = 9000\n", "a face server without an address"},
        {"a key too long for its field", head + "camera = " + std::string(64, 'k') + ", 10.0.0.5, 8000, 1\n",
         ":3: expected camera"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(-1, Load(c.text)) << c.what;
        EXPECT_NE(nullptr, std::strstr(error, c.reason)) << c.what << ": " << error;
    }
    // Called directly, because Load() would create the file that has to be missing here.
    EXPECT_EQ(-1, FSSIM_LoadServerFile((dir + "/missing.txt").c_str(), error, sizeof error));
    EXPECT_NE(nullptr, std::strstr(error, "cannot open face server file")) << error;
}

TEST_F(ServerFile, WhatOneLoginChangesTheNextFinds)
{
    ASSERT_EQ(0, Load("[device]\naddress = 127.0.0.9\nport = 9000\npassword = pw\n"
                      "camera = door-1, 10.0.0.5, 8000, 1\n")) << error;
    // A wrong port finds no server at all, while a wrong password on the right port is told apart
    // by its own error.
    EXPECT_EQ(FSNET_ERR_NO_SERVER, FSNET_Login("127.0.0.9", 9001, "admin", "pw"));
    EXPECT_EQ(FSNET_ERR_PASSWORD, FSNET_Login("127.0.0.9", 9000, "admin", "other"));
    const int32_t first = FSNET_Login("127.0.0.9", 9000, "admin", "pw");
    ASSERT_GE(first, 1);
    EXPECT_EQ(0, FSNET_BindCamera(first, "door-1", "Staff"));
    EXPECT_EQ(0, FSNET_Command(first, 1, "analysis on"));
    EXPECT_EQ(0, FSNET_Logout(first));
    // A handle ends with its logout: a second logout and a start on it must both be refused.
    EXPECT_EQ(FSNET_ERR_NOT_LOGGED_IN, FSNET_Logout(first));
    EXPECT_EQ(FSNET_ERR_NOT_LOGGED_IN, FSNET_Start(first));

    const int32_t second = FSNET_Login("127.0.0.9", 9000, "admin", "pw");
    ASSERT_GE(second, 1);
    // The first login made one bind and one command, so a count of 0 would mean that its logout
    // had dropped them.
    int32_t cameras = 0, bindings = 0, commands = 0;
    ASSERT_EQ(0, FSNET_GetCounters(second, &cameras, &bindings, &commands));
    EXPECT_EQ(1, cameras);
    EXPECT_EQ(1, bindings);
    EXPECT_EQ(1, commands);
    // Loading the file again ends the logins and forgets the changes.
    ASSERT_EQ(0, Load("[device]\naddress = 127.0.0.9\nport = 9000\npassword = pw\n"
                      "camera = door-1, 10.0.0.5, 8000, 1\n"));
    // The second login was never logged out; it is the load that ended it.
    EXPECT_EQ(FSNET_ERR_NOT_LOGGED_IN, FSNET_GetCounters(second, &cameras, &bindings, &commands));
    const int32_t third = FSNET_Login("127.0.0.9", 9000, "admin", "pw");
    ASSERT_EQ(0, FSNET_GetCounters(third, &cameras, &bindings, &commands));
    // The file has no bind line, so the 1 counted before the reload must be 0 again.
    EXPECT_EQ(0, bindings);
    EXPECT_EQ(0, FSNET_Logout(third));
}

} // namespace
