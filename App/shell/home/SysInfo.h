#pragma once

#include <QString>

#include <cstdint>

// The system-load sampler of the home page's load bars. One per process; sampled on the
// GUI thread by the bars' timers.
class SysInfo
{
public:
    virtual ~SysInfo() = default;
    virtual void takeCpuBaseline() = 0;
    // Processor load in per cent since the previous processor sample, 0..100.
    virtual double cpuLoadPercent() = 0;
    // Physical memory in use, in per cent.
    virtual double memoryLoadPercent() = 0;
    // Kilobytes received over every interface (the loopback included) since the previous sample;
    // 0 for the first sample.
    virtual double receivedKilobytes() = 0;

    static SysInfo& instance();
};

// The Linux sampler: reads stat, meminfo and net/dev under a proc folder ("/proc").
class SystemInfoLinux : public SysInfo
{
public:
    explicit SystemInfoLinux(const QString& procRoot = QStringLiteral("/proc"));

    void takeCpuBaseline() override;
    double cpuLoadPercent() override;
    double memoryLoadPercent() override;
    double receivedKilobytes() override;

    struct CpuTimes
    {
        bool valid = false;
        std::uint64_t idle = 0;  // idle + iowait
        std::uint64_t total = 0; // every field of the "cpu" line
    };
    // Parsers of the three texts, public for tests.
    static CpuTimes parseStat(const QByteArray& text);
    static double parseMemoryLoad(const QByteArray& text); // -1 when unreadable
    // Sum of the received bytes of every interface, the loopback included; false when unreadable.
    static bool parseReceivedBytes(const QByteArray& text, std::uint64_t* total);

private:
    QByteArray readFile(const char* name) const;

    QString m_root;
    CpuTimes cpuBaseline;
    std::uint64_t lastInOctets = 0; // received bytes at the previous sample
    std::uint64_t inKilobytes = 0;  // the latest sample
    bool m_haveNetBaseline = false;
};
