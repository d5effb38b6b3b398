// The FTP_ exports against pyftpdlib on loopback: byte-identical binary downloads in passive
// mode and, from a server without it, in active mode; overwriting; failures that leave the
// caller's handle and files alone; a transfer cut off by the server's death; and the hostile
// server: an oversized file, a trickle, a PASV answer naming another address and an active
// data connection from another host.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
        // Pseudo-random files of exactly the largest size a download takes, and one byte more.
        std::mt19937_64 rng(41);
        std::string random(4 * 1024 * 1024, '\0');
        for (size_t i = 0; i < random.size(); i += 8) {
            const uint64_t w = rng();
            std::memcpy(&random[i], &w, 8);
        }
        write_file(root_ + "/anon/big.bin", random);
        write_file(root_ + "/anon/oversized.bin", random + "x");
        write_file(root_ + "/anon/huge.bin", random + random + random + random + random + random + random + random);
        write_file(root_ + "/anon/trickle.bin", std::string(600, 't'));
    }
    static void TearDownTestSuite() { std::system(("rm -rf '" + root_ + "'").c_str()); }

    static std::unique_ptr<peer_process> start_server(int rate = 0, const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> args = {"ftp_server.py", "--address", "127.0.0.1", "--anon-home", root_ + "/anon",
                                         "--user", "keeper", "--password", "s3cret pass", "--user-home",
                                         root_ + "/account"};
        if (rate) {
            args.push_back("--rate");
            args.push_back(std::to_string(rate));
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<peer_process>(args);
    }

    static std::string root_;
};
std::string FtpDownloads::root_;

