#include "AlarmLinks.h"

namespace svc {

namespace {
AlarmLinks* g_links = nullptr;
}

AlarmLinks* AlarmLinks::instance()
{
    return g_links;
}

void AlarmLinks::setInstance(AlarmLinks* links)
{
    g_links = links;
}

} // namespace svc
