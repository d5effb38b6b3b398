#include "CruiseTimer.h"

CruiseTimer::CruiseTimer(QObject* parent) : QTimer(parent)
{
    connect(this, &QTimer::timeout, this, &CruiseTimer::timeoutSlot);
}