TEST_F(FtpDownloads, DownloadsAreByteIdenticalAndReplaceTheLocalFile)
{
    // Passive mode, and active mode from a server that offers no passive mode.
    for (const char* mode : {"--passive", ""}) {
        SCOPED_TRACE(*mode ? mode : "active only");
        auto server = start_server(0, *mode ? std::vector<std::string>{mode} : std::vector<std::string>{});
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

// A download that cannot be stored whole leaves what was there and no piece of its own.
void expect_refused_and_nothing_left(void* h, const char* remote, const std::string& root)
{
    const std::string local = root + "/local/picture.jpg";
    write_file(local, "previous picture");
    EXPECT_EQ(FTP_Download(h, remote, local.c_str()), 0);
    const std::string kept = read_file(local);
    EXPECT_TRUE(kept == "previous picture") << "the local file now holds " << kept.size() << " bytes";
    EXPECT_EQ(names_in(root + "/local"), std::vector<std::string>{"picture.jpg"});
    ::unlink(local.c_str());
}

TEST_F(FtpDownloads, AFileLargerThanTheCapIsRefusedAndNothingIsLeft)
{
    ASSERT_EQ(FTP_MAX_FILE_BYTES, 4L * 1024 * 1024);
    for (const char* mode : {"--passive", ""}) {
        SCOPED_TRACE(*mode ? mode : "active only");
        auto server = start_server(0, *mode ? std::vector<std::string>{mode} : std::vector<std::string>{});
        ASSERT_TRUE(server->ok());
        void* h = nullptr;
        ASSERT_EQ(FTP_Open(&h, "127.0.0.1", "", "", server->port()), 1);
        expect_refused_and_nothing_left(h, "oversized.bin", root_);
        // The handle still fetches a file of exactly the cap.
        const std::string local = root_ + "/local/cap.bin";
        EXPECT_EQ(FTP_Download(h, "big.bin", local.c_str()), 1);
        EXPECT_EQ(sha256(local), sha256(root_ + "/anon/big.bin"));
        ::unlink(local.c_str());
        EXPECT_EQ(FTP_Close(h), 1);
    }
}

// The cap holds where the server announces no size (it has no SIZE) or a false one: the
// download is cut as the bytes pass the cap, not after the whole file. A 32 MiB file, cut at 4 MiB, leaves the
// server's data connection long before its end (what it sent is the cap plus what the
// sockets' buffers took); read to its end, it would be all of it.
TEST_F(FtpDownloads, TheCapHoldsWhatTheServerAnnouncesOrNot)
{
    const long long huge = 32ll << 20;
    for (const char* answer : {"none", "false"}) {
        for (const char* mode : {"--passive", ""}) {
            SCOPED_TRACE(std::string("SIZE ") + answer + (*mode ? ", passive" : ", active only"));
            const std::string log = root_ + "/sent.log";
            ::unlink(log.c_str());
            std::vector<std::string> extra = {"--size-answer", answer, "--sent-log", log};
            if (*mode) extra.push_back(mode);
            auto server = start_server(0, extra);
            ASSERT_TRUE(server->ok());
            void* h = nullptr;
            ASSERT_EQ(FTP_Open(&h, "127.0.0.1", "", "", server->port()), 1);
            expect_refused_and_nothing_left(h, "oversized.bin", root_);
            expect_refused_and_nothing_left(h, "huge.bin", root_);
            if (std::string(answer) == "none") {
                // Without an announced size a file of exactly the cap still comes whole, on
                // the handle whose last two downloads were cut.
                const std::string local = root_ + "/local/cap.bin";
                EXPECT_EQ(FTP_Download(h, "big.bin", local.c_str()), 1);
                EXPECT_EQ(sha256(local), sha256(root_ + "/anon/big.bin"));
                ::unlink(local.c_str());
            }
            EXPECT_EQ(FTP_Close(h), 1);
            // The server has closed both data connections once the next transfer began, or
            // at the latest when its control connection ended.
            server.reset();
            std::vector<long long> sent;
            std::ifstream in(log);
            for (long long n; in >> n;) sent.push_back(n);
            ASSERT_GE(sent.size(), 2u);
            EXPECT_LT(sent[1], huge) << "the whole file was read";
        }
    }
}

// A server that sends two bytes a second stays above any stall rate; the transfer limit (made
// short here) ends the download all the same.
TEST_F(FtpDownloads, ATrickleEndsAtTheTransferLimit)
{
    for (const char* mode : {"--passive", ""}) {
        SCOPED_TRACE(*mode ? mode : "active only");
        auto server = start_server(2, *mode ? std::vector<std::string>{mode} : std::vector<std::string>{});
        ASSERT_TRUE(server->ok());
        ASSERT_EQ(::setenv("ORVANE_FTP_TRANSFER_LIMIT_MS", "1500", 1), 0);
        void* h = nullptr;
        const int opened = FTP_Open(&h, "127.0.0.1", "", "", server->port());
        ::unsetenv("ORVANE_FTP_TRANSFER_LIMIT_MS");
        ASSERT_EQ(opened, 1);
        expect_refused_and_nothing_left(h, "trickle.bin", root_);
        EXPECT_EQ(FTP_Close(h), 1);
    }
}

// The PASV answer names 127.0.0.2, where a decoy listens on the same port: the data connection
// goes to the server's own address all the same.
TEST_F(FtpDownloads, APassiveAnswerNamingAnotherAddressIsNotFollowed)
{
    const std::string decoy_log = root_ + "/decoy.log";
    auto server = start_server(0, {"--pasv-names", "127.0.0.2", "--decoy-log", decoy_log});
    ASSERT_TRUE(server->ok());
    void* h = nullptr;
    ASSERT_EQ(FTP_Open(&h, "127.0.0.1", "", "", server->port()), 1);
    const std::string local = root_ + "/local/picture.jpg";
    EXPECT_EQ(FTP_Download(h, "all_bytes.bin", local.c_str()), 1);
    EXPECT_EQ(sha256(local), sha256(root_ + "/anon/all_bytes.bin"));
    EXPECT_FALSE(exists(decoy_log)) << read_file(decoy_log);
    EXPECT_EQ(FTP_Close(h), 1);
    ::unlink(local.c_str());
}

// A server without passive mode, whose active data connection comes from 127.0.0.2 with other
// bytes than the file: refused, and nothing of it is stored.
TEST_F(FtpDownloads, AnActiveDataConnectionFromAnotherHostIsRefused)
{
    auto server = start_server(0, {"--stray-from", "127.0.0.2"});
    ASSERT_TRUE(server->ok());
    void* h = nullptr;
    ASSERT_EQ(FTP_Open(&h, "127.0.0.1", "", "", server->port()), 1);
    expect_refused_and_nothing_left(h, "all_bytes.bin", root_);
    EXPECT_EQ(FTP_Close(h), 1);
}

// A fetched picture gets the mode the program's other stored pictures get: 0644 through the
// process's umask, not the private mode of the temporary file it was written to.
TEST_F(FtpDownloads, AFetchedPictureHasAnOrdinaryFilesMode)
{
    auto server = start_server(0, {"--passive"});
    ASSERT_TRUE(server->ok());
    void* h = nullptr;
    ASSERT_EQ(FTP_Open(&h, "127.0.0.1", "", "", server->port()), 1);
    const struct { mode_t umask; mode_t mode; } cases[] = {{022, 0644}, {027, 0640}, {002, 0644}};
    const std::string local = root_ + "/local/face.jpg";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        const mode_t before = ::umask(c.umask);
        const int fetched = FTP_Download(h, "all_bytes.bin", local.c_str());
        ::umask(before);
        ASSERT_EQ(fetched, 1);
        struct stat st;
        ASSERT_EQ(::stat(local.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        ::unlink(local.c_str());
    }
    EXPECT_EQ(FTP_Close(h), 1);
}

TEST(FtpExports, OnlyTheThreeFunctionsAreExported)
{
    const std::string out = run("nm -D --defined-only '" FTP_LIBRARY "' | awk '{print $3}' | sort");
    EXPECT_EQ(out, "FTP_Close\nFTP_Download\nFTP_Open\n");
}

}  // namespace
