#pragma once
// Shared helpers of the database tests: a private working folder, the sqlite3
// command-line tool, and a capture of Qt's debug output.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace dbtest {

// Switches the working directory to a fresh temporary folder for the lifetime of the
// object (the wrappers open bare file names) and points the secret key folder there.
class WorkDir
{
public:
    WorkDir();
    ~WorkDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

struct ToolResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs "sqlite3 FILE SQL" (or a dot command); the tool reads the SQL from its argument.
ToolResult sqlite3(const QString &file, const QString &sql);
// Runs the tool with the SQL on standard input (for scripts with several statements).
ToolResult sqlite3Script(const QString &file, const QString &script);
// The schema the tool prints, one statement per entry, trailing ';' removed.
QStringList schemaOf(const QString &file);
// A CREATE statement as SQLite keeps it: "CREATE TABLE IF NOT EXISTS" becomes "CREATE TABLE".
QString storedForm(const QString &createStatement);

// Collects Qt's debug output while alive.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();
    QStringList lines() const;
    bool contains(const QString &text) const;
    QString joined() const;
};

} // namespace dbtest
