#pragma once

#include <QString>

// One channel linked to an alarm, as the core's alarm subscription keeps it (a row of the
// LinkVideo table). The push details pane reads the group id, device id and channel number.
struct LinkVideoRecord {
    int groupId = 0;
    QString name;
    int deviceId = 0;
    int channel = 0; // channel number, counted from 1
    int reserved = 0;
    bool liveEnabled = false;
    bool recordEnabled = false;
    int recordTime = 0;
};
