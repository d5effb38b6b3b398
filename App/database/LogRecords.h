#pragma once
// Rows of the log database: operators, roles, channel rights, the operation log, marks,
// saved event searches, the download history and the keep list. Plain records that start
// zeroed; texts are UTF-8, NUL-terminated, cut at a character boundary when read.

#include <QList>

#include <cstdint>

// One channel right (filter of the channel-right delete; kept in memory by the user and
// role pages).
struct ChanRightRecord {
    int32_t id = 0;
    int32_t value = 0;   // not read by the database
    int32_t type = 0;
    int32_t roleid = 0;
    int32_t userid = 0;
    int32_t chanid = 0;  // not read by the database
    int32_t devid = 0;   // not read by the database
    char mark[64] = {};
};

struct UserRecord {
    int32_t id = 0;
    char name[32] = {};
    char password[64] = {}; // stored form (bcrypt hash), never the typed text
    int32_t remix = 0;
    int32_t status = 0;     // not stored; 0 in every record handed out
    int32_t role = 0;
    int32_t right = 0;
    int32_t org = 0;
    char mark[64] = {};
    QList<ChanRightRecord> chanRights;
};

struct RoleRecord {
    int32_t id = 0;
    char name[32] = {};
    int32_t right = 0;
    int32_t org = 0;
    char mark[64] = {};
    QList<ChanRightRecord> chanRights;
};

// Operation codes of the operation log.
enum OpLogType : int32_t {
    OpLogUserLogin = 1001,
    OpLogUserLogout = 1002,
    OpLogShutdown = 1003,
    OpLogVideoDownload = 1004,
    OpLogPtzControl = 1005,
    OpLogPlanConfig = 1006,
};

struct OpLogRecord {
    int32_t id = 0;
    int32_t devid = 0;
    int32_t chanid = 0;
    int32_t type = 0;
    char searchBegin[32] = {}; // filter only
    char searchEnd[32] = {};   // filter only
    int32_t searchMaxId = 0;   // filter only: rows up to this id (0: no bound)
    char alarmtime[32] = {};
    char user[32] = {};
    char log[512] = {};
    int32_t favorite = 0;
};

struct MarkRecord {
    int32_t id = 0;
    double devid = 0.0;
    int32_t chanid = 0;
    char time[64] = {};
    char mark[256] = {};
};

struct SearchLogRecord {
    int32_t id = 0;
    double devid = 0.0;
    int32_t chanid = 0;
    char tmbegin[32] = {};
    char tmend[32] = {};
    int32_t alarmtype = 0;
    int32_t dealtype = 0;
    char mark[256] = {};
};

struct DownloadRecord {
    int32_t id = 0;
    char name[256] = {};
    char time[64] = {};
    int32_t start = 0;
    int32_t stop = 0;
    int32_t pos = 0;
    int32_t devid = 0;
    int32_t chanid = 0;
    char path[512] = {};
};

struct KeepRecord {
    int32_t id = 0;
    char name[256] = {};
    char time[32] = {};
    char path[512] = {};
};
