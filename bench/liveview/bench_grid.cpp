// GUI-thread figures of the window grid: the longest gap of a 10 ms probe timer while a
// grid switches 4 <-> 64 windows, and the GUI thread's timer wakeups per second while four
// 64-window grids stand idle. The grids run over the real facade and Nexcore, in a folder
// of their own; no device is registered, so no video runs.
#include "CCommon.h"
#include "DatabaseFolder.h"
#include "LiveScreenManager.h"
#include "ProgramDir.h"
#include "RealTimeMonitor.h"
#include "RealTimeScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Counts the timer events the GUI thread handles.
class TimerCounter : public QObject
{
public:
    long long timers = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Timer)
            ++timers;
        return false;
    }
};

// The GUI thread's voluntary context switches so far: each is a sleep of the thread that a
// wake-up ended (timers, X events, posted events alike).
long long guiThreadSleeps()
{
    std::ifstream status("/proc/self/task/" + std::to_string(::getpid()) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stoll(line.substr(line.find(':') + 1));
    }
    return -1;
}

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramDir::setOverride(dir.path());
    DatabaseFolder::setPath(dir.path());
    CCommon::GetInstance();

    std::vector<std::unique_ptr<RealTimeMonitor>> pages;
    for (int n = 1; n <= 4; ++n) {
        auto page = std::make_unique<RealTimeMonitor>();
        page->setMonitorId(n);
        page->resize(1600, 900);
        page->show();
        pages.push_back(std::move(page));
    }
    spin(500);

    // The stall probe: the longest gap between ticks of a 10 ms timer.
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.elapsed(), worst = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = qMax(worst, now - last);
        last = now;
    });
    probe.start(10);
    spin(200);
    // The first 64 builds 60 windows (with their native surfaces); later switches only lay out.
    worst = 0;
    pages[0]->splitScreen(64);
    spin(300);
    const qint64 buildStall = worst;
    worst = 0;
    for (int i = 0; i < 10; ++i) {
        pages[0]->splitScreen(i % 2 ? 64 : 4);
        spin(300);
    }
    const qint64 switchStall = worst;
    probe.stop();

    for (auto& page : pages)
        page->splitScreen(64);
    spin(1500);
    TimerCounter counter;
    app.installEventFilter(&counter);
    const int seconds = 5;
    const long long sleepsBefore = guiThreadSleeps();
    // Waits in the event loop itself (spin would wake every 5 ms on its own).
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    const long long sleeps = guiThreadSleeps() - sleepsBefore;
    app.removeEventFilter(&counter);

    std::printf("first 4->64 (60 windows built): longest GUI-thread stall %lld ms\n", static_cast<long long>(buildStall));
    std::printf("grid 4<->64 switch: longest GUI-thread stall %lld ms (10 ms probe, 10 switches)\n",
                static_cast<long long>(switchStall));
    std::printf("four idle 64-window grids: %.1f GUI-thread timer wakeups per second, %.1f GUI-thread sleeps "
                "ended per second\n",
                static_cast<double>(counter.timers) / seconds, static_cast<double>(sleeps) / seconds);
    pages.clear();
    LiveScreenManager::destroyInstance();
    CCommon::DestroyInstance();
    return 0;
}
