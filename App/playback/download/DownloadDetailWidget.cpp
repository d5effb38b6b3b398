#include "DownloadDetailWidget.h"

#include "DownloadRowWidgets.h"
#include "DownloadTasks.h"
#include "FileReveal.h"
#include "PlaybackNotice.h"
#include "SingleThreadGuard.h"
#include "Theme.h"
#include "basedata/BaseDataDatabase.h"
#include "hostservices/DarkScrollBar.h"
#include "picturebuttons/ZPressButton.h"

#include <QDebug>
#include <QFileInfo>
#include <QSet>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace downloadtasks;

namespace {
ZPressButton* topButton(const QString& text, QWidget* parent)
{
    auto* b = new ZPressButton(text, parent);
    b->setFixedSize(80, 20);
    const QColor selected = Theme::instance()->selectedColor();
    b->setButtonColors(selected, selected, Qt::white);
    return b;
}
} // namespace

DownloadDetailWidget::DownloadDetailWidget(QWidget* parent) : QWidget(parent)
{
    m_mainLayout = new QVBoxLayout(this);
    m_topLayout = new QHBoxLayout;
    m_topLayout->setContentsMargins(10, 0, 10, 0);
    m_titleLabel = new QLabel(tr("Download Progress:"), this);
    m_titleLabel->setStyleSheet(QStringLiteral("color:white"));
    QFont small = m_titleLabel->font();
    small.setPixelSize(12);
    m_titleLabel->setFont(small);
    m_totalProgressBar = new QProgressBar(this);
    m_totalProgressBar->setRange(0, 100);
    m_totalProgressBar->setValue(0);
    m_totalProgressBar->setTextVisible(false);
    m_totalProgressBar->setStyleSheet(QStringLiteral("QProgressBar{ height:10px;background:#5d6674;;border-radius:5px;}"
                                                     "QProgressBar::chunk{ background:#4980ff;border-radius:5px;}"));
    m_totalPercentLabel = new QLabel(QStringLiteral("0%"), this);
    m_totalPercentLabel->setStyleSheet(QStringLiteral("color:white"));
    QFont percent = m_totalPercentLabel->font();
    percent.setPixelSize(14);
    m_totalPercentLabel->setFont(percent);
    m_startAllButton = topButton(tr("Start All"), this);
    m_cancelAllButton = topButton(tr("Cancel All"), this);
    m_stopAllButton = topButton(tr("Stop All"), this);
    m_topLayout->addWidget(m_titleLabel);
    m_topLayout->addWidget(m_totalProgressBar);
    m_topLayout->addWidget(m_totalPercentLabel);
    m_topLayout->addWidget(m_startAllButton);
    m_topLayout->addWidget(m_stopAllButton);
    m_topLayout->addWidget(m_cancelAllButton);

    m_taskTable = new QTableWidget(0, 3, this);
    m_taskTable->horizontalHeader()->hide();
    m_taskTable->verticalHeader()->hide();
    m_taskTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_taskTable->verticalScrollBar()->setStyleSheet(darkVerticalScrollBarSheet());
    m_taskTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_taskTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_taskTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_taskTable->horizontalHeader()->setStretchLastSection(true);
    m_taskTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_taskTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_taskTable->setShowGrid(false);
    m_taskTable->setFocusPolicy(Qt::NoFocus);
    m_taskTable->setAlternatingRowColors(false);
    m_taskTable->verticalHeader()->setDefaultSectionSize(50);
    m_taskTable->setStyleSheet(
        QStringLiteral("QHeaderView { min-height:33px;background:#f2f5fc; }QHeaderView::section{ border:none;"
                       "background:#f2f5fc;color:#333333; }QHeaderView::section:first{ border-left:none; }"
                       "QHeaderView::section:last{ border-right:none; }QTableView{border:none;background:transparent;}"
                       "QTableView::Item{height: 92px;alternate-background-color:#eeeff1;"
                       "selection-background-color:#ecf5fb;selection-color:#ffffff; }"));
    m_mainLayout->addLayout(m_topLayout);
    m_mainLayout->addWidget(m_taskTable);

    connect(m_startAllButton, &QPushButton::clicked, this, &DownloadDetailWidget::onSlotStartAllDownTask);
    connect(m_stopAllButton, &QPushButton::clicked, this, &DownloadDetailWidget::onSlotPauseAllDownTask);
    connect(m_cancelAllButton, &QPushButton::clicked, this, &DownloadDetailWidget::onSlotCancelAllDownTask);
}

DownloadDetailWidget::~DownloadDetailWidget() { clearTasks(); }

int DownloadDetailWidget::rowCount() const { return m_taskTable->rowCount(); }

