#include "FtpHandle.h"

#include "Ftp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace ftp {
namespace {

// A server that stops answering must not hold the caller's thread for ever: the control
// connection must come up within the connect time, and a transfer that moves no byte for the
// stall time is given up.
constexpr long kConnectTimeoutS = 15;
constexpr long kResponseTimeoutS = 30;
constexpr long kStallTimeS = 30;

// The whole transfer, login or download, is also bounded: a server that trickles a byte now
// and then stays above any stall rate. Tests (built with ORVANE_TEST_HOOKS) shorten it
// through the environment.
long transfer_limit_ms()
{
#ifdef ORVANE_TEST_HOOKS
    if (const char* text = std::getenv("ORVANE_FTP_TRANSFER_LIMIT_MS")) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value > 0) return value;
    }
#endif
    return FTP_TRANSFER_LIMIT_MS;
}

// The mode the program's other stored pictures get: an ordinary file's 0644 through the
// process's umask (mkstemp makes the temporary file private). The umask is read, not set and
// restored, so no other thread sees it change.
mode_t picture_mode()
{
    mode_t mask = 022;
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "Umask:", 6) == 0) {
                mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
                break;
            }
        }
        std::fclose(f);
    }
    return static_cast<mode_t>(0644 & ~mask);
}

void global_init()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool host_is_plain(const std::string& host)
{
    if (host.empty()) return false;
    for (unsigned char c : host) {
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':')) return false;
    }
    return true;
}

struct Sink {
    int fd = -1;
    curl_off_t written = 0;
};

size_t write_to_fd(char* data, size_t size, size_t count, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    const int fd = sink.fd;
    const size_t total = size * count;
    // A picture larger than the cap is refused as it arrives; the server need not announce
    // the size.
    if (static_cast<curl_off_t>(total) > FTP_MAX_FILE_BYTES - sink.written) return 0;
    sink.written += static_cast<curl_off_t>(total);
    size_t done = 0;
    while (done < total) {
        const ssize_t n = ::write(fd, data + done, total - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return 0;  // tells libcurl to abort the transfer
        }
        done += static_cast<size_t>(n);
    }
    return total;
}

// The URL path for a remote path, or empty when the path can't be sent (a CR or LF would end
// the command early).
std::string encode_remote_path(const std::string& remotePath)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < remotePath.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(remotePath[i]);
        if (c == '\r' || c == '\n') return std::string();
        const bool keep = std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || (c == '/' && i > 0);
        if (keep) {
            out += static_cast<char>(c);
        } else {
            // A leading "/" must reach the server as part of the name, which libcurl takes
            // from "%2F".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The address as bytes of one family (an IPv4 address mapped into IPv6 counts as IPv4).
bool address_bytes(const sockaddr_storage& a, std::string& out)
{
    if (a.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        out.assign(reinterpret_cast<const char*>(&v4.sin_addr), 4);
        return true;
    }
    if (a.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
        if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr))
            out.assign(reinterpret_cast<const char*>(&v6.sin6_addr) + 12, 4);
        else
            out.assign(reinterpret_cast<const char*>(&v6.sin6_addr), 16);
        return true;
    }
    return false;
}

bool text_bytes(const std::string& text, std::string& out)
{
    in_addr v4;
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        out.assign(reinterpret_cast<const char*>(&v4), 4);
        return true;
    }
    sockaddr_storage a{};
    auto& v6 = reinterpret_cast<sockaddr_in6&>(a);
    if (inet_pton(AF_INET6, text.c_str(), &v6.sin6_addr) != 1) return false;
    a.ss_family = AF_INET6;
    return address_bytes(a, out);
}

