// What the qx end-to-end tests share: simulated qx devices started from a device file with an
// H.264 and an H.265 sample, the real Nexcore on top of the transport host and the player
// manager, and one logged-in device talked to through tagged posts and their replies.
#pragma once

#include "HikEndToEnd.h"
#include "QxTestBed.h"

#include <string>

namespace e2e {

class QxDeviceTest : public ::testing::Test {
protected:
    // Loads the devices, starts Nexcore with `log` and logs `deviceId` in at address:port.
    void StartAndLogIn(const std::string& deviceFile, NoticeLog& log, const char* deviceId, const char* address,
                       int port, const char* password);
    void TearDown() override;

    // A login request of the qx family (manufacturer 1).
    Dorv_Proto_t LoginRecord(const char* deviceId, const char* address, int port, const char* password);
    // A zeroed record for the device, tagged with a fresh caller value.
    Dorv_Proto_t Record(int32_t code);
    Dorv_Proto_t Retagged(Dorv_Proto_t record);
    // Posts and returns the first reply with the record's code and tag.
    Dorv_Proto_t Post(const Dorv_Proto_t& record);

    std::unique_ptr<TempDir> dir;
    std::string h264, h265;
    QxSimApi sim;
    INexcore* nexcore = nullptr;
    NoticeLog* log = nullptr;
    std::string deviceId;
    int32_t tag = 0;
};

} // namespace e2e
