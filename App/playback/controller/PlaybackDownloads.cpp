// Cutting recordings into download tasks, resuming the stored tasks, and time marks.
#include "PlaybackWidget.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "DeviceVideoWidget.h"
#include "DownloadTasks.h"
#include "PlaybackKeys.h"
#include "PlaybackNotice.h"
#include "RealTimeMonitor.h"
#include "SingleScreen.h"
#include "SqlLogDatabase.h"
#include "VqTimeLineWidget.h"
#include "basedata/BaseDataDatabase.h"

#include <cstring>

// resumeDownloadTasks and onSlotCutTimeLine both increment it before use, so the first id is 1 and
// resumed and newly cut tasks do not share one.
int PlaybackWidget::s_nTaskIdCounter = 0;

namespace {
constexpr int kCloudDevice = 2;
const QString kTimeText = QStringLiteral("yyyy-MM-dd hh:mm:ss");
} // namespace

// Hands the stored tasks back to the download list. The id and the folder read from the database
// are overwritten first, so a resumed task gets an id of this run and goes to the present download
// folder.
void PlaybackWidget::resumeDownloadTasks()
{
    const QString folder = downloadtasks::downloadFolder();
    QList<TaskDownInfo> stored;
    BaseDataDatabase::instance()->getDownloadTasks(stored);
    for (TaskDownInfo& task : stored) {
        task.savePath = folder;
        task.taskId = ++s_nTaskIdCounter;
    }
    m_deviceVideoWidget->newDownloadTasks(stored);
}

// Enters cut mode for true and ends it for false. Both refusals come before the mode is changed,
// and each puts the time line's cut state and cut button mode back, since the operator's click may
// already have altered them.
void PlaybackWidget::onSlotCutRecord(bool status)
{
    m_timeLineWidget->setMarkMode(false);
    const int window = windowOfSelected();
    const intptr_t hwnd = m_realTimeMonitor->getWndHandle(0);
    const WindowBindInfo bind = binding(window);
    DeviceRecord device;
    // A device that GetDeviceInfo does not find is not treated as a cloud device; it goes on to
    // the check for records.
    if (CDevManager::GetInstance()->GetDeviceInfo(bind.deviceId, device) && device.addingMode == kCloudDevice) {
        m_timeLineWidget->resetCutState();
        m_timeLineWidget->setCutMode(false);
        playbacknotice::show(tr("Can't download P2P records!"));
        return;
    }
    if (hwnd <= 0 || window <= 0 || getWindowRecordCount(window) <= 0) {
        m_timeLineWidget->resetCutState();
        m_timeLineWidget->setCutMode(false);
        playbacknotice::show(tr("Channel has no records!"));
        return;
    }
    if (status) {
        // Both ends start at the same moment, an empty range, until onSlotCutTimeLine stores the
        // one drawn on the time line.
        m_cutEndTime = QDateTime::currentDateTime();
        m_cutStartTime = m_cutEndTime;
        m_timeLineWidget->setCutButtonPressed(true);
        m_bCutMode = true;
    } else {
        m_timeLineWidget->setCutButtonPressed(false);
        m_bCutMode = false;
    }
    bool exist = true;
    emit signalEnableCutTimeLine(m_bCutMode, exist);
    if (!m_bCutMode && exist) {
        CCommon::GetInstance()->StopPlayback(bind.deviceId, bind.channel, 0, 1, bind.streamType);
        onResetQueryObject(bind.deviceId, bind.channel, bind.streamType);
        // The playback ends on purpose, so that the download can have the channel: the window
        // stops as a stopped playback does. Left playing, its stream watch would take the stop
        // for a broken stream and say "Stream Interrupt!" over the cut it just confirmed.
        if (SingleScreen* screen = m_realTimeMonitor->getSelectedOrIndexedScreen(0))
            screen->setPlaybackPlaying(false);
        m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
        playbacknotice::show(tr("Cut record success"));
    }
}

