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
// A new row: bar at 0, the stop button when the task runs. Built from the task rather than
// default-made, whose times would each ask the clock.
DownloadDetailWidget::TaskRow rowOf(const TaskDownInfo& task) { return {task, 0, task.state > 0}; }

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

    // Rows get their widgets as they come into view: building the flag, bar and buttons of
    // hundreds of resumed tasks at start-up, most of them never looked at, cost far more
    // than reading the tasks.
    m_taskTable->installEventFilter(this);
    m_taskTable->viewport()->installEventFilter(this);
    connect(m_taskTable->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &DownloadDetailWidget::createVisibleRowWidgets);

    connect(m_startAllButton, &QPushButton::clicked, this, &DownloadDetailWidget::onSlotStartAllDownTask);
    connect(m_stopAllButton, &QPushButton::clicked, this, &DownloadDetailWidget::onSlotPauseAllDownTask);
    connect(m_cancelAllButton, &QPushButton::clicked, this, &DownloadDetailWidget::onSlotCancelAllDownTask);
}

DownloadDetailWidget::~DownloadDetailWidget() { clearTasks(); }

int DownloadDetailWidget::rowCount() const { return m_taskTable->rowCount(); }

DownOperatorWidget* DownloadDetailWidget::rowButtons(int row) const
{
    const_cast<DownloadDetailWidget*>(this)->createRowWidgets(row);
    return qobject_cast<DownOperatorWidget*>(m_taskTable->cellWidget(row, 2));
}

MyProgressBar* DownloadDetailWidget::rowBar(int row) const
{
    const_cast<DownloadDetailWidget*>(this)->createRowWidgets(row);
    return qobject_cast<MyProgressBar*>(m_taskTable->cellWidget(row, 1));
}

bool DownloadDetailWidget::rowWidgetsMade(int row) const { return m_taskTable->cellWidget(row, 2) != nullptr; }

void DownloadDetailWidget::addTaskRow(int row, const TaskDownInfo& task)
{
    if (row < 0 || row > m_rows.size())
        return;
    m_rows.insert(row, rowOf(task));
    m_taskTable->insertRow(row);
    scheduleRowWidgets();
}

void DownloadDetailWidget::appendTaskRows(const QList<TaskDownInfo>& tasks)
{
    m_rows.reserve(m_rows.size() + tasks.size());
    for (const TaskDownInfo& task : tasks)
        m_rows.append(rowOf(task));
    m_taskTable->setRowCount(m_rows.size());
    scheduleRowWidgets();
}

void DownloadDetailWidget::createRowWidgets(int row)
{
    if (row < 0 || row >= m_rows.size() || m_taskTable->cellWidget(row, 2))
        return;
    const TaskRow data = m_rows.at(row);
    auto* flag = new QLabel;
    flag->setPixmap(QPixmap(QStringLiteral(":/download/videoflag")));
    flag->setAlignment(Qt::AlignCenter);
    m_taskTable->setCellWidget(row, 0, flag);
    auto* bar = new MyProgressBar(this, taskName(data.task));
    bar->setProgressValue(data.percent);
    m_taskTable->setCellWidget(row, 1, bar);
    auto* buttons = new DownOperatorWidget(data.task);
    // Queued: a slot may remove the row, and with it the strip whose click is still running.
    connect(buttons, &DownOperatorWidget::onClickedContinueButton, this,
            &DownloadDetailWidget::onSlotToolContinueButtonClicked, Qt::QueuedConnection);
    connect(buttons, &DownOperatorWidget::onClickedPauseButton, this,
            &DownloadDetailWidget::onSlotToolPauseButtonClicked, Qt::QueuedConnection);
    connect(buttons, &DownOperatorWidget::onClickedCancelButton, this,
            &DownloadDetailWidget::onSlotToolCancelButtonClicked, Qt::QueuedConnection);
    connect(buttons, &DownOperatorWidget::onClickedOpenDirButton, this,
            &DownloadDetailWidget::onSlotToolOpenDirButtonClicked, Qt::QueuedConnection);
    buttons->showRunning(data.running);
    m_taskTable->setCellWidget(row, 2, buttons);
}

void DownloadDetailWidget::showRow(int row)
{
    const TaskRow& data = m_rows.at(row);
    if (auto* buttons = qobject_cast<DownOperatorWidget*>(m_taskTable->cellWidget(row, 2))) {
        buttons->setTaskState(data.task.state);
        buttons->showRunning(data.running);
    }
    if (auto* bar = qobject_cast<MyProgressBar*>(m_taskTable->cellWidget(row, 1)))
        bar->setProgressValue(data.percent);
}

void DownloadDetailWidget::scheduleRowWidgets()
{
    if (m_rowWidgetsScheduled)
        return;
    m_rowWidgetsScheduled = true;
    QMetaObject::invokeMethod(this, [this] { createVisibleRowWidgets(); }, Qt::QueuedConnection);
}

