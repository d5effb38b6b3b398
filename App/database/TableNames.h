#pragma once

#include <QString>

// The names of the tables in the program's database files, each in one place. Stored files
// and configuration archives carry these words, so a name never changes; a create statement
// names its table by %1, and code that names a whole table takes the name from here.
namespace TableNames {

// db_log.db
inline constexpr char table_log[] = "table_log";
inline constexpr char table_role[] = "table_role";
inline constexpr char table_user[] = "table_user";
inline constexpr char table_chanright[] = "table_chanright";
inline constexpr char table_download[] = "table_download";
inline constexpr char table_mark[] = "table_mark";
inline constexpr char table_searchlog[] = "table_searchlog";
inline constexpr char table_keep[] = "table_keep";

// db_device.db
inline constexpr char GroupTable[] = "GroupTable";
inline constexpr char DeviceTable[] = "DeviceTable";
inline constexpr char ChannelTable[] = "ChannelTable";
inline constexpr char NvdNodeTable[] = "NvdNodeTable";

// db_alarm.db
inline constexpr char table_alarm[] = "table_alarm";
inline constexpr char table_alarm_media[] = "table_alarm_media";

// db_subscribe.db
inline constexpr char AlarmSubscribe[] = "AlarmSubscribe";
inline constexpr char AlarmParameter[] = "AlarmParameter";
inline constexpr char LinkVideo[] = "LinkVideo";

// db_eventplan.db
inline constexpr char EventPlan[] = "EventPlan";
inline constexpr char EPChannel[] = "EPChannel";
inline constexpr char EPLinkChannel[] = "EPLinkChannel";
inline constexpr char EPLinkSlave[] = "EPLinkSlave";
inline constexpr char EPLinkTv[] = "EPLinkTv";

// db_viewplan.db
inline constexpr char PlanViewTable[] = "PlanViewTable";
inline constexpr char ChannelBindTable[] = "ChannelBindTable";
inline constexpr char PlanViewScreenTable[] = "PlanViewScreenTable";

// the preset database
inline constexpr char PresetPointTable[] = "PresetPointTable";
inline constexpr char PresetPointBindTable[] = "PresetPointBindTable";
inline constexpr char CruisePathTable[] = "CruisePathTable";

// the PTZ track database
inline constexpr char LocusTable[] = "LocusTable";

// the window-split database
inline constexpr char table_wndsplit[] = "table_wndsplit";
inline constexpr char table_wndsplitdetail[] = "table_wndsplitdetail";

// the visitor database
inline constexpr char table_person[] = "table_person";
inline constexpr char vistorInfoTable[] = "vistorInfoTable";
inline constexpr char orgtable[] = "orgtable";

// db_emap.db
inline constexpr char table_emap[] = "table_emap";
inline constexpr char table_emap_device[] = "table_emap_device";

// basedata.db
inline constexpr char emailconfig[] = "emailconfig";

// db_tvwall.db
inline constexpr char tvwall[] = "tvwall";
inline constexpr char decoding[] = "decoding";
inline constexpr char virtualScreen[] = "virtualScreen";
inline constexpr char gridItem[] = "gridItem";
inline constexpr char taskPlan[] = "taskPlan";

// A table's create statement, its name and a text that names it by %1.
struct TableText
{
    const char* name;
    const char* create;
};

// The statement with its table's name in place of %1.
inline QString createStatement(const char* name, const char* text)
{
    return QString::fromLatin1(text).arg(QLatin1String(name));
}

inline QString createStatement(const TableText& t)
{
    return createStatement(t.name, t.create);
}

} // namespace TableNames
