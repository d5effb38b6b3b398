// Replies and notices of the facade, and the loss of a device.
#include "PlaybackWidget.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "DeviceNotice.h"
#include "PlaybackKeys.h"
#include "RecordSegment.h"
#include "RealTimeMonitor.h"
#include "SingleScreen.h"
#include "VqTimeLineWidget.h"
#include "busy/BusyWidget.h"
#include "tabwidget/TabWidget.h"

#include <QDebug>

namespace {
constexpr int kSearchReply = 501;
constexpr int kStartReply = 503;
constexpr int kStopReply = 505;
constexpr int kFileClosed = 516;
constexpr int kDeviceDeleted = 2;
} // namespace

// Sorts the facade's notices by nMsgId. The window is found again by its handle, so a start or
// stop reply whose handle matches no screen changes nothing. The control bar belongs to the
// selected window, which is why it is touched only when the notice's handle is the selected one.
void PlaybackWidget::onSlotDeviceNotice(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    if (!notice)
        return;
    // This reference is given back at the single exit after the switch. A return inside a case
    // would keep the notice alive, so the cases end with break.
    notice->AddRef();
    const intptr_t selected = m_realTimeMonitor->getWndHandle(0);
    const intptr_t hwnd = notice->nHandle;
    CCommon* common = CCommon::GetInstance();
    switch (notice->nMsgId) {
    case kSearchReply: handleRecordSearchResult(notice); break;
    case kStartReply:
        if (SingleScreen* screen = m_realTimeMonitor->getSingleScreenByHwnd(static_cast<long>(hwnd))) {
            if (notice->nResult == 1) {
                screen->adjustVideoWidgetSize();
                screen->setPlaybackPlaying(true);
                if (hwnd == selected) {
                    m_realTimeMonitor->setPlaybackCtrlState(true, false, false);
                    m_realTimeMonitor->onSlotSetPlayRate(0);
                }
                m_timeLineWidget->showPlayLine(true);
            } else {
                qDebug() << "Playback did not start, result" << notice->nResult;
                // Takes back the playing mark that the starting methods set before they called
                // StartPlayback.
                screen->setPlaybackPlaying(false);
                screen->setBackgroundPicture(QString());
                if (hwnd == selected) {
                    m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
                    m_realTimeMonitor->onSlotSetPlayRate(0);
                }
            }
        }
        break;
    case kStopReply:
        if (m_realTimeMonitor->getSingleScreenByHwnd(static_cast<long>(hwnd))) {
            // Drops the last play time reported for this handle; onSlotSynchPlayback would
            // otherwise read it as the position of a later playback in the same window.
            common->RemoveNoticedPlayTime(hwnd);
            m_timeLineWidget->showPlayLine(false);
            if (hwnd == selected) {
                m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
                m_realTimeMonitor->onSlotSetPlayRate(0);
            }
        }
        break;
    case kFileClosed:
        if (SingleScreen* screen = m_realTimeMonitor->getSingleScreenByHwnd(static_cast<long>(hwnd))) {
            common->ClosePlayFile(hwnd);
            screen->setPlaybackPlaying(false);
            screen->setDigitalZoom(false);
            screen->update();
        }
        if (hwnd == selected) {
            m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
            m_realTimeMonitor->onSlotSetPlayRate(0);
            m_realTimeMonitor->setProgressValue(0, 1);
        }
        common->ClearNoticedPlayTimes();
        break;
    default: break;
    }
    notice->Release();
}

