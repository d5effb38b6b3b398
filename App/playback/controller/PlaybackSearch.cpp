// Searching device recordings window by window, handing them to the time line, and
// following the operator's choice of window, row, time and tab.
#include "PlaybackWidget.h"

#include "CCommon.h"
#include "CoreClock.h"
#include "DeviceVideoWidget.h"
#include "LocalInfoWidget.h"
#include "LocalVideoWidget.h"
#include "PlaybackKeys.h"
#include "RealTimeMonitor.h"
#include "RecordSegment.h"
#include "SqlLogDatabase.h"
#include "VqTimeLineWidget.h"
#include "busy/BusyWidget.h"
#include "tabwidget/TabWidget.h"

#include <QStackedLayout>

namespace {
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
}

// Tab 1 passes the condition to the local file list. On tab 0 a condition of type 0 sends one
// search per channel, the first channel going to window 1, the second to window 2 and so on. The
// results arrive later in handleRecordSearchResult, which finds the window through the binding
// inserted here.
void PlaybackWidget::onSlotSearchRecord(QVariant v)
{
    const int tab = currentTab();
    if (tab == 1) {
        onSlotStopAllWndVideoPlaying();
        m_realTimeMonitor->resetBackgroundPictures();
        m_localInfoWidget->searchLocalFiles(v);
        return;
    }
    if (tab != 0)
        return;
    m_realTimeMonitor->resetBackgroundPictures();
    m_busyWidget->startBusy(15000);
    m_searchCond = searchcond::fromVariant(v);
    // With no valid shown day, the first page of records makes onSlotRefreshPlaybackRecord choose
    // one.
    m_shownRecordDay = QDate();
    m_timeLineWidget->setMarkMode(false);
    if (m_searchCond.searchType == 0) {
        const int n = m_searchCond.channelList.size();
        m_nPendingSearches = n;
        // The grid only grows here: six channels in a grid of four ask for a split into six, two
        // channels leave the four. It has to happen before the stream flag is computed, since that
        // depends on the final number of windows.
        if (m_realTimeMonitor->getScreenNum() < n)
            m_realTimeMonitor->splitScreen(n);
        const int flag = playbackkeys::subStreamFlag(m_realTimeMonitor->getScreenNum(), m_nSwitchStreamWndNumber);
        const QDateTime start = QDateTime::fromSecsSinceEpoch(m_searchCond.startTime);
        const QDateTime stop = QDateTime::fromSecsSinceEpoch(m_searchCond.stopTime);
        const int code = playbackkeys::recordTypeCode(m_searchCond.recordType);
        CCommon* common = CCommon::GetInstance();
        for (int i = 1; i <= n; ++i) {
            const svc::ChannelRecord& ch = m_searchCond.channelList.at(i - 1);
            const QString key = playbackkeys::makeWindowKey(ch.myDevice, ch.waynum, i);
            int live = 0, playback = 0, recording = 0, talk = 0;
            common->GetChannelState(ch.myDevice, ch.waynum, flag, &live, &playback, &recording, &talk);
            // A playback still open on this channel and stream is stopped before the search for it
            // is sent.
            if (playback > 0)
                common->StopPlayback(ch.myDevice, ch.waynum, 0, 1, flag);
            common->SearchRecordFile(code, 1, ch.waynum, start.toString(kTimeFormat), stop.toString(kTimeFormat),
                                     ch.myDevice, QString(), flag);
            refreshMarks(i, ch.myDevice, ch.waynum, start);
            WindowBindInfo bind;
            bind.hwnd = m_realTimeMonitor->getWndHandle(i);
            bind.wndIndex = i;
            bind.deviceId = ch.myDevice;
            bind.channel = ch.waynum;
            bind.streamType = flag;
            bind.day = start.date();
            bind.startTime = start;
            bind.endTime = stop;
            bind.key = key;
            m_windowBindMap.insert(i, bind);
            // The page has one day for its windows; it is taken from the window the operator is
            // looking at.
            if (i == m_realTimeMonitor->getSelectedWnd()) {
                m_searchDay = start;
                m_timeLineWidget->setDayText(start.toString(QStringLiteral("yyyy-MM-dd")));
            }
        }
    }
    m_bSearchStarted = true;
}

