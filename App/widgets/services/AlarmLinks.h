#pragma once

#include "RegistryRecords.h"

#include <QList>

// What the alarm push window needs of the client core's alarm subscriptions: the channels
// linked to one kind of alarm on one device channel. The core registers its implementation
// with setInstance(); until then no alarm has linked channels.
namespace svc {

class AlarmLinks
{
public:
    virtual ~AlarmLinks() = default;
    // The linked channels (empty when no link exists); read under the manager's lock.
    virtual QList<ChannelRecord> linkVideos(int alarmType, int deviceId, int channel) const = 0;

    // The links in use, or null.
    static AlarmLinks* instance();
    static void setInstance(AlarmLinks* links);
};

// The fields of the alarm record (the shell's EventDBInfo) that the push window reads.
struct EventDBInfo
{
    int alarmtype = 0;
    int alarmsubtype = 0; // the alarm's own type code
    int alarmlevel = 0;
    int dev = 0;          // device id
    int chan = 0;         // channel, counted from 1
};

} // namespace svc
