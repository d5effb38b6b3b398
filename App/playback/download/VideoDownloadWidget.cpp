#include "VideoDownloadWidget.h"

#include "FixedTextQt.h"
#include "frames/WindowDrag.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "CoreClock.h"
#include "DeviceNotice.h"
#include "DownloadDetailWidget.h"
#include "DownloadFinishedWidget.h"
#include "DownloadTasks.h"
#include "PlaybackResources.h"
#include "SingleThreadGuard.h"
#include "SqlLogDatabase.h"
#include "Theme.h"
#include "tabwidget/TabWidget.h"

#include <QDebug>
#include <QFileInfo>
#include <QPainter>
#include <QVBoxLayout>

#include <cstring>

using namespace downloadtasks;

namespace {
constexpr int kStartNotice = 510;
constexpr int kStopNotice = 511;
constexpr int kProgressNotice = 512;
constexpr int kDeviceDeleted = 2;
constexpr int kAddTaskLogType = 1004;

QDateTime nowTime() { return QDateTime::fromSecsSinceEpoch(CoreClock::nowSeconds()); }

// Device, channel and range of a download notice; the descriptor copy belongs to the notice.
TaskDownInfo taskOfNotice(const DEVICENOTICE* n)
{
    TaskDownInfo t;
    t.deviceId = n->strDevId.toInt();
    t.wayNum = n->nChannel + 1;
    int64_t start = 0, stop = 0;
    if (n->pData) {
        std::memcpy(&start, static_cast<const char*>(n->pData) + 16, 8);
        std::memcpy(&stop, static_cast<const char*>(n->pData) + 24, 8);
    }
    t.startTime = QDateTime::fromSecsSinceEpoch(start);
    t.stopTime = QDateTime::fromSecsSinceEpoch(stop);
    return t;
}
} // namespace

VideoDownloadWidget::VideoDownloadWidget(QWidget* parent) : ShadowPop(parent)
{
    WindowDrag::install(this);
    playback::ensureResources();
    setFixedSize(820, 540);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(15, 50, 15, 15);
    m_tabWidget = new TabWidget(this, false, true);
    m_detailWidget = new DownloadDetailWidget(this);
    m_finishedWidget = new DownloadFinishedWidget(this);
    m_tabWidget->addTab(m_detailWidget, tr("downloading"));
    m_tabWidget->addTab(m_finishedWidget, tr("downloaded"));
    const QColor title = Theme::instance()->titleColor();
    m_tabWidget->setStyleSheet(
        QStringLiteral("background-color:rgb(%1,%2,%3)").arg(title.red()).arg(title.green()).arg(title.blue()));
    m_mainLayout->addWidget(m_tabWidget);
    setTitle(tr("Download"));

    CCommon* common = CCommon::GetInstance();
    connect(common, &CCommon::signalExitApp, this, &QWidget::close);
    connect(this, &ShadowPop::signalClose, this, &QWidget::hide);
    connect(common, &CCommon::signalDeviceNotice, this, &VideoDownloadWidget::onSlotNotifyMessage);
    connect(CDevManager::GetInstance(), &CDevManager::signalDeviceChange, this,
            &VideoDownloadWidget::onSlotHandleCancelTask);
    connect(this, &VideoDownloadWidget::onSignalFinishedTask, m_finishedWidget,
            &DownloadFinishedWidget::onSignalFinishedTask);
    connect(m_detailWidget, &DownloadDetailWidget::onSignalStartTask, this, &VideoDownloadWidget::onSlotStartTask);
    connect(m_detailWidget, &DownloadDetailWidget::onSignalCancelTask, this, &VideoDownloadWidget::onSlotCancelTask);
    connect(m_detailWidget, &DownloadDetailWidget::onSignalSingleStartTask, this,
            &VideoDownloadWidget::onSlotSingleStartTask);
    connect(m_detailWidget, &DownloadDetailWidget::signalNextTaskStart, this, &VideoDownloadWidget::onSlotNextTaskStart);
    connect(&m_checkTimer, &QTimer::timeout, this, &VideoDownloadWidget::onSlotCheckDownloadTimeout);
    connect(this, &VideoDownloadWidget::signalDealwithTimeoutTask, this, &VideoDownloadWidget::onSlotDealwithTimeoutTask);
    m_finishedWidget->reloadFinishedList();
    m_checkTimer.setInterval(2000);
}

VideoDownloadWidget::~VideoDownloadWidget()
{
    if (m_checkTimer.isActive())
        m_checkTimer.stop();
    m_taskList.clear();
}

void VideoDownloadWidget::getTaskList(QList<TaskDownInfo>& list) const { list = m_taskList; }

