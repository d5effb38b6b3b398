#pragma once
// The array form of a wrapper query: the caller passes the address of a null array
// pointer; the rows found are handed out as a new array that the caller returns through
// the wrapper's free operation.

#include "SqlConnection.h"
#include "SqlDebug.h"
#include "SqlFilter.h"
#include "SqlRecordText.h"

#include <QSqlQuery>
#include <QVector>

namespace SqlArrayQuery {

enum class Lines { Write, Silent };

// Runs "sql + filter" and reads every row with fill(query, record). Result: number of
// records handed out; *count (when given) is written once the statement ran.
template <typename T, typename Fill>
int run(SqlConnection &connection, const char *where, const QString &sql, const SqlFilter &filter,
        T **out, int *count, Fill fill, Lines lines = Lines::Write)
{
    if (!out)
        return 0;
    if (*out != nullptr) {
        if (lines == Lines::Write)
            SqlDebug::line(QStringLiteral("buffer is not null"));
        return 0;
    }
    if (!connection.usable(where)) {
        if (lines == Lines::Write)
            SqlDebug::line(QStringLiteral("database is not prepared ok"));
        return 0;
    }
    QSqlQuery query(connection.handle());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        SqlDebug::queryFailed(where, query);
        return 0;
    }
    filter.bind(query);
    if (!query.exec()) {
        SqlDebug::queryFailed(where, query);
        return 0;
    }
    QVector<T> rows;
    while (query.next()) {
        rows.append(T());
        fill(query, rows.last());
    }
    const int n = SqlRecordArray::handOut(rows, out);
    if (count)
        *count = n;
    return n;
}

// Runs a statement with the filter's values bound; the result of executing.
bool exec(SqlConnection &connection, const char *where, const QString &sql, const SqlFilter &filter);

} // namespace SqlArrayQuery
