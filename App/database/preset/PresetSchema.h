#pragma once

#include "../TableNames.h"

// The stored layout of db_preset.db, in the order the tables are created.
namespace PresetSchema {

inline constexpr TableNames::TableText kCreateTables[] = {
    {TableNames::PresetPointTable,
     "CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY autoincrement,"
    "presetPointId INTEGER,name varchar(20),myDevice INTEGER,waynum INTEGER,demo varchar(20))"},
    {TableNames::PresetPointBindTable,
     "CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY autoincrement,"
    "presetPointId INTEGER,name varchar(20),myDevice INTEGER,waynum INTEGER,myPath INTEGER,"
    "myTime INTEGER,mySpeed INTEGER,myPresetPointId INTEGER,demo varchar(20))"},
    {TableNames::CruisePathTable,
     "CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY autoincrement,"
    "pathId INTEGER,name varchar(20),myDevice INTEGER,waynum INTEGER,channelId INTEGER,demo varchar(20))"},
};

} // namespace PresetSchema
