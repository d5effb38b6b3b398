/*
 * Registers the widgets_input resource table.
 */
#include "hostservices/InputResources.h"

#include <QtGlobal>

static void registerInputWidgetResources()
{
    Q_INIT_RESOURCE(widgets_input);
}

void ensureInputWidgetResources()
{
    // The static's initialiser runs on the first call only; later calls cost nothing.
    static const bool registered = (registerInputWidgetResources(), true);
    (void)registered;
}
