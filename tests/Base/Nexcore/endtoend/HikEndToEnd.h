// What the end-to-end tests share: a simulated hik device started from a device file, the
// real Nexcore on top of the transport host and the player manager, and waiting for its
// notices with a generous limit.
#pragma once

#include "HikTestBed.h"
#include "INexcore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kGenerousWait(30);

// Polls the condition every 10 ms; false when it still fails after kGenerousWait.
bool WaitUntil(const std::function<bool()>& condition);

// Every notice Nexcore delivers, in arrival order.
class NoticeLog {
public:
    virtual ~NoticeLog() = default;
    static void OnNotice(const Dorv_Proto_t* record, void* user);
    std::vector<Dorv_Proto_t> WithCode(int32_t code);

protected:
    // Runs under the log's lock on Nexcore's thread, for copies that must be taken there.
    virtual void Keep(const Dorv_Proto_t& /*record*/) {}

private:
    std::mutex mutex;
    std::vector<Dorv_Proto_t> notices;
};

class HikEndToEndTest : public ::testing::Test {
protected:
    // Loads the simulated devices of the text and starts Nexcore with the callback.
    void StartNexcore(const std::string& deviceFile, NexcoreNoticeCallback callback, void* user);
    void TearDown() override;

    std::unique_ptr<TempDir> dir;
    std::string sample;
    SimApi sim;
    INexcore* nexcore = nullptr;
};

// A test that talks to one logged-in hik device through tagged posts and their replies.
class HikDeviceTest : public HikEndToEndTest {
protected:
    // Starts Nexcore with `log` and logs `deviceId` in as admin with the password.
    void StartAndLogIn(const std::string& deviceFile, NoticeLog& log, const char* deviceId, const char* password);
    // A zeroed record for the device, tagged with a fresh caller value.
    Dorv_Proto_t Record(int32_t code);
    // The same record with a fresh caller value, to post it again.
    Dorv_Proto_t Retagged(Dorv_Proto_t record);
    // Posts and returns the first reply with the record's code and tag.
    Dorv_Proto_t Post(const Dorv_Proto_t& record);

private:
    NoticeLog* log = nullptr;
    std::string deviceId;
    int32_t tag = 0;
};

} // namespace e2e
