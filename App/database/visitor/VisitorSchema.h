#pragma once

// The stored layout of db_vistor.db, in the order the tables are created.
namespace VisitorSchema {

inline constexpr const char* kCreateTables[] = {
    "create table if not exists table_person (id integer primary key autoincrement,personId integer,"
    "name varchar(64) not null,sex integer not null,org integer not null,type integer not null,"
    "certificate varchar(64) not null,company varchar(255) not null default '',characterCode BLOB,"
    "picturePath varchar(512),mark varchar(255) default '')",
    "create table if not exists vistorInfoTable (id integer primary key autoincrement,personId integer,"
    "name varchar(32),sex integer,type integer,certificate varchar(64),company varchar(255) default '',"
    "tovistorName varchar(32) default '',passReason integer default '',visitReason varchar(512) default '',"
    "visitTime varchar(32),picturePath varchar(256))",
    "create table if not exists orgtable (id integer primary key autoincrement,orgId integer,"
    "parentId integer,name varchar(128) not null,note varchar(128))",
};

} // namespace VisitorSchema
