/*
 * Serves scripted answers on a listening socket from one background thread. The constructor starts
 * serve() only once the port and the wake pipe exist; serve() then polls both, reads a request,
 * records it under m_ and passes the descriptor to the script. The destructor ends the loop
 * through the pipe.
 */
#include "support/scripted_http_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace mirel_test {

ScriptedHttpPeer::ScriptedHttpPeer(const std::string& address, Script script)
    : address_(address), script_(std::move(script))
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    // The port is left at zero, so the kernel picks a free one and getsockname reads it back. On
    // failure port_ stays 0 and no thread starts.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 16) != 0) return;
    socklen_t len = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    if (::pipe2(wake_, O_CLOEXEC) != 0) return;
    thread_ = JoiningThread([this] { serve(); });
}

ScriptedHttpPeer::~ScriptedHttpPeer()
{
    if (wake_[1] >= 0) (void)!::write(wake_[1], "x", 1);
    // Join before closing, because serve() uses these descriptors until it returns. A connection
    // in progress is finished first, since the wake pipe is looked at only between connections.
    thread_.join();
    for (int fd : {listener_, wake_[0], wake_[1]})
        if (fd >= 0) ::close(fd);
}

std::string ScriptedHttpPeer::url(const std::string& path) const
{
    return "http://" + address_ + ":" + std::to_string(port_) + path;
}

std::vector<std::string> ScriptedHttpPeer::requests() const
{
    std::lock_guard<std::mutex> lk(m_);
    return requests_;
}

bool ScriptedHttpPeer::write_all(int fd, const std::string& bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        // MSG_NOSIGNAL turns a vanished client into an error return instead of a SIGPIPE that
        // would end the test process.
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

void ScriptedHttpPeer::serve()
{
    for (;;) {
        pollfd p[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) continue;
        if (p[1].revents) return;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::string in;
        char buf[4096];
        size_t need = std::string::npos;
        while (need == std::string::npos || in.size() < need) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            in.append(buf, static_cast<size_t>(n));
            const size_t end = in.find("\r\n\r\n");
            if (need == std::string::npos && end != std::string::npos) {
                size_t length = 0;
                const char* h = strcasestr(in.c_str(), "\r\nContent-Length:");
                // 17 is the length of "\r\nContent-Length:". The match must start before the
                // head's end, so the same text in a body is ignored. With end at 60 and a length
                // of 5, need becomes 69.
                if (h && h < in.c_str() + end) length = std::strtoul(h + 17, nullptr, 10);
                need = end + 4 + length;
            }
        }
        {
            // Stored before the script answers, so a client holding its answer already finds its
            // request in requests().
            std::lock_guard<std::mutex> lk(m_);
            requests_.push_back(in);
        }
        script_(fd, in);
        ::shutdown(fd, SHUT_WR);
        // Let the client read to the end before the close, so it sees no reset.
        while (::recv(fd, buf, sizeof buf, 0) > 0) {
        }
        ::close(fd);
    }
}

}  // namespace mirel_test