// Takes a search reply page by page. A notice with records adds them to the window's list in
// m_recordMap and leaves the window waiting; a notice without records is the end of that window's
// search and closes it.
void PlaybackWidget::handleRecordSearchResult(DEVICENOTICE* notice)
{
    const int devId = notice->strDevId.toInt();
    // The notice counts channels from 0 and the bindings from 1: nChannel 3 is looked up as
    // channel 4.
    const int channel = notice->nChannel + 1;
    // The window waiting for this channel's reply; a reply no window waits for belongs
    // to an earlier search and is dropped.
    QMap<int, WindowBindInfo>::iterator waiting = m_windowBindMap.end();
    for (auto it = m_windowBindMap.begin(); it != m_windowBindMap.end(); ++it) {
        if (it->searchState != 1 && it->deviceId == devId && it->channel == channel) {
            waiting = it;
            break;
        }
    }
    if (waiting == m_windowBindMap.end()) {
        qDebug() << "A record-search reply of device" << devId << "channel" << channel << "that no window waits for";
        return;
    }
    const int window = waiting->wndIndex;
    const QString key = playbackkeys::makeWindowKey(devId, channel, window);
    if (notice->nCount > 0 && notice->pData) {
        // The records belong to the notice: copies are kept, the notice's block is left alone.
        const auto* records = static_cast<const RecordAttribute*>(notice->pData);
        QList<RecordAttribute>& list = m_recordMap[key];
        // The index of the page's first record; everything below it came with earlier pages and is
        // already laid out.
        const int before = list.size();
        for (int i = 0; i < notice->nCount; ++i) {
            RecordAttribute copy = records[i];
            // A recording that began before the searched range is cut to its start: with a search
            // from 00:00, one running since 23:50 of the day before is kept as starting at 00:00.
            if (copy.startTime < static_cast<int64_t>(m_searchCond.startTime))
                copy.startTime = m_searchCond.startTime;
            list.append(copy);
        }
        // Pointers are taken only now that the whole page is appended, because growing the list
        // may move its elements.
        QList<const RecordAttribute*> fresh;
        for (int i = before; i < list.size(); ++i)
            fresh.append(&list.at(i));
        const QDate from = QDateTime::fromSecsSinceEpoch(m_searchCond.startTime).date();
        const QDate to = QDateTime::fromSecsSinceEpoch(m_searchCond.stopTime).date();
        const QDate earliest = recordday::firstDayWithRecords(fresh, from, to);
        // The page lays out everything anew when no day is shown yet or when it brings an earlier
        // one. With the 5th shown, records of the 3rd move the time line to the 3rd, while records
        // of the 6th wait in m_recordMap until the operator pages there.
        if (!m_shownRecordDay.isValid() || (earliest.isValid() && earliest < m_shownRecordDay)) {
            onSlotRefreshPlaybackRecord();
            return;
        }
        // The shown day stays: only this window's row takes the page's recordings of it.
        const recordday::DayWindow day(m_shownRecordDay);
        QList<RecordAttribute*> onDay;
        for (int i = before; i < list.size(); ++i) {
            if (day.covers(list.at(i).startTime, list.at(i).endTime))
                onDay.append(&list[i]);
        }
        // A page without recordings on the shown day leaves the row and its notice as they are.
        if (!onDay.isEmpty()) {
            m_timeLineWidget->appendTimeLineRecord(window, onDay);
            m_realTimeMonitor->showNoticeMessage(window, 2, 0);
        }
        return;
    }
    waiting->searchState = 1;
    // onSlotSearchRecord sets the count to the number of channels, so with three channels the
    // third finished search stops the busy display. The comparison with 0 and the reset below also
    // cover a reply that ends when nothing is counted, so the value does not stay negative.
    if (--m_nPendingSearches <= 0) {
        m_bSearchStarted = false;
        m_busyWidget->stopBusy();
        m_nPendingSearches = 0;
    }
    CCommon::GetInstance()->CloseRecordSearch(devId, channel, 0);
    // The rows already hold what the pages brought; the records are laid out again only
    // while no day with records was found yet.
    if (!m_shownRecordDay.isValid())
        onSlotRefreshPlaybackRecord();
    // value() gives an empty list for a missing key, so a search that brought no page at all also
    // counts as one without records.
    m_realTimeMonitor->showNoticeMessage(window, 1, m_recordMap.value(key).size() < 1);
}

void PlaybackWidget::onResetQueryObject(int devId, int chanId, int bitstream)
{
    CCommon::GetInstance()->CloseRecordSearch(devId, chanId, bitstream);
}

// State 0 is ignored, a deletion clears the windows at once, and another state does so only if
// isDeviceOnline no longer confirms the device.
void PlaybackWidget::onSlotHandleDeviceOffline(int devId, int state)
{
    if (state == 0)
        return;
    // Only a device that went away clears its windows: deleted, or off line by the
    // data-logic library's own word. A changed name or a login of another kind does not.
    if (state != kDeviceDeleted && isDeviceOnline(devId))
        return;
    const intptr_t selected = m_realTimeMonitor->getWndHandle(0);
    // The loop runs over a copy of the keys and so stays valid whatever the resets and the slots
    // of the emitted signal do to m_windowBindMap.
    const QList<int> windows = m_windowBindMap.keys();
    for (int index : windows) {
        const WindowBindInfo entry = m_windowBindMap.value(index);
        int deviceId = 0, channel = 0, w = 0;
        if (!playbackkeys::parseWindowKey(entry.key, deviceId, channel, w) || deviceId != devId)
            continue;
        const intptr_t hwnd = m_realTimeMonitor->getWndHandle(entry.wndIndex);
        // With another tab in front the window keeps its binding and records; only the control bar
        // may change below.
        if (currentTab() == 0) {
            resetWindowScreen(entry.wndIndex);
            resetWindowBindInfomation(entry.wndIndex);
            emit resetTimeLineSearchLogInfo(entry.wndIndex);
        }
        if (hwnd == selected)
            m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
    }
}

// Resets the widget only; no stop is sent through the facade.
void PlaybackWidget::resetWindowScreen(int window)
{
    if (SingleScreen* screen = m_realTimeMonitor->getSingleScreen(window)) {
        screen->setPlayState(0);
        screen->setDigitalZoom(false);
        screen->setPlaybackPlaying(false);
    }
}
