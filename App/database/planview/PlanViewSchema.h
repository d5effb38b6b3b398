#pragma once

// The stored layout of db_viewplan.db, byte for byte as files of earlier builds have it.
namespace PlanViewSchema {

inline constexpr const char* kCreateTables[] = {
    "CREATE TABLE IF NOT EXISTS PlanViewTable (id INTEGER PRIMARY KEY,planviewId INTEGER,"
    "name varchar(20),wndNum INTEGER,switch INTEGER,demo varchar(20),cuspid INTEGER,tvSN INTEGER)",
    "CREATE TABLE IF NOT EXISTS ChannelBindTable (id INTEGER PRIMARY KEY,wndIndex INTEGER,"
    "deviceId INTEGER,groupid INTEGER,waynum  INTEGER,planViewId INTEGER,frameType INTEGER,"
    "playTime INTEGER,tvSN INTEGER,screenId INTEGER)",
    "CREATE TABLE IF NOT EXISTS PlanViewScreenTable (id INTEGER PRIMARY KEY,planViewId INTEGER,"
    "tvSN INTEGER,vscreenId INTEGER,wndNum INTEGER,row INTEGER,col INTEGER,cuspid  INTEGER)",
};

} // namespace PlanViewSchema
