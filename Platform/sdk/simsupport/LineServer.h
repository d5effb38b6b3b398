// The registration listeners of the simulated network SDKs: a device connects and sends one
// line. Each connection is served on a thread of its own, so a slow or silent client holds up
// no other, and the whole line must come within one deadline, however the bytes trickle in.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace simsupport {

// The time a client has for its whole line.
constexpr int kLineDeadlineMs = 5000;
// Connections served at once; more are closed as they come.
constexpr size_t kMaxConnections = 16;

// Reads one line (without its '\n') of at most maxBytes from a connected socket, all of it
// within deadlineMs; false on a timeout, an overlong line or the end of the connection.
inline bool ReadLineBefore(int fd, std::string* line, int deadlineMs = kLineDeadlineMs, size_t maxBytes = 512)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(deadlineMs);
    line->clear();
    char buffer[256];
    while (line->size() <= maxBytes) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        // Peeked first so that nothing past the line is taken from the socket.
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_PEEK);
        if (n <= 0)
            return false;
        const void* newline = std::memchr(buffer, '\n', static_cast<size_t>(n));
        const size_t take = newline ? static_cast<size_t>(static_cast<const char*>(newline) - buffer) + 1
                                    : static_cast<size_t>(n);
        if (::recv(fd, buffer, take, 0) != static_cast<ssize_t>(take))
            return false;
        if (newline) {
            line->append(buffer, take - 1);
            return line->size() <= maxBytes;
        }
        line->append(buffer, take);
    }
    return false;
}

// Accepts the connections of a listening socket until its wake descriptor becomes readable,
// serving each on a thread of its own (at most kMaxConnections at once). serve gets the
// connected socket, which it must not close, and the peer's address.
class LineServer {
public:
    using Serve = std::function<void(int client, const sockaddr_in& peer)>;

    static void Run(int listenFd, int wakeFd, const Serve& serve)
    {
        struct Connection {
            int fd = -1;
            bool done = false;
            std::thread thread;
        };
        std::mutex mutex;
        std::list<Connection> connections;
        auto reap = [&](bool all) {
            for (auto it = connections.begin(); it != connections.end();) {
                bool finished;
                {
                    std::lock_guard<std::mutex> guard(mutex);
                    finished = it->done;
                    if (all && !finished)
                        ::shutdown(it->fd, SHUT_RDWR);   // ends its wait at once
                }
                if (!finished && !all) {
                    ++it;
                    continue;
                }
                it->thread.join();
                ::close(it->fd);
                it = connections.erase(it);
            }
        };
        while (true) {
            pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents)
                break;
            if (!(fds[0].revents & POLLIN))
                continue;
            sockaddr_in peer{};
            socklen_t size = sizeof peer;
            const int client = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            reap(false);
            if (connections.size() >= kMaxConnections) {
                ::close(client);
                continue;
            }
            connections.emplace_back();
            Connection* c = &connections.back();
            c->fd = client;
            c->thread = std::thread([&serve, &mutex, c, client, peer] {
                serve(client, peer);
                // The client learns at once that it is done with; the descriptor itself is
                // closed once the thread is joined.
                ::shutdown(client, SHUT_RDWR);
                std::lock_guard<std::mutex> guard(mutex);
                c->done = true;
            });
        }
        reap(true);
    }
};

} // namespace simsupport
