// The device table of the resource pages with N registered devices: building it once
// (setDeviceClass, what opening the page costs) beside absorbing one change signal for each
// of its N devices (what a login round or a rename storm costs). Run in one process so the
// two figures compare; the registry is the real CDevManager over a device database in a
// temporary folder.
#include "CCommon.h"
#include "CDevManager.h"
#include "CoreClock.h"
#include "DatabaseFolder.h"
#include "GlobalDataCenter.h"
#include "LiveScreenManager.h"
#include "PendingRecords.h"
#include "ProgramDir.h"
#include "SearchDeviceCount.h"
#include "SecretBox.h"
#include "devices/ManageDeviceTable.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Registry
{
    explicit Registry(int devices)
    {
        ProgramDir::setOverride(dir.path());
        DatabaseFolder::setPath(dir.path());
        SecretBox::setSharedKeyFolder(dir.path() + "/keys");
        CoreClock::setSource([] { return int64_t{1'700'000'000}; });
        CDevManager::setShutdownWaitMs(0);
        CCommon::GetInstance();
        CDevManager* registry = CDevManager::GetInstance();
        // The rows come from the registry's memory; the file is not what is measured.
        registry->SetDatabaseOpen(false);
        for (int id = 1; id <= devices; ++id) {
            DeviceRecord d;
            d.deviceId = id;
            d.name = QString("Camera %1").arg(id);
            d.ip = QString("10.%1.%2.%3").arg(id / 65536).arg(id / 256 % 256).arg(id % 256);
            d.port = 37777;
            d.user = "admin";
            d.passwd = "pw";
            d.devclass = 1;
            d.addingMode = id % 3 == 0 ? 2 : 1;
            d.videoInNum = 16;
            d.loginState = id % 2;
            registry->AddDevice(d, true);
        }
    }
    ~Registry()
    {
        SearchDeviceCount::destroyInstance();
        LiveScreenManager::destroyInstance();
        CDevManager::DestroyInstance();
        CCommon::DestroyInstance();
        GlobalDataCenter::destroyInstance();
        PendingRecords::clear();
        ProgramDir::setOverride(QString());
    }
    QTemporaryDir dir;
};

void BM_BuildTable(benchmark::State& state)
{
    Registry registry(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // As on the page: shown, with the cell widgets of the rows in view made.
        ManageDeviceTable table;
        table.resize(1400, 700);
        table.show();
        table.setDeviceClass(1);
        table.createVisibleRowWidgets();
        benchmark::DoNotOptimize(table.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AbsorbChanges(benchmark::State& state)
{
    const int devices = static_cast<int>(state.range(0));
    Registry registry(devices);
    ManageDeviceTable table;
    table.resize(1400, 700);
    table.show();
    table.setDeviceClass(1);
    table.createVisibleRowWidgets();
    CDevManager* manager = CDevManager::GetInstance();
    for (auto _ : state) {
        for (int id = 1; id <= devices; ++id)
            emit manager->signalDeviceChange(id, 1);
        table.createVisibleRowWidgets();
        benchmark::DoNotOptimize(table.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * devices);
}

BENCHMARK(BM_BuildTable)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbsorbChanges)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    static int s_argc = argc;
    auto* app = new QApplication(s_argc, argv); // kept to the end of the process
    (void)app;
    benchmark::Initialize(&s_argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
