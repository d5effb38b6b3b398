#include "substation/SqlSubStationDatabase.h"

#include "FixedTextQt.h"

#include "SecretBox.h"
#include "SqlDebug.h"
#include "SqlStatement.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace {

template <size_t N>
QString textOf(const char (&field)[N])
{
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, N)));
}

// The sealed form of a password for the file; an empty text when it cannot be sealed, so a
// clear password never reaches the file.
bool seal(const QString& clear, QString* stored)
{
    QString error;
    if (SecretBox::shared().protect(clear, stored, &error))
        return true;
    SqlDebug::line(QStringLiteral("substation: a password cannot be sealed: %1").arg(error));
    return false;
}

QString revealPassword(const QString& stored)
{
    QString clear;
    SecretBox::shared().reveal(stored, &clear);
    return clear;
}

}  // namespace

SqlSubStationDatabase::SqlSubStationDatabase()
    : m_connection(QStringLiteral("SLAVE"), QStringLiteral("db_substation.db"))
{
}

QStringList SqlSubStationDatabase::tableStatements()
{
    return {
        QStringLiteral("create table if not exists SlaveInfo(ID INT PRIMARY KEY NOT NULL,Name VARCHAR(255),"
                       "IP VARCHAR(255),Port INT,UserName VARCHAR(255),PassWd VARCHAR(255),Remark VARCHAR(255))"),
        QStringLiteral("create table if not exists SlaveLinkChannel(ID INT PRIMARY KEY NOT NULL,PID INT,ChannelId INT)"),
        QStringLiteral("create table if not exists SlaveUser(ID INT PRIMARY KEY NOT NULL,PID INT,Name VARCHAR(255),"
                       "PassWd VARCHAR(255),Remark VARCHAR(255),Right BLOB)"),
    };
}

bool SqlSubStationDatabase::open()
{
    if (m_connection.isOpen())
        return true;
    if (!m_connection.open())
        return false;
    for (const QString& sql : tableStatements())
        SqlStatement::exec(m_connection, "substation create", sql, {});
    return true;
}

void SqlSubStationDatabase::close()
{
    m_connection.remove();
}

bool SqlSubStationDatabase::transaction(const std::function<bool()>& body)
{
    if (!m_connection.usable("substation") || !m_connection.beginTransaction())
        return false;
    if (body() && m_connection.commit())
        return true;
    m_connection.rollback();
    return false;
}

void SqlSubStationDatabase::loadAll(QList<SlaveRecord>& slaves, QList<SlaveChannelRecord>& channels,
                                    QList<SlaveUserRecord>& users)
{
    slaves.clear();
    channels.clear();
    users.clear();
    QList<QPair<int, QString>> clearSlaves;  // (id, sealed) of rows still holding a clear password
    QList<QPair<int, QString>> clearUsers;
    SqlStatement::select(m_connection, "SlaveInfo", QStringLiteral("select * from SlaveInfo"), {}, [&](QSqlQuery& q) {
        while (q.next()) {
            SlaveRecord r;
            r.id = q.value(0).toInt();
            fixedtext::put(r.name, q.value(1).toString());
            fixedtext::put(r.ip, q.value(2).toString());
            r.port = q.value(3).toInt();
            fixedtext::put(r.userName, q.value(4).toString());
            const QString stored = q.value(5).toString();
            fixedtext::put(r.passWd, revealPassword(stored));
            QString sealed;
            if (!stored.isEmpty() && !SecretBox::isProtected(stored) && seal(stored, &sealed))
                clearSlaves.append({r.id, sealed});
            fixedtext::put(r.remark, q.value(6).toString());
            r.loginState = -1;
            slaves.append(r);
        }
        return true;
    });
    SqlStatement::select(m_connection, "SlaveLinkChannel", QStringLiteral("select * from SlaveLinkChannel"), {},
                         [&](QSqlQuery& q) {
                             while (q.next())
                                 channels.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
                             return true;
                         });
    SqlStatement::select(m_connection, "SlaveUser", QStringLiteral("select * from SlaveUser"), {}, [&](QSqlQuery& q) {
        while (q.next()) {
            SlaveUserRecord r;
            r.id = q.value(0).toInt();
            r.pid = q.value(1).toInt();
            fixedtext::put(r.name, q.value(2).toString());
            const QString stored = q.value(3).toString();
            fixedtext::put(r.pass, revealPassword(stored));
            QString sealed;
            if (!stored.isEmpty() && !SecretBox::isProtected(stored) && seal(stored, &sealed))
                clearUsers.append({r.id, sealed});
            fixedtext::put(r.remark, q.value(4).toString());
            const QByteArray rights = q.value(5).toByteArray();
            std::memcpy(r.rights, rights.constData(), std::min<size_t>(sizeof r.rights, static_cast<size_t>(rights.size())));
            users.append(r);
        }
        return true;
    });
    if (clearSlaves.isEmpty() && clearUsers.isEmpty())
        return;
    // Legacy clear passwords are replaced by their sealed form, all at once.
    transaction([&] {
        for (const auto& s : clearSlaves) {
            if (!SqlStatement::exec(m_connection, "seal SlaveInfo", QStringLiteral("update SlaveInfo set PassWd=? where ID=?"),
                                    {s.second, s.first}))
                return false;
        }
        for (const auto& u : clearUsers) {
            if (!SqlStatement::exec(m_connection, "seal SlaveUser", QStringLiteral("update SlaveUser set PassWd=? where ID=?"),
                                    {u.second, u.first}))
                return false;
        }
        return true;
    });
}

