#include "PtzResources.h"

#include "LiveViewResources.h"

#include <QtGlobal>

static void registerPtzResources()
{
    Q_INIT_RESOURCE(ptz);
}

namespace liveview {
void ensurePtzResources()
{
    static const bool done = (ensureResources(), registerPtzResources(), true);
    (void)done;
}
} // namespace liveview
