#pragma once

#include "alarm/AlarmChangeNotifier.h"

// Tells the facade about every stored alarm the event database updated, so that the level
// counters and the event pages follow. The main window hands one to the event database at
// start-up.
class FacadeAlarmNotifier final : public AlarmChangeNotifier
{
public:
    void notifyEventChanged(EventDBInfo* record, bool levelRaised) override;
};
