#pragma once

#include "alarm/AlarmSearchSql.h"

#include <QVector>

#include <functional>

class QSqlDatabase;
class QSqlQuery;
struct EventDBInfo;

// History searches answered through the alarm tally (AlarmBlockSchema) for the filters
// that AlarmSearchSql::countableByBlocks accepts. Results equal those of the plain
// statements: a block is taken from the tally only when all or none of its matches lie
// in the time range, and counted alarm by alarm (at most one block of ids) otherwise.
namespace AlarmBlockSearch {

struct BlockCount
{
    int block = 0;
    qint64 count = 0;
};

// Sees each statement before it runs (the benchmark replays them through the sqlite3
// tool); none by default.
#ifdef ORVANE_TEST_HOOKS
using StatementObserver = std::function<void(const AlarmSearchSql::Statement&)>;
void setStatementObserver(StatementObserver observer);
#endif

// The exact number of matches in each block that has any, newest block first. A page
// search (Kind::Page) stops at its id bound. False when a statement fails.
bool countByBlock(QSqlDatabase& db, const EventDBInfo& filter, AlarmSearchSql::Kind kind,
                  QVector<BlockCount>& blocks);

// The number of matches and the newest matching id (0 when none).
bool count(QSqlDatabase& db, const EventDBInfo& filter, AlarmSearchSql::Kind kind, qint64& matches,
           int& newestId);

// The matches at [offset, offset + limit) of the page order (id descending, at most the
// filter's maxId), newest first, each handed to `row` while its query stands on it.
// False when a statement fails.
bool page(QSqlDatabase& db, const EventDBInfo& filter, qint64 offset, int limit,
          const std::function<void(const QSqlQuery&)>& row);

} // namespace AlarmBlockSearch
