/*
 * Keeps one process-wide services pointer, not owned. The static reads go through it on each call,
 * so a newly installed object takes effect at once.
 */
#include "hostservices/WidgetCoreServices.h"

namespace {
WidgetCoreServices* g_services = nullptr;
}

WidgetCoreServices* WidgetCoreServices::installed()
{
    return g_services;
}

void WidgetCoreServices::install(WidgetCoreServices* services)
{
    g_services = services;
}

int WidgetCoreServices::currentSysLang()
{
    return g_services ? g_services->sysLang() : 0;
}

int WidgetCoreServices::currentPlayProfile()
{
    return g_services ? g_services->playProfile() : 0;
}
