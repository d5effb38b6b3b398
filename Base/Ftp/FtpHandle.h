#pragma once
// The object behind the handle FTP_Open returns: one logged-in FTP control connection and the
// downloads made on it. libcurl keeps the control connection of its easy handle alive between
// transfers, so every download after the login is TYPE I, EPSV (or PASV) and one RETR on the
// same connection.
#include <memory>
#include <string>

typedef void CURL;

namespace ftp {

class FtpHandle {
public:
    ~FtpHandle();
    FtpHandle(const FtpHandle&) = delete;
    FtpHandle& operator=(const FtpHandle&) = delete;

    // Connects and logs in; null when the server is unreachable or refuses the login.
    static std::unique_ptr<FtpHandle> open(const char* server, const char* user, const char* password, int port);

    // Fetches `remotePath` (relative to the login folder unless it starts with "/") into
    // `localPath`. The bytes go to a temporary file beside the target that replaces it only
    // when the whole file arrived, within FTP_MAX_FILE_BYTES and the transfer time limit.
    bool download(const char* remotePath, const char* localPath);

    // The address of the server's end of the control connection; a data connection is taken
    // from this address only.
    const std::string& serverAddress() const { return server_address_; }

private:
    FtpHandle() = default;
    bool perform(const std::string& url, int fd);
    void useActiveMode();

    CURL* curl_ = nullptr;
    std::string base_url_;
    std::string user_;
    std::string password_;
    std::string server_address_;
    bool active_ = false;
    long limit_ms_ = 0;  // the longest one transfer may take
};

}  // namespace ftp
