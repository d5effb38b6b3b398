#pragma once

#include "../TableNames.h"

// The stored layout of db_alarm.db. Readers take columns by position, so the column
// order is part of the file format.
namespace AlarmSchema {

inline constexpr TableNames::TableText kCreateAlarmTable = {
    TableNames::table_alarm,
    "create table if not exists %1 (id integer primary key autoincrement,"
    "alarmtime varchar(20) not null,alarmtype integer not null,alarmsubtype integer not null,"
    "alarmlevel integer not null,dev integer not null default 0,chan integer not null default 0,"
    "dealstate integer not null default 0,dealresult integer not null default 0,"
    "deal_man varchar(32),deal_time varchar(20),link_info varchar(32),dealview varchar(512),"
    "favorate integer default 0,marked integer default 0)"};

inline constexpr TableNames::TableText kCreateMediaTable = {
    TableNames::table_alarm_media,
    "create table if not exists %1 (id integer primary key autoincrement,"
    "alarmid integer not null,devid integer not null,alarmtime varchar(20) not null,"
    "picture varchar(512),video varchar(512),hispicture varchar(512))"};

// Indexes added for the searches at a million rows. Creating them on a file of an older
// build only adds lookup structures; tables and columns stay as they were, and an older
// build reading a file that has them simply ignores them.
inline constexpr const char* kCreateIndexes[] = {
    // Every search result looks up its alarm's media row.
    "create index if not exists idx_alarm_media_alarmid on table_alarm_media (alarmid)",
    // The history counts its marked, favoured and other alarms, mostly within a time range.
    "create index if not exists idx_alarm_section on table_alarm (marked, favorate, alarmtime, alarmtype)",
    // Searches for devices and channels, counted by section without reading the rows.
    "create index if not exists idx_alarm_dev on table_alarm (dev, marked, favorate, alarmtype, chan, alarmtime)",
};

} // namespace AlarmSchema
