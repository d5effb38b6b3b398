// Paging through the days of a search, and the playback of a plan view's channels.
#include "PlaybackWidget.h"

#include "DeviceVideoWidget.h"
#include "PlaybackKeys.h"
#include "PlaybackNotice.h"
#include "RealTimeMonitor.h"
#include "RecordSegment.h"
#include "VqTimeLineWidget.h"
#include "busy/BusyWidget.h"
#include "planview/PlanViewDatabase.h"
#include "planview/PlanViewRecords.h"

#include <QDebug>
#include <QSet>

// Moves the shown day one forward within the last search and lays it out again from m_recordMap;
// no new search goes to a device. On the date of the search's stop time it returns before the time
// line, the marks or the playback are touched.
void PlaybackWidget::onSlotPageNextDay()
{
    const QDateTime stop = QDateTime::fromSecsSinceEpoch(m_searchCond.stopTime);
    if (m_searchDay.date() >= stop.date())
        return;
    emit resetTimeLineSearchLogInfo(0);
    m_timeLineWidget->setMarkMode(false);
    m_searchDay = m_searchDay.addDays(1);
    // m_searchDay carries a time of day as well, so the step can overshoot the range. With a
    // search from the 1st 08:00 to the 3rd 06:00, the 2nd 08:00 plus one day is the 3rd 08:00 and
    // is pulled back to 06:00.
    if (m_searchDay >= stop)
        m_searchDay = stop;
    m_timeLineWidget->setDayText(m_searchDay.toString(QStringLiteral("yyyy-MM-dd")));
    distributeDayRecords(m_searchDay.date(), false);
    onSlotStopAllWndVideoPlaying();
}

void PlaybackWidget::onSlotPagePrevDay()
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(m_searchCond.startTime);
    if (m_searchDay.date() <= start.date()) {
        qDebug() << "The time line already shows the first day of the search";
        return;
    }
    emit resetTimeLineSearchLogInfo(0);
    m_timeLineWidget->setMarkMode(false);
    m_searchDay = m_searchDay.addDays(-1);
    // The same limit at the lower end: coming back from the 3rd 06:00 the steps are the 2nd 06:00
    // and the 1st 06:00, and the latter is raised to a start of 08:00.
    if (start >= m_searchDay)
        m_searchDay = start;
    m_timeLineWidget->setDayText(m_searchDay.toString(QStringLiteral("yyyy-MM-dd")));
    distributeDayRecords(m_searchDay.date(), false);
    onSlotStopAllWndVideoPlaying();
}

// Sorts one day's records from m_recordMap into a list per window and sends each list in its own
// signal. With showNotices true, as after a search reply, the windows' notices are updated; with
// false, as when paging, the marks are read again for the new day.
void PlaybackWidget::distributeDayRecords(const QDate& day, bool showNotices)
{
    m_shownRecordDay = day;
    const recordday::DayWindow dayBounds(day);
    QMap<int, QList<RecordAttribute*>> perWindow;
    for (auto it = m_recordMap.begin(); it != m_recordMap.end(); ++it) {
        int deviceId = 0, channel = 0, window = 0;
        if (!playbackkeys::parseWindowKey(it.key(), deviceId, channel, window))
            continue;
        if (!showNotices)
            refreshMarks(window, deviceId, channel, QDateTime(day, QTime(0, 0)));
        // operator[] creates the entry even if no record falls on this day, so the window still
        // gets a signal, with an empty list.
        QList<RecordAttribute*>& list = perWindow[window];
        for (RecordAttribute& r : it.value()) {
            // A recording across midnight belongs to both days it covers.
            if (dayBounds.covers(r.startTime, r.endTime))
                list.append(&r);
        }
        if (showNotices)
            m_realTimeMonitor->showNoticeMessage(window, list.isEmpty() ? 1 : 2, list.isEmpty());
    }
    for (auto it = perWindow.begin(); it != perWindow.end(); ++it)
        emit refreshPlaybackRecord(it.key(), it.value());
}

// Only arranges the grid for the plan view's number of windows; no search starts here. A view
// without a record, or with a window number of 0 or less, leaves the grid alone.
void PlaybackWidget::onSlotCurrentSelectPlanviewId(int viewId)
{
    QList<PlanViewRecord> views;
    PlanViewDatabase::instance()->getPlanViews(viewId, views);
    if (views.isEmpty() || views.first().wndNum <= 0)
        return;
    m_realTimeMonitor->splitScreen(views.first().wndNum);
    m_realTimeMonitor->setSelectedWnd(1);
    m_timeLineWidget->selectRow(1);
}

void PlaybackWidget::onSlotPlanviewDoubleClicked(QString viewIdType)
{
    // The last character is the type and the first six are the id: "0000423" gives type 3 and id
    // 42.
    const int type = viewIdType.right(1).toInt();
    const int id = viewIdType.left(6).toInt();
    if (type != 3)
        return;
    qDebug() << "PlaybackWidget::onSlotPlanviewDoubleClicked----" << viewIdType << id;
    QList<ChannelBindRecord> binds;
    PlanViewDatabase::instance()->getChannelBinds(id, binds);
    if (binds.isEmpty()) {
        emit resetTimeLineSearchLogInfo(0);
        playbacknotice::show(tr("No channels found!"));
        return;
    }
    m_busyWidget->startBusy(15000);
    QList<ChannelBindRecord> kept;
    QSet<int> windows;
    QSet<QPair<int, int>> channels;
    for (const ChannelBindRecord& b : binds) {
        // The first bind wins and a later one that repeats its window or its channel is dropped.
        // Bindings are stored by window and replies are matched by device and channel, so a
        // repeated one could not be told apart.
        if (windows.contains(b.wndIndex) || channels.contains(qMakePair(b.deviceId, b.waynum)))
            continue;
        windows.insert(b.wndIndex);
        channels.insert(qMakePair(b.deviceId, b.waynum));
        kept.append(b);
    }
    m_timeLineWidget->setMarkMode(false);
    // The stop must come before the reset: it finds the playing windows through m_windowBindMap,
    // which the reset empties.
    onSlotStopAllWndVideoPlaying();
    resetWindowBindInfomation(0);
    // Four kept channels still give 0; the fifth switches them all to 1.
    const int streamType = kept.size() > 4 ? 1 : 0;
    for (const ChannelBindRecord& b : kept) {
        QVariant v;
        m_deviceVideoWidget->buildSearchCond(v);
        RecordSearchCond cond = searchcond::fromVariant(v);
        // searchWindowRecord returns without searching for another type than 1.
        cond.searchType = 1;
        cond.winIndex = b.wndIndex;
        cond.deviceId = b.deviceId;
        cond.wayNum = b.waynum;
        searchWindowRecord(searchcond::toVariant(cond), streamType);
    }
}
