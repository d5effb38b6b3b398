// A loopback port for a listener that somebody opens later: the program, a peer, or the SDK
// under test at its next start. Shared by every C++ test that needs one.
//
// The port comes from outside the kernel's ephemeral range. A port of that range that is free
// now is handed out again by the next bind to port 0 or connect of any process, and the
// tests' peers bind to port 0 all the time: one of them took the ONVIF SDK's notification port
// between two tests, so the SDK could not listen and the camera's motion notice never came.
// A port outside the range can only be taken by a bind that names it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

namespace detail {

inline std::pair<int, int> ephemeralRange()
{
    int low = 32768, high = 60999;
    if (FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
        if (std::fscanf(f, "%d %d", &low, &high) != 2) {
            low = 32768;
            high = 60999;
        }
        std::fclose(f);
    }
    return {low, high};
}

// True when nothing holds the port on the address, for TCP or UDP.
inline bool portFree(const std::string& address, int port)
{
    for (const int type : {SOCK_STREAM, SOCK_DGRAM}) {
        const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (!bound)
            return false;
    }
    return true;
}

} // namespace detail

// 0 when no port could be found (the caller's listener then fails with its own message).
inline int FreePort(const std::string& address = "127.0.0.1")
{
    const auto range = detail::ephemeralRange();
    std::vector<std::pair<int, int>> spans;
    if (range.first > 10000)
        spans.emplace_back(10000, range.first - 1);
    if (range.second < 65535)
        spans.emplace_back(range.second + 1, 65535);
    int count = 0;
    for (const auto& s : spans)
        count += s.second - s.first + 1;
    if (count > 0) {
        std::random_device seed;
        std::mt19937 pick(seed());
        for (int attempt = 0; attempt < 200; ++attempt) {
            int n = std::uniform_int_distribution<int>(0, count - 1)(pick);
            for (const auto& s : spans) {
                if (n <= s.second - s.first) {
                    n += s.first;
                    break;
                }
                n -= s.second - s.first + 1;
            }
            if (detail::portFree(address, n))
                return n;
        }
    }
    // A machine whose ephemeral range leaves nothing outside it: the kernel's choice.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    socklen_t size = sizeof a;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

} // namespace testsupport