// Searches for one window, as the plan view does for each of its channels. Each call replaces
// m_searchCond, and later replies are cut and dated by the range of the last one, so calls that
// belong together should carry the same range.
void PlaybackWidget::searchWindowRecord(const QVariant& v, int streamType)
{
    const int tab = currentTab();
    if (tab == 1) {
        m_realTimeMonitor->resetBackgroundPictures();
        m_localInfoWidget->searchLocalFiles(v);
        return;
    }
    if (tab != 0)
        return;
    m_searchCond = searchcond::fromVariant(v);
    if (m_searchCond.searchType != 1)
        return;
    const RecordSearchCond& c = m_searchCond;
    const QDateTime start = QDateTime::fromSecsSinceEpoch(c.startTime);
    const QDateTime stop = QDateTime::fromSecsSinceEpoch(c.stopTime);
    CCommon::GetInstance()->SearchRecordFile(playbackkeys::recordTypeCode(c.recordType), 1, c.wayNum,
                                             start.toString(kTimeFormat), stop.toString(kTimeFormat), c.deviceId,
                                             QString(), streamType);
    refreshMarks(c.winIndex, c.deviceId, c.wayNum, start);
    WindowBindInfo bind;
    bind.wndIndex = c.winIndex;
    bind.deviceId = c.deviceId;
    bind.channel = c.wayNum;
    bind.streamType = streamType;
    bind.day = start.date();
    bind.startTime = start;
    bind.endTime = stop;
    bind.key = playbackkeys::makeWindowKey(c.deviceId, c.wayNum, c.winIndex);
    m_windowBindMap.insert(c.winIndex, bind);
    if (c.winIndex == m_realTimeMonitor->getSelectedWnd()) {
        m_searchDay = start;
        m_timeLineWidget->setDayText(start.toString(QStringLiteral("yyyy-MM-dd")));
    }
}

// Looks through the records of all windows for the first day inside the searched range and lays
// that day out with notices. If there is none, the day of m_searchDay is laid out instead.
void PlaybackWidget::onSlotRefreshPlaybackRecord()
{
    // The range of the search that was sent, not what the panel shows now.
    const QDate from = QDateTime::fromSecsSinceEpoch(m_searchCond.startTime).date();
    const QDate to = QDateTime::fromSecsSinceEpoch(m_searchCond.stopTime).date();
    QList<const RecordAttribute*> all;
    for (const QList<RecordAttribute>& list : m_recordMap) {
        for (const RecordAttribute& r : list)
            all.append(&r);
    }
    QDate day = recordday::firstDayWithRecords(all, from, to);
    m_shownRecordDay = day;
    if (day.isValid()) {
        m_timeLineWidget->setDayText(day.toString(QStringLiteral("yyyy-MM-dd")));
        // Only the date is replaced. The time of day stays, and the paging methods compare it with
        // the ends of the range.
        m_searchDay.setDate(day);
    } else {
        day = m_searchDay.date();
    }
    distributeDayRecords(day, true);
}

// Reads a channel's marks for one day from the database and sends them to its row. The signal goes
// out with an empty list too, so the row also learns that there are none.
void PlaybackWidget::refreshMarks(int row, int deviceId, int channel, const QDateTime& day)
{
    MarkRecord filter;
    filter.devid = deviceId;
    filter.chanid = channel;
    // The filter holds the date alone, ten characters such as "2024-03-05", although stored marks
    // carry a clock time as well.
    const QByteArray dayText = day.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    qstrncpy(filter.time, dayText.constData(), sizeof filter.time);
    MarkRecord* marks = nullptr;
    int count = 0;
    QList<QDateTime> list;
    if (SqlLogDatabase* db = SqlLogDatabase::instance()) {
        db->queryMarks(filter, &marks, &count);
        for (int i = 0; i < count; ++i)
            list.append(QDateTime::fromString(QString::fromLatin1(marks[i].time), kTimeFormat));
        // The array filled by queryMarks is released here, after its texts were turned into
        // QDateTime values; nothing in the list points into it.
        SqlLogDatabase::freeMarks(marks, count);
    }
    emit signalRefreshMarkInfo(row, list);
}

