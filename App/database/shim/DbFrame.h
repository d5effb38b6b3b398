#pragma once
// Temporary stand-in until the shared access frame is merged.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlDriver>
#include <QDebug>
#include <QVariant>
#include <cstring>

namespace DbFrame {

inline void setBusyTimeout(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.exec("PRAGMA busy_timeout = 5000");
}

inline int countRows(QSqlQuery& q)
{
    if (q.driver()->hasFeature(QSqlDriver::QuerySize) && q.size() >= 0)
        return q.size();
    if (!q.last())
        return 0;
    const int n = q.at() + 1;
    q.seek(QSql::BeforeFirstRow);
    return n < 0 ? 0 : n;
}

inline void copyTextBytes(char* dst, size_t size, const QByteArray& utf8)
{
    size_t len = size_t(utf8.size());
    if (len > size - 1) {
        len = size - 1;
        while (len > 0 && (uchar(utf8[int(len)]) & 0xC0) == 0x80)
            --len;
    }
    std::memcpy(dst, utf8.constData(), len);
    std::memset(dst + len, 0, size - len);
}

template <size_t N>
void copyText(char (&dst)[N], const QVariant& value)
{
    copyTextBytes(dst, N, value.toString().toUtf8());
}

inline int lastId(QSqlDatabase& db, const QString& table)
{
    if (!db.isOpen())
        return 0;
    QSqlQuery q(db);
    if (!q.exec("select id from " + table + " order by id desc")) {
        qDebug() << q.lastError().text();
        return 0;
    }
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace DbFrame
