#pragma once

#include <QString>
#include <QVariantList>

struct EventDBInfo;

// Builds the statements of the alarm searches from an EventDBInfo filter. Every value
// travels as a bound parameter (positional, in the order of `binds`); the text holds only
// column names, operators and placeholders.
namespace AlarmSearchSql {

enum class Kind { Count, Page, Export };

struct Statement
{
    QString sql;
    QVariantList binds;
};

// Ids from low to high, both included; high 0: no range.
struct IdRange
{
    int low = 0;
    int high = 0;
};

// Device-level alarm types (Disk Full, Disk Error, Device Offline): a search for channels
// of a device also finds them, whatever their channel.
inline constexpr int kDeviceLevelTypes[] = {20, 21, 22};

// Whether the search returns the union of the main set and the listed devices'
// device-level alarms.
bool usesDeviceLevelUnion(const EventDBInfo& filter);

// SELECT COUNT(*), MAX(id) over the alarms that a search of this kind returns, within
// the id range when one is given.
Statement countStatement(const EventDBInfo& filter, Kind kind = Kind::Count, IdRange range = {});

// SELECT of every column, ordered for the kind. For Page with maxId > 0 and limit > 0
// the statement carries LIMIT and OFFSET.
Statement selectStatement(const EventDBInfo& filter, Kind kind, int offset = 0, int limit = 0,
                          IdRange range = {});

// Whether the alarm tally (AlarmBlockSchema) can count this search: it filters on nothing
// but time, flags, type and result (no single id, device, subtype, level or handler).
bool countableByBlocks(const EventDBInfo& filter, Kind kind);

// Over the tally, per block holding matches of the filter's flags, type and result,
// newest block first: block, their number, whether all of them lie in the filter's time
// range (1/0) and whether none does (1/0). A page search leaves out the blocks above its
// id bound. Only for filters that countableByBlocks accepts.
Statement blockTallyStatement(const EventDBInfo& filter, Kind kind);

} // namespace AlarmSearchSql
