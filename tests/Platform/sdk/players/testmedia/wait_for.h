// Polls a condition until it holds or the time is up (players decode on threads of their own);
// the condition's last answer is the result.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testmedia {

inline bool waitFor(const std::function<bool()>& done, int seconds = 60) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

}  // namespace testmedia
