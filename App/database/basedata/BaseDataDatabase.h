#pragma once

#include "SqlConnection.h"
#include "basedata/BaseDataRecords.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QSqlDatabase;
class QSqlQuery;

// The client's small working state in basedata.db: e-mail settings and recipients,
// download tasks, the pages and videos of the last run. Opened once with a full path.
//
// The GUI thread and the main window's state-saving worker both call it. The thread that
// opened the file keeps Qt's default connection; any other thread runs each operation on
// a short-lived connection of its own to the same file, as SQLite connections must stay
// on their thread. The mutex still orders the statements of both.
class BaseDataDatabase
{
public:
    static BaseDataDatabase* instance();
    static void release();

    int open(const QString& filePath);
    void createTables();
    int close();

    bool getEmailConfig(EmailConfigRecord& out);
    bool emailConfigExists(int id);
    int setEmailConfig(const EmailConfigRecord& config);

    int getConfigValue(int id);
    void setConfigValue(int id, int value);
    int getLastPage() { return getConfigValue(1); }
    int getLastMonitorPage() { return getConfigValue(2); }
    int getLastMonitorSplit() { return getConfigValue(3); }
    void setLastPage(int value) { setConfigValue(1, value); }
    void setLastMonitorPage(int value) { setConfigValue(2, value); }
    void setLastMonitorSplit(int value) { setConfigValue(3, value); }

    bool getOpenModules(QList<int>& out, int& count);
    void setOpenModules(const int* codes, int count);

    bool getRealPlayInfo(int page, QMap<int, PLAYDATA>& out, int maxRows);
    int setRealPlayInfo(int page, const QMap<int, PLAYDATA>& windows);

    bool getReceiveAddresses(QStringList& out);
    int addReceiveAddresses(const QStringList& addresses);

    void addDownloadTask(const TaskDownInfo& task);
    bool deleteDownloadTask(const TaskDownInfo& task);
    bool getDownloadTasks(QList<TaskDownInfo>& out);

private:
    class Lease;

    BaseDataDatabase();
    ~BaseDataDatabase();

    // Runs one statement with the values bound in order, on the operation's connection and
    // under the mutex, and hands the executed query to read. False when there is no
    // connection or the statement fails; otherwise what read gives (true without one).
    bool run(const QString& sql, const QVariantList& values, const std::function<bool(QSqlQuery&)>& read);
    bool exec(const QString& sql, const QVariantList& values);
    bool exists(const QString& sql, const QVariantList& values);

    SqlConnection m_db;
    QString m_path;
    QMutex m_mutex;
    bool m_addressesLoaded = false;
    QStringList m_addresses;

    static BaseDataDatabase* s_instance;
};
