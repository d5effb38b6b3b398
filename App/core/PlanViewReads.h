#pragma once

#include "planview/PlanViewRecords.h"

#include <QList>

// The facade's reads of the plan-view database (db_viewplan.db), on the GUI thread.
namespace PlanViewReads {

// Every stored plan view in stored order.
QList<PlanViewRecord> readPlanViews();
// Copies the plan view into out; false, with out unchanged, when none has that id.
bool readPlanView(int planviewId, PlanViewRecord& out);
// The bindings of one plan view ordered by window. An id below 1 names no plan view and
// reads nothing (the database would answer it with the bindings of every plan view).
QList<ChannelBindRecord> readBindings(int planViewId);
// The bindings of every plan view ordered by window.
QList<ChannelBindRecord> readAllBindings();

}  // namespace PlanViewReads
