#include "ThreadBase.h"

#include "Logger.h"
#include "ThreadSignalStack.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <sys/syscall.h>
#include <unistd.h>

namespace kelmar {

ThreadBase::ThreadBase(uint32_t stackSize) : stackSize_(stackSize) {}

ThreadBase::~ThreadBase()
{
    // A subclass must call Stop() in its own destructor: by now its Run() is gone.
    Stop();
}

void ThreadBase::JoinFinished()
{
    // A thread that ended on its own is joined by whoever looks next, exactly once.
    if (!running_.load() && thread_.joinable())
        thread_.join();
}

bool ThreadBase::Start()
{
    std::lock_guard<std::mutex> guard(handleMutex_);
    JoinFinished();
    if (stopRequested.load() && !running_.load()) {
        running_ = true;
        stopRequested = false;
        (void)stackSize_; // std::thread takes the default stack, which is what 0 asks for
        try {
            thread_ = std::thread(&ThreadBase::Procedure, this);
        } catch (const std::system_error& error) {
            // No thread could be had (the process or user is out of threads). The object
            // stays as it was, stopped, and the export that asked reports the failure: an
            // exception must never cross the plug-in's C interface into the host.
            running_ = false;
            stopRequested = true;
            KLOG(LOG_FATAL, "thread start failed: %s", error.what());
            return false;
        }
    }
    return true;
}

bool ThreadBase::Stop()
{
    std::lock_guard<std::mutex> guard(handleMutex_);
    if (running_.load()) {
        {
            std::lock_guard<std::mutex> sleepGuard(sleepMutex_);
            stopRequested = true;
        }
        sleepCv_.notify_all();
    }
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach(); // stopped from inside its own step: let it finish by itself
        else
            thread_.join();
    }
    return true;
}

bool ThreadBase::Terminate()
{
    return Stop();
}

bool ThreadBase::SleepFor(int ms)
{
    std::unique_lock<std::mutex> lock(sleepMutex_);
    return !sleepCv_.wait_for(lock, std::chrono::milliseconds(ms),
                              [this] { return stopRequested.load(); });
}

void ThreadBase::Procedure()
{
    orvane::EnsureThreadSignalStack();
    threadId_ = static_cast<int32_t>(::syscall(SYS_gettid));
    while (!stopRequested.load()) {
        const int32_t result = Run();
        if (result < 0) {
            std::printf("thread=%d exit because of return value!\n", threadId_.load());
            std::fflush(stdout);
            break;
        }
        if (result == 0) {
            ++pauses_;
            SleepFor(5);
        }
    }
    stopRequested = true;
    std::printf("thread exit: %d\n", threadId_.load());
    std::fflush(stdout);
    running_ = false;
}

} // namespace kelmar