// Makes one download task from the range drawn on the time line for the selected window. The range
// is kept in the members even when no task follows, which happens without a selected window,
// without a record in the range or without a usable key.
void PlaybackWidget::onSlotCutTimeLine(QDateTime tmStart, QDateTime tmStop)
{
    m_cutStartTime = tmStart;
    m_cutEndTime = tmStop;
    const int window = windowOfSelected();
    if (window <= 0)
        return;
    if (!m_timeLineWidget->hasRecord(window, tmStart, tmStop)) {
        m_timeLineWidget->resetCutState();
        return;
    }
    const QString key = binding(window).key;
    if (key.isEmpty())
        return;
    int deviceId = 0, channel = 0, w = 0;
    if (!playbackkeys::parseWindowKey(key, deviceId, channel, w))
        return;
    // Only the clock times of the two ends are used; the date is the day the time line shows. Ends
    // of 10:00:00 and 10:05:00 on a time line at 2024-03-05 give 2024-03-05 10:00:00 to 2024-03-05
    // 10:05:00.
    const QString day = m_timeLineWidget->currentDay().toString(QStringLiteral("yyyy-MM-dd"));
    TaskDownInfo task;
    task.taskId = ++s_nTaskIdCounter;
    task.deviceId = deviceId;
    task.wayNum = channel;
    task.reserved = 0;
    task.startTime = QDateTime::fromString(day + QLatin1Char(' ') + m_cutStartTime.toString(QStringLiteral("hh:mm:ss")), kTimeText);
    task.stopTime = QDateTime::fromString(day + QLatin1Char(' ') + m_cutEndTime.toString(QStringLiteral("hh:mm:ss")), kTimeText);
    task.savePath = downloadtasks::downloadFolder();
    // The queue is read before and after the insertion, because its growth is what tells that the
    // task was accepted: 3 tasks and then 4 stores it, 3 and again 3 does not.
    QList<TaskDownInfo> before;
    m_deviceVideoWidget->getDownloadTasks(before);
    m_deviceVideoWidget->newDownloadTask(task);
    QList<TaskDownInfo> after;
    m_deviceVideoWidget->getDownloadTasks(after);
    // A range already queued is dropped by the queue; it is not stored a second time.
    if (after.size() > before.size())
        BaseDataDatabase::instance()->addDownloadTask(task);
}

// Adds or deletes a mark for the channel bound to the row, then reads the marks back from the
// database, so that the row shows what is stored and not what was clicked.
void PlaybackWidget::onSlotNewMarkTime(int row, QDateTime time, bool bAdd)
{
    if (row < 1 || row > 36)
        return;
    const QString key = binding(row).key;
    if (key.isEmpty())
        return;
    int deviceId = 0, channel = 0, w = 0;
    if (!playbackkeys::parseWindowKey(key, deviceId, channel, w))
        return;
    // Midnight stands for "no mark picked", so a time of exactly 00:00:00 is refused as well.
    if (time.time() == QTime(0, 0)) {
        playbacknotice::show(tr("Please select a mark at first!"));
        return;
    }
    MarkRecord mark;
    mark.id = 0;
    mark.devid = deviceId;
    mark.chanid = channel;
    // The date comes from m_searchDay and the clock time from the argument, as in "2024-03-05
    // 10:15:00". refreshMarks parses the stored text with this same pattern, so the two must
    // change together. The cut at 63 bytes bounds the copy below.
    const QByteArray text = (m_searchDay.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                             time.toString(QStringLiteral("hh:mm:ss")))
                                .toLocal8Bit()
                                .left(63);
    std::memcpy(mark.time, text.constData(), static_cast<size_t>(text.size()));
    if (bAdd)
        SqlLogDatabase::instance()->addMark(mark);
    else
        SqlLogDatabase::instance()->deleteMarks(mark);
    refreshMarks(row, deviceId, channel, m_searchDay);
}
