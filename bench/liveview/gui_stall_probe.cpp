// Preloaded into the running program by run_cpu_bench.py (LD_PRELOAD): once the application
// object exists, a 10 ms timer on the GUI thread notes every gap between its ticks longer than
// 12 ms, as "end gap cpu" in milliseconds (the monotonic clock at the gap's end, the gap, and the
// CPU time the GUI thread ran in it), one line each, in the file named by ORVANE_BENCH_STALL_LOG.
// On a machine whose CPUs are shared (a virtual machine's host holding them back), the gap
// stretches with the wait for a CPU; the thread's own CPU time does not. The bench reads the
// longest gap of each phase from it. Nothing of the program is changed; without the variable the
// probe does nothing.
#include <QCoreApplication>
#include <QTimer>

#include <memory>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

long long clockMs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void startProbe()
{
    const char* path = std::getenv("ORVANE_BENCH_STALL_LOG");
    if (!path || !*path)
        return;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
    struct Tick {
        long long wall, cpu;
    };
    auto last = std::make_shared<Tick>(Tick{clockMs(CLOCK_MONOTONIC), clockMs(CLOCK_THREAD_CPUTIME_ID)});
    QObject::connect(timer, &QTimer::timeout, [fd, last] {
        const Tick now{clockMs(CLOCK_MONOTONIC), clockMs(CLOCK_THREAD_CPUTIME_ID)};
        const long long gap = now.wall - last->wall, cpu = now.cpu - last->cpu;
        *last = now;
        if (gap > 12) {
            char line[64];
            const int n = std::snprintf(line, sizeof line, "%lld %lld %lld\n", now.wall, gap, cpu);
            if (::write(fd, line, static_cast<size_t>(n)) != n)
                return;  // a full disk loses a line of the figure, nothing else
        }
    });
    timer->start(10);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)
