#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What sox measures of an audio file ("sox FILE -n stat"): the length in seconds and the
// RMS and peak amplitudes (full scale 1.0). A file sox cannot read gives ok false.
struct SoxStat
{
    bool ok = false;
    double seconds = 0;
    double rms = 0;
    double peak = 0;
    QString output;
};

inline SoxStat soxStat(const QString& file)
{
    SoxStat stat;
    QProcess sox;
    sox.start(QStringLiteral("sox"), {file, QStringLiteral("-n"), QStringLiteral("stat")});
    if (!sox.waitForFinished(30000) || sox.exitCode() != 0) {
        stat.output = QString::fromUtf8(sox.readAllStandardError());
        return stat;
    }
    // sox writes its statistics to the error stream, one "Name:   value" per line.
    stat.output = QString::fromUtf8(sox.readAllStandardError());
    for (const QString& line : stat.output.split(QLatin1Char('\n'))) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            continue;
        }
        const QString name = line.left(colon).simplified();
        const double value = line.mid(colon + 1).trimmed().toDouble();
        if (name == QLatin1String("Length (seconds)")) {
            stat.seconds = value;
            stat.ok = true;
        } else if (name == QLatin1String("RMS amplitude")) {
            stat.rms = value;
        } else if (name == QLatin1String("Maximum amplitude")) {
            stat.peak = value;
        }
    }
    return stat;
}
