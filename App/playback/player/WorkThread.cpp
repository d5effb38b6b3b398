/*
 * Copies one file in chunks on a worker thread. The owner calls setFiles and then startCopy, which
 * launches run. The loop in run polls the atomic cancel flag once per chunk, and the outcome
 * leaves through signals: progress per chunk, then either finishedCopy or copyFailed.
 */
#include "WorkThread.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

WorkThread::WorkThread(QObject* parent) : QThread(parent) {}

// Call this before startCopy and not during a copy: run reads both strings on the worker thread
// without a lock.
void WorkThread::setFiles(const QString& source, const QString& target)
{
    m_sourceFile = source;
    m_targetFile = target;
}

void WorkThread::startCopy()
{
    if (isRunning())
        return;
    // Cleared before start, not inside run, so a cancel that arrives just after the launch is not
    // wiped out.
    m_bCancel = false;
    start(QThread::InheritPriority);
}

void WorkThread::cancelTask()
{
    if (!isRunning())
        return;
    m_bCancel = true;
    quit();
}

void WorkThread::run()
{
    if (!m_sourceFile.isEmpty() && !m_targetFile.isEmpty()) {
        QFile source(m_sourceFile);
        if (!source.open(QIODevice::ReadOnly)) {
            emit copyFailed(tr("Cannot read file %1:\n%2.").arg(QFileInfo(m_sourceFile).fileName(), source.errorString()));
            return;
        }
        QSaveFile target(m_targetFile);
        if (!target.open(QIODevice::WriteOnly)) {
            emit copyFailed(tr("Cannot write file %1:\n%2.").arg(QFileInfo(m_targetFile).fileName(), target.errorString()));
            return;
        }
        std::vector<char> buffer(static_cast<size_t>(kChunkBytes));
        bool cancelled = false;
        QString failure;
        // An empty source is at its end at once, so no chunk is written and the commit produces an
        // empty target.
        while (!source.atEnd()) {
            if (m_bCancel) {
                cancelled = true;
                break;
            }
            const qint64 got = source.read(buffer.data(), kChunkBytes);
            if (got < 0) {
                failure = tr("Cannot read file %1:\n%2.").arg(QFileInfo(m_sourceFile).fileName(), source.errorString());
                break;
            }
            if (got == 0)
                break;
            const qint64 put = target.write(buffer.data(), got);
            if (put != got) {
                failure = tr("Cannot write file %1:\n%2.").arg(QFileInfo(m_targetFile).fileName(), target.errorString());
                break;
            }
            // A source of 2.5 MiB reports 1048576, 1048576 and 524288; a receiver that shows a
            // total has to add them up.
            emit progress(put);
            if (m_chunkPauseMs > 0)
                msleep(static_cast<unsigned long>(m_chunkPauseMs));
        }
        if (cancelled || !failure.isEmpty()) {
            target.cancelWriting();
            target.commit(); // discards the temporary file
        } else if (!target.commit()) {
            failure = tr("Cannot write file %1:\n%2.").arg(QFileInfo(m_targetFile).fileName(), target.errorString());
        }
        if (!failure.isEmpty()) {
            m_bCancel = false;
            emit copyFailed(failure);
            return;
        }
    }
    m_bCancel = false;
    emit finishedCopy();
}
