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

// The home page's e-map tiles are drawn before the page is built: the pictures are there
// from the start of the program.
static void registerAtStart()
{
    emap::ensureResources();
}
Q_CONSTRUCTOR_FUNCTION(registerAtStart)
