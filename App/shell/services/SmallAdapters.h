#pragma once

#include "hostservices/PlanViewSource.h"
#include "hostservices/WidgetCoreServices.h"
#include "services/AlarmLinks.h"

// The widget library's smaller views of the program: the settings (GlobalDataCenter), the
// channels linked to an alarm (AlarmSubscribeManage), the plan-view cache of the facade and
// the plan-view table.
class SettingsAdapter final : public WidgetCoreServices
{
public:
    int sysLang() const override;
    int playProfile() const override;
};

class AlarmLinksAdapter final : public svc::AlarmLinks
{
public:
    QList<svc::ChannelRecord> linkVideos(int alarmType, int deviceId, int channel) const override;
};

class PlanViewSourceAdapter final : public PlanViewSource
{
    Q_OBJECT
public:
    explicit PlanViewSourceAdapter(QObject* parent = nullptr);
    QList<PlanViewInfo> planViewList() const override;
    bool planViewById(int planviewId, PlanViewInfo& out) const override;
    void modifyPlanView(int planviewId, const PlanViewInfo& rec) override;
};

class PlanViewStoreAdapter final : public PlanViewStore
{
public:
    void modifyStoredPlanView(int planviewId, const PlanViewInfo& rec) override;
};