void DownloadDetailWidget::createVisibleRowWidgets()
{
    m_rowWidgetsScheduled = false;
    // A view not laid out yet has no height: its resize brings the rows in later.
    const int height = m_taskTable->viewport()->height();
    if (m_rows.isEmpty() || !m_taskTable->isVisible() || height <= 0)
        return;
    int first = m_taskTable->rowAt(0);
    int last = m_taskTable->rowAt(height - 1);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = m_rows.size() - 1;
    // A couple of rows beyond the view, so a short scroll finds them made.
    for (int r = qMax(0, first - 2); r <= qMin(m_rows.size() - 1, last + 2); ++r)
        createRowWidgets(r);
}

bool DownloadDetailWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Made before the first paint of the shown table; a resize may bring more rows in.
    if (watched == m_taskTable && event->type() == QEvent::Show)
        createVisibleRowWidgets();
    else if (watched == m_taskTable->viewport() && event->type() == QEvent::Resize)
        scheduleRowWidgets();
    return QWidget::eventFilter(watched, event);
}

void DownloadDetailWidget::removeTaskRow(int row)
{
    for (int c = 0; c < 3; ++c) {
        if (QWidget* w = m_taskTable->cellWidget(row, c)) {
            m_taskTable->removeCellWidget(row, c);
            w->deleteLater();
        }
    }
    m_taskTable->removeRow(row);
    m_rows.removeAt(row);
    // The rows below move up, and those that come into view need their widgets.
    scheduleRowWidgets();
}

void DownloadDetailWidget::removeAllRows()
{
    for (int r = 0; r < m_taskTable->rowCount(); ++r) {
        for (int c = 0; c < 3; ++c) {
            if (QWidget* w = m_taskTable->cellWidget(r, c)) {
                m_taskTable->removeCellWidget(r, c);
                w->deleteLater();
            }
        }
    }
    m_taskTable->setRowCount(0);
    m_rows.clear();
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
    appendTaskRows(m_taskList);
}

void DownloadDetailWidget::onSlotRebindRowToButton() { refreshTaskRows(); }

void DownloadDetailWidget::setTaskList(const QList<TaskDownInfo>& list)
{
    // The queue hands over its whole list after each addition. When the rows shown are the
    // new list less some tasks, in the same order, only the new tasks get rows: resuming
    // hundreds of stored tasks stays linear instead of rebuilding every row each time.
    if (m_taskList.size() == m_rows.size() && m_taskList.size() < list.size()) {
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
            if (m_rows.isEmpty()) {
                appendTaskRows(list);
            } else {
                for (int row : fresh)
                    addTaskRow(row, list.at(row));
            }
            onSlotCountProgressRate();
            return;
        }
    }
    clearTasks();
    {
        SingleThreadGuard guard(m_listBusy, "setTaskList");
        if (guard.owned())
            m_taskList = list;
    }
    appendTaskRows(list);
    onSlotCountProgressRate();
}

int DownloadDetailWidget::rowOfTask(const TaskDownInfo& task, bool sameTaskOnly) const
{
    for (int r = 0; r < m_rows.size(); ++r) {
        const TaskDownInfo& t = m_rows.at(r).task;
        if (sameTaskOnly ? sameTask(t, task) : sameRange(t, task))
            return r;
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
    TaskRow& data = m_rows[row];
    data.running = running;
    if (!running)
        data.task.state = 0;
    if (resetProgress)
        data.percent = 0;
    showRow(row);
    for (TaskDownInfo& t : m_taskList) {
        if (sameRange(t, task))
            t.state = running ? qMax(t.state, 1) : 0;
    }
    onSlotCountProgressRate();
}

void DownloadDetailWidget::updateTaskProgress(const TaskDownInfo& task, int percent)
{
    if (percent < 0)
        return;
    const int row = rowOfTask(task, true);
    if (row >= 0) {
        TaskRow& data = m_rows[row];
        data.task.state = percent;
        if (task.state > 0)
            data.running = true;
        data.percent = qMin(percent, 100);
        showRow(row);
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
            removeTaskRow(row);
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
    values.reserve(m_rows.size());
    for (const TaskRow& row : m_rows)
        values << row.percent;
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
    for (const TaskRow& row : m_rows)
        rows << row.task;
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
        if (row >= 0)
            removeTaskRow(row);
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
    // The strip has shown its start button already; the row keeps that for when it is made again.
    const int row = rowOfSender();
    if (row >= 0) {
        m_rows[row].task.state = 0;
        m_rows[row].running = false;
    }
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
    for (int r = m_rows.size() - 1; r >= 0; --r) {
        if (!sameChannel(m_rows.at(r).task, task))
            continue;
        gone << m_rows.at(r).task;
        removeTaskRow(r);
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
