#include "CCommon.h"

void CCommon::GetPlanViewById(const int& /*planviewId*/, PlanViewRecord& /*out*/) {}

void CCommon::StartPlanView(int /*planViewId*/, int /*monitorIndex*/) {}

void CCommon::StopPlanView(int /*planViewId*/, int /*monitorIndex*/) {}
