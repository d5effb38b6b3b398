#pragma once

#include "../TableNames.h"

// The stored layout of db_split.db, in the order the tables are created.
namespace WndSplitSchema {

inline constexpr TableNames::TableText kCreateTables[] = {
    {TableNames::table_wndsplit,
     "create table if not exists %1 (id integer primary key not null,page integer not null "
    "default 0,pid integer not null default 0,row integer not null default 0,col integer not null "
    "default 0,count integer not null default 0,mark text(128))"},
    {TableNames::table_wndsplitdetail,
     "create table if not exists %1 (id integer primary key not null,page integer not "
    "null default 0,pid integer not null default 0,idx integer not null default 0,combine integer not "
    "null default 0,enable integer not null default 0,x1 integer not null default 0,y1 integer not null "
    "default 0,x2 integer not null default 0,y2 integer not null default 0)"},
};

} // namespace WndSplitSchema
