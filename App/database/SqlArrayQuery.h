#pragma once
// The array form of a wrapper query: the caller passes the address of a null array
// pointer; the rows found are handed out as a new array that the caller returns through
// the wrapper's free operation.

#include "SqlConnection.h"
#include "SqlDebug.h"
#include "SqlFilter.h"
#include "SqlRecordText.h"
#include "SqlRowCollect.h"

#include <QSqlQuery>
#include <algorithm>
#include <cstddef>

namespace SqlArrayQuery {

// For run(): Write writes every line; Silent leaves out "buffer is not null" and
// "database is not prepared ok" but still writes a failing statement; Quiet writes
// nothing, for the wrappers whose queries report failures by their results alone.
enum class Lines { Write, Silent, Quiet };

// Runs "sql + filter" and reads every row with fill(query, record). Result: number of
// records handed out; *count (when given) is written once the statement ran.
template <typename T, typename Fill>
int run(SqlConnection &connection, const char *where, const QString &sql, const SqlFilter &filter,
        T **out, int *count, Fill fill, Lines lines = Lines::Write, int expectedRows = 0)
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
        if (lines != Lines::Quiet)
            SqlDebug::queryFailed(where, query);
        return 0;
    }
    filter.bind(query);
    if (!query.exec()) {
        if (lines != Lines::Quiet)
            SqlDebug::queryFailed(where, query);
        return 0;
    }
    return SqlRowCollect::collect(out, count, expectedRows, [&query] { return query.next(); },
                                  [&](T &record) { fill(query, record); });
}

// Runs a statement with the filter's values bound; the result of executing. A failure is
// written as a debug line only when lines is Write.
bool exec(SqlConnection &connection, const char *where, const QString &sql, const SqlFilter &filter,
          Lines lines = Lines::Write);

} // namespace SqlArrayQuery
