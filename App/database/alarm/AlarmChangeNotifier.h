#pragma once

struct EventDBInfo;

// What the alarm database tells the client core after an alarm's handling changed: the
// core updates its level statistics and announces the change to the pages.
class AlarmChangeNotifier
{
public:
    virtual ~AlarmChangeNotifier() = default;
    virtual void notifyEventChanged(EventDBInfo* record, bool levelRaised) = 0;
};
