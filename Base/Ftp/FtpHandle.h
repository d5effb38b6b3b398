#pragma once
// One logged-in FTP control connection and the downloads made on it. libcurl keeps the
// control connection of its easy handle alive between transfers, so every download after the
// login is TYPE I, PORT and one RETR on the same connection.
#include <memory>
#include <string>

typedef void CURL;

namespace ftp {

class FtpSession {
public:
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Connects and logs in; null when the server is unreachable or refuses the login.
    static std::unique_ptr<FtpSession> open(const char* server, const char* user, const char* password, int port);

    // Fetches `remotePath` (relative to the login folder unless it starts with "/") into
    // `localPath`. The bytes go to a temporary file beside the target that replaces it only
    // when the whole file arrived.
    bool download(const char* remotePath, const char* localPath);

private:
    FtpSession() = default;
    bool perform(const std::string& url, int fd);

    CURL* curl_ = nullptr;
    std::string base_url_;
    std::string user_;
    std::string password_;
};

}  // namespace ftp