DownOperatorWidget* DownloadDetailWidget::rowButtons(int row) const
{
    return qobject_cast<DownOperatorWidget*>(m_taskTable->cellWidget(row, 2));
}

MyProgressBar* DownloadDetailWidget::rowBar(int row) const
{
    return qobject_cast<MyProgressBar*>(m_taskTable->cellWidget(row, 1));
}

void DownloadDetailWidget::addTaskRow(int row, const TaskDownInfo& task)
{
    if (row < 0)
        return;
    m_taskTable->insertRow(row);
    auto* flag = new QLabel;
    flag->setPixmap(QPixmap(QStringLiteral(":/download/videoflag")));
    flag->setAlignment(Qt::AlignCenter);
    m_taskTable->setCellWidget(row, 0, flag);
    auto* bar = new MyProgressBar(this, taskName(task));
    bar->setProgressValue(0);
    m_taskTable->setCellWidget(row, 1, bar);
    auto* buttons = new DownOperatorWidget(task);
    // Queued: a slot may remove the row, and with it the strip whose click is still running.
    connect(buttons, &DownOperatorWidget::onClickedContinueButton, this,
            &DownloadDetailWidget::onSlotToolContinueButtonClicked, Qt::QueuedConnection);
    connect(buttons, &DownOperatorWidget::onClickedPauseButton, this,
            &DownloadDetailWidget::onSlotToolPauseButtonClicked, Qt::QueuedConnection);
    connect(buttons, &DownOperatorWidget::onClickedCancelButton, this,
            &DownloadDetailWidget::onSlotToolCancelButtonClicked, Qt::QueuedConnection);
    connect(buttons, &DownOperatorWidget::onClickedOpenDirButton, this,
            &DownloadDetailWidget::onSlotToolOpenDirButtonClicked, Qt::QueuedConnection);
    buttons->showRunning(task.state > 0);
    m_taskTable->setCellWidget(row, 2, buttons);
}

void DownloadDetailWidget::removeAllRows()
{
    while (m_taskTable->rowCount() > 0) {
        for (int c = 0; c < 3; ++c) {
            if (QWidget* w = m_taskTable->cellWidget(0, c)) {
                m_taskTable->removeCellWidget(0, c);
                w->deleteLater();
            }
        }
        m_taskTable->removeRow(0);
    }
}

void DownloadDetailWidget::clearTasks()
{
    removeAllRows();
    SingleThreadGuard guard(m_listBusy, "clearTasks");
    if (guard.owned())
        m_taskList.clear();
}

void DownloadDetailWidget::refreshTaskRows()
{
    removeAllRows();
    const QList<TaskDownInfo> tasks = m_taskList;
    for (int i = 0; i < tasks.size(); ++i)
        addTaskRow(i, tasks.at(i));
}

void DownloadDetailWidget::onSlotRebindRowToButton() { refreshTaskRows(); }

void DownloadDetailWidget::setTaskList(const QList<TaskDownInfo>& list)
{
    // The queue hands over its whole list after each addition. When the rows shown are the
    // new list less some tasks, in the same order, only the new tasks get rows: resuming
    // hundreds of stored tasks stays linear instead of rebuilding every row each time.
    if (m_taskList.size() == m_taskTable->rowCount() && m_taskList.size() < list.size()) {
        QList<int> fresh;
        int next = 0;
        for (int i = 0; i < list.size(); ++i) {
            if (next < m_taskList.size() && sameTask(m_taskList.at(next), list.at(i)))
                ++next;
            else
                fresh << i;
        }
        if (next == m_taskList.size()) {
            {
                SingleThreadGuard guard(m_listBusy, "setTaskList");
                if (!guard.owned())
                    return;
                m_taskList = list;
            }
            for (int row : fresh)
                addTaskRow(row, list.at(row));
            onSlotCountProgressRate();
            return;
        }
    }
    clearTasks();
    for (int i = 0; i < list.size(); ++i) {
        {
            SingleThreadGuard guard(m_listBusy, "setTaskList");
            if (guard.owned())
                m_taskList.append(list.at(i));
        }
        addTaskRow(i, list.at(i));
    }
    onSlotCountProgressRate();
}

int DownloadDetailWidget::rowOfTask(const TaskDownInfo& task, bool sameTaskOnly) const
{
    for (int r = 0; r < m_taskTable->rowCount(); ++r) {
        if (DownOperatorWidget* b = rowButtons(r)) {
            const TaskDownInfo t = b->task();
            if (sameTaskOnly ? sameTask(t, task) : sameRange(t, task))
                return r;
        }
    }
    return -1;
}

int DownloadDetailWidget::rowOfSender() const
{
    const QObject* from = sender();
    if (!from)
        return -1;
    for (int r = 0; r < m_taskTable->rowCount(); ++r) {
        if (m_taskTable->cellWidget(r, 2) == from)
            return r;
    }
    return -1;
}

