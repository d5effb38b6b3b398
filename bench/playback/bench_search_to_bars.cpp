// Search replies to bars: 16 channels of 1,000 recordings each, in pages of 100, handed to
// the playback controller's notice slot as the facade's notice tick would, until the time
// line's rows hold them; beside a receiver that only takes and releases each notice. Reports
// the whole run and the slowest page.
#include "CCommon.h"
#include "ChannelWindowWidget.h"
#include "DatabaseFolder.h"
#include "DeviceNotice.h"
#include "PlaybackWidget.h"
#include "ProgramDir.h"
#include "RecordSearchCond.h"
#include "ShellRecords.h"
#include "VqTimeLineWidget.h"
#include "WindowLogInfoWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {
constexpr int kChannels = 16;
constexpr int kRecords = 1000;
constexpr int kPage = 100;
const QDate kDay(2026, 3, 10);

DEVICENOTICE* page(int channel, int first, int count)
{
    auto* n = new DEVICENOTICE();
    n->AddRef();
    n->nMsgId = 501;
    n->nResult = 1;
    n->strDevId = QStringLiteral("1");
    n->nChannel = channel - 1;
    n->nCount = count;
    if (count > 0) {
        auto* block = static_cast<RecordAttribute*>(n->allocOwned(sizeof(RecordAttribute) * count));
        const qint64 day = QDateTime(kDay, QTime(0, 0)).toSecsSinceEpoch();
        for (int i = 0; i < count; ++i) {
            RecordAttribute r;
            r.kind = 1;
            r.startTime = day + (first + i) * 86;
            r.endTime = r.startTime + 60;
            std::memcpy(&block[i], &r, sizeof r);
        }
        n->pData = block;
    }
    return n;
}

std::vector<DEVICENOTICE*> allPages()
{
    std::vector<DEVICENOTICE*> out;
    for (int c = 1; c <= kChannels; ++c) {
        for (int first = 0; first < kRecords; first += kPage)
            out.push_back(page(c, first, kPage));
        out.push_back(page(c, 0, 0)); // the closing reply
    }
    return out;
}

void BM_SearchRepliesToBars(benchmark::State& state)
{
    PlaybackWidget controller;
    controller.resize(1280, 720);
    RecordSearchCond cond;
    for (int c = 1; c <= kChannels; ++c) {
        svc::ChannelRecord r;
        r.myDevice = 1;
        r.waynum = c;
        cond.channelList << r;
    }
    cond.startTime = static_cast<uint32_t>(QDateTime(kDay, QTime(0, 0)).toSecsSinceEpoch());
    cond.stopTime = static_cast<uint32_t>(QDateTime(kDay, QTime(23, 59, 59)).toSecsSinceEpoch());
    double slowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        controller.onSlotResetTimelineHistory();
        controller.onSlotSearchRecord(searchcond::toVariant(cond));
        std::vector<DEVICENOTICE*> pages = allPages();
        state.ResumeTiming();
        for (DEVICENOTICE* n : pages) {
            QElapsedTimer t;
            t.start();
            controller.onSlotDeviceNotice(n);
            slowest = std::max(slowest, t.nsecsElapsed() / 1e6);
        }
        state.PauseTiming();
        if (controller.timeLine()->rows()->bars()->segments(kChannels).size() != kRecords)
            state.SkipWithError("the rows do not hold the records");
        for (DEVICENOTICE* n : pages)
            n->Release();
        state.ResumeTiming();
    }
    state.counters["slowest_page_ms"] = slowest;
}

void BM_TakeAndReleaseOnly(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<DEVICENOTICE*> pages = allPages();
        state.ResumeTiming();
        for (DEVICENOTICE* n : pages) {
            n->AddRef();
            benchmark::DoNotOptimize(n->nCount);
            n->Release();
        }
        state.PauseTiming();
        for (DEVICENOTICE* n : pages)
            n->Release();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK(BM_SearchRepliesToBars)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeAndReleaseOnly)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    ProgramDir::setOverride(folder.path());
    DatabaseFolder::setPath(folder.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    CCommon::DestroyInstance();
    return 0;
}
