#include "FtpSession.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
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

size_t write_to_fd(char* data, size_t size, size_t count, void* user)
{
    const int fd = *static_cast<int*>(user);
    const size_t total = size * count;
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

}  // namespace

FtpSession::~FtpSession()
{
    if (curl_) curl_easy_cleanup(curl_);
}

std::unique_ptr<FtpSession> FtpSession::open(const char* server, const char* user, const char* password, int port)
{
    const std::string host = server ? server : "";
    if (!host_is_plain(host)) return nullptr;
    global_init();

    std::unique_ptr<FtpSession> s(new FtpSession);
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
    // Active mode: the server connects back to the address of our control connection.
    curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);

    // Log in now, so a refused login or an unreachable server fails the open.
    curl_easy_setopt(c, CURLOPT_URL, s->base_url_.c_str());
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (curl_easy_perform(c) != CURLE_OK) return nullptr;
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    return s;
}

bool FtpSession::perform(const std::string& url, int fd)
{
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, write_to_fd);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &fd);
    const CURLcode rc = curl_easy_perform(curl_);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, nullptr);
    return rc == CURLE_OK;
}

bool FtpSession::download(const char* remotePath, const char* localPath)
{
    if (!remotePath || !*remotePath || !localPath || !*localPath) return false;
    const std::string path = encode_remote_path(remotePath);
    if (path.empty()) return false;

    const std::string target = localPath;
    std::string temp = target + ".partXXXXXX";
    const int fd = ::mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = perform(base_url_ + path, fd);
    if (ok) (void)::fchmod(fd, 0644);  // mkstemp made it private; a fetched file is an ordinary one
    if (::close(fd) != 0) ok = false;
    // rename() replaces a link at the target by the new file; it never writes through it.
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace ftp
