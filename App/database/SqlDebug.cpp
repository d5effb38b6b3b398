#include "SqlDebug.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace SqlDebug {

void queryFailed(const char *where, const QSqlQuery &query)
{
    // lastQuery() is the text as prepared, with '?' or ':name' placeholders; the bound
    // values are deliberately not written.
    qDebug().noquote() << where << ":" << query.lastQuery() << ":" << query.lastError().text();
}

void databaseFailed(const char *where, const QSqlDatabase &db)
{
    qDebug().noquote() << where << ":" << db.connectionName() << ":" << db.lastError().text();
}

void line(const QString &text)
{
    qDebug().noquote() << text;
}

} // namespace SqlDebug
