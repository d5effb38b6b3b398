#include "RestartRequest.h"

#include "CCommon.h"

void RestartRequest::request()
{
    emit CCommon::GetInstance()->signalAppReboot();
}
