// Users, roles and channel rights of the log database.

#include "PasswordHash.h"
#include "TableNames.h"
#include "SqlArrayQuery.h"
#include "SqlLogDatabase.h"

#include <QSqlQuery>
#include <QVariant>

using SqlRecordText::bytes;
using SqlRecordText::copy;
using SqlRecordText::text;

namespace {

// Stores users and roles, deletes channel rights, and governs the form in which passwords reach
// the user table. addUser and updateUser pass the password through storedPassword, which leaves a
// hash alone and hashes anything else, so a record read by queryUsers can be written back
// unchanged. hashClearPasswords converts clear values already in the table, and checkPassword
// replaces outdated ones after a successful match. A user row holds its own copy of the right, so
// changing a role takes both updateRole and updateUserRightByRole.
const QString kUserColumns = QStringLiteral("id,name,password,remix,role,right,org,mark");
// fillRole reads these by position, so a column added or moved here must be matched there.
const QString kRoleColumns = QStringLiteral("id,name,right,org,mark");

// Positions follow kUserColumns. The password field receives the column as stored, normally a
// hash, not what the user typed.
void fillUser(const QSqlQuery &q, UserRecord &u)
{
    u.id = q.value(0).toInt();
    copy(u.name, q.value(1).toString());
    copy(u.password, q.value(2).toString());
    u.remix = q.value(3).toInt();
    u.role = q.value(4).toInt();
    u.right = q.value(5).toInt();
    u.org = q.value(6).toInt();
    copy(u.mark, q.value(7).toString());
}

void fillRole(const QSqlQuery &q, RoleRecord &r)
{
    r.id = q.value(0).toInt();
    copy(r.name, q.value(1).toString());
    r.right = q.value(2).toInt();
    r.org = q.value(3).toInt();
    copy(r.mark, q.value(4).toString());
}

// The value written to the password column: a value that is not a hash yet (a caller
// handing back a clear legacy value it read) is hashed, so no write leaves a clear
// password in the table.
QString storedPassword(const char (&field)[64])
{
    // The parameter is a reference to an array, so a field of any size other than 64 does not
    // compile.
    const QByteArray value = bytes(field);
    // Hashing a hash again would store a value that the typed password no longer matches.
    if (PasswordHash::isHash(value))
        return QString::fromLatin1(value);
    // An empty result means there is nothing fit to store; addUser and updateUser both test for it
    // and give up.
    return QString::fromLatin1(PasswordHash::hash(QString::fromUtf8(value)));
}

// The conditions a user or role filter sets on id and name.
template <typename Record>
SqlFilter idAndName(const Record &filter)
{
    // An id of zero or below and an empty name add no condition: id 0 with the name "guest"
    // filters by name alone.
    SqlFilter f;
    if (filter.id > 0)
        f.opening(QStringLiteral("id=?"), filter.id);
    if (filter.name[0])
        f.opening(QStringLiteral("name=?"), text(filter.name));
    return f;
}

// Deletes the users or roles a filter names by id and/or name. A filter without either is
// refused: an emptied user table lets anyone create an administrator at the next start.
template <typename Record>
bool deleteByIdOrName(SqlConnection &connection, const char *where, const QString &table, const Record &filter)
{
    const SqlFilter f = idAndName(filter);
    // Tested before any SQL is built, because a delete without a where clause would clear the
    // table.
    if (f.isEmpty()) {
        SqlDebug::line(QString::fromLatin1(where) + QStringLiteral(": a filter without a condition is refused"));
        return false;
    }
    // A table name cannot be a bound value, so it is joined into the text; the callers take it
    // from TableNames, never from the filter.
    return SqlArrayQuery::exec(connection, where, QStringLiteral("delete from ") + table + f.whereClause(), f);
}

} // namespace

// Looks at the name under any role. A negative count also gives false, so false does not prove
// that the name is free.
bool SqlLogDatabase::hasUserName(const QString &name)
{
    if (name.isEmpty())
        return false;
    return countMatching("hasUserName", QStringLiteral("select count(*) from table_user where name=?"), {name}) > 0;
}

bool SqlLogDatabase::hasRoleName(const QString &name)
{
    if (name.isEmpty())
        return false;
    return countMatching("hasRoleName", QStringLiteral("select count(*) from table_role where name=?"), {name}) > 0;
}

