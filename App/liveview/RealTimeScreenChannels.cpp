// How channels get into the windows of a grid and how the grid reports and closes them.
#include "RealTimeScreen.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "DeviceRecords.h"
#include "GlobalDataCenter.h"
#include "SingleCtrlBar.h"
#include "SingleScreen.h"

#include <QDir>
#include <QThread>

void RealTimeScreen::doubleClickPlaySlot(PLAYDATA record)
{
    record.winIndex = m_selectedWnd;
    onSlotPlaydata(record, true);
}

void RealTimeScreen::pvPlay(PLAYDATA record, long recordTime, bool withRecord)
{
    const int i = m_selectedWnd;
    SingleScreen* w = getSingleScreen(i);
    if (!w || i < 1)
        return;
    record.hwd = w->getWndHandle();
    record.winIndex = i;
    applyStreamRule(record, w);
    if (w->getPlayState() == 1)
        return;
    closeWndWork(i, false);
    advanceSelection(i, w);
    if (openVideo(w, record) >= 0 && withRecord) {
        int live = 0, playback = 0, recording = 0, talk = 0;
        CCommon::GetInstance()->GetChannelState(record.deviceId, record.wayNum, 0, &live, &playback, &recording, &talk);
        if (recording < 1) {
            QString folder;
            GlobalDataCenter::getInstance()->getVideoFilePath(folder);
            QDir().mkpath(folder);
            CCommon::GetInstance()->StartRealRecord(record.wayNum, record.bitType, record.deviceId, folder,
                                                    static_cast<int>(recordTime), 0);
        }
    }
}

QList<ChannelRecord> RealTimeScreen::collectGroupChannels(int groupId)
{
    QList<ChannelRecord> out;
    GroupRecord group;
    if (!CDevManager::GetInstance()->GetGroupInfo(groupId, group))
        return out;
    for (auto it = group.channels.cbegin(); it != group.channels.cend(); ++it) {
        for (const ChannelRecord& c : it.value()) {
            if (c.style == 1)
                out.append(c);
        }
    }
    return out;
}

void RealTimeScreen::dragGroupPlaySlot(int s, int groupId)
{
    QList<ChannelRecord> channels = collectGroupChannels(groupId);
    if (channels.isEmpty())
        return;
    const int profile = GlobalDataCenter::getInstance()->getPlayProfile();
    auto recordFor = [this, profile](const ChannelRecord& c, SingleScreen* w, int group) {
        PLAYDATA pd;
        pd.hwd = w->getWndHandle();
        pd.bitType = profile;
        applyStreamRule(pd, w);
        pd.wayNum = c.waynum;
        pd.deviceId = c.myDevice;
        pd.winIndex = w->getIndex();
        pd.vscreenId = 0;
        pd.groupId = group;
        return pd;
    };
    if (m_planViewEditMode) {
        SingleScreen* w = getSingleScreen(s);
        if (!w)
            return;
        for (const ChannelRecord& c : channels) {
            const PLAYDATA pd = recordFor(c, w, c.myGroup);
            if (!w->isPlaying())
                openVideo(w, pd);
            w->addPlayData(pd);
            emit dragPlaySignal(pd);
        }
        return;
    }
    if (m_monitorId == 99) {
        SingleScreen* w = getSingleScreen(s);
        if (!w)
            return;
        const PLAYDATA pd = recordFor(channels.first(), w, channels.first().myGroup);
        if (!w->isPlaying())
            openVideo(w, pd);
        emit dragPlaySignal(pd);
        return;
    }
    int free = 0;
    for (int p = s - 1; p >= 0 && p < m_screenNum && p < m_screenList.size(); ++p) {
        if (!m_screenList[p]->isPlaying())
            ++free;
    }
    int c = channels.size();
    if (free < c && m_screenNum - free + c > 64) {
        while (!channels.isEmpty() && m_screenNum - free + channels.size() > 64)
            channels.removeLast();
        c = channels.size();
    }
    if (free < c) {
        const int t = m_screenNum - free + c;
        int n = 64;
        if (t <= 4) n = 4;
        else if (t <= 6) n = 6;
        else if (t <= 8) n = 8;
        else if (t == 9) n = 9;
        else if (t <= 16) n = 16;
        else if (t <= 25) n = 25;
        else if (t <= 36) n = 36;
        splitScreen(n);
    }
    emit signalScreenNumChanged(m_screenNum);
    for (int i = s; i <= m_screenNum && !channels.isEmpty(); ++i) {
        SingleScreen* w = nullptr;
        for (SingleScreen* x : m_screenList) {
            if (x->getIndex() == i)
                w = x;
        }
        if (!w || w->isPlaying() || w->getPlayState() == 1)
            continue;
        const PLAYDATA pd = recordFor(channels.takeFirst(), w, groupId);
        openVideo(w, pd);
    }
}

