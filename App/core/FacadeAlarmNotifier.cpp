#include "FacadeAlarmNotifier.h"

#include "CCommon.h"

void FacadeAlarmNotifier::notifyEventChanged(EventDBInfo* record, bool levelRaised)
{
    CCommon::GetInstance()->NotifyEventUpdated(record, levelRaised);
}
