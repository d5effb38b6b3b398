/*
 * Sets up a private folder for a database test, runs the sqlite3 tool on files in it and collects
 * what Qt logs. Both tool calls go through run(), which reports exit code -1 when the tool does
 * not start or crashes. Message captures share one list and one mutex, so nested captures see the
 * same lines.
 */
#include "DbTestSupport.h"

#include "DatabaseFolder.h"
#include "SecretBox.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>

namespace dbtest {

WorkDir::WorkDir()
{
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    DatabaseFolder::setPath(m_dir.path());
    SecretBox::setSharedKeyFolder(m_dir.path() + QStringLiteral("/config/orvane"));
}

WorkDir::~WorkDir()
{
    // The destructor body runs before m_dir is destroyed, so the process has left the temporary
    // folder by the time it is deleted.
    QDir::setCurrent(m_previous);
    DatabaseFolder::setPath(QString());
}

static ToolResult run(const QStringList &args, const QByteArray &input)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), args);
    ToolResult r;
    if (!p.waitForStarted(30000))
        return r;
    if (!input.isEmpty())
        p.write(input);
    // Closing the input gives the tool its end of file; without it a script run would wait for
    // more SQL until the 120 second limit.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

ToolResult sqlite3(const QString &file, const QString &sql)
{
    return run({QStringLiteral("-batch"), file, sql}, QByteArray());
}

ToolResult sqlite3Script(const QString &file, const QString &script)
{
    return run({QStringLiteral("-batch"), QStringLiteral("-bail"), file}, script.toUtf8());
}

QStringList schemaOf(const QString &file)
{
    const ToolResult r = sqlite3(file, QStringLiteral(".schema"));
    QStringList out;
    for (QString line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (line.endsWith(QLatin1Char(';')))
            line.chop(1);
        out << line;
    }
    return out;
}

QString storedForm(const QString &createStatement)
{
    QString s = createStatement;
    const QString prefix = QStringLiteral("CREATE TABLE IF NOT EXISTS ");
    if (s.startsWith(prefix, Qt::CaseInsensitive))
        s = QStringLiteral("CREATE TABLE ") + s.mid(prefix.size());
    return s;
}

namespace {
QMutex g_mutex;
QStringList g_lines;
QtMessageHandler g_previous = nullptr;
int g_depth = 0;

void handler(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    QMutexLocker lock(&g_mutex);
    g_lines << msg;
}
} // namespace

MessageCapture::MessageCapture()
{
    QMutexLocker lock(&g_mutex);
    // The outermost capture alone clears the list and installs the handler. With two nested, the
    // depth goes 0, 1, 2, and the previous handler returns when it is back at 0.
    if (g_depth++ == 0) {
        g_lines.clear();
        g_previous = qInstallMessageHandler(handler);
    }
}

MessageCapture::~MessageCapture()
{
    QMutexLocker lock(&g_mutex);
    if (--g_depth == 0)
        qInstallMessageHandler(g_previous);
}

QStringList MessageCapture::lines() const
{
    QMutexLocker lock(&g_mutex);
    return g_lines;
}

bool MessageCapture::contains(const QString &text) const
{
    return joined().contains(text);
}

QString MessageCapture::joined() const
{
    return lines().join(QLatin1Char('\n'));
}

} // namespace dbtest
