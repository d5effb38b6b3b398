/*
 * Runs a select directly on the sqlite3 handle behind a Qt connection. The constructor prepares a
 * statement, or borrows one kept by the connection, and binds the filter's values; next() steps
 * it, SqlRow reads the columns of the current row, and end() finalizes the statement or gives it
 * back. A null m_statement marks a reader that failed or has ended, and next() then gives false.
 */
#include "SqlRows.h"

#include "SqlDebug.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <sqlite3.h>

int SqlRow::integer(int column) const
{
    return sqlite3_column_int(m_statement, column);
}

// The pointer belongs to SQLite and holds only until the statement is stepped, reset or finalized,
// so a caller copies what it keeps.
const char *SqlRow::text(int column, int *size) const
{
    // The text is asked for before its length: this call may convert the value to UTF-8, and
    // sqlite3_column_bytes then counts the converted form.
    const unsigned char *data = sqlite3_column_text(m_statement, column);
    *size = data ? sqlite3_column_bytes(m_statement, column) : 0;
    return data ? reinterpret_cast<const char *>(data) : "";
}

namespace {

// The handle of Qt's SQLite driver for an open connection; null for any other driver.
sqlite3 *handleOf(SqlConnection &connection)
{
    const QVariant v = connection.handle().driver()->handle();
    // The variant stores the pointer itself, so constData() is the address of a sqlite3*. The type
    // name is compared first because the cast below checks nothing.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

bool bindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        // As Qt's driver binds it: a blob.
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy; the byte array is gone when this
        // function returns, well before the first step.
        return sqlite3_bind_blob(statement, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

} // namespace

SqlRows::SqlRows(SqlConnection &connection, const char *where, const QString &sql, const SqlFilter &filter, bool quiet,
                 bool keep)
    : m_where(where), m_sql(sql), m_quiet(quiet), m_connection(&connection)
{
    if (!connection.usable(where))
        return;
    m_db = handleOf(connection);
    if (!m_db) {
        failed("no SQLite handle");
        return;
    }
    if (keep)
        m_kept = connection.takeKept(sql);
    if (m_kept) {
        m_statement = keptStatement();
        // SQLite refuses to bind to a statement that is still being stepped, and a reset alone
        // keeps the values of the previous run, so both calls come before the binding.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    } else {
        const QByteArray utf8 = sql.toUtf8();
        // SQLite reports success with a null statement for a text that holds no SQL, such as an
        // empty one.
        if (sqlite3_prepare_v2(m_db, utf8.constData(), utf8.size(), &m_statement, nullptr) != SQLITE_OK ||
            !m_statement) {
            failed(sqlite3_errmsg(m_db));
            end();
            return;
        }
    }
    const QVariantList values = filter.values();
    for (int i = 0; i < values.size(); ++i) {
        // SQLite numbers parameters from 1, so the value at 0 goes to parameter 1.
        if (!bindValue(m_statement, i + 1, values.at(i))) {
            failed(sqlite3_errmsg(m_db));
            end();
            return;
        }
    }
}

SqlRows::~SqlRows()
{
    end();
}

sqlite3_stmt *SqlRows::keptStatement() const
{
    // Asked again at each use: a close of the connection finalizes it under the walk.
    const QVariant v = m_kept->result() ? m_kept->result()->handle() : QVariant();
    return v.isValid() ? *static_cast<sqlite3_stmt *const *>(v.constData()) : nullptr;
}

void SqlRows::end()
{
    if (m_kept) {
        // Reset, so a kept statement holds no read lock on the file between runs.
        if (sqlite3_stmt *statement = keptStatement())
            sqlite3_reset(statement);
        m_connection->giveBack(m_kept);
        m_kept = nullptr;
    } else {
        // Finalizing null does nothing, so the destructor may call end() again after the
        // constructor has already done so on a failure.
        sqlite3_finalize(m_statement);
    }
    m_statement = nullptr;
}

bool SqlRows::next()
{
    // A kept statement may have been finalized by a close of the connection since the last step;
    // stepping the old pointer would then use freed memory.
    if (m_kept && keptStatement() != m_statement)
        m_statement = nullptr;
    if (!m_statement)
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        failed(sqlite3_errmsg(m_db));
    return false;
}

void SqlRows::failed(const char *what)
{
    if (m_quiet)
        return;
    // The three texts go in through one arg() call, so a %1 inside the statement is not taken for
    // a place marker.
    SqlDebug::line(QStringLiteral("%1: %2: %3").arg(QString::fromLatin1(m_where), m_sql, QString::fromUtf8(what)));
}