void DownloadDetailWidget::setTaskState(const TaskDownInfo& task, bool running, bool resetProgress)
{
    const int row = rowOfTask(task, false);
    if (row < 0)
        return;
    rowButtons(row)->showRunning(running);
    if (!running)
        rowButtons(row)->setTaskState(0);
    for (TaskDownInfo& t : m_taskList) {
        if (sameRange(t, task))
            t.state = running ? qMax(t.state, 1) : 0;
    }
    if (resetProgress)
        rowBar(row)->setProgressValue(0);
    onSlotCountProgressRate();
}

void DownloadDetailWidget::updateTaskProgress(const TaskDownInfo& task, int percent)
{
    if (percent < 0)
        return;
    const int row = rowOfTask(task, true);
    if (row >= 0) {
        DownOperatorWidget* buttons = rowButtons(row);
        buttons->setTaskState(percent);
        if (task.state > 0)
            buttons->showRunning(true);
        rowBar(row)->setProgressValue(qMin(percent, 100));
    }
    bool finished = false;
    {
        SingleThreadGuard guard(m_listBusy, "updateTaskProgress");
        if (!guard.owned())
            return;
        for (TaskDownInfo& t : m_taskList) {
            if (sameTask(t, task))
                t.state = percent;
        }
        if (percent >= 100 && row >= 0) {
            for (int c = 0; c < 3; ++c) {
                if (QWidget* w = m_taskTable->cellWidget(row, c)) {
                    m_taskTable->removeCellWidget(row, c);
                    w->deleteLater();
                }
            }
            m_taskTable->removeRow(row);
            for (int i = m_taskList.size() - 1; i >= 0; --i) {
                if (sameTask(m_taskList.at(i), task)) {
                    BaseDataDatabase::instance()->deleteDownloadTask(m_taskList.at(i));
                    m_taskList.removeAt(i);
                }
            }
            finished = true;
        }
    }
    if (finished) {
        emit signalNextTaskStart(task);
        update();
    }
    onSlotCountProgressRate();
}

int DownloadDetailWidget::totalPercent() const { return m_totalProgressBar->value(); }

QString DownloadDetailWidget::totalPercentText() const { return m_totalPercentLabel->text(); }

void DownloadDetailWidget::onSlotCountProgressRate()
{
    QList<int> values;
    for (int r = 0; r < m_taskTable->rowCount(); ++r) {
        if (MyProgressBar* bar = rowBar(r))
            values << bar->value();
    }
    const int total = downloadtasks::totalPercent(values);
    m_totalProgressBar->setValue(total);
    m_totalPercentLabel->setText(QStringLiteral("%1%").arg(total));
}

void DownloadDetailWidget::onSlotStartAllDownTask()
{
    QList<TaskDownInfo> toStart;
    {
        SingleThreadGuard guard(m_listBusy, "startAll");
        if (!guard.owned() || m_taskList.isEmpty())
            return;
        QSet<QString> busy;
        for (const TaskDownInfo& t : m_taskList) {
            if (t.state > 0)
                busy.insert(channelKey(t));
        }
        for (TaskDownInfo& t : m_taskList) {
            const QString key = channelKey(t);
            if (busy.contains(key))
                continue;
            t.state = 1;
            toStart << t;
            busy.insert(key);
        }
    }
    qDebug() << "start download";
    for (const TaskDownInfo& t : toStart) {
        emit onSignalStartTask(t, true);
        qDebug() << t.deviceId << t.wayNum << t.fileName;
    }
}

void DownloadDetailWidget::onSlotPauseAllDownTask()
{
    QMap<QString, TaskDownInfo> toStop;
    {
        SingleThreadGuard guard(m_listBusy, "stopAll");
        if (!guard.owned() || m_taskList.isEmpty())
            return;
        for (TaskDownInfo& t : m_taskList) {
            if (t.state > 0) {
                t.state = 0;
                toStop.insert(channelKey(t), t);
            }
        }
    }
    qDebug() << "pause download";
    for (const TaskDownInfo& t : toStop) {
        emit onSignalSingleStartTask(t, false);
        setTaskState(t, false, false);
    }
}

void DownloadDetailWidget::removeTaskFiles(const TaskDownInfo& task)
{
    // The finished name, and the name the core writes under while the download runs.
    const QString path = taskFilePath(task);
    removeOwnedMediaFile(path);
    removeOwnedMediaFile(path.left(path.size() - 4));
}

