#include "onvif_sdk/fast_disconnect_notice.h"

#include <cstdio>
#include <mutex>

#include "bt/tick.h"

namespace onvif_sdk {

namespace {
std::mutex gate_lock;
bool printed_once = false;
uint32_t last_print = 0;
}  // namespace

bool fast_disconnect_notice::print()
{
    {
        std::lock_guard<std::mutex> guard(gate_lock);
        const uint32_t now = bt::get_tick();
        if (printed_once && now - last_print < kGapMs)
            return false;
        printed_once = true;
        last_print = now;
    }
    std::fputs(kText, stdout);
    std::fflush(stdout);
    return true;
}

void fast_disconnect_notice::reset()
{
    std::lock_guard<std::mutex> guard(gate_lock);
    printed_once = false;
}

}  // namespace onvif_sdk
