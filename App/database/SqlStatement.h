#pragma once
// Single statements with bound values, shared by the wrappers: insert with the new row
// id, a count of matching rows, and an update or delete.

#include "SqlConnection.h"

#include <QString>
#include <QVariantList>

#include <cstdint>
#include <functional>

class QSqlQuery;

namespace SqlStatement {

// Inserts one row; the new id (the driver's last insert id, else lastId of the table)
// goes into *id when given. False when closed, failing, or no id above 0. A failing
// statement is written as a debug line when logFailures is set.
bool insert(SqlConnection &c, const char *where, const QString &sql, const QVariantList &values,
            const QString &table, int32_t *id, bool logFailures = true);

// The single integer a "select count(*) ..." gives; -1 when it cannot run.
int count(SqlConnection &c, const char *where, const QString &sql, const QVariantList &values);

// Runs the statement; the result of executing. A closed connection writes the
// connection's last error as a debug line when logClosed is set.
bool exec(SqlConnection &c, const char *where, const QString &sql, const QVariantList &values, bool logClosed = false);

// Runs a reading statement with the values bound and hands the query, still before its
// first row, to read. No debug line: a caller that wants one writes it itself. False when
// the connection is not usable or the statement fails; otherwise what read gives.
bool select(SqlConnection &c, const char *where, const QString &sql, const QVariantList &values,
            const std::function<bool(QSqlQuery &)> &read);

} // namespace SqlStatement