bool SqlLogDatabase::addUser(UserRecord *user)
{
    if (!user)
        return false;
    // Name and role together must be new: "guest" may exist once with role 1 and once with role 2.
    const int dup = countMatching("addUser", QStringLiteral("select count(*) from table_user where name=? and role=?"),
                                  {text(user->name), user->role});
    // Any result but zero refuses the user, a negative count included, so no row is added when the
    // check itself gave no answer.
    if (dup != 0)
        return false;
    const QString password = storedPassword(user->password);
    if (password.isEmpty())
        return false;
    // The new id goes into the caller's record, but its password field keeps what was passed in;
    // the hash goes to the table alone.
    return insertRow("addUser",
                     QStringLiteral("insert into table_user (name,password,remix,role,right,org,mark) values (?,?,?,?,?,?,?)"),
                     {text(user->name), password, user->remix, user->role, user->right, user->org, text(user->mark)},
                     QString::fromLatin1(TableNames::table_user), &user->id);
}

bool SqlLogDatabase::addRole(RoleRecord *role)
{
    if (!role)
        return false;
    // Roles are unique by name alone, unlike users.
    const int dup = countMatching("addRole", QStringLiteral("select count(*) from table_role where name=?"), {text(role->name)});
    if (dup != 0)
        return false;
    return insertRow("addRole", QStringLiteral("insert into table_role (name,right,org,mark) values (?,?,?,?)"),
                     {text(role->name), role->right, role->org, text(role->mark)}, QString::fromLatin1(TableNames::table_role), &role->id);
}

int SqlLogDatabase::queryUsers(const UserRecord &filter, UserRecord **users, int *count)
{
    SqlFilter f = idAndName(filter);
    if (filter.role > 0)
        f.opening(QStringLiteral("role=?"), filter.role);
    return SqlArrayQuery::run(m_connection, "queryUsers",
                              QStringLiteral("select ") + kUserColumns + QStringLiteral(" from table_user") + f.whereClause(),
                              f, users, count, fillUser);
}

int SqlLogDatabase::queryRoles(const RoleRecord &filter, RoleRecord **roles, int *count)
{
    const SqlFilter f = idAndName(filter);
    return SqlArrayQuery::run(m_connection, "queryRoles",
                              QStringLiteral("select ") + kRoleColumns + QStringLiteral(" from table_role") + f.whereClause(),
                              f, roles, count, fillRole);
}

bool SqlLogDatabase::updateUser(const UserRecord &user)
{
    // Checked ahead of storedPassword, so no hash is computed for a write that cannot take place.
    if (!m_connection.usable("updateUser")) {
        SqlDebug::databaseFailed("updateUser", m_connection.handle());
        return false;
    }
    const QString password = storedPassword(user.password);
    if (password.isEmpty())
        return false;
    // Every column but the id is overwritten, so the caller must pass a complete record; a field
    // left at zero or empty replaces the stored value.
    return execBound("updateUser",
                     QStringLiteral("update table_user set name=?,password=?,remix=?,role=?,right=?,org=?,mark=? where id=?"),
                     {text(user.name), password, user.remix, user.role, user.right, user.org, text(user.mark), user.id},
                     true);
}

// Writes table_role alone; users with this role keep their old right until updateUserRightByRole
// is called.
bool SqlLogDatabase::updateRole(const RoleRecord &role)
{
    return execBound("updateRole", QStringLiteral("update table_role set name=?,right=?,org=?,mark=? where id=?"),
                     {text(role.name), role.right, role.org, text(role.mark), role.id}, true);
}

// Overwrites the right of every user holding the role, including one set for a single user through
// updateUser.
bool SqlLogDatabase::updateUserRightByRole(int right, int roleId)
{
    return execBound("updateUserRightByRole", QStringLiteral("update table_user set right=? where role=?"),
                     {right, roleId}, true);
}

// The filter's role is not considered: with neither id nor name set, the call is refused even if a
// role is given.
bool SqlLogDatabase::deleteUsers(const UserRecord &filter)
{
    return deleteByIdOrName(m_connection, "deleteUsers", QString::fromLatin1(TableNames::table_user), filter);
}

