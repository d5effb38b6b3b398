#pragma once

#include "SqlConnection.h"
#include "planview/PlanViewRecords.h"

#include <QList>
#include <QObject>

// Saved window layouts in db_viewplan.db: the plan views, the channels bound to their
// windows and the layouts of their TV-wall virtual screens. Used from the GUI thread.
class PlanViewDatabase : public QObject
{
    Q_OBJECT

public:
    static PlanViewDatabase* instance();
    static void release();

    void createTables();

    void addPlanView(const PlanViewRecord& record);
    void modifyPlanView(int planviewId, const PlanViewRecord& record);
    void deletePlanView(int planviewId);
    void getPlanView(PlanViewRecord& out, int planviewId);
    void getPlanViews(int planviewId, QList<PlanViewRecord>& out);

    void addChannelBind(const ChannelBindRecord& record);
    void deleteChannelBindsByPlanView(int planViewId);
    void deleteChannelBindsByDevice(int deviceId);
    bool isDeviceBound(int deviceId);
    void getChannelBinds(int planViewId, QList<ChannelBindRecord>& out);

    void addPlanViewTvScreen(PlanViewScreenRecord record);
    // The array comes from new[]; the caller releases it with delete[].
    void getPlanViewTvScreen(PlanViewScreenRecord filter, PlanViewScreenRecord** out, int* count);
    void getPlanViewTvScreen(PlanViewScreenRecord& out, int planviewId, int tvSN, int vscreenId);
    void modifyPlanViewTvScreen(PlanViewScreenRecord filter, PlanViewScreenRecord values);
    void deletePlanViewTvScreen(PlanViewScreenRecord record);
    void delPlanViewTvScreenByPlanviewId(int planViewId);

private:
    PlanViewDatabase();
    ~PlanViewDatabase() override;

    bool execute(const char* label, const QString& sql, const QVariantList& values);

    SqlConnection m_db;
    static PlanViewDatabase* s_instance;
};
