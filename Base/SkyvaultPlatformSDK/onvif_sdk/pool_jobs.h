#pragma once
// The task-pool jobs one object has in flight, counted so that its destructor can wait until
// none of them can reach it any more. A job the pool refuses is not counted and never runs.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace onvif_sdk {

class pool_jobs {
public:
    pool_jobs() = default;
    pool_jobs(const pool_jobs&) = delete;
    pool_jobs& operator=(const pool_jobs&) = delete;

    // Runs body on a task-pool worker, counted until it has returned. false when the pool
    // refused the job. A job that never runs (refused, or still queued when the pool stops)
    // calls `dropped` instead, so whoever waits for it is answered.
    bool post(std::function<void()> body, std::function<void()> dropped = {});
    // Work counted by hand (a callback of another service that will come back once).
    void begin();
    void end();
    // Blocks until nothing counted is in flight.
    void wait_idle();

private:
    std::mutex lock_;
    std::condition_variable idle_;
    int32_t count_ = 0;
};

}  // namespace onvif_sdk
