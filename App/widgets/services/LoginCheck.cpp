#include "LoginCheck.h"

namespace svc {

namespace {

class NoLogin final : public LoginCheck
{
public:
    bool loginUser(QString& name, QString& password) const override
    {
        name.clear();
        password.clear();
        return true;
    }
    bool checkPassword(const QString& typed, const QString& held) const override { return typed == held; }
};

const LoginCheck* g_check = nullptr;

} // namespace

const LoginCheck* LoginCheck::instance()
{
    static const NoLogin none;
    return g_check ? g_check : &none;
}

void LoginCheck::setInstance(const LoginCheck* check)
{
    g_check = check;
}

} // namespace svc
