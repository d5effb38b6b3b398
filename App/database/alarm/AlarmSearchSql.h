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

// Device-level alarm types (Disk Full, Disk Error, Device Offline): a search for channels
// of a device also finds them, whatever their channel.
inline constexpr int kDeviceLevelTypes[] = {20, 21, 22};

// Whether the search returns the union of the main set and the listed devices'
// device-level alarms.
bool usesDeviceLevelUnion(const EventDBInfo& filter);

// SELECT COUNT(*), MAX(id) over the alarms that a search of this kind returns.
Statement countStatement(const EventDBInfo& filter, Kind kind = Kind::Count);

// SELECT of every column, ordered for the kind. For Page with maxId > 0 and limit > 0
// the statement carries LIMIT and OFFSET.
Statement selectStatement(const EventDBInfo& filter, Kind kind, int offset = 0, int limit = 0);

} // namespace AlarmSearchSql
