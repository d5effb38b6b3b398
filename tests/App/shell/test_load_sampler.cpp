// The load sampler on canned /proc texts and the load bars' display rules.
#include "support/ShellTestSupport.h"

#include "home/SysInfo.h"
#include "home/SysInfoWidget.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Feeds the load sampler with small hand-written copies of the /proc files and checks the
// percentages and kilobytes it works out. Processor and network figures are differences between
// two reads, so those tests write one text, sample, write the next and sample again; memory needs
// a single read. The second half replaces the sampler with one that returns a set value and checks
// what the bars make of it: the lowest value shown, the cut fractions, the change of style and the
// refresh by timer.
class CannedProc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // QFile does not create folders, so writing net/dev needs this one to exist already.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("net")));
    }
    void put(const char* name, const QByteArray& text)
    {
        // The old text is replaced completely, and the file is closed when the function returns,
        // so the sampler's next read finds the new text in full.
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    static QByteArray stat(quint64 user, quint64 nice, quint64 system, quint64 idle, quint64 iowait, quint64 irq = 0)
    {
        // Only the first line varies. The cpu0 line stays the same in every text, so a sampler
        // reading it instead would see no time pass.
        return QStringLiteral("cpu  %1 %2 %3 %4 %5 %6 0 0 0 0\ncpu0 1 1 1 1 1 1 0 0 0 0\nintr 1 2 3\n")
            .arg(user).arg(nice).arg(system).arg(idle).arg(iowait).arg(irq)
            .toLatin1();
    }
    static QByteArray netDev(quint64 eth0, quint64 lo, quint64 wlan)
    {
        // The text lists lo before eth0, unlike the parameters, and the arg() calls follow the
        // text. The wlan0 count touches its colon with no space between, as large counters do in
        // the real file, so splitting at blanks alone would miss it.
        return QStringLiteral("Inter-|   Receive                                                |  Transmit\n"
                              " face |bytes    packets errs drop fifo frame compressed multicast|bytes\n"
                              "    lo: %1 10 0 0 0 0 0 0 %1 10 0 0 0 0 0 0\n"
                              "  eth0: %2 20 0 0 0 0 0 0 5 5 0 0 0 0 0 0\n"
                              "wlan0:%3 30 0 0 0 0 0 0 5 5 0 0 0 0 0 0\n")
            .arg(lo).arg(eth0).arg(wlan)
            .toLatin1();
    }
    QTemporaryDir dir;
};

TEST_F(CannedProc, ProcessorLoadBetweenTwoReads)
{
    struct Case
    {
        QByteArray first;
        QByteArray second;
        double expected;
    };
    // In the first row the total goes from 700 to 800, and idle plus waiting from 500 to 525,
    // leaving 75 busy ticks of 100. In the last row the total falls from 2700 to 700, where a
    // plain unsigned subtraction would wrap to a huge number.
    const Case cases[] = {
        // 100 ticks pass, 25 of them idle or waiting: 75 per cent.
        {stat(100, 0, 100, 500, 0), stat(150, 0, 125, 520, 5), 75.0},
        {stat(100, 0, 100, 500, 0), stat(100, 0, 100, 600, 0), 0.0},   // all idle
        {stat(100, 0, 100, 500, 0), stat(200, 0, 200, 500, 0), 100.0}, // all busy
        {stat(100, 0, 100, 500, 0), stat(100, 0, 100, 500, 0), 0.0},   // no time passed
        {stat(100, 0, 100, 500, 0), QByteArray("garbage\n"), 0.0},     // unreadable
        {stat(900, 0, 900, 900, 0), stat(100, 0, 100, 500, 0), 0.0},   // counters went back
    };
    for (const Case& c : cases) {
        put("stat", c.first);
        // A new sampler for each row, so no baseline carries over from the row before.
        SystemInfoLinux sampler(dir.path());
        sampler.takeCpuBaseline();
        put("stat", c.second);
        const double load = sampler.cpuLoadPercent();
        EXPECT_NEAR(load, c.expected, 1e-9) << c.second.constData();
        EXPECT_GE(load, 0.0);
        EXPECT_LE(load, 100.0);
    }
}

TEST_F(CannedProc, MemoryLoadFromAvailableMemory)
{
    struct Case
    {
        QByteArray text;
        double expected;
    };
    // The first row gives 1 - 4/16 = 75 per cent, ignoring MemFree. The second adds free, buffers
    // and cached to 500 of 1000, hence 50. With no total there is nothing to divide by, and the
    // answer is 0.
    const Case cases[] = {
        {"MemTotal:       16000000 kB\nMemFree:  1000000 kB\nMemAvailable:    4000000 kB\n", 75.0},
        {"MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 100 kB\nCached: 300 kB\n", 50.0}, // no MemAvailable
        {"MemFree: 100 kB\n", 0.0},
        {"", 0.0},
    };
    for (const Case& c : cases) {
        put("meminfo", c.text);
        SystemInfoLinux sampler(dir.path());
        EXPECT_NEAR(sampler.memoryLoadPercent(), c.expected, 1e-9) << c.text.constData();
    }
}

