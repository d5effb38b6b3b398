#pragma once

#include "split/WndSplitRecords.h"

namespace planconfig {

// The first custom split stored for the grid owner page and split id, with its cells;
// false (and out left empty) when there is none.
bool readStoredSplit(int page, int splitId, WndSplit& out);

} // namespace planconfig
