#pragma once
// A counting semaphore with a maximum, for the task pool and the pipelines.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace bt {

class semaphore {
public:
    explicit semaphore(int64_t initial = 0, int64_t maximum = 2147483647) : count_(initial), max_(maximum) {}
    void release(int64_t n = 1)
    {
        {
            std::lock_guard<std::mutex> l(m_);
            count_ = count_ + n > max_ ? max_ : count_ + n;
        }
        if (n == 1) cv_.notify_one(); else cv_.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [this] { return count_ > 0; });
        --count_;
    }
    // False when the time ran out.
    bool wait_for(uint32_t ms)
    {
        std::unique_lock<std::mutex> l(m_);
        if (!cv_.wait_for(l, std::chrono::milliseconds(ms), [this] { return count_ > 0; })) return false;
        --count_;
        return true;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int64_t count_;
    int64_t max_;
};

}  // namespace bt
