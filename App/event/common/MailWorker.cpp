/*
 * Runs sendEmail through QtConcurrent and watches its future, one send at a time. The result is
 * emitted by a queued call, so this object's thread needs a running event loop to deliver it.
 * Destruction blocks until a running send has ended.
 */
#include "MailWorker.h"

#include "AlarmEmail.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

struct MailWorker::State
{
    QFutureWatcher<bool> watcher;
};

MailWorker::MailWorker(QObject* parent) : QObject(parent), m_state(new State)
{
    connect(&m_state->watcher, &QFutureWatcher<bool>::finished, this,
            [this] { emit finished(m_state->watcher.result()); }, Qt::QueuedConnection);
}

MailWorker::~MailWorker()
{
    m_state->watcher.waitForFinished();
    delete m_state;
}

bool MailWorker::start(const EmailConfigRecord& config, const QStringList& receivers, const QString& picture,
                       const QString& subject, const QString& body)
{
    if (isBusy())
        return false;
    // The lambda holds copies of all arguments, so the caller may change or free its own once
    // start() returns.
    m_state->watcher.setFuture(QtConcurrent::run([config, receivers, picture, subject, body] {
        return sendEmail(&config, receivers, picture, subject, body);
    }));
    return true;
}

bool MailWorker::isBusy() const
{
    return m_state->watcher.isRunning();
}

void MailWorker::waitForFinished()
{
    m_state->watcher.waitForFinished();
}
