#pragma once
// Small helpers of the tests that talk to peers on loopback: a shell command's output, a free
// port, and waiting for a condition.
#include <chrono>
#include <string>
#include <thread>

namespace test_tools {

// Runs a shell command and returns its standard output.
std::string run(const std::string& cmd);

// A port on the address that nothing holds now, outside the kernel's ephemeral range
// (tests/support/FreePort.h says why).
int free_port(const std::string& address = "127.0.0.1");

// Waits (up to timeoutMs of real time, looking every few milliseconds) for pred().
template <class Pred>
bool wait_until(Pred pred, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace test_tools
