#pragma once
// Debug output of the database layer. Statements are written with their placeholders
// only: bound values (passwords, names, paths) never reach the log.

#include <QString>

class QSqlQuery;
class QSqlDatabase;

namespace SqlDebug {

// "<where>: <statement with placeholders>: <driver error>"
void queryFailed(const char *where, const QSqlQuery &query);
void databaseFailed(const char *where, const QSqlDatabase &db);
void line(const QString &text);

} // namespace SqlDebug