void VideoDownloadWidget::startAllDownloadTask() { m_detailWidget->onSlotStartAllDownTask(); }

void VideoDownloadWidget::setCurrentTab(int index) { m_tabWidget->setCurrentIndex(index); }

int VideoDownloadWidget::currentTab() const { return m_tabWidget->currentIndex(); }

void VideoDownloadWidget::updateFinishedList() { m_finishedWidget->reloadFinishedList(); }

void VideoDownloadWidget::onSlotTabChanged(int) {}

void VideoDownloadWidget::addDownloadTask(TaskDownInfo& task)
{
    QList<TaskDownInfo> one{task};
    addDownloadTasks(one);
    task = one.first();
}

void VideoDownloadWidget::addDownloadTasks(QList<TaskDownInfo>& tasks)
{
    QList<TaskDownInfo> regrouped;
    {
        SingleThreadGuard guard(m_taskBusy, "addDownloadTask");
        if (!guard.owned())
            return;
        QList<OpLogRecord> logs;
        // One time and one user for the whole batch: asking the clock's time zone and the
        // facade once per task was a good part of resuming hundreds of stored tasks.
        const QByteArray when = nowTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
        const QString user = CCommon::GetInstance()->GetCurrentUserName();
        for (TaskDownInfo& task : tasks)
            appendTask(task, when, user, logs);
        if (logs.isEmpty())
            return;
        SqlLogDatabase::instance()->addLogs(logs);
        regrouped = m_taskList;
    }
    // The running list is laid out once for all the tasks: a layout per task made resuming
    // many stored tasks quadratic.
    m_detailWidget->setTaskList(regrouped);
}

bool VideoDownloadWidget::appendTask(TaskDownInfo& task, const QByteArray& when, const QString& user,
                                     QList<OpLogRecord>& logs)
{
    bool known = false;
    for (const TaskDownInfo& t : m_taskList) {
        if (sameChannel(t, task)) {
            known = true;
            if (sameRange(t, task))
                return false; // a duplicate: nothing else happens
        }
    }
    if (!known)
        task.state = 0;

    OpLogRecord log;
    log.type = kAddTaskLogType;
    fixedtext::copy(log.alarmtime, 32, when);
    fixedtext::copy(log.user, 32, user.toUtf8());
    const QString what = QStringLiteral("%1_%2_%3").arg(task.deviceId).arg(task.wayNum).arg(
        task.startTime.toString(QStringLiteral("yyyyMMddhhmmss")));
    fixedtext::copy(log.log, 512, tr("user %1 add new download(%2) task!").arg(user, what).toUtf8());
    logs.append(log);

    // Tasks of one channel stand together, channels in the order they first came. The queue
    // is grouped already, so the new task goes behind the last of its channel.
    int at = m_taskList.size();
    for (int i = m_taskList.size() - 1; i >= 0; --i) {
        if (sameChannel(m_taskList.at(i), task)) {
            at = i + 1;
            break;
        }
    }
    m_taskList.insert(at, task);
    return true;
}

void VideoDownloadWidget::sendDownloadCommand(const TaskDownInfo& task, bool start)
{
    CCommon* common = CCommon::GetInstance();
    const QByteArray descriptor = descriptorFor(task);
    if (start) {
        int live = 0, playback = 0, recording = 0, talk = 0;
        common->GetChannelState(task.deviceId, task.wayNum, 0, &live, &playback, &recording, &talk);
        if (playback > 0)
            common->StopPlayback(task.deviceId, task.wayNum, 0, 1, 0);
        common->StartDownloadRecord(task.deviceId, task.wayNum, descriptor.constData(), downloadFolder(), task.reserved);
    } else {
        common->StopDownloadRecord(task.deviceId, task.wayNum, descriptor.constData(), task.taskId);
    }
}

void VideoDownloadWidget::setStateOfRange(const TaskDownInfo& task, int state)
{
    for (TaskDownInfo& t : m_taskList) {
        if (sameRange(t, task))
            t.state = state;
    }
}

void VideoDownloadWidget::startTimerIfIdle()
{
    if (!m_checkTimer.isActive())
        m_checkTimer.start();
}

void VideoDownloadWidget::stopTimerWhenEmpty()
{
    if (m_taskList.isEmpty() && m_checkTimer.isActive())
        m_checkTimer.stop();
}

void VideoDownloadWidget::onSlotStartTask(TaskDownInfo task, bool bStart)
{
    sendDownloadCommand(task, bStart);
    setStateOfRange(task, bStart ? 1 : 0);
    if (bStart)
        startTimerIfIdle();
    else
        stopTimerWhenEmpty();
    m_detailWidget->setTaskState(task, bStart, true);
}

