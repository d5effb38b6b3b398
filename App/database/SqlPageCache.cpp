#include "SqlPageCache.h"

#ifdef ORVANE_TEST_HOOKS

#include <sqlite3.h>

namespace SqlPageCache {

int64_t bytes()
{
    // No page-cache buffer is configured, so every page comes from the heap and is counted as
    // overflow.
    sqlite3_int64 current = 0;
    sqlite3_int64 highest = 0;
    if (sqlite3_status64(SQLITE_STATUS_PAGECACHE_OVERFLOW, &current, &highest, 0) != SQLITE_OK)
        return -1;
    return current;
}

}  // namespace SqlPageCache

#endif
