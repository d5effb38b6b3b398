/*
 * Counts and pages an alarm search by id block instead of over the whole table. countByBlock()
 * takes the counts from the tally and recounts from the alarms those blocks the tally cannot
 * settle; count() adds them up, and page() uses them to find the block where its offset falls. The
 * tally statement must give the blocks newest first, because count() takes the newest id from the
 * first one and page() hands out rows in that order.
 */
#include "alarm/AlarmBlockSearch.h"

#include "alarm/AlarmBlockSchema.h"
#include "alarm/EventDBInfo.h"
#include "SqlDebug.h"

#include <QSqlQuery>
#include <QVariant>

namespace AlarmBlockSearch {
namespace {

using AlarmSearchSql::IdRange;
using AlarmSearchSql::Kind;
using AlarmSearchSql::Statement;

#ifdef ORVANE_TEST_HOOKS
StatementObserver& observer()
{
    static StatementObserver o;
    return o;
}
#endif

bool run(QSqlQuery& q, const Statement& s, const char* what)
{
#ifdef ORVANE_TEST_HOOKS
    if (observer())
        observer()(s);
#endif
    q.setForwardOnly(true);
    bool ok = q.prepare(s.sql);
    // Qt numbers positions from 0, so the binds must stand in the order of the statement's
    // placeholders.
    for (int i = 0; ok && i < s.binds.size(); ++i)
        q.bindValue(i, s.binds.at(i));
    if (!ok || !q.exec()) {
        SqlDebug::queryFailed(what, q);
        return false;
    }
    return true;
}

IdRange idsOf(int block)
{
    // Block 2 gives the ids 8192 to 12287.
    const int low = block << AlarmBlockSchema::kBlockBits;
    return {low, low + AlarmBlockSchema::kBlockSize - 1};
}

// Matches and newest match inside one block, alarm by alarm.
bool countInBlock(QSqlDatabase& db, const EventDBInfo& f, Kind kind, int block, qint64& matches, int& newest)
{
    QSqlQuery q(db);
    if (!run(q, AlarmSearchSql::countStatement(f, kind, idsOf(block)), "alarm block count") || !q.next())
        return false;
    matches = q.value(0).toLongLong();
    newest = q.value(1).toInt();
    return true;
}

} // namespace

#ifdef ORVANE_TEST_HOOKS
void setStatementObserver(StatementObserver o)
{
    observer() = std::move(o);
}
#endif

bool countByBlock(QSqlDatabase& db, const EventDBInfo& f, Kind kind, QVector<BlockCount>& blocks)
{
    blocks.clear();
    QVector<BlockCount> tallied;
    QVector<bool> exact;
    {
        // The inner scope ends this query before the blocks are counted one by one below.
        QSqlQuery q(db);
        if (!run(q, AlarmSearchSql::blockTallyStatement(f, kind), "alarm tally"))
            return false;
        // A maxId of 5000 lies in block 1, whose tally also covers the ids 5001 to 8191, so that
        // block has to be recounted. The bound applies to pages only, and 0 means none.
        const int boundBlock = f.maxId >> AlarmBlockSchema::kBlockBits;
        const bool bounded = kind == Kind::Page && f.maxId > 0;
        while (q.next()) {
            const int block = q.value(0).toInt();
            const bool all = q.value(2).toInt() != 0;
            const bool none = q.value(3).toInt() != 0;
            if (none)
                continue;
            // The block of the id bound holds alarms above it as well.
            const bool whole = all && !(bounded && block == boundBlock);
            // The count is final only for a block that matches as a whole; for the others it is a
            // placeholder that countInBlock() overwrites below.
            tallied.append({block, q.value(1).toLongLong()});
            exact.append(whole);
        }
    }
    for (int i = 0; i < tallied.size(); ++i) {
        BlockCount b = tallied.at(i);
        if (!exact.at(i)) {
            int newest = 0;
            if (!countInBlock(db, f, kind, b.block, b.count, newest))
                return false;
        }
        // A recount may find nothing. Leaving such a block out means that the first entry always
        // holds a match, which count() needs for its newest id.
        if (b.count > 0)
            blocks.append(b);
    }
    return true;
}

bool count(QSqlDatabase& db, const EventDBInfo& f, Kind kind, qint64& matches, int& newestId)
{
    matches = 0;
    newestId = 0;
    QVector<BlockCount> blocks;
    if (!countByBlock(db, f, kind, blocks))
        return false;
    for (const BlockCount& b : blocks)
        matches += b.count;
    // No match is a success, with both results left at 0.
    if (blocks.isEmpty())
        return true;
    qint64 inNewest = 0;
    // The tally holds no ids, so the newest block is read once more for its highest match; the
    // count from this read is not used.
    return countInBlock(db, f, kind, blocks.first().block, inNewest, newestId);
}

// With block counts of 10, 300 and 50, an offset of 25 and a limit of 300, the first block is
// passed over and leaves 15 to skip, the second gives 285 rows from its 16th match, and the third
// gives the last 15.
bool page(QSqlDatabase& db, const EventDBInfo& f, qint64 offset, int limit,
          const std::function<void(const QSqlQuery&)>& row)
{
    QVector<BlockCount> blocks;
    if (!countByBlock(db, f, Kind::Page, blocks))
        return false;
    qint64 skip = qMax<qint64>(0, offset);
    int wanted = limit;
    // Each block is read on its own, from its first wanted match: a page never walks the
    // matches before it, and a sparse search skips the blocks without matches.
    for (const BlockCount& b : blocks) {
        if (wanted <= 0)
            break;
        if (skip >= b.count) {
            skip -= b.count;
            continue;
        }
        const int take = int(qMin<qint64>(wanted, b.count - skip));
        QSqlQuery q(db);
        if (!run(q, AlarmSearchSql::selectStatement(f, Kind::Page, int(skip), take, idsOf(b.block)), "alarm block page"))
            return false;
        while (q.next()) {
            row(q);
            // Lowered per row read, not by take, so a block that yields fewer rows than counted is
            // made up from the next one.
            --wanted;
        }
        // The offset is used up in the first block read; later blocks start at their first match.
        skip = 0;
    }
    return true;
}

} // namespace AlarmBlockSearch
