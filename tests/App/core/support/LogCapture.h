// Every debug, warning and critical line written while a LogCapture exists.
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

class LogCapture
{
public:
    LogCapture()
    {
        // Holding the lock through the install makes a line logged meanwhile on another thread
        // wait until the old lines are cleared.
        QMutexLocker lock(&s_lock);
        s_lines.clear();
        s_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    // The collected lines outlive the object and stay readable until the next capture starts.
    // Captures must not nest, since they share s_previous.
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList lines()
    {
        QMutexLocker lock(&s_lock);
        return s_lines;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        QMutexLocker lock(&s_lock);
        s_lines << text;
    }

    static inline QMutex s_lock;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};
