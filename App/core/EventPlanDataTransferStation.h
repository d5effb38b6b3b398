#pragma once

#include "EventPlanRecords.h"

#include <QMap>
#include <QMutex>
#include <QObject>

// Where the event-plan editor finds the subscriptions it edits: the store hands it a
// fresh copy each time the editor page opens.
class EventPlanDataTransferStation : public QObject
{
    Q_OBJECT

public:
    static EventPlanDataTransferStation* getInstance();
    static void destroyInstance();

    // Replaces the held map (channel key to subscribed channel).
    void setPlanMap(const QMap<int, EventPlanChannelData>& map);
    QMap<int, EventPlanChannelData> planMap();

private:
    EventPlanDataTransferStation() = default;
    ~EventPlanDataTransferStation() override = default;

    QMutex m_lock;
    QMap<int, EventPlanChannelData> m_planMap;
};