void VideoDownloadWidget::onSlotSingleStartTask(TaskDownInfo task, bool bStart)
{
    if (bStart) {
        onStartChanOneByOneFilter(task);
        startTimerIfIdle();
        return;
    }
    sendDownloadCommand(task, false);
    for (TaskDownInfo& t : m_taskList) {
        if (sameTask(t, task))
            t.state = 0;
    }
    stopTimerWhenEmpty();
}

void VideoDownloadWidget::onStartChanOneByOneFilter(TaskDownInfo task)
{
    QList<TaskDownInfo> stopped;
    for (TaskDownInfo& t : m_taskList) {
        if (sameChannel(t, task) && t.state > 0) {
            sendDownloadCommand(t, false);
            t.state = 0;
            t.progress = 0;
            stopped << t;
        }
    }
    for (const TaskDownInfo& t : stopped)
        m_detailWidget->setTaskState(t, false, true);
    for (TaskDownInfo& t : m_taskList) {
        if (sameTask(t, task)) {
            t.state = 1;
            sendDownloadCommand(t, true);
            break;
        }
    }
    m_detailWidget->setTaskState(task, true, true);
}

void VideoDownloadWidget::onSlotNextTaskStart(TaskDownInfo task)
{
    bool found = false;
    TaskDownInfo next;
    for (int i = 0; i < m_taskList.size(); ++i) {
        int at = i;
        if (sameTask(m_taskList.at(at), task))
            ++at;
        if (at >= m_taskList.size())
            continue;
        const TaskDownInfo& candidate = m_taskList.at(at);
        if (candidate.state > 0)
            continue;
        bool channelBusy = false;
        for (const TaskDownInfo& other : m_taskList) {
            if (sameChannel(other, candidate) && other.state > 0) {
                channelBusy = true;
                break;
            }
        }
        if (channelBusy)
            continue;
        m_taskList[at].state = 1;
        next = m_taskList.at(at);
        found = true;
        break;
    }
    if (found) {
        onSlotSingleStartTask(next, true);
        m_detailWidget->setTaskState(next, true, true);
    } else if (!m_taskList.isEmpty()) {
        TaskDownInfo& first = m_taskList.first();
        first.state = qMax(first.state, 1);
        const TaskDownInfo copy = first;
        sendDownloadCommand(copy, true);
        m_detailWidget->setTaskState(copy, true, true);
    }
    if (m_taskList.isEmpty())
        stopTimerWhenEmpty();
    else
        startTimerIfIdle();
}

void VideoDownloadWidget::onSlotCancelTask(TaskDownInfo task, bool bNext)
{
    for (int i = m_taskList.size() - 1; i >= 0; --i) {
        if (sameRange(m_taskList.at(i), task)) {
            sendDownloadCommand(task, false);
            m_taskList.removeAt(i);
        }
    }
    if (bNext)
        onSlotNextTaskStart(task);
}

bool VideoDownloadWidget::deviceGone(int deviceId, int state) const
{
    if (state == kDeviceDeleted)
        return true;
    int online = 0, b = 0, c = 0, d = 0, e = 0;
    CCommon::GetInstance()->GetDeviceState(deviceId, &online, &b, &c, &d, &e);
    return online != 1;
}

void VideoDownloadWidget::onSlotHandleCancelTask(int devId, int state)
{
    // A renamed or re-logged device keeps its downloads; only one that was deleted or went
    // off line stops them, and a stopped task no longer holds its channel.
    if (!deviceGone(devId, state))
        return;
    QList<TaskDownInfo> stopped;
    for (TaskDownInfo& t : m_taskList) {
        if (t.deviceId != devId || t.state <= 0)
            continue;
        sendDownloadCommand(t, false);
        t.state = 0;
        t.lastProgressTime = QDateTime();
        stopped << t;
    }
    for (const TaskDownInfo& t : stopped)
        m_detailWidget->setTaskState(t, false, false);
}

void VideoDownloadWidget::onSlotCheckDownloadTimeout()
{
    // Every running task whose progress is stale, not only the first in queue order.
    const QDateTime now = nowTime();
    QList<TaskDownInfo> stale;
    for (const TaskDownInfo& t : m_taskList) {
        if (t.deviceId > 0 && t.state > 0 && t.lastProgressTime.isValid() &&
            t.lastProgressTime.secsTo(now) > kStallSeconds)
            stale << t;
    }
    for (const TaskDownInfo& t : stale)
        emit signalDealwithTimeoutTask(t);
}

