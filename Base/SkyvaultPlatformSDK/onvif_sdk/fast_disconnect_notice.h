#pragma once
// The console line of the live and replay streams' health watch while a device's fast
// disconnect is switched on. Every playing stream's watch ticks once a second, so printed
// from each tick the line would repeat once per stream per second; the gate lets it out at
// most once a second for the whole SDK, on the SDK's clock (bt::get_tick).
#include <cstdint>

namespace onvif_sdk {

class fast_disconnect_notice {
public:
    static constexpr uint32_t kGapMs = 1000;
    static constexpr const char* kText = "enable fast disconnect alarm function\n";
    // Prints the line unless it was printed less than kGapMs ago; true when printed.
    static bool print();
    // Forgets the last print (a new SDK start, or a test).
    static void reset();
};

}  // namespace onvif_sdk