// Makes the time line row and the control bar follow the chosen window. Kind 1 asks for a device
// playback and kind 2 for a local file; on another tab the Status keeps its initial values. The
// last play time is dropped because it belonged to the window selected before.
void PlaybackWidget::onSlotWindowSelect(int index)
{
    m_timeLineWidget->selectRow(index);
    m_nSelectedRow = index;
    m_lastPlayTime = QDateTime();
    m_lastUpdateTime = CoreClock::nowSeconds();
    const int tab = currentTab();
    Status s;
    if (tab == 0 || tab == 1)
        s = playStatus(tab == 0 ? 1 : 2, m_realTimeMonitor->getWndHandle(index));
    m_realTimeMonitor->setPlaybackCtrlState(s.playing != 0, s.paused != 0, s.stepping != 0);
    m_realTimeMonitor->onSlotSetPlayRate(s.rate);
}

// Follows a choice made by row. It asks for the device playback of the selected window, handle
// index 0, and either hides the play line or moves it at once instead of waiting for the next
// update.
void PlaybackWidget::setSelectedRow(int index)
{
    m_nSelectedRow = index;
    m_lastPlayTime = QDateTime();
    m_lastUpdateTime = CoreClock::nowSeconds();
    const Status s = playStatus(1, m_realTimeMonitor->getWndHandle(0));
    if (!s.isPlaying())
        m_timeLineWidget->showPlayLine(false);
    else
        onSlotPlayTimeUpdate();
    m_realTimeMonitor->setPlaybackCtrlState(s.playing != 0, s.paused != 0, s.stepping != 0);
    m_realTimeMonitor->onSlotSetPlayRate(s.rate);
}

// Jumps to a time picked on the time line. Outside cut mode the selected window is restarted
// together with the other bound windows that are idle; in cut mode only the selected one plays.
void PlaybackWidget::onSlotSelectedTime(QDateTime tm)
{
    if (m_realTimeMonitor->getSelectedWnd() <= 0)
        return;
    m_playTime = tm;
    // Set before the stop below, which reads the flag and then leaves the play line visible, so
    // that it does not vanish during a jump.
    m_bSeekByTime = true;
    if (!m_bCutMode) {
        onSlotStopPlayback();
        synchStartAllPlayback(tm);
        if (playStatus(1, m_realTimeMonitor->getWndHandle(0)).playing > 0)
            m_realTimeMonitor->setPlaybackCtrlState(true, false, false);
    } else {
        onSlotStopPlayback();
        // A position above 0 makes the start use the picked time and not the window's first
        // recording.
        onSlotStartPlaybackByPos(1);
    }
    m_timeLineWidget->setPlayTime(m_realTimeMonitor->getSelectedWnd(), tm);
}

void PlaybackWidget::tabCurrentChanged(int index)
{
    // Only the picture choice of the local tab hides the control bar, as there is nothing to play.
    const bool picture = index == 1 && m_localVideoWidget->fileTypeCode() == 1000;
    if (picture)
        onSlotStopAllWndVideoPlaying();
    m_realTimeMonitor->setPlayWidgetControlBarVisible(!picture, index);
    m_deviceVideoWidget->hideCalendar();
    m_localVideoWidget->hideCalendar();
    m_realTimeMonitor->resetBackgroundPictures();
    // Must run before the grid shrinks to four: it walks the windows up to the present screen
    // count, and with nine windows the last five would be passed over after the split.
    stopTabAllWndVideoPlaying();
    resetWindowNoticeInfomation();
    m_realTimeMonitor->splitScreen(4);
    m_realTimeMonitor->setSelectedWnd(1);
    m_timeLineWidget->selectRow(1);
    m_realTimeMonitor->setCtrlBarTab(index);
    m_bottomStack->setCurrentIndex(index);
}
