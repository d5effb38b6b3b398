#pragma once

#include "LiveVideoWindow.h"

#include <QList>
#include <QObject>

// Knows every live-video window of the monitor pages and what each was asked to show, so
// that the windows of a device that logs in again restart its live video by themselves.
// Used on the GUI thread only.
class LiveScreenManager : public QObject
{
    Q_OBJECT

public:
    static LiveScreenManager* getInstance();
    static void destroyInstance();
    // The manager when it exists, without creating it.
    static LiveScreenManager* existingInstance();

    void addWindow(int number, ILiveVideoWindow* window);
    // A window that goes away leaves every list (and the play record of its handle stays
    // until its stop request removes it).
    void removeWindow(ILiveVideoWindow* window);
    void bindMonitor(int number, ILiveMonitorPage* page);
    ILiveMonitorPage* boundMonitor(int number) const
    {
        return number >= 1 && number <= 4 ? m_pages[number - 1] : nullptr;
    }
    int windowCount(int number) const { return number >= 1 && number <= 4 ? m_windows[number - 1].size() : 0; }
    PLAYDATA* addPlayRecord(intptr_t hWnd, int channel, int streamType, int deviceId, int groupId);
    void removePlayRecord(intptr_t hWnd);
    int playRecordCount() const { return m_playRecords.size(); }

public slots:
    void onSlotRecevieMsg(void* pMsg);

private:
    LiveScreenManager();
    ~LiveScreenManager() override;

    void restore(int deviceId);
    ILiveVideoWindow* findWindow(intptr_t hWnd, bool& pageClosed) const;

    QList<ILiveVideoWindow*> m_windows[4];
    ILiveVideoWindow* m_singleWindow = nullptr;
    ILiveMonitorPage* m_pages[4] = {nullptr, nullptr, nullptr, nullptr};
    QList<PLAYDATA*> m_playRecords;
};
