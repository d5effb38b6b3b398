#include "SqlConnection.h"

#include "DatabaseFolder.h"
#include "SqlDebug.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {
const char kDriver[] = "QSQLITE";
} // namespace

SqlConnection::SqlConnection(const QString &connectionName, const QString &defaultFile)
    : m_connectionName(connectionName), m_defaultFile(defaultFile)
{
}

SqlConnection::~SqlConnection() = default;

bool SqlConnection::ownedByCurrentThread() const
{
    if (!m_db.isValid())
        return true;
    return m_ownerThread == nullptr || m_ownerThread == QThread::currentThread();
}

bool SqlConnection::isValid() const
{
    return m_db.isValid();
}

bool SqlConnection::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

bool SqlConnection::usable(const char *operation) const
{
    if (!isOpen())
        return false;
    if (!ownedByCurrentThread()) {
        SqlDebug::line(QStringLiteral("%1: connection %2 belongs to another thread; refused")
                           .arg(QString::fromLatin1(operation ? operation : "sql"), m_connectionName));
        return false;
    }
    return true;
}

bool SqlConnection::openHandle(const QString &fileName)
{
    if (!ownedByCurrentThread()) {
        SqlDebug::line(QStringLiteral("open: connection %1 belongs to another thread; refused")
                           .arg(m_connectionName));
        return false;
    }
    if (!m_db.isValid())
        return false;
    if (m_db.isOpen())
        return true;
    m_db.setDatabaseName(DatabaseFolder::resolve(fileName.isEmpty() ? m_defaultFile : fileName));
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!m_db.open()) {
        SqlDebug::databaseFailed("open", m_db);
        return false;
    }
    m_ownerThread = QThread::currentThread();
    return true;
}

bool SqlConnection::open(const QString &fileName)
{
    if (!m_db.isValid()) {
        if (QSqlDatabase::contains(m_connectionName))
            m_db = QSqlDatabase::database(m_connectionName, false);
        else
            m_db = QSqlDatabase::addDatabase(QString::fromLatin1(kDriver), m_connectionName);
        m_ownerThread = m_db.isValid() ? QThread::currentThread() : nullptr;
    }
    return openHandle(fileName);
}

bool SqlConnection::openRebinding(const QString &fileName)
{
    if (!ownedByCurrentThread()) {
        SqlDebug::line(QStringLiteral("open: connection %1 belongs to another thread; refused")
                           .arg(m_connectionName));
        return false;
    }
    if (QSqlDatabase::contains(m_connectionName))
        m_db = QSqlDatabase::database(m_connectionName, false);
    else
        m_db = QSqlDatabase::addDatabase(QString::fromLatin1(kDriver), m_connectionName);
    m_ownerThread = m_db.isValid() ? QThread::currentThread() : nullptr;
    return openHandle(fileName);
}

void SqlConnection::close()
{
    if (!ownedByCurrentThread()) {
        SqlDebug::line(QStringLiteral("close: connection %1 belongs to another thread; refused")
                           .arg(m_connectionName));
        return;
    }
    if (m_db.isValid() && m_db.isOpen())
        m_db.close();
}

void SqlConnection::remove()
{
    close();
    m_db = QSqlDatabase();
    m_ownerThread = nullptr;
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

int SqlConnection::lastId(const QString &table, bool logFailure) const
{
    if (!usable("lastId"))
        return 0;
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("select id from ") + table + QStringLiteral(" order by id desc limit 1"))) {
        if (logFailure)
            SqlDebug::queryFailed("lastId", query);
        return 0;
    }
    if (!query.next())
        return 0;
    return query.value(0).toInt();
}

bool SqlConnection::beginTransaction()
{
    if (!usable("transaction"))
        return false;
    if (!m_db.transaction()) {
        SqlDebug::databaseFailed("transaction", m_db);
        return false;
    }
    return true;
}

bool SqlConnection::commit()
{
    if (!usable("commit"))
        return false;
    if (!m_db.commit()) {
        SqlDebug::databaseFailed("commit", m_db);
        return false;
    }
    return true;
}

void SqlConnection::rollback()
{
    if (usable("rollback"))
        m_db.rollback();
}
