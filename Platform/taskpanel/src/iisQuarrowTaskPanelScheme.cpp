#include "iisQuarrowTaskPanelScheme.h"

namespace {
iisTaskPanelScheme* g_default = nullptr;
}

iisQuarrowTaskPanelScheme::iisQuarrowTaskPanelScheme() = default;

iisTaskPanelScheme* iisQuarrowTaskPanelScheme::defaultScheme()
{
    if (!g_default)
        g_default = new iisQuarrowTaskPanelScheme();
    return g_default;
}

void iisQuarrowTaskPanelScheme::unInstance()
{
    delete g_default;
    g_default = nullptr;
}