TEST_F(CannedProc, NetworkCountsEveryInterfaceLoopbackIncludedIn64Bits)
{
    SystemInfoLinux sampler(dir.path());
    const quint64 big = (quint64(1) << 32) + 1000; // beyond a 32-bit counter
    put("net/dev", netDev(big, 999999999, 0));
    EXPECT_EQ(sampler.receivedKilobytes(), 0.0) << "the first sample yields 0";
    // eth0 +10 KiB, wlan0 +2 KiB + 512 bytes, loopback +1,000,000,000 bytes: 976,575 whole KiB.
    put("net/dev", netDev(big + 10240, 999999999 + 1000000000ull, 2560));
    // The bytes are summed before dividing: 10240 + 1000000000 + 2560 = 1000012800, which is
    // exactly 976575 KiB. Rounding down for each interface would lose two halves and give 976574.
    EXPECT_EQ(sampler.receivedKilobytes(), 976575.0);
    // A counter that goes back (an interface went away): 0, and counting goes on from there.
    put("net/dev", netDev(0, 0, 2560));
    EXPECT_EQ(sampler.receivedKilobytes(), 0.0);
    put("net/dev", netDev(4096, 0, 2560));
    EXPECT_EQ(sampler.receivedKilobytes(), 4.0);
    // An unreadable file changes nothing.
    QFile::remove(dir.filePath(QStringLiteral("net/dev")));
    EXPECT_EQ(sampler.receivedKilobytes(), 0.0);
    // The failed read left the last good total of 4096 + 2560 in place, so the new total of 8192 +
    // 2560 is 4096 bytes more, which is 4 KiB.
    put("net/dev", netDev(8192, 0, 2560));
    EXPECT_EQ(sampler.receivedKilobytes(), 4.0);

    std::uint64_t total = 0;
    ASSERT_TRUE(SystemInfoLinux::parseReceivedBytes(netDev(big, 5, 7), &total));
    EXPECT_EQ(total, big + 5 + 7);
}

// A sampler that hands out given values.
class FixedSampler : public SysInfo
{
public:
    void takeCpuBaseline() override {}
    double cpuLoadPercent() override { return value; }
    double memoryLoadPercent() override { return value; }
    double receivedKilobytes() override { return value; }
    // Read anew at every call, so a test can change it while a widget is running.
    double value = 0;
};

TEST(LoadBars, FloorScaleAndStyles)
{
    FixedSampler sampler;
    // Compared with the 10 and 20 used in the timer test, these intervals are so long that
    // showSample alone moves the bars here.
    CpuWidget cpu(nullptr, 1000000, 1000000, &sampler);
    NetWidget net(nullptr, 1000000, 1000000, &sampler);
    cpu.setBarStyles(QStringLiteral("normal"), QStringLiteral("alert"));
    EXPECT_EQ(cpu.currentStyle(), QStringLiteral("normal"));

    struct Case
    {
        double sample;
        int bar;
        const char* label;
        const char* style;
    };
    // The order of the rows matters: QProgressBar ignores a value outside its range, so 250 shows
    // the 100 left by the row before. The style follows the sample and not the bar, since 90.0 and
    // 90.5 both show 90 but only the second alerts.
    const Case cases[] = {
        {0.0, 10, "10%", "normal"},  {3.5, 10, "10%", "normal"},   {37.9, 37, "37%", "normal"},
        {90.0, 90, "90%", "normal"}, {90.5, 90, "90%", "alert"},   {100.0, 100, "100%", "alert"},
        {250.0, 100, "100%", "alert"}, // outside the range: the bar keeps its value
        {50.0, 50, "50%", "normal"},
    };
    for (const Case& c : cases) {
        cpu.showSample(c.sample);
        EXPECT_EQ(cpu.bar()->value(), c.bar) << c.sample;
        EXPECT_EQ(cpu.label()->text(), QString::fromLatin1(c.label)) << c.sample;
        EXPECT_EQ(cpu.currentStyle(), QString::fromLatin1(c.style)) << c.sample;
    }
    // New styles apply at once, also after an alert.
    cpu.showSample(95.0);
    cpu.setBarStyles(QStringLiteral("normal2"), QStringLiteral("alert2"));
    // The normal style returns although the last sample was 95; setting styles does not judge that
    // sample again.
    EXPECT_EQ(cpu.currentStyle(), QStringLiteral("normal2"));

    // 29 MiB in one interval shows as 28 (the scale's rounding).
    net.showSample(NetWidget::scaleKilobytes(29 * 1024));
    // The bar cuts fractions, as with 37.9 above, so a scaled figure slightly under 29 shows as
    // 28.
    EXPECT_EQ(net.bar()->value(), 28);
    EXPECT_EQ(net.label()->text(), QStringLiteral("28%"));
    net.showSample(NetWidget::scaleKilobytes(12));
    // Twelve KiB scales to almost nothing, and the bar's floor of 10 applies to the network as
    // well.
    EXPECT_EQ(net.bar()->value(), 10);
}

TEST(LoadBars, TheyRefreshFromTheirOwnTimer)
{
    FixedSampler sampler;
    sampler.value = 42.0;
    MemoryWidget memory(nullptr, 10, 20, &sampler);
    // Nothing is sampled during construction; the first value comes with the timer, which needs
    // the event loop that waitFor keeps running.
    EXPECT_EQ(memory.bar()->value(), 0);
    EXPECT_TRUE(shelltest::waitFor([&] { return memory.bar()->value() == 42; }));
    // A second value shows that the refresh repeats and does not stop after the first one.
    sampler.value = 61.0;
    EXPECT_TRUE(shelltest::waitFor([&] { return memory.label()->text() == QLatin1String("61%"); }));
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
