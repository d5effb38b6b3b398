// The device-transport host. It will load the device plug-ins and turn their callbacks into
// the three callbacks of IDatarelay; until then it keeps the session and refuses every device
// operation with DATARELAY_ERR_NOT_SUPPORTED.
#pragma once

#include "IDatarelay.h"

#include <mutex>

class CDatarelayHost final : public IDatarelay {
public:
    int Init(DatarelayDeviceEventCallback deviceEvent, DatarelayAlarmDataCallback alarmData,
             DatarelayAlarmDataCallback alarmData2, DatarelayAlarmVideoCallback alarmVideo,
             void* user) override;
    int Uninit() override;

private:
    std::mutex m_mutex;
    bool m_initialised = false;
    DatarelayDeviceEventCallback m_deviceEvent = nullptr;
    DatarelayAlarmDataCallback m_alarmData = nullptr;
    DatarelayAlarmDataCallback m_alarmData2 = nullptr;
    DatarelayAlarmVideoCallback m_alarmVideo = nullptr;
    void* m_user = nullptr;
};
