#pragma once

#include <cstdint>

// The bytes SQLite's page caches hold right now, over every connection of the process (the
// program's own and Qt's driver's share the one system library). Each cache stops growing at
// its connection's cache size, so this part of the heap grows with the databases only until
// then, whatever is stored.
// A figure for the program runs only (ORVANE_TEST_HOOKS).
#ifdef ORVANE_TEST_HOOKS
namespace SqlPageCache {

int64_t bytes();

}  // namespace SqlPageCache
#endif
