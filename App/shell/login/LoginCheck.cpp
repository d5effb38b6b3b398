#include "LoginCheck.h"

#include "SqlLogDatabase.h"
#include "SqlRecordText.h"

#include <QDateTime>

LoginCheckResult LoginCheck::check(SqlLogDatabase& db, const QString& name, const QString& password)
{
    LoginCheckResult result;
    if (name.isEmpty()) {
        result.outcome = LoginCheckResult::EmptyName;
        return result;
    }
    UserRecord filter;
    UserRecord* users = nullptr;
    int count = 0;
    db.queryUsers(filter, &users, &count);
    result.outcome = LoginCheckResult::UnknownName;
    for (int i = 0; i < count; ++i) {
        const QString stored = SqlRecordText::text(users[i].name);
        if (stored != name)
            continue;
        const QString storedPassword = SqlRecordText::text(users[i].password);
        if (db.checkPassword(password, storedPassword)) {
            result.outcome = LoginCheckResult::Accepted;
            result.storedName = stored;
            result.right = users[i].right;
        } else {
            result.outcome = LoginCheckResult::WrongPassword;
        }
        break;
    }
    SqlLogDatabase::freeUsers(users, count);
    return result;
}

void LoginCheck::logLogin(SqlLogDatabase& db, const QString& name, const QString& text)
{
    OpLogRecord log;
    log.type = OpLogUserLogin;
    SqlRecordText::copy(log.alarmtime,
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    SqlRecordText::copy(log.user, name);
    SqlRecordText::copy(log.log, text);
    db.addLog(&log);
}
