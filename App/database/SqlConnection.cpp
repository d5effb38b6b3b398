/*
 * Binds a wrapper to one named SQLite connection in Qt's registry and ties it to the thread that
 * opened it. open() and openRebinding() take the handle, then openHandle() picks the file, sets
 * the busy timeout and opens it. takeKept(), lastId() and the transaction methods ask usable()
 * first, so a closed connection or a foreign thread is refused before any SQL runs. Prepared
 * statements are cached by their SQL text, and the idle ones are dropped before the connection is
 * closed or taken again.
 */
#include "SqlConnection.h"

#include "DatabaseFolder.h"
#include "SqlDebug.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QThread>
#include <QVariant>

namespace {
const char kDriver[] = "QSQLITE";
} // namespace

SqlConnection::SqlConnection(const QString &connectionName, const QString &defaultFile)
    : m_connectionName(connectionName), m_defaultFile(defaultFile)
{
}

SqlConnection::~SqlConnection()
{
    // The named connection stays in Qt's registry after this; only remove() takes it out.
    dropKept();
}

namespace {
// A handful of page statements per connection; past this the least likely to come back
// are not told apart, all idle ones go.
constexpr std::size_t kKeptMax = 16;

// The SQLite driver's result handle is a variant holding the statement pointer. The variant can be
// valid while the pointer inside is null, so both are checked.
bool prepared(const QSqlQuery &query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    return handle.isValid() && *static_cast<void *const *>(handle.constData()) != nullptr;
}
} // namespace

// The exact SQL text is the key. When 16 texts are kept and a 17th arrives, the idle ones are
// erased first; busy ones stay, so the map can grow past 16. The returned pointer stays good
// meanwhile, because the query lives behind a unique_ptr and busy entries are not erased.
QSqlQuery *SqlConnection::takeKept(const QString &sql)
{
    if (!usable("takeKept"))
        return nullptr;
    auto it = m_kept.find(sql);
    if (it == m_kept.end()) {
        if (m_kept.size() >= kKeptMax) {
            for (auto k = m_kept.begin(); k != m_kept.end();)
                k = k->second.busy ? std::next(k) : m_kept.erase(k);
        }
        Kept kept;
        kept.query = std::make_unique<QSqlQuery>(m_db);
        kept.query->setForwardOnly(true);
        it = m_kept.emplace(sql, std::move(kept)).first;
    } else if (it->second.busy) {
        // Executing the same query again would reset the cursor of the walk that holds it.
        return nullptr;
    }
    QSqlQuery &query = *it->second.query;
    // A close that did not come through here (Qt finalizes every statement of a driver it
    // closes) leaves the query without a statement: prepared again.
    if (!prepared(query) && (!query.prepare(sql) || !prepared(query))) {
        // Erased so that a text that cannot be prepared leaves no dead entry behind.
        m_kept.erase(it);
        return nullptr;
    }
    it->second.busy = true;
    return &query;
}

// Clears the busy flag and leaves the statement prepared for the next takeKept(). A pointer that
// is not in the map changes nothing.
void SqlConnection::giveBack(QSqlQuery *query)
{
    for (auto &kept : m_kept) {
        if (kept.second.query.get() == query) {
            kept.second.busy = false;
            return;
        }
    }
}

void SqlConnection::dropKept()
{
    // One in use stays (its walk still holds it); the driver's close finalizes its statement.
    for (auto k = m_kept.begin(); k != m_kept.end();)
        k = k->second.busy ? std::next(k) : m_kept.erase(k);
}

// A handle not bound yet belongs to nobody, so whichever thread comes first may bind it.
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
    const QString wanted = DatabaseFolder::resolve(fileName.isEmpty() ? m_defaultFile : fileName);
    if (m_db.isOpen()) {
        // Asked for a file by name while open on another: saying yes would send every
        // later read and write to a file the caller did not ask for.
        if (fileName.isEmpty() || m_db.databaseName() == wanted || QFileInfo(m_db.databaseName()) == QFileInfo(wanted))
            return true;
        SqlDebug::line(QStringLiteral("open: connection %1 is open on %2, not on %3; refused")
                           .arg(m_connectionName, m_db.databaseName(), wanted));
        return false;
    }
    m_db.setDatabaseName(wanted);
    // Connect options take effect only when the connection opens, so they are set before open().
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
        // addDatabase() with a name already registered would replace that connection under its
        // other users, so an existing one is taken over, without opening it.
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
    // The kept statements belong to the driver of the connection being let go.
    dropKept();
    if (QSqlDatabase::contains(m_connectionName))
        m_db = QSqlDatabase::database(m_connectionName, false);
    else
        m_db = QSqlDatabase::addDatabase(QString::fromLatin1(kDriver), m_connectionName);
    m_ownerThread = m_db.isValid() ? QThread::currentThread() : nullptr;
    return openHandle(fileName);
}

// Binding and owner survive a close, so only the same thread can reopen the connection until
// remove() clears them.
void SqlConnection::close()
{
    if (!ownedByCurrentThread()) {
        SqlDebug::line(QStringLiteral("close: connection %1 belongs to another thread; refused")
                           .arg(m_connectionName));
        return;
    }
    dropKept();
    if (m_db.isValid() && m_db.isOpen())
        m_db.close();
}

void SqlConnection::remove()
{
    close();
    // Qt expects no live QSqlDatabase copy when a connection is removed, so the member lets go
    // first.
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

// SQLite does not nest transactions: a second begin before commit or rollback fails and returns
// false.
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
