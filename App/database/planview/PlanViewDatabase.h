#pragma once

#include "SqlConnection.h"
#include "planview/PlanViewRecords.h"

#include <QList>
#include <QObject>

// Saved window layouts in db_viewplan.db: the plan views, the channels bound to their
// windows and the layouts of their TV-wall virtual screens. Used from the GUI thread.
// What a modification does to the plan view's TV-wall screen rows.
struct PlanViewScreenChange
{
    enum Kind { Keep, DeleteAll, Modify };
    Kind kind = Keep;
    // Modify: the rows of filter.planViewId (and filter.tvSN when above 0) take the
    // layout of values (wndNum, row, col, cuspid).
    PlanViewScreenRecord filter;
    PlanViewScreenRecord values;
};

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

    // The plan-view editor's stores: each runs in one transaction and reports whether it
    // was committed; on any failure nothing of it stays.
    // A new plan view: its row and its bindings.
    bool storeNewPlanView(const PlanViewRecord& record, const QList<ChannelBindRecord>& bindings);
    // A modification: the row, the screen rows as screens says, the bindings replaced.
    bool storeModifiedPlanView(int planviewId, const PlanViewRecord& record, const PlanViewScreenChange& screens,
                               const QList<ChannelBindRecord>& bindings);
    // A deletion: the plan view's bindings, its row and its screen rows.
    bool deletePlanViewRows(int planviewId);

private:
    PlanViewDatabase();
    ~PlanViewDatabase() override;

    bool execute(const char* label, const QString& sql, const QVariantList& values);
    bool insertPlanViewRow(const PlanViewRecord& record);
    bool insertChannelBinds(const QList<ChannelBindRecord>& bindings);
    // Runs the statements of write inside one transaction: committed when write returns
    // true, rolled back otherwise.
    template <typename Write>
    bool inTransaction(const Write& write);

    SqlConnection m_db;
    static PlanViewDatabase* s_instance;
};
