#pragma once
// The SDK-wide system object: starts the task pool, the notification listener on the alarm
// port and the system thread that hands device-search results upward every 100 ms; the
// shut-down stops them again in reverse order together with the network layer.
#include <atomic>
#include <cstdint>
#include <string>

#include "bt/thread.h"

namespace skyvault_sdk {

class sdk_sys : public bt::thread_body {
public:
    static sdk_sys* instance();
    // true when the task pool runs (the listener may still have failed to bind: logged).
    bool start(int32_t alarm_port);
    void sdk_shutdown();
    void run(intptr_t argument) override;

    // The address the notification listener binds: ORVANE_SKYVAULT_LISTEN_ADDRESS, loopback
    // when unset.
    static std::string listen_address();

private:
    bt::thread thread_{this, 0};
    std::atomic<bool> running_{false};
};

}  // namespace skyvault_sdk
