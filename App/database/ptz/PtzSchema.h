#pragma once

// The stored layout of db_ptz.db.
namespace PtzSchema {

inline constexpr const char* kCreateLocusTable =
    "create table if not exists LocusTable (id integer primary key autoincrement,name varchar(128) "
    "not null default '',device varchar(20) not null default '',channel integer not null default 0)";

} // namespace PtzSchema
