#pragma once

// The stored layout of db_split.db, in the order the tables are created.
namespace WndSplitSchema {

inline constexpr const char* kCreateTables[] = {
    "create table if not exists table_wndsplit (id integer primary key not null,page integer not null "
    "default 0,pid integer not null default 0,row integer not null default 0,col integer not null "
    "default 0,count integer not null default 0,mark text(128))",
    "create table if not exists table_wndsplitdetail (id integer primary key not null,page integer not "
    "null default 0,pid integer not null default 0,idx integer not null default 0,combine integer not "
    "null default 0,enable integer not null default 0,x1 integer not null default 0,y1 integer not null "
    "default 0,x2 integer not null default 0,y2 integer not null default 0)",
};

} // namespace WndSplitSchema
