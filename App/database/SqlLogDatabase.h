#pragma once
// "db_log.db" on the connection "sqlite_logs": operators, roles and channel rights, the
// operation log, marks on recordings, saved event searches, the download history and the
// keep list. One instance, created on first use, used from the thread that opened it.

#include "LogRecords.h"
#include "SqlConnection.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class SqlLogDatabase
{
public:
    static const char kFileName[];
    static const char kConnectionName[];

    static SqlLogDatabase *instance();
    static void release();

    bool open(const QString &fileName = QString());
    void close();
    bool isOpen() const;
    int lastId(const QString &table) const;

    bool createTables();
    void clearTables();

    // The statements that create the tables, in creation order.
    static QStringList tableStatements();
    // Indexes added beside the tables; files without them stay readable and get them at
    // the next start.
    static QStringList indexStatements();

    // Users, roles and channel rights.
    bool hasUserName(const QString &name);
    bool hasRoleName(const QString &name);
    bool addUser(UserRecord *user);
    bool addRole(RoleRecord *role);
    int queryUsers(const UserRecord &filter, UserRecord **users, int *count);
    int queryRoles(const RoleRecord &filter, RoleRecord **roles, int *count);
    bool updateUser(const UserRecord &user);
    bool updateRole(const RoleRecord &role);
    bool updateUserRightByRole(int right, int roleId);
    bool deleteUsers(const UserRecord &filter);
    bool deleteRoles(const RoleRecord &filter);
    bool deleteChanRights(const ChanRightRecord &filter);
    static void freeUsers(UserRecord *users, int count);
    static void freeRoles(RoleRecord *roles, int count);
    static QString protectPassword(const QString &typed);
    // A clear legacy value that matches is replaced in table_user by its hash.
    bool checkPassword(const QString &typed, const QString &stored);
    // Replaces every password an older file still holds in clear by its hash, so the clear
    // text does not wait on disk (or in an exported archive) for that user's next login.
    // Run whenever the file is opened.
    void hashClearPasswords();

    // Operation log.
    void addLog(OpLogRecord *log);
    // Many rows in one commit (a commit a row made adding hundreds of them take seconds).
    void addLogs(QList<OpLogRecord> &logs);
    int queryLogs(const OpLogRecord &filter, OpLogRecord **logs, int *count);
    // The operation-log page's paging: the number of rows a filter matches, and one page
    // of them, newest first. total: the filter's count when the caller has it (-1: the
    // page counts itself when it needs to).
    static constexpr int kDeepPageOffset = 1000;
    int countLogs(const OpLogRecord &filter);
    int queryLogsPage(const OpLogRecord &filter, int offset, int limit, OpLogRecord **logs, int *count, int total = -1);
    // The largest id of the log (0 when empty): the bound of one search's pages.
    int maxLogId();
    // Up to limit rows just older (older true) or newer than edge's (alarmtime, id),
    // newest first either way.
    int queryLogsBeside(const OpLogRecord &filter, const OpLogRecord &edge, bool older, int limit,
                        OpLogRecord **logs, int *count);
    // Hands every matching row to visit, newest first, one at a time through a forward-only
    // cursor; stops when visit returns false. False when the query could not run or visit
    // stopped it.
    bool forEachLog(const OpLogRecord &filter, const std::function<bool(const OpLogRecord &)> &visit);
    bool setLogFavorite(const OpLogRecord &log);
    static void freeLogs(OpLogRecord *logs, int count);

    // Marks, saved searches, download history, keep list.
    void addMark(const MarkRecord &mark);
    int queryMarks(const MarkRecord &filter, MarkRecord **marks, int *count);
    bool deleteMarks(const MarkRecord &filter);
    static void freeMarks(MarkRecord *marks, int count);

    void addSearchLog(const SearchLogRecord &search);
    int querySearchLogs(const SearchLogRecord &filter, SearchLogRecord **searches, int *count);
    bool deleteSearchLogs(const SearchLogRecord &filter);
    static void freeSearchLogs(SearchLogRecord *searches, int count);

    void addDownload(const DownloadRecord &download);
    int queryDownloads(const DownloadRecord &filter, DownloadRecord **downloads, int *count);
    bool deleteDownloads(const DownloadRecord &filter);
    static void freeDownloads(DownloadRecord *downloads, int count);

    int queryKeeps(const KeepRecord &filter, KeepRecord **keeps, int *count);
    bool deleteKeeps(const KeepRecord &filter);
    static void freeKeeps(KeepRecord *keeps, int count);

private:
    SqlLogDatabase();
    ~SqlLogDatabase();

    // Inserts a row and writes the new id into *id; false on failure.
    bool insertRow(const char *where, const QString &sql, const QVariantList &values, const QString &table, int32_t *id);
    // Number of rows a bound SELECT count(*) gives; -1 when it cannot run.
    int countMatching(const char *where, const QString &sql, const QVariantList &values);
    bool execBound(const char *where, const QString &sql, const QVariantList &values, bool logClosed);

    SqlConnection m_connection;
};
