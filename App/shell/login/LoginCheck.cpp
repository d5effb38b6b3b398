#include "LoginCheck.h"

#include "SqlLogDatabase.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

namespace {

void copyText(char* out, size_t size, const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // Cut at a character boundary: never leave half a UTF-8 sequence.
    int n = std::min<int>(bytes.size(), static_cast<int>(size) - 1);
    while (n > 0 && n < bytes.size() && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
        --n;
    std::memset(out, 0, size);
    std::memcpy(out, bytes.constData(), static_cast<size_t>(n));
}

} // namespace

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
        const QString stored = QString::fromUtf8(users[i].name, static_cast<int>(strnlen(users[i].name, sizeof users[i].name)));
        if (stored != name)
            continue;
        const QString storedPassword =
            QString::fromUtf8(users[i].password, static_cast<int>(strnlen(users[i].password, sizeof users[i].password)));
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
    copyText(log.alarmtime, sizeof log.alarmtime,
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    copyText(log.user, sizeof log.user, name);
    copyText(log.log, sizeof log.log, text);
    db.addLog(&log);
}
