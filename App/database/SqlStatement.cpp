/*
 * Runs one statement per call through a local QSqlQuery, with the values bound by position. Each
 * function first asks whether the connection is usable, then prepares, binds and executes, and
 * leaves at the first step that fails. Nothing is kept between calls.
 */
#include "SqlStatement.h"

#include "SqlDebug.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

namespace SqlStatement {

namespace {
// The first value goes to the first placeholder, and so on. True says only that the statement was
// prepared; addBindValue reports nothing, so a wrong number of values can show at exec at the
// earliest.
bool prepareBound(QSqlQuery &query, const char *where, const QString &sql, const QVariantList &values,
                  bool logFailure = true)
{
    if (!query.prepare(sql)) {
        if (logFailure)
            SqlDebug::queryFailed(where, query);
        return false;
    }
    for (const QVariant &v : values)
        query.addBindValue(v);
    return true;
}
} // namespace

bool insert(SqlConnection &c, const char *where, const QString &sql, const QVariantList &values,
            const QString &table, int32_t *id, bool logFailures)
{
    if (!c.usable(where))
        return false;
    QSqlQuery query(c.handle());
    if (!prepareBound(query, where, sql, values, logFailures))
        return false;
    if (!query.exec()) {
        if (logFailures)
            SqlDebug::queryFailed(where, query);
        return false;
    }
    int newId = 0;
    if (c.handle().driver()->hasFeature(QSqlDriver::LastInsertId))
        newId = query.lastInsertId().toInt();
    else
        newId = c.lastId(table, logFailures);
    // The insert has already run here, so false means that no usable id came back, and *id keeps
    // its old value.
    if (newId <= 0)
        return false;
    if (id)
        *id = newId;
    return true;
}

int count(SqlConnection &c, const char *where, const QString &sql, const QVariantList &values)
{
    if (!c.usable(where))
        return -1;
    QSqlQuery query(c.handle());
    query.setForwardOnly(true);
    if (!prepareBound(query, where, sql, values))
        return -1;
    // A result without a row counts as a failure too, which keeps -1 apart from a true count of 0.
    if (!query.exec() || !query.next()) {
        SqlDebug::queryFailed(where, query);
        return -1;
    }
    return query.value(0).toInt();
}

bool exec(SqlConnection &c, const char *where, const QString &sql, const QVariantList &values, bool logClosed)
{
    if (!c.usable(where)) {
        if (logClosed)
            SqlDebug::databaseFailed(where, c.handle());
        return false;
    }
    QSqlQuery query(c.handle());
    if (!prepareBound(query, where, sql, values))
        return false;
    if (!query.exec()) {
        SqlDebug::queryFailed(where, query);
        return false;
    }
    return true;
}

bool select(SqlConnection &c, const char *where, const QString &sql, const QVariantList &values,
            const std::function<bool(QSqlQuery &)> &read)
{
    if (!c.usable(where))
        return false;
    QSqlQuery query(c.handle());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return false;
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        return false;
    // The query is destroyed on return, so read must take all it needs from the rows before it
    // comes back.
    return read(query);
}

} // namespace SqlStatement
