// A transport for the live fan-out benchmark, built as a library named Datarelay: one device
// that logs in at once and live streams whose buffers the benchmark hands to Nexcore itself,
// on its own thread, as a transport's callback thread would.
#include "OneDeviceRelay.h"

#include <atomic>
#include <new>

namespace {

std::atomic<int> g_nextStream{1000};
std::atomic<int> g_running{0};

class BenchRelay final : public benchrelay::OneDeviceRelay {
public:
    BenchRelay() : OneDeviceRelay(7, "bench-1") {}
    int StartRealPlay(int, RealplayParam, int*) override
    {
        ++g_running;
        return g_nextStream++;
    }
    int StopRealpaly(int, int*) override
    {
        --g_running;
        return 0;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void BenchRelay_Deliver(int handle, int subKind, const void* data,
                                                                          int length)
{
    benchrelay::Deliver(DATARELAY_EVENT_LIVE_STREAM, handle, subKind, data, length);
}

extern "C" __attribute__((visibility("default"))) int BenchRelay_LastStream()
{
    return g_nextStream.load() - 1;
}

DATARELAY_API IDatarelay* CreateDatarelay()
{
    return new (std::nothrow) BenchRelay();
}
