#pragma once
// The sender's side of the tests that talk to a listener on loopback: a connection from a
// chosen loopback address (the listener tells senders apart by it) and its answer read whole.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace mirel_test {

// A connection from `from` to 127.0.0.1:port; -1 when it cannot be made. Reads give up after
// 60 s so a listener that never answers fails the test instead of hanging it.
inline int connect_from(const std::string& from, int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &a.sin_addr);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    timeval guard{60, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// Everything the listener sends until it closes (or the read guard gives up).
inline std::string read_to_end(int s)
{
    std::string in;
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(s, buf, sizeof buf, 0)) > 0) in.append(buf, static_cast<size_t>(n));
    return in;
}

}  // namespace mirel_test
