// Two faults a live view must not have: a window's player freed while the transport's thread
// is feeding it, and a recording thread that wakes every millisecond with nothing to do.
#include "LiveViewFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

using namespace livetest;

namespace {

using LiveFaults = LiveViewTest;

constexpr intptr_t kWindowA = 0x7e00001;
constexpr intptr_t kWindowB = 0x7e00002;

TEST_F(LiveFaults, StopNeverFreesAPortThatIsBeingFed)
{
    Login();
    ASSERT_EQ(Start(kWindowA).record.nParam2, 0);
    ASSERT_EQ(Start(kWindowB).record.nParam2, 0);
    const int handle = StreamHandle();
    // Every feed takes a while, so a stop is all but sure to arrive in the middle of one.
    recplayer::SetInputDelayMs(3);
    const std::vector<uint8_t> data = Bytes("\x00\x00\x00\x01 frame");
    const std::vector<int32_t> words = {handle,
                                        2,
                                        static_cast<int32_t>(reinterpret_cast<uintptr_t>(data.data()) & 0xFFFFFFFFu),
                                        static_cast<int32_t>(reinterpret_cast<uintptr_t>(data.data()) >> 32),
                                        static_cast<int32_t>(data.size()),
                                        0};
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(relaydouble::RaiseEvent(DATARELAY_EVENT_LIVE_STREAM, words));
    // Both windows go while the transport's thread keeps feeding them.
    const auto deadline = std::chrono::steady_clock::now() + nextest::kGenerousWait;
    while (PlayerOf(kWindowB).inputs.size() < 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(Stop(kWindowA).record.nParam2, 0);
    EXPECT_EQ(Stop(kWindowB).record.nParam2, 0);
    relaydouble::WaitEventsDelivered();
    EXPECT_EQ(recplayer::Violations(), 0);
    EXPECT_EQ(recplayer::OpenPorts(), 0);
}

// The counts of times the thread named name was switched out, summed over such threads.
long ContextSwitches(const QString& name)
{
    long total = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || QString::fromUtf8(comm.readAll()).trimmed() != name)
            continue;
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.split(':').last().trimmed().toLong();
        }
    }
    return total;
}

bool ThreadExists(const QString& name)
{
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == name)
            return true;
    }
    return false;
}

TEST_F(LiveFaults, RecordingThreadSleepsUntilItsSegmentIsDue)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Login();
    ASSERT_EQ(Start(kWindowA).record.nParam2, 0);
    Dorv_Proto_t record = nextest::MakeRecord(LOT_RealMonitor_StartRealRecord, NextTag());
    nextest::SetText(record.szDevId, sizeof(record.szDevId), kDeviceId);
    record.nParam2 = 1;
    record.nParam8 = 5;
    nextest::SetText(record.szText, sizeof(record.szText), folder.path().toStdString());
    ASSERT_EQ(Request(record).record.nParam2, 0);

    const QString name = QStringLiteral("live-record");
    const auto deadline = std::chrono::steady_clock::now() + nextest::kGenerousWait;
    while (!ThreadExists(name) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(ThreadExists(name));
    const long before = ContextSwitches(name);
    // An absence check: a thread that sleeps as it should gives no event to wait for, and the
    // channel has no clock of its own to drive, so the window is a fixed half second.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long after = ContextSwitches(name);
    // A thread polling every millisecond is switched out hundreds of times in half a second.
    EXPECT_LT(after - before, 25);

    // It still wakes for a stop at once.
    record.nMsgId = LOT_RealMonitor_StopRealRecord;
    record.nParam1 = NextTag();
    EXPECT_EQ(Request(record).record.nParam2, 0);
    // The thread has ended its work when the reply comes; the system may take a moment more
    // to let it go.
    const auto gone = std::chrono::steady_clock::now() + nextest::kGenerousWait;
    while (ThreadExists(name) && std::chrono::steady_clock::now() < gone)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(ThreadExists(name));
}

}  // namespace
