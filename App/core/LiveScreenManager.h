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

    void addWindow(int number, ILiveVideoWindow* window);
    void bindMonitor(int number, ILiveMonitorPage* page);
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
