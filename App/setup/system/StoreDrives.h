#pragma once
// The drives an event store may live on: mounted volumes that are valid, ready, writable
// and no pseudo file system, by their root paths in the order the system lists them.

#include <QStringList>

#include <functional>

namespace StoreDrives {

QStringList list();
#ifdef ORVANE_TEST_HOOKS
// Test seam: replaces the system's mount list.
void setSource(std::function<QStringList()> source);
#endif

} // namespace StoreDrives