void VideoDownloadWidget::storeFinished(const TaskDownInfo& task, const QString& name, int pos)
{
    DownloadRecord record;
    fixedtext::copy(record.name, 256, name.toLocal8Bit());
    fixedtext::copy(record.time, 64, nowTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLocal8Bit());
    record.start = static_cast<int32_t>(task.startTime.toSecsSinceEpoch());
    record.stop = static_cast<int32_t>(task.stopTime.toSecsSinceEpoch());
    record.pos = pos;
    record.devid = task.deviceId;
    record.chanid = task.wayNum;
    fixedtext::copy(record.path, 512, task.savePath.toUtf8());
    // A range that broke off earlier has its row already: it is brought up to date rather
    // than dropped as a duplicate.
    DownloadRecord filter;
    filter.devid = record.devid;
    filter.chanid = record.chanid;
    DownloadRecord* rows = nullptr;
    int count = 0;
    SqlLogDatabase* db = SqlLogDatabase::instance();
    if (filter.devid > 0 && filter.chanid > 0)
        db->queryDownloads(filter, &rows, &count);
    for (int i = 0; i < count; ++i) {
        if (rows[i].start != record.start || rows[i].stop != record.stop || rows[i].id <= 0)
            continue;
        // Deleted by its id alone: a filter of other fields only would match every row.
        DownloadRecord byId;
        byId.id = rows[i].id;
        db->deleteDownloads(byId);
    }
    SqlLogDatabase::freeDownloads(rows, count);
    SqlLogDatabase::instance()->addDownload(record);
}

void VideoDownloadWidget::onSlotDealwithTimeoutTask(TaskDownInfo task)
{
    // A stalled download is not complete: it is stopped and kept (with its stored task) so
    // that Start tries it again; the history says it broke off.
    sendDownloadCommand(task, false);
    int reached = task.progress;
    for (TaskDownInfo& t : m_taskList) {
        if (sameTask(t, task)) {
            t.state = 0;
            t.lastProgressTime = QDateTime();
            reached = t.progress;
        }
    }
    const QString name = task.fileName.isEmpty() ? taskName(task) : task.fileName;
    storeFinished(task, name, qMin(reached, 99));
    m_detailWidget->setTaskState(task, false, false);
    emit onSignalFinishedTask();
}

void VideoDownloadWidget::onSlotNotifyMessage(void* p)
{
    auto* n = static_cast<DEVICENOTICE*>(p);
    if (!n)
        return;
    const int code = n->nMsgId;
    if (code != kStartNotice && code != kStopNotice && code != kProgressNotice)
        return;
    n->AddRef();
    TaskDownInfo fromNotice = taskOfNotice(n);
    if (code == kProgressNotice) {
        const int percent = n->nValue;
        const QString path = n->strInfo;
        bool found = false;
        TaskDownInfo copy;
        for (TaskDownInfo& t : m_taskList) {
            if (!sameRange(t, fromNotice))
                continue;
            if (t.fileName.isEmpty() && !path.isEmpty()) {
                t.fileName = QFileInfo(path).fileName();
                t.savePath = QFileInfo(path).absoluteFilePath() + QStringLiteral(".dav");
            }
            t.state = qMax(percent, 1);
            t.progress = percent;
            t.lastProgressTime = nowTime();
            copy = t;
            found = true;
            break;
        }
        if (found) {
            if (percent >= 100) {
                onSlotCancelTask(copy, true);
                storeFinished(copy, QFileInfo(path).fileName().isEmpty() ? taskName(copy) : QFileInfo(path).fileName(),
                              copy.state);
                emit onSignalFinishedTask();
            }
            m_detailWidget->updateTaskProgress(copy, qMax(percent, 1));
        }
    } else if (code == kStopNotice) {
        fromNotice.taskId = n->nValue;
        m_detailWidget->updateTaskProgress(fromNotice, 0);
    } else if (n->nResult == 1) {
        // The facade hands on the answer's result code plus one: 1 is a started download.
        fromNotice.taskId = 0;
        m_detailWidget->updateTaskProgress(fromNotice, 0);
    } else {
        for (const TaskDownInfo& t : m_taskList) {
            if (sameRange(t, fromNotice)) {
                if (t.state < 1)
                    m_detailWidget->setTaskState(t, false, true);
                break;
            }
        }
    }
    n->Release();
}

void VideoDownloadWidget::paintEvent(QPaintEvent* event)
{
    ShadowPop::paintEvent(event);
    QPainter painter(this);
    Theme* theme = Theme::instance();
    painter.fillRect(QRect(5, 5, width() - 10, 33), theme->labelBgColor());
    painter.fillRect(QRect(5, 39, width() - 10, height() - 44), theme->contentColor());
    painter.setPen(QPen(theme->labelBgColor(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(4, 4, width() - 8, height() - 8));
}