void DownloadDetailWidget::onSlotCancelAllDownTask()
{
    if (!playbacknotice::askYes(tr("Delete all download task,really?")))
        return;
    QList<TaskDownInfo> rows;
    for (int r = 0; r < m_taskTable->rowCount(); ++r) {
        if (DownOperatorWidget* b = rowButtons(r))
            rows << b->task();
    }
    for (const TaskDownInfo& t : rows) {
        // The stop is answered before the emit returns, so the file is closed by then.
        emit onSignalCancelTask(t, false);
        removeTaskFiles(t);
        BaseDataDatabase::instance()->deleteDownloadTask(t);
    }
    removeAllRows();
    SingleThreadGuard guard(m_listBusy, "cancelAll");
    if (guard.owned())
        m_taskList.clear();
    onSlotCountProgressRate();
}

void DownloadDetailWidget::onSlotToolCancelButtonClicked()
{
    auto* buttons = qobject_cast<DownOperatorWidget*>(sender());
    if (!buttons)
        return;
    const TaskDownInfo task = buttons->task();
    if (!playbacknotice::askYes(tr("Delete this download task,really?")))
        return;
    emit onSignalCancelTask(task, false);
    removeTaskFiles(task);
    const int row = rowOfSender();
    {
        SingleThreadGuard guard(m_listBusy, "cancelOne");
        if (!guard.owned())
            return;
        if (row >= 0) {
            for (int c = 0; c < 3; ++c) {
                if (QWidget* w = m_taskTable->cellWidget(row, c)) {
                    m_taskTable->removeCellWidget(row, c);
                    w->deleteLater();
                }
            }
            m_taskTable->removeRow(row);
        }
        BaseDataDatabase::instance()->deleteDownloadTask(task);
        for (int i = m_taskList.size() - 1; i >= 0; --i) {
            if (sameRange(m_taskList.at(i), task))
                m_taskList.removeAt(i);
        }
    }
    refreshTaskRows();
    onSlotCountProgressRate();
}

void DownloadDetailWidget::onSlotToolContinueButtonClicked()
{
    auto* buttons = qobject_cast<DownOperatorWidget*>(sender());
    if (!buttons)
        return;
    const TaskDownInfo task = buttons->task();
    updateTaskProgress(task, 1);
    emit onSignalSingleStartTask(task, true);
}

void DownloadDetailWidget::onSlotToolPauseButtonClicked()
{
    auto* buttons = qobject_cast<DownOperatorWidget*>(sender());
    if (!buttons)
        return;
    const TaskDownInfo task = buttons->task();
    {
        SingleThreadGuard guard(m_listBusy, "pauseOne");
        if (!guard.owned())
            return;
        for (TaskDownInfo& t : m_taskList) {
            if (sameRange(t, task)) {
                if (t.state > 0)
                    t.state = 0;
                break;
            }
        }
    }
    buttons->setTaskState(0);
    emit onSignalSingleStartTask(task, false);
}

void DownloadDetailWidget::onSlotToolOpenDirButtonClicked()
{
    auto* buttons = qobject_cast<DownOperatorWidget*>(sender());
    if (!buttons)
        return;
    const TaskDownInfo task = buttons->task();
    const QString name = task.fileName.isEmpty() ? taskName(task) : task.fileName;
    QString path = downloadFolder() + QLatin1Char('/') + name;
    if (!QFileInfo::exists(path) && QFileInfo::exists(path + QStringLiteral(".dav")))
        path += QStringLiteral(".dav");
    filereveal::revealInFileManager(path);
}

void DownloadDetailWidget::onSlotCancelDeviceTask(TaskDownInfo task, bool deldav)
{
    if (deldav)
        removeTaskFiles(task);
    QList<TaskDownInfo> gone;
    for (int r = m_taskTable->rowCount() - 1; r >= 0; --r) {
        DownOperatorWidget* b = rowButtons(r);
        if (!b || !sameChannel(b->task(), task))
            continue;
        gone << b->task();
        for (int c = 0; c < 3; ++c) {
            if (QWidget* w = m_taskTable->cellWidget(r, c)) {
                m_taskTable->removeCellWidget(r, c);
                w->deleteLater();
            }
        }
        m_taskTable->removeRow(r);
    }
    {
        SingleThreadGuard guard(m_listBusy, "cancelDevice");
        if (guard.owned()) {
            for (const TaskDownInfo& g : gone) {
                for (int i = m_taskList.size() - 1; i >= 0; --i) {
                    if (sameRange(m_taskList.at(i), g))
                        m_taskList.removeAt(i);
                }
            }
        }
    }
    refreshTaskRows();
}

void DownloadDetailWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = m_taskTable->width();
    m_taskTable->setColumnWidth(0, static_cast<int>(w * 0.05));
    m_taskTable->setColumnWidth(1, static_cast<int>(w * 0.75));
    m_taskTable->setColumnWidth(2, static_cast<int>(w * 0.2));
}
