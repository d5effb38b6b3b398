#include "ShellResources.h"

#include "resources/CoreResources.h"

#include <QtGlobal>

static void registerShellResources()
{
    Q_INIT_RESOURCE(shell);
    Q_INIT_RESOURCE(shell_title);
    Q_INIT_RESOURCE(shell_skins);
    Q_INIT_RESOURCE(shell_home);
}

namespace orvane {
void ensureShellResources()
{
    static const bool done = (ensureCoreResources(), registerShellResources(), true);
    (void)done;
}
} // namespace orvane
