// The FTP_ exports against pyftpdlib on loopback: byte-identical binary downloads over active
// mode, overwriting, failures that leave the caller's handle and files alone, and a transfer
// cut off by the server's death that leaves no partial file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Ftp.h"
#include "support/loopback_tools.h"
#include "support/peer_process.h"

namespace {

using skyvault_test::peer_process;
using test_tools::run;

std::string sha256(const std::string& path)
{
    const std::string out = run("sha256sum '" + path + "' 2>/dev/null");
    return out.size() >= 64 ? out.substr(0, 64) : std::string();
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> names_in(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

class FtpDownloads : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char t[] = "/tmp/ftp_test_XXXXXX";
        root_ = mkdtemp(t);
        mkdir((root_ + "/anon").c_str(), 0755);
        mkdir((root_ + "/anon/sub").c_str(), 0755);
        mkdir((root_ + "/account").c_str(), 0755);
        mkdir((root_ + "/local").c_str(), 0755);
        std::string all;
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
        write_file(root_ + "/anon/all_bytes.bin", all);
        write_file(root_ + "/anon/sub/人脸 记录#1.jpg", all.substr(7, 300));
        write_file(root_ + "/anon/empty.bin", "");
        write_file(root_ + "/account/private.bin", "account only\r\n\x00\xff" + all);
        // 100 MB of pseudo-random bytes, written in 1 MiB pieces.
        std::ofstream big(root_ + "/anon/big.bin", std::ios::binary);
        std::mt19937_64 rng(41);
        std::vector<uint64_t> block(1 << 17);
        for (int mb = 0; mb < 100; ++mb) {
            for (auto& w : block) w = rng();
            big.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
    }
    static void TearDownTestSuite() { std::system(("rm -rf '" + root_ + "'").c_str()); }

    static std::unique_ptr<peer_process> start_server(int rate = 0)
    {
        std::vector<std::string> args = {"ftp_server.py", "--address", "127.0.0.1", "--anon-home", root_ + "/anon",
                                         "--user", "keeper", "--password", "s3cret pass", "--user-home",
                                         root_ + "/account"};
        if (rate) {
            args.push_back("--rate");
            args.push_back(std::to_string(rate));
        }
        return std::make_unique<peer_process>(args);
    }

    static std::string root_;
};
std::string FtpDownloads::root_;

TEST_F(FtpDownloads, DownloadsAreByteIdenticalAndReplaceTheLocalFile)
{
    auto server = start_server();
    ASSERT_TRUE(server->ok());
    struct Case {
        const char* user;
        const char* password;
        int port_offset;  // added to the real port: 0, or 65536 to prove the port is taken modulo 65536
        std::string remote;
        std::string served;
    };
    const std::vector<Case> cases = {
        {"", "", 0, "all_bytes.bin", root_ + "/anon/all_bytes.bin"},
        {nullptr, nullptr, 65536, "sub/人脸 记录#1.jpg", root_ + "/anon/sub/人脸 记录#1.jpg"},
        {"", "", 0, "/sub/人脸 记录#1.jpg", root_ + "/anon/sub/人脸 记录#1.jpg"},
        {"", "", 0, "empty.bin", root_ + "/anon/empty.bin"},
        {"", "", 0, "big.bin", root_ + "/anon/big.bin"},
        {"keeper", "s3cret pass", 0, "private.bin", root_ + "/account/private.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote);
        void* h = nullptr;
        ASSERT_EQ(FTP_Open(&h, "127.0.0.1", c.user, c.password, server->port() + c.port_offset), 1);
        ASSERT_NE(h, nullptr);
        const std::string local = root_ + "/local/out.bin";
        write_file(local, "an older file that must be replaced");
        EXPECT_EQ(FTP_Download(h, c.remote.c_str(), local.c_str()), 1);
        EXPECT_EQ(sha256(local), sha256(c.served));
        // A second download onto the same file on the same connection.
        EXPECT_EQ(FTP_Download(h, c.remote.c_str(), local.c_str()), 1);
        EXPECT_EQ(sha256(local), sha256(c.served));
        EXPECT_EQ(FTP_Close(h), 1);
        EXPECT_EQ(names_in(root_ + "/local"), std::vector<std::string>{"out.bin"});
        ::unlink(local.c_str());
    }
}

TEST_F(FtpDownloads, FailuresLeaveTheHandleAndTheFilesAlone)
{
    auto server = start_server();
    ASSERT_TRUE(server->ok());
    const std::string local = root_ + "/local/kept.bin";
    write_file(local, "kept");

    const std::string nowhere = root_ + "/no such folder/x.bin";
    void* h = nullptr;
    ASSERT_EQ(FTP_Open(&h, "127.0.0.1", "", "", server->port()), 1);
    struct Case {
        const char* remote;
        const char* local;
    };
    const std::vector<Case> bad = {
        {"missing.bin", local.c_str()},
        {"private.bin", local.c_str()},  // the account's file is not in the anonymous home
        {"all_bytes.bin\r\nDELE all_bytes.bin", local.c_str()},
        {"all_bytes.bin\nQUIT", local.c_str()},
        {nullptr, local.c_str()},
        {"all_bytes.bin", nullptr},
        {"all_bytes.bin", nowhere.c_str()},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.remote ? c.remote : "(null)");
        EXPECT_EQ(FTP_Download(h, c.remote, c.local), 0);
        EXPECT_EQ(read_file(local), "kept");
        // The handle still works after the failure.
        const std::string fresh = root_ + "/local/fresh.bin";
        EXPECT_EQ(FTP_Download(h, "all_bytes.bin", fresh.c_str()), 1);
        EXPECT_EQ(sha256(fresh), sha256(root_ + "/anon/all_bytes.bin"));
        ::unlink(fresh.c_str());
    }
    EXPECT_TRUE(exists(root_ + "/anon/all_bytes.bin"));
    EXPECT_EQ(FTP_Close(h), 1);
    EXPECT_EQ(names_in(root_ + "/local"), std::vector<std::string>{"kept.bin"});
    ::unlink(local.c_str());

    // Opens that fail keep whatever the caller's variable held.
    void* const sentinel = reinterpret_cast<void*>(0x5151);
    struct OpenCase {
        const char* name;
        const char* server;
        const char* user;
        const char* password;
        int port;
    };
    const std::vector<OpenCase> opens = {
        {"rejected password", "127.0.0.1", "keeper", "wrong", server->port()},
        {"unknown user", "127.0.0.1", "nobody", "x", server->port()},
        {"closed port", "127.0.0.1", "", "", test_tools::free_port()},
        {"null server", nullptr, "", "", server->port()},
        {"host with a path", "127.0.0.1/evil", "", "", server->port()},
    };
    for (const OpenCase& c : opens) {
        SCOPED_TRACE(c.name);
        void* held = sentinel;
        EXPECT_EQ(FTP_Open(&held, c.server, c.user, c.password, c.port), 0);
        EXPECT_EQ(held, sentinel);
    }
    EXPECT_EQ(FTP_Open(nullptr, "127.0.0.1", "", "", server->port()), 0);
    EXPECT_EQ(FTP_Download(nullptr, "all_bytes.bin", local.c_str()), 0);
    EXPECT_EQ(FTP_Close(nullptr), 0);
}

TEST_F(FtpDownloads, AServerKilledMidTransferLeavesNoPartialFile)
{
    auto server = start_server(2 * 1024 * 1024);
    ASSERT_TRUE(server->ok());
    const std::string local = root_ + "/local/big_copy.bin";
    write_file(local, "previous copy");
    void* h = nullptr;
    ASSERT_EQ(FTP_Open(&h, "127.0.0.1", "", "", server->port()), 1);

    int result = -1;
    std::thread fetch([&] { result = FTP_Download(h, "big.bin", local.c_str()); });
    // Wait until bytes have arrived in the temporary file, then kill the server.
    bool started = false;
    for (int i = 0; i < 3000 && !started; ++i) {
        for (const std::string& n : names_in(root_ + "/local")) {
            struct stat st;
            if (n != "big_copy.bin" && ::stat((root_ + "/local/" + n).c_str(), &st) == 0 && st.st_size > 0)
                started = true;
        }
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(started);
    server->stop();
    fetch.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read_file(local), "previous copy");
    EXPECT_EQ(names_in(root_ + "/local"), std::vector<std::string>{"big_copy.bin"});
    EXPECT_EQ(FTP_Close(h), 1);
    ::unlink(local.c_str());
}

TEST(FtpExports, OnlyTheThreeFunctionsAreExported)
{
    const std::string out = run("nm -D --defined-only '" FTP_LIBRARY "' | awk '{print $3}' | sort");
    EXPECT_EQ(out, "FTP_Close\nFTP_Download\nFTP_Open\n");
}

}  // namespace
