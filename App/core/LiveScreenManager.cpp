#include "LiveScreenManager.h"

#include "CCommon.h"
#include "DeviceNotice.h"

namespace {
LiveScreenManager* instancePtr = nullptr;
constexpr int kSingleWindowNumber = 99;
}  // namespace

LiveScreenManager* LiveScreenManager::getInstance()
{
    if (!instancePtr) {
        instancePtr = new LiveScreenManager();
    }
    return instancePtr;
}

void LiveScreenManager::destroyInstance()
{
    delete instancePtr;
    instancePtr = nullptr;
}

LiveScreenManager* LiveScreenManager::existingInstance()
{
    return instancePtr;
}

void LiveScreenManager::removeWindow(ILiveVideoWindow* window)
{
    for (QList<ILiveVideoWindow*>& list : m_windows) {
        list.removeAll(window);
    }
    if (m_singleWindow == window) {
        m_singleWindow = nullptr;
    }
}

LiveScreenManager::LiveScreenManager()
{
    connect(CCommon::GetInstance(), &CCommon::signalDeviceNotice, this, &LiveScreenManager::onSlotRecevieMsg);
}

LiveScreenManager::~LiveScreenManager()
{
    qDeleteAll(m_playRecords);
}

void LiveScreenManager::addWindow(int number, ILiveVideoWindow* window)
{
    if (!window) {
        return;
    }
    if (number >= 1 && number <= 4) {
        m_windows[number - 1].append(window);
    } else if (number == kSingleWindowNumber) {
        m_singleWindow = window;
    }
}

void LiveScreenManager::bindMonitor(int number, ILiveMonitorPage* page)
{
    if (page && number >= 1 && number <= 4) {
        m_pages[number - 1] = page;
    }
}

PLAYDATA* LiveScreenManager::addPlayRecord(intptr_t hWnd, int channel, int streamType, int deviceId, int groupId)
{
    for (PLAYDATA* record : m_playRecords) {
        if (record->hwd == hWnd) {
            return record;
        }
    }
    auto* record = new PLAYDATA();
    record->hwd = hWnd;
    record->bitType = streamType;
    record->wayNum = channel;
    record->deviceId = deviceId;
    record->groupId = groupId;
    m_playRecords.append(record);
    return record;
}

void LiveScreenManager::removePlayRecord(intptr_t hWnd)
{
    for (int i = 0; i < m_playRecords.size(); ++i) {
        if (m_playRecords.at(i)->hwd == hWnd) {
            delete m_playRecords.takeAt(i);
            return;
        }
    }
}

void LiveScreenManager::onSlotRecevieMsg(void* pMsg)
{
    if (m_playRecords.isEmpty() || !pMsg) {
        return;
    }
    auto* notice = static_cast<DEVICENOTICE*>(pMsg);
    notice->AddRef();
    if (notice->nMsgId == LOT_DataCenter_LoginDevice && notice->nResult == 1) {
        restore(notice->strDevId.toInt());
    }
    notice->Release();
}

ILiveVideoWindow* LiveScreenManager::findWindow(intptr_t hWnd, bool& pageClosed) const
{
    pageClosed = false;
    for (int monitor = 0; monitor < 4; ++monitor) {
        for (ILiveVideoWindow* window : m_windows[monitor]) {
            if (window->getWndHandle() == hWnd) {
                pageClosed = m_pages[monitor] && m_pages[monitor]->isClosed();
                return window;
            }
        }
    }
    if (m_singleWindow && m_singleWindow->getWndHandle() == hWnd) {
        return m_singleWindow;
    }
    return nullptr;
}

void LiveScreenManager::restore(int deviceId)
{
    // Only this device's records are taken out; the other devices' records stay, so a
    // window of another device can still restart at its own device's next login.
    QList<PLAYDATA*> taken;
    for (int i = m_playRecords.size() - 1; i >= 0; --i) {
        if (m_playRecords.at(i)->deviceId == deviceId) {
            taken.prepend(m_playRecords.takeAt(i));
        }
    }
    CCommon* common = CCommon::GetInstance();
    for (PLAYDATA* record : taken) {
        bool pageClosed = false;
        ILiveVideoWindow* window = findWindow(record->hwd, pageClosed);
        if (!window || pageClosed || window->isPlaying()) {
            continue;
        }
        window->setPlayState(1);
        window->setLivePlaying(true);
        window->setPlayData(*record);
        common->StartRealPlay(record->hwd, record->bitType, record->wayNum, record->deviceId, 0,
                              record->groupId);
    }
    qDeleteAll(taken);
}
