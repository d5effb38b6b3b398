#pragma once

#include <cstddef>

// One recorded-file descriptor as the records carry it: in byExtra, and one after the
// other in the list a record search hands back.
constexpr std::size_t kRecordFileBytes = 616;
