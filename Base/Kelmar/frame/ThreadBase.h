// Worker-thread base of the plug-in objects that run their own loop (the callback
// dispatcher, hikdevice's playback-position poller). A subclass supplies one step of work
// in Run(): a negative result ends the thread, 0 pauses 5 ms, a positive result steps again
// at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kelmar {

class ThreadBase {
public:
    explicit ThreadBase(uint32_t stackSize = 0);
    virtual ~ThreadBase();

    ThreadBase(const ThreadBase&) = delete;
    ThreadBase& operator=(const ThreadBase&) = delete;

    // False when no thread could be started; the object is then left stopped as before.
    virtual bool Start();
    virtual bool Stop();
    // A thread can not be killed safely from outside; this asks it to stop and waits.
    virtual bool Terminate();
    virtual int32_t Run() = 0;

    bool IsRunning() const { return running_.load(); }
    bool StopRequested() const { return stopRequested.load(); }
    int32_t ThreadId() const { return threadId_.load(); }
    // How many 5 ms pauses the loop has taken after a step: the pace is counted, not timed.
    int64_t Pauses() const { return pauses_.load(); }

protected:
    // Waits up to ms milliseconds; returns early (false) once a stop has been asked for.
    bool SleepFor(int ms);

private:
    void Procedure();
    void JoinFinished();

    uint32_t stackSize_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested{true};
    std::thread thread_;
    std::atomic<int32_t> threadId_{0};
    std::atomic<int64_t> pauses_{0};
    std::mutex handleMutex_;
    std::mutex sleepMutex_;
    std::condition_variable sleepCv_;
};

} // namespace kelmar
