/*
 * Prepares one statement, binds the filter's values and executes it; an unusable connection
 * returns false with no line written here, since usable() itself reports a wrong thread.
 */
#include "SqlArrayQuery.h"

namespace SqlArrayQuery {

bool exec(SqlConnection &connection, const char *where, const QString &sql, const SqlFilter &filter, Lines lines)
{
    if (!connection.usable(where))
        return false;
    QSqlQuery query(connection.handle());
    if (!query.prepare(sql)) {
        if (lines == Lines::Write)
            SqlDebug::queryFailed(where, query);
        return false;
    }
    filter.bind(query);
    if (!query.exec()) {
        if (lines == Lines::Write)
            SqlDebug::queryFailed(where, query);
        return false;
    }
    return true;
}

} // namespace SqlArrayQuery
