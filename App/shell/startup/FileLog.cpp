/*
 * Cuts Qt's message stream down to a text file: installIfEnabled() hooks fileMessageHandler() into
 * Qt, and for each message the handler asks isLogged(), builds the text with formatLine() and
 * appends it to filePath(). Folder and mutex are function-local statics, built on first use, so
 * code that runs during static initialisation finds them ready. setFolder() and the handler share
 * the one mutex, so the folder cannot change while a line is being written.
 */
#include "FileLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

namespace {

QMutex& logMutex()
{
    static QMutex mutex;
    return mutex;
}

QString& logFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void FileLog::setFolder(const QString& folder)
{
    QMutexLocker lock(&logMutex());
    logFolder() = folder;
}

// Takes no lock itself: the handler calls it with the mutex held, and a QMutex is not recursive by
// default, so locking here would deadlock.
QString FileLog::filePath()
{
    const QString& folder = logFolder();
    return folder.isEmpty() ? QStringLiteral("quarrowlog.txt") : QDir(folder).filePath(QStringLiteral("quarrowlog.txt"));
}

QString FileLog::levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return QStringLiteral("Debug:");
    case QtCriticalMsg: return QStringLiteral("Critical:");
    case QtFatalMsg: return QStringLiteral("Fatal:");
    case QtWarningMsg:
    case QtInfoMsg: break;
    }
    return QString();
}

QString FileLog::formatLine(QtMsgType type, const char* file, int line, const QString& message, const QString& timeStamp)
{
    // Plain concatenation: placeholders inside the message or the file name stay as they are.
    return levelWord(type) + QLatin1Char(' ') + QStringLiteral("File:(") + QString::fromUtf8(file ? file : "") +
           QStringLiteral(") Line:(") + QString::number(line) + QStringLiteral(") ") + message + QStringLiteral(" (") +
           timeStamp + QLatin1Char(')');
}

void FileLog::fileMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The file follows the TV-wall traces only; every other message is dropped, and once the
    // handler is installed nothing reaches the console any more.
    if (!isLogged(type, message))
        return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString text = formatLine(type, context.file, context.line, message, stamp);
    QMutexLocker lock(&logMutex());
    // Opened and closed again for each message, so the line is in the file before Qt ends the
    // program on a fatal one.
    QFile file(filePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        QTextStream out(&file);
        out << text << "\r\n";
        out.flush();
    }
}

bool FileLog::isLogged(QtMsgType type, const QString& message)
{
    // The empty level word is what drops warnings and information messages; giving them a word in
    // levelWord() would also start writing them.
    return !levelWord(type).isEmpty() && message.contains(QLatin1String("TvWall"));
}

bool FileLog::installIfEnabled(int loggingSetting)
{
    if (loggingSetting != 1)
        return false;
    qInstallMessageHandler(fileMessageHandler);
    return true;
}

void FileLog::applyDebugSetting(int debugSetting)
{
    QLoggingCategory::setFilterRules(debugSetting == 1 ? QStringLiteral("orvane.picture.debug=true")
                                                       : QStringLiteral("orvane.picture.debug=false"));
}