bool SqlSubStationDatabase::deleteRows(int id)
{
    return SqlStatement::exec(m_connection, "delete SlaveInfo", QStringLiteral("delete from SlaveInfo where ID=:id"), {id}) &&
           SqlStatement::exec(m_connection, "delete SlaveLinkChannel",
                              QStringLiteral("delete from SlaveLinkChannel where PID=:id"), {id}) &&
           SqlStatement::exec(m_connection, "delete SlaveUser", QStringLiteral("delete from SlaveUser where PID=:id"), {id});
}

bool SqlSubStationDatabase::insertSlave(const SlaveRecord& s)
{
    QString sealed;
    if (!seal(textOf(s.passWd), &sealed))
        return false;
    return SqlStatement::exec(m_connection, "insert SlaveInfo",
                              QStringLiteral("insert into SlaveInfo VALUES(:id, :name, :ip, :port, :username, :passwd, :remark)"),
                              {s.id, textOf(s.name), textOf(s.ip), s.port, textOf(s.userName), sealed, textOf(s.remark)});
}

bool SqlSubStationDatabase::insertChannel(const SlaveChannelRecord& c)
{
    return SqlStatement::exec(m_connection, "insert SlaveLinkChannel",
                              QStringLiteral("insert into SlaveLinkChannel VALUES(:id, :pid, :channelid)"),
                              {c.id, c.pid, c.channelId});
}

bool SqlSubStationDatabase::insertUser(const SlaveUserRecord& u)
{
    QString sealed;
    if (!seal(textOf(u.pass), &sealed))
        return false;
    return SqlStatement::exec(
        m_connection, "insert SlaveUser",
        QStringLiteral("insert into SlaveUser VALUES(:id, :pid, :name, :pass, :remark, :right)"),
        {u.id, u.pid, textOf(u.name), sealed, textOf(u.remark),
         QByteArray(reinterpret_cast<const char*>(u.rights), sizeof u.rights)});
}

bool SqlSubStationDatabase::storeSlave(const SlaveRecord& slave, const QList<SlaveChannelRecord>& channels,
                                       const QList<SlaveUserRecord>& users, bool replace)
{
    return transaction([&] {
        if (replace && !deleteRows(slave.id))
            return false;
        if (!insertSlave(slave))
            return false;
        for (const SlaveChannelRecord& c : channels) {
            if (!insertChannel(c))
                return false;
        }
        for (const SlaveUserRecord& u : users) {
            if (!insertUser(u))
                return false;
        }
        return true;
    });
}

bool SqlSubStationDatabase::deleteSlave(int id)
{
    return transaction([&] { return deleteRows(id); });
}

bool SqlSubStationDatabase::deleteLinkChannels(const QList<int>& channelKeys)
{
    return transaction([&] {
        for (int key : channelKeys) {
            if (!SqlStatement::exec(m_connection, "delete SlaveLinkChannel",
                                    QStringLiteral("delete from SlaveLinkChannel where ChannelId=:id"), {key}))
                return false;
        }
        return true;
    });
}