void RealTimeScreen::closePlaybackTimeSlot(int index)
{
    SingleScreen* w = getSingleScreen(index);
    if (!w)
        return;
    PLAYDATA pd = w->getPlayData();
    closeWndWork(index, false);
    if (m_polling) {
        w->setRotationAllowed(true);
        CCommon::GetInstance()->UpdateLiveWindowState(m_pageNo, index, 0);
    }
    if (pd.deviceId > 0 && pd.wayNum > 0)
        openVideo(w, pd);
}

void RealTimeScreen::closeAllVideoSlot()
{
    m_singleCtrlBar->resetButtons();
    if (m_runningPlanViewId == 0)
        m_polling = false;
    for (SingleScreen* w : m_screenList)
        w->setRotationAllowed(false);
    for (SingleScreen* w : m_screenList) {
        closeWndWork(w->getIndex(), false);
        if (w->getNoticeState() == SingleScreen::StreamInterrupt) {
            w->showNotice(SingleScreen::NoNotice, false);
            w->setNoticeState(SingleScreen::NoNotice);
        }
    }
    emit signalUpdatePollingStatus(false);
    stopResumeWorker();
}

void RealTimeScreen::getPlayState(int deviceId, int channel, QMap<int, E_CHANNEL_STATE>& map)
{
    // Asked synchronously by the device tree: a direct call on the GUI thread.
    Q_ASSERT(QThread::currentThread() == thread());
    for (SingleScreen* w : m_screenList) {
        if (w->getPlayState() == 0)
            continue;
        const PLAYDATA pd = w->getPlayData();
        if (pd.deviceId != deviceId || pd.wayNum != channel)
            continue;
        E_CHANNEL_STATE state = static_cast<E_CHANNEL_STATE>(1);
        if (w->isRecording())
            state = static_cast<E_CHANNEL_STATE>(4);
        else if (w->isTalkOn())
            state = static_cast<E_CHANNEL_STATE>(2);
        else if (w->isPlaying() && w->getPlayState() != 1)
            state = static_cast<E_CHANNEL_STATE>(3);
        map[w->getIndex()] = state;
    }
}

void RealTimeScreen::getPlayingWndMap(QMap<int, PLAYDATA>& map) const
{
    for (int p = 0; p < m_screenNum && p < m_screenList.size(); ++p) {
        SingleScreen* w = m_screenList[p];
        const PLAYDATA pd = w->getPlayData();
        map[w->getIndex()] = pd.wayNum > 0 ? pd : PLAYDATA();
    }
}

void RealTimeScreen::getWndPlayDataMap(QMap<int, QList<PLAYDATA>>& map) const
{
    for (SingleScreen* w : m_screenList) {
        QList<PLAYDATA> list;
        w->getPlayDataList(list);
        map[w->getIndex()] = list;
    }
}

void RealTimeScreen::clearAllPlayDataLists()
{
    for (SingleScreen* w : m_screenList)
        w->clearPlayDataList();
}
