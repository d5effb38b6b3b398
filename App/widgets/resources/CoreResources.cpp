#include "CoreResources.h"

#include <QtGlobal>

static void registerCoreResources()
{
    Q_INIT_RESOURCE(widgets_core);
}

namespace orvane {
void ensureCoreResources()
{
    static const bool done = (registerCoreResources(), true);
    (void)done;
}
} // namespace orvane
