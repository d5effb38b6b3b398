// The time a grid takes to lay out a stored 64-window custom split (read from db_split.db and
// applied) beside the standard 64-window split, each from the 4-window split, measured until
// the GUI thread's event loop is about to block (idle). Windows are built beforehand, so both
// figures are the layout itself. Run under an Xvfb of its own with run_grid_bench.sh.
#include "CCommon.h"
#include "DatabaseFolder.h"
#include "LiveScreenManager.h"
#include "ProgramDir.h"
#include "RealTimeMonitor.h"
#include "RealTimeScreen.h"
#include "WndSplitLayouts.h"
#include "split/SqlWndSplitDatabase.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Runs the event loop until it is about to wait for new events.
void untilIdle()
{
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                     &QEventLoop::quit);
    QTimer::singleShot(0, &loop, [] {});
    loop.exec();
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

// An 8 x 8 split with 64 windows stored for the page: every cell its own window, as the
// editor stores the 64-window template.
WndSplit storedSplit(int page)
{
    WndSplit filter;
    filter.page = page;
    filter.pid = 64;
    WndSplit* found = nullptr;
    int count = 0;
    WndSplit out;
    if (SqlWndSplitDatabase::instance()->queryWndSplits(filter, &found, &count) > 0)
        out = found[0];
    SqlWndSplitDatabase::instance()->freeWndSplits(found, count);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramDir::setOverride(dir.path());
    DatabaseFolder::setPath(dir.path());
    CCommon::GetInstance();

    QList<WndSplit> templates;
    for (int n : liveview::standardWindowCounts())
        templates.append(liveview::standardSplit(1, n));
    if (!SqlWndSplitDatabase::instance()->replacePageSplits(1, templates)) {
        std::fprintf(stderr, "the templates could not be stored\n");
        return 1;
    }

    RealTimeMonitor page;
    page.setMonitorId(1);
    page.resize(1600, 900);
    page.show();
    page.splitScreen(64);
    untilIdle();
    page.splitScreen(4);
    untilIdle();

    const int rounds = 30;
    std::vector<double> standard, custom;
    QElapsedTimer t;
    for (int i = 0; i < rounds; ++i) {
        t.start();
        page.splitScreen(64);
        untilIdle();
        standard.push_back(t.nsecsElapsed() / 1e6);
        page.splitScreen(4);
        untilIdle();

        t.start();
        page.onSlotApplyCustomWndSplitFunc(storedSplit(1));
        untilIdle();
        custom.push_back(t.nsecsElapsed() / 1e6);
        if (!page.screen()->isCustomSplitOn() || page.screen()->customSplit().count != 64) {
            std::fprintf(stderr, "the stored split was not applied\n");
            return 1;
        }
        page.splitScreen(4);
        untilIdle();
    }
    const double s50 = percentile(standard, 0.5), c50 = percentile(custom, 0.5);
    std::printf("standard 64-window split from 4: median %.2f ms, p90 %.2f ms (%d rounds)\n", s50,
                percentile(standard, 0.9), rounds);
    std::printf("stored 64-window custom split from 4 (read + apply): median %.2f ms, p90 %.2f ms\n", c50,
                percentile(custom, 0.9));
    std::printf("custom / standard (medians): %.2f x\n", c50 / s50);
    SqlWndSplitDatabase::release();
    LiveScreenManager::destroyInstance();
    CCommon::DestroyInstance();
    return 0;
}
