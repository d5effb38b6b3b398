#pragma once

#include <QString>
#include <QThread>

#include <atomic>

// Copies one file to another in 1 MiB chunks on its own thread. The copy is written under
// a temporary name and renamed to the target only when every byte was read and written,
// so a failed or cancelled copy leaves no partial target behind.
class WorkThread : public QThread
{
    Q_OBJECT

public:
    explicit WorkThread(QObject* parent = nullptr);

    void setFiles(const QString& source, const QString& target);
    // Starts the copy unless one is running.
    void startCopy();
#ifdef ORVANE_TEST_HOOKS
    // How long the worker rests after each chunk (10 ms; tests use 0).
    void setChunkPause(int ms) { m_chunkPauseMs = ms; }
#endif

    static constexpr qint64 kChunkBytes = 1048576;

signals:
    // Bytes written by the last chunk (not a running total).
    void progress(qint64 cpBytes);
    // The copy ended: completed, or cancelled and the partial target removed.
    void finishedCopy();
    // The copy could not be made; the text says why. Nothing was left at the target.
    void copyFailed(const QString& text);

public slots:
    void cancelTask();

protected:
    void run() override;

private:
    std::atomic<bool> m_bCancel{false};
    QString m_sourceFile;
    QString m_targetFile;
    int m_chunkPauseMs = 10;
};
