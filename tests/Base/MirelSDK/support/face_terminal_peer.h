#pragma once
// The simulated face terminal (peers/face_terminal.py) on its own loopback address, with its
// FTP home and request log in a scratch folder.
#include <memory>
#include <string>
#include <vector>

#include "../../Ftp/support/loopback_tools.h"
#include "support/peer_process.h"

namespace mirel_test {

// A loopback address (127.x.y.z) on which nothing holds the terminal's talk port 9090 right
// now, different in every call and every test process, so tests running side by side, or a
// peer left over from an earlier run, never share a terminal's address.
std::string free_loopback_address();

class FaceTerminalPeer {
public:
    // address: 127.0.0.N; extra arguments go to the script.
    explicit FaceTerminalPeer(const std::string& address, const std::vector<std::string>& extra = {});
    ~FaceTerminalPeer();

    bool ok() const { return peer_ && peer_->ok() && ftpPort_ > 0; }
    const std::string& address() const { return address_; }
    int port() const { return peer_->port(); }
    int ftpPort() const { return ftpPort_; }
    const std::string& folder() const { return folder_; }
    std::string password() const { return "12345678"; }
    std::string deviceKey() const { return "84E0F420576700A4"; }

    // Sends one control command and returns the terminal's answer line.
    std::string command(const std::string& line);
    // The request log: one JSON line per request received.
    std::vector<std::string> requests() const;
    size_t count(const std::string& path) const;
    void stop();

private:
    std::string address_;
    std::string folder_;
    std::unique_ptr<skyvault_test::peer_process> peer_;
    int ftpPort_ = 0;
};

}  // namespace mirel_test
