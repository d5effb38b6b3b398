#pragma once
// Helpers for the store tests: the sqlite3 command-line tool as an outside witness of
// what a store wrote, and as the maker of files in the stored layout.

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace stores_test {

struct CliResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `sqlite3 FILE` with the SQL (or dot command) on its standard input.
inline CliResult runSqlite3(const QString& file, const QString& input)
{
    QProcess p;
    p.start("sqlite3", {"-batch", file});
    CliResult r;
    if (!p.waitForStarted(30000)) {
        r.err = "sqlite3 did not start";
        return r;
    }
    p.write(input.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(120000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline QString schemaOf(const QString& file)
{
    return runSqlite3(file, ".schema\n").out;
}

// Each expected statement as sqlite3 prints it: one per line, ending in ";".
inline QString schemaText(const QStringList& statements)
{
    QString text;
    for (const QString& s : statements)
        text += s + ";\n";
    return text;
}

// Runs the test body inside a fresh working directory, as the stores keep their files
// in the working directory.
class WorkingDirScope
{
public:
    WorkingDirScope() : m_old(QDir::currentPath())
    {
        EXPECT_TRUE(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
    }
    ~WorkingDirScope() { QDir::setCurrent(m_old); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QString m_old;
    QTemporaryDir m_dir;
};

// A text of exactly `bytes` bytes of UTF-8, with a two-byte character straddling the
// usual field widths so that cutting at a byte count would split it.
inline QString longText(int bytes)
{
    QString t;
    int used = 0;
    int i = 0;
    while (used < bytes) {
        if (i % 10 == 9 && used + 2 <= bytes) {
            t += QChar(0x00E9); // two bytes in UTF-8
            used += 2;
        } else {
            t += QChar('a' + i % 26);
            used += 1;
        }
        ++i;
    }
    return t;
}

} // namespace stores_test
