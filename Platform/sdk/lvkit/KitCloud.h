// The simulated cloud: the cloud file, what the control commands set, the call log and the
// state the account service and the things share.
//
// Cloud file keys (JSON object):
//   "app_key", "credential"      what the kit's start must be given
//   "accounts": [{"name", "auth_codes": [..], "entries": [device-list entries as the
//                 gateway answers them: nodeType, deviceName, productName, categoryName,
//                 iotId, status, ...]}]
//   "properties": {iotId: {property: {"value": ...}}}
//   "samples": {iotId: {"file": H.264 Annex B file, "fps": n, "audio": G.711 mu-law track
//                at 8000 Hz, sent in 40 ms frames, one before each picture}}, "default_sample": {...}
//   "flag_every": n              every n-th picture is followed by a flagged frame (0: none)
//   "recordings": {iotId: [{"FileName", "BeginTime", "EndTime", "Size", "Type"}]}
//   "alarm_state": {iotId: [{"Channel": n, "State": bool}]}
//   "pictures": {pictureId: {"pictureUrl", "thumbUrl"}}
//   "nvr_events": {recorder iotId: [eventList entries]}
#pragma once

#include <QJsonObject>

#include <map>
#include <mutex>
#include <string>

class IIotOaInitCallback;

namespace lvkit {

struct ControlState {
    int latencyMs = 0;
    bool silent = false;
    std::map<std::string, int> apiErrors; // path → code (0: failure handler)
    std::string intercomMode = "ok";
    bool sessionLost = false;
};

class KitCloud {
public:
    static KitCloud& Instance();

    QJsonObject Cloud();           // loaded on first use
    ControlState Control();
    void SetControl(const ControlState& state);
    void Reset();

    // The account index that is logged in, -1 for none.
    int LoggedAccount();
    void SetLoggedAccount(int index);
    QJsonObject Account(int index);
    // The index of the account that accepts the code, -1 for none.
    int AccountForCode(const std::string& authCode);

    bool SmartStarted();
    void SetSmartStarted(bool ok);
    IIotOaInitCallback* InitCallback();
    void SetInitCallback(IIotOaInitCallback* callback);

    // Switched alarm outputs, by iotId and channel.
    void SetAlarmOutput(const std::string& iotId, int channel, bool on);
    std::map<int, bool> AlarmOutputs(const std::string& iotId);

    void StartDriver(); // the control FIFO's reader, once

private:
    std::mutex m_mutex;
    bool m_loaded = false;
    QJsonObject m_cloud;
    ControlState m_control;
    int m_logged = -1;
    bool m_smart = false;
    IIotOaInitCallback* m_initCallback = nullptr;
    std::map<std::string, std::map<int, bool>> m_outputs;
    bool m_driver = false;
};

void CallLog(const std::string& text);
void KitLog(const std::string& text); // stderr, for refused lines and faults

// Notifications to a thing's observers (the control commands call these).
enum class Notice { Status, Event, Property };
bool NotifyThing(const std::string& iotId, Notice kind, const std::string& params);
void NotifyIntercomError();

} // namespace lvkit
