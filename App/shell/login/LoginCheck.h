#pragma once

#include <QString>

class SqlLogDatabase;

// The login check against the user table: the first user of that exact name decides;
// the typed password is checked against that user's stored hash.
struct LoginCheckResult
{
    enum Outcome { Accepted, EmptyName, UnknownName, WrongPassword };
    Outcome outcome = UnknownName;
    QString storedName; // the user's name as stored
    int right = 0;
};

namespace LoginCheck {
LoginCheckResult check(SqlLogDatabase& db, const QString& name, const QString& password);
// Writes the operation-log entry of a successful login.
void logLogin(SqlLogDatabase& db, const QString& name, const QString& text);
} // namespace LoginCheck
