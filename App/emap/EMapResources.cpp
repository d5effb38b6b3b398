#include "EMapResources.h"

#include "resources/CoreResources.h"

#include <QtGlobal>

static void registerEmapResources()
{
    Q_INIT_RESOURCE(emap);
}

namespace emap {
void ensureResources()
{
    static const bool done = (orvane::ensureCoreResources(), registerEmapResources(), true);
    (void)done;
}
} // namespace emap
