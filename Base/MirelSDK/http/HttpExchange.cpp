#include "http/HttpExchange.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "MirelSDK.h"

namespace mirel {
namespace {

using Clock = std::chrono::steady_clock;

// A terminal's reply larger than this is not a reply of this protocol.
constexpr size_t kMaxReply = 64u << 20;

struct Url {
    std::string host;
    std::string port;
    std::string target;
};

bool split_url(const std::string& url, Url* u)
{
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    const size_t hostStart = scheme.size();
    size_t slash = url.find('/', hostStart);
    const std::string authority = url.substr(hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
    u->target = slash == std::string::npos ? "/" : url.substr(slash);
    const size_t colon = authority.rfind(':');
    if (colon == std::string::npos) {
        u->host = authority;
        u->port = "80";
    } else {
        u->host = authority.substr(0, colon);
        u->port = authority.substr(colon + 1);
    }
    if (u->host.size() > 2 && u->host.front() == '[' && u->host.back() == ']') u->host = u->host.substr(1, u->host.size() - 2);
    for (char c : u->target)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;  // nothing may break the request line
    return !u->host.empty() && !u->port.empty();
}

int remaining_ms(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

bool wait_for(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, remaining_ms(deadline));
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return false;
    }
}

// Finds the body in a complete reply; false while more bytes are needed.
bool reply_complete(const std::string& in, bool closed, std::string* body)
{
    const size_t end = in.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    const std::string head = in.substr(0, end + 2);
    const size_t start = end + 4;
    long long length = -1;
    bool chunked = false;
    size_t pos = head.find("\r\n") + 2;
    while (pos < head.size()) {
        const size_t eol = head.find("\r\n", pos);
        const std::string line = head.substr(pos, eol - pos);
        pos = eol + 2;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
        if (strcasecmp(name.c_str(), "Content-Length") == 0) length = std::atoll(value.c_str());
        if (strcasecmp(name.c_str(), "Transfer-Encoding") == 0 && strcasestr(value.c_str(), "chunked")) chunked = true;
    }
    if (chunked) {
        std::string out;
        size_t at = start;
        for (;;) {
            const size_t eol = in.find("\r\n", at);
            if (eol == std::string::npos) return false;
            const unsigned long size = std::strtoul(in.c_str() + at, nullptr, 16);
            at = eol + 2;
            if (size == 0) {
                *body = out;
                return true;
            }
            if (in.size() < at + size + 2) return false;
            out.append(in, at, size);
            at += size + 2;
        }
    }
    if (length >= 0) {
        if (in.size() - start < static_cast<size_t>(length)) return false;
        *body = in.substr(start, static_cast<size_t>(length));
        return true;
    }
    if (!closed) return false;
    *body = in.substr(start);
    return true;
}

}  // namespace

int ExchangeErrorCode(int status) { return status == kHttpNoReply ? MRL_ERR_NO_REPLY : MRL_ERR_EXCHANGE; }

int HttpRequest(const std::string& url, const std::string& body, std::string* reply, int waitMs)
{
    reply->clear();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs > 0 ? waitMs : 0);
    Url u;
    if (!split_url(url, &u)) return kHttpNotStarted;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* ai = nullptr;
    if (getaddrinfo(u.host.c_str(), u.port.c_str(), &hints, &ai) != 0 || !ai) return kHttpNotStarted;
    const int fd = ::socket(ai->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        freeaddrinfo(ai);
        return kHttpNotStarted;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    const int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
    freeaddrinfo(ai);
    if (rc != 0 && errno != EINPROGRESS) return errno == ECONNREFUSED ? kHttpNoReply : kHttpConnectFailed;
    if (rc != 0) {
        if (!wait_for(fd, POLLOUT, deadline)) return kHttpNoReply;
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err == ECONNREFUSED) return kHttpNoReply;
        if (err != 0) return kHttpConnectFailed;
    }

    std::string request = std::string(body.empty() ? "GET " : "POST ") + u.target + " HTTP/1.1\r\n";
    const bool v6 = u.host.find(':') != std::string::npos;
    request += "Host: " + (v6 ? "[" + u.host + "]" : u.host) + ":" + u.port + "\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (!body.empty()) request += "Content-Type: application/x-www-form-urlencoded\r\n";
    request += "Connection: close\r\n\r\n";
    request += body;
    size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!wait_for(fd, POLLOUT, deadline)) return kHttpNoReply;
            continue;
        }
        return kHttpNoReply;
    }

    std::string in;
    char buf[16384];
    for (;;) {
        if (!wait_for(fd, POLLIN, deadline)) return kHttpNoReply;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return kHttpNoReply;
        }
        if (n == 0) {
            // Closed: a reply without a length ends here; one cut short is no reply.
            if (in.compare(0, 5, "HTTP/") == 0 && reply_complete(in, true, reply)) return kHttpReply;
            return kHttpNoReply;
        }
        in.append(buf, static_cast<size_t>(n));
        if (in.size() > kMaxReply) return kHttpNoReply;
        if (in.size() >= 5 && in.compare(0, 5, "HTTP/") != 0) return kHttpNoReply;
        if (reply_complete(in, false, reply)) return kHttpReply;
    }
}

}  // namespace mirel
