/*
 * Holds one process-wide source and one store. The source pointer turns null when its object is
 * destroyed; the store pointer does not, so uninstall the store before destroying it.
 */
#include "hostservices/PlanViewSource.h"

#include <QPointer>

namespace {
QPointer<PlanViewSource> g_source;
PlanViewStore* g_store = nullptr;
}

PlanViewSource* PlanViewSource::installed()
{
    return g_source.data();
}

void PlanViewSource::install(PlanViewSource* source)
{
    g_source = source;
}

PlanViewStore* PlanViewStore::installed()
{
    return g_store;
}

void PlanViewStore::install(PlanViewStore* store)
{
    g_store = store;
}
