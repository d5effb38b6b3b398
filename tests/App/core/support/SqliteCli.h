#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Reads a database file with the sqlite3 command-line tool, as an outside program would:
// one line per row, columns separated by '|'.
inline QStringList sqliteRows(const QString& file, const QString& sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {file, sql});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return {QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(process.readAllStandardError())};
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}
