#include "EventPlanDataTransferStation.h"

namespace {
EventPlanDataTransferStation* instancePtr = nullptr;
}

EventPlanDataTransferStation* EventPlanDataTransferStation::getInstance()
{
    if (!instancePtr) {
        instancePtr = new EventPlanDataTransferStation();
    }
    return instancePtr;
}

void EventPlanDataTransferStation::destroyInstance()
{
    delete instancePtr;
    instancePtr = nullptr;
}

void EventPlanDataTransferStation::setPlanMap(const QMap<int, EventPlanChannelData>& map)
{
    QMutexLocker lock(&m_lock);
    m_planMap = map;
}

QMap<int, EventPlanChannelData> EventPlanDataTransferStation::planMap()
{
    QMutexLocker lock(&m_lock);
    return m_planMap;
}
