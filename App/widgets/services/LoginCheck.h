#pragma once

#include <QString>

// What the lock screen needs of the client core and the user database: the name and the
// password that the core holds for the logged-in operator, and the password check that
// accepts a typed password against a held one (clear values exactly, protected values by
// their hash). The core registers its implementation with setInstance(); until then no
// operator is logged in and held passwords are compared as clear values.
namespace svc {

class LoginCheck
{
public:
    virtual ~LoginCheck() = default;
    virtual bool loginUser(QString& name, QString& password) const = 0;
    virtual bool checkPassword(const QString& typed, const QString& held) const = 0;

    // The check in use; never null.
    static const LoginCheck* instance();
    static void setInstance(const LoginCheck* check);
};

} // namespace svc
