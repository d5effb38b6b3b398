#pragma once

#include "hostservices/PlanViewInfo.h"

#include <QList>
#include <QObject>

// What the plan-view list needs of the client core: the plan-view cache and the signals
// by which the core announces changes to it. The core's facade object derives from this
// class (so the signals keep their names on it) and installs itself at start-up.
class PlanViewSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Copies of every cached plan view, in cache order.
    virtual QList<PlanViewInfo> planViewList() const = 0;
    // Copies the cached plan view with that planviewId into out and returns true; false
    // with out unchanged when the cache has none.
    virtual bool planViewById(int planviewId, PlanViewInfo& out) const = 0;
    // Overwrites the cached plan view with that planviewId; nothing when none matches.
    virtual void modifyPlanView(int planviewId, const PlanViewInfo& rec) = 0;

    static PlanViewSource* installed();
    static void install(PlanViewSource* source);

signals:
    void delPlanViewSignal(int planViewId);
    void addNewViewSuccessSignal(int planViewId);
    void modifyPlanviewSuccessSignal(int planViewId);
    void planviewCheckStateSignal(int planViewId, int state);
    void signalTvWallEnable();
};

// What the plan-view list needs of the client persistence: writing a changed plan view
// back to the plan-view table. The persistence layer's plan-view database implements it.
class PlanViewStore
{
public:
    virtual ~PlanViewStore() = default;
    // Updates the stored row with that planviewId from rec.
    virtual void modifyStoredPlanView(int planviewId, const PlanViewInfo& rec) = 0;

    static PlanViewStore* installed();
    static void install(PlanViewStore* store);
};
