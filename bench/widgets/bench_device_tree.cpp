// Building the device tree from a registry of 1,000 devices of 64 channels, and filtering
// it by a search text. Peak memory is the process's peak resident size after the runs.
// Run with QT_QPA_PLATFORM=offscreen.

#include "devicetree/DeviceTree.h"
#include "support/CoreFakeRegistry.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

const int kDevices = 1000;
const int kChannels = 64;

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

coretest::FakeRegistry& registry()
{
    static coretest::FakeRegistry* r = [] {
        auto* fake = new coretest::FakeRegistry;
        coretest::fillLargeRegistry(*fake, kDevices, kChannels, 50);
        svc::DeviceRegistry::setInstance(fake);
        return fake;
    }();
    return *r;
}

// Device view (mode 1): 1,000 device nodes, 64,000 channel nodes.
void BM_BuildDeviceView(benchmark::State& state)
{
    registry();
    const long before = peakRssKb();
    for (auto _ : state) {
        DeviceTree tree;
        tree.loadTree(1);
        benchmark::DoNotOptimize(tree.channelCount());
    }
    state.counters["channels"] = kDevices * kChannels;
    state.counters["peak_rss_MB"] = peakRssKb() / 1024.0;
    state.counters["peak_growth_MB"] = (peakRssKb() - before) / 1024.0;
}
BENCHMARK(BM_BuildDeviceView)->Unit(benchmark::kMillisecond)->Iterations(10);

// Group view (mode 6): 50 groups sharing the same 64,000 channels, with per-channel states.
void BM_BuildGroupView(benchmark::State& state)
{
    registry();
    for (auto _ : state) {
        DeviceTree tree;
        tree.loadTree(6);
        benchmark::DoNotOptimize(tree.channelCount());
    }
    state.counters["peak_rss_MB"] = peakRssKb() / 1024.0;
}
BENCHMARK(BM_BuildGroupView)->Unit(benchmark::kMillisecond)->Iterations(10);

// Filter the built device view by a text that matches a few devices' channels.
void BM_FilterByText(benchmark::State& state)
{
    registry();
    DeviceTree tree;
    tree.loadTree(1);
    tree.resize(300, 800);
    tree.expandAll();
    for (auto _ : state) {
        state.PauseTiming();
        tree.showAllItems();
        state.ResumeTiming();
        tree.filterByText(QStringLiteral("Device 77-"));
    }
    state.counters["peak_rss_MB"] = peakRssKb() / 1024.0;
}
BENCHMARK(BM_FilterByText)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
