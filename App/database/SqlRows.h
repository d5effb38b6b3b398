#pragma once
// Reading the rows of a long select straight from the SQLite handle behind a connection.
//
// Qt's driver turns every column of every row into a QVariant holding a UTF-16 copy, and
// the wrappers then turn each text back into UTF-8 for their fixed fields: for the pages
// of the operation log and the visit log that round trip cost several times the statement
// itself. This reader binds the filter's values, steps the statement and hands the
// columns to the caller as SQLite holds them. It is used only for selects; every write
// stays with QSqlQuery.

#include "FixedText.h"
#include "SqlConnection.h"
#include "SqlDebug.h"
#include "SqlFilter.h"
#include "SqlRecordText.h"
#include "SqlRowCollect.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>

class QSqlQuery;
struct sqlite3_stmt;

class SqlRow
{
public:
    explicit SqlRow(sqlite3_stmt *statement) : m_statement(statement) {}

    int integer(int column) const;
    // The column's UTF-8 text (never null) and its length in bytes.
    const char *text(int column, int *size) const;

    // Copies the column's text into a fixed field as SqlRecordText::copy does: cut at a
    // character boundary, NUL-terminated, the rest zeroed.
    template <std::size_t N>
    void copy(int column, char (&dst)[N]) const
    {
        static_assert(N > 0, "fixed text field");
        int size = 0;
        const char *data = text(column, &size);
        std::memset(dst, 0, N);
        fixedtext::copy(dst, N, data, size > 0 ? static_cast<std::size_t>(size) : 0);
    }

private:
    sqlite3_stmt *m_statement;
};

class SqlRows
{
public:
    // Prepares sql on the connection's handle and binds the filter's values in order. A
    // failure is written as a debug line (statement only, never its values) unless quiet.
    // With keep, the statement stays prepared on the connection for the next run of the
    // same text (SqlConnection::takeKept).
    SqlRows(SqlConnection &connection, const char *where, const QString &sql, const SqlFilter &filter,
            bool quiet = false, bool keep = false);
    ~SqlRows();

    SqlRows(const SqlRows &) = delete;
    SqlRows &operator=(const SqlRows &) = delete;

    bool ok() const { return m_statement != nullptr; }
    // Steps to the next row; false at the end or on an error (written unless quiet).
    bool next();
    SqlRow row() const { return SqlRow(m_statement); }

private:
    void failed(const char *what);
    sqlite3_stmt *keptStatement() const;
    // Finalizes the statement, or resets a kept one and gives it back.
    void end();

    const char *m_where;
    QString m_sql;
    bool m_quiet;
    SqlConnection *m_connection = nullptr;
    QSqlQuery *m_kept = nullptr;
    struct sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

namespace SqlRowArray {

// The array form of SqlArrayQuery::run read through SqlRows: the caller passes the address
// of a null array pointer and gets the rows as a new array, released through the
// wrapper's free operation. *count (when given) is written once the statement was
// prepared; expectedRows sizes the array up front when the caller knows it.
template <typename T, typename Fill>
int read(SqlConnection &connection, const char *where, const QString &sql, const SqlFilter &filter, T **out,
         int *count, Fill fill, bool quiet = false, int expectedRows = 0, bool keep = false)
{
    if (!out)
        return 0;
    if (*out != nullptr) {
        if (!quiet)
            SqlDebug::line(QStringLiteral("buffer is not null"));
        return 0;
    }
    if (!connection.usable(where)) {
        if (!quiet)
            SqlDebug::line(QStringLiteral("database is not prepared ok"));
        return 0;
    }
    SqlRows rows(connection, where, sql, filter, quiet, keep);
    if (!rows.ok())
        return 0;
    return SqlRowCollect::collect(out, count, expectedRows, [&rows] { return rows.next(); },
                                  [&](T &record) { fill(rows.row(), record); });
}

} // namespace SqlRowArray
