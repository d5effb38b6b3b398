#include "DatarelayHost.h"

int CDatarelayHost::Init(DatarelayDeviceEventCallback deviceEvent, DatarelayAlarmDataCallback alarmData,
                         DatarelayAlarmDataCallback alarmData2, DatarelayAlarmVideoCallback alarmVideo,
                         void* user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deviceEvent = deviceEvent;
    m_alarmData = alarmData;
    m_alarmData2 = alarmData2;
    m_alarmVideo = alarmVideo;
    m_user = user;
    m_initialised = true;
    return DATARELAY_OK;
}

int CDatarelayHost::Uninit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_initialised)
        return DATARELAY_ERR_NOT_INITIALISED;
    m_deviceEvent = nullptr;
    m_alarmData = nullptr;
    m_alarmData2 = nullptr;
    m_alarmVideo = nullptr;
    m_user = nullptr;
    m_initialised = false;
    return DATARELAY_OK;
}
