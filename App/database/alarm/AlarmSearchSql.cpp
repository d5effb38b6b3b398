#include "alarm/AlarmSearchSql.h"

#include "alarm/AlarmBlockSchema.h"
#include "alarm/EventDBInfo.h"
#include "SqlRecordText.h"

#include <QStringList>

namespace AlarmSearchSql {
namespace {

constexpr int kTypeHiddenByDefault = 5;

bool hasText(const char* field)
{
    return field[0] != '\0';
}

using SqlRecordText::text;

struct Conditions
{
    QStringList parts;
    QVariantList binds;

    void add(const QString& condition, const QVariant& value)
    {
        parts << condition;
        binds << value;
    }
    QString where() const { return parts.isEmpty() ? QString() : " where " + parts.join(" and "); }
};

bool isDeviceLevelType(int type)
{
    for (int t : kDeviceLevelTypes)
        if (t == type)
            return true;
    return false;
}

// Column references of the section and time conditions. Counts and exports may use the
// section index for them (an export is ordered by time, as the index is). Pages write
// them with SQLite's unary "+", which keeps a term out of index selection: without
// statistics the planner would take the section index for "marked = 0 and favorate = 0"
// (most of the table) and sort every match by id, where walking the ids downwards stops
// after one page.
struct Columns
{
    QString marked, favorate, alarmtime;
    explicit Columns(Kind kind)
    {
        const QString p = kind == Kind::Page ? QStringLiteral("+") : QString();
        marked = p + "marked";
        favorate = p + "favorate";
        alarmtime = p + "alarmtime";
    }
};

// The conditions shared by both sets of the union: result, time range and flags.
void addCommonConditions(const EventDBInfo& f, const Columns& col, Conditions& c)
{
    if (f.dealresult >= 0)
        c.add("dealresult = ?", f.dealresult);
    if (hasText(f.searchStart))
        c.add(col.alarmtime + " >= ?", text(f.searchStart));
    if (hasText(f.searchEnd))
        c.add(col.alarmtime + " <= ?", text(f.searchEnd));
    if (f.marked >= 0)
        c.add(col.marked + " = ?", f.marked);
    if (f.favorate >= 0)
        c.add(col.favorate + " = ?", f.favorate);
}

void addDeviceChannelGroup(const EventDBInfo& f, Conditions& c)
{
    if (f.filterCount <= 0 || !f.filterDevices || !f.filterChannels)
        return;
    const bool wholeDevice = isDeviceLevelType(f.alarmtype);
    QStringList pairs;
    for (int i = 0; i < f.filterCount; ++i) {
        if (f.filterDevices[i] <= 0)
            continue;
        c.binds << f.filterDevices[i];
        if (f.filterChannels[i] >= 0 && !wholeDevice) {
            // Stored channels are counted from 0.
            c.binds << f.filterChannels[i] - 1;
            pairs << "(dev = ? and chan = ?)";
        } else {
            pairs << "(dev = ?)";
        }
    }
    if (!pairs.isEmpty())
        c.parts << "(" + pairs.join(" or ") + ")";
}

// The type condition of a search of this kind.
void addTypeCondition(const EventDBInfo& f, Kind kind, Conditions& c)
{
    if (f.alarmtype > 0)
        c.add("alarmtype = ?", f.alarmtype);
    else if (kind != Kind::Export)
        c.add("alarmtype <> ?", kTypeHiddenByDefault);
}

Conditions mainConditions(const EventDBInfo& f, Kind kind, const Columns& col, IdRange range)
{
    Conditions c;
    if (range.high > 0) {
        c.add("id >= ?", range.low);
        c.add("id <= ?", range.high);
    }
    if (kind == Kind::Page && f.maxId > 0)
        c.add("id <= ?", f.maxId);
    else if (f.id > 0)
        c.add("id = ?", f.id);
    addDeviceChannelGroup(f, c);
    addTypeCondition(f, kind, c);
    if (f.alarmsubtype > 0)
        c.add("alarmsubtype = ?", f.alarmsubtype);
    if (f.alarmlevel > 0)
        c.add("alarmlevel = ?", f.alarmlevel);
    if (hasText(f.dealMan))
        c.add("deal_man = ?", text(f.dealMan));
    if (hasText(f.dealTime))
        c.add("deal_time = ?", text(f.dealTime));
    addCommonConditions(f, col, c);
    return c;
}

Conditions deviceLevelConditions(const EventDBInfo& f, const Columns& col)
{
    Conditions c;
    QStringList devs;
    for (int i = 0; i < f.filterCount; ++i) {
        if (f.filterDevices[i] > 0) {
            devs << "?";
            c.binds << f.filterDevices[i];
        }
    }
    c.parts << "dev in (" + devs.join(",") + ")";
    QStringList types;
    for (int t : kDeviceLevelTypes) {
        types << "?";
        c.binds << t;
    }
    c.parts << "alarmtype in (" + types.join(",") + ")";
    addCommonConditions(f, col, c);
    return c;
}

// The rows of the search, without ordering; `columns` is what each set selects.
Statement matchingRows(const EventDBInfo& f, Kind kind, const QString& columns, Kind planning,
                       IdRange range)
{
    const Columns col(planning);
    const Conditions main = mainConditions(f, kind, col, range);
    Statement s;
    s.sql = "select " + columns + " from table_alarm" + main.where();
    s.binds = main.binds;
    if (range.high <= 0 && usesDeviceLevelUnion(f)) {
        const Conditions second = deviceLevelConditions(f, col);
        s.sql += " union select " + columns + " from table_alarm" + second.where();
        s.binds += second.binds;
    }
    return s;
}

} // namespace

bool usesDeviceLevelUnion(const EventDBInfo& f)
{
    if (f.filterCount <= 0 || f.alarmtype != 0 || !f.filterDevices || !f.filterChannels)
        return false;
    for (int i = 0; i < f.filterCount; ++i)
        if (f.filterDevices[i] > 0)
            return true;
    return false;
}

Statement countStatement(const EventDBInfo& filter, Kind kind, IdRange range)
{
    // The union is over whole rows; id is the key, so a union of ids has the same members.
    // Within an id range the rows are walked by id, as a page is.
    Statement rows = matchingRows(filter, kind, "id", range.high > 0 ? Kind::Page : Kind::Count, range);
    rows.sql = "select count(*), max(id) from (" + rows.sql + ")";
    return rows;
}

Statement selectStatement(const EventDBInfo& filter, Kind kind, int offset, int limit, IdRange range)
{
    Statement s = matchingRows(filter, kind, "*", kind, range);
    s.sql += kind == Kind::Export ? " order by alarmtime desc" : " order by id desc";
    if (kind == Kind::Page && filter.maxId > 0 && limit > 0) {
        s.sql += " limit ? offset ?";
        s.binds << limit << qMax(0, offset);
    }
    return s;
}

bool countableByBlocks(const EventDBInfo& f, Kind kind)
{
    if (kind != Kind::Page && f.id > 0)
        return false;
    if (f.filterCount > 0 && f.filterDevices && f.filterChannels) {
        for (int i = 0; i < f.filterCount; ++i)
            if (f.filterDevices[i] > 0)
                return false;
    }
    return f.alarmsubtype <= 0 && f.alarmlevel <= 0 && !hasText(f.dealMan) && !hasText(f.dealTime);
}

Statement blockTallyStatement(const EventDBInfo& f, Kind kind)
{
    Statement s;
    const bool begins = hasText(f.searchStart);
    const bool ends = hasText(f.searchEnd);
    // Whether all, or none, of a block's matches lie in the time range, from the spans of
    // its combinations; a block that is neither is counted alarm by alarm.
    QString all = "1", none = "0";
    if (begins && ends) {
        all = "min(first_time) >= ? and max(last_time) <= ?";
        none = "max(last_time) < ? or min(first_time) > ?";
        s.binds << text(f.searchStart) << text(f.searchEnd) << text(f.searchStart) << text(f.searchEnd);
    } else if (begins) {
        all = "min(first_time) >= ?";
        none = "max(last_time) < ?";
        s.binds << text(f.searchStart) << text(f.searchStart);
    } else if (ends) {
        all = "max(last_time) <= ?";
        none = "min(first_time) > ?";
        s.binds << text(f.searchEnd) << text(f.searchEnd);
    }
    Conditions c;
    if (kind == Kind::Page && f.maxId > 0)
        c.add(QStringLiteral("block <= ?"), f.maxId >> AlarmBlockSchema::kBlockBits);
    addTypeCondition(f, kind, c);
    if (f.dealresult >= 0)
        c.add("dealresult = ?", f.dealresult);
    if (f.marked >= 0)
        c.add("marked = ?", f.marked);
    if (f.favorate >= 0)
        c.add("favorate = ?", f.favorate);
    s.sql = "select block, sum(n), coalesce(" + all + ", 0), coalesce(" + none + ", 0) from table_alarm_blocks"
            + c.where() + " group by block order by block desc";
    s.binds += c.binds;
    return s;
}

} // namespace AlarmSearchSql
