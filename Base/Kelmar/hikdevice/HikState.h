// Process-wide state of hikdevice besides the dispatcher.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace hik {

class CPlayBackPosition;

struct State {
    std::atomic<int32_t> listenHandle{-1};
    void* g722Encoder = nullptr;
    void* g722Decoder = nullptr;
    CPlayBackPosition* poller = nullptr;
    std::mutex mutex; // guards the codec handles and the poller pointer against Init/CleanUp
};

State& Global();

// Vendor callbacks installed by the exports.
void ExceptionHandler(uint32_t type, int32_t loginHandle, int32_t handle, void* user);

} // namespace hik
