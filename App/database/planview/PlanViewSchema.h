#pragma once

#include "../TableNames.h"

// The stored layout of db_viewplan.db, byte for byte as files of earlier builds have it.
namespace PlanViewSchema {

inline constexpr TableNames::TableText kCreateTables[] = {
    {TableNames::PlanViewTable,
     "CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY,planviewId INTEGER,"
    "name varchar(20),wndNum INTEGER,switch INTEGER,demo varchar(20),cuspid INTEGER,tvSN INTEGER)"},
    {TableNames::ChannelBindTable,
     "CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY,wndIndex INTEGER,"
    "deviceId INTEGER,groupid INTEGER,waynum  INTEGER,planViewId INTEGER,frameType INTEGER,"
    "playTime INTEGER,tvSN INTEGER,screenId INTEGER)"},
    {TableNames::PlanViewScreenTable,
     "CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY,planViewId INTEGER,"
    "tvSN INTEGER,vscreenId INTEGER,wndNum INTEGER,row INTEGER,col INTEGER,cuspid  INTEGER)"},
};

} // namespace PlanViewSchema
