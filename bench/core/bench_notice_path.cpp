// Notices from Nexcore's callback to the receivers of CCommon::signalDeviceNotice, and the
// cost of a copy of the device registry at 1,000 devices.
//
// Throughput: records handed to the callback on a producer thread while the GUI thread runs
// the notice tick back to back. Latency: the real 100 ms tick, records arriving at a steady
// rate; the time from the callback to the receiver (p50, p99).
#include "CCommon.h"
#include "CDevManager.h"
#include "CoreClock.h"
#include "DatabaseFolder.h"
#include "DeviceNotice.h"
#include "GlobalDataCenter.h"
#include "LiveScreenManager.h"
#include "PendingRecords.h"
#include "ProgramDir.h"
#include "SecretBox.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The fake wall clock advances past the grace period at every tick, so notices of the
// previous tick are released and memory stays flat however long the run.
std::atomic<int64_t> fakeSeconds{1'700'000'000};

struct Environment
{
    Environment()
    {
        ProgramDir::setOverride(dir.path());
        DatabaseFolder::setPath(dir.path());
        SecretBox::setSharedKeyFolder(dir.path() + "/keys");
        CoreClock::setSource([] { return fakeSeconds.load(); });
        CDevManager::setShutdownWaitMs(0);
        common = CCommon::GetInstance();
    }
    ~Environment()
    {
        LiveScreenManager::destroyInstance();
        CDevManager::DestroyInstance();
        CCommon::DestroyInstance();
        GlobalDataCenter::destroyInstance();
        PendingRecords::clear();
    }
    QTemporaryDir dir;
    CCommon* common = nullptr;
};

Environment* env = nullptr;

Dorv_Proto_t stampedRecord()
{
    // A relay event carries its nParam7 into the notice's handle: the send time travels there.
    Dorv_Proto_t r{};
    r.nMsgId = LOT_DataCenter_RelayEvent921;
    r.nParam7 = static_cast<intptr_t>(nowNs());
    return r;
}

class LatencyReceiver : public QObject
{
public:
    std::vector<int64_t> latencies;
    std::atomic<int64_t> received{0};
    void onNotice(void* p)
    {
        auto* n = static_cast<DEVICENOTICE*>(p);
        n->AddRef();
        latencies.push_back(nowNs() - static_cast<int64_t>(n->nHandle));
        received.fetch_add(1, std::memory_order_relaxed);
        n->Release();
    }
};

void BM_NoticeThroughput(benchmark::State& state)
{
    const int batch = static_cast<int>(state.range(0));
    LatencyReceiver receiver;
    QMetaObject::Connection c = QObject::connect(env->common, &CCommon::signalDeviceNotice, &receiver,
                                                 [&](void* p) { receiver.onNotice(p); }, Qt::DirectConnection);
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            const Dorv_Proto_t r = stampedRecord();
            CCommon::OnNexcoreNotice(&r, nullptr);
        }
        fakeSeconds += 31;
        env->common->onNoticeTimer();
    }
    QObject::disconnect(c);
    state.SetItemsProcessed(state.iterations() * batch);
    std::sort(receiver.latencies.begin(), receiver.latencies.end());
    if (!receiver.latencies.empty()) {
        state.counters["p99_us"] = receiver.latencies[receiver.latencies.size() * 99 / 100] / 1000.0;
    }
}
BENCHMARK(BM_NoticeThroughput)->Arg(1)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A producer on another thread (as Nexcore's output thread) at a given rate, the real
// 100 ms tick on this thread: the latency the receivers see.
void BM_NoticeLatencyWithTick(benchmark::State& state)
{
    const int perSecond = static_cast<int>(state.range(0));
    const int total = perSecond * 2;
    LatencyReceiver receiver;
    QMetaObject::Connection c = QObject::connect(env->common, &CCommon::signalDeviceNotice, &receiver,
                                                 [&](void* p) { receiver.onNotice(p); }, Qt::DirectConnection);
    env->common->StartNoticeTimer();
    for (auto _ : state) {
        receiver.received = 0;
        receiver.latencies.clear();
        std::thread producer([&] {
            const auto gap = std::chrono::nanoseconds(1'000'000'000LL / perSecond);
            auto next = Clock::now();
            for (int i = 0; i < total; ++i) {
                std::this_thread::sleep_until(next);
                const Dorv_Proto_t r = stampedRecord();
                CCommon::OnNexcoreNotice(&r, nullptr);
                next += gap;
            }
        });
        while (receiver.received.load() < total) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            fakeSeconds += 1;
        }
        producer.join();
    }
    QObject::disconnect(c);
    std::sort(receiver.latencies.begin(), receiver.latencies.end());
    state.counters["notices_per_s"] = perSecond;
    state.counters["p50_ms"] = receiver.latencies[receiver.latencies.size() / 2] / 1e6;
    state.counters["p99_ms"] = receiver.latencies[receiver.latencies.size() * 99 / 100] / 1e6;
    state.counters["max_ms"] = receiver.latencies.back() / 1e6;
}
BENCHMARK(BM_NoticeLatencyWithTick)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RegistryCopy(benchmark::State& state)
{
    CDevManager* registry = CDevManager::GetInstance();
    QMap<int, DeviceRecord> existing;
    registry->GetDeviceMap(existing);
    for (int id = existing.size() + 1; id <= static_cast<int>(state.range(0)); ++id) {
        DeviceRecord d;
        d.deviceId = id;
        d.name = "Device " + QString::number(id);
        d.ip = "127.0.0.1";
        d.port = 8000 + id;
        d.user = "admin";
        d.videoInNum = 16;
        registry->AddDevice(d, true);
    }
    for (auto _ : state) {
        QMap<int, DeviceRecord> copy;
        registry->GetDeviceMap(copy);
        // Touch every record, as a page building its list does.
        int64_t sum = 0;
        for (const DeviceRecord& d : copy) {
            sum += d.deviceId + d.channelNames[0][0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["devices"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RegistryCopy)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    env = new Environment();
    benchmark::RunSpecifiedBenchmarks();
    delete env;
    benchmark::Shutdown();
    return 0;
}
