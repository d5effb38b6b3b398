#pragma once

#include <QString>

// The program's single-instance segment: its name, and the mark a settings page leaves in
// it just before it asks for a restart.
namespace InstanceSegment {

// "quarrow"; in a build with ORVANE_TEST_HOOKS, ORVANE_INSTANCE_KEY may name another
// (parallel program runs must not meet).
QString key();

// Writes "BBB" over the start of the segment, telling the instance that starts next that
// this one is about to end. False, with nothing written, when the segment cannot be
// attached; the restart goes ahead all the same.
bool markRestarting();

} // namespace InstanceSegment
