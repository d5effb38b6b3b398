/*
 * Runs one file copy at a time on a worker object and shows its progress. startCopy resets the
 * counters, scales the bar to the file size and starts the worker; the worker's signals then
 * advance the bar, or end the copy by hiding the window. Cancel sets m_cancelled and tells the
 * worker to stop, and that flag later keeps a finished report from refreshing the owner's list.
 * The worker has no parent and lives as long as the dialog.
 */
#include "DownloadProgressDialog.h"

#include "PlaybackNotice.h"
#include "Theme.h"
#include "WorkThread.h"

#include <QFileInfo>
#include <QProgressDialog>
#include <QVBoxLayout>

#include <climits>

DownloadProgressDialog::DownloadProgressDialog(QWidget* parent) : QWidget(parent)
{
    setFixedSize(400, 100);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_progress = new QProgressDialog(this, Qt::SubWindow | Qt::FramelessWindowHint);
    m_progress->setWindowTitle(tr("Please wait..."));
    m_progress->setFixedWidth(400);
    m_progress->setRange(0, 100);
    // Without these two settings the bar would reset and hide itself on reaching its maximum,
    // before the worker has reported the end. Closing is left to the finished and failed slots.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    m_progress->setCancelButtonText(tr("Cancel"));
    m_layout->addWidget(m_progress);
    const QColor content = Theme::instance()->contentColor();
    const QColor selected = Theme::instance()->selectedColor();
    setStyleSheet(QStringLiteral("QWidget{ background-color:rgb(%1,%2,%3);color:#ffffff }"
                                 "QPushButton{ color:#000000;width:74px;height:26px;background-color:#ffffff;border:0px;"
                                 "border-radius:2px; }"
                                 "QPushButton::hover{ color:#ffffff;background-color:rgb(%4,%5,%6); }"
                                 "QProgressBar{ height:20px;background:#5d6674;;border-radius:8px;}"
                                 "QProgressBar::chunk{ background:#4980ff;border-radius:8px;}")
                      .arg(content.red())
                      .arg(content.green())
                      .arg(content.blue())
                      .arg(selected.red())
                      .arg(selected.green())
                      .arg(selected.blue()));
    // QProgressDialog shows itself once its minimum duration passes; it lives inside this
    // window, so it is shown with it and never on its own.
    m_progress->reset();
    m_progress->hide();

    m_thread = new WorkThread(nullptr);
    connect(m_progress, &QProgressDialog::canceled, this, [this] {
        // The flag is set before the worker is told to stop, so a finished report that follows
        // already finds it set.
        m_cancelled = true;
        m_thread->cancelTask();
    });
    connect(m_thread, &WorkThread::progress, this, &DownloadProgressDialog::onSlotProgressTask);
    connect(m_thread, &WorkThread::finishedCopy, this, &DownloadProgressDialog::onSlotFinishedCopyFile);
    connect(m_thread, &WorkThread::copyFailed, this, &DownloadProgressDialog::onSlotCopyFailed);
}

DownloadProgressDialog::~DownloadProgressDialog()
{
    // The order matters: the worker is asked to stop, then waited for, and only then deleted, so
    // it is never destroyed while still copying.
    m_thread->cancelTask();
    m_thread->wait();
    delete m_thread;
    delete m_progress;
}

int DownloadProgressDialog::scaleShiftFor(qint64 size)
{
    int shift = 0;
    // Halves the size until it fits an int. 5 GiB is 5368709120; one shift gives 2684354560, still
    // above 2147483647, and a second gives 1342177280, so the result is 2. Sizes that already fit
    // give 0.
    while ((size >> shift) > INT_MAX)
        ++shift;
    return shift;
}

void DownloadProgressDialog::startCopy(const QString& source, const QString& target)
{
    if (source.isEmpty() || target.isEmpty())
        return;
    // The dialog is reused, so what the previous copy left behind must be cleared before the
    // worker starts reporting.
    m_copiedBytes = 0;
    m_cancelled = false;
    const qint64 size = QFileInfo(source).size();
    m_scaleShift = scaleShiftFor(size);
    m_progress->setLabelText(tr("Saveas: %1").arg(QFileInfo(target).fileName()));
    // The maximum uses the same shift as the values set later, so a full copy ends exactly at it.
    // A source of size 0 gives the range 0 to 0, which Qt draws as a busy bar.
    m_progress->setRange(0, static_cast<int>(size >> m_scaleShift));
    m_progress->setValue(0);
    m_progress->show();
    m_sourceFile = source;
    m_targetFile = target;
    m_thread->setFiles(source, target);
    m_thread->startCopy();
}

void DownloadProgressDialog::onSlotProgressTask(qint64 pos)
{
    // pos is the number of bytes since the last report, not a position, so the reports are summed.
    // The sum stays in bytes and is shifted only for display, so rounding does not build up.
    m_copiedBytes += pos;
    m_progress->setValue(static_cast<int>(m_copiedBytes >> m_scaleShift));
}

void DownloadProgressDialog::onSlotFinishedCopyFile()
{
    hide();
    if (!m_cancelled)
        emit signalRefreshKeepFileList();
}

void DownloadProgressDialog::onSlotCopyFailed(const QString& text)
{
    hide();
    playbacknotice::show(text);
}
