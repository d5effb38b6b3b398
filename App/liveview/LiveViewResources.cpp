#include "LiveViewResources.h"

#include "resources/CoreResources.h"

#include <QtGlobal>

static void registerLiveViewResources()
{
    Q_INIT_RESOURCE(liveview);
    Q_INIT_RESOURCE(playctrlbar);
}

namespace liveview {
void ensureResources()
{
    static const bool done = (orvane::ensureCoreResources(), registerLiveViewResources(), true);
    (void)done;
}
} // namespace liveview