// In active mode the server connects to us; anyone else who reaches the listening port first
// would fill the picture. A data connection from another address than the control
// connection's peer ends the transfer.
int check_data_connection(void* client, curl_socket_t fd, curlsocktype purpose)
{
    if (purpose != CURLSOCKTYPE_ACCEPT) return CURL_SOCKOPT_OK;
    const auto* handle = static_cast<const FtpHandle*>(client);
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    std::string from, expected;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || !address_bytes(peer, from) ||
        !text_bytes(handle->serverAddress(), expected) || from != expected)
        return CURL_SOCKOPT_ERROR;
    return CURL_SOCKOPT_OK;
}

}  // namespace

FtpHandle::~FtpHandle()
{
    if (curl_) curl_easy_cleanup(curl_);
}

std::unique_ptr<FtpHandle> FtpHandle::open(const char* server, const char* user, const char* password, int port)
{
    const std::string host = server ? server : "";
    if (!host_is_plain(host)) return nullptr;
    global_init();

    std::unique_ptr<FtpHandle> s(new FtpHandle);
    s->curl_ = curl_easy_init();
    if (!s->curl_) return nullptr;
    int p = port & 0xFFFF;
    if (p == 0) p = 21;
    const bool v6 = host.find(':') != std::string::npos;
    s->base_url_ = "ftp://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(p) + "/";
    s->user_ = (user && *user) ? user : "anonymous";
    s->password_ = password ? password : "";
    if (s->user_ == "anonymous" && s->password_.empty()) s->password_ = "anonymous@";

    CURL* c = s->curl_;
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, s->user_.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, s->password_.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutS);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallTimeS);
    s->limit_ms_ = transfer_limit_ms();
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, s->limit_ms_);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(FTP_MAX_FILE_BYTES));
    // Passive mode, with the data connection made to the control connection's host whatever
    // address the PASV answer names: a terminal (or whoever rewrote its answer) cannot send us
    // elsewhere.
    curl_easy_setopt(c, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, check_data_connection);
    curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, s.get());
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);

    // Log in now, so a refused login or an unreachable server fails the open.
    curl_easy_setopt(c, CURLOPT_URL, s->base_url_.c_str());
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (curl_easy_perform(c) != CURLE_OK) return nullptr;
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    char* address = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_PRIMARY_IP, &address) != CURLE_OK || !address || !*address) return nullptr;
    s->server_address_ = address;
    return s;
}

void FtpHandle::useActiveMode()
{
    // For a server that offers no passive mode: it connects back to the address of our
    // control connection, and only a connection from its own address is taken.
    active_ = true;
    curl_easy_setopt(curl_, CURLOPT_FTPPORT, "-");
}

bool FtpHandle::perform(const std::string& url, int fd)
{
    Sink sink;
    sink.fd = fd;
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, write_to_fd);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &sink);
    CURLcode rc = curl_easy_perform(curl_);
    if (rc == CURLE_FTP_WEIRD_PASV_REPLY && !active_) {
        // The server refused EPSV and PASV: once more in active mode, from an empty file,
        // within what is left of the transfer's time.
        useActiveMode();
        sink.written = 0;
        curl_off_t spent_us = 0;
        curl_easy_getinfo(curl_, CURLINFO_TOTAL_TIME_T, &spent_us);
        const long left_ms = limit_ms_ - static_cast<long>(spent_us / 1000);
        if (left_ms > 0 && ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0) {
            curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, left_ms);
            rc = curl_easy_perform(curl_);
            curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, limit_ms_);
        }
    }
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, nullptr);
    return rc == CURLE_OK;
}

bool FtpHandle::download(const char* remotePath, const char* localPath)
{
    if (!remotePath || !*remotePath || !localPath || !*localPath) return false;
    const std::string path = encode_remote_path(remotePath);
    if (path.empty()) return false;

    const std::string target = localPath;
    std::string temp = target + ".partXXXXXX";
    const int fd = ::mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = perform(base_url_ + path, fd);
    if (ok) (void)::fchmod(fd, picture_mode());
    if (::close(fd) != 0) ok = false;
    // rename() replaces a link at the target by the new file; it never writes through it.
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace ftp
