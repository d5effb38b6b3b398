// The lock every map of a device plug-in carries. Recursive, because the ageing walk of
// the dispatcher holds the logins lock and asks the same map again on the same thread.
#pragma once

#include <mutex>

namespace kelmar {

class PluginLock {
public:
    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }

    // BasicLockable, so std::lock_guard<PluginLock> works.
    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    std::recursive_mutex mutex_;
};

} // namespace kelmar
