// Painting the record bars: 16 rows of 1,000 recordings each, at zoom levels 0, 40 and 80,
// the visible 1,000 pixels repainted, beside the same paint of an empty bar. Reports the
// median and the 99th percentile of one paint.
#include "ChannelWindowWidget.h"
#include "RecordSegment.h"
#include "TimeScale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {
constexpr int kRows = 16;
constexpr int kRecords = 1000;
constexpr int kView = 1000;

int widthAtLevel(int level)
{
    timescale::ZoomState zoom;
    zoom.reset(kView);
    for (int i = 0; i < level; ++i)
        zoom.step(1, kView);
    return zoom.width();
}

void fill(ChannelWindowWidget& bar)
{
    // 1,000 recordings a row: 60 seconds each, 86 seconds apart, over the whole day.
    for (int row = 1; row <= kRows; ++row) {
        for (int i = 0; i < kRecords; ++i) {
            RecordSegment s;
            s.row = row;
            s.startSecond = i * 86;
            s.endSecond = i * 86 + 60;
            bar.appendRecord(row, s);
        }
        bar.sortRecords(row);
    }
}

void paint(benchmark::State& state, bool withRecords)
{
    const int level = static_cast<int>(state.range(0));
    ChannelWindowWidget bar;
    bar.setFixedWidth(widthAtLevel(level));
    bar.setDivisions(timescale::divisionsOfLevel(level));
    if (withRecords)
        fill(bar);
    bar.setSelectedRow(1);
    bar.setPlayTime(1, QDateTime(QDate::currentDate(), QTime(12, 0)));
    bar.showPlayLine(true);
    QImage target(kView, bar.height(), QImage::Format_ARGB32_Premultiplied);
    // The visible stretch around noon, where the ruler would be scrolled to.
    const int left = std::max(0, bar.width() / 2 - kView / 2);
    const QRegion visible(QRect(left, 0, kView, bar.height()));
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bar.render(&target, QPoint(), visible);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["bar_width"] = bar.width();
}

void BM_PaintRecordBar(benchmark::State& state) { paint(state, true); }
void BM_PaintEmptyBar(benchmark::State& state) { paint(state, false); }
} // namespace

BENCHMARK(BM_PaintRecordBar)->Arg(0)->Arg(40)->Arg(80)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintEmptyBar)->Arg(0)->Arg(40)->Arg(80)->Iterations(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
