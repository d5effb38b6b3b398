// The event threads of the simulated network SDKs. A vendor SDK calls the program back
// (alarms, messages, disconnections, device audio) from a thread of its own, one callback at a
// time and never from inside the call that caused it; the stand-ins do the same by posting each
// callback here. A test waits for what was posted with Flush instead of sleeping.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace simsupport {

class EventThread {
public:
    struct Options {
        // Whether an event posted while the thread is not running waits for its start (the
        // default) or is dropped.
        bool dropWhileStopped = false;
        // Run on the thread whenever idlePeriod passes without an event (none: the thread
        // sleeps until an event comes).
        std::function<void()> idle;
        std::chrono::milliseconds idlePeriod{1000};
    };

    EventThread() : EventThread(Options{}) {}
    explicit EventThread(Options options) : options_(std::move(options)) {}
    EventThread(const EventThread&) = delete;
    EventThread& operator=(const EventThread&) = delete;
    ~EventThread()
    {
        Stop();
        if (thread_.joinable())
            thread_.detach(); // destroyed from one of its own events
    }

    void Start()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (thread_.joinable())
            return;
        stop_ = false;
        thread_ = std::thread(&EventThread::Loop, this);
    }

    // Ends the thread; what was posted and not yet run is dropped. From one of its own events
    // the thread is left to end by itself.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stop_ = true;
            events_.clear();
        }
        cv_.notify_all();
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
            thread_.join();
        std::lock_guard<std::mutex> guard(mutex_);
        events_.clear();
    }

    // Whether a stop has been asked for and no start came since.
    bool Stopping()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return stop_;
    }

    void Post(std::function<void()> event)
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (options_.dropWhileStopped && (stop_ || !thread_.joinable()))
                return;
            events_.push_back(std::move(event));
        }
        cv_.notify_all();
    }

    // Waits until every posted event has run; false when timeoutMs passed first.
    bool Flush(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return events_.empty() && !busy_; });
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto ready = [this] { return stop_ || !events_.empty(); };
        for (;;) {
            if (!options_.idle) {
                cv_.wait(lock, ready);
            } else if (!cv_.wait_for(lock, options_.idlePeriod, ready)) {
                lock.unlock();
                options_.idle();
                lock.lock();
                continue;
            }
            if (stop_)
                return;
            auto event = std::move(events_.front());
            events_.pop_front();
            busy_ = true;
            lock.unlock();
            event();
            lock.lock();
            busy_ = false;
            cv_.notify_all();
        }
    }

    const Options options_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> events_;
    bool busy_ = false;
    bool stop_ = false;
};

} // namespace simsupport
