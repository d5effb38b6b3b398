// The kit's answer thread: tasks run in the order they fall due, each tagged with the object
// it calls back into, so that an object going away can drop its pending answers and wait for
// the one that is running.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lvkit {

class KitWorker {
public:
    KitWorker();
    ~KitWorker();

    void Post(const void* tag, int delayMs, std::function<void()> task);
    // Drops the tag's pending tasks and waits for its running one (unless called from it).
    void Cancel(const void* tag);
    // Waits until no task of the tag runs (pending ones stay).
    void WaitIdle(const void* tag);

private:
    struct Task {
        std::chrono::steady_clock::time_point due;
        uint64_t sequence;
        const void* tag;
        std::function<void()> run;
    };
    void Run();
    void WaitIdleLocked(std::unique_lock<std::mutex>& lock, const void* tag);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<Task> m_tasks;
    const void* m_running = nullptr;
    uint64_t m_sequence = 0;
    bool m_stop = false;
    std::thread m_thread;
};

// The one worker every kit object answers on.
KitWorker& Worker();

} // namespace lvkit
