#include "SqlArrayQuery.h"

namespace SqlArrayQuery {

bool exec(SqlConnection &connection, const char *where, const QString &sql, const SqlFilter &filter)
{
    if (!connection.usable(where))
        return false;
    QSqlQuery query(connection.handle());
    if (!query.prepare(sql)) {
        SqlDebug::queryFailed(where, query);
        return false;
    }
    filter.bind(query);
    if (!query.exec()) {
        SqlDebug::queryFailed(where, query);
        return false;
    }
    return true;
}

} // namespace SqlArrayQuery
