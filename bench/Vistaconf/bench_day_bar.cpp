// Painting one day bar of the record plan whose six sections split all three rows into many
// runs, beside the same bar empty, in the same run: the full bar should cost within three
// times the empty one (QT_QPA_PLATFORM=offscreen).
#include "PlanDlg.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using vistaconf::PlanDlg;

void Paint(benchmark::State& state, bool full)
{
    PlanDlg bar(nullptr, true);
    if (full) {
        // Six sections, each split over the rows so that every row has many colour runs.
        const int spans[6][2] = {{0, 130}, {200, 390}, {450, 700}, {760, 980}, {1000, 1200}, {1300, 1440}};
        const QRgb colours[3] = {0xFF00FF00, 0xFFFFFF00, 0xFFFF0000};
        for (int s = 0; s < 6; ++s)
            for (int row = 0; row < 3; ++row)
                if ((s + row) % 2 == 0)
                    bar.setSpan(spans[s][0] + row * 7, spans[s][1] - row * 5, colours[row], row);
    }
    QImage target(bar.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        bar.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_PaintFullDayBar(benchmark::State& state)
{
    Paint(state, true);
}
void BM_PaintEmptyDayBar(benchmark::State& state)
{
    Paint(state, false);
}
BENCHMARK(BM_PaintEmptyDayBar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintFullDayBar)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
