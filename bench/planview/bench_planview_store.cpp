// The save check of a new 16-window plan view against 1,000 stored ones (16 windows x 2
// bindings each; one read of the bindings per candidate id) beside one read of the whole
// ChannelBindTable through the same database object, and the card wall built for the
// 1,000 plan views. Medians of repeated runs, in milliseconds.
#include "CCommon.h"
#include "DatabaseFolder.h"
#include "PlanViewCardWidget.h"
#include "PlanViewSetWidget.h"
#include "ProgramDir.h"
#include "planview/PlanViewDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kPlanViews = 1000;
constexpr int kWindows = 16;

double medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramDir::setOverride(dir.path());
    DatabaseFolder::setPath(dir.path());
    CCommon* common = CCommon::GetInstance();
    PlanViewDatabase* db = PlanViewDatabase::instance();
    db->createTables();

    for (int id = 1; id <= kPlanViews; ++id) {
        PlanViewRecord r;
        r.planviewId = id;
        r.name = QStringLiteral("Plan %1").arg(id);
        r.wndNum = kWindows;
        r.switchValue = 0;
        QList<ChannelBindRecord> binds;
        for (int w = 1; w <= kWindows; ++w) {
            for (int k = 0; k < 2; ++k) {
                ChannelBindRecord b;
                b.wndIndex = w;
                b.deviceId = 1 + (id + k) % 50;
                b.planViewId = id;
                b.waynum = 1 + (w + k) % 32;
                b.playTime = 20;
                binds << b;
            }
        }
        if (!db->storeNewPlanView(r, binds)) {
            std::fprintf(stderr, "plan view %d could not be stored\n", id);
            return 1;
        }
        common->AddPlanView(r);
    }

    // A new plan view that matches none: every candidate is read and compared.
    QMap<int, QList<PLAYDATA>> mine;
    for (int w = 1; w <= kWindows; ++w) {
        PLAYDATA p;
        p.deviceId = 99;
        p.wayNum = w;
        mine[w] = {p, p};
    }
    QList<int> intervals;
    for (int w = 0; w < kWindows; ++w)
        intervals << 20;
    bool repeated = false;
    const double check = medianMs(5, [&] { repeated = PlanViewSetWidget::isPlanviewRepeated(kWindows, mine, intervals, 0); });
    int rows = 0;
    const double readAll = medianMs(5, [&] {
        QList<ChannelBindRecord> all;
        db->getChannelBinds(0, all);
        rows = all.size();
    });
    std::printf("repeat check, new %d-window plan view against %d stored: %.1f ms (repeat: %s)\n", kWindows,
                kPlanViews, check, repeated ? "yes" : "no");
    std::printf("one read of the whole ChannelBindTable (%d rows): %.1f ms\n", rows, readAll);
    std::printf("ratio check / read: %.2f\n", check / readAll);

    const double wall = medianMs(3, [] {
        PlanViewCardWidget cards;
        cards.resize(1024, 600);
    });
    std::printf("card wall built for %d plan views: %.1f ms\n", kPlanViews, wall);
    PlanViewDatabase::release();
    CCommon::DestroyInstance();
    return 0;
}
