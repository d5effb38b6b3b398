// The alarm schedules of the simulated network SDKs: what a device file says a device raises,
// and when. Each SDK holds its own kind of entry and its own clock (the steady clock, or the
// seconds of a clock a test drives); keeping the entries until they fall due is the same.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace simsupport {

template <typename Entry, typename Time = std::chrono::steady_clock::time_point>
class AlarmSchedule {
public:
    using Clock = std::chrono::steady_clock;

    void Add(const Entry& entry, Time due) { pending_.push_back(Pending{entry, due}); }

    // Takes the entries due by now; those due together keep the order they were added in.
    std::vector<Entry> TakeDue(Time now)
    {
        std::vector<Entry> due;
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->due <= now) {
                due.push_back(it->entry);
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        return due;
    }

    // Milliseconds from now until the next entry falls due, rounded up (at least 0, at most
    // limitMs); -1 when none is left. On the steady clock only.
    int MsUntilNext(Clock::time_point now, int64_t limitMs) const
    {
        int wait = -1;
        for (const Pending& p : pending_) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(p.due - now).count() + 1;
            const int bounded = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(ms, limitMs)));
            wait = wait < 0 ? bounded : std::min(wait, bounded);
        }
        return wait;
    }

    bool Empty() const { return pending_.empty(); }
    void Clear() { pending_.clear(); }

private:
    struct Pending {
        Entry entry;
        Time due;
    };
    std::vector<Pending> pending_;
};

} // namespace simsupport
