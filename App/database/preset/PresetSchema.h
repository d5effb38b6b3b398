#pragma once

// The stored layout of db_preset.db, in the order the tables are created.
namespace PresetSchema {

inline constexpr const char* kCreateTables[] = {
    "CREATE TABLE IF NOT EXISTS PresetPointTable (id INTEGER PRIMARY KEY autoincrement,"
    "presetPointId INTEGER,name varchar(20),myDevice INTEGER,waynum INTEGER,demo varchar(20))",
    "CREATE TABLE IF NOT EXISTS PresetPointBindTable (id INTEGER PRIMARY KEY autoincrement,"
    "presetPointId INTEGER,name varchar(20),myDevice INTEGER,waynum INTEGER,myPath INTEGER,"
    "myTime INTEGER,mySpeed INTEGER,myPresetPointId INTEGER,demo varchar(20))",
    "CREATE TABLE IF NOT EXISTS CruisePathTable (id INTEGER PRIMARY KEY autoincrement,"
    "pathId INTEGER,name varchar(20),myDevice INTEGER,waynum INTEGER,channelId INTEGER,demo varchar(20))",
};

} // namespace PresetSchema
