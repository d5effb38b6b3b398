#pragma once

#include "CCommon.h"

#include <QMutexLocker>
#include <QTimer>

// What the tests read and set inside the facade that no caller of the program may.
class CCommonTestAccess
{
public:
    // The account service's port is fixed in the program; tests answer on a free one.
    static void setSaasPort(CCommon& common, int port) { common.saasPort = port; }
    static QString saasToken(const CCommon& common) { return common.saasToken; }
    static void setSaasToken(CCommon& common, const QString& token) { common.saasToken = token; }

    static PlanViewRecord editPlanView(CCommon& common)
    {
        QMutexLocker lock(&common.editLock);
        return common.editPlanView;
    }
    static int previewPlanViewId(CCommon& common)
    {
        QMutexLocker lock(&common.editLock);
        return common.previewPlanViewId;
    }
    static bool previewTimerActive(const CCommon& common) { return common.previewTimer->isActive(); }
    static int monitorPlanViewId(const CCommon& common, int monitor) { return common.monitorPlanViewIds[monitor]; }
    static PlanViewRecord monitorPlanView(const CCommon& common, int monitor)
    {
        return common.monitorPlanViews[monitor];
    }
};
