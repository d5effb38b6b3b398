/*
 * Pairs each visitor table's name with its create statement, in which %1 marks the place of the
 * name. Since the statements say "if not exists", running the list again leaves present tables as
 * they are, so a column changed here does not reach a database that already has the table.
 */
#pragma once

#include "../TableNames.h"

// The stored layout of db_vistor.db, in the order the tables are created.
namespace VisitorSchema {

// SQLite assigns id. personId is a plain nullable column without a unique constraint, so the
// schema accepts repeated values.
inline constexpr TableNames::TableText kCreateTables[] = {
    {TableNames::table_person,
     "create table if not exists %1 (id integer primary key autoincrement,personId integer,"
    "name varchar(64) not null,sex integer not null,org integer not null,type integer not null,"
    "certificate varchar(64) not null,company varchar(255) not null default '',characterCode BLOB,"
    "picturePath varchar(512),mark varchar(255) default '')"},
    {TableNames::vistorInfoTable,
     "create table if not exists %1 (id integer primary key autoincrement,personId integer,"
    "name varchar(32),sex integer,type integer,certificate varchar(64),company varchar(255) default '',"
    "tovistorName varchar(32) default '',passReason integer default '',visitReason varchar(512) default '',"
    "visitTime varchar(32),picturePath varchar(256))"},
    {TableNames::orgtable,
     "create table if not exists %1 (id integer primary key autoincrement,orgId integer,"
    "parentId integer,name varchar(128) not null,note varchar(128))"},
};

} // namespace VisitorSchema
