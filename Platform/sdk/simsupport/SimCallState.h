// What every simulated network SDK keeps about the calls made into it: the calling thread's
// error of its last call, the faults a test queued for the next call of a function, and the
// lookup of its handle tables (logins above all).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace simsupport {

// The error of the calling thread's last call, the way each vendor SDK keeps one per thread.
// Owner: the SDK's own state type, so that two SDKs in one process keep theirs apart.
template <typename Owner>
struct ThreadError {
    static uint32_t& Value()
    {
        thread_local uint32_t value = 0;
        return value;
    }
    static bool Fail(uint32_t error)
    {
        Value() = error;
        return false;
    }
    static void Succeed() { Value() = 0; }
};

// Faults a test queued for the next call of an exported function, by the function's name: that
// call takes its fault and fails with it; the calls after it run as usual.
class FaultQueue {
public:
    void FailNext(const char* function, uint32_t error)
    {
        if (!function)
            return;
        std::lock_guard<std::mutex> guard(mutex_);
        faults_[function] = error;
    }

    // The fault queued for this function, taken, or 0.
    uint32_t Take(const char* function)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = faults_.find(function);
        if (it == faults_.end())
            return 0;
        const uint32_t error = it->second;
        faults_.erase(it);
        return error;
    }

private:
    std::mutex mutex_;
    std::map<std::string, uint32_t> faults_;
};

// The entry of a handle in one of an SDK's handle tables, or null.
template <typename Table>
typename Table::mapped_type* FindHandle(Table& table, int32_t handle)
{
    auto it = table.find(handle);
    return it == table.end() ? nullptr : &it->second;
}

// The handles, in order, of the logins (a table of records with a `device` index) to one device.
template <typename Logins>
std::vector<int32_t> LoginsTo(const Logins& logins, size_t device)
{
    std::vector<int32_t> result;
    for (const auto& pair : logins)
        if (pair.second.device == device)
            result.push_back(pair.first);
    return result;
}

} // namespace simsupport

// Every exported call of a simulated SDK starts here: a fault queued for it fails it at once.
// sdk: the SDK's namespace, with its TakeFault and Fail.
#define SIMSUPPORT_ENTER(sdk, failResult)                                                    \
    do {                                                                                     \
        if (uint32_t fault_ = ::sdk::TakeFault(__func__)) {                                  \
            ::sdk::Fail(fault_);                                                             \
            return failResult;                                                               \
        }                                                                                    \
    } while (0)
