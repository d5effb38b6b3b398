// The simulated face servers come from the file ORVANE_FACESERVER_SERVERS names, read at the
// first call, and every call is noted in the file a server's call_log names.
#include "FaceServerSdk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

struct Folder {
    std::string path;
    Folder()
    {
        char name[] = "/tmp/faceserver-env-XXXXXX";
        if (mkdtemp(name))
            path = name;
    }
    ~Folder()
    {
        std::remove((path + "/servers.txt").c_str());
        std::remove((path + "/calls.txt").c_str());
        rmdir(path.c_str());
    }
};

// The process's one folder: the file is read once, at the first call.
Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

TEST(Environment, TheNamedFileGivesTheServers)
{
    const std::string dir = TheFolder().path;
    ASSERT_FALSE(dir.empty());
    static bool written = false;
    if (!written) {
        std::ofstream(dir + "/servers.txt") << "[device]\naddress = 127.0.0.9\nport = 9000\npassword = pw\n"
                                               "call_log = calls.txt\n";
        ASSERT_EQ(0, setenv("ORVANE_FACESERVER_SERVERS", (dir + "/servers.txt").c_str(), 1));
        written = true;
    }
    const int32_t login = FSNET_Login("127.0.0.9", 9000, "admin", "pw");
    ASSERT_GE(login, 1);
    ASSERT_EQ(0, FSNET_Command(login, 2, "reload"));
    EXPECT_EQ(0, FSNET_Logout(login));
    std::stringstream log;
    log << std::ifstream(dir + "/calls.txt").rdbuf();
    EXPECT_NE(std::string::npos, log.str().find("Command 2 reload 127.0.0.9:9000")) << log.str();
}

} // namespace
