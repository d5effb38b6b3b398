// Clearing the windows' results and bindings, and the page's reset.
#include "PlaybackWidget.h"

#include "DeviceVideoWidget.h"
#include "LocalInfoWidget.h"
#include "LocalVideoWidget.h"
#include "PlaybackKeys.h"
#include "RealTimeMonitor.h"
#include "VqTimeLineWidget.h"
#include "tabwidget/TabWidget.h"

// A number below 1 clears every window's records and bindings, and the shown day becomes invalid,
// so that the next records choose a day afresh. A window number removes only that window's
// records; its binding stays in m_windowBindMap.
void PlaybackWidget::resetWindowBindInfomation(int winId)
{
    if (winId < 1) {
        m_recordMap.clear();
        m_shownRecordDay = QDate();
        resetWindowNoticeInfomation();
        m_windowBindMap.clear();
        emit resetTimeLineSearchLogInfo(0);
        return;
    }
    if (!m_windowBindMap.contains(winId))
        return;
    // The records are stored under the binding's key, so the binding has to be read first; an
    // unbound window has left above.
    m_recordMap.remove(m_windowBindMap.value(winId).key);
    m_realTimeMonitor->showNoticeMessage(winId, 2, 0);
    emit resetTimeLineSearchLogInfo(winId);
}

void PlaybackWidget::resetWindowNoticeInfomation()
{
    for (int i = 1; i <= m_realTimeMonitor->getScreenNum(); ++i)
        m_realTimeMonitor->showNoticeMessage(i, 2, 0);
}

void PlaybackWidget::resetLocalSearchInfomation() { m_localInfoWidget->clearTable(); }

void PlaybackWidget::onSlotResetTimelineHistory()
{
    // Stopping comes first because it needs the bindings that the next call clears.
    onSlotStopAllWndVideoPlaying();
    resetWindowBindInfomation(0);
}

// Gives the existing bindings the stream flag that fits the new grid. No playback is restarted
// here, so a running one stays on the stream it was opened with.
void PlaybackWidget::slotWndNumChanged(int count)
{
    const int flag = playbackkeys::subStreamFlag(count, m_nSwitchStreamWndNumber);
    for (WindowBindInfo& bind : m_windowBindMap)
        bind.streamType = flag;
}

void PlaybackWidget::resetProgressBar()
{
    if (currentTab() == 0)
        m_realTimeMonitor->setProgressValue(0, 0);
}

// Brings the page back to four windows with the first one selected. Only a nonzero stopAll also
// stops the playbacks and drops results and bindings, again in the order stop, then clear.
void PlaybackWidget::resetPage(int stopAll)
{
    m_nPendingSearches = 0;
    if (stopAll) {
        onSlotStopAllWndVideoPlaying();
        resetWindowBindInfomation(0);
        m_localInfoWidget->clearTable();
        resetWindowNoticeInfomation();
    }
    m_realTimeMonitor->resetBackgroundPictures();
    m_realTimeMonitor->splitScreen(4);
    m_realTimeMonitor->setSelectedWnd(1);
    // The selected window and the selected row carry the same number and are set together.
    m_timeLineWidget->selectRow(1);
    m_timeLineWidget->resetZoom();
    m_realTimeMonitor->onSlotSetPlayRate(0);
    m_realTimeMonitor->setPlaybackCtrlState(false, false, false);
    m_deviceVideoWidget->resetConditions();
    m_localVideoWidget->resetConditions();
    m_bCutMode = false;
    m_timeLineWidget->setCutMode(false);
    m_timeLineWidget->resetCutState();
}

void PlaybackWidget::onSlotShowPlayWidgetControlBar()
{
    m_realTimeMonitor->resetBackgroundPictures();
    m_localInfoWidget->clearTable();
    m_realTimeMonitor->setPlayWidgetControlBarVisible(true, currentTab());
}

void PlaybackWidget::onSlotTimeoutHideNoticeMessage()
{
    m_realTimeMonitor->showNoticeMessage(m_realTimeMonitor->getSelectedWnd(), 2, 0);
}
