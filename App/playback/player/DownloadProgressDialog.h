#pragma once

#include <QString>
#include <QWidget>

class QProgressDialog;
class QVBoxLayout;
class WorkThread;

// Copies one file to a new name on a worker thread while a progress bar with Cancel shows.
// Created once by its owner, hidden, and reused; the owner positions and shows it.
class DownloadProgressDialog : public QWidget
{
    Q_OBJECT

public:
    explicit DownloadProgressDialog(QWidget* parent = nullptr);
    ~DownloadProgressDialog() override;

    void startCopy(const QString& source, const QString& target);

    // What the operator sees, for tests.
    QProgressDialog* progressDialog() const { return m_progress; }
    WorkThread* workThread() const { return m_thread; }
    qint64 copiedBytes() const { return m_copiedBytes; }
    // The bar counts in units of 2^shift bytes so sizes above 2 GiB fit its int range.
    static int scaleShiftFor(qint64 size);

signals:
    // A copy completed; the owner's list reloads.
    void signalRefreshKeepFileList();

public slots:
    void onSlotProgressTask(qint64 pos);
    void onSlotFinishedCopyFile();
    void onSlotCopyFailed(const QString& text);

private:
    QVBoxLayout* m_layout = nullptr;
    QProgressDialog* m_progress = nullptr;
    QString m_sourceFile;
    QString m_targetFile;
    WorkThread* m_thread = nullptr;
    qint64 m_copiedBytes = 0;
    int m_scaleShift = 0;
    bool m_cancelled = false;
};
