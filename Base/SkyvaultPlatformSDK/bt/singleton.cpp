#include "bt/singleton.h"

#include <mutex>
#include <set>
#include <thread>

namespace bt {

namespace {
struct guard_state {
    std::mutex m;
    std::set<const void*> claimed;
};
guard_state& state()
{
    static guard_state* s = new guard_state;  // lives to process end, used during unload too
    return *s;
}
}  // namespace

void singleton_guard::enter(const void* address)
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(state().m);
            if (state().claimed.insert(address).second) return;
        }
        std::this_thread::yield();
    }
}

void singleton_guard::leave(const void* address)
{
    std::lock_guard<std::mutex> lock(state().m);
    state().claimed.erase(address);
}

}  // namespace bt
