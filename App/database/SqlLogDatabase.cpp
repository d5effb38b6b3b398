#include "SqlLogDatabase.h"
#include "TableNames.h"

#include "DatabaseFolder.h"
#include "SqlDebug.h"
#include "SqlStatement.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

namespace {
SqlLogDatabase *g_instance = nullptr;
} // namespace

const char SqlLogDatabase::kFileName[] = "db_log.db";
const char SqlLogDatabase::kConnectionName[] = "sqlite_logs";

SqlLogDatabase::SqlLogDatabase()
    : m_connection(QString::fromLatin1(kConnectionName), QString::fromLatin1(kFileName))
{
}

SqlLogDatabase::~SqlLogDatabase()
{
    m_connection.remove();
}

SqlLogDatabase *SqlLogDatabase::instance()
{
    if (!g_instance) {
        g_instance = new SqlLogDatabase();
        if (!DatabaseFolder::reopeningHeld() && g_instance->open())
            g_instance->createTables();
    }
    if (!g_instance->m_connection.isOpen() && !DatabaseFolder::reopeningHeld())
        g_instance->open();
    return g_instance;
}

void SqlLogDatabase::release()
{
    delete g_instance;
    g_instance = nullptr;
}

bool SqlLogDatabase::open(const QString &fileName)
{
    if (!m_connection.open(fileName))
        return false;
    hashClearPasswords();
    return true;
}

void SqlLogDatabase::close()
{
    m_connection.close();
}

bool SqlLogDatabase::isOpen() const
{
    return m_connection.isOpen();
}

int SqlLogDatabase::lastId(const QString &table) const
{
    return m_connection.lastId(table);
}

QStringList SqlLogDatabase::tableStatements()
{
    return {
        TableNames::createStatement(TableNames::table_log,
            "create table if not exists %1 (id integer primary key autoincrement,devid integer,"
                       "chanid integer,type integer not null,alarmtime varchar(32) not null,user varchar(32),"
                       "log varchar(512),favorite integer)"),
        TableNames::createStatement(TableNames::table_role,
            "create table if not exists %1 (id integer primary key autoincrement,"
                       "name varchar(32) not null,right integer not null default 0,org integer not null default 0,"
                       "mark varchar(64))"),
        TableNames::createStatement(TableNames::table_user,
            "create table if not exists %1 (id integer primary key autoincrement,"
                       "name varchar(32) not null,password varchar(64),remix integer default 0,"
                       "role integer not null default 0,right integer not null default 0,"
                       "org integer not null default 0,mark varchar(64))"),
        TableNames::createStatement(TableNames::table_chanright,
            "create table if not exists %1 (id integer primary key autoincrement,"
                       "type integer default 0,roleid integer default 0,userid integer default 0,"
                       "chanid integer default 0,devid integer default 0,mark varchar(64))"),
        TableNames::createStatement(TableNames::table_download,
            "create table if not exists %1 (id integer primary key autoincrement,"
                       "name varchar(256) not null,time varchar(64) not null,start integer not null default 0,"
                       "stop integer not null default 0,pos integer default 0,chanid integer default 0,"
                       "devid integer default 0,path varchar(64))"),
        TableNames::createStatement(TableNames::table_mark,
            "create table if not exists %1 (id integer primary key autoincrement,"
                       "devid integer not null default 0,chanid integer not null default 0,"
                       "time varchar(64) not null default '',mark varchar(256))"),
        TableNames::createStatement(TableNames::table_searchlog,
            "create table if not exists %1 (id integer primary key autoincrement,"
                       "devid integer not null default 0,chanid integer not null default 0,"
                       "tmbegin varchar(64) not null default '',tmend varchar(64) not null default '',"
                       "alarmtype integer not null default 0,dealtype integer not null default 0,mark varchar(256))"),
        TableNames::createStatement(TableNames::table_keep,
            "create table if not exists %1 (id integer primary key autoincrement,"
                       "name varchar(256) not null,time varchar(64) not null,path varchar(64))"),
    };
}

QStringList SqlLogDatabase::indexStatements()
{
    return {
        QStringLiteral("create index if not exists table_log_alarmtime on table_log (alarmtime)"),
        QStringLiteral("create index if not exists table_log_type_alarmtime on table_log (type, alarmtime)"),
    };
}

bool SqlLogDatabase::createTables()
{
    if (!m_connection.usable("createTables"))
        return false;
    QSqlQuery query(m_connection.handle());
    bool all = true;
    for (const QString &sql : tableStatements()) {
        if (!query.exec(sql)) {
            SqlDebug::queryFailed("createTables", query);
            all = false;
        }
    }
    // The operation-log page searches by time and type; without these indexes every
    // search scans and sorts the whole log. An index on a table of other columns fails
    // harmlessly and leaves the result alone.
    for (const QString &sql : indexStatements()) {
        if (!query.exec(sql))
            SqlDebug::queryFailed("createTables", query);
    }
    return all;
}

void SqlLogDatabase::clearTables()
{
    if (!m_connection.usable("clearTables"))
        return;
    static const char *const tables[] = {TableNames::table_chanright, TableNames::table_download, TableNames::table_keep,
                                         TableNames::table_log, TableNames::table_mark, TableNames::table_searchlog};
    QSqlQuery query(m_connection.handle());
    for (const char *table : tables) {
        if (!query.exec(QStringLiteral("delete from ") + QString::fromLatin1(table)))
            SqlDebug::queryFailed("clearTables", query);
    }
}

bool SqlLogDatabase::insertRow(const char *where, const QString &sql, const QVariantList &values,
                               const QString &table, int32_t *id)
{
    return SqlStatement::insert(m_connection, where, sql, values, table, id);
}

int SqlLogDatabase::countMatching(const char *where, const QString &sql, const QVariantList &values)
{
    return SqlStatement::count(m_connection, where, sql, values);
}

bool SqlLogDatabase::execBound(const char *where, const QString &sql, const QVariantList &values, bool logClosed)
{
    return SqlStatement::exec(m_connection, where, sql, values, logClosed);
}
