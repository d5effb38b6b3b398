// Entry point of the core tests: an application object around the
// GoogleTest run, so that event loops, queued signals and timers work as in the program.
#include <QCoreApplication>
#include <QDir>

#include "ProcessFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

int ThreadsOfThisProcess()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// QThread::wait() returns once a thread's run has finished, while its system thread (Qt
// starts them detached) still runs the clean-up of its thread-local data, which releases
// the QThreadData. Should the process end in that moment, the leak check finds the data
// held by nobody. Before the check, the threads the tests started are waited for until
// they are gone (bounded, for a test that leaves one running on purpose).
void WaitForTheTestsThreadsToEnd(int threadsBefore)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ThreadsOfThisProcess() > threadsBefore && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int threadsBefore = ThreadsOfThisProcess();
    coretest::ProcessFolder folder;
    if (!folder.isValid())
        return 1;
    const int result = RUN_ALL_TESTS();
    WaitForTheTestsThreadsToEnd(threadsBefore);
    return result;
}
