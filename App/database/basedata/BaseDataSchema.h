#pragma once

#include "../TableNames.h"

// The stored layout of basedata.db: each text gets its table name in place of %1. The
// plain CREATE TABLE fails harmlessly on a file that has the table already.
namespace BaseDataSchema {

using TableNames::TableText;

inline constexpr TableText kTables[] = {
    {TableNames::emailconfig,
     "CREATE TABLE %1 ( id INTEGER PRIMARY KEY,  company VARCHAR(64) , mailHost VARCHAR(128) , "
     "mailReceiver VARCHAR(64) ,mailPass VARCHAR(64) ,mailPort INTEGER ,mailSender VARCHAR(128),"
     "mailUser VARCHAR(64),nameSender VARCHAR(64),timeOut INTEGER );"},
    {"receiveaddress", "CREATE TABLE %1 ( id INTEGER PRIMARY KEY AUTOINCREMENT,address VARCHAR(64));"},
    {"downloadtask",
     "CREATE TABLE %1 ( id INTEGER PRIMARY KEY AUTOINCREMENT,  device INTEGER NOT NULL DEFAULT 0, "
     "channel INTEGER NOT NULL DEFAULT 0, startTime VARCHAR(64) ,endTime VARCHAR(64) );"},
    {"config", "CREATE TABLE %1 ( id INTEGER PRIMARY KEY,  configvalue INTEGER NOT NULL DEFAULT 0);"},
    {"openmoudle", "CREATE TABLE %1 ( id INTEGER PRIMARY KEY AUTOINCREMENT,  moudle INTEGER NOT NULL DEFAULT 0);"},
    {"realplayinfo",
     "CREATE TABLE %1 ( id INTEGER PRIMARY KEY AUTOINCREMENT,realplayWidget INTEGER NOT NULL DEFAULT 0, "
     "winIndex  INTEGER NOT NULL DEFAULT 0, groupId INTEGER NOT NULL DEFAULT 0,deviceId INTEGER NOT NULL "
     "DEFAULT 0,wayNum INTEGER NOT NULL DEFAULT 0,bitType INTEGER NOT NULL DEFAULT 0,hwd INTEGER NOT NULL "
     "DEFAULT 0,vscreenId INTEGER NOT NULL DEFAULT 0);"},
};

} // namespace BaseDataSchema
