#include "StoredSplit.h"

#include "split/SqlWndSplitDatabase.h"

namespace planconfig {

bool readStoredSplit(int page, int splitId, WndSplit& out)
{
    WndSplit key;
    key.page = page;
    key.pid = splitId;
    WndSplit* found = nullptr;
    int count = 0;
    SqlWndSplitDatabase* db = SqlWndSplitDatabase::instance();
    db->queryWndSplits(key, &found, &count);
    const bool stored = found && count > 0;
    if (stored)
        out = found[0];
    db->freeWndSplits(found, count);
    return stored;
}

} // namespace planconfig
