/*
 * Runs the simulator script as a child process, with a scratch folder under /tmp as its FTP home
 * and log. The constructor starts it and waits for its first output line, which carries the FTP
 * port. A failed start does not throw, so ok() has to be checked before commands are sent. Tests
 * then steer the script by single lines through command(), while requests() and count() reread the
 * log from disk on each call.
 */
#include "support/face_terminal_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <random>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace mirel_test {

std::string free_loopback_address()
{
    static std::atomic<unsigned> next{0};
    static const unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u ^ std::random_device{}();
    for (;;) {
        // 127.64.0.0/10, away from the fixed addresses some tests and tools use.
        const unsigned n = (seed + next++ * 40503u) & 0x3FFFFF;
        // The 22 bits of n fill three octets: n >> 16 is 0 to 63, so the second octet is 64 to
        // 127, and the last one stays within 1 to 254. For n = 0x3FFFFF the result is
        // 127.127.255.2.
        const std::string address = "127." + std::to_string(64 + (n >> 16)) + "." + std::to_string((n >> 8) & 255) + "." +
                                    std::to_string(1 + (n & 255) % 254);
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(9090);
        inet_pton(AF_INET, address.c_str(), &a.sin_addr);
        const bool free = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        if (free) return address;
    }
}

FaceTerminalPeer::FaceTerminalPeer(const std::string& address, const std::vector<std::string>& extra) : address_(address)
{
    char t[] = "/tmp/mirel_terminal_XXXXXX";
    folder_ = mkdtemp(t);
    mkdir((folder_ + "/ftp").c_str(), 0755);
    mkdir((folder_ + "/ftp/pics").c_str(), 0755);
    std::string picture;
    for (int i = 0; i < 3 * 256; ++i) picture += static_cast<char>(i & 255);
    std::ofstream(folder_ + "/ftp/pics/event.jpg", std::ios::binary) << picture;
    std::vector<std::string> args = {"face_terminal.py", "--address", address, "--log", folder_ + "/requests.log",
                                     "--ftp-home", folder_ + "/ftp"};
    args.insert(args.end(), extra.begin(), extra.end());
    peer_ = std::make_unique<skyvault_test::peer_process>(args);
    if (peer_->ok()) {
        const std::string line = peer_->read_line();
        // "FTP 2121" gives 2121, read from behind the four-character prefix. Any other line leaves
        // ftpPort_ at 0, which keeps ok() false.
        if (line.rfind("FTP ", 0) == 0) ftpPort_ = std::atoi(line.c_str() + 4);
    }
}

FaceTerminalPeer::~FaceTerminalPeer()
{
    stop();
    std::system(("rm -rf '" + folder_ + "'").c_str());
}

void FaceTerminalPeer::stop()
{
    if (peer_) peer_->stop();
}

std::string FaceTerminalPeer::command(const std::string& line)
{
    peer_->write_line(line);
    std::string answer;
    if (!peer_->read_line_within(20000, &answer)) return "TIMEOUT";
    return answer;
}

std::vector<std::string> FaceTerminalPeer::requests() const
{
    std::vector<std::string> lines;
    std::ifstream f(folder_ + "/requests.log");
    std::string line;
    while (std::getline(f, line)) lines.push_back(line);
    return lines;
}

size_t FaceTerminalPeer::count(const std::string& path) const
{
    size_t n = 0;
    // The closing quote makes the match exact, so "/audioTalk" does not count "/audioTalkX". The
    // space after the colon has to match the way the log is written.
    const std::string needle = "\"path\": \"" + path + "\"";
    for (const std::string& l : requests())
        if (l.find(needle) != std::string::npos) ++n;
    return n;
}

}  // namespace mirel_test