bool SqlLogDatabase::deleteRoles(const RoleRecord &filter)
{
    return deleteByIdOrName(m_connection, "deleteRoles", QString::fromLatin1(TableNames::table_role), filter);
}

bool SqlLogDatabase::deleteChanRights(const ChanRightRecord &filter)
{
    SqlFilter f;
    if (filter.id > 0)
        f.opening(QStringLiteral("id=?"), filter.id);
    if (filter.type > 0)
        f.opening(QStringLiteral("type=?"), filter.type);
    // Zero is a real value for roleid and userid, and a negative number means "not asked for". A
    // record left all zero therefore asks for roleid 0 and userid 0, so set the unused one to -1.
    if (filter.roleid >= 0)
        f.opening(QStringLiteral("roleid=?"), filter.roleid);
    if (filter.userid >= 0)
        f.opening(QStringLiteral("userid=?"), filter.userid);
    return SqlArrayQuery::exec(m_connection, "deleteChanRights",
                               QStringLiteral("delete from table_chanright") + f.whereClause(), f);
}

void SqlLogDatabase::freeUsers(UserRecord *users, int count)
{
    SqlRecordArray::release(users, count);
}

void SqlLogDatabase::freeRoles(RoleRecord *roles, int count)
{
    SqlRecordArray::release(roles, count);
}

// Each call salts afresh, so equal passwords give different results; compare through
// checkPassword, not by hashing again. Callers must expect an empty result and not store it.
QString SqlLogDatabase::protectPassword(const QString &typed)
{
    return QString::fromLatin1(PasswordHash::hash(typed));
}

void SqlLogDatabase::hashClearPasswords()
{
    if (!m_connection.isOpen())
        return;
    QSqlQuery rows(m_connection.handle());
    rows.setForwardOnly(true);
    // A new file has no user table until it is created; nothing to do then.
    if (!rows.exec(QStringLiteral("select 1 from sqlite_master where type='table' and name='table_user'")) ||
        !rows.next())
        return;
    // Ends the first select so that the same query object can run the next one.
    rows.finish();
    if (!rows.exec(QStringLiteral("select id,password from table_user where password is not null")))
        return;
    // Rows are gathered first and updated once the select is finished, so the table is not changed
    // while it is being read.
    QList<QPair<int, QString>> clear;
    while (rows.next()) {
        const QString stored = rows.value(1).toString();
        // A value without a hash marker is what the login compares as clear text.
        if (!PasswordHash::hasMarker(stored.toUtf8()))
            clear.append({rows.value(0).toInt(), stored});
    }
    rows.finish();
    for (const auto &row : clear) {
        const QString hash = protectPassword(row.second);
        // If no hash was produced, the row keeps its value. The old password in the where clause
        // leaves a row alone if it has changed since it was read.
        if (!hash.isEmpty())
            execBound("hashClearPasswords", QStringLiteral("update table_user set password=? where id=? and password=?"),
                      {hash, row.first, row.second}, false);
    }
}

// Returns whether the typed password matches. Once it does, the answer stays true whatever becomes
// of the rewrite below, so a failed update cannot lock a user out.
bool SqlLogDatabase::checkPassword(const QString &typed, const QString &stored)
{
    const QByteArray storedBytes = stored.toUtf8();
    if (!PasswordHash::verify(typed, storedBytes))
        return false;
    if (!PasswordHash::needsRehash(storedBytes) || !m_connection.usable("checkPassword"))
        return true;
    // A clear value or a plain bcrypt hash from an older file matched: store the current
    // form in its place, one fresh salt per row that holds it.
    QSqlQuery ids(m_connection.handle());
    ids.setForwardOnly(true);
    // The caller passes the stored value but no user id, so the rows to rewrite are found by that
    // value; several may share the same clear password.
    if (!ids.prepare(QStringLiteral("select id from table_user where password=?")))
        return true;
    ids.addBindValue(stored);
    if (!ids.exec())
        return true;
    QList<int> rows;
    while (ids.next())
        rows << ids.value(0).toInt();
    ids.finish();
    for (int id : rows) {
        // Hashed inside the loop, so rows that shared one value end up with different hashes.
        const QString hash = protectPassword(typed);
        if (!hash.isEmpty())
            execBound("checkPassword", QStringLiteral("update table_user set password=? where id=? and password=?"),
                      {hash, id, stored}, false);
    }
    return true;
}
