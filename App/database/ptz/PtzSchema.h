#pragma once

#include "../TableNames.h"

// The stored layout of db_ptz.db.
namespace PtzSchema {

inline constexpr TableNames::TableText kCreateLocusTable = {
    TableNames::LocusTable,
    "create table if not exists %1 (id integer primary key autoincrement,name varchar(128) "
    "not null default '',device varchar(20) not null default '',channel integer not null default 0)"};

} // namespace PtzSchema
