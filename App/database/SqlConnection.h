#pragma once
// One named SQLite connection of Qt's SQL module, shared frame of every database wrapper.
//
// A wrapper owns one SqlConnection. The connection belongs to the thread that opened it:
// SQLite handles of Qt's driver are not safe to share, so every use from another thread is
// refused with a debug line instead of racing. Writers wait for a locked file (busy timeout)
// rather than failing at once while another connection (the log purge, a second program
// instance) holds the write lock.

#include <QSqlDatabase>
#include <QString>

#include <map>
#include <memory>

class QSqlQuery;
class QThread;

class SqlConnection
{
public:
    // How long a statement waits for a file locked by another connection.
    static constexpr int kBusyTimeoutMs = 5000;

    SqlConnection(const QString &connectionName, const QString &defaultFile);
    ~SqlConnection();

    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    // Binds the named connection to the file (empty: the default file) and opens it. A
    // name without a directory lies in the database folder (DatabaseFolder).
    // A connection that is open already stays as it is; asked by name for another file
    // it refuses. True when open on the file asked for afterwards.
    bool open(const QString &fileName = QString());
    // Like open(), but re-takes Qt's connection of this name on every call.
    bool openRebinding(const QString &fileName = QString());
    void close();
    // Closes and removes the named connection from Qt's registry.
    void remove();

    // True when the connection is open and used from the thread that opened it. The
    // operation name goes into the debug line written for a wrong thread.
    bool usable(const char *operation = nullptr) const;
    bool isOpen() const;
    bool isValid() const;
    bool ownedByCurrentThread() const;

    QSqlDatabase &handle() { return m_db; }
    const QString &connectionName() const { return m_connectionName; }
    const QString &defaultFile() const { return m_defaultFile; }

    // Highest id of a table of this database; 0 when closed, failing or empty. The table
    // name is a fixed name from the program, never outside input.
    int lastId(const QString &table, bool logFailure = true) const;

    // Begins a transaction; false (with a debug line) when it cannot begin.
    bool beginTransaction();
    bool commit();
    void rollback();

    // Selects run again and again with new values (the pages of a list) stay prepared on
    // the connection: SqlRows takes one for its run and gives it back. One that is in use
    // (a walk nested in a walk of the same text) is not handed out again; null then, or
    // when it cannot be prepared, and the caller prepares its own. Every kept statement is
    // finalized before the connection closes, so none holds the file open.
    QSqlQuery *takeKept(const QString &sql);
    void giveBack(QSqlQuery *query);

private:
    bool openHandle(const QString &fileName);
    void dropKept();

    struct Kept
    {
        std::unique_ptr<QSqlQuery> query;
        bool busy = false;
    };

    QString m_connectionName;
    QString m_defaultFile;
    QSqlDatabase m_db;
    QThread *m_ownerThread = nullptr;
    // After m_db: the kept statements go before the connection does.
    std::map<QString, Kept> m_kept;
};
